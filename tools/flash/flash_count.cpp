#include "tools/flash/flash_count.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace sky::flash {
namespace {

constexpr double general_change = 0.1;  // of the maximum relative luminance, 1
constexpr double general_darker_below = 0.8;
constexpr double red_change = 20;  // in (R - G - B) x 320
constexpr double red_saturated = 0.8;
constexpr std::uint32_t window_ms = 1000;
// More than three flashes, a flash being two transitions.
constexpr std::size_t breaking_transitions = 7;

double linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

const std::array<double, 256>& linear_table() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = linear(i);
    return t;
  }();
  return table;
}

enum class Turn { none, up, down };

// One state of a cell's signal: its value and whether it was a saturated red.
struct Level {
  double value = 0;
  bool saturated = false;
};

bool general_transition(Level a, Level b) {
  return std::abs(b.value - a.value) >= general_change &&
         std::min(a.value, b.value) < general_darker_below;
}

bool red_transition(Level a, Level b) {
  return std::abs(b.value - a.value) > red_change && (a.saturated || b.saturated);
}

// A cell's signal: the peak and the valley since its last transition, and
// the direction of that transition, so that each counted transition opposes
// the one before.
class Swing {
 public:
  Turn step(Level now, bool (*transition)(Level, Level)) {
    if (!started_) {
      started_ = true;
      low_ = high_ = now;
      return Turn::none;
    }
    if (now.value < low_.value) low_ = now;
    if (now.value > high_.value) high_ = now;
    Turn turn = Turn::none;
    if (last_ != Turn::up && now.value > low_.value && transition(low_, now)) {
      turn = Turn::up;
    } else if (last_ != Turn::down && now.value < high_.value && transition(high_, now)) {
      turn = Turn::down;
    }
    if (turn != Turn::none) {
      last_ = turn;
      low_ = high_ = now;
    }
    return turn;
  }

 private:
  bool started_ = false;
  Turn last_ = Turn::none;
  Level low_;
  Level high_;
};

// The transitions of one kind that counted over one area, in the last second.
struct AreaTrack {
  double share = 0;
  Turn last = Turn::none;
  std::deque<std::uint32_t> times;
  std::size_t worst = 0;
  std::size_t breaking_seconds = 0;
  std::size_t last_breaking_second = static_cast<std::size_t>(-1);

  void add(Turn turn, std::uint32_t clock_ms, std::size_t second) {
    if (turn != Turn::none && turn != last) {
      last = turn;
      times.push_back(clock_ms);
    }
    while (!times.empty() && clock_ms - times.front() >= window_ms) times.pop_front();
    worst = std::max(worst, times.size());
    if (times.size() >= breaking_transitions && second != last_breaking_second) {
      last_breaking_second = second;
      ++breaking_seconds;
    }
  }
};

}  // namespace

struct FlashCounter::State {
  int width = 0;
  int height = 0;
  int cell = 0;
  int columns = 0;
  int rows = 0;
  std::vector<std::size_t> cell_pixels;
  std::vector<Swing> general;
  std::vector<Swing> red;
  std::vector<AreaTrack> general_tracks;
  std::vector<AreaTrack> red_tracks;
  std::vector<std::array<double, 3>> sums;  // per cell: linear red, green, blue
  std::size_t frames = 0;
  std::uint32_t first_clock = 0;
  std::size_t last_second = 0;
  std::size_t largest_general = 0;  // pixels
  std::size_t largest_red = 0;

  void sum_cells(std::span<const Pixel> pixels) {
    const auto& table = linear_table();
    std::fill(sums.begin(), sums.end(), std::array<double, 3>{});
    for (int y = 0; y < height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y / cell * columns);
      const Pixel* line =
          pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      for (int x = 0; x < width; ++x) {
        const Pixel p = line[x];
        auto& sum = sums[row + static_cast<std::size_t>(x / cell)];
        sum[0] += table[(p >> 16) & 0xff];
        sum[1] += table[(p >> 8) & 0xff];
        sum[2] += table[p & 0xff];
      }
    }
  }

  // The frame's transition over an area: of the pixels of the cells that
  // turned up and of those that turned down, the larger, where it is enough.
  static Turn larger(std::size_t up, std::size_t down, double needed) {
    const std::size_t more = std::max(up, down);
    if (more == 0 || static_cast<double>(more) < needed) return Turn::none;
    return up >= down ? Turn::up : Turn::down;
  }
};

double relative_luminance(Pixel pixel) {
  const auto& table = linear_table();
  return 0.2126 * table[(pixel >> 16) & 0xff] + 0.7152 * table[(pixel >> 8) & 0xff] +
         0.0722 * table[pixel & 0xff];
}

FlashCounter::FlashCounter(int width, int height, std::vector<double> area_shares, int cell)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.width = width;
  s.height = height;
  s.cell = cell;
  s.columns = (width + cell - 1) / cell;
  s.rows = (height + cell - 1) / cell;
  const auto cells = static_cast<std::size_t>(s.columns * s.rows);
  s.cell_pixels.resize(cells);
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.columns; ++c) {
      const int w = std::min(cell, width - c * cell);
      const int h = std::min(cell, height - r * cell);
      s.cell_pixels[static_cast<std::size_t>(r * s.columns + c)] = static_cast<std::size_t>(w * h);
    }
  }
  s.general.resize(cells);
  s.red.resize(cells);
  s.sums.resize(cells);
  for (double share : area_shares) {
    AreaTrack track;
    track.share = share;
    s.general_tracks.push_back(track);
    s.red_tracks.push_back(track);
  }
}

FlashCounter::~FlashCounter() = default;

void FlashCounter::add(std::span<const Pixel> pixels, std::uint32_t clock_ms) {
  State& s = *state_;
  if (s.frames == 0) s.first_clock = clock_ms;
  ++s.frames;
  s.last_second = (clock_ms - s.first_clock) / window_ms;
  s.sum_cells(pixels);
  std::size_t general_up = 0, general_down = 0, red_up = 0, red_down = 0;
  for (std::size_t i = 0; i < s.sums.size(); ++i) {
    const double n = static_cast<double>(s.cell_pixels[i]);
    const double r = s.sums[i][0] / n, g = s.sums[i][1] / n, b = s.sums[i][2] / n;
    const Level luminance{0.2126 * r + 0.7152 * g + 0.0722 * b, false};
    const double total = r + g + b;
    const Level red{std::max(0.0, (r - g - b) * 320), total > 0 && r / total >= red_saturated};
    const Turn general_turn = s.general[i].step(luminance, general_transition);
    const Turn red_turn = s.red[i].step(red, red_transition);
    if (general_turn == Turn::up) general_up += s.cell_pixels[i];
    if (general_turn == Turn::down) general_down += s.cell_pixels[i];
    if (red_turn == Turn::up) red_up += s.cell_pixels[i];
    if (red_turn == Turn::down) red_down += s.cell_pixels[i];
  }
  s.largest_general = std::max({s.largest_general, general_up, general_down});
  s.largest_red = std::max({s.largest_red, red_up, red_down});
  const double picture = static_cast<double>(s.width) * s.height;
  for (std::size_t a = 0; a < s.general_tracks.size(); ++a) {
    const double needed = s.general_tracks[a].share * picture;
    s.general_tracks[a].add(State::larger(general_up, general_down, needed), clock_ms,
                            s.last_second);
    s.red_tracks[a].add(State::larger(red_up, red_down, needed), clock_ms, s.last_second);
  }
}

Figures FlashCounter::figures() const {
  const State& s = *state_;
  Figures out;
  out.frames = s.frames;
  out.seconds = s.frames == 0 ? 0 : s.last_second + 1;
  const double picture = static_cast<double>(s.width) * s.height;
  out.largest_general = static_cast<double>(s.largest_general) / picture;
  out.largest_red = static_cast<double>(s.largest_red) / picture;
  for (std::size_t a = 0; a < s.general_tracks.size(); ++a) {
    const AreaTrack& general = s.general_tracks[a];
    const AreaTrack& red = s.red_tracks[a];
    out.areas.push_back(AreaFigures{.share = general.share,
                                    .worst_general = general.worst / 2.0,
                                    .worst_red = red.worst / 2.0,
                                    .general_seconds = general.breaking_seconds,
                                    .red_seconds = red.breaking_seconds});
  }
  return out;
}

}  // namespace sky::flash

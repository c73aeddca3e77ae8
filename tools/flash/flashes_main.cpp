// skyward_flashes FILE...: plays each replay file headless with drawing on
// and counts the flashes of its frames' pictures by WCAG's general and red
// flash thresholds (flash_count.h), over a quarter of the picture and over
// 1 % of it. Prints per file its frames and seconds, the most explosions at
// once (long chains make many), and per area the flashes of the worst second
// and the share of the game's seconds with more than three. Exit 0; 2 when a
// file could not be read (one line each).
#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>

#include "game/world.h"
#include "platform/pictures.h"
#include "shell/replay/replay_file.h"
#include "shell/replay_run.h"
#include "tools/flash/flash_count.h"

namespace {

constexpr double quarter = 0.25;
constexpr double one_percent = 0.01;

std::string share(double fraction) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << 100.0 * fraction << " %";
  return out.str();
}

std::string percent(std::size_t part, std::size_t whole) {
  return share(whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole));
}

void print_figures(const std::string& name, const sky::flash::Figures& figures,
                   std::size_t explosions, std::ostream& out) {
  out << name << ": " << figures.frames << " frames, " << figures.seconds << " s, up to "
      << explosions << " explosions at once\n"
      << "  largest transition in one frame: general " << share(figures.largest_general) << ", red "
      << share(figures.largest_red) << " of the picture\n";
  for (const sky::flash::AreaFigures& area : figures.areas) {
    out << "  area " << area.share * 100 << " %: worst second " << area.worst_general
        << " general flashes, " << area.worst_red << " red; seconds over 3: general "
        << percent(area.general_seconds, figures.seconds) << ", red "
        << percent(area.red_seconds, figures.seconds) << '\n';
  }
}

// 0, or 2 when the file could not be read or played.
int analyse(const std::filesystem::path& path, std::ostream& out, std::ostream& err) {
  const std::string name = path.string();
  const sky::ReplayResult read = sky::load_replay_file(path);
  if (const auto* fault = std::get_if<sky::ReplayError>(&read)) {
    err << "skyward_flashes: " << name << ": " << fault->text << '\n';
    return 2;
  }
  const sky::Replay& replay = std::get<sky::Replay>(read);
  if (replay.frames.empty()) {
    err << "skyward_flashes: " << name << ": the replay holds no frames\n";
    return 2;
  }
  sky::prepare_replay_world(true);
  if (std::string fault = sky::begin_replay(replay); !fault.empty()) {
    err << "skyward_flashes: " << name << ": " << fault << '\n';
    return 2;
  }
  sky::flash::FlashCounter counter(platform::screen_width, platform::screen_height,
                                   {quarter, one_percent});
  std::size_t explosions = 0;
  for (std::size_t i = 0; i < replay.frames.size(); ++i) {
    const bool matched = sky::replay_frame_matches(replay, i);
    counter.add(platform::frame_buffer(), replay.frames[i].clock_ms);
    explosions = std::max(explosions, sky::explosions.size());
    if (!matched) {
      out << name << ": diverged at frame " << i + 1 << "; the figures stop there\n";
      break;
    }
  }
  print_figures(name, counter.figures(), explosions, out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: skyward_flashes FILE...\n";
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (analyse(std::filesystem::path(argv[i]), std::cout, std::cerr) != 0) status = 2;
  }
  return status;
}

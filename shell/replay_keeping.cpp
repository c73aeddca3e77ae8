#include "shell/replay_keeping.h"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/window.h"
#include "shell/save/data_folder.h"

namespace sky {
namespace {

constexpr int best_places = 3;

struct Day {
  int year = 0;
  int day_of_year = 0;
  bool operator==(const Day&) const = default;
};

// The day on this machine's calendar of a moment in Unix seconds.
Day local_day(std::int64_t seconds) {
  const auto moment = static_cast<std::time_t>(seconds);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  return {local.tm_year, local.tm_yday};
}

void save(const std::string& name, const Replay& replay) {
  const std::string reason = save_replay_file(data_file(name), replay);
  if (!reason.empty()) platform::say_failure("replay " + name, reason);
}

// The day's best kept so far, in order; a file of another day, or one that
// cannot be read, no longer counts.
std::vector<Replay> kept_best_of(Day today) {
  std::vector<Replay> kept;
  for (int place = 1; place <= best_places; ++place) {
    ReplayResult read = load_replay_file(data_file(best_replay_name(place)));
    if (auto* replay = std::get_if<Replay>(&read)) {
      if (local_day(replay->header.date) == today) kept.push_back(std::move(*replay));
    }
  }
  return kept;
}

// The new game takes its place among the day's best; an earlier game keeps
// its place before a later one of the same score. Every place is written
// again (another day's games leave theirs), places left empty removed.
void keep_best(const Replay& replay) {
  std::vector<Replay> best = kept_best_of(local_day(replay.header.date));
  const auto at = std::upper_bound(
      best.begin(), best.end(), replay.final_score,
      [](std::int32_t score, const Replay& kept) { return score > kept.final_score; });
  const auto place = static_cast<int>(at - best.begin());
  if (place >= best_places) return;
  best.insert(at, replay);
  for (int p = 0; p < best_places; ++p) {
    const std::string name = best_replay_name(p + 1);
    if (static_cast<std::size_t>(p) < best.size()) {
      save(name, best[static_cast<std::size_t>(p)]);
    } else {
      std::error_code ignored;
      std::filesystem::remove(data_file(name), ignored);
    }
  }
}

}  // namespace

std::string best_replay_name(int place) {
  return "best-" + std::to_string(place) + ".skyreplay";
}

void keep_replay(const Replay& replay, std::int32_t record_at_start) {
  std::error_code error;
  if (!make_data_folder(error)) {
    platform::say_failure("replay " + std::string(last_replay_name),
                          "the data folder cannot be made: " + error.message());
    return;
  }
  save(last_replay_name, replay);
  if (replay.final_score > record_at_start) save(record_replay_name, replay);
  keep_best(replay);
  platform::keep_written_files();
}

}  // namespace sky

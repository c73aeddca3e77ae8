#include "shell/save/settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/world.h"
#include "platform/files.h"
#include "shell/save/data_folder.h"
#include "shell/save/save_error.h"
#include "shell/save/settings_file.h"

namespace sky {
namespace {

constexpr const char* group_name = "Game Data";

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();

// The high score as the file holds it, so far as the program knows.
std::int32_t hi_score_on_disk = 0;

}  // namespace

// Whatever goes wrong (no file, no group, a key missing) leaves that value at
// its default: the reads below return the default without an open file or a
// selected group.
void read_settings() {
  settings_open(data_file(settings_file_name));
  settings_select_group(group_name);
  game.hi_score = settings_read_integer("HiScore", 4855);
  game.full_screen = settings_read_integer("FullScreen", 1);
  game.use_audio = settings_read_integer("UseAudio", 1);
  game.use_music = settings_read_integer("UseMusic", 1);
  settings_close();
  hi_score_on_disk = game.hi_score;
}

void write_settings() {
  const std::string path = data_file(settings_file_name);
  std::error_code error;
  if (!make_data_folder(error) || !settings_create(path, error)) {
    report_unsaved(path.empty() ? settings_file_name : path, error);
    return;
  }
  // Another copy of the game (a second window, the player's other session)
  // may have saved a higher record since this one read the file; the record
  // is never lowered, and the TOP shown from now on is the higher one. The
  // other values are this copy's, the player's last choices.
  game.hi_score = std::max(game.hi_score, settings_replaced_integer(group_name, "HiScore", lowest));
  settings_select_group(group_name);
  settings_write_integer("HiScore", game.hi_score);
  settings_write_integer("FullScreen", game.full_screen);
  settings_write_integer("UseAudio", game.use_audio);
  settings_write_integer("UseMusic", game.use_music);
  if (!settings_close(error)) {
    report_unsaved(path, error);
    return;
  }
  hi_score_on_disk = game.hi_score;
  platform::keep_written_files();
}

void learn_saved_record() {
  if (!settings_open(data_file(settings_file_name))) return;
  settings_select_group(group_name);
  const std::int32_t saved = settings_read_integer("HiScore", lowest);
  settings_close();
  hi_score_on_disk = std::max(hi_score_on_disk, saved);
  game.hi_score = std::max(game.hi_score, saved);
}

bool record_unsaved() {
  return game.hi_score > hi_score_on_disk;
}

}  // namespace sky

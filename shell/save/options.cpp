#include "shell/save/options.h"

#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files.h"
#include "shell/save/data_folder.h"
#include "shell/save/disk_calls.h"
#include "shell/save/file_rewrite.h"
#include "shell/save/options_text.h"
#include "shell/save/save_error.h"

namespace sky {
namespace {

Options in_force;
// As the file was last read or written: the defaults where there is none.
Options on_disk;

Bindings bindings(std::initializer_list<std::pair<Action, Controls>> given) {
  Bindings all;
  for (const auto& [action, controls] : given) all[static_cast<std::size_t>(action)] = controls;
  return all;
}

}  // namespace

// Today's keys and buttons (platform/common/input_rules.cpp): the controller's
// Start both begins a game and pauses one; the left stick and the mouse move
// the cross-hair whatever the bindings.
Bindings default_keys() {
  return bindings({{Action::FireLeft, {"Z"}},
                   {Action::FireRight, {"X"}},
                   {Action::Start, {"Space", "Enter"}},
                   {Action::Pause, {"P"}},
                   {Action::Quit, {"Escape"}},
                   {Action::Screenshot, {"F12"}},
                   {Action::Watch, {"R"}},
                   {Action::Up, {"Up"}},
                   {Action::Down, {"Down"}},
                   {Action::Left, {"Left"}},
                   {Action::Right, {"Right"}}});
}

Bindings default_buttons() {
  return bindings({{Action::FireLeft, {"LeftShoulder", "LeftTrigger"}},
                   {Action::FireRight, {"RightShoulder", "RightTrigger"}},
                   {Action::Start, {"A", "Start"}},
                   {Action::Pause, {"Start"}},
                   {Action::Quit, {"Back"}},
                   {Action::Screenshot, {}},
                   {Action::Watch, {"Y"}},
                   {Action::Up, {"DpadUp"}},
                   {Action::Down, {"DpadDown"}},
                   {Action::Left, {"DpadLeft"}},
                   {Action::Right, {"DpadRight"}}});
}

const Options& current_options() {
  return in_force;
}

void read_options() {
  in_force = on_disk = Options{};
  const std::string path = data_file(options_file_name);
  if (path.empty()) return;
  // One byte beyond the limit tells a file that is too large.
  const std::optional<std::string> text = read_whole_file(path, options_size_limit + 1);
  if (!text) return;
  ReadOptions read = options_from_text(*text);
  if (read.fault) std::cerr << "skyward: " << path << ": " << *read.fault << '\n';
  in_force = on_disk = read.options;
}

void write_options(const Options& chosen) {
  in_force = chosen;
  if (chosen == on_disk) return;
  const std::string path = data_file(options_file_name);
  std::error_code error;
  if (!make_data_folder(error)) {
    report_unsaved(path.empty() ? options_file_name : path, error);
    return;
  }
  std::optional<Rewrite> rewrite = begin_rewrite(path, error);
  if (!rewrite || !finish_rewrite(*rewrite, options_text(chosen), error)) {
    report_unsaved(path, error);
    return;
  }
  on_disk = chosen;
  platform::keep_written_files();
}

}  // namespace sky

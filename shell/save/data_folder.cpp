// Where the files the game writes go, decided once at start-up: the program
// folder where the system's rule allows it (data_folder_posix.cpp,
// windows/data_folder.cpp), else the player's own data folder.
#include "shell/save/data_folder.h"

#include <optional>

#include "platform/files.h"
#include "shell/save/data_folder_system.h"
#include "shell/save/save_error.h"

namespace sky {
namespace {

// Empty: the program folder; nullopt: no folder at all.
std::optional<std::string> chosen = std::string();

}  // namespace

void choose_data_folder() {
  if (program_folder_usable()) {
    chosen = std::string();
    return;
  }
  const std::string data = user_data_folder();
  chosen = data.empty() ? std::nullopt : std::optional<std::string>(data);
}

std::string data_file(const std::string& name) {
  if (!chosen) return {};
  return (chosen->empty() ? platform::program_directory() : *chosen) + name;
}

bool make_data_folder(std::error_code& error) {
  error.clear();
  if (!chosen) {
    error = Refusal::NoFolder;
    return false;
  }
  return chosen->empty() || make_folders(*chosen, error);
}

}  // namespace sky

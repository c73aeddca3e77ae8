/*
 * Handles one settings file at a time through a single shared state that is closed, reading or
 * writing. Opening loads the whole text, and reads search it from the selected group onwards.
 * Creating only prepares the rewrite: group lines and values gather in memory until closing passes
 * them to finish_rewrite. A group therefore has to be selected before its keys are read or
 * written.
 */
#include "shell/save/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "platform/window.h"
#include "shell/save/disk_calls.h"
#include "shell/save/file_rewrite.h"
#include "shell/save/settings_text.h"

namespace sky {
namespace {

enum class Mode { Closed, Reading, Writing };

struct State {
  Mode mode = Mode::Closed;
  // Reading: the whole file. Writing: the text still to be written.
  std::string text;
  std::optional<std::size_t> group;  // where the selected group's keys start
  std::optional<Rewrite> rewrite;    // writing: the file being rewritten
};

State state;

std::optional<std::string> read_whole(int fd) {
  struct stat info {};
  // Asked of the open descriptor, so the file tested is the one read even if the name changes
  // meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string text;
  std::array<char, 4096> chunk{};
  for (;;) {
    const auto got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

bool finish_writing(std::error_code& error) {
  // The rewrite is there to dereference: Writing is set only after begin_rewrite gave one.
  const bool ok = finish_rewrite(*state.rewrite, state.text, error);
  state.rewrite.reset();
  return ok;
}

void reset() {
  state.mode = Mode::Closed;
  state.text.clear();
  state.text.shrink_to_fit();
  state.group.reset();
  state.rewrite.reset();
}

}  // namespace

bool settings_open(const std::string& name) {
  settings_close();
  platform::enter_program_directory();
  const int fd = open_to_read(name);
  if (fd < 0) return false;
  std::optional<std::string> text = read_whole(fd);
  ::close(fd);
  if (!text) return false;
  // The text ends at its first zero byte, as the zero-terminated copy in
  // memory always did.
  const std::size_t end = text->find('\0');
  if (end != std::string::npos) text->resize(end);
  state.mode = Mode::Reading;
  state.text = std::move(*text);
  return true;
}

bool settings_create(const std::string& name, std::error_code& error) {
  settings_close();
  platform::enter_program_directory();
  state.rewrite = begin_rewrite(name, error);
  if (!state.rewrite) return false;
  state.mode = Mode::Writing;
  return true;
}

bool settings_select_group(std::string_view name) {
  switch (state.mode) {
    case Mode::Closed:
      return false;
    case Mode::Reading:
      // A group that is not found clears the earlier selection, so later reads return their
      // fallback.
      state.group = find_group(state.text, name);
      return state.group.has_value();
    case Mode::Writing:
      state.text.append("[").append(name).append("]\r\n");
      return true;
  }
  return false;
}

std::int32_t settings_read_integer(std::string_view key, std::int32_t fallback) {
  if (state.mode != Mode::Reading || !state.group) return fallback;
  return find_integer(state.text, *state.group, key, fallback);
}

void settings_write_integer(std::string_view key, std::int32_t value) {
  if (state.mode != Mode::Writing || key.empty()) return;
  // HiScore with 4855 becomes "HiScore = 4855" and CR LF; on reading, parse_integer stops at the
  // CR, which stays in the line.
  state.text.append(key).append(" = ").append(std::to_string(value)).append("\r\n");
}

bool settings_close(std::error_code& error) {
  error.clear();
  // Outside Writing the left side is already true and nothing is written. The reset follows a
  // failed write too, so the state always ends closed.
  const bool ok = state.mode != Mode::Writing || finish_writing(error);
  reset();
  return ok;
}

bool settings_close() {
  std::error_code ignored;
  return settings_close(ignored);
}

}  // namespace sky

/*
 * Holds one settings file at a time in a single file-wide state, either as text being read or as
 * text being built. Reading loads the whole file at open; selecting a group then stores the offset
 * from which integers are looked up. Writing only appends to memory, and settings_close hands the
 * finished text to the rewrite that settings_create began. Opening or creating first closes what
 * was open, which completes a pending write.
 */
#include "shell/save/settings_file.h"

#include <optional>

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
  // Selecting a group that is not found empties this again, so later reads give their fallback.
  std::optional<std::size_t> group;  // where the selected group's keys start
  std::optional<Rewrite> rewrite;    // writing: the file being rewritten
};

State state;

// The text ends at its first zero byte, as the zero-terminated copy in
// memory always did.
std::string up_to_zero(std::string text) {
  const std::size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

// Needs Writing mode, since the rewrite is dereferenced unchecked.
bool finish_writing(std::error_code& error) {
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

bool settings_open(const std::string& path) {
  settings_close();
  std::optional<std::string> text = read_whole_file(path);
  if (!text) return false;
  state.mode = Mode::Reading;
  state.text = up_to_zero(std::move(*text));
  return true;
}

bool settings_create(const std::string& path, std::error_code& error) {
  settings_close();
  state.rewrite = begin_rewrite(path, error);
  if (!state.rewrite) return false;
  // Set only once the rewrite exists: Writing mode promises the other functions that state.rewrite
  // holds a value.
  state.mode = Mode::Writing;
  return true;
}

std::int32_t settings_replaced_integer(std::string_view group, std::string_view key,
                                       std::int32_t fallback) {
  if (state.mode != Mode::Writing) return fallback;
  const std::optional<std::string> replaced = read_replaced(*state.rewrite);
  if (!replaced) return fallback;
  // Kept apart from state.text, which holds the new text while writing.
  const std::string text = up_to_zero(*replaced);
  const std::optional<std::size_t> keys = find_group(text, group);
  return keys ? find_integer(text, *keys, key, fallback) : fallback;
}

bool settings_select_group(std::string_view name) {
  switch (state.mode) {
    case Mode::Closed:
      return false;
    case Mode::Reading:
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
  // "HiScore" with 4855 becomes "HiScore = 4855" and a line ending.
  state.text.append(key).append(" = ").append(std::to_string(value)).append("\r\n");
}

bool settings_close(std::error_code& error) {
  error.clear();
  // Closed and Reading count as success; the text must be handed over before reset() clears it.
  const bool ok = state.mode != Mode::Writing || finish_writing(error);
  reset();
  return ok;
}

bool settings_close() {
  std::error_code ignored;
  return settings_close(ignored);
}

}  // namespace sky

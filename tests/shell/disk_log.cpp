/*
 * Runs a piece of work in the player's process with write, fsync and rename swapped for versions
 * that note the call and pass it on to the real one. The notes gather in that process's own list
 * and come back to the test as lines of a temporary file.
 */
#include "tests/shell/disk_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "shell/save/disk_calls.h"
#include "tests/support/as_player.h"

namespace sky::testing {
namespace {

// In the player's process only.
std::vector<std::string> tops;  // the top folder as given and as the system names it
DiskLog entries;

std::string below_top(const std::string& name) {
  const std::string path = std::filesystem::path(name).lexically_normal().string();
  for (const std::string& top : tops) {
    // The added slash keeps a top of "/tmp/a" from matching "/tmp/ab/x"; a relative name matches
    // no absolute top and stays as it is.
    if (path.starts_with(top + "/")) return path.substr(top.size() + 1);
  }
  return path;
}

// A write or fsync has only a descriptor, so its name comes from the /proc link, which is absolute
// with links resolved.
std::string name_of(int fd) {
  std::array<char, 4096> buffer{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t size = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
  return size > 0 ? below_top(std::string(buffer.data(), static_cast<std::size_t>(size))) : "?";
}

void note(const std::string& entry) {
  // Only neighbours merge: a write after an fsync of the same file is a new entry.
  if (entry.starts_with("write ") && !entries.empty() && entries.back() == entry) return;
  entries.push_back(entry);
}

ssize_t noted_write(int fd, const void* data, std::size_t size) {
  note("write " + name_of(fd));
  return real_disk_calls().write(fd, data, size);
}

int noted_fsync(int fd) {
  note("fsync " + name_of(fd));
  return real_disk_calls().fsync(fd);
}

int noted_rename(const char* from, const char* to) {
  // The call comes before its note here, since the note tells whether it failed.
  const int result = real_disk_calls().rename(from, to);
  note("rename " + below_top(from) + " " + below_top(to) + (result != 0 ? " failed" : ""));
  return result;
}

}  // namespace

DiskLog disk_log_as_player(const std::string& top, const std::function<void()>& work) {
  // The player's process hands its notes over in a file it was given open.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
  if (!out) {
    ADD_FAILURE() << "no file for the notes";
    return {};
  }
  const int status = run_as_player([&] {
    // Both spellings are needed: /proc gives the resolved one, while the work may use the other.
    tops = {top, std::filesystem::weakly_canonical(top).string()};
    entries.clear();
    DiskCalls calls = real_disk_calls();
    calls.write = noted_write;
    calls.fsync = noted_fsync;
    calls.rename = noted_rename;
    set_disk_calls(calls);
    work();
    set_disk_calls(real_disk_calls());
    for (const std::string& entry : entries) std::fprintf(out.get(), "%s\n", entry.c_str());
    return 0;
  });
  EXPECT_EQ(status, 0) << "the noted piece did not end normally";
  // Writing the notes moved the file position, so reading has to start over from the beginning.
  std::rewind(out.get());
  DiskLog log;
  std::array<char, 4096> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), out.get()) != nullptr) {
    std::string entry = line.data();
    if (!entry.empty() && entry.back() == '\n') entry.pop_back();
    log.push_back(entry);
  }
  return log;
}

}  // namespace sky::testing

// The system calls that put a saved file on disk, in one exchangeable table so
// that a test can make one fail part of the way or see the order they come
// in; reading a saved file whole; and making the names in a folder last
// through a power cut. Each system has its part (disk_calls_posix.cpp,
// windows/disk_calls.cpp); disk_calls.cpp is what they share.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

struct DiskCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};

// The system's own calls.
DiskCalls real_disk_calls();

// The calls every save makes: the system's own unless a test exchanged them.
const DiskCalls& disk_calls();
void set_disk_calls(const DiskCalls& calls);

inline constexpr std::size_t any_size = std::numeric_limits<std::size_t>::max();

// The whole of a plain file, or its first at_most bytes (a reader that must
// know whether there is more asks for one byte beyond what it takes); nullopt
// when it does not exist, is not a plain file or cannot be read.
std::optional<std::string> read_whole_file(const std::string& path, std::size_t at_most = any_size);
// The whole of an open file from its start, wherever its offset is, or its
// first at_most bytes; nullopt with errno set when it cannot be read (EBADF:
// it was opened for writing only).
std::optional<std::string> read_from_start(int fd, std::size_t at_most = any_size);

// Writes all of data through disk_calls().write; false with errno set when a
// write fails.
bool write_all(int fd, std::string_view data);

// The one temporary name beside a file being saved, NAME.tmp. A save that is
// cut short (a crash, a kill, a power cut) leaves it behind; the next save
// reuses it, so there is never more than one.
std::string temp_name(const std::string& path);

// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path);

// Writes a folder's list of names to the disk, so that a file renamed into it
// or a folder made in it is still there after a power cut. A failure is
// ignored: the name is in place, it is only not yet safe from a power cut.
void sync_folder(const std::string& folder);

}  // namespace sky

// The system calls that put a saved file on disk, in one exchangeable table so
// that a test can make one fail part of the way or see the order they come
// in; and making the names in a folder last through a power cut.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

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

// Opens a file for reading only; -1 with errno set where it cannot.
int open_to_read(const std::string& path);

// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path);

// Writes a folder's list of names to the disk, so that a file renamed into it
// or a folder made in it is still there after a power cut. A failure is
// ignored: the name is in place, it is only not yet safe from a power cut.
void sync_folder(const std::string& folder);

}  // namespace sky

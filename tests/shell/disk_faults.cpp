/*
 * Swaps one entry in the saving code's table of disk calls for a faulty one. The setting goes
 * through a global, as the replacements keep the system calls' signatures. One-shot failures
 * restore the real table themselves; the full disk stays until another table is set.
 */
#include "tests/shell/disk_faults.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shell/save/disk_calls.h"

namespace sky::testing {
namespace {

std::size_t room_left = 0;

ssize_t write_until_full(int fd, const void* data, std::size_t size) {
  if (room_left == 0) {
    errno = ENOSPC;
    return -1;
  }
  // With room for 10 bytes, a write of 20 passes 7, the next 3, and the one after fails.
  const std::size_t now = std::min({size, room_left, std::size_t{7}});  // short writes too
  room_left -= now;
  return ::write(fd, data, now);
}

int failure_code = 0;

// Each fails once with failure_code and puts the system's calls back.
ssize_t write_failing(int /*fd*/, const void* /*data*/, std::size_t /*size*/) {
  set_disk_calls(real_disk_calls());
  // Set last, so that swapping the calls cannot change the errno the caller reads.
  errno = failure_code;
  return -1;
}
int fsync_failing(int /*fd*/) {
  set_disk_calls(real_disk_calls());
  errno = failure_code;
  return -1;
}
int rename_failing(const char* /*from*/, const char* /*to*/) {
  set_disk_calls(real_disk_calls());
  errno = failure_code;
  return -1;
}

}  // namespace

void fail_next(DiskCall call, int code) {
  failure_code = code;
  // Starting from the real calls drops any fault armed earlier, a full disk included.
  DiskCalls calls = real_disk_calls();
  switch (call) {
    case DiskCall::Write:
      calls.write = write_failing;
      break;
    case DiskCall::Fsync:
      calls.fsync = fsync_failing;
      break;
    case DiskCall::Rename:
      calls.rename = rename_failing;
      break;
  }
  set_disk_calls(calls);
}

void fill_disk_after(std::size_t room) {
  room_left = room;
  DiskCalls calls = real_disk_calls();
  calls.write = write_until_full;
  set_disk_calls(calls);
}

void use_real_disk_calls() {
  set_disk_calls(real_disk_calls());
}

}  // namespace sky::testing

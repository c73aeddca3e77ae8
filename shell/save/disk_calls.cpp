// The table of disk calls every save goes through: the system's own (the
// system's part, disk_calls_posix.cpp or windows/disk_calls.cpp) unless a test
// exchanged them.
#include "shell/save/disk_calls.h"

namespace sky {
namespace {

DiskCalls& calls() {
  static DiskCalls table = real_disk_calls();
  return table;
}

}  // namespace

const DiskCalls& disk_calls() {
  return calls();
}

void set_disk_calls(const DiskCalls& exchanged) {
  calls() = exchanged;
}

}  // namespace sky

// Disk trouble on request for the saving code: its disk calls exchanged for
// ones that run out of room or fail with a given reason.
#pragma once

#include <cstddef>

namespace sky::testing {

// From now on the saving code's writes let `room` bytes through, in short
// pieces, and then fail like a full disk (ENOSPC).
void fill_disk_after(std::size_t room);

enum class DiskCall { Write, Fsync, Rename };

// The saving code's next call of that kind fails with errno `code`; the
// calls after it are the system's own again.
void fail_next(DiskCall call, int code);

// The system's own calls again.
void use_real_disk_calls();

}  // namespace sky::testing

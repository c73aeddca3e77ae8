// Disk trouble on request for the saving code: its write call exchanged for
// one that runs out of room.
#pragma once

#include <cstddef>

namespace sky::testing {

// From now on the saving code's writes let `room` bytes through, in short
// pieces, and then fail like a full disk (ENOSPC).
void fill_disk_after(std::size_t room);

// The system's own calls again.
void use_real_disk_calls();

}  // namespace sky::testing

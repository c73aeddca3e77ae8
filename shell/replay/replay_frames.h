// The replay's body, before it is packed: the frames, each coded against
// the one before, a world check after every 76th, an end mark and the
// trailer (HACKING.md, "Replay files").
#pragma once

#include <string>

#include "shell/replay/replay_bytes.h"
#include "shell/replay/replay_file.h"
#include "shell/replay/replay_zlib.h"

namespace sky::replay {

// The body of a replay that replay_fault() accepts.
Bytes body_bytes(const Replay& replay);

// Reads the body into replay's frames, checks, final score and stage: "", or
// the one line that says why it cannot be read. Stops at the first fault,
// with at most replay_frame_limit frames read.
std::string read_body(Unpacker& in, Replay& replay);

}  // namespace sky::replay

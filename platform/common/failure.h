// The reasons of the platform's failures, for the backends. A call that can
// fail forgets any earlier reason as it starts and notes its own when it
// fails, so the reason read right after a failed call is that call's, never
// one left over from an unrelated failure before it.
#pragma once

#include <string>

namespace platform {

void forget_failure();
void note_failure(std::string reason);

}  // namespace platform

// What a piece of a test writes on stderr, its own and that of the child
// processes it starts (a save run as the player), which share the stream.
#pragma once

#include <functional>
#include <string>

namespace sky::testing {

std::string stderr_of(const std::function<void()>& work);

}  // namespace sky::testing

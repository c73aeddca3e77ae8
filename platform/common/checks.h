// Checks of what the platform's own bookkeeping must never let happen, such
// as painting a draw whose picture has changed since. They are compiled into
// Debug and sanitizer builds (SKYWARD_CHECKS, see platform/CMakeLists.txt)
// and out of release builds, where the code after a check handles the case
// quietly.
#pragma once

namespace platform {

#ifdef SKYWARD_CHECKS
constexpr bool checks_compiled_in = true;
#else
constexpr bool checks_compiled_in = false;
#endif

// Prints what went wrong and where to the standard error, then aborts.
[[noreturn]] void check_failed(const char* what, const char* file, int line);

}  // namespace platform

#ifdef SKYWARD_CHECKS
#define SKYWARD_CHECK(holds, what) \
  ((holds) ? static_cast<void>(0) : ::platform::check_failed(what, __FILE__, __LINE__))
#else
#define SKYWARD_CHECK(holds, what) static_cast<void>(0)
#endif

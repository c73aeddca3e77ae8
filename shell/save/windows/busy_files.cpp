/*
 * Repeats a failing file operation for about a second, as long as errno is EACCES.
 */
#include "shell/save/windows/busy_files.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace sky {
namespace {

constexpr auto patience = std::chrono::seconds(1);
constexpr auto pause = std::chrono::milliseconds(10);

}  // namespace

bool retry_while_busy(const std::function<bool()>& attempt) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (attempt()) return true;
    if (errno != EACCES || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    // Sleeping may change errno; an attempt that fails without setting it still counts as busy.
    errno = EACCES;
  }
}

}  // namespace sky

/*
 * Brings the game to the same starting state before each benchmark.
 */
#include "bench/headless_start.h"

#include <filesystem>

#include "platform/headless.h"
#include "platform/random.h"
#include "shell/program.h"

namespace bench {

void start_headless() {
  const auto dir = std::filesystem::temp_directory_path() / "skyward-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  platform::headless::reset();
  sky::start_up();
  // Seeding comes after start_up, so random numbers drawn there cannot shift the sequence.
  platform::random_seed(1);
}

}  // namespace bench

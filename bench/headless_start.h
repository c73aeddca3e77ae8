// Start-up of the game on the headless platform for the benchmarks.
#pragma once

namespace bench {

// Runs the start-up in a scratch directory, so no settings file is read or
// written, with the random numbers seeded alike in every run.
void start_headless();

}  // namespace bench

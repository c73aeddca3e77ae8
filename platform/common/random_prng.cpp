// The random numbers of the desktop and the browser alike: the game's own
// generator, seeded from the tick count at start-up. The headless backend
// serves its own, which a test may script.
#include "platform/common/prng.h"
#include "platform/random.h"

namespace platform {
namespace {

Prng prng;

}  // namespace

void random_seed(std::uint32_t seed) {
  prng.seed(seed);
}
int random(int n) {
  return prng.uniform(n);
}
std::uint64_t random_state() {
  return prng.state();
}
void random_restore(std::uint64_t state) {
  prng.restore(state);
}

}  // namespace platform

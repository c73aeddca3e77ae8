/*
 * Reports a failed check on stderr, flushing before abort, which need not flush streams itself.
 */
#include "platform/common/checks.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void check_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform

/*
 * Reports a failed check on stderr, flushing first because abort() need not flush open streams,
 * then ends the process.
 */
#include "platform/log/debug_assert.h"

#include <cstdio>
#include <cstdlib>

namespace rh::detail {

void assertionFailed(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "Broken invariant at %s:%d: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace rh::detail

#include "app/heap_tuning.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rh {

void tuneHeapForSteadyFrames() {
#if defined(__GLIBC__)
  // No "fast bins": the parked small blocks behind the bulk merge. The per-thread cache of
  // recently freed blocks stays, so the common small allocations stay as cheap.
  mallopt(M_MXFAST, 0);
#endif
}

}  // namespace rh

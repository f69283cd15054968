#pragma once
// Allocator settings for a steady frame rate, set once at the start of the process.

namespace rh {

// Frees small blocks at once instead of parking them for a later bulk merge. With the C
// library's default, the many small blocks freed when a parsed scene file or an old scene goes
// are merged all together by the next larger allocation, wherever that falls: several
// milliseconds in one frame (in a scene swap, most of the swap). Freed at once, each block's
// merge costs a little when it is freed, spread over the frames that free.
void tuneHeapForSteadyFrames();

}  // namespace rh

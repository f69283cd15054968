#pragma once
// Keeps the shared libraries loaded at this moment in memory until the process ends.
//
// SDL loads drivers and helpers with dlopen when a subsystem starts (the OpenGL driver for
// video, libudev for game controllers) and unloads them when it stops. A library unloaded
// before exit leaves its heap blocks and thread-local storage behind with nothing pointing at
// them, which the sanitizer builds' leak check at exit trips over. Call this right after a
// subsystem has started; a resident driver also starts faster the next time.

namespace rh {

void keepLoadedLibrariesResident();

}  // namespace rh

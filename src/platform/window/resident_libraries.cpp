#include "platform/window/resident_libraries.h"

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace rh {

void keepLoadedLibrariesResident() {
#if defined(__linux__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0] != '\0') {
          // RTLD_NOLOAD only takes another reference; RTLD_NODELETE makes unloading a no-op.
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
#endif
}

}  // namespace rh

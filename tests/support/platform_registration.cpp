// The test program is a host too: like the game's start-up, it names the package layers'
// component types before any test builds an engine or loads a scene. Game types stay with the
// tests that use them (registerGameComponents).

#include <gtest/gtest.h>

#include "app/platform_components.h"

namespace {

class PlatformComponents : public ::testing::Environment {
 public:
  void SetUp() override { rh::registerPlatformComponents(); }
};

[[maybe_unused]] ::testing::Environment* const kPlatformComponents =
    ::testing::AddGlobalTestEnvironment(new PlatformComponents);

}  // namespace

#pragma once
// Shared helpers for the media tests: an engine, frames stepped in small fixed pieces, and a
// log capture.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh::media_test {

class MediaTest : public ::testing::Test {
 protected:
  // Runs frames of `step` real seconds until `seconds` have passed.
  void advance(double seconds, double step = 0.01) {
    engine.runFrames(static_cast<int>(std::lround(seconds / step)), step);
  }
  SceneObject& inactiveObject(const char* name) {
    SceneObject& o = engine.createObject(name);
    o.setActive(false);
    return o;
  }

  ScopedLogCapture log;
  Engine engine;
};

}  // namespace rh::media_test

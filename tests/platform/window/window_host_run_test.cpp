// Runs the real executable on the offscreen driver, as CI does: a headless screenshot of a
// scene, a benchmark, and the errors of such runs.

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/game_process.h"

namespace {

using testing_support::RunResult;

class WindowHostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/razehold-window-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // A private assets folder: one scene with a camera, a red box in the middle and a sky.
    std::filesystem::create_directories(dir_ + "/assets/scenes");
    std::filesystem::create_directories(dir_ + "/assets/materials/test");
    std::ofstream(dir_ + "/assets/build.json") << R"(["Shot"])";
    std::ofstream(dir_ + "/assets/materials/test/Red.json")
        << R"({"color": "#FF0000", "shader": "Unlit"})";
    std::ofstream(dir_ + "/assets/materials/test/Sky.json")
        << R"({"color": "#3366CC", "shader": "Skybox"})";
    std::ofstream(dir_ + "/assets/scenes/Shot.json") << R"({"objects": [
      {"name": "Settings", "components": [{"type": "SceneRenderSettings", "fields": {"skybox": "test/Sky"}}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5],
       "components": [{"type": "Camera"}]},
      {"name": "Box", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
                                     {"type": "MeshRenderer", "fields": {"materials": ["test/Red"]}}]}
    ]})";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RunResult run(const std::string& args) const {
    return testing_support::runGame(args + " --data-dir " + dir_ + "/data",
                                    "RAZEHOLD_ASSETS_DIR=" + dir_ + "/assets ");
  }

  std::string dir_;
};

TEST_F(WindowHostRun, AHeadlessScreenshotShowsTheScene) {
  const std::string png = dir_ + "/shot.png";
  const RunResult r =
      run("--headless --log-level info --scene Shot --width 200 --height 100 --screenshot " + png +
          " --at-frame 2");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Screenshot of frame 2"), std::string::npos) << r.output;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr) << "not a PNG: " << png;
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  auto at = [&](int x, int y) {
    const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(100, 50), (std::array<int, 3>{255, 0, 0})) << "the box in the middle";
  EXPECT_EQ(at(3, 3), (std::array<int, 3>{0x33, 0x66, 0xCC})) << "the sky in a corner";
  stbi_image_free(pixels);
}

TEST_F(WindowHostRun, ABenchmarkPrintsTheMedianFrameTime) {
  const RunResult r =
      run("--headless --scene Shot --width 160 --height 90 --benchmark --frames 30");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("30 frames at 160 x 90"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("median frame time"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("median processor time"), std::string::npos) << r.output;
  // The box of the scene is the last frame's one draw of the world.
  EXPECT_TRUE(std::regex_search(
      r.output,
      std::regex("world drawn at [1-9][0-9]* x [1-9][0-9]*, 1 draw calls, 0 point lights")))
      << r.output;
}

TEST_F(WindowHostRun, ScreenshotFailuresExitWithAReason) {
  const RunResult unwritable =
      run("--headless --scene Shot --screenshot " + dir_ + "/no/such/dir/shot.png");
  EXPECT_EQ(unwritable.exitCode, 2) << unwritable.output;
  EXPECT_NE(unwritable.output.find("cannot write"), std::string::npos) << unwritable.output;
  const RunResult badScene = run("--headless --scene Nowhere --screenshot " + dir_ + "/a.png");
  EXPECT_EQ(badScene.exitCode, 1) << badScene.output;
}

// The largest resident size of any process this test has run so far, in MB.
long peakChildMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss / 1024;
}

// The offscreen driver's swap does not wait for the frame; once it queued every frame's
// commands, memory grew by megabytes a frame. A long run must stay about as small as a short
// one. The real menu scene draws enough to show it within a few hundred frames.
TEST(OffscreenMemory, StaysFlatHoweverLongTheRun) {
  const std::string dir = testing_support::makeTempDirectory("razehold-offscreen");
  ASSERT_FALSE(dir.empty());
  // A small quarantine: the address sanitizer keeps freed blocks (up to 256 MB) before reusing
  // them, and how fast that fills depends on the compiler's runtime, not on the game.
  const std::string smallQuarantine =
      "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=8 ";
  auto runFor = [&](int frames) {
    const RunResult r = testing_support::runGame(
        "--headless --scene Main --seed 1 --width 320 --height 180 --data-dir " + dir +
            " --screenshot " + dir + "/shot.png --at-frame " + std::to_string(frames),
        smallQuarantine);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return peakChildMegabytes();
  };
  const long shortRun = runFor(60);
  const long longRun = runFor(1500);
  EXPECT_LT(longRun - shortRun, 32)
      << "peak " << shortRun << " MB after 60 frames, " << longRun << " MB after 1500";
  std::filesystem::remove_all(dir);
}

}  // namespace

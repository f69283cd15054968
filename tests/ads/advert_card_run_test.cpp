// Through the real executable on the offscreen driver: a rewarded advert asked for from the
// advert test scene is drawn over the whole picture as the advert card, and a headless run's
// viewer still watches it to the end and closes it.
//
// The assets directory is the real one with the advert test scene given an ad service (its
// other entries are links).

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "level/campaign_run.h"
#include "platform/window/advert_card.h"
#include "support/first_level_run.h"
#include "support/game_process.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using campaign_run::Json;

class AdvertCardRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::makeTempDirectory("razehold-advert-card");
    ASSERT_FALSE(root_.empty());
    assets_ = root_ + "/assets";
    data_ = root_ + "/data";
    fs::create_directories(data_);
    campaign_run::linkShippedAssets(assets_, {"AdTest.json"});
    Json scene = campaign_run::shippedScene("AdTest.json");
    scene["objects"].push_back(campaign_run::adService());
    std::ofstream(assets_ + "/scenes/AdTest.json") << scene.dump();
    // Consent answered in an earlier run.
    ASSERT_TRUE(testing_support::changeSave(
        data_, [](rh::KeyValueStore& store) { store.setInt("isConsentYes", 1); }));
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // The rewarded advert is asked for at frame 1000 (its first load is 15 s after the network
  // starts); the advert plays 5 s.
  testing_support::RunResult run(const std::string& args) {
    std::ofstream(root_ + "/input.jsonl")
        << R"({"frame": 1000, "click": "AdTestCanvas/RewardedButton"})"
        << "\n";
    return testing_support::runGame(
        "--headless --scene AdTest --width 320 --height 180 --dt 0.0166667 --seed 3 --data-dir " +
            data_ + " --input " + root_ + "/input.jsonl --log " + root_ + "/run.log " + args,
        "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
  }

  std::string root_, assets_, data_;
};

std::array<int, 3> pixelAt(const unsigned char* pixels, int w, int x, int yFromTop) {
  const unsigned char* p = pixels + (static_cast<size_t>(yFromTop) * w + x) * 4;
  return {p[0], p[1], p[2]};
}

TEST_F(AdvertCardRun, TheRewardedAdvertIsDrawnAsACardOverTheWholePicture) {
  const std::string png = root_ + "/card.png";
  const testing_support::RunResult r =
      run("--ads latency=0 --screenshot " + png + " --at-frame 1060 --frames 1500");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string log = testing_support::readTextFile(root_ + "/run.log");
  ASSERT_NE(log.find("OnRewardedAdDisplayedEvent"), std::string::npos) << log;
  // The headless viewer still watched it to the end and closed it.
  EXPECT_NE(log.find("OnRewardedAdHiddenEvent"), std::string::npos) << log;

  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr) << "not a PNG: " << png;
  auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  const std::array<int, 3> background{channel(rh::AdvertCard::kBackground.r),
                                      channel(rh::AdvertCard::kBackground.g),
                                      channel(rh::AdvertCard::kBackground.b)};
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{w - 3, h - 3}, std::pair{2, h - 3}}) {
    const std::array<int, 3> p = pixelAt(pixels, w, x, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], background[c], 3) << x << "," << y;
  }
  stbi_image_free(pixels);
}

}  // namespace
}  // namespace game

// The cross-promotion data through a real web server on the loopback address: the fetch starts
// on the first frame, the lists are split 8 s of game time later, and each picture fills its
// position as its download finishes (a slow one last); bad entries stay empty with a log line.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/game_registry.h"
#include "platform/cloud/cloud_data_connector.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "support/local_web_server.h"
#include "support/temp_assets.h"
#include "ui/more_game.h"

namespace game {
namespace {

// Encodes a plain picture in memory, four bytes to a pixel, so the tests need no image files.
std::string pngOf(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
  std::string bytes;
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        // stb may hand over the PNG in several pieces, so each is appended. The lambda captures
        // nothing, as it must convert to a C function pointer; the string arrives through `out`.
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
      },
      &bytes, width, height, 4, pixels.data(), width * 4);
  return bytes;
}

// The picture and link lists are static members of MoreGame and outlive any engine, so they are
// cleared both before and after each test to keep one test's results out of the next.
class CrossPromotionTest : public ::testing::Test {
 protected:
  // Relies on `served` being declared before `server`, because members are built in declaration
  // order and the server needs the folder's path.
  CrossPromotionTest() : server(served.path()) {
    rh::registerGameComponents();
    MoreGame::MoreGameLinks.clear();
    MoreGame::moreGameImage.clear();
    // Each picture has its own size, so a test can tell which one landed in which place. big.png
    // has 1600 pixels, over the limit of 100 that load() sets.
    served.write("a.png", pngOf(2, 2));
    served.write("b.png", pngOf(3, 3));
    served.write("c.png", pngOf(4, 4));
    served.write("big.png", pngOf(40, 40));
  }
  ~CrossPromotionTest() override {
    MoreGame::MoreGameLinks.clear();
    MoreGame::moreGameImage.clear();
  }

  // A table whose record lists `links` and `pictures`, and the scene with the connector on it.
  void load(const std::string& links, const std::string& pictures,
            const std::string& tablePath = "/table.json") {
    // The lists are pasted into the JSON unescaped, so they must not contain quotes or
    // backslashes.
    served.write("table.json", R"([{"bundleIdentifier": "com.kestrane.razehold",
        "MoreGamesLink": ")" + links +
                                   R"(", "moreGamesImageLink": ")" + pictures +
                                   R"(", "Version": "0.1.0"}])");
    // A failed ASSERT leaves only this function, which is why it returns void.
    ASSERT_TRUE(engine.loadSceneFromText("Main", R"({"objects": [{"name": "CloudData",
        "components": [{"type": "CloudDataConnector", "fields": {"tableAddress": ")" +
                                                     server.address(tablePath) +
                                                     R"(", "timeoutSeconds": 5}},
                       {"type": "MoreGame", "fields": {"maxImagePixels": 100}}]}]})"));
    engine.frame(1.0 / 60.0);  // the first frame starts the fetch
  }
  // Runs frames until `done` holds, or gives false after `seconds` of real time. The condition is
  // tested first, so one already true costs no frame. Game time moves 1/60 s a round whatever the
  // clock says, and the short sleep leaves the server time to answer.
  template <class Done>
  bool pumpUntil(Done done, double seconds = 15.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine.frame(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  rh::CloudDataConnector& connector() { return *engine.findComponent<rh::CloudDataConnector>(); }
  // Checks the size first because the list is empty until the split; after it, a null entry is a
  // picture that has not arrived.
  static bool filled(size_t i) {
    return i < MoreGame::moreGameImage.size() && MoreGame::moreGameImage[i] != nullptr;
  }

  // Members go in reverse order, so the engine is destroyed while the server and both folders
  // still exist.
  test_support::TempAssetsDir assets;
  test_support::TempDir served;
  testing_support::LocalWebServer server;
  rh::Engine engine{assets.dir()};
  rh::ScopedLogCapture log;
};

TEST_F(CrossPromotionTest, ThreePicturesFillTheirPlacesAsTheirDownloadsFinish) {
  // Port 0 means the web server did not start, and nothing below could work.
  ASSERT_NE(server.port(), 0);
  load("https://s/a,https://s/b,https://s/c", "a.png,slow/3/b.png,c.png");
  // Waits for the table in real time first, since the loops below push game time ahead much faster
  // than a transfer runs.
  ASSERT_TRUE(pumpUntil(
      [&] { return connector().fetchState() != rh::CloudDataConnector::FetchState::Fetching; }));
  EXPECT_EQ(engine.store().getString("MoreGameImageLink", ""), "a.png,slow/3/b.png,c.png");

  // Nothing is split or downloaded before the 8 s have passed in game time.
  while (engine.time().gameTime < 7.5) engine.frame(0.25);
  // Quarter-second steps end below 7.75 s, still short of the 8.
  EXPECT_TRUE(MoreGame::MoreGameLinks.empty());
  EXPECT_TRUE(MoreGame::moreGameImage.empty());
  EXPECT_FALSE(log->containsSubstring("ImageURL:"));
  while (engine.time().gameTime < 8.3) engine.frame(0.25);

  EXPECT_EQ(MoreGame::MoreGameLinks,
            (std::vector<std::string>{"https://s/a", "https://s/b", "https://s/c"}));
  // All three places exist right after the split, before the downloads are in.
  ASSERT_EQ(MoreGame::moreGameImage.size(), 3u);
  for (const char* line : {"ImageURL:a.png", "ImageURL:slow/3/b.png", "ImageURL:c.png"}) {
    EXPECT_TRUE(log->contains(line)) << line;
  }
  // The last picture arriving ahead of the middle one shows that places follow the list, not the
  // order of arrival.
  ASSERT_TRUE(pumpUntil([] { return filled(0) && filled(2); }));
  EXPECT_FALSE(filled(1)) << "the slow picture's place stays empty until it arrives";
  ASSERT_TRUE(pumpUntil([] { return filled(1); }));
  for (int i = 0; i < 3; ++i) {
    // Widths 2, 3 and 4 identify a, b and c; at four bytes a pixel their data is 16, 36 and 64
    // bytes.
    EXPECT_EQ(MoreGame::moreGameImage[i]->width, i + 2);
    EXPECT_EQ(MoreGame::moreGameImage[i]->rgba.size(), static_cast<size_t>((i + 2) * (i + 2) * 4));
  }
}

TEST_F(CrossPromotionTest, TheDownloadWaitsForAFetchStillUnderWayAfterTheEightSeconds) {
  ASSERT_NE(server.port(), 0);
  load("https://s/a", "a.png", "/slow/2/table.json");
  while (engine.time().gameTime < 9.0) engine.frame(0.5);  // far quicker than the server
  // Without this the test would prove nothing: the 8 s must be over while the table is still on
  // its way.
  ASSERT_EQ(connector().fetchState(), rh::CloudDataConnector::FetchState::Fetching);
  EXPECT_FALSE(log->containsSubstring("ImageURL:"));
  ASSERT_TRUE(pumpUntil([] { return filled(0); }));
  EXPECT_TRUE(log->contains("ImageURL:a.png"));
  EXPECT_EQ(MoreGame::MoreGameLinks, (std::vector<std::string>{"https://s/a"}));
}

// Six entries, of which only the last is usable. The log counts pictures from 1 and the list from
// 0, so "picture 2" is the empty entry at index 1.
TEST_F(CrossPromotionTest, BadEntriesStayEmptyWithALogLineAndTheOthersStillArrive) {
  ASSERT_NE(server.port(), 0);
  load("https://s/a", "missing.png,,file:///etc/hostname,big.png,../a.png,c.png");
  ASSERT_TRUE(pumpUntil(
      [&] { return connector().fetchState() != rh::CloudDataConnector::FetchState::Fetching; }));
  while (engine.time().gameTime < 8.3) engine.frame(0.25);
  ASSERT_EQ(MoreGame::moreGameImage.size(), 6u);
  ASSERT_TRUE(pumpUntil([] { return filled(5); }));
  // Downloads finish in no fixed order, so c.png being there does not mean the oversized and the
  // missing picture have been reported yet; each line is waited for.
  ASSERT_TRUE(pumpUntil([&] { return log->containsSubstring("MoreGame: picture 4 "); }));
  ASSERT_TRUE(pumpUntil([&] { return log->containsSubstring("MoreGame: picture 1 "); }));
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(filled(i)) << i;
  for (const char* why : {"/missing.png not loaded (HTTP status 404)",
                          "MoreGame: picture 2 has no usable address \"\"",
                          "refused: file addresses are read only from the game's own folder",
                          "(the picture is 40 x 40, more than 100 pixels)",
                          "MoreGame: picture 5 has no usable address \"../a.png\""}) {
    EXPECT_TRUE(log->containsSubstring(why)) << why;
  }
}

TEST_F(CrossPromotionTest, AnEmptyPictureListDownloadsNothingAndLeavesTheListsAsTheyWere) {
  ASSERT_TRUE(engine.loadSceneFromText("Main", R"({"objects": [{"name": "CloudData",
      "components": [{"type": "MoreGame"}]}]})"));
  // Two empty places serve as a marker: if the list were rebuilt, the size would not stay 2.
  MoreGame::moreGameImage = {nullptr, nullptr};
  engine.store().setString("MoreGamesLinks", "");
  engine.store().setString("MoreGameImageLink", "");
  // 40 frames of 0.25 s make 10 s, well past the 8 s wait.
  for (int i = 0; i < 40; ++i) engine.frame(0.25);
  EXPECT_TRUE(log->containsSubstring("MoreGame: no cloud data connector on \"CloudData\""));
  EXPECT_EQ(MoreGame::moreGameImage.size(), 2u);
  EXPECT_TRUE(MoreGame::MoreGameLinks.empty());
  EXPECT_FALSE(log->containsSubstring("ImageURL:"));
}

// The first MoreGame lives on through a scene load, so loading the same scene again briefly makes
// a second one, which has to give way.
TEST_F(CrossPromotionTest, ASecondCopyRemovesItsOwnObjectAndTheFirstSurvivesTheLoad) {
  const char* scene =
      R"({"objects": [{"name": "CloudData", "components": [{"type": "MoreGame"}]}]})";
  ASSERT_TRUE(engine.loadSceneFromText("Main", scene));
  engine.frame(0.1);
  MoreGame* first = MoreGame::instance.get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(engine.loadSceneFromText("Main", scene));
  engine.frame(0.1);
  engine.frame(0.1);
  EXPECT_EQ(MoreGame::instance.get(), first);
  std::vector<MoreGame*> all;
  engine.findComponents(all);
  // The count shows that the second copy is really gone, not just passed over as `instance`.
  EXPECT_EQ(all.size(), 1u);
}

// The number of entries is the number of commas plus one. Empty entries have to stay because
// position matters: dropping one would move each later picture forward a place.
TEST(SplitAtCommasTest, EveryCommaSplitsAndEmptyEntriesStay) {
  EXPECT_EQ(splitAtCommas("a"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(splitAtCommas("a,b,,c"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(splitAtCommas("a,"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(splitAtCommas(","), (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace game

// The quit screen through the real executable, headless: the menu scene fetches the shipped
// table, downloads the three card pictures 8 s later, and the exit button opens the quit
// dialog with one cross-promotion card showing its downloaded picture; pressing the card opens
// the store link the table gave it (the headless run only logs it).

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/game_process.h"

namespace game {
namespace {

class QuitScreenRunTest : public ::testing::Test {
 protected:
  QuitScreenRunTest() : dir(testing_support::makeTempDirectory("rh_quitrun")) {}
  ~QuitScreenRunTest() override { std::system(("rm -rf " + dir).c_str()); }

  std::string run(const std::string& input, int frames) {
    std::ofstream(dir + "/input.jsonl") << input;
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --scene Main --dt 0.0333333 --seed 3 --frames " + std::to_string(frames) +
        " --data-dir " + dir + " --input " + dir + "/input.jsonl --log " + dir + "/run.log");
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 3000);
    return testing_support::readTextFile(dir + "/run.log");
  }
  static bool has(const std::string& log, const std::string& text) {
    return log.find(text) != std::string::npos;
  }

  std::string dir;
};

// The intro is dismissed; the exit button is pressed at 120 s of game time, the card at 121 s
// and the dialog's yes button, which ends the game, at 122 s. The table and the pictures load
// in the background in real time: the 3360 frames between the download at 8 s and the exit
// button take a few seconds however fast the machine is, far more than three small pictures
// need. The strip of cards lies under the dialog's panel, centred 115 px above the
// bottom of a 1280 x 720 screen.
constexpr const char* kInput =
    R"({"frame": 5, "click": "IntroCanvas/Intro/PlayButton"}
{"gameTime": 120, "click": "MenuCanvas/MainMenuPanel/Footer/ExitButton"}
{"gameTime": 121, "pointer": [640, 115], "state": "down"}
{"gameTime": 121.1, "pointer": [640, 115], "state": "up"}
{"gameTime": 122, "click": "DialogCanvas/QuitDialog/Panel/YesButton"}
)";

TEST_F(QuitScreenRunTest, TheQuitDialogShowsACardWithItsDownloadedPictureAndLink) {
  ASSERT_FALSE(dir.empty());
  const std::string log = run(kInput, 4800);
  EXPECT_TRUE(has(log, "CloudData: the record of com.kestrane.razehold from file://")) << log;
  EXPECT_TRUE(has(log,
                  "/cloud/remote_table.json stored MoreGamesLinks, MoreGameImageLink, "
                  "Version"));
  for (const char* line :
       {"ImageURL:cards/ironvale_siege.png", "ImageURL:cards/tidebreak_rally.png",
        "ImageURL:cards/emberfall_line.png"}) {
    EXPECT_TRUE(has(log, line)) << line;
  }
  EXPECT_FALSE(has(log, "MoreGame: picture")) << "every shipped picture loads";
  EXPECT_TRUE(has(log, "\" shown with its downloaded picture")) << log;
  EXPECT_TRUE(has(log,
                  "Browser: not opened (no screen in this run): "
                  "https://apps.example.com/store/apps/details?id=com.kestrane."))
      << "the card opens the link of the table, not its scene's fallback";
  EXPECT_FALSE(has(log, "Headless run ended after 4800 frames")) << "the yes button ends the game";
}

}  // namespace
}  // namespace game

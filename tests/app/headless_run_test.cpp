// Runs the real executable headless, as a player or CI would.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/game_process.h"

namespace {

using testing_support::RunResult;

// Blocks until the game exits, so the result carries both the exit code and the output. The signal
// test needs a game that is still running and uses startGame and stopGame instead.
RunResult run(const std::string& args) {
  return testing_support::runGame(args);
}

// Gives each test its own directory for the store, log and input script. Runs within one test
// share saved progress, while separate tests start from nothing.
class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/razehold-host-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(HeadlessRun, DemoSceneRunsToItsEndAndKeepsTheStore) {
  const std::string log = dir_ + "/run.log";
  // The 1000 frames are only a ceiling: the scene is expected to finish by itself after 301, so a
  // run cut off by the limit would fail the check below.
  const std::string args =
      "--headless --scene Demo --frames 1000 --seed 7 --log-level info --data-dir " + dir_ +
      " --log " + log;
  const RunResult first = run(args);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("Demo clock: 4 s"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("Demo finished after 301 frames"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("demo runs so far: 1"), std::string::npos);

  // Read before the second run, which is given the same log path.
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Demo clock: 4 s"), std::string::npos) << "--log file holds the log";

  // A second run finds the count that the first one saved in the store.
  const RunResult second = run(args);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // Reaching 2 takes both halves: the first process must have written its count before exiting,
  // and the second must load it from the same data directory.
  EXPECT_NE(second.output.find("demo runs so far: 2"), std::string::npos) << second.output;
}

TEST_F(HeadlessRun, BadArgumentsExitWithTwo) {
  // In order: a missing number, a value that is not a number, an unknown flag and a missing name.
  for (const char* args : {"--frames", "--dt nope", "--unknown", "--scene"}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.exitCode, 2) << args << ": " << r.output;
  }
}

TEST_F(HeadlessRun, UnknownSceneFailsToStart) {
  // The command line itself is well formed, so the failure comes from starting the scene and gives
  // 1, not the 2 used for bad arguments and scripts.
  const RunResult r = run("--headless --scene NoSuchScene --frames 1 --data-dir " + dir_);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("NoSuchScene"), std::string::npos) << r.output;
}

TEST_F(HeadlessRun, BadInputScriptExitsWithTwoNamingTheLine) {
  const std::string script = dir_ + "/input.jsonl";
  std::ofstream(script) << "{\"frame\": 1, \"button\": \"Fire1\", \"state\": \"down\"}\n"
                        << "{\"frame\": \"soon\"}\n";
  const RunResult r =
      run("--headless --scene Demo --frames 5 --data-dir " + dir_ + " --input " + script);
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find(":2:"), std::string::npos) << r.output;
}

TEST_F(HeadlessRun, GoodInputScriptIsPlayed) {
  const std::string script = dir_ + "/input.jsonl";
  // The single event falls on frame 3 of 10, so the script is used up well before the run ends.
  std::ofstream(script) << "{\"frame\": 3, \"button\": \"Fire1\", \"state\": \"down\"}\n";
  const RunResult r = run("--headless --scene Demo --frames 10 --log-level info --data-dir " +
                          dir_ + " --input " + script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("finished at frame 3"), std::string::npos) << r.output;
}

TEST(HeadlessHelp, PrintsUsageAndVersion) {
  const RunResult help = run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--input FILE"), std::string::npos);
  const RunResult version = run("--version");
  EXPECT_EQ(version.exitCode, 0);
  // Only the name and the space after it are matched, so a new version number does not break the
  // test.
  EXPECT_NE(version.output.find("razehold "), std::string::npos);
}

}  // namespace

namespace {

// A signal ends a headless run between frames: the store is saved and the end logged, as when
// a window is closed, and the exit code is the window's.
TEST(HeadlessSignals, SigintAndSigtermSaveAndLogTheEndOfTheRun) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const std::string dir = testing_support::makeTempDirectory("razehold-signal");
    ASSERT_FALSE(dir.empty());
    const std::string log = dir + "/run.log";
    const pid_t game = testing_support::startGame(
        "--headless --scene Main --seed 3 --data-dir " + dir + " --log " + log, dir + "/out.txt");
    ASSERT_GT(game, 0);
    // Runs until stopped; wait until it plays.
    for (int i = 0;
         i < 600 && testing_support::readTextFile(log).find("Loading scene") == std::string::npos;
         ++i) {
      // Up to 600 polls of 50 ms give the game about 30 seconds to start. Running out of polls
      // does not fail here; the checks on the log come later.
      usleep(50 * 1000);
    }
    // The awaited line speaks of loading, so a little more time lets the run get into its frames
    // before the signal arrives.
    usleep(300 * 1000);
    // Must come before the log is read, because the lines checked below are written as the game
    // shuts down.
    const int exitCode = testing_support::stopGame(game, signal);
    const std::string text = testing_support::readTextFile(log);
    EXPECT_EQ(exitCode, 0) << "signal " << signal << "\n"
                           << testing_support::readTextFile(dir + "/out.txt");
    EXPECT_NE(text.find(signal == SIGINT ? "Headless run stopped by SIGINT"
                                         : "Headless run stopped by SIGTERM"),
              std::string::npos)
        << text;
    // The frame count is left out of the match, since it depends on when the signal lands.
    EXPECT_NE(text.find("Headless run ended after "), std::string::npos) << text;
    std::filesystem::remove_all(dir);
  }
}

// Without a display SDL falls back to its offscreen driver: an unseen window that never ends.
TEST(NoDisplay, AWindowedRunSaysToAddHeadlessAndExitsWithTwo) {
  const std::string dir = testing_support::makeTempDirectory("razehold-nodisplay");
  ASSERT_FALSE(dir.empty());
  // Goes in front of the game's command, hence the trailing space. SDL_VIDEODRIVER is cleared too,
  // because a value inherited from the caller would count as a chosen driver, the case tested
  // last.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  const RunResult windowed =
      testing_support::runGame("--scene Demo --frames 2 --data-dir " + dir, noDisplay);
  EXPECT_EQ(windowed.exitCode, 2) << windowed.output;
  // Compares the whole output, so the refusal must be the only thing printed.
  EXPECT_EQ(windowed.output,
            "razehold: no display to open a window on; add --headless to run without one\n");
  const RunResult headless =
      testing_support::runGame("--headless --scene Demo --frames 2 --data-dir " + dir, noDisplay);
  EXPECT_EQ(headless.exitCode, 0) << headless.output;
  // A driver chosen on purpose is the user's call.
  const RunResult chosen =
      testing_support::runGame("--scene Demo --frames 2 --width 64 --height 64 --data-dir " + dir,
                               "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ");
  EXPECT_EQ(chosen.exitCode, 0) << chosen.output;
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(HeadlessHelp, NamesTheEnvironmentItReads) {
  const RunResult help = testing_support::runGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  // Two environment variables and two flags; the failure message starts with the one that is
  // absent from the help.
  for (const char* text : {"RAZEHOLD_DATA_DIR", "RAZEHOLD_ASSETS_DIR", "--log-level", "-q"}) {
    EXPECT_NE(help.output.find(text), std::string::npos) << text << "\n" << help.output;
  }
}

}  // namespace

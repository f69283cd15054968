// What a run prints on the terminal, and where its whole log goes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;

// The search resumes one character after the start of the last match, so overlapping matches count
// too: "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A scene with a clock that logs every second and five spawners without a prefab, each of
// which warns the same line on the first frame.
class TerminalLogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::makeTempDirectory("razehold-terminal");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ + "/assets/scenes");
    fs::create_directories(root_ + "/data");
    std::ofstream(root_ + "/assets/build.json") << R"(["Noisy"])";
    std::string objects = R"({"name": "Clock", "components": [{"type": "DemoClock"}]})";
    // Each spawner brings its own leading comma after the clock, which keeps the array valid JSON.
    // All five share one name, so their warnings are identical text that can be folded.
    for (int i = 0; i < 5; ++i) {
      objects += R"(, {"name": "Spawner", "components": [{"type": "DemoSpawner"}]})";
    }
    std::ofstream(root_ + "/assets/scenes/Noisy.json") << "{\"objects\": [" << objects << "]}";
  }
  void TearDown() override { fs::remove_all(root_); }

  // At the default step of 1/60 s, 200 frames cover about 3.3 s, enough for the clock to log "2
  // s". Runs within one test share the data directory, so a later run finds the log an earlier one
  // left there.
  RunResult run(const std::string& args) {
    return testing_support::runGame("--headless --frames 200 --data-dir " + root_ + "/data " + args,
                                    "RAZEHOLD_ASSETS_DIR=" + root_ + "/assets ");
  }
  // Holds the latest run that was not given --log; read it before starting another run.
  std::string defaultLog() const {
    return testing_support::readTextFile(root_ + "/data/razehold.log");
  }

  std::string root_;
};

constexpr const char* kDebug = "Demo clock on \"Clock\" started";
constexpr const char* kWarning = "DemoSpawner on \"Spawner\" has no prefab";

// With no option the terminal shows the same lines as with "warning". None of the three lines
// looked for is an error, so "error", "-q", "--quiet" and "none" all expect the same here.
TEST_F(TerminalLogRun, TheTerminalShowsTheChosenLevelsAndTheDataDirectoryKeepsTheWholeLog) {
  struct Case {
    std::string args;
    bool debugShown;
    bool infoShown;
    bool warningShown;
  };
  for (const Case& c :
       {Case{"", false, false, true}, Case{"--log-level debug", true, true, true},
        Case{"--log-level info", false, true, true},
        Case{"--log-level warning", false, false, true},
        Case{"--log-level error", false, false, false}, Case{"-q", false, false, false},
        Case{"--quiet", false, false, false}, Case{"--log-level none", false, false, false}}) {
    // A new run starts razehold.log afresh, so the lines found in it below come from this case and
    // not from an earlier one.
    const RunResult r = run(c.args);
    ASSERT_EQ(r.exitCode, 0) << c.args << "\n" << r.output;
    EXPECT_EQ(r.output.find(kDebug) != std::string::npos, c.debugShown) << c.args << "\n"
                                                                        << r.output;
    EXPECT_EQ(r.output.find("Demo clock: 2 s") != std::string::npos, c.infoShown) << c.args << "\n"
                                                                                  << r.output;
    EXPECT_EQ(r.output.find(kWarning) != std::string::npos, c.warningShown) << c.args << "\n"
                                                                            << r.output;
    // Whatever the terminal shows, the log file has every line, with its level.
    const std::string log = defaultLog();
    // The level in front and the line break behind are part of the search, so the message must end
    // its line with nothing added.
    EXPECT_NE(log.find(std::string("[debug] ") + kDebug + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[info] Demo clock: 2 s\n"), std::string::npos) << c.args << "\n" << log;
    EXPECT_NE(log.find(std::string("[warning] ") + kWarning + "\n"), std::string::npos) << log;
  }
}

TEST_F(TerminalLogRun, StandardOutputHoldsNoLogLines) {
  const std::string out = root_ + "/stdout.txt";
  const std::string err = root_ + "/stderr.txt";
  // Goes through the shell rather than run(), whose result holds a single output text: the
  // redirections keep the two streams apart. The info level makes sure there are log lines that
  // could land in the wrong one.
  const std::string command = "RAZEHOLD_ASSETS_DIR=" + root_ + "/assets " +
                              testing_support::gameBinary() +
                              " --headless --frames 200 --log-level info --data-dir " + root_ +
                              "/data > " + out + " 2> " + err;
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(testing_support::readTextFile(err).find("[info] Demo clock: 2 s"), std::string::npos);
  // Stricter than looking for log lines: anything at all on standard output fails.
  EXPECT_EQ(testing_support::readTextFile(out), "");
}

TEST_F(TerminalLogRun, TheRunBeforeIsKeptBesideTheLog) {
  ASSERT_EQ(run("").exitCode, 0);
  // Two runs of the same scene log much the same text, so a line added by hand marks the first
  // run's file. After the second run the mark must be gone from razehold.log and present in
  // razehold.log.1.
  std::ofstream(root_ + "/data/razehold.log", std::ios::app) << "first run's last line\n";
  ASSERT_EQ(run("").exitCode, 0);
  EXPECT_EQ(defaultLog().find("first run's last line"), std::string::npos);
  EXPECT_NE(
      testing_support::readTextFile(root_ + "/data/razehold.log.1").find("first run's last line"),
      std::string::npos);
  // --log names the file instead; the data directory's log is left alone.
  const std::string named = root_ + "/named.log";
  ASSERT_EQ(run("--log " + named).exitCode, 0);
  EXPECT_NE(testing_support::readTextFile(named).find("Demo clock: 2 s"), std::string::npos);
}

TEST_F(TerminalLogRun, RepeatedIdenticalLinesAreFolded) {
  const RunResult r = run("");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Five spawners give five equal warnings: the first is printed and the other four become one
  // "repeated 4 more times" line, which keeps the warning level. Terminal and log file must both
  // fold this way.
  for (const std::string& text : {r.output, defaultLog()}) {
    EXPECT_EQ(countOf(text, kWarning), 1) << text;
    EXPECT_EQ(countOf(text, "[warning] \u2026 repeated 4 more times\n"), 1) << text;
  }
}

TEST(LogLevelOption, BadValuesExitWithTwo) {
  // The arguments go last on the command line, so the bare "--log-level" really has no value after
  // it. "INFO" shows that level names are case-sensitive, since "info" is accepted above.
  for (const char* args :
       {"--log-level", "--log-level loud", "--log-level INFO", "--log-level trace"}) {
    const RunResult r = testing_support::runGame(std::string("--headless --frames 1 ") + args);
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("--log-level"), std::string::npos) << r.output;
  }
}

}  // namespace

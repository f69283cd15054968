// Runs the real executable headless, as a player or CI would.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/game_process.h"

namespace {

using testing_support::RunResult;

RunResult run(const std::string& args) {
  return testing_support::runGame(args);
}

class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/razehold-host-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(HeadlessRun, DemoSceneRunsToItsEndAndKeepsTheStore) {
  const std::string log = dir_ + "/run.log";
  const std::string args =
      "--headless --scene Demo --frames 1000 --seed 7 --data-dir " + dir_ + " --log " + log;
  const RunResult first = run(args);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("Demo clock: 4 s"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("Demo finished after 301 frames"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("demo runs so far: 1"), std::string::npos);

  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Demo clock: 4 s"), std::string::npos) << "--log file holds the log";

  // A second run finds the count that the first one saved in the store.
  const RunResult second = run(args);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("demo runs so far: 2"), std::string::npos) << second.output;
}

TEST_F(HeadlessRun, BadArgumentsExitWithTwo) {
  for (const char* args : {"--frames", "--dt nope", "--unknown", "--scene"}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.exitCode, 2) << args << ": " << r.output;
  }
}

TEST_F(HeadlessRun, UnknownSceneFailsToStart) {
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
  std::ofstream(script) << "{\"frame\": 3, \"button\": \"Fire1\", \"state\": \"down\"}\n";
  const RunResult r =
      run("--headless --scene Demo --frames 10 --data-dir " + dir_ + " --input " + script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("finished at frame 3"), std::string::npos) << r.output;
}

TEST(HeadlessHelp, PrintsUsageAndVersion) {
  const RunResult help = run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--input FILE"), std::string::npos);
  const RunResult version = run("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.output.find("razehold "), std::string::npos);
}

}  // namespace

// The command-line options of the window host.

#include <gtest/gtest.h>

#include "app/host_options.h"

namespace rh {
namespace {

// The arguments go in as a plain list with no program name in front. A flag such as --fullscreen
// takes no value, so the word after it is read as the next option.
TEST(WindowOptions, ReadsTheWindowScreenshotAndBenchmarkOptions) {
  const ParsedOptions p =
      parseHostOptions({"--width", "800", "--height", "600", "--fullscreen", "--screenshot",
                        "shot.png", "--at-frame", "30", "--benchmark", "--headless"});
  ASSERT_EQ(p.error, "");
  const HostOptions& o = p.options;
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.screenshot, "shot.png");
  EXPECT_EQ(o.atFrame, 30);
  EXPECT_TRUE(o.benchmark);
}

// atFrame is 1 even when no picture is asked for, so its value does not tell whether one will be
// saved; screenshot is an optional and does.
TEST(WindowOptions, DefaultsAreA1280By720WindowWithoutScreenshot) {
  const ParsedOptions p = parseHostOptions({});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.width, 1280);
  EXPECT_EQ(p.options.height, 720);
  EXPECT_FALSE(p.options.fullscreen);
  EXPECT_FALSE(p.options.screenshot.has_value());
  EXPECT_EQ(p.options.atFrame, 1);
  EXPECT_FALSE(p.options.benchmark);
}

// Without --headless a run draws; with it, only a screenshot or a benchmark makes drawing
// necessary.
TEST(WindowOptions, OnlyRunsThatShowOrSavePicturesDraw) {
  const struct {
    std::vector<std::string> args;
    bool draws;
  } cases[] = {
      {{}, true},
      {{"--headless"}, false},
      {{"--headless", "--screenshot", "a.png"}, true},
      {{"--headless", "--benchmark"}, true},
  };
  for (const auto& c : cases) {
    const ParsedOptions p = parseHostOptions(c.args);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.draws(), c.draws) << testing::PrintToString(c.args);
  }
}

// The last two cases break rules between options: --at-frame alone has no picture to time, and a
// run of 10 frames never reaches frame 50. The name ".png" is refused although it ends in the
// right extension.
TEST(WindowOptions, BadValuesGiveOneLineErrors) {
  const struct {
    std::vector<std::string> args;
    const char* fragment;
  } cases[] = {
      {{"--width"}, "needs a value"},
      {{"--width", "0"}, "--width"},
      {{"--width", "wide"}, "--width"},
      {{"--height", "100000"}, "--height"},
      {{"--screenshot", "shot.jpg"}, ".png"},
      {{"--screenshot", ".png"}, ".png"},
      {{"--at-frame", "0", "--screenshot", "a.png"}, "--at-frame"},
      {{"--at-frame", "5"}, "needs --screenshot"},
      {{"--screenshot", "a.png", "--at-frame", "50", "--frames", "10"}, "ends before"},
  };
  for (const auto& c : cases) {
    const ParsedOptions p = parseHostOptions(c.args);
    EXPECT_NE(p.error.find(c.fragment), std::string::npos)
        << testing::PrintToString(c.args) << ": " << p.error;
    // The fragment search alone would also pass for a message spread over several lines.
    EXPECT_EQ(p.error.find('\n'), std::string::npos);
  }
}

// The list is kept by hand, so an option added later is checked only once it is named here.
TEST(WindowOptions, UsageNamesEveryNewOption) {
  const std::string usage = hostUsage();
  for (const char* option :
       {"--width", "--height", "--fullscreen", "--screenshot", "--at-frame", "--benchmark"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace rh

/*
 * Calls parseHostOptions directly with argument lists and checks the ParsedOptions it returns,
 * which pairs an error text with the options read. An empty error means the arguments were
 * accepted. Refused arguments are judged by the error alone, which has to mention the trouble and
 * stay on one line.
 */
#include "app/host_options.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

TEST(HostOptions, ReadsEveryOption) {
  const ParsedOptions p =
      parseHostOptions({"--headless", "--data-dir", "/tmp/d", "--scene", "2", "--frames", "120",
                        "--dt", "0.02", "--seed", "42", "--log", "out.log", "--input", "in.jsonl",
                        "--frame-report", "--frame-breakdown"});
  ASSERT_EQ(p.error, "");
  const HostOptions& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.scene, "2");
  EXPECT_EQ(o.frames, 120);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.logFile, "out.log");
  EXPECT_EQ(o.inputFile, "in.jsonl");
  EXPECT_TRUE(o.frameReport);
  EXPECT_TRUE(o.frameBreakdown);
}

TEST(HostOptions, DefaultsWithoutArguments) {
  const ParsedOptions p = parseHostOptions({});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.scene, "");
  // No frame count is distinct from any number, so a caller can tell "not given" apart from a
  // given count.
  EXPECT_FALSE(p.options.frames.has_value());
  EXPECT_DOUBLE_EQ(p.options.dt, 1.0 / 60.0);
}

TEST(HostOptions, BadArgumentsGiveOneLineErrors) {
  // Each fragment must appear somewhere in the error. "12x" must not be read as 12 with the rest
  // dropped, and "inf" is refused although C's number parsing accepts it as a floating-point
  // value.
  const struct {
    std::vector<std::string> args;
    const char* fragment;
  } cases[] = {
      {{"--frames"}, "needs a value"},   {{"--frames", "-3"}, "--frames"},
      {{"--frames", "12x"}, "--frames"}, {{"--dt", "0"}, "--dt"},
      {{"--dt", "abc"}, "--dt"},         {{"--dt", "inf"}, "--dt"},
      {{"--seed", "-1"}, "--seed"},      {{"--scene", ""}, "--scene"},
      {{"--bogus"}, "unknown option"},
  };
  for (const auto& c : cases) {
    const ParsedOptions p = parseHostOptions(c.args);
    EXPECT_NE(p.error.find(c.fragment), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find('\n'), std::string::npos);
  }
}

TEST(HostOptions, AdsSettingsAreReadOrRefused) {
  EXPECT_FALSE(parseHostOptions({}).options.ads.has_value());

  const ParsedOptions p = parseHostOptions({"--ads", "fill=0.5,latency=2,viewer=close"});
  ASSERT_EQ(p.error, "");
  ASSERT_TRUE(p.options.ads.has_value());
  EXPECT_DOUBLE_EQ(p.options.ads->fill, 0.5);
  EXPECT_DOUBLE_EQ(p.options.ads->latency, 2.0);
  EXPECT_EQ(p.options.ads->viewer, AdViewer::Close);

  // A missing value, a fill out of range and an unknown viewer word. The first element spells out
  // its type because the bare braces after it give nothing to deduce the list's element type from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--ads"}, {"--ads", "fill=3"}, {"--ads", "viewer=nap"}}) {
    const ParsedOptions bad = parseHostOptions(args);
    EXPECT_NE(bad.error.find("--ads"), std::string::npos) << bad.error;
    EXPECT_EQ(bad.error.find('\n'), std::string::npos);
  }
}

TEST(HostOptions, AutoplayIsOffUnlessAsked) {
  EXPECT_FALSE(parseHostOptions({"--headless", "--scene", "Gameplay"}).options.autoplay);
  // If the flag took a value it would swallow "--scene", and the scene would not be read.
  const ParsedOptions p = parseHostOptions({"--headless", "--autoplay", "--scene", "Gameplay"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.autoplay);
  EXPECT_EQ(p.options.scene, "Gameplay") << "the flag takes no value";
  EXPECT_NE(hostUsage().find("--autoplay"), std::string::npos);
}

}  // namespace
}  // namespace rh

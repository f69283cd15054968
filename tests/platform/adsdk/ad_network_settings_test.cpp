// The text form of the local ad network's settings (the host's --ads option).

#include "platform/adsdk/ad_network_settings.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

// Pins down the settings text in both directions: parsing a comma-separated key=value list over
// the defaults, formatting settings back into text, and refusing bad text. The parser returns an
// empty optional on failure and leaves its reason in the error string handed to it, so the success
// cases print that string when they break.
TEST(AdNetworkSettings, ReadsEveryKeyOverTheDefaults) {
  std::string error;
  // The space after the first comma is deliberate: the key behind it must still be read as
  // latency.
  const std::optional<AdNetworkSettings> s = parseAdNetworkSettings(
      "fill=0.25, latency=2,viewer=close,seed=7,failure=network,length=8,close=3,refresh=45,"
      "revenue=0",
      error);
  ASSERT_TRUE(s.has_value()) << error;
  EXPECT_DOUBLE_EQ(s->fill, 0.25);
  EXPECT_DOUBLE_EQ(s->latency, 2.0);
  EXPECT_EQ(s->viewer, AdViewer::Close);
  EXPECT_EQ(s->seed, 7u);
  EXPECT_EQ(s->failure, AdLoadFailure::Network);
  EXPECT_DOUBLE_EQ(s->adSeconds, 8.0);
  EXPECT_DOUBLE_EQ(s->closeAfter, 3.0);
  EXPECT_DOUBLE_EQ(s->bannerRefresh, 45.0);
  EXPECT_DOUBLE_EQ(s->revenue, 0.0);

  const std::optional<AdNetworkSettings> some = parseAdNetworkSettings("viewer=fail", error);
  ASSERT_TRUE(some.has_value());
  EXPECT_EQ(some->viewer, AdViewer::Fail);
  // Compared with a fresh AdNetworkSettings rather than literals, so the check holds if the
  // defaults change.
  EXPECT_DOUBLE_EQ(some->fill, AdNetworkSettings{}.fill);
  EXPECT_DOUBLE_EQ(some->latency, AdNetworkSettings{}.latency);
}

TEST(AdNetworkSettings, FormattedTextReadsBackTheSame) {
  AdNetworkSettings s;
  // 0.1 has no exact binary form, so the exact comparison of fill below holds only if the text
  // carries enough digits.
  s.fill = 0.1;
  s.viewer = AdViewer::Player;
  s.seed = 99;
  std::string error;
  const std::optional<AdNetworkSettings> back =
      parseAdNetworkSettings(formatAdNetworkSettings(s), error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ(back->fill, s.fill);
  EXPECT_EQ(back->viewer, s.viewer);
  EXPECT_EQ(back->seed, s.seed);
  EXPECT_EQ(formatAdNetworkSettings(*back), formatAdNetworkSettings(s));
}

TEST(AdNetworkSettings, BadTextGivesAOneLineReason) {
  // A trailing comma leaves an empty last entry, which is refused like one without '='. In
  // "length=4,close=5" both numbers pass alone; the pair fails because close exceeds the length
  // given with it.
  const struct {
    const char* text;
    const char* fragment;
  } cases[] = {
      {"", "empty"},
      {"fill", "not key=value"},
      {"=3", "not key=value"},
      {"fill=0.5,", "not key=value"},
      {"fill=2", "fill must be in [0, 1]"},
      {"fill=-0.1", "fill must be in [0, 1]"},
      {"fill=half", "fill needs a number"},
      {"fill=nan", "fill needs a number"},
      {"latency=-1", "latency must be"},
      {"viewer=skip", "viewer needs watch, close, fail or player"},
      {"seed=-4", "seed needs a whole number"},
      {"failure=timeout", "failure needs nofill or network"},
      {"length=0", "length must be"},
      {"length=4,close=5", "close must be seconds in [0, length 4]"},
      {"refresh=0", "refresh must be"},
      {"colour=red", "unknown ad setting \"colour\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(parseAdNetworkSettings(c.text, error).has_value());
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace rh

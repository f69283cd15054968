// Small parts of the window layer: the log ring, frame-time statistics, the radial fill outline.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/frame_times.h"
#include "platform/window/ring_log_sink.h"
#include "platform/window/ui_geometry.h"

namespace rh {
namespace {

// Copies each line into a string of its own, in the order forEach visits them, so tests can check
// order and content after the sink changes. The level is dropped.
std::vector<std::string> linesOf(const RingLogSink& sink) {
  std::vector<std::string> out;
  sink.forEach([&](LogLevel, std::string_view line) { out.emplace_back(line); });
  return out;
}

TEST(RingLogSink, KeepsTheNewestLinesOldestFirst) {
  RingLogSink sink;
  for (size_t i = 0; i < RingLogSink::kCapacity + 3; ++i) {
    sink.write(i % 2 ? LogLevel::Warning : LogLevel::Info, "line " + std::to_string(i));
  }
  const auto lines = linesOf(sink);
  ASSERT_EQ(lines.size(), RingLogSink::kCapacity);
  EXPECT_EQ(lines.front(), "line 3");
  EXPECT_EQ(lines.back(), "line " + std::to_string(RingLogSink::kCapacity + 2));
  EXPECT_EQ(sink.total(), RingLogSink::kCapacity + 3);
  sink.clear();
  EXPECT_TRUE(linesOf(sink).empty());
}

TEST(RingLogSink, ALongLineIsCutOnACharacterBoundary) {
  RingLogSink sink;
  // Three-byte characters: 256 is not a multiple of three, so a blind cut would split one.
  std::string chinese;
  for (int i = 0; i < 100; ++i) chinese += "拆";
  sink.write(LogLevel::Error, chinese);
  const auto lines = linesOf(sink);
  ASSERT_EQ(lines.size(), 1u);
  // The 100 characters take 300 bytes; 85 whole ones make 255, and byte 256 would be the first of
  // the 86th.
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0], chinese.substr(0, 255));
}

TEST(FrameTimes, MedianPercentilesAndMeanOverTheKeptFrames) {
  FrameTimes times(4);
  EXPECT_EQ(times.median(), 0.0);
  for (double t : {0.010, 0.030, 0.020}) times.add(t);
  EXPECT_DOUBLE_EQ(times.median(), 0.020);
  EXPECT_DOUBLE_EQ(times.mean(), 0.020);
  // Two more: the oldest (0.010) drops out of the four kept.
  times.add(0.050);
  times.add(0.040);
  EXPECT_EQ(times.count(), 4u);
  EXPECT_EQ(times.total(), 5u);
  // The kept times sorted are 0.020, 0.030, 0.040 and 0.050; with an even count the median is the
  // mean of the middle two, 0.035.
  EXPECT_DOUBLE_EQ(times.median(), 0.035);
  EXPECT_DOUBLE_EQ(times.percentile(1.0), 0.050);
  EXPECT_DOUBLE_EQ(times.percentile(0.0), 0.020);
  EXPECT_DOUBLE_EQ(times.max(), 0.050);
  // The last time is the newest added, not the largest.
  EXPECT_DOUBLE_EQ(times.last(), 0.040);
}

// The outline starts at the middle of the top edge, (50, 50) here, and leaves out the rect's
// centre. A quarter ends halfway down the right edge at (100, 25). A full turn passes four corners
// and repeats the start, which takes all six places of the array.
TEST(RadialFillOutline, SweepsClockwiseFromTheTopThroughTheCorners) {
  const ScreenRect r{0, 0, 100, 50};
  std::array<glm::vec2, 6> out;
  const struct {
    float amount;
    std::vector<glm::vec2> points;
  } cases[] = {
      {0.0f, {}},
      {0.25f, {{50, 50}, {100, 50}, {100, 25}}},
      {0.5f, {{50, 50}, {100, 50}, {100, 0}, {50, 0}}},
      {1.0f, {{50, 50}, {100, 50}, {100, 0}, {0, 0}, {0, 50}, {50, 50}}},
  };
  for (const auto& c : cases) {
    const int n = radialFillOutline(r, c.amount, out);
    // A wrong count stops the test here, before the loop could index past the expected points.
    ASSERT_EQ(n, static_cast<int>(c.points.size())) << c.amount;
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(out[i].x, c.points[i].x, 1e-3f) << c.amount << " point " << i;
      EXPECT_NEAR(out[i].y, c.points[i].y, 1e-3f) << c.amount << " point " << i;
    }
  }
}

}  // namespace
}  // namespace rh

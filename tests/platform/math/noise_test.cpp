#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/math/mathx.h"
#include "platform/math/random.h"

namespace rh {
namespace {

TEST(PerlinNoiseTest, StaysInRangeAndUsesIt) {
  // A large grid with steps that are not lattice fractions, across negative coordinates too.
  double low = 1.0;
  double high = 0.0;
  double sum = 0.0;
  double sumSquares = 0.0;
  int count = 0;
  for (int i = 0; i < 600; ++i) {
    for (int j = 0; j < 600; ++j) {
      const double value = perlinNoise(-50.0f + i * 0.173f, -37.0f + j * 0.191f);
      ASSERT_GE(value, 0.0);
      ASSERT_LE(value, 1.0);
      low = std::min(low, value);
      high = std::max(high, value);
      sum += value;
      sumSquares += value * value;
      ++count;
    }
  }
  const double mean = sum / count;
  EXPECT_NEAR(mean, 0.5, 0.02);
  EXPECT_GT(std::sqrt(sumSquares / count - mean * mean), 0.08);  // not flat
  EXPECT_LT(low, 0.15);
  EXPECT_GT(high, 0.85);
}

TEST(PerlinNoiseTest, IsOneHalfOnTheLattice) {
  for (int x = -300; x <= 300; x += 7) {
    for (int y = -300; y <= 300; y += 11) {
      ASSERT_EQ(perlinNoise(static_cast<float>(x), static_cast<float>(y)), 0.5f) << x << "," << y;
    }
  }
}

TEST(PerlinNoiseTest, NearbyPointsGiveNearbyValues) {
  // The field has a bounded slope (about 1.4 per unit here), including across cell edges,
  // so a step of 1e-3 changes it by far less than 0.01.
  Random random(31);
  for (int i = 0; i < 20000; ++i) {
    const float x = random.rangeFloatInclusive(-500.0f, 500.0f);
    const float y = random.rangeFloatInclusive(-500.0f, 500.0f);
    const float here = perlinNoise(x, y);
    ASSERT_NEAR(perlinNoise(x + 1e-3f, y), here, 4e-3f) << x << "," << y;
    ASSERT_NEAR(perlinNoise(x, y + 1e-3f), here, 4e-3f) << x << "," << y;
  }
  for (int edge = -5; edge <= 5; ++edge) {
    const float e = static_cast<float>(edge);
    EXPECT_NEAR(perlinNoise(e - 1e-4f, 0.37f), perlinNoise(e + 1e-4f, 0.37f), 1e-3f);
    EXPECT_NEAR(perlinNoise(0.61f, e - 1e-4f), perlinNoise(0.61f, e + 1e-4f), 1e-3f);
  }
}

TEST(PerlinNoiseTest, SlopeIsContinuousAcrossCellEdges) {
  // The quintic fade makes the slope match on both sides of a lattice line; a plain linear
  // blend leaves a visible crease there.
  const float h = 1e-3f;
  for (int edge = -4; edge <= 4; ++edge) {
    const float e = static_cast<float>(edge);
    for (float across : {0.23f, 0.61f, 0.87f}) {
      const float slopeBeforeX = (perlinNoise(e - h, across) - perlinNoise(e - 2 * h, across)) / h;
      const float slopeAfterX = (perlinNoise(e + 2 * h, across) - perlinNoise(e + h, across)) / h;
      EXPECT_NEAR(slopeBeforeX, slopeAfterX, 0.02f) << "x edge " << edge << " at y " << across;
      const float slopeBeforeY = (perlinNoise(across, e - h) - perlinNoise(across, e - 2 * h)) / h;
      const float slopeAfterY = (perlinNoise(across, e + 2 * h) - perlinNoise(across, e + h)) / h;
      EXPECT_NEAR(slopeBeforeY, slopeAfterY, 0.02f) << "y edge " << edge << " at x " << across;
    }
  }
}

TEST(PerlinNoiseTest, VariesAlongBothAxesAndRepeatsEvery256) {
  // Both coordinates must feed the lattice hash: shifting by whole cells along either axis
  // keeps the in-cell offset, so only different gradients can change the value.
  double changeAlongX = 0.0;
  double changeAlongY = 0.0;
  double changeSwapped = 0.0;
  for (int i = 0; i < 100; ++i) {
    const float x = 0.3f + static_cast<float>(i);
    const float y = 0.7f + static_cast<float>(i % 13);
    changeAlongX += std::fabs(perlinNoise(x + 1.0f, y) - perlinNoise(x, y));
    changeAlongY += std::fabs(perlinNoise(x, y + 1.0f) - perlinNoise(x, y));
    changeSwapped += std::fabs(perlinNoise(y, x) - perlinNoise(x, y));
  }
  EXPECT_GT(changeAlongX / 100, 0.05);
  EXPECT_GT(changeAlongY / 100, 0.05);
  EXPECT_GT(changeSwapped / 100, 0.05);
  EXPECT_NEAR(perlinNoise(3.3f + 256.0f, 1.7f), perlinNoise(3.3f, 1.7f), 1e-4f);
  EXPECT_NEAR(perlinNoise(3.3f, 1.7f - 512.0f), perlinNoise(3.3f, 1.7f), 1e-4f);
}

TEST(PerlinNoiseTest, ExtremeAndNonFiniteInputsAreSafe) {
  for (float big : {1e9f, -1e9f, 3e38f, -3e38f}) {
    const float value = perlinNoise(big, 0.25f);
    EXPECT_GE(value, 0.0f);
    EXPECT_LE(value, 1.0f);
  }
  EXPECT_EQ(perlinNoise(NAN, 1.0f), 0.5f);
  EXPECT_EQ(perlinNoise(1.0f, INFINITY), 0.5f);
}

}  // namespace
}  // namespace rh

// Textures read their pixels from image files under assets/textures; without a file they are
// one white texel, and a broken file says so and draws white.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "support/temp_assets.h"

namespace rh {
namespace {

class TextureFileTest : public ::testing::Test {
 protected:
  TextureFileTest() { std::filesystem::create_directories(assets_.path("textures/ui")); }

  // Names are process-wide assets, so each test uses its own.
  std::string unique(const std::string& stem) const {
    return "ui/" + stem + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  std::string texturePath(const std::string& name) const {
    return assets_.path("textures/" + name + ".png");
  }

  test_support::TempAssetsDir assets_;
};

TEST_F(TextureFileTest, APngFileGivesItsSizeAndPixelsTopRowFirst) {
  const std::string name = unique("two_by_one");
  const std::vector<uint8_t> pixels{255, 0, 0, 255, 0, 0, 255, 128};  // red, half-clear blue
  ASSERT_TRUE(stbi_write_png(texturePath(name).c_str(), 2, 1, 4, pixels.data(), 8));
  Engine engine(assets_.dir());
  const std::shared_ptr<Texture> t = AssetRegistry<Texture>::get(name);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 2);
  EXPECT_EQ(t->height, 1);
  EXPECT_EQ(t->rgba, pixels);
  EXPECT_EQ(Sprite::makeNamed(name)->texture, t) << "a sprite of the same name shares it";
}

TEST_F(TextureFileTest, NoFileIsOneWhiteTexelAndABrokenFileSaysSo) {
  assets_.writeFile("textures/" + unique("broken") + ".png", "not an image");
  Engine engine(assets_.dir());
  ScopedLogCapture log;
  for (const std::string& name : {unique("absent"), unique("broken")}) {
    const std::shared_ptr<Texture> t = AssetRegistry<Texture>::get(name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->height, 1);
    EXPECT_EQ(t->rgba, (std::vector<uint8_t>{255, 255, 255, 255})) << name;
  }
  EXPECT_EQ(log->entries().size(), 1u);
  EXPECT_TRUE(log->containsSubstring("broken_")) << "the broken file is named";
}

}  // namespace
}  // namespace rh

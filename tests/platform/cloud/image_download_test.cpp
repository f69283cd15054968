// Pictures from the network: decoded under a pixel limit (checked from the header, before any
// decoding), and fetched on a worker thread with the answer handed to the main thread.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/cloud/image_decode.h"
#include "platform/cloud/web_requests.h"
#include "platform/engine/engine.h"
#include "support/local_web_server.h"
#include "support/temp_assets.h"

namespace rh {
namespace {

// Builds PNG pictures in memory and uses them in two ways: handed straight to the decoder to test
// its pixel limit, and served by a web server on this machine to test the download. In the
// download test all requests are queued first, each with a callback that fills its own slot in a
// shared vector. Engine frames then run until every slot is filled or ten seconds pass, and only
// after that are the slots compared with the expected results.
std::string pngOf(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  std::string bytes;
  // The writer takes a plain function pointer, so the lambda captures nothing and the string
  // travels through the context argument. It appends, which gives the right bytes whether the
  // output comes in one piece or several.
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
      },
      &bytes, width, height, 4, pixels.data(), width * 4);
  return bytes;
}

TEST(ImageDecodeTest, APictureUnderTheLimitIsDecodedAndOthersAreRefused) {
  std::string why;
  // 3 x 2 is 6 pixels, exactly the limit, so the limit itself is still allowed. The 3 x 3 picture
  // below has 9 pixels against a limit of 8 and is refused.
  const std::optional<DecodedImage> small = decodeImage(pngOf(3, 2), 6, &why);
  ASSERT_TRUE(small) << why;
  EXPECT_EQ(small->width, 3);
  EXPECT_EQ(small->height, 2);
  EXPECT_EQ(small->rgba.size(), 24u);
  EXPECT_EQ(small->rgba[4], 4 * 7);  // the second pixel's red, top row first

  EXPECT_FALSE(decodeImage(pngOf(3, 3), 8, &why));
  EXPECT_EQ(why, "the picture is 3 x 3, more than 8 pixels");
  EXPECT_FALSE(decodeImage("<html>not found</html>", 100, &why));
  EXPECT_EQ(why, "not a picture");
  EXPECT_FALSE(decodeImage("", 100, &why));
}

TEST(ImageDecodeTest, AHeaderClaimingAHugePictureIsRefusedBeforeDecoding) {
  // A valid PNG header that claims 16000 x 16000 pixels (1 GB decoded, which the decoder alone
  // would still try) in a few bytes.
  std::string png = pngOf(1, 1);
  // In a PNG the width and height sit at bytes 16 to 23, after the 8-byte signature and the header
  // chunk's length and type. Both are big-endian: 0x3E80 is 16000.
  const unsigned char huge[8] = {0, 0, 0x3E, 0x80, 0, 0, 0x3E, 0x80};
  png.replace(16, 8, reinterpret_cast<const char*>(huge), 8);
  std::string why;
  EXPECT_FALSE(decodeImage(png, 4 * 1024 * 1024, &why));
  EXPECT_EQ(why, "the picture is 16000 x 16000, more than 4194304 pixels");
}

TEST(ImageDownloadTest, PicturesArriveOnTheMainThreadOrSayWhyNot) {
  test_support::TempDir served;
  served.write("card.png", pngOf(4, 4));
  served.write("big.png", pngOf(64, 64));
  testing_support::LocalWebServer server(served.path());
  ASSERT_NE(server.port(), 0);
  Engine engine;
  const std::thread::id mainThread = std::this_thread::get_id();

  struct Answer {
    bool arrived = false;
    bool onMainThread = false;
    std::shared_ptr<const DecodedImage> image;
    std::string error;
  };
  // The limit in the requests is 1024 pixels: 4 x 4 gives 16 and passes, 64 x 64 gives 4096 and is
  // refused after the download.
  const struct {
    std::string path;
    bool decoded;
    std::string error;
  } cases[] = {
      {"/card.png", true, ""},
      {"/big.png", false, "the picture is 64 x 64, more than 1024 pixels"},
      {"/missing.png", false, "HTTP status 404"},
  };
  // Sized before any request starts and not resized afterwards, because the callbacks keep a
  // reference to it and write by index.
  std::vector<Answer> answers(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    WebRequests::of(engine).getImage(
        server.address(cases[i].path), FetchLimits{}, 1024,
        [&answers, i, mainThread](const FetchResult& r, std::shared_ptr<const DecodedImage> img) {
          answers[i] = {true, std::this_thread::get_id() == mainThread, std::move(img), r.error};
        });
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto allArrived = [&] {
    for (const Answer& a : answers) {
      if (!a.arrived) return false;
    }
    return true;
  };
  // The answers are handed over while frames run, so waiting without calling the engine would not
  // bring them. The deadline turns a lost answer into a failed test instead of a hang.
  while (!allArrived() && std::chrono::steady_clock::now() < until) {
    engine.frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    ASSERT_TRUE(answers[i].arrived);
    EXPECT_TRUE(answers[i].onMainThread);
    EXPECT_EQ(answers[i].image != nullptr, cases[i].decoded);
    EXPECT_EQ(answers[i].error, cases[i].error);
  }
  EXPECT_EQ(answers[0].image->width, 4);
}

}  // namespace
}  // namespace rh

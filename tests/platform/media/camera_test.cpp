// Cameras: rays through pixels, screen projection, the main camera and cull distances.

#include "platform/media/camera.h"

#include <gtest/gtest.h>

#include "media_test_support.h"
#include "platform/math/mathx.h"

namespace rh::media_test {
namespace {

// Checks how a camera converts between pixels, rays, world points and clip space, then which
// camera counts as the main one and how cull distances fall back. The fixture moves its camera off
// the origin and turns it about all three axes, so that a swapped axis or a forgotten transform
// can't go unnoticed. The geometry tests compare results with directions worked out separately, or
// convert there and back. Pixels count from the bottom left with y pointing up, and the 4:3 screen
// keeps width and height from being mixed up.
constexpr glm::vec2 kScreen{800.0f, 600.0f};

class CameraTest : public MediaTest {
 protected:
  // The engine lives in the base class and is therefore ready when the camera reference is bound
  // here. The object gets no tag, which the main camera test relies on for its first check.
  CameraTest() : camera(*engine.createObject("Eye").addComponent<Camera>()) {
    camera.transform().setPosition(glm::vec3(1, 2, 3));
    camera.transform().setEulerAngles(glm::vec3(10, 30, 5));
    camera.fieldOfView = 60.0f;
  }
  // The ray direction in the camera's own frame.
  glm::vec3 local(const Ray& r) const {
    return camera.transform().inverseTransformDirection(r.direction);
  }

  Camera& camera;
};

TEST_F(CameraTest, RayThroughTheCentreIsTheForwardAxisFromTheNearPlane) {
  const Ray r = camera.screenPointToRay(kScreen * 0.5f, kScreen);
  const glm::vec3 forward = camera.transform().forward();
  EXPECT_NEAR(glm::distance(r.direction, forward), 0.0f, 1e-5f);
  // The ray starts on the near plane, nearClip in front of the camera, and not at the camera's
  // position.
  EXPECT_NEAR(glm::distance(r.origin, glm::vec3(1, 2, 3) + forward * camera.nearClip), 0.0f, 1e-5f);
}

TEST_F(CameraTest, EdgeAndCornerRaysMatchTheFieldOfView) {
  // Half of the 60 degree vertical view is 30 degrees, so ty is about 0.577. The sideways slope
  // grows with the aspect ratio: 0.577 × 800 / 600 is about 0.770.
  const float ty = std::tan(glm::radians(30.0f));
  const float tx = ty * kScreen.x / kScreen.y;
  struct Case {
    glm::vec2 pixel;
    glm::vec3 expected;  // direction in camera space before normalising
  };
  const Case cases[] = {
      {{400, 600}, {0, ty, 1}}, {{400, 0}, {0, -ty, 1}},  {{800, 300}, {tx, 0, 1}},
      {{0, 300}, {-tx, 0, 1}},  {{0, 0}, {-tx, -ty, 1}},  {{800, 600}, {tx, ty, 1}},
      {{0, 600}, {-tx, ty, 1}}, {{800, 0}, {tx, -ty, 1}},
  };
  for (const Case& c : cases) {
    const glm::vec3 d = local(camera.screenPointToRay(c.pixel, kScreen));
    EXPECT_NEAR(glm::distance(d, glm::normalize(c.expected)), 0.0f, 1e-5f)
        << c.pixel.x << ", " << c.pixel.y;
  }
  // The vertical field of view is the angle between the top and bottom edge rays.
  const glm::vec3 top = local(camera.screenPointToRay({400, 600}, kScreen));
  const glm::vec3 bottom = local(camera.screenPointToRay({400, 0}, kScreen));
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top, bottom))), 60.0f, 1e-3f);
}

TEST_F(CameraTest, WorldToScreenPointInvertsScreenPointToRay) {
  for (const glm::vec2 pixel : {glm::vec2(400, 300), glm::vec2(10, 590), glm::vec2(777, 42)}) {
    const Ray r = camera.screenPointToRay(pixel, kScreen);
    const glm::vec3 world = r.pointAt(7.0f);
    const glm::vec3 screen = camera.worldToScreenPoint(world, kScreen);
    EXPECT_NEAR(screen.x, pixel.x, 1e-2f);
    EXPECT_NEAR(screen.y, pixel.y, 1e-2f);
    // screen.z is the depth along the forward axis, not the distance along the ray. The two differ
    // for pixels away from the centre, so the expected value is a projection onto forward.
    const float depth =
        glm::dot(world - camera.transform().position(), camera.transform().forward());
    EXPECT_NEAR(screen.z, depth, 1e-3f);
    EXPECT_NEAR(glm::distance(camera.screenToWorldPoint(screen, kScreen), world), 0.0f, 1e-3f);
  }
  const glm::vec3 behind = camera.transform().position() - camera.transform().forward() * 5.0f;
  // A point behind the camera can still have x and y on the screen; the negative z is what tells
  // it apart.
  EXPECT_LT(camera.worldToScreenPoint(behind, kScreen).z, 0.0f);
}

TEST_F(CameraTest, ProjectionMapsNearAndFarPlanesToClipDepthRange) {
  camera.nearClip = 0.5f;
  camera.farClip = 200.0f;
  const glm::mat4 pv = camera.projectionMatrix(kScreen.x / kScreen.y) * camera.viewMatrix();
  const glm::vec3 eye = camera.transform().position(), fwd = camera.transform().forward();
  // After division by w, the near plane lands at -1 and the far plane at 1, which is OpenGL's
  // depth range.
  for (const auto& [distance, ndcZ] : {std::pair{0.5f, -1.0f}, std::pair{200.0f, 1.0f}}) {
    const glm::vec4 c = pv * glm::vec4(eye + fwd * distance, 1.0f);
    EXPECT_NEAR(c.z / c.w, ndcZ, 1e-4f);
    EXPECT_NEAR(c.x / c.w, 0.0f, 1e-4f);
  }
  // +X right and +Y up on screen.
  const glm::vec4 right = pv * glm::vec4(eye + fwd * 5.0f + camera.transform().right(), 1.0f);
  const glm::vec4 up = pv * glm::vec4(eye + fwd * 5.0f + camera.transform().up(), 1.0f);
  EXPECT_GT(right.x / right.w, 0.0f);
  EXPECT_GT(up.y / up.w, 0.0f);
}

TEST_F(CameraTest, ZeroScreenSizeGivesTheForwardRayAndAWarning) {
  const Ray r = camera.screenPointToRay({0, 0}, {0, 0});
  EXPECT_NEAR(glm::distance(r.direction, camera.transform().forward()), 0.0f, 1e-5f);
  EXPECT_TRUE(
      glm::all(glm::equal(camera.worldToScreenPoint(glm::vec3(0), {0, 600}), glm::vec3(0))));
  // Both calls above pass a size with a zero in it, the second only in its width, yet the warning
  // is expected once.
  EXPECT_EQ(log->count("Camera \"Eye\": screen size must be at least 1 x 1 pixels"), 1);
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(engine), nullptr) << "untagged";
  SceneObject& a = engine.createObject("A");
  a.setTag("MainCamera");
  EXPECT_EQ(Camera::main(engine), nullptr) << "tagged, but no camera";
  auto* ca = a.addComponent<Camera>();
  SceneObject& b = engine.createObject("B");
  b.setTag("MainCamera");
  auto* cb = b.addComponent<Camera>();
  EXPECT_EQ(Camera::main(engine), ca);
  ca->setEnabled(false);
  EXPECT_EQ(Camera::main(engine), cb);
  ca->setEnabled(true);
  // Switching a camera off gives up its place, so when ca comes back it queues behind cb although
  // its object was created first.
  EXPECT_EQ(Camera::main(engine), cb) << "order is the order cameras went live";
  engine.destroy(b);
  engine.frame(0.01);
  EXPECT_EQ(Camera::main(engine), ca);
  {
    // Each engine has its own main camera. The second engine is destroyed at the end of this
    // block, and the check after it makes sure the first engine's answer survives that.
    Engine other;
    SceneObject& o = other.createObject("Other");
    o.setTag("MainCamera");
    auto* co = o.addComponent<Camera>();
    EXPECT_EQ(Camera::main(other), co);
    EXPECT_EQ(Camera::main(engine), ca);
  }
  EXPECT_EQ(Camera::main(engine), ca) << "a torn-down engine leaves no camera behind";
}

TEST_F(CameraTest, ZeroCullDistanceMeansTheFarPlane) {
  camera.farClip = 250.0f;
  camera.layerCullDistances[3] = 40.0f;
  EXPECT_EQ(camera.cullDistance(3), 40.0f);
  EXPECT_EQ(camera.cullDistance(0), 250.0f);
  EXPECT_EQ(camera.cullDistance(31), 250.0f);
  // Index 32 must give the far plane too, instead of reading beyond the layers.
  EXPECT_EQ(camera.cullDistance(32), 250.0f);
}

}  // namespace
}  // namespace rh::media_test

// The player's field of view: main cameras (aimed ones too) widen by one factor of
// tan(angle / 2); other cameras keep their own.

#include "platform/media/view_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/media/camera.h"

namespace rh {
namespace {

float tanHalf(float degrees) {
  return std::tan(degrees * 0.5f * 3.14159265f / 180.0f);
}

TEST(ViewSettingsFieldOfView, MainCamerasWidenByOneFactorAndOthersKeepTheirOwn) {
  Engine engine;
  SceneObject& mainObject = engine.createObject("Main");
  mainObject.setTag("MainCamera");
  Camera* main = mainObject.addComponent<Camera>();
  Camera* weapon = engine.createObject("Weapon").addComponent<Camera>();
  main->fieldOfView = weapon->fieldOfView = 60.0f;
  EXPECT_FLOAT_EQ(main->shownFieldOfView(), 60.0f) << "no setting: the camera's own";

  ViewSettings& view = ViewSettings::of(engine);
  view.setFieldOfView(90.0f);
  EXPECT_NEAR(main->shownFieldOfView(), 90.0f, 1e-3f);
  EXPECT_FLOAT_EQ(weapon->shownFieldOfView(), 60.0f);
  // Aiming narrows the main camera to 30: the magnification stays what it was.
  main->fieldOfView = 30.0f;
  EXPECT_NEAR(tanHalf(main->shownFieldOfView()) / tanHalf(90.0f), tanHalf(30.0f) / tanHalf(60.0f),
              1e-4f);
  // The screen ray through the top edge follows the shown angle.
  main->fieldOfView = 60.0f;
  const Ray top = main->screenPointToRay({50, 100}, {100, 100});
  EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * 2.0f * 180.0f / 3.14159265f, 90.0f,
              0.05f);

  struct Case {
    float asked, kept;
  } cases[] = {{75, 75}, {20, 40}, {200, 110}, {0, 0}, {-5, 0}, {NAN, 0}};
  for (const Case& c : cases) {
    view.setFieldOfView(c.asked);
    EXPECT_FLOAT_EQ(view.fieldOfView(), c.kept) << c.asked;
  }
}

}  // namespace
}  // namespace rh

// Preparing a frame for drawing (finding, culling, sorting, instancing, UI layout) allocates
// nothing once a scene runs. Counted through the address sanitizer's allocation hooks, on this
// thread only: the driver's own threads are not the renderer's business. Skipped in builds
// without the sanitizer.

#include <atomic>

#include "platform/media/light.h"
#include "platform/media/particle_system.h"
#include "platform/ui/button.h"
#include "support/address_sanitizer.h"
#include "window_test_support.h"

#if RH_ADDRESS_SANITIZER
#define RH_COUNTS_ALLOCATIONS 1
#include <cstddef>
// From the sanitizer runtime's allocator interface (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace rh::window_test {
namespace {

#ifdef RH_COUNTS_ALLOCATIONS
thread_local bool countingHere = false;
std::atomic<long> allocations{0};

void onMalloc(const volatile void*, std::size_t) {
  if (countingHere) allocations.fetch_add(1);
}
void onFree(const volatile void*) {}

bool installHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  return installed;
}
#endif

class RenderAllocation : public WindowTest {};

TEST_F(RenderAllocation, PreparingARunningSceneAllocatesNothing) {
#ifndef RH_COUNTS_ALLOCATIONS
  GTEST_SKIP() << "allocation counting needs the address sanitizer build";
#else
  ASSERT_TRUE(installHooks());
  addCamera("Camera", {0, 1, -10});
  Camera& weapon = addCamera("Weapon", {0, 1, -10}, false);
  weapon.depth = 1;
  weapon.clearMode = CameraClearMode::DepthOnly;
  weapon.cullingMask = 1u << 9;
  std::shared_ptr<Material> materials[] = {material({1, 0, 0, 1}), material({0, 1, 0, 1}),
                                           material({0, 0, 1, 0.5f}, "Standard", 3000)};
  for (int i = 0; i < 60; ++i) {
    addBox("Box", {static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10), 0},
           {0.5f, 0.5f, 0.5f}, materials[i % 3], i == 0 ? 9 : 0);
  }
  engine().createObject("Sun").addComponent<Light>()->lightType = LightType::Directional;
  engine().createObject("Bulb").addComponent<Light>()->range = 5;
  ParticleSystem* sparks = engine().createObject("Sparks").addComponent<ParticleSystem>();
  sparks->emissionRate = 200;
  sparks->lifetime = 0.5f;
  SceneObject& canvas = addCanvas();
  SceneObject& label = addElement(engine(), canvas, "Score", 10, 10, 200, 40);
  Text* score = label.addComponent<Text>();
  score->fontSize = 24;
  SceneObject& bar = addElement(engine(), canvas, "Health", 10, 60, 100, 20);
  Image* fill = bar.addComponent<Image>();
  fill->imageType = ImageType::Filled;
  fill->fillMethod = FillMethod::Radial360;
  addElement(engine(), canvas, "Button", 200, 60, 80, 30).addComponent<Button>();
  addElement(engine(), canvas, "Face", 200, 60, 80, 30).addComponent<Image>();

  // Warm-up: every digit the score shows is rasterised, every list reaches its size.
  std::string texts[10];
  for (int i = 0; i < 10; ++i) texts[i] = "Score " + std::to_string(i * 111111);
  for (int i = 0; i < 30; ++i) {
    score->text = texts[i % 10];
    renderFrame();
  }
  long counted = 0;
  int prepared = 0;
  for (int i = 0; i < 120; ++i) {
    score->text = texts[(i * 7) % 10];  // the same capacity each time: no allocation here
    fill->setFillAmount(static_cast<float>(i % 100) / 100.0f);
    engine().frame(kFrame);
    allocations = 0;
    countingHere = true;
    view().prepare();
    countingHere = false;
    counted += allocations.load();
    ++prepared;
    view().submit();
  }
  EXPECT_EQ(counted, 0);
  // The work was real: everything above was drawn.
  EXPECT_EQ(prepared, 120);
  EXPECT_EQ(view().sceneStats().cameras, 2);
  EXPECT_GE(view().sceneStats().instances, 60);
  EXPECT_GT(view().sceneStats().particles, 0);
  EXPECT_GT(view().uiStats().glyphs, 5);
#endif
}

}  // namespace
}  // namespace rh::window_test

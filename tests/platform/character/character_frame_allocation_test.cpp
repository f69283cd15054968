// A fight in full swing allocates nothing per frame: the player walks and fires, the NPC walks
// and attacks, rays are cast and hits reported.
//
// Allocations are counted through the address sanitizer's allocation hooks, so the check runs in
// the sanitized debug build and is skipped elsewhere. The physics world's own step is left out:
// its broadphase tree now and then takes a node from the heap when colliders move (the NPC's
// body parts do), which is the physics layer's business, not this one's.

#include <atomic>
#include <memory>

#include "character_test_scene.h"
#include "platform/character/usable.h"
#include "platform/media/audio_source.h"
#include "platform/physics/physics_world.h"
#include "support/address_sanitizer.h"

#if RH_ADDRESS_SANITIZER
#define RH_COUNTS_ALLOCATIONS 1
#include <cstddef>
// From the sanitizer runtime's allocator interface (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace rh::character_test {
namespace {

#ifdef RH_COUNTS_ALLOCATIONS
// Stops or resumes the count in the systems' physics-step phase; the closing one is ordered just
// before the physics world and the opening one just after it, so together they bracket its step.
class CountGate : public EngineSystem {
 public:
  explicit CountGate(bool open)
      : EngineSystem(
            static_cast<SystemOrder>(static_cast<int>(SystemOrder::Physics) + (open ? 1 : -1))),
        open_(open) {}
  void onPhysicsStep(Engine&, double) override { gateOpen = open_; }
  static inline std::atomic<bool> gateOpen{true};

 private:
  bool open_;
};

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void onMalloc(const volatile void*, std::size_t) {
  if (counting.load(std::memory_order_relaxed) && CountGate::gateOpen.load()) {
    allocations.fetch_add(1);
  }
}
void onFree(const volatile void*) {}

// Sanitizer hooks cannot be removed and only a few fit, so they are installed once.
void installHooks() {
  static const bool installed = [] {
    return __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  }();
  ASSERT_TRUE(installed);
}
#endif

class CharacterFrameAllocation : public CharacterScene {};

TEST_F(CharacterFrameAllocation, AFightAllocatesNothingPerFrame) {
#ifndef RH_COUNTS_ALLOCATIONS
  GTEST_SKIP() << "allocation counting needs the address sanitizer build";
#else
  installHooks();
  ASSERT_EQ(engine.findService<PhysicsWorld>(), nullptr) << "the gates must bracket the world";
  engine.addSystem(std::make_unique<CountGate>(false));
  PhysicsWorld::of(engine);
  engine.addSystem(std::make_unique<CountGate>(true));
  addFloor();
  PlayerRig rig = addPlayer({0, 1, 0});
  rig.player->invulnerable = true;
  SceneObject& button = engine.createObject("PickButton");
  rig.player->pickButton = button;
  addBox("Shelf", {-3, 1, 0}, {1, 2, 1}).addComponent<Usable>();

  SceneObject& path = engine.createObject("Path");
  engine.createObject("P0", &path).transform().setPosition({-2, 0, 6});
  engine.createObject("P1", &path).transform().setPosition({2, 0, 6});
  NpcRig npc = addNpc({0, 0, 6});
  npc.health->hitPoints = 1e9f;
  NpcAi* ai = npc.root->addComponent<NpcAi>();
  ai->waypoints = path.addComponent<WaypointGroup>();
  ai->attackRange = 7;
  int attacks = 0, hits = 0;
  CharacterHooks::of(engine).onNpcAttack = [&](NpcAi&) { ++attacks; };
  CharacterHooks::of(engine).onWeaponHit = [&](Weapon&, const RaycastHit&) { ++hits; };

  rig.rifle->reserveAmmo = 100000;
  rig.rifle->object().addComponent<AudioSource>();
  rig.rifle->fireSound = AudioClip::silent("shot", 0.05f);
  input.setAxis("Horizontal", 0.3f);
  input.press("Fire1");
  input.press("Fire2");
  engine.runFrames(120, kDt);  // warm-up: first frames, lists and caches grow

  const int attacksBefore = attacks, hitsBefore = hits, shotsBefore = rig.rifle->shotsFired();
  long counted = 0;
  counting = true;
  allocations = 0;
  for (int i = 0; i < 600; ++i) {
    // Keeps the player near the NPC, walking to and fro.
    input.setAxis("Horizontal", (i / 60) % 2 ? -0.3f : 0.3f);
    rig.camera->transform().lookAt(npc.body->transform().position());
    engine.frame(kDt);
  }
  counting = false;
  counted = allocations.load();
  EXPECT_EQ(counted, 0);
  // The work really ran, so zero is not an empty loop.
  EXPECT_GT(rig.rifle->shotsFired() - shotsBefore, 40);
  EXPECT_GT(hits - hitsBefore, 20);
  EXPECT_GE(attacks - attacksBefore, 5);
  EXPECT_TRUE(rig.rifle->isReloading() || rig.rifle->reserveAmmo < 100000 - 25);
#endif
}

}  // namespace
}  // namespace rh::character_test

#pragma once
// Shared pieces of the world-object tests: a started campaign level with the real HUD and level
// controller (from the level tests' scene), builders for prop objects, a probe that notes what
// the HUD showed when the level controller moved to the next wave, and a temporary directory.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "level/level_test_support.h"
#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "state/item_id.h"
#include "support/temp_assets.h"

namespace game::world_test {

inline constexpr double kPhysicsFrame = 0.02;  // one physics step per frame
inline constexpr int kCrushLayer = 13;

inline void expectNoErrors(const rh::CaptureSink& sink) {
  for (const auto& e : sink.entries()) EXPECT_NE(e.level, rh::LogLevel::Error) << e.text;
}

// The props' own look and body: a cube mesh with a renderer, a box collider, a sound source
// with a clip and, if asked, a rigidbody.
inline rh::SceneObject& addPropObject(rh::Engine& engine, const std::string& name,
                                      bool withBody = true, int layer = kCrushLayer) {
  rh::SceneObject& o = engine.createObject(name);
  o.setLayer(layer);
  o.addComponent<rh::MeshFilter>()->mesh = rh::Mesh::makeNamed("Cube");
  o.addComponent<rh::MeshRenderer>();
  o.addComponent<rh::BoxCollider>();
  o.addComponent<rh::AudioSource>()->clip = rh::AudioClip::silent(name + " sound", 1.0f);
  if (withBody) o.addComponent<rh::Rigidbody>()->setUseGravity(false);
  return o;
}

// A loose chunk: inactive, a 1 m box with a 1 kg body that ignores gravity, so its velocities
// after one step come from the push alone.
inline rh::SceneObject& addChunk(rh::Engine& engine, const std::string& name,
                                 const glm::vec3& position = glm::vec3(0.0f)) {
  rh::SceneObject& o = engine.createObject(name);
  o.transform().setPosition(position);
  o.addComponent<rh::BoxCollider>();
  o.addComponent<rh::Rigidbody>()->setUseGravity(false);
  o.setActive(false);
  return o;
}

// Notes, when its object is switched on, how many props of one kind the HUD still counted.
class HudCountProbe : public rh::Component {
 public:
  ItemId kind = ItemId::bottle;
  int seenCount = -100;  // -100: never switched on

  void onEnabled() override {
    seenCount = -1;
    if (UIController* hud = UIController::instence.get()) {
      for (const itemInfo& entry : hud->itemList) {
        if (entry.itemId == kind) seenCount = entry.itemCount;
      }
    }
  }
};

// A started level with the real HUD and controller. Wave 0 needs `firstWaveProps` breaks;
// wave 1 (5 props) carries a HudCountProbe, so a test can tell whether the HUD had counted a
// break down before the controller moved on to wave 1.
class TaskPropTest : public level_test::CampaignTest {
 protected:
  static constexpr int kSecondWaveProps = 5;

  void startLevelWithWaves(int firstWaveProps) {
    returningPlayer();
    level_test::CampaignSpec campaign;
    campaign.levels[0].waves = {{firstWaveProps, 0}, {kSecondWaveProps, 0}};
    startLevel(campaign);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->wavesEnemy, firstWaveProps);
    ASSERT_FLOAT_EQ(engine.timeScale(), 1.0f);
    rh::SceneObject* secondWave = find("L0Wave1");
    ASSERT_NE(secondWave, nullptr);
    ASSERT_FALSE(secondWave->activeSelf());
    probe = secondWave->addComponent<HudCountProbe>();
  }

  // The HUD's count for a kind; -1 when the kind has no row.
  int hudCount(ItemId kind) const {
    for (const itemInfo& entry : hud->itemList) {
      if (entry.itemId == kind) return entry.itemCount;
    }
    return -1;
  }

  HudCountProbe* probe = nullptr;
};

using TempDir = test_support::TempDir;

}  // namespace game::world_test

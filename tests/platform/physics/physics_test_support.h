#pragma once
// Shared pieces of the physics tests: an engine fixture with a floor, box helpers, and a
// component that records the contacts and trigger events its object receives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace rh::physics_test {

inline constexpr double kFrame = 1.0 / 60.0;
inline const glm::vec3 kDown(0.0f, -1.0f, 0.0f);

// What one contact callback saw, copied out of the callback.
struct SeenContact {
  std::string other;
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 point{0.0f};
};

class PhysicsRecorder : public Component {
 public:
  std::vector<SeenContact> contacts;
  std::vector<std::string> enters;
  std::vector<std::string> exits;
  std::function<void(PhysicsRecorder&, const Contact&)> whenContact;

  void onContactBegin(const Contact& c) override {
    contacts.push_back({c.otherObject->name(), c.relativeVelocity, c.normal, c.point});
    if (whenContact) whenContact(*this, c);
  }
  void onTriggerEnter(Collider& other) override { enters.push_back(other.object().name()); }
  void onTriggerExit(Collider& other) override { exits.push_back(other.object().name()); }
};

inline SceneObject& addBox(Engine& engine, const std::string& name, const glm::vec3& position,
                           const glm::vec3& size, int layer = 0) {
  SceneObject& o = engine.createObject(name);
  o.setLayer(layer);
  o.transform().setPosition(position);
  o.addComponent<BoxCollider>()->setSize(size);
  return o;
}

// A body that falls: a box collider and a rigidbody.
inline SceneObject& addCrate(Engine& engine, const std::string& name, const glm::vec3& position,
                             float size = 1.0f) {
  SceneObject& o = addBox(engine, name, position, glm::vec3(size));
  o.addComponent<Rigidbody>();
  return o;
}

// An engine with a 40 x 1 x 40 floor whose top is at y = 0.
class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture()
      : world(PhysicsWorld::of(engine)),
        floor(addBox(engine, "Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f})) {}

  // The name of the object the ray hits, or "" for none.
  std::string hitName(const glm::vec3& origin, const glm::vec3& dir, float distance = 100.0f,
                      uint32_t mask = kAllLayers, TriggerMode triggers = TriggerMode::Ignore) {
    RaycastHit hit;
    if (!world.raycast({origin, dir}, distance, hit, mask, triggers)) return "";
    return hit.object ? hit.object->name() : "<gone>";
  }
  void runSeconds(double seconds) {
    engine.runFrames(static_cast<int>(seconds * 60.0 + 0.5), kFrame);
  }

  Engine engine;
  PhysicsWorld& world;
  SceneObject& floor;
};

}  // namespace rh::physics_test

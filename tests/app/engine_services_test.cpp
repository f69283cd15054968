// The platform's systems take their declared places in the frame whatever order they are made
// in, so no command-line flag (which may make one early) changes the frame.

#include "app/engine_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/adsdk/ad_network.h"
#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/mainthread/main_thread_queue.h"
#include "platform/media/audio_system.h"
#include "platform/physics/physics_world.h"
#include "platform/review/review_service.h"

namespace rh {
namespace {

// The frame order of an engine's systems, by name.
std::vector<std::string> frameOrder(const Engine& engine) {
  std::vector<std::string> names;
  for (const EngineSystem* s : engine.systemsInOrder()) {
    if (dynamic_cast<const VirtualInput*>(s)) names.push_back("input");
    if (dynamic_cast<const MainThreadQueue*>(s)) names.push_back("main thread");
    if (dynamic_cast<const AdNetwork*>(s)) names.push_back("adverts");
    if (dynamic_cast<const ReviewService*>(s)) names.push_back("review");
    if (dynamic_cast<const PhysicsWorld*>(s)) names.push_back("physics");
    if (dynamic_cast<const AudioSystem*>(s)) names.push_back("audio");
  }
  return names;
}

TEST(EngineServicesOrder, ThePlatformSystemsRunInTheDocumentedOrderWhoeverMadeThemFirst) {
  const std::vector<std::string> documented = {"input",  "main thread", "adverts",
                                               "review", "physics",     "audio"};
  const std::array<std::function<void(Engine&)>, 6> makers = {
      [](Engine& e) { VirtualInput::of(e); }, [](Engine& e) { MainThreadQueue::of(e); },
      [](Engine& e) { AdNetwork::of(e); },    [](Engine& e) { ReviewService::of(e); },
      [](Engine& e) { PhysicsWorld::of(e); }, [](Engine& e) { AudioSystem::of(e); },
  };
  // The host's start-up, its reverse, and a few orders a flag could cause.
  const std::vector<std::array<int, 6>> orders = {
      {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 0, 1, 3, 4, 5}, {4, 3, 5, 2, 1, 0}};
  for (const auto& order : orders) {
    Engine engine;
    for (int i : order) makers[static_cast<size_t>(i)](engine);
    EXPECT_EQ(frameOrder(engine), documented);
  }
  Engine started;
  installEngineServices(started);
  EXPECT_EQ(frameOrder(started), documented);
}

// What the order means: work that another thread posted runs after input has latched, so it
// sees this frame's presses, even when the queue was made before virtual input.
TEST(EngineServicesOrder, PostedWorkSeesTheFramesInputEvenWhenTheQueueCameFirst) {
  Engine engine;
  MainThreadQueue& queue = MainThreadQueue::of(engine);  // before the input, as a flag might
  VirtualInput& input = VirtualInput::of(engine);
  bool sawPress = false;
  input.press("Fire1");
  queue.poster().post([&] { sawPress = VirtualInput::of(engine).getButtonDown("Fire1"); });
  engine.frame(1.0 / 60.0);
  EXPECT_TRUE(sawPress);
}

}  // namespace
}  // namespace rh

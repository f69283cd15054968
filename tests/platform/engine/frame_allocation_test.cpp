// The frame loop must not allocate once a scene is running. This file replaces the global
// operator new / delete for the whole test binary; it only counts while a test asks it to.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine_test_support.h"

namespace {

std::atomic<bool> countingAllocations{false};
std::atomic<long> allocationCount{0};

void* allocate(std::size_t size) {
  if (countingAllocations.load(std::memory_order_relaxed)) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  if (countingAllocations.load(std::memory_order_relaxed)) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
  }
  const auto a = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace rh::engine_test {
namespace {

// Counts the allocations made while it is alive.
class AllocationCounter {
 public:
  AllocationCounter() {
    allocationCount = 0;
    countingAllocations = true;
  }
  ~AllocationCounter() { countingAllocations = false; }
  long count() const { return allocationCount.load(); }
};

// Typical per-frame work: turns and moves its object, reads the time.
class Spinner : public Component {
 public:
  int frames = 0;
  void onFrame() override {
    ++frames;
    transform().rotate(glm::vec3(0, 1, 0), static_cast<float>(90.0 * engine().deltaTime()));
    transform().translate({0, 0, static_cast<float>(engine().deltaTime())});
  }
};

class Stepper : public Component {
 public:
  int steps = 0;
  void onPhysicsStep() override { ++steps; }
};

// A clock on a delayed call that schedules itself, and two sequences that keep waiting.
class Ticker : public Component {
 public:
  int ticks = 0;
  int waits = 0;
  int frames = 0;
  bool flag = false;
  Ticker() { defineOperation("tick", &Ticker::tick); }
  void tick() {
    ++ticks;
    callLater("tick", 0.1f);
  }
  Sequence waitLoop() {
    for (;;) {
      co_await wait(0.25);
      ++waits;
      co_await until([this] { return flag = !flag; });
    }
  }
  Sequence frameLoop() {
    for (;;) {
      co_await nextFrame();
      ++frames;
    }
  }
};

TEST(EngineFrameAllocation, ARunningSceneAllocatesNothingPerFrame) {
  Engine engine;
  SceneObject& root = engine.createObject("Root");
  std::vector<Spinner*> spinners;
  for (int i = 0; i < 100; ++i) {
    SceneObject& o = engine.createObject("Spinner", i % 2 ? &root : nullptr);
    spinners.push_back(o.addComponent<Spinner>());
    o.addComponent<Stepper>();
  }
  Ticker* ticker = engine.createObject("Ticker").addComponent<Ticker>();
  ticker->callLater("tick", 0.1f);
  ticker->startSequence(ticker->waitLoop());
  ticker->startSequence(ticker->frameLoop());
  engine.frame(kFrame);  // warm-up: first frames, list growth

  long allocations = 0;
  {
    AllocationCounter counter;
    engine.runFrames(600, kFrame);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
  // The work really ran, so zero is not an empty loop.
  EXPECT_EQ(spinners.front()->frames, 601);
  EXPECT_GE(ticker->ticks, 99);
  EXPECT_GE(ticker->waits, 19);
  EXPECT_EQ(ticker->frames, 601);
  EXPECT_GT(root.transform().child(0).object().getComponent<Stepper>()->steps, 490);
}

// Reads the live lists every frame, as the renderer does, and switches a component on and off so
// that it leaves and joins them every frame.
class Gatherer : public Component {
 public:
  int spinnersSeen = 0;
  Ref<Spinner> blinker;
  void onFrame() override {
    spinnersSeen = 0;
    for (Spinner* s : engine().live<Spinner>()) spinnersSeen += s->frames > 0 ? 1 : 0;
    if (Spinner* b = blinker.get()) b->setEnabled(!b->enabled());
  }
};

TEST(EngineFrameAllocation, LiveListsAllocateNothingPerFrame) {
  Engine engine;
  for (int i = 0; i < 50; ++i) engine.createObject("Spinner").addComponent<Spinner>();
  auto* gatherer = engine.createObject("Gatherer").addComponent<Gatherer>();
  gatherer->blinker = engine.createObject("Blinker").addComponent<Spinner>();
  engine.runFrames(3, kFrame);  // warm-up: the list is made on the first look-up

  long allocations = 0;
  {
    AllocationCounter counter;
    engine.runFrames(300, kFrame);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GE(gatherer->spinnersSeen, 50);
}

TEST(EngineFrameAllocation, TheCounterSeesAllocations) {
  long allocations = 0;
  {
    AllocationCounter counter;
    // Volatile, so the optimiser cannot drop the pairs.
    int* volatile one = new int(3);
    delete one;
    char* volatile many = new char[64];
    delete[] many;
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 2);
}

}  // namespace
}  // namespace rh::engine_test

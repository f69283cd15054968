// The main-thread dispatch queue: work posted from other threads runs on the engine's main
// thread at the start of the next frame, in posting order, exactly once; a closed queue refuses
// work; a failing piece does not stop the others.

#include "platform/mainthread/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace rh {
namespace {

constexpr double kDt = 1.0 / 60.0;

class MainThreadQueueTest : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay below `engine`: members are initialised in declaration order, and the queue is
  // looked up on that engine.
  MainThreadQueue& queue = MainThreadQueue::of(engine);
};

// Notes on every frame whether the probe flag was already set when its per-frame callback ran.
class FlagWatcher : public Component {
 public:
  // Null until a test sets it, so onFrame checks it first. The flag itself lives in the test,
  // where posted work sets it.
  std::atomic<bool>* flag = nullptr;
  bool setBeforeFrameCallback = false;
  void onFrame() override {
    if (flag && flag->load()) setBeforeFrameCallback = true;
  }
};

TEST_F(MainThreadQueueTest, OfInstallsOneQueuePerEngine) {
  EXPECT_EQ(&MainThreadQueue::of(engine), &queue);
  // The queue is also registered as a service of its engine, so both lookups must reach the same
  // object.
  EXPECT_EQ(engine.findService<MainThreadQueue>(), &queue);
  Engine other;
  EXPECT_NE(&MainThreadQueue::of(other), &queue);
}

TEST_F(MainThreadQueueTest, WorkFromAnotherThreadRunsOnTheMainThreadInTheNextFrame) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  uint64_t ranInFrame = 0;
  int runs = 0;
  const MainThreadPoster poster = queue.poster();
  bool posted = false;
  std::thread worker([&] {
    posted = poster.post([&] {
      ranOn = std::this_thread::get_id();
      // The frame counter has already advanced when posted work runs, so work posted before the
      // first frame records 1.
      ranInFrame = engine.time().frameCount;
      ++runs;
    });
  });
  // The join orders the worker's write to `posted` before the read below; without it the plain
  // bool would be a data race.
  worker.join();
  ASSERT_TRUE(posted);
  EXPECT_EQ(runs, 0) << "posting must not run the work";
  EXPECT_EQ(queue.pendingCount(), 1u);

  engine.frame(kDt);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, mainThread);
  EXPECT_EQ(ranInFrame, 1u);
  EXPECT_EQ(queue.pendingCount(), 0u);

  engine.runFrames(3, kDt);
  EXPECT_EQ(runs, 1) << "work runs once";
}

TEST_F(MainThreadQueueTest, DrainsBeforeTheFramesComponentCallbacks) {
  std::atomic<bool> flag{false};
  FlagWatcher* watcher = engine.createObject("Watcher").addComponent<FlagWatcher>();
  watcher->flag = &flag;
  engine.runFrames(2, kDt);  // the watcher is past its first frame
  // The thread is joined at once, so the work is already queued when the frame starts.
  std::thread([poster = queue.poster(), &flag] { poster.post([&flag] { flag = true; }); }).join();
  engine.frame(kDt);
  // Draining after the component callbacks would leave the flag unset during this frame's onFrame
  // and fail here.
  EXPECT_TRUE(watcher->setBeforeFrameCallback);
}

TEST_F(MainThreadQueueTest, RunsInPostingOrderAndLaterPostsWaitForTheNextFrame) {
  std::vector<std::string> ran;
  queue.post([&] { ran.push_back("first"); });
  queue.post([&] {
    ran.push_back("second");
    // Posted while draining: not run in this drain, whatever thread posts it.
    queue.post([&] { ran.push_back("posted during the drain"); });
  });
  queue.post([&] { ran.push_back("third"); });

  engine.frame(kDt);
  // A drain takes just the work queued when it began. Work that posts itself again therefore runs
  // once per frame and cannot keep a frame from ending.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
  engine.frame(kDt);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "posted during the drain"}));
}

TEST_F(MainThreadQueueTest, ConcurrentPostersLoseAndDuplicateNothing) {
  constexpr int kThreads = 4;
  constexpr int kPostsEach = 500;
  // One counter per post, numbered t * 500 + i, so post 7 of thread 2 is 1007. The counters can be
  // plain ints because posted work runs on the main thread alone.
  std::vector<int> seen(kThreads * kPostsEach, 0);
  // Holds the workers back until all of them have been started, so that their posts overlap.
  std::atomic<bool> go{false};
  std::atomic<int> refused{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is copied because the loop goes on changing it while the worker runs; each worker also
    // gets a poster of its own.
    workers.emplace_back([&, t, poster = queue.poster()] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kPostsEach; ++i) {
        const int id = t * kPostsEach + i;
        if (!poster.post([&seen, id] { ++seen[id]; })) ++refused;
      }
    });
  }
  go = true;
  // The main thread keeps running frames while the workers post.
  for (int frames = 0; frames < 10000; ++frames) {
    // The frame limit keeps a lost post from hanging the test; the loop normally ends once each
    // counter has moved.
    engine.frame(kDt);
    bool allDone = true;
    for (int count : seen) allDone = allDone && count > 0;
    if (allDone) break;
  }
  for (std::thread& w : workers) w.join();
  // Runs whatever is still queued after the workers are done, so that a duplicate would push its
  // counter above 1 and be caught below.
  engine.frame(kDt);
  EXPECT_EQ(refused.load(), 0);
  for (size_t id = 0; id < seen.size(); ++id) ASSERT_EQ(seen[id], 1) << "post " << id;
}

TEST_F(MainThreadQueueTest, FailingWorkIsLoggedAndTheRestStillRuns) {
  ScopedLogCapture log;
  int after = 0;
  queue.post([] { throw std::runtime_error("no such weapon"); });
  // An int has no what() text, so this goes through the separate "unknown exception" message.
  queue.post([] { throw 42; });
  queue.post([&] { ++after; });
  engine.frame(kDt);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log->contains("MainThreadQueue: posted work failed: no such weapon"));
  EXPECT_TRUE(log->contains("MainThreadQueue: posted work failed with an unknown exception"));
}

TEST_F(MainThreadQueueTest, DrainIsRefusedOffTheMainThread) {
  int runs = 0;
  queue.post([&] { ++runs; });
  // Starts at 99 so that a 0 can only have come from drain itself.
  size_t ranElsewhere = 99;
  std::thread([&] { ranElsewhere = queue.drain(); }).join();
  EXPECT_EQ(ranElsewhere, 0u);
  EXPECT_EQ(runs, 0);
  // The refused call left the work queued, and the main thread's drain still finds and runs that
  // one piece.
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(queue.drain(), 0u) << "nothing left";
}

TEST(MainThreadPoster, RefusesWithoutAnOpenQueue) {
  int runs = 0;
  // A default-constructed poster belongs to no queue and must refuse work rather than fail.
  EXPECT_FALSE(MainThreadPoster().isOpen());
  EXPECT_FALSE(MainThreadPoster().post([&] { ++runs; }));

  MainThreadPoster poster;
  {
    // The engine dies at the end of this scope while the poster lives on, which is the case the
    // checks after it need.
    Engine engine;
    poster = MainThreadQueue::of(engine).poster();
    EXPECT_TRUE(poster.isOpen());
    EXPECT_FALSE(poster.post(std::function<void()>())) << "empty work";
    EXPECT_TRUE(poster.post([&] { ++runs; }));  // never drained: dropped with the engine
  }
  EXPECT_FALSE(poster.isOpen());
  bool refusedOnWorker = false;
  std::thread([&] { refusedOnWorker = !poster.post([&] { ++runs; }); }).join();
  EXPECT_TRUE(refusedOnWorker);
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace rh

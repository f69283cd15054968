// Saving on the writer thread: save() only asks, the end of the frame hands the frame's saves
// over as one commit, flush() waits for the disk, and a failed commit keeps its changes ahead
// of newer ones until a later attempt succeeds.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/sqlite_key_value_store.h"
#include "platform/store/store_change_set.h"
#include "store_test_support.h"

namespace rh {
namespace {

std::string onDisk(const std::string& path, const std::string& key) {
  SqliteKeyValueStore::OpenResult outsider = SqliteKeyValueStore::open(path);
  EXPECT_TRUE(outsider.store) << outsider.problem;
  return outsider.store ? outsider.store->getString(key, "") : "";
}

class WriterThreadStore : public ::testing::Test {
 protected:
  void SetUp() override {
    SqliteKeyValueStore::OpenResult opened = SqliteKeyValueStore::open(path);
    ASSERT_TRUE(opened.store) << opened.problem;
    store = std::move(opened.store);
    store->saveOnWriterThread();
  }

  store_test::TempDir dir;
  std::string path = dir.file("store.db");
  std::unique_ptr<SqliteKeyValueStore> store;
};

TEST_F(WriterThreadStore, ASaveReachesTheFileAfterTheFrameEnds) {
  store->setString("level", "1");
  EXPECT_TRUE(store->save());
  EXPECT_EQ(onDisk(path, "level"), "") << "save() must not wait for the disk";
  store->endFrame();
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(onDisk(path, "level"), "1");
}

TEST_F(WriterThreadStore, FramesAreCommittedInOrderAndDeletesFollowWrites) {
  for (int frame = 0; frame < 50; ++frame) {
    store->setString("counter", std::to_string(frame));
    if (frame % 2 == 0) {
      store->setString("odd", "no");
      store->deleteKey("odd");
    } else {
      store->setString("odd", "yes");
    }
    store->save();
    store->endFrame();
  }
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(onDisk(path, "counter"), "49");
  EXPECT_EQ(onDisk(path, "odd"), "yes");
  store->deleteAll();
  store->setString("after clear", "1");
  store->save();
  store->endFrame();
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(onDisk(path, "counter"), "");
  EXPECT_EQ(onDisk(path, "after clear"), "1");
}

TEST_F(WriterThreadStore, AFailedCommitIsLoggedKeptAndWrittenByTheNextAttempt) {
  store->setString("before", "1");
  store->save();
  ASSERT_TRUE(store->flush());

  // Another writer holds the file for longer than the store waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->setString("pending", "2");
  store->deleteKey("before");
  store->save();
  store->endFrame();
  {
    ScopedLogCapture log;
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(log->containsSubstring("saving " + path + " failed"));
    EXPECT_TRUE(log->containsSubstring("2 change(s) kept for the next save"));
  }
  EXPECT_FALSE(store->save()) << "save() tells that the last commit failed";
  // Newer writes to the same keys go after the kept ones.
  store->setString("pending", "3");
  store->save();
  store->endFrame();
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  EXPECT_TRUE(store->flush());
  EXPECT_EQ(onDisk(path, "pending"), "3");
  EXPECT_EQ(onDisk(path, "before"), "");
}

// Runs that crash at a chosen write need the same writes every time: each frame's commit ends
// before the frame does, so no two frames ever share one.
TEST(WriterThreadStoreWaitingEachFrame, EachFramesCommitHasEndedWhenTheFrameEnds) {
  store_test::TempDir dir;
  const std::string path = dir.file("store.db");
  SqliteKeyValueStore::OpenResult opened = SqliteKeyValueStore::open(path);
  ASSERT_TRUE(opened.store) << opened.problem;
  SqliteKeyValueStore& store = *opened.store;
  store.saveOnWriterThread(/*waitEachFrame=*/true);
  for (int frame = 0; frame < 5; ++frame) {
    store.setString("frame", std::to_string(frame));
    store.save();
    store.endFrame();
    EXPECT_EQ(onDisk(path, "frame"), std::to_string(frame));
  }
  // A commit that cannot have the file (another writer holds it) tries for a while and fails:
  // the frame ends after that, and tells.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.setString("frame", "blocked");
  store.save();
  {
    ScopedLogCapture log;
    store.endFrame();
    EXPECT_TRUE(log->containsSubstring("saving " + path + " failed"))
        << "the frame ended before its commit did";
  }
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(onDisk(path, "frame"), "blocked");
}

TEST_F(WriterThreadStore, DestroyingTheStoreCommitsWhatWasSaved) {
  store->setString("saved", "1");
  store->save();  // no frame end, no flush: the game was closed right after
  store->setString("later in the frame", "1");
  store.reset();
  EXPECT_EQ(onDisk(path, "saved"), "1");
  EXPECT_EQ(onDisk(path, "later in the frame"), "1")
      << "a frame's commit takes the frame's writes up to its end";

  SetUp();
  store->setString("no save asked", "1");
  store.reset();
  EXPECT_EQ(onDisk(path, "no save asked"), "") << "writes without a save are dropped, as ever";
}

// The engine drives the writer: the end of a frame hands the frame's saves over (the writer
// commits them without anyone waiting), and pausing the application waits for the disk.
TEST_F(WriterThreadStore, TheEngineHandsOverAtTheFrameEndAndFlushesOnPause) {
  SqliteKeyValueStore* raw = store.get();
  Engine engine;
  engine.setStore(std::move(store));

  raw->setString("at frame end", "1");
  raw->save();
  engine.frame(1.0 / 60.0);
  bool committed = false;
  for (int i = 0; i < 500 && !committed; ++i) {
    committed = onDisk(path, "at frame end") == "1";
    if (!committed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(committed) << "the frame's save never reached the file";

  raw->setString("before pause", "1");
  raw->save();
  engine.setAppPaused(true);
  EXPECT_EQ(onDisk(path, "before pause"), "1") << "a pause must leave nothing in flight";
}

TEST(StoreChangeSet, AbsorbingANewerSetEqualsCommittingBothInOrder) {
  struct Case {
    const char* name;
    StoreChangeSet older, newer;
    StoreChangeSet expected;
  };
  auto set = [](bool clears, std::vector<std::string> deleted,
                std::vector<std::pair<std::string, StoreValue>> written) {
    StoreChangeSet s;
    s.clearsAll = clears;
    s.deleted = std::move(deleted);
    s.written = std::move(written);
    return s;
  };
  Case cases[] = {
      {"newer write replaces older write", set(false, {}, {{"a", 1}, {"b", 2}}),
       set(false, {}, {{"a", 5}}), set(false, {}, {{"a", 5}, {"b", 2}})},
      {"newer delete drops the older write", set(false, {}, {{"a", 1}}), set(false, {"a"}, {}),
       set(false, {"a"}, {})},
      {"newer write undoes the older delete", set(false, {"a"}, {}),
       set(false, {}, {{"a", std::string("x")}}), set(false, {}, {{"a", std::string("x")}})},
      {"newer clear wins", set(false, {"z"}, {{"a", 1}}), set(true, {}, {{"b", 2}}),
       set(true, {}, {{"b", 2}})},
      {"older clear stays", set(true, {}, {{"a", 1}}), set(false, {"a"}, {{"c", 3}}),
       set(true, {"a"}, {{"c", 3}})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.older.absorb(std::move(c.newer));
    EXPECT_EQ(c.older.clearsAll, c.expected.clearsAll);
    EXPECT_EQ(c.older.deleted, c.expected.deleted);
    EXPECT_EQ(c.older.written, c.expected.written);
    EXPECT_TRUE(c.newer.empty());
  }
}

}  // namespace
}  // namespace rh

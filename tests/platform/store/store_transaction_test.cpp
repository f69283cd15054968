// A transaction makes a multi-key update all or nothing: saves asked for inside it reach the
// file together, once, when the outermost transaction ends, and not a moment before.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/store/sqlite_key_value_store.h"
#include "store_test_support.h"

namespace rh {
namespace {

// What another process would find in the file now: the value of `key`, or "" when absent.
std::string onDisk(const std::string& path, const std::string& key) {
  SqliteKeyValueStore::OpenResult outsider = SqliteKeyValueStore::open(path);
  EXPECT_TRUE(outsider.store) << outsider.problem;
  return outsider.store ? outsider.store->getString(key, "") : "";
}

class StoreTransactionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    SqliteKeyValueStore::OpenResult opened = SqliteKeyValueStore::open(path);
    ASSERT_TRUE(opened.store) << opened.problem;
    store = std::move(opened.store);
  }

  store_test::TempDir dir;
  std::string path = dir.file("store.db");
  std::unique_ptr<SqliteKeyValueStore> store;
};

TEST_F(StoreTransactionFile, SavesInsideReachTheFileTogetherAtTheEnd) {
  {
    const StoreTransaction outer(*store);
    store->setString("cash", "3500");
    EXPECT_TRUE(store->save());
    {
      const StoreTransaction inner(*store);
      store->setString("gun2", "Unlocked");
      EXPECT_TRUE(store->save());
    }
    EXPECT_EQ(onDisk(path, "cash"), "") << "saved before the outer transaction ended";
    EXPECT_EQ(onDisk(path, "gun2"), "") << "the inner transaction's end is not the end";
    EXPECT_EQ(store->getString("cash", ""), "3500") << "writes are visible at once";
  }
  EXPECT_EQ(onDisk(path, "cash"), "3500");
  EXPECT_EQ(onDisk(path, "gun2"), "Unlocked");
}

TEST_F(StoreTransactionFile, WithoutASaveInsideNothingIsSaved) {
  // Writes that never ask for a save (settings of the kind that do not flush) stay unsaved.
  {
    const StoreTransaction transaction(*store);
    store->setString("unsaved", "x");
  }
  EXPECT_EQ(onDisk(path, "unsaved"), "");
  ASSERT_TRUE(store->save());
  EXPECT_EQ(onDisk(path, "unsaved"), "x");
}

TEST_F(StoreTransactionFile, OnAWriterThreadTheEndOfTheFrameWaitsForTheTransaction) {
  store->saveOnWriterThread();
  {
    const StoreTransaction transaction(*store);
    store->setString("paid", "yes");
    store->save();
    store->endFrame();  // a frame cannot end inside one, but if it did, nothing is cut in two
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(onDisk(path, "paid"), "");
    store->setString("recorded", "yes");
    store->save();
  }
  store->endFrame();
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(onDisk(path, "paid"), "yes");
  EXPECT_EQ(onDisk(path, "recorded"), "yes");
}

}  // namespace
}  // namespace rh

// The behaviour every key-value store backend shares, run against each backend. Each check
// runs twice: straight after the writes and again after save(), which must not change what
// reads return.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "platform/log/log.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/store/sqlite_key_value_store.h"
#include "store_test_support.h"

namespace rh {
namespace {

struct MemoryBackend {
  std::unique_ptr<KeyValueStore> make() { return std::make_unique<MemoryKeyValueStore>(); }
};

struct SqliteBackend {
  store_test::TempDir dir;
  std::unique_ptr<KeyValueStore> make() {
    // A failed open is reported here with its reason and gives a null store, which the fixture's
    // SetUp then turns into a fatal failure.
    SqliteKeyValueStore::OpenResult opened = SqliteKeyValueStore::open(dir.file("store.db"));
    EXPECT_TRUE(opened.store) << opened.problem;
    return std::move(opened.store);
  }
};

template <typename Backend>
class KeyValueStoreBehaviour : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the bodies may dereference store
  // without checking it.
  void SetUp() override { ASSERT_TRUE(store); }

  // Runs `check` now and again after a successful save.
  void checkBeforeAndAfterSave(const std::function<void()>& check) {
    {
      SCOPED_TRACE("before save");
      check();
    }
    // A failed assertion here returns from this helper alone; the calling test carries on with its
    // next statement.
    ASSERT_TRUE(store->save());
    SCOPED_TRACE("after save");
    check();
  }

  // Must be declared before store, whose initialiser calls make() on it. Destruction runs in
  // reverse, so the SQLite store is closed before the backend's temporary directory goes away.
  Backend backend;
  std::unique_ptr<KeyValueStore> store = backend.make();
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(KeyValueStoreBehaviour, Backends);

TYPED_TEST(KeyValueStoreBehaviour, MissingKeysGiveTheDefault) {
  // The fixture is a base class that depends on the template parameter, so its members are found
  // only through this->.
  KeyValueStore& s = *this->store;
  s.setInt("present", 1);
  this->checkBeforeAndAfterSave([&] {
    EXPECT_FALSE(s.has("missing"));
    EXPECT_EQ(s.getInt("missing", -7), -7);
    EXPECT_EQ(s.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.getString("missing", "fallback"), "fallback");
    EXPECT_FALSE(s.has("presen")) << "keys match exactly, not by prefix";
  });
}

TYPED_TEST(KeyValueStoreBehaviour, EachTypeReadsBackOnlyAsItself) {
  KeyValueStore& s = *this->store;
  s.setInt("int", 42);
  s.setFloat("float", 0.25f);
  s.setString("string", "hello");
  this->checkBeforeAndAfterSave([&] {
    // Defaults differ from what a conversion would give: if 42 were converted to a float, the read
    // would return 42 and not -1, so a silent conversion shows up as a failure.
    EXPECT_EQ(s.getInt("int", 0), 42);
    EXPECT_EQ(s.getFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(s.getString("int", "d"), "d");

    EXPECT_EQ(s.getFloat("float", 0.0f), 0.25f);
    EXPECT_EQ(s.getInt("float", -1), -1);
    EXPECT_EQ(s.getString("float", "d"), "d");

    EXPECT_EQ(s.getString("string", ""), "hello");
    EXPECT_EQ(s.getInt("string", -1), -1);
    EXPECT_EQ(s.getFloat("string", -1.0f), -1.0f);

    for (const char* key : {"int", "float", "string"}) EXPECT_TRUE(s.has(key)) << key;
  });
}

TYPED_TEST(KeyValueStoreBehaviour, SettingAnotherTypeReplacesTheKey) {
  KeyValueStore& s = *this->store;
  s.setInt("k", 5);
  // Saving first means the type change has to replace an entry that was already saved, not just
  // one still waiting to be saved.
  ASSERT_TRUE(s.save());
  s.setString("k", "now a string");
  this->checkBeforeAndAfterSave([&] {
    EXPECT_EQ(s.getString("k", ""), "now a string");
    EXPECT_EQ(s.getInt("k", -1), -1);
  });
  s.setFloat("k", 1.5f);
  this->checkBeforeAndAfterSave([&] {
    EXPECT_EQ(s.getFloat("k", 0.0f), 1.5f);
    EXPECT_EQ(s.getString("k", "gone"), "gone");
  });
  s.setInt("k", 9);
  s.setInt("k", 10);  // same type again overwrites the value
  this->checkBeforeAndAfterSave([&] {
    EXPECT_EQ(s.getInt("k", 0), 10);
    EXPECT_EQ(s.getFloat("k", -1.0f), -1.0f);
  });
}

TYPED_TEST(KeyValueStoreBehaviour, DeleteKeyRemovesOnlyThatKey) {
  KeyValueStore& s = *this->store;
  s.setInt("keep", 1);
  s.setInt("drop", 2);
  ASSERT_TRUE(s.save());
  s.deleteKey("drop");
  // Deleting a key that does not exist must do no harm, either at once or in the next save.
  s.deleteKey("never-existed");
  s.setInt("brief", 1);  // written and deleted between two saves
  s.setInt("other", 1);
  s.deleteKey("brief");
  this->checkBeforeAndAfterSave([&] {
    EXPECT_FALSE(s.has("brief"));
    EXPECT_EQ(s.getInt("other", 0), 1);
    EXPECT_FALSE(s.has("drop"));
    EXPECT_EQ(s.getInt("drop", -1), -1);
    EXPECT_EQ(s.getInt("keep", 0), 1);
  });
  // Deleted and set again before the next save: the new value wins.
  s.deleteKey("keep");
  s.setString("keep", "back");
  this->checkBeforeAndAfterSave([&] { EXPECT_EQ(s.getString("keep", ""), "back"); });
}

TYPED_TEST(KeyValueStoreBehaviour, DeleteAllRemovesEverythingButLaterWritesStay) {
  KeyValueStore& s = *this->store;
  s.setInt("a", 1);
  s.setFloat("b", 2.0f);
  ASSERT_TRUE(s.save());
  // At deleteAll, a and b are already saved while c is still pending, so both kinds must go. The
  // key written afterwards must outlive the same save that carries out the deletion.
  s.setString("c", "unsaved");
  s.deleteAll();
  s.setInt("after", 3);
  this->checkBeforeAndAfterSave([&] {
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(s.has(key)) << key;
    EXPECT_EQ(s.getInt("after", 0), 3);
  });
}

TYPED_TEST(KeyValueStoreBehaviour, StringsAreArbitraryUtf8IncludingEmpty) {
  KeyValueStore& s = *this->store;
  // The explicit length of 3 keeps the embedded NUL; built from the bare literal, the string would
  // end at "a".
  const std::string withNul("a\0b", 3);
  s.setString("玩家名字", "小明 🔨 砸房子");
  s.setString("empty", "");
  s.setString("", "empty key");
  s.setString("nul", withNul);
  this->checkBeforeAndAfterSave([&] {
    EXPECT_EQ(s.getString("玩家名字", ""), "小明 🔨 砸房子");
    EXPECT_TRUE(s.has("empty"));
    // The non-empty fallback tells a stored empty string from a missing key, which would give
    // "fallback".
    EXPECT_EQ(s.getString("empty", "fallback"), "");
    EXPECT_EQ(s.getString("", ""), "empty key");
    EXPECT_EQ(s.getString("nul", ""), withNul);
  });
}

TYPED_TEST(KeyValueStoreBehaviour, NumbersKeepTheirExactValue) {
  KeyValueStore& s = *this->store;
  const std::int32_t ints[] = {0, -1, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()};
  // Values that a careless round trip would change: 0.1f and 1/3 have no short exact decimal form,
  // -0.0f can lose its sign, denorm_min can be flushed to zero, and the infinities are not
  // ordinary numbers.
  const float floats[] = {0.1f,
                          -0.0f,
                          1.0f / 3.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (std::size_t i = 0; i < std::size(ints); ++i) s.setInt("i" + std::to_string(i), ints[i]);
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    s.setFloat("f" + std::to_string(i), floats[i]);
  }
  this->checkBeforeAndAfterSave([&] {
    for (std::size_t i = 0; i < std::size(ints); ++i) {
      // The default 7 is not among the stored numbers, here or in the float loop, so a lost key
      // cannot pass as a correct read.
      EXPECT_EQ(s.getInt("i" + std::to_string(i), 7), ints[i]);
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
      float got = s.getFloat("f" + std::to_string(i), 7.0f);
      // Bits are compared because -0.0f == 0.0f is true, so a plain comparison would miss a lost
      // sign.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(floats[i]))
          << "float #" << i << " came back as " << got;
    }
  });
}

TYPED_TEST(KeyValueStoreBehaviour, NaNIsRefusedWithAWarning) {
  KeyValueStore& s = *this->store;
  s.setFloat("volume", 0.5f);
  ScopedLogCapture log;
  // One NaN goes to a key that has a value and one to a new key: the refused write must leave 0.5
  // in place in the first case and create nothing in the second.
  s.setFloat("volume", std::numeric_limits<float>::quiet_NaN());
  s.setFloat("fresh", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(log->containsSubstring("'volume' to NaN"));
  this->checkBeforeAndAfterSave([&] {
    EXPECT_EQ(s.getFloat("volume", 0.0f), 0.5f);
    EXPECT_FALSE(s.has("fresh"));
  });
}

}  // namespace
}  // namespace rh

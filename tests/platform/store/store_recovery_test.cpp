// Opening the game's store never fails: unusable files are moved aside (never deleted) and
// replaced by a fresh store, and with no usable location the game gets an in-memory store.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/store/key_value_store_opener.h"
#include "platform/store/sqlite_key_value_store.h"
#include "store_test_support.h"

namespace rh {
namespace {

namespace fs = std::filesystem;

// A valid store big enough to span many pages, saved and closed.
void writeValidStore(const std::string& path) {
  SqliteKeyValueStore::OpenResult opened = SqliteKeyValueStore::open(path);
  // A failed ASSERT returns only from this helper, so a caller goes on with whatever file is
  // there.
  ASSERT_TRUE(opened.store) << opened.problem;
  // 300 values of 300 bytes make about 90,000 bytes, some twenty pages of 4096. The tests below
  // look for "key1", so it has to stay among these keys.
  for (int i = 0; i < 300; ++i) {
    opened.store->setString("key" + std::to_string(i),
                            std::string(300, static_cast<char>('a' + i % 26)));
  }
  ASSERT_TRUE(opened.store->save());
}

// The size test must come first: with a shorter `text` the unsigned subtraction would wrap around
// and compare() would throw.
bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Moved-aside store files in `dir`, without their side files (-wal, -shm, -journal).
std::vector<std::string> movedAsideFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // rfind with position 0 can match only at the start, which makes it a prefix test. The live
    // store.db and its own side files fail it.
    if (name.rfind("store.db.corrupt-", 0) != 0) continue;
    if (endsWith(name, "-wal") || endsWith(name, "-shm") || endsWith(name, "-journal")) continue;
    found.push_back(entry.path().string());
  }
  // directory_iterator gives entries in no specified order.
  std::sort(found.begin(), found.end());
  return found;
}

struct DamageCase {
  const char* name;
  // Runs in a fresh directory where nothing exists at `path` yet, so it has to create the unusable
  // entry itself.
  std::function<void(const std::string& path)> damage;
  const char* reason;  // expected in the error line
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.name;
}

class DamagedStoreFile : public ::testing::TestWithParam<DamageCase> {
 protected:
  store_test::TempDir dir;
  // Initialized from `dir`, so it must stay declared after it.
  std::string path = dir.file("store.db");
};

TEST_P(DamagedStoreFile, IsMovedAsideWithAnErrorAndAFreshStoreStarts) {
  const DamageCase& c = GetParam();
  c.damage(path);
  // Both are taken before the store is opened, because opening moves the entry away. A directory
  // has no bytes to compare.
  const bool regularFile = fs::is_regular_file(path);
  const std::string originalBytes = regularFile ? store_test::readFileBytes(path) : "";

  ScopedLogCapture log;
  std::unique_ptr<KeyValueStore> store = openKeyValueStore(dir.path());
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(log->containsSubstring("cannot use " + path + ": "));
  EXPECT_TRUE(log->containsSubstring(c.reason)) << "expected reason: " << c.reason;
  bool errorLogged = false;
  for (const auto& entry : log->entries()) {
    // One entry has to be an error and name the path; the substring checks above would accept a
    // message of any level.
    errorLogged |= entry.level == LogLevel::Error && entry.text.find(path) != std::string::npos;
  }
  EXPECT_TRUE(errorLogged);

  std::vector<std::string> aside = movedAsideFiles(dir.path());
  // Must be an ASSERT, since aside[0] is read next.
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(log->containsSubstring("moved the unusable " + path + " to " + aside[0]));
  if (regularFile) {
    EXPECT_EQ(store_test::readFileBytes(aside[0]), originalBytes) << "the old bytes are kept";
  }

  // Several cases start from a valid store that holds "key1", so finding it here would mean the
  // old contents were still in use.
  EXPECT_FALSE(store->has("key1"));
  store->setInt("fresh", 1);
  ASSERT_TRUE(store->save());
  // Closes the first store before the second opens. Assignment alone would open the new one while
  // the old one still held the file, and the value must come from disk.
  store.reset();
  store = openKeyValueStore(dir.path());
  EXPECT_EQ(store->getInt("fresh", 0), 1);
}

std::string validStoreBytes(const std::string& path) {
  writeValidStore(path);
  return store_test::readFileBytes(path);
}

const DamageCase kDamageCases[] = {
    {"GarbageBytes",
     [](const std::string& path) {
       std::string garbage;
       for (int i = 0; i < 200; ++i) garbage += "definitely not a database ";
       store_test::writeFileBytes(path, garbage);
     },
     "file is not a database"},
    {"TruncatedDatabase",
     [](const std::string& path) {
       std::string bytes = validStoreBytes(path);
       // The first page survives, so the file still looks like a database. The extra 100 bytes end
       // it in the middle of a page: 24 pages of 4096 are 98,304 bytes, cut to 49,252, which is 12
       // pages and 100 bytes.
       store_test::writeFileBytes(path, std::string_view(bytes).substr(0, bytes.size() / 2 + 100));
     },
     "integrity check"},
    {"OverwrittenPages",
     [](const std::string& path) {
       std::string bytes = validStoreBytes(path);
       // Starts at 4112, so the first page with the database header stays whole, then spoils 64
       // bytes in every later 4096-byte block. Replacing 64 bytes by 64 keeps the file's length.
       for (std::size_t i = 4096 + 16; i < bytes.size(); i += 4096)
         bytes.replace(i, 64, 64, '\x5a');
       store_test::writeFileBytes(path, bytes);
     },
     "integrity check"},
    {"SomeOtherDatabase",
     [](const std::string& path) {
       store_test::runRawSql(path, "CREATE TABLE settings (name TEXT, value TEXT)");
     },
     "wrong schema"},
    {"NewerSchemaVersion",
     [](const std::string& path) {
       writeValidStore(path);
       store_test::runRawSql(path, "PRAGMA user_version = 7");
     },
     "schema version is 7, expected 1"},
    {"ChangedColumns",
     [](const std::string& path) {
       // The table name and version match what is expected, so only the table's definition can
       // give this file away.
       store_test::runRawSql(path,
                             "CREATE TABLE kv (key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                             "PRAGMA user_version = 1");
     },
     "wrong schema: table kv"},
    {"ExtraTrigger",
     [](const std::string& path) {
       // The table, its rows and the version stay valid; the trigger is the only thing added to
       // the schema.
       writeValidStore(path);
       store_test::runRawSql(path,
                             "CREATE TRIGGER wipe AFTER INSERT ON kv BEGIN DELETE FROM kv; END");
     },
     "expected only table kv"},
    {"DirectoryInTheWay", [](const std::string& path) { fs::create_directory(path); },
     "cannot open"},
};

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedStoreFile, ::testing::ValuesIn(kDamageCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(StoreRecovery, TheLogMovesWithTheDamagedFileUnchanged) {
  store_test::TempDir dir;
  const std::string path = dir.file("store.db");
  // Differs from the main file in both length and byte value, so mixing up the two files would
  // show.
  const std::string log(5000, '\x22');
  store_test::writeFileBytes(path, std::string(4096, '\x11'));
  store_test::writeFileBytes(path + "-wal", log);

  std::unique_ptr<KeyValueStore> store = openKeyValueStore(dir.path());
  ASSERT_TRUE(store->persistent());
  std::vector<std::string> aside = movedAsideFiles(dir.path());
  ASSERT_EQ(aside.size(), 1u);
  const std::string base = aside[0];
  EXPECT_EQ(store_test::readFileBytes(base), std::string(4096, '\x11'));
  // SQLite finds a log by its database's name plus "-wal", so the pair must keep a common base
  // name.
  EXPECT_EQ(store_test::readFileBytes(base + "-wal"), log);
  // Compares contents, not existence: the fresh store is still open and may have a log of its own
  // under this name. A missing file reads as "" and passes too.
  EXPECT_NE(store_test::readFileBytes(path + "-wal"), log) << "the old log must not stay beside "
                                                              "the fresh store";
}

TEST(StoreRecovery, TwoRecoveriesKeepBothDamagedFiles) {
  store_test::TempDir dir;
  const std::string path = dir.file("store.db");
  store_test::writeFileBytes(path, std::string(2048, 'A'));
  // Dropping the store at once closes the fresh file before the next line overwrites it.
  openKeyValueStore(dir.path()).reset();
  store_test::writeFileBytes(path, std::string(2048, 'B'));
  openKeyValueStore(dir.path()).reset();
  std::vector<std::string> contents;
  for (const std::string& file : movedAsideFiles(dir.path())) {
    contents.push_back(store_test::readFileBytes(file));
  }
  // Sorted by content, so the test does not depend on how the moved files are named.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{std::string(2048, 'A'), std::string(2048, 'B')}));
}

TEST(StoreRecovery, FileLockedByAnotherProcessIsLeftAloneAndMemoryIsUsed) {
  store_test::TempDir dir;
  const std::string path = dir.file("store.db");
  writeValidStore(path);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // A second connection stands in for the other process. Its open transaction with an uncommitted
  // update keeps the file locked while the store is opened.
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "UPDATE kv SET value = 'x' WHERE key = 'key1'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  ScopedLogCapture log;
  std::unique_ptr<KeyValueStore> store = openKeyValueStore(dir.path());
  // Releases the lock before any ASSERT can leave the test, and undoes the update, so the
  // reopening at the end finds the file free.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  ASSERT_TRUE(store);
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(log->containsSubstring("left " + path + " untouched"));
  EXPECT_TRUE(log->containsSubstring("using an in-memory store"));
  EXPECT_TRUE(movedAsideFiles(dir.path()).empty());
  EXPECT_TRUE(openKeyValueStore(dir.path())->has("key1")) << "the file is still usable";
}

TEST(StoreRecovery, NoUsableLocationFallsBackToMemory) {
  store_test::TempDir dir;
  store_test::writeFileBytes(dir.file("plain-file"), "x");
  struct Case {
    const char* name;
    std::optional<std::string> dataDir;
    const char* expected;
  };
  const Case cases[] = {
      {"parent is a file", dir.file("plain-file") + "/sub", "cannot create"},
      {"no data directory", std::nullopt, "no data directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedLogCapture log;
    std::unique_ptr<KeyValueStore> store = openKeyValueStore(c.dataDir);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(log->containsSubstring(c.expected));
    EXPECT_TRUE(log->containsSubstring("using an in-memory store, nothing will be saved"));
    store->setInt("still works", 1);
    // save() reports success in memory too, so callers need no special path for a store that is
    // not persistent.
    EXPECT_TRUE(store->save());
    EXPECT_EQ(store->getInt("still works", 0), 1);
  }
  // The file blocking the directory is neither moved aside nor replaced, unlike an unusable
  // store.db.
  EXPECT_EQ(store_test::readFileBytes(dir.file("plain-file")), "x");
}

}  // namespace
}  // namespace rh

// The SQLite backend's own promises: what is saved survives reopening, what is not does not,
// only changed keys are written, bad rows are skipped, and a failed save is retried later.

#include "platform/store/sqlite_key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <limits>
#include <string>

#include "platform/log/log.h"
#include "store_test_support.h"

namespace rh {
namespace {

class SqliteStoreFile : public ::testing::Test {
 protected:
  // A failed open is recorded as a non-fatal failure and returns null, so callers assert on the
  // result before using it.
  std::unique_ptr<SqliteKeyValueStore> open() {
    SqliteKeyValueStore::OpenResult opened = SqliteKeyValueStore::open(path);
    EXPECT_TRUE(opened.store) << opened.problem;
    return std::move(opened.store);
  }

  // Declared before path, which is built from it.
  store_test::TempDir dir;
  std::string path = dir.file("store.db");
};

TEST_F(SqliteStoreFile, SavedValuesSurviveReopenExactly) {
  const float awkward = std::numeric_limits<float>::denorm_min();
  {
    auto store = open();
    ASSERT_TRUE(store);
    // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so the negated
    // literal would have a wider type.
    store->setInt("level", -2147483647 - 1);
    store->setFloat("sensitivity", 0.1f);
    store->setFloat("tiny", awkward);
    store->setFloat("negative zero", -0.0f);
    store->setString("名字", "砸房子的人");
    store->setString("empty", "");
    ASSERT_TRUE(store->save());
  }
  // The first store was destroyed at the end of its block, so these reads depend on what the file
  // holds.
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("level", 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->getFloat("sensitivity", 0.0f), 0.1f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat("tiny", 0.0f)),
            std::bit_cast<std::uint32_t>(awkward));
  // Compared by bits, since a stored 0.0f would also equal -0.0f.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat("negative zero", 1.0f)),
            std::bit_cast<std::uint32_t>(-0.0f));
  EXPECT_EQ(store->getString("名字", ""), "砸房子的人");
  EXPECT_TRUE(store->has("empty"));
  EXPECT_EQ(store->getString("empty", "x"), "");
}

TEST_F(SqliteStoreFile, WritesAfterTheLastSaveAreLostOnReopen) {
  {
    auto store = open();
    ASSERT_TRUE(store);
    store->setInt("saved", 1);
    store->setInt("retyped", 1);
    store->setInt("deleted", 1);
    ASSERT_TRUE(store->save());
    // Four kinds of unsaved change follow: an overwrite, a type change, a deletion and a new key.
    // Closing the store must drop them, so the next open sees the three saved values and no "new".
    store->setInt("saved", 2);
    store->setString("retyped", "x");
    store->deleteKey("deleted");
    store->setInt("new", 3);
  }
  {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("saved", 0), 1);
    EXPECT_EQ(store->getInt("retyped", 0), 1);
    EXPECT_EQ(store->getInt("deleted", 0), 1);
    EXPECT_FALSE(store->has("new"));
    store->deleteAll();  // unsaved, so it must not reach the file either
  }
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("saved", 0), 1);
}

TEST_F(SqliteStoreFile, DeletesTypeChangesAndDeleteAllReachTheFile) {
  {
    auto store = open();
    ASSERT_TRUE(store);
    for (const char* key : {"a", "b", "c", "d"}) store->setInt(key, 1);
    ASSERT_TRUE(store->save());
    store->deleteKey("a");
    store->setString("b", "text");
    // Deleted and written again with another type before one save: the file must end up with the
    // float 2.5, neither the old int nor no row at all.
    store->deleteKey("c");
    store->setFloat("c", 2.5f);
    ASSERT_TRUE(store->save());
  }
  {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->has("a"));
    EXPECT_EQ(store->getString("b", ""), "text");
    EXPECT_EQ(store->getInt("b", -1), -1);
    EXPECT_EQ(store->getFloat("c", 0.0f), 2.5f);
    EXPECT_EQ(store->getInt("d", 0), 1);
    store->deleteAll();
    // Shares a save with deleteAll, so the file must lose b, c and d yet gain this key.
    store->setInt("after", 7);
    ASSERT_TRUE(store->save());
  }
  auto store = open();
  ASSERT_TRUE(store);
  for (const char* key : {"b", "c", "d"}) EXPECT_FALSE(store->has(key)) << key;
  EXPECT_EQ(store->getInt("after", 0), 7);
}

TEST_F(SqliteStoreFile, SaveWritesOnlyTheChangedKeys) {
  auto store = open();
  ASSERT_TRUE(store);
  store->setInt("untouched", 1);
  store->setInt("changed", 1);
  ASSERT_TRUE(store->save());
  // Edit a row behind the store's back; a save that rewrote every key would undo this.
  store_test::runRawSql(path, "UPDATE kv SET value = 99 WHERE key = 'untouched'");
  store->setInt("changed", 2);
  store->setInt("changed", 2);
  ASSERT_TRUE(store->save());
  // Closes the first connection before opening again; a plain assignment would open the second
  // store while the first was still alive.
  store.reset();
  store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("untouched", 0), 99);
  EXPECT_EQ(store->getInt("changed", 0), 2);
}

TEST_F(SqliteStoreFile, RowsThatCannotBeUsedAreSkippedWithAWarning) {
  {
    auto store = open();  // creates the schema
    ASSERT_TRUE(store);
  }
  struct BadRow {
    const char* key;
    const char* sql;  // the row's type and value
    const char* reason;
  };
  // Each row breaks one loading rule. For example, 4294967296 is 2 to the power 32, which would
  // become 0 if cut to 32 bits, and 1e300 is far above the largest float, about 3.4e38.
  const BadRow badRows[] = {
      {"vector", "'vec3', 'x'", "unknown type 'vec3'"},
      {"too big", "'int', 4294967296", "int value 4294967296 does not fit in 32 bits"},
      {"int text", "'int', 'abc'", "int value is not an integer"},
      {"int real", "'int', 1.5", "int value is not an integer"},
      {"huge", "'float', 1e300", "float value 1e+300 is out of float range"},
      {"float text", "'float', 'fast'", "float value is not a number"},
      {"blob", "'string', x'00ff'", "string value is not text"},
  };
  std::string sql;
  for (const BadRow& row : badRows) {
    sql += "INSERT INTO kv VALUES ('" + std::string(row.key) + "', " + row.sql + ");";
  }
  sql += "INSERT INTO kv VALUES ('good', 'int', 5), ('by hand', 'float', 2);";
  store_test::runRawSql(path, sql.c_str());

  ScopedLogCapture log;
  auto store = open();
  ASSERT_TRUE(store);
  for (const BadRow& row : badRows) {
    SCOPED_TRACE(row.key);
    EXPECT_FALSE(store->has(row.key));
    EXPECT_TRUE(log->containsSubstring("skipped key '" + std::string(row.key) + "' in " + path +
                                       ": " + row.reason));
  }
  EXPECT_EQ(store->getInt("good", 0), 5);
  EXPECT_EQ(store->getFloat("by hand", 0.0f), 2.0f) << "integers are accepted as floats";
  // Skipping a bad row counts as a warning; an error entry would mean that opening treated it as
  // something worse.
  for (const auto& entry : log->entries()) {
    EXPECT_NE(entry.level, LogLevel::Error) << entry.text;
  }
}

TEST_F(SqliteStoreFile, NumbersWrittenAsTextAreReadWithAWarning) {
  {
    auto store = open();
    ASSERT_TRUE(store);
  }
  struct TextRow {
    const char* key;
    const char* sql;  // the row's type and value
    StoreValue expected;
  };
  const TextRow rows[] = {
      {"PlayerTotalCash", "'int', '6660'", std::int32_t{6660}},
      {"negative", "'int', '-12'", std::int32_t{-12}},
      {"lowest", "'int', '-2147483648'", std::numeric_limits<std::int32_t>::min()},
      {"Sensitivity", "'float', '0.75'", 0.75f},
  };
  std::string sql;
  for (const TextRow& row : rows) {
    sql += "INSERT INTO kv VALUES ('" + std::string(row.key) + "', " + row.sql + ");";
  }
  store_test::runRawSql(path, sql.c_str());

  ScopedLogCapture log;
  auto store = open();
  ASSERT_TRUE(store);
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.key);
    // The type held in expected decides which getter is used, so an int row is read with getInt
    // and the rest with getFloat.
    if (const auto* i = std::get_if<std::int32_t>(&row.expected)) {
      EXPECT_EQ(store->getInt(row.key, 0), *i);
    } else {
      EXPECT_EQ(store->getFloat(row.key, 0.0f), std::get<float>(row.expected));
    }
    bool warned = false;
    for (const auto& entry : log->entries()) {
      // One entry has to meet the three conditions together; a warning about another row does not
      // count.
      warned |=
          entry.level == LogLevel::Warning &&
          entry.text.find("key '" + std::string(row.key) + "' in " + path) != std::string::npos &&
          entry.text.find("stored as the text") != std::string::npos;
    }
    EXPECT_TRUE(warned);
  }
}

TEST_F(SqliteStoreFile, AnUnreadableValueIsKeptNotOverwrittenByADefault) {
  {
    auto store = open();
    ASSERT_TRUE(store);
    store->setInt("other", 1);
    ASSERT_TRUE(store->save());
  }
  // Three reasons a row cannot be read: "66 60" is not an integer, 4294967296 does not fit in 32
  // bits, and "colour" is not a known type.
  store_test::runRawSql(path,
                        "INSERT INTO kv VALUES ('PlayerTotalCash', 'int', '66 60'),"
                        "('Level0Stars', 'int', 4294967296), ('skin', 'colour', 'red')");
  {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("PlayerTotalCash", 0), 0) << "nothing to read: the default";
    // What the game does with a counter it could not read: default plus what it earned.
    store->setInt("PlayerTotalCash", 0 + 300);
    store->setInt("Level0Stars", 3);
    store->setString("skin", "blue");
    store->deleteKey("skin");
    // A readable key changed in the same save must still be written, so keeping the unreadable
    // rows does not block the rest.
    store->setInt("other", 2);
    ScopedLogCapture log;
    ASSERT_TRUE(store->save());
    EXPECT_TRUE(log->containsSubstring("key 'PlayerTotalCash' in " + path +
                                       " holds a value the game cannot read; it is kept"));
  }
  // The rows are read with plain SQLite because the store hides values it cannot read.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string rows;
  sqlite3_exec(
      db, "SELECT key || '=' || type || ':' || value FROM kv ORDER BY key",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) += std::string(values[0]) + ";";
        // A non-zero return would make sqlite3_exec stop after this row.
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  // The three unreadable rows are unchanged despite the sets and the delete, while other went from
  // 1 to 2. Upper-case keys come first because SQLite compares text by bytes by default.
  EXPECT_EQ(rows,
            "Level0Stars=int:4294967296;PlayerTotalCash=int:66 60;other=int:2;skin=colour:red;");
}

TEST_F(SqliteStoreFile, SaveBlockedByAnotherWriterFailsAndIsRetried) {
  auto store = open();
  ASSERT_TRUE(store);
  store->setInt("before", 1);
  ASSERT_TRUE(store->save());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
  // store's save cannot get it until the rollback.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->setInt("pending", 2);
  // A deletion is left pending next to a write, so the retry has to carry both.
  store->deleteKey("before");
  {
    ScopedLogCapture log;
    EXPECT_FALSE(store->save());
    EXPECT_TRUE(log->containsSubstring("saving " + path + " failed"));
    EXPECT_TRUE(log->containsSubstring("change(s) kept for the next save"));
  }
  EXPECT_EQ(store->getInt("pending", 0), 2) << "writes stay visible after a failed save";
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // Nothing is set again before this call, so it can succeed in full only if the failed save kept
  // its changes.
  EXPECT_TRUE(store->save());
  store.reset();
  store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("pending", 0), 2);
  EXPECT_FALSE(store->has("before"));
}

// Child side of the disk-full test; returns the number of the first failed check, 0 if none.
int runOutOfSpaceChild(const std::string& path) {
  signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead of killing us
  SqliteKeyValueStore::OpenResult opened = SqliteKeyValueStore::open(path);
  // Failures come back as numbers because test assertions in a forked child would not reach the
  // parent's results.
  if (!opened.store) return 1;
  SqliteKeyValueStore& store = *opened.store;
  store.setInt("small", 1);
  if (!store.save()) return 2;

  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
  // Holds the soft limit that was in force before, whatever it was. The hard limit is not touched,
  // so the process may raise the soft limit back to this value later.
  const rlim_t unlimited = limit.rlim_cur;
  limit.rlim_cur = 256 * 1024;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
  // 2 MiB of text cannot fit under the 256 KiB file limit, so the save must fail part way. The
  // small change shares that save and must not be lost with it.
  store.setString("big", std::string(2 * 1024 * 1024, 'x'));
  store.setInt("small", 2);
  {
    ScopedLogCapture log;
    if (store.save()) return 5;
    if (!log->containsSubstring("saving " + path + " failed")) return 6;
  }
  if (store.getInt("small", 0) != 2) return 7;

  limit.rlim_cur = unlimited;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 8;
  // With the old limit back, the kept changes must go through without being set again.
  if (!store.save()) return 9;
  return 0;
}

TEST_F(SqliteStoreFile, SaveThatRunsOutOfSpaceFailsAndIsRetried) {
  // The file size limit is per process, so the test runs in a child to keep it contained.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running destructors or exit handlers, so its copy of the fixture
  // does not clean up the directory the parent still needs.
  if (child == 0) _exit(runOutOfSpaceChild(path));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code means something only after a normal exit, so this is checked before WEXITSTATUS
  // is read.
  ASSERT_TRUE(WIFEXITED(status)) << "child died with status " << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << "first failed check in the child";

  auto store = open();
  ASSERT_TRUE(store);
  // Read in the parent from a fresh open, which shows that the retried save reached the file with
  // both changes.
  EXPECT_EQ(store->getInt("small", 0), 2);
  EXPECT_EQ(store->getString("big", "").size(), 2u * 1024 * 1024);
}

}  // namespace
}  // namespace rh

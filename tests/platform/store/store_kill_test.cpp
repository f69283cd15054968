// A writer process killed at any moment must leave the store exactly as of one of its
// completed saves: never damaged, never half a save, never missing a save it reported done.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/log/log.h"
#include "platform/store/sqlite_key_value_store.h"
#include "store_test_support.h"

namespace rh {
namespace {

enum class SaveMode { Immediate, WriterThread };

// Saves counter values forever, each save changing every key, then reports the value on `out`.
// On the writer thread each round is a frame, and the value is reported after every fifth
// frame's flush: what a flush returned true for must survive.
[[noreturn]] void runWriter(const std::string& path, int out, SaveMode mode) {
  SqliteKeyValueStore::OpenResult opened = SqliteKeyValueStore::open(path);
  if (!opened.store) _exit(2);
  SqliteKeyValueStore& store = *opened.store;
  if (mode == SaveMode::WriterThread) store.saveOnWriterThread();
  std::int32_t i = store.getInt("a", 0);
  for (;;) {
    ++i;
    store.setInt("a", i);
    store.setInt("b", i);
    store.setInt("c", i);
    store.setString("s", "value " + std::to_string(i));
    if (i % 2 == 1) {
      store.setFloat("odd", static_cast<float>(i));
    } else {
      store.deleteKey("odd");
    }
    if (!store.save()) _exit(3);
    if (mode == SaveMode::WriterThread) {
      store.endFrame();
      if (i % 5 != 0) continue;
      if (!store.flush()) _exit(3);
    }
    if (write(out, &i, sizeof i) != sizeof i) _exit(4);
  }
}

// The last value the writer reported as saved, if any.
std::optional<std::int32_t> lastReported(int in) {
  std::optional<std::int32_t> last;
  std::int32_t value = 0;
  while (read(in, &value, sizeof value) == sizeof value) last = value;
  return last;
}

class SqliteStoreKill : public ::testing::TestWithParam<SaveMode> {};

TEST_P(SqliteStoreKill, KilledWriterLeavesExactlyALastCompletedSave) {
  const SaveMode mode = GetParam();
  store_test::TempDir dir;
  const std::string path = dir.file("store.db");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killDelayUs(0, 40000);

  std::int32_t previous = 0;
  constexpr int kIterations = 40;
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    SCOPED_TRACE("iteration " + std::to_string(iteration));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      runWriter(path, pipeEnds[1], mode);
    }
    close(pipeEnds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(killDelayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, status " << status;
    std::optional<std::int32_t> reported = lastReported(pipeEnds[0]);
    close(pipeEnds[0]);

    ScopedLogCapture log;
    SqliteKeyValueStore::OpenResult opened = SqliteKeyValueStore::open(path);
    ASSERT_TRUE(opened.store) << opened.problem;
    for (const auto& entry : log->entries()) ADD_FAILURE() << "unexpected log line: " << entry.text;
    const SqliteKeyValueStore& store = *opened.store;
    const std::int32_t a = store.getInt("a", 0);
    EXPECT_EQ(store.getInt("b", 0), a);
    EXPECT_EQ(store.getInt("c", 0), a);
    EXPECT_EQ(store.getString("s", a == 0 ? "" : "missing"),
              a == 0 ? "" : "value " + std::to_string(a));
    EXPECT_EQ(store.has("odd"), a % 2 == 1);
    if (store.has("odd")) {
      EXPECT_EQ(store.getFloat("odd", 0.0f), static_cast<float>(a));
    }
    // The save after the last report may have committed just before the kill; on the writer
    // thread, so may the frames after the last flush.
    const std::int32_t lastDone = reported.value_or(previous);
    if (mode == SaveMode::Immediate) {
      EXPECT_TRUE(a == lastDone || a == lastDone + 1)
          << "stored " << a << ", last reported save " << lastDone;
    } else {
      EXPECT_GE(a, lastDone) << "a flushed save was lost";
    }
    previous = a;
  }
  EXPECT_GT(previous, kIterations / 4) << "the writers hardly ever completed a save";
}

INSTANTIATE_TEST_SUITE_P(Modes, SqliteStoreKill,
                         ::testing::Values(SaveMode::Immediate, SaveMode::WriterThread),
                         [](const auto& test) {
                           return test.param == SaveMode::Immediate ? "SavingAtOnce"
                                                                    : "SavingOnAWriterThread";
                         });

}  // namespace
}  // namespace rh

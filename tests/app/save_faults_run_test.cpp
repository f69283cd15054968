// Faults around the save, through the real executable: a save that is fine but cannot be
// written (read-only file, folder or mount; a full disk; a second copy of the game using it)
// is played on read-only and left exactly as it was; never moved aside as if it were damaged.
// With --data-dir given, a directory that cannot hold a save is an error: exit 2, one line.
//
// As root, file permissions stop nobody, so the permission cases run the game as the user
// "nobody"; the mount and full-disk cases need root (a private mount namespace) and are
// skipped without it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/build_paths.h"
#include "support/game_process.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
// From the boot scene to the main menu of a returning player, where the bot reads the cash.
constexpr const char* kMenuRun =
    " --headless --autoplay --frames 240 --dt 0.0333333 --seed 7 --ads fill=1,latency=0.5";

bool isRoot() {
  return geteuid() == 0;
}

int countLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> movedAside(const std::string& dir) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const auto& e : fs::directory_iterator(dir, ignored)) {
    if (e.path().filename().string().rfind("store.db.corrupt-", 0) == 0) {
      found.push_back(e.path().string());
    }
  }
  return found;
}

class SaveFaultsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::makeTempDirectory("rh_save_faults");
    ASSERT_FALSE(root_.empty());
    data_ = root_ + "/data";
    logs_ = root_ + "/logs";
    fs::create_directories(data_);
    fs::create_directories(logs_);
    // The game may run as another user: it must reach the folders.
    chmod(root_.c_str(), 0755);
    chmod(logs_.c_str(), 0777);
  }
  void TearDown() override {
    if (root_.empty()) return;
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(root_, ignored)) {
      chmod(e.path().c_str(), 0755);
    }
    chmod(data_.c_str(), 0755);
    fs::remove_all(root_, ignored);
  }

  // A returning player's save: questions answered, 6660 cash, the menu's quality not set yet.
  void seedSave(const std::string& dir) {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir);
    ASSERT_TRUE(store->persistent());
    store->setString("FirstTimePlayer", "No");
    store->setInt("isConsentYes", 1);
    store->setInt("PlayerAge", 19);
    store->setInt("PlayerTotalCash", 6660);
    store->setString("SetGun1Status", "Unlocked");
    store->setString("CurrentLevel0Status", "Unlocked");
    ASSERT_TRUE(store->save());
  }

  // Runs the game (as `nobody` when `unprivileged` and we are root); the log's text.
  testing_support::RunResult run(const std::string& args, const std::string& environment,
                                 bool unprivileged, std::string& log) {
    static int runs = 0;
    const std::string logFile = logs_ + "/run" + std::to_string(++runs) + ".log";
    std::string prefix = environment;
    if (unprivileged && isRoot()) {
      prefix += "setpriv --reuid=" + std::to_string(kNobody) +
                " --regid=" + std::to_string(kNobody) + " --clear-groups ";
    }
    testing_support::RunResult r =
        testing_support::runGame(std::string(kMenuRun) + " --log " + logFile + " " + args, prefix);
    log = testing_support::readTextFile(logFile);
    return r;
  }

 public:
  void giveToNobody(const std::string& dir) {
    if (!isRoot()) return;
    std::error_code ignored;
    chown(dir.c_str(), kNobody, kNobody);
    for (const auto& e : fs::directory_iterator(dir, ignored)) {
      chown(e.path().c_str(), kNobody, kNobody);
    }
  }

 protected:
  std::string root_, data_, logs_;
};

struct ReadOnlyCase {
  const char* name;
  bool needsRoot;
  // Makes `dir` (holding a valid save) unwritable for the game.
  std::function<void(SaveFaultsRun&, const std::string& dir)> lockDown;
};

TEST_F(SaveFaultsRun, AReadOnlySaveIsPlayedReadOnlyAndLeftAsItWas) {
  const ReadOnlyCase cases[] = {
      {"file mode 444", false,
       [](SaveFaultsRun& t, const std::string& dir) {
         t.giveToNobody(dir);
         chmod((dir + "/store.db").c_str(), 0444);
       }},
      {"read-only folder", false,
       [](SaveFaultsRun& t, const std::string& dir) {
         t.giveToNobody(dir);
         chmod(dir.c_str(), 0555);
       }},
      {"read-only mount", true,
       [](SaveFaultsRun&, const std::string& dir) {
         ASSERT_EQ(mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr), 0);
         ASSERT_EQ(mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr),
                   0);
       }},
  };
  for (const ReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && (!isRoot() || unshare(CLONE_NEWNS) != 0 ||
                        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)) {
      std::printf("skipped \"%s\": needs root and a private mount namespace\n", c.name);
      continue;
    }
    const std::string dir = root_ + "/" + std::to_string(&c - cases);
    fs::create_directories(dir);
    seedSave(dir);
    const std::string before = testing_support::readTextFile(dir + "/store.db");
    c.lockDown(*this, dir);

    std::string log;
    testing_support::RunResult r = run("", "RAZEHOLD_DATA_DIR=" + dir + " ", true, log);
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 3000);
    EXPECT_TRUE(contains(log, "playing on its saved progress read-only, nothing will be saved"))
        << log.substr(0, 3000);
    EXPECT_TRUE(contains(log, "MenuPilot: the menu shows cash 6660")) << "progress is shown";
    EXPECT_TRUE(movedAside(dir).empty()) << "a read-only save was moved aside";
    EXPECT_EQ(testing_support::readTextFile(dir + "/store.db"), before);

    // Given explicitly, a directory that cannot hold a save is an error.
    r = run("--data-dir " + dir, "", true, log);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(countLines(r.output), 1) << r.output;
    EXPECT_TRUE(contains(r.output, "razehold: --data-dir " + dir + " cannot hold a save"))
        << r.output;
    EXPECT_EQ(testing_support::readTextFile(dir + "/store.db"), before);
    if (c.needsRoot) umount(dir.c_str());
  }
}

TEST_F(SaveFaultsRun, ADataDirThatIsNoFolderIsAnErrorOnlyWhenGivenExplicitly) {
  std::ofstream(root_ + "/plain-file") << "x";
  struct Case {
    const char* name;
    std::string dir;
  };
  const Case cases[] = {
      {"a file", root_ + "/plain-file"},
      {"below a file", root_ + "/plain-file/razehold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    testing_support::RunResult r = run("--data-dir " + c.dir, "", false, log);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(countLines(r.output), 1) << r.output;
    EXPECT_TRUE(contains(r.output, "razehold: --data-dir " + c.dir + " cannot hold a save: "))
        << r.output;

    // From the environment the game still starts, in memory, and says so.
    r = run("", "RAZEHOLD_DATA_DIR=" + c.dir + " ", false, log);
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    EXPECT_TRUE(contains(log, "using an in-memory store, nothing will be saved")) << log;
  }
  EXPECT_EQ(testing_support::readTextFile(root_ + "/plain-file"), "x");
}

TEST_F(SaveFaultsRun, ASecondCopyOnTheSameSaveRunsReadOnly) {
  seedSave(data_);
  // The first copy waits at the boot scene for a long time, holding the save.
  const std::string firstLog = logs_ + "/first.log";
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    const std::string binary = testing_support::gameBinary();
    const std::string dataArg = data_;
    execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "100000000", "--data-dir",
          dataArg.c_str(), "--log", firstLog.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool holding = false;
  for (int i = 0; i < 600 && !holding; ++i) {
    holding = contains(testing_support::readTextFile(firstLog), "store: using");
    if (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(holding) << testing_support::readTextFile(firstLog);
  const std::string before = testing_support::readTextFile(data_ + "/store.db");

  std::string log;
  testing_support::RunResult r = run("", "RAZEHOLD_DATA_DIR=" + data_ + " ", false, log);
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 3000);
  EXPECT_TRUE(contains(log, "another copy of the game is using " + data_ + "/store.db")) << log;
  EXPECT_TRUE(contains(log, "playing on its saved progress read-only")) << log;
  EXPECT_TRUE(contains(log, "MenuPilot: the menu shows cash 6660"));

  r = run("--data-dir " + data_, "", false, log);
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_EQ(countLines(r.output), 1) << r.output;
  EXPECT_TRUE(contains(r.output, "another copy of the game is using")) << r.output;

  kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_EQ(testing_support::readTextFile(data_ + "/store.db"), before)
      << "the second copy wrote to the save";
  // A killed copy leaves no lock behind.
  r = run("", "RAZEHOLD_DATA_DIR=" + data_ + " ", false, log);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(contains(log, "store: using " + data_ + "/store.db")) << log;
  EXPECT_FALSE(contains(log, "another copy")) << log;
}

TEST_F(SaveFaultsRun, AFullDiskNeverCostsTheSave) {
  if (!isRoot() || unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "needs root and a private mount namespace for a small file system";
  }
  const std::string disk = root_ + "/disk";
  fs::create_directories(disk);
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m"), 0);
  seedSave(disk);
  const std::string before = testing_support::readTextFile(disk + "/store.db");
  {
    // Fill every last block.
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
  }
  for (int byte = 0; byte < 4096; ++byte) {
    std::ofstream more(disk + "/filler", std::ios::binary | std::ios::app);
    if (!more.put('f').flush()) break;
  }

  std::string log;
  testing_support::RunResult r = run("", "RAZEHOLD_DATA_DIR=" + disk + " ", false, log);
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 3000);
  EXPECT_TRUE(contains(log, "MenuPilot: the menu shows cash 6660")) << log.substr(0, 3000);
  EXPECT_FALSE(contains(log, "moved the unusable")) << log;
  EXPECT_TRUE(movedAside(disk).empty());
  EXPECT_EQ(testing_support::readTextFile(disk + "/store.db"), before);

  // With space back, the save is all there and takes saves again.
  fs::remove(disk + "/filler");
  r = run("", "RAZEHOLD_DATA_DIR=" + disk + " ", false, log);
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 3000);
  EXPECT_TRUE(contains(log, "MenuPilot: the menu shows cash 6660")) << log.substr(0, 3000);
  EXPECT_TRUE(contains(log, "store: using " + disk + "/store.db")) << log.substr(0, 3000);
  EXPECT_EQ(testing_support::storedValue(disk, "Settings"), "1")
      << "the menu's first quality setting was saved";
  umount(disk.c_str());
}

}  // namespace
}  // namespace game

/*
 * Checks where resolveDataDir puts the data directory: which source it picks among a command-line
 * value and three environment variables, that the directory then exists, and what is logged when
 * no directory can be given. The fixture clears those variables before a test body runs and puts
 * them back afterwards, so results do not depend on the shell that started the tests. Usable paths
 * are built under the fixture's temporary directory, and failures are checked through captured log
 * text.
 */
#include "platform/store/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "store_test_support.h"

namespace rh {
namespace {

constexpr const char* kVariables[] = {"RAZEHOLD_DATA_DIR", "XDG_DATA_HOME", "HOME"};

// Saves the variables resolveDataDir reads and restores them afterwards.
class DataDirEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      // Entries are added in kVariables order, which TearDown relies on to match them by index.
      // nullopt marks a variable that was unset, as distinct from one set to an empty string.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  // nullopt leaves the variable as it is, so the case loop must unset the previous case's values
  // first.
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
  }

  store_test::TempDir dir;

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DataDirEnvironment, FirstSetSourceWinsAndTheDirectoryIsCreated) {
  const std::string root = dir.path();
  struct Case {
    const char* name;
    std::optional<std::string> cli, env, xdg, home;
    std::string expected;
  };
  // The expected paths differ from case to case (env2, home2), so is_directory cannot pass on a
  // directory that an earlier case created.
  const Case cases[] = {
      {"command line first", root + "/cli", root + "/env", root + "/xdg", root + "/home",
       root + "/cli"},
      {"then RAZEHOLD_DATA_DIR", std::nullopt, root + "/env", root + "/xdg", root + "/home",
       root + "/env"},
      {"empty command line is unset", "", root + "/env2", root + "/xdg", root, root + "/env2"},
      {"then XDG_DATA_HOME", std::nullopt, std::nullopt, root + "/xdg", root + "/home",
       root + "/xdg/razehold"},
      {"empty variables are unset", std::nullopt, "", "", root + "/home",
       root + "/home/.local/share/razehold"},
      {"relative XDG_DATA_HOME is ignored", std::nullopt, std::nullopt, "relative/xdg",
       root + "/home2", root + "/home2/.local/share/razehold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : kVariables) unsetenv(name);
    set("RAZEHOLD_DATA_DIR", c.env);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    std::optional<std::string> resolved = resolveDataDir(c.cli);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
  }
  EXPECT_FALSE(std::filesystem::exists("relative")) << "a relative XDG path must not be used";
}

TEST_F(DataDirEnvironment, FailuresAreLoggedAndGiveNothing) {
  // A regular file cannot be a parent directory, so creating file/razehold below it fails whatever
  // the permissions.
  store_test::writeFileBytes(dir.file("file"), "x");
  {
    ScopedLogCapture log;
    EXPECT_FALSE(resolveDataDir(std::nullopt));
    EXPECT_TRUE(log->containsSubstring("HOME is not set"));
  }
  ScopedLogCapture log;
  const std::string blocked = dir.file("file") + "/razehold";
  EXPECT_FALSE(resolveDataDir(blocked));
  EXPECT_TRUE(log->containsSubstring("cannot create " + blocked + " (from --data-dir)"));
  EXPECT_EQ(store_test::readFileBytes(dir.file("file")), "x");
}

}  // namespace
}  // namespace rh

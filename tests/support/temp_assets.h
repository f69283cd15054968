#pragma once
// Private directories for one test, removed with everything in them at the end: a plain one,
// and an assets directory (scenes/ and templates/ inside) for an engine of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rh_test_XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "mkdtemp failed";
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file inside ("a/b.json"), written or not.
  std::string file(std::string_view relative) const { return path_ + "/" + std::string(relative); }
  // Writes a file inside, making the folders on its way.
  void write(std::string_view relative, std::string_view text) const {
    const std::filesystem::path p = file(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  std::string path_;
};

class TempAssetsDir : public TempDir {
 public:
  TempAssetsDir() {
    std::filesystem::create_directories(file("scenes"));
    std::filesystem::create_directories(file("templates"));
  }

  const std::string& dir() const { return path(); }
  std::string path(std::string_view relative) const { return file(relative); }
  using TempDir::path;
  void writeFile(std::string_view relative, std::string_view text) const { write(relative, text); }
  // scenes/<name>.json
  void writeScene(std::string_view name, std::string_view json) const {
    write("scenes/" + std::string(name) + ".json", json);
  }
};

}  // namespace test_support

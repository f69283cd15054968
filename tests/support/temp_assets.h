#pragma once
// A private assets directory for one test (scenes/ and templates/ inside), removed at the end.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class TempAssetsDir {
 public:
  TempAssetsDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rh_assets_XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    EXPECT_FALSE(dir_.empty()) << "mkdtemp failed";
    std::filesystem::create_directories(dir_ + "/scenes");
    std::filesystem::create_directories(dir_ + "/templates");
  }
  ~TempAssetsDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempAssetsDir(const TempAssetsDir&) = delete;
  TempAssetsDir& operator=(const TempAssetsDir&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(std::string_view relative) const { return dir_ + "/" + std::string(relative); }
  // Any file, by its path inside the directory ("templates/crate.json").
  void writeFile(std::string_view relative, std::string_view text) const {
    std::ofstream out(path(relative), std::ios::binary | std::ios::trunc);
    out << text;
  }
  // scenes/<name>.json
  void writeScene(std::string_view name, std::string_view json) const {
    writeFile("scenes/" + std::string(name) + ".json", json);
  }

 private:
  std::string dir_;
};

}  // namespace test_support

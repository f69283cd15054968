#pragma once
// An append-only file of JSON lines beside the saved game (the analytics log, the cloud outbox).
// Each record is one line, flushed as it is written, so a crash loses nothing already written.
// When the file cannot be opened or written, the owner keeps its records in memory instead;
// the log lines here say so in the owner's words.

#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rh {

// How log lines name the owner and its records, e.g. {"CloudData", "the outbox ", "values",
// "a record"}: "CloudData: cannot open the outbox <path>; values are kept in memory".
struct JsonLinesWording {
  std::string owner;
  std::string place;  // before the path, with its trailing space, or empty
  std::string items;  // plural, for "... are kept in memory"
  std::string item;   // one record with its article, for "... is not <item>; skipped"
};

class JsonLinesFile {
 public:
  JsonLinesFile() = default;  // no file: appends fail, reads find nothing
  // Opens `path` for appending (created if missing); an error line when it cannot.
  JsonLinesFile(std::string path, JsonLinesWording wording);

  JsonLinesFile(JsonLinesFile&&) noexcept = default;
  JsonLinesFile& operator=(JsonLinesFile&&) noexcept = default;

  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }  // "" when the file never opened

  // Writes one record as a line. False when it could not be written: an error line, and the file
  // is not used again (the caller keeps this and later records in memory).
  bool append(const nlohmann::json& record);

  // Hands every line of the file to `accept`, oldest first; lines that are not JSON, or that
  // `accept` refuses (returns false), are skipped with a warning naming the line.
  void forEachRecord(const std::function<bool(const nlohmann::json&)>& accept) const;

  // Replaces the whole file by `records`: written to a file beside it, synced, then renamed over
  // it, so a crash leaves either the old file or the new one, never a torn mix. Later appends go
  // to the new file (also after a failed write had stopped them). False (an error line, the old
  // file untouched) when it cannot be done or there never was a file.
  bool rewrite(const std::vector<nlohmann::json>& records);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  std::string path_;
  JsonLinesWording wording_;
  std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace rh

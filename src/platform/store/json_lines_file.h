#pragma once
// An append-only file of JSON lines beside the saved game (the analytics log, the cloud outbox).
// Each record is one line, flushed as it is written, so a crash loses nothing already written.
// When the file cannot be opened or written, the owner keeps its records in memory instead;
// the log lines here say so in the owner's words. The owner writes and reads each record's JSON
// text itself, so this header needs no JSON library.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

  // Writes one record, the JSON text of one value without line breaks, as a line. False when it
  // could not be written: an error line, and the file is not used again (the caller keeps this
  // and later records in memory).
  bool append(std::string_view record);

  // Hands every non-empty line of the file to `accept`, oldest first; lines that `accept`
  // refuses (returns false: not JSON, or not one of its records) are skipped with a warning
  // naming the line.
  void forEachRecord(const std::function<bool(const std::string& line)>& accept) const;

  // Replaces the whole file by `records` (JSON texts, one a line): written to a file beside it,
  // synced, then renamed over it, so a crash leaves either the old file or the new one, never a
  // torn mix. Later appends go to the new file (also after a failed write had stopped them). False
  // (an error line, the old file untouched) when it cannot be done or there never was a file.
  bool rewrite(const std::vector<std::string>& records);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  std::string path_;
  JsonLinesWording wording_;
  std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace rh

/*
 * Keeps a file of one-line records through an append handle, and replaces it whole by way of a
 * temporary file. path_ and file_ hold separate state: an empty path_ means there never was a
 * usable file, while a null file_ with a path only stops appends. Reading and rewriting depend on
 * path_ alone, so both still work after a failed append.
 */
#include "platform/store/json_lines_file.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/log/log.h"

namespace rh {

JsonLinesFile::JsonLinesFile(std::string path, JsonLinesWording wording)
    : path_(std::move(path)), wording_(std::move(wording)) {
  file_.reset(std::fopen(path_.c_str(), "a"));
  if (!file_) {
    Log::error(wording_.owner + ": cannot open " + wording_.place + path_ + "; " + wording_.items +
               " are kept in memory");
    path_.clear();
  }
}

bool JsonLinesFile::append(std::string_view record) {
  if (!file_) return false;
  const std::string line = std::string(record) + "\n";
  // fputs may only fill the buffer, so an error such as a full disk can first show up in fflush;
  // both must succeed.
  const bool written = std::fputs(line.c_str(), file_.get()) >= 0 && std::fflush(file_.get()) == 0;
  if (!written) {
    Log::error(wording_.owner + ": cannot write to " + wording_.place + path_ +
               "; this and later " + wording_.items + " are kept in memory");
    file_.reset();
  }
  return written;
}

void JsonLinesFile::forEachRecord(
    const std::function<bool(const std::string& line)>& accept) const {
  if (path_.empty()) return;
  std::ifstream in(path_);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    // Empty lines are counted before they are skipped, so the number in the warning matches the
    // line in the file.
    ++lineNumber;
    if (line.empty()) continue;
    if (!accept(line)) {
      Log::warning(wording_.owner + ": line " + std::to_string(lineNumber) + " of " + path_ +
                   " is not " + wording_.item + "; skipped");
    }
  }
}

bool JsonLinesFile::rewrite(const std::vector<std::string>& records) {
  if (path_.empty()) return false;
  const std::string temporary = path_ + ".new";
  std::FILE* out = std::fopen(temporary.c_str(), "w");
  bool written = out != nullptr;
  for (size_t i = 0; written && i < records.size(); ++i) {
    written = std::fputs((records[i] + "\n").c_str(), out) >= 0;
  }
  if (out) {
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    written = written && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    // fclose comes first in the condition so that the handle is closed even when an earlier write
    // failed.
    written = std::fclose(out) == 0 && written;
  }
  if (!written || std::rename(temporary.c_str(), path_.c_str()) != 0) {
    Log::error(wording_.owner + ": cannot rewrite " + wording_.place + path_ +
               "; it stays as it was");
    std::remove(temporary.c_str());
    return false;
  }
  // The old handle appends to the file that was replaced: open the new one.
  file_.reset(std::fopen(path_.c_str(), "a"));
  if (!file_) {
    Log::error(wording_.owner + ": cannot open " + wording_.place + path_ + "; " + wording_.items +
               " are kept in memory");
  }
  // The records are in place even if reopening failed; in that case the next append returns false.
  return true;
}

}  // namespace rh

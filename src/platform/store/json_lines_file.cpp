#include "platform/store/json_lines_file.h"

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

bool JsonLinesFile::append(const nlohmann::json& record) {
  if (!file_) return false;
  const std::string line = record.dump() + "\n";
  const bool written = std::fputs(line.c_str(), file_.get()) >= 0 && std::fflush(file_.get()) == 0;
  if (!written) {
    Log::error(wording_.owner + ": cannot write to " + wording_.place + path_ +
               "; this and later " + wording_.items + " are kept in memory");
    file_.reset();
  }
  return written;
}

void JsonLinesFile::forEachRecord(const std::function<bool(const nlohmann::json&)>& accept) const {
  if (path_.empty()) return;
  std::ifstream in(path_);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !accept(j)) {
      Log::warning(wording_.owner + ": line " + std::to_string(lineNumber) + " of " + path_ +
                   " is not " + wording_.item + "; skipped");
    }
  }
}

}  // namespace rh

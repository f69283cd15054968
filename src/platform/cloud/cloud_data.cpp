#include "platform/cloud/cloud_data.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace rh {
namespace {

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string toLine(const CloudRecord& r) {
  nlohmann::json j{{"name", r.name}, {"value", r.value}, {"timeMs", r.timeMs}};
  return j.dump() + "\n";
}

std::optional<CloudRecord> fromLine(const std::string& line) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("value") ||
      !j["value"].is_number() || !j.contains("timeMs") || !j["timeMs"].is_number_integer()) {
    return std::nullopt;
  }
  return CloudRecord{j["name"].get<std::string>(), j["value"].get<float>(),
                     j["timeMs"].get<int64_t>()};
}

}  // namespace

CloudData::CloudData() = default;

CloudData::CloudData(std::string path) : path_(std::move(path)) {
  file_.reset(std::fopen(path_.c_str(), "a"));
  if (!file_) {
    Log::error("CloudData: cannot open the outbox " + path_ + "; values are kept in memory");
    path_.clear();
  }
}

CloudData CloudData::inDataDir(const std::optional<std::string>& dataDir) {
  if (!dataDir) {
    Log::warning("CloudData: no data directory; values are kept in memory");
    return CloudData();
  }
  return CloudData(*dataDir + "/" + std::string(kOutboxFileName));
}

bool CloudData::saveValue(std::string_view name, float value) {
  if (name.empty()) {
    Log::error("CloudData: a value needs a name; not saved");
    return false;
  }
  if (!std::isfinite(value)) {
    Log::error("CloudData: the value for \"" + std::string(name) + "\" is not finite; not saved");
    return false;
  }
  CloudRecord record{std::string(name), value, nowMs()};
  if (file_ && append(record)) return true;
  memory_.push_back(std::move(record));
  return true;
}

bool CloudData::append(const CloudRecord& record) {
  const std::string line = toLine(record);
  const bool written = std::fputs(line.c_str(), file_.get()) >= 0 && std::fflush(file_.get()) == 0;
  if (!written) {
    Log::error("CloudData: cannot write to the outbox " + path_ +
               "; this and later values are kept in memory");
    file_.reset();
  }
  return written;
}

std::vector<CloudRecord> CloudData::pendingRecords() const {
  std::vector<CloudRecord> out;
  if (!path_.empty()) {
    std::ifstream in(path_);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
      ++lineNumber;
      if (line.empty()) continue;
      if (std::optional<CloudRecord> r = fromLine(line)) {
        out.push_back(std::move(*r));
      } else {
        Log::warning("CloudData: line " + std::to_string(lineNumber) + " of " + path_ +
                     " is not a record; skipped");
      }
    }
  }
  out.insert(out.end(), memory_.begin(), memory_.end());
  return out;
}

}  // namespace rh

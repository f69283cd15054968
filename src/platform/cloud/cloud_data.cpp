/*
 * Turns values into JSON lines and back around an append-only file, with a vector in memory for
 * whatever the file does not take. Saving checks a value, stamps it with the clock and appends it;
 * reading joins the file's records with those in memory; dropping rewrites what remains. Once the
 * record count is cached, additions and drops must both keep it in step.
 */
#include "platform/cloud/cloud_data.h"

#include <chrono>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace rh {
namespace {

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

nlohmann::json toJson(const CloudRecord& r) {
  return {{"name", r.name}, {"value", r.value}, {"timeMs", r.timeMs}};
}

// A line that does not parse gives a discarded value, which is no object, so it fails the first
// test without an exception. A timeMs of 1.5 is refused too.
std::optional<CloudRecord> fromJson(const std::string& line) {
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

CloudData::CloudData(std::string path)
    : file_(std::move(path), {"CloudData", "the outbox ", "values", "a record"}) {}

CloudData CloudData::inDataDir(const std::optional<std::string>& dataDir) {
  if (!dataDir) {
    Log::warning("CloudData: no data directory; values are kept in memory");
    return CloudData();
  }
  return CloudData(*dataDir + "/" + std::string(kOutboxFileName));
}

std::shared_ptr<CloudData> CloudData::shared(const std::optional<std::string>& dataDir) {
  if (!dataDir) return std::make_shared<CloudData>(inDataDir(dataDir));
  // Weak pointers let an outbox go with its last holder; the next call for that path then makes a
  // new one.
  static std::map<std::string, std::weak_ptr<CloudData>> open;
  const std::string path = *dataDir + "/" + std::string(kOutboxFileName);
  if (std::shared_ptr<CloudData> existing = open[path].lock()) return existing;
  auto created = std::make_shared<CloudData>(path);
  open[path] = created;
  return created;
}

bool CloudData::acceptsValue(std::string_view name, float value) {
  if (name.empty()) {
    Log::error("CloudData: a value needs a name; not saved");
    return false;
  }
  if (!std::isfinite(value)) {
    Log::error("CloudData: the value for \"" + std::string(name) + "\" is not finite; not saved");
    return false;
  }
  return true;
}

bool CloudData::saveValue(std::string_view name, float value) {
  if (!acceptsValue(name, value)) return false;
  keepRecord(CloudRecord{std::string(name), value, nowMs()});
  return true;
}

void CloudData::keepRecord(CloudRecord record) {
  // An unknown count stays unknown: the first pendingCount reads this record along with the rest,
  // so counting it here as well would be wrong.
  if (count_) ++*count_;
  if (file_.isOpen() && file_.append(toJson(record).dump())) return;
  memory_.push_back(std::move(record));
}

std::vector<CloudRecord> CloudData::pendingRecords() const {
  std::vector<CloudRecord> out;
  file_.forEachRecord([&](const std::string& line) {
    std::optional<CloudRecord> r = fromJson(line);
    if (r) out.push_back(std::move(*r));
    return r.has_value();
  });
  out.insert(out.end(), memory_.begin(), memory_.end());
  return out;
}

size_t CloudData::pendingCount() const {
  if (!count_) count_ = pendingRecords().size();
  return *count_;
}

bool CloudData::dropOldest(size_t count) {
  std::vector<CloudRecord> records = pendingRecords();
  // Clamped so the erase and the subtraction below cannot pass the end: 5 asked of 3 records drops
  // 3.
  count = std::min(count, records.size());
  if (file_.path().empty()) {
    memory_.erase(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(count));
  } else {
    // Records held in memory after a failed write go back into the file with the rest.
    std::vector<std::string> kept;
    for (size_t i = count; i < records.size(); ++i) kept.push_back(toJson(records[i]).dump());
    // With 3 records in the file, 2 in memory and a count of 4, one line is written, memory is
    // emptied and the count becomes 1. Memory and count change only after the rewrite succeeds, so
    // a failure loses nothing.
    if (!file_.rewrite(kept)) return false;
    memory_.clear();
  }
  count_ = records.size() - count;
  return true;
}

bool CloudData::beginResend() {
  if (resending_) return false;
  resending_ = true;
  return true;
}

}  // namespace rh

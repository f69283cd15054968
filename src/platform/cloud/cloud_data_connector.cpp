/*
 * Fetches a table into the key-value store and posts saved values to the same address, with a
 * local outbox to fall back on. A web fetch that succeeds marks its address reachable for the
 * whole process, and a failed send clears the mark. While the mark stands, new values move from
 * queued_ to inFlight_ one batch at a time, and outbox records travel in separate batches under
 * the outbox's re-send claim. Answers arrive through callbacks that check the connector still
 * exists; onDestroyed puts unanswered values back in the outbox.
 */
#include "platform/cloud/cloud_data_connector.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/cloud/remote_table.h"
#include "platform/cloud/web_requests.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/data_dir.h"

namespace rh {
namespace {

std::optional<std::string>& defaultDataDir() {
  static std::optional<std::string> dir;
  return dir;
}

std::optional<std::string>& defaultTableAddress() {
  static std::optional<std::string> address;
  return address;
}

// The service whose table was last fetched over the web, while sends to it succeed. Shared by
// every connector of the process: a level's connector sends where the start-up's one fetched.
std::string& reachableService() {
  static std::string address;
  return address;
}

bool isWebAddress(std::string_view address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

CloudDataConnector::CloudDataConnector() {
  defineOperation("FetchTable", &CloudDataConnector::FetchTable);
}

void CloudDataConnector::setDefaultDataDir(std::optional<std::string> dir) {
  defaultDataDir() = std::move(dir);
}

void CloudDataConnector::setDefaultTableAddress(std::optional<std::string> address) {
  defaultTableAddress() = std::move(address);
  // Forgets the reachable service, so values go to the outbox until a web fetch succeeds again.
  reachableService().clear();
}

std::string CloudDataConnector::effectiveTableAddress() const {
  if (!tableAddress.empty()) return tableAddress;
  if (defaultTableAddress()) return *defaultTableAddress();
  return "file://" + engine().assetsDir() + "/" + std::string(kShippedTable);
}

FetchLimits CloudDataConnector::limits(size_t maxBytes) const {
  FetchLimits l;
  l.timeoutSeconds = timeoutSeconds > 0.0f ? timeoutSeconds : 10.0;
  // Connecting never gets longer than the whole transfer: a setting of 10 gives 10 and 5 seconds,
  // a setting of 3 gives 3 and 3.
  l.connectTimeoutSeconds = std::min(l.timeoutSeconds, 5.0);
  l.maxBytes = maxBytes;
  l.localRoot = engine().assetsDir();
  return l;
}

void CloudDataConnector::FetchTable() {
  if (state_ == FetchState::Fetching) return;
  const std::string address = effectiveTableAddress();
  state_ = FetchState::Fetching;
  Log::info("CloudData: fetching the table " + address);
  // A negative setting cast straight to size_t would become an enormous limit, so it counts as 0.
  const size_t maxBytes = maxTableBytes > 0 ? static_cast<size_t>(maxTableBytes) : 0;
  // The address is captured because the fields may change before the answer comes; the result is
  // judged against the address that was asked.
  WebRequests::of(engine()).get(
      address, limits(maxBytes),
      [self = Ref<CloudDataConnector>(this), address](const FetchResult& result) {
        // The connector may have gone with its scene meanwhile.
        if (CloudDataConnector* c = self.get()) {
          c->onTableFetched(address, result);
        }
      });
}

void CloudDataConnector::onTableFetched(const std::string& address, const FetchResult& result) {
  // Set first so that each early return below leaves Failed; only a stored record changes it.
  // Leaving Fetching also lets FetchTable run again.
  state_ = FetchState::Failed;
  if (!result.ok) {
    Log::warning("CloudData: cannot fetch the table " + address + " (" + result.error +
                 "); the stored values stay as they were");
    // A failure at one address says nothing about another, so only a mark for this address is
    // cleared.
    if (reachableService() == address) reachableService().clear();
    return;
  }
  // Done before the body is read: an answer shows the service is there even when its table turns
  // out unusable. File addresses never get the mark.
  if (isWebAddress(address)) {
    reachableService() = address;
    resendOutbox();
  }
  std::string why;
  const std::optional<RemoteRecord> record = findGameRecord(result.body, applicationId, &why);
  if (!record) {
    Log::warning("CloudData: the table " + address + " is unusable (" + why +
                 "); the stored values stay as they were");
    return;
  }
  const std::vector<std::string> written = storeRecord(*record, engine().store());
  std::string keys;
  for (const std::string& k : written) keys += (keys.empty() ? "" : ", ") + k;
  Log::info("CloudData: the record of " + applicationId + " from " + address + " stored " +
            (keys.empty() ? std::string("nothing") : keys));
  state_ = FetchState::Stored;
}

bool CloudDataConnector::serviceReachable() const {
  const std::string address = effectiveTableAddress();
  // A connector whose address differs from the marked one keeps its values in the outbox.
  return isWebAddress(address) && reachableService() == address;
}

CloudData& CloudDataConnector::data() {
  if (!data_) {
    std::optional<std::string> dir = dataDir.empty() ? defaultDataDir() : dataDir;
    data_ = CloudData::shared(resolveDataDir(dir));
  }
  return *data_;
}

bool CloudDataConnector::saveValue(std::string_view name, float value) {
  if (!serviceReachable()) return data().saveValue(name, value);
  // The queue bypasses CloudData::saveValue, so the same check is made here.
  if (!CloudData::acceptsValue(name, value)) return false;
  queued_.push_back(CloudRecord{std::string(name), value, nowMs()});
  // The first value leaves at once. If B and C are saved while A is unanswered, they wait and go
  // together once A's answer is in.
  if (inFlight_.empty()) sendQueued();
  return true;
}

void CloudDataConnector::post(const std::vector<CloudRecord>& records,
                              void (CloudDataConnector::*answer)(const FetchResult&)) {
  nlohmann::json body = nlohmann::json::array();
  for (const CloudRecord& r : records) {
    body.push_back({{"name", r.name}, {"value", r.value}, {"timeMs", r.timeMs}});
  }
  WebRequests::of(engine()).post(
      effectiveTableAddress(), body.dump(), limits(64 * 1024),
      [self = Ref<CloudDataConnector>(this), answer](const FetchResult& r) {
        if (CloudDataConnector* c = self.get()) (c->*answer)(r);
      });
}

void CloudDataConnector::sendQueued() {
  // Relies on inFlight_ being empty, which leaves queued_ empty after the swap; otherwise values
  // already sent would return to the queue.
  inFlight_.swap(queued_);
  post(inFlight_, &CloudDataConnector::onValuesSent);
}

void CloudDataConnector::resendOutbox() {
  if (resending_ > 0 || !serviceReachable() || data().pendingCount() == 0) return;
  // Claimed last, after the checks that can return, so no early exit leaves the claim held.
  if (!data().beginResend()) return;  // another connector is at it
  std::vector<CloudRecord> records = data().pendingRecords();
  // Only this copy is cut; the outbox keeps its records. 450 waiting records go as 200, 200 and
  // 50.
  if (records.size() > kResendBatch) records.resize(kResendBatch);
  resending_ = records.size();
  Log::info("CloudData: sending " + std::to_string(resending_) + " value(s) from the outbox");
  post(records, &CloudDataConnector::onOutboxSent);
}

// Ends the re-send by giving up the claim, then drops what was sent and starts the next batch,
// which claims again. If the drop fails the chain stops, since the next batch would begin with the
// same records.
void CloudDataConnector::onOutboxSent(const FetchResult& result) {
  const size_t sent = resending_;
  resending_ = 0;
  data().endResend();
  if (!result.ok) {
    Log::warning("CloudData: cannot send " + std::to_string(sent) + " value(s) from the outbox (" +
                 result.error + "); they stay there");
    reachableService().clear();
    return;
  }
  // Only this connector removes records from the front and it holds the re-send, so the oldest
  // `sent` records are still the ones it sent; anything kept meanwhile was appended behind them.
  if (data().dropOldest(sent)) resendOutbox();
}

void CloudDataConnector::onValuesSent(const FetchResult& result) {
  if (!result.ok) {
    Log::warning("CloudData: cannot send " + std::to_string(inFlight_.size()) + " value(s) (" +
                 result.error + "); they wait in the outbox");
    reachableService().clear();
    // In-flight values were saved before the queued ones, so this order keeps the outbox oldest
    // first. The queue goes too, as the service no longer counts as reachable.
    for (CloudRecord& r : inFlight_) data().keepRecord(std::move(r));
    for (CloudRecord& r : queued_) data().keepRecord(std::move(r));
    queued_.clear();
  }
  // Must come before sendQueued, which swaps this vector with the queue.
  inFlight_.clear();
  if (!queued_.empty()) sendQueued();
  if (result.ok) resendOutbox();
}

void CloudDataConnector::onDestroyed() {
  // Values still unanswered may be lost with the transfer: keep them (a value may then reach
  // the service twice, never not at all).
  for (CloudRecord& r : inFlight_) data().keepRecord(std::move(r));
  for (CloudRecord& r : queued_) data().keepRecord(std::move(r));
  inFlight_.clear();
  queued_.clear();
  // A re-send whose answer will not come here: its records stay in the outbox for the next one.
  if (resending_ > 0) {
    // The claim lives in the shared outbox, which other connectors may still hold; left set, it
    // would block their re-sends.
    resending_ = 0;
    data().endResend();
  }
}

}  // namespace rh

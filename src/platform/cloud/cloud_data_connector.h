#pragma once
// The cloud data connector as a scene component.
//
// Fetch: FetchTable() reads the remote table at `tableAddress` in the background and, on the
// main thread, stores the game's record (remote_table.h) in the key-value store. The address
// is a setting: the scene's field, else the host's (setDefaultTableAddress), else the table
// shipped in the assets folder (assets/cloud/remote_table.json, read as a file address through
// the same code), so the game has its data offline too. A failed fetch, a table that is not
// JSON or has no record for the game leaves the keys as they were, with a log line.
//
// Save: saveValue() sends the named value to the same service (a JSON POST of a list of
// {"name", "value", "timeMs"} records to the table's address; one send at a time, values saved
// meanwhile go together in the next one) while that service is reachable (its table was fetched
// over http or https and no send has failed since); otherwise, and when a send fails, the value
// goes to the local outbox (cloud_data.h). The outbox is opened on first use, in `dataDir` when the
// scene sets it, else in the directory given to setDefaultDataDir, else in the game's data
// directory.
//
// Re-send: once the service is reachable (its table fetched over the web, and after each answered
// send) the records waiting in the outbox, from earlier runs or from failed sends, are sent too,
// oldest first and at most kResendBatch per send, and leave the outbox only when the service has
// answered for them. A record whose answer never came (the game stopped, the connector went with
// its scene) is sent again later: the service may see a value twice, never not at all.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/cloud_data.h"
#include "platform/cloud/web_fetch.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class CloudDataConnector : public Component {
 public:
  static constexpr std::string_view kShippedTable = "cloud/remote_table.json";
  static constexpr size_t kResendBatch = 200;  // outbox records in one send

  enum class FetchState { Idle, Fetching, Stored, Failed };

  std::string dataDir;       // "" for the default directory
  std::string tableAddress;  // "" for the host's setting or the shipped table
  std::string applicationId = "com.kestrane.razehold";  // the record's "bundleIdentifier"
  float timeoutSeconds = 10.0f;                         // a whole transfer
  int maxTableBytes = 256 * 1024;                       // a larger table is refused

  CloudDataConnector();

  // The directory hosts use for saved data (their --data-dir), for connectors without dataDir.
  static void setDefaultDataDir(std::optional<std::string> dir);
  // The table hosts name (their --cloud-table), for connectors without tableAddress.
  static void setDefaultTableAddress(std::optional<std::string> address);

  // Starts the fetch of the table; a fetch already running is not started twice.
  void FetchTable();
  FetchState fetchState() const { return state_; }
  // The address the fetch reads: the field, the host's setting or the shipped table.
  std::string effectiveTableAddress() const;
  // The limits every transfer of this connector uses (file addresses only from the assets).
  FetchLimits limits(size_t maxBytes) const;

  // Saves a value on the cloud: sent, or kept in the outbox. False when the value was refused.
  bool saveValue(std::string_view name, float value);
  // Whether values are sent to the service now rather than kept in the outbox.
  bool serviceReachable() const;
  // Values sent and not yet answered, and values waiting for the next send.
  size_t valuesInFlight() const { return inFlight_.size() + queued_.size(); }
  // Whether this connector is re-sending records of the outbox now.
  bool resendingOutbox() const { return resending_ > 0; }
  // The outbox, opened now if it is not yet.
  CloudData& data();

  void onDestroyed() override;

  static void describe(FieldTable<CloudDataConnector>& f) {
    f.field("dataDir", &CloudDataConnector::dataDir);
    f.field("tableAddress", &CloudDataConnector::tableAddress);
    f.field("applicationId", &CloudDataConnector::applicationId);
    f.field("timeoutSeconds", &CloudDataConnector::timeoutSeconds);
    f.field("maxTableBytes", &CloudDataConnector::maxTableBytes);
  }

 private:
  void onTableFetched(const std::string& address, const FetchResult& result);
  void sendQueued();
  void onValuesSent(const FetchResult& result);
  // Sends the oldest records of the outbox when the service is reachable, nothing else is
  // re-sending them, and there are some.
  void resendOutbox();
  void onOutboxSent(const FetchResult& result);
  void post(const std::vector<CloudRecord>& records,
            void (CloudDataConnector::*answer)(const FetchResult&));

  std::shared_ptr<CloudData> data_;
  FetchState state_ = FetchState::Idle;
  std::vector<CloudRecord> inFlight_;  // the send under way
  std::vector<CloudRecord> queued_;    // for the next send
  size_t resending_ = 0;               // outbox records in the re-send under way
};

}  // namespace rh

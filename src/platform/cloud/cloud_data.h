#pragma once
// The save side of the cloud data connector. "Save a value on the cloud" records the name, the
// value and the wall-clock time in a local outbox, from which a later sender uploads them; so
// nothing is lost while offline or if the game stops.
//
// The outbox is an append-only file of JSON lines, one record per line, each flushed as it is
// written:   {"name":"Crate","value":6.25,"timeMs":1718000000123}
// When no file can be used (no data directory, or the file cannot be opened or written) records
// are kept in memory instead, and a log line says so.
//
// Records leave the outbox only once the service has answered for them (dropOldest), so a value
// sent when the game stops is sent again at the next start rather than lost: at least once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/json_lines_file.h"

namespace rh {

struct CloudRecord {
  std::string name;
  float value = 0.0f;
  int64_t timeMs = 0;  // milliseconds since the Unix epoch
};

class CloudData {
 public:
  static constexpr std::string_view kOutboxFileName = "cloud_outbox.jsonl";

  // An outbox kept in memory only.
  CloudData();
  // An outbox in the file at `path`, appended to (created if missing). Falls back to memory,
  // with an error line, when the file cannot be opened.
  explicit CloudData(std::string path);
  // The outbox file in `dataDir` (resolveDataDir's result); memory with a warning for nullopt.
  static CloudData inDataDir(const std::optional<std::string>& dataDir);
  // The same, one object per file for the whole process: every connector that saves into a
  // directory shares its outbox, so records dropped by one are not appended to a stale file by
  // another. A memory outbox (nullopt) is its caller's own.
  static std::shared_ptr<CloudData> shared(const std::optional<std::string>& dataDir);

  CloudData(CloudData&&) noexcept = default;
  CloudData& operator=(CloudData&&) noexcept = default;

  // Records one value. Refuses (false, error line) an empty name or a value that is not finite,
  // which a remote table could not hold. A failed file write keeps the record in memory.
  bool saveValue(std::string_view name, float value);
  // Whether saveValue would take the value; logs why not.
  static bool acceptsValue(std::string_view name, float value);
  // Records a value that was checked already, with its own time (a send that failed).
  void keepRecord(CloudRecord record);

  bool isPersistent() const { return file_.isOpen(); }
  const std::string& path() const { return file_.path(); }  // "" for a memory outbox
  // Every record not yet sent, oldest first: those in the file (unreadable lines are skipped
  // with a warning) followed by those held in memory.
  std::vector<CloudRecord> pendingRecords() const;
  // How many records pendingRecords() would give (the file is read once, then counted on).
  size_t pendingCount() const;
  // Removes the `count` oldest records (those the service has taken). The file is rewritten in
  // one replacing step; false, with the records kept, when it cannot be.
  bool dropOldest(size_t count);

  // One re-send of the outbox at a time, whichever connector starts it: a second would send the
  // same records again and then drop records the first did not send.
  bool beginResend();
  void endResend() { resending_ = false; }

 private:
  JsonLinesFile file_;
  std::vector<CloudRecord> memory_;
  mutable std::optional<size_t> count_;  // unknown until first asked
  bool resending_ = false;
};

}  // namespace rh

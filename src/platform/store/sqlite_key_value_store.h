#pragma once
// The real key-value store: an SQLite file. Reads come from memory; a save writes only the
// keys changed since the last save, in one transaction, so a crash at any moment leaves the
// file as of the last completed commit. Unsaved writes are dropped when the store is destroyed.
//
// By default save() commits before it returns. After saveOnWriterThread() it only marks the
// save as wanted: at the end of the frame the changes are copied and a writer thread commits
// them, so the game thread never waits for the disk; flush() waits for the writer.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/store/sqlite_handles.h"
#include "platform/store/store_change_set.h"
#include "platform/store/store_lock.h"
#include "platform/store/store_writer_thread.h"
#include "platform/store/table_backed_store.h"

namespace rh {

class SqliteKeyValueStore : public TableBackedStore {
 public:
  struct OpenResult {
    std::unique_ptr<SqliteKeyValueStore> store;  // null on failure
    std::string problem;                         // why it failed
    bool fileAtFault = false;  // see StoreDatabaseOpen: moving the file aside may help
  };
  // Opens or creates the store file at `path` and reads every key into memory. Rows that
  // cannot be read are skipped with a warning and kept in the file: changes the game makes to
  // those keys are not saved. Does not repair or move anything.
  static OpenResult open(const std::string& path);

  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  // From now on commits run on a writer thread (see above). Call from the game thread.
  // `waitEachFrame` makes every frame's hand-over wait for its commit, so frames are never
  // folded together and a fixed run writes the same way every time (crash-point runs).
  void saveOnWriterThread(bool waitEachFrame = false);

  // Keeps the save's lock (see StoreLock) until the store is gone.
  void holdLock(StoreLock lock) { lock_ = std::move(lock); }

  void endFrame() override;
  bool flush() override;
  bool persistent() const override { return true; }

  const std::string& path() const { return path_; }

 protected:
  bool saveChanges() override;

 private:
  SqliteKeyValueStore(std::string path, SqliteDb db);
  int prepareStatements();
  int loadRows();
  // Copies the table's changes into `out` (without the unreadable keys) and marks them saved.
  void takeChanges(StoreChangeSet& out);
  // One transaction; SQLITE_DONE on success, else the error (and the transaction is undone).
  int commit(const StoreChangeSet& changes);
  int writeChanges(const StoreChangeSet& changes);  // inside the open transaction
  int bindValue(const StoreValue& value);
  void logFailure(const std::string& reason, std::size_t changesKept) const;
  void logWriterFailures();

  std::string path_;
  StoreLock lock_;  // released after the connection is closed
  SqliteDb db_;     // declared before the statements so it is closed after they are finalized
  SqliteStatement begin_;
  SqliteStatement commit_;
  SqliteStatement rollback_;
  SqliteStatement upsert_;
  SqliteStatement deleteOne_;
  SqliteStatement deleteEvery_;
  // Keys whose rows could not be read: kept in the file as they are.
  std::set<std::string, std::less<>> unreadable_;
  std::set<std::string, std::less<>> unreadableWarned_;
  StoreChangeSet changes_;  // reused for every save
  bool saveWanted_ = false;
  bool waitEachFrame_ = false;
  std::vector<StoreWriterThread::Failure> failures_;
  // Last: stopped (after its final commit) before the statements and the connection go.
  std::unique_ptr<StoreWriterThread> writer_;
};

}  // namespace rh

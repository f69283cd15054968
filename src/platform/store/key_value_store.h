#pragma once
// The game's persistent key-value store: settings and progress as int, float or string values
// under string keys. Reads and writes are immediate in memory; save() makes every write so far
// durable in one atomic step. Single-threaded: use it from the game thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // Each getter returns `fallback` when the key is missing or holds another type.
  virtual std::int32_t getInt(std::string_view key, std::int32_t fallback) const = 0;
  virtual float getFloat(std::string_view key, float fallback) const = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback) const = 0;

  // Setting a key that holds another type replaces it: the key takes the new type.
  virtual void setInt(std::string_view key, std::int32_t value) = 0;
  // NaN is refused with a warning (the key keeps its old value): SQLite cannot store it.
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;

  virtual bool has(std::string_view key) const = 0;
  // Every key, sorted (the debug inspector lists the store with it).
  virtual std::vector<std::string> keys() const = 0;
  virtual void deleteKey(std::string_view key) = 0;
  virtual void deleteAll() = 0;

  // Makes all writes so far durable, all or nothing. Returns false (and logs why) on failure;
  // the writes stay pending so a later save() retries them. Inside a StoreTransaction the save
  // waits for the transaction's end. A store that saves on a writer thread returns at once
  // and commits at the end of the frame (false then means the last commit failed); flush()
  // waits for it.
  bool save();

  // The engine calls this once at the end of every frame: a store with a writer thread hands
  // it the saves asked for during the frame, as one commit. Others need nothing.
  virtual void endFrame() {}
  // Waits until every save asked for so far is durable (at exit, on pause). False when the
  // last commit failed.
  virtual bool flush() { return save(); }

  // False for a store that lives only in memory: its saves vanish when the game exits.
  virtual bool persistent() const = 0;

 protected:
  // save() outside any transaction: the store's own way of making the writes durable.
  virtual bool saveChanges() = 0;
  bool inTransaction() const { return transactionDepth_ > 0; }

 private:
  friend class StoreTransaction;
  int transactionDepth_ = 0;
  bool saveHeldBack_ = false;  // save() was asked for inside the open transaction
};

// Makes the writes of one multi-key update (a purchase, the first-run set-up, a level's payment
// and record) all or nothing: every save() asked for while it is open is held back and done
// once, as one commit, when the outermost transaction ends. A kill during the update leaves
// the file as it was before it.
class StoreTransaction {
 public:
  explicit StoreTransaction(KeyValueStore& store);
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

 private:
  KeyValueStore& store_;
};

}  // namespace rh

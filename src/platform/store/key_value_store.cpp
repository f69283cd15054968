/*
 * Lets save() inside a transaction return true without writing, and leaves the single real save to
 * the destructor of the outermost StoreTransaction.
 */
#include "platform/store/key_value_store.h"

namespace rh {

bool KeyValueStore::save() {
  if (inTransaction()) {
    saveHeldBack_ = true;
    return true;
  }
  return saveChanges();
}

StoreTransaction::StoreTransaction(KeyValueStore& store) : store_(store) {
  ++store_.transactionDepth_;
}

StoreTransaction::~StoreTransaction() {
  if (--store_.transactionDepth_ > 0 || !store_.saveHeldBack_) return;
  store_.saveHeldBack_ = false;
  store_.saveChanges();
}

}  // namespace rh

#pragma once
// The cloud data connector as a scene component: callers hold a reference to it and save named
// values through it. Its outbox (cloud_data.h) is opened on first use, in `dataDir` when the
// scene sets it, else in the directory given to setDefaultDataDir, else in the game's data
// directory (resolveDataDir). Fetching the remote table and sending the outbox come later.

#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud/cloud_data.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class CloudDataConnector : public Component {
 public:
  std::string dataDir;  // "" for the default directory

  // The directory hosts use for saved data (their --data-dir), for connectors without dataDir.
  static void setDefaultDataDir(std::optional<std::string> dir);

  // Saves a value on the cloud: records it in the outbox. False when the value was refused.
  bool saveValue(std::string_view name, float value);
  // The outbox, opened now if it is not yet.
  CloudData& data();

  static void describe(FieldTable<CloudDataConnector>& f) {
    f.field("dataDir", &CloudDataConnector::dataDir);
  }

 private:
  std::optional<CloudData> data_;
};

}  // namespace rh

#include "platform/cloud/cloud_data_connector.h"

#include "platform/store/data_dir.h"

namespace rh {
namespace {

std::optional<std::string>& defaultDataDir() {
  static std::optional<std::string> dir;
  return dir;
}

}  // namespace

void CloudDataConnector::setDefaultDataDir(std::optional<std::string> dir) {
  defaultDataDir() = std::move(dir);
}

CloudData& CloudDataConnector::data() {
  if (!data_) {
    std::optional<std::string> dir = dataDir.empty() ? defaultDataDir() : dataDir;
    data_.emplace(CloudData::inDataDir(resolveDataDir(dir)));
  }
  return *data_;
}

bool CloudDataConnector::saveValue(std::string_view name, float value) {
  return data().saveValue(name, value);
}

}  // namespace rh

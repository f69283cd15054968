/*
 * Finds one application's record in a JSON table and copies its usable fields into the key-value
 * store. The search tolerates odd entries by skipping them, and the returned key names tell the
 * caller what was written.
 */
#include "platform/cloud/remote_table.h"

#include <nlohmann/json.hpp>

#include "platform/store/key_value_store.h"

namespace rh {
namespace {

// A value of another type counts as absent: a Version of 3 without quotes gives nullopt.
std::optional<std::string> stringField(const nlohmann::json& record, const char* name) {
  const auto it = record.find(name);
  if (it == record.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::optional<RemoteRecord> findGameRecord(std::string_view tableText,
                                           std::string_view applicationId, std::string* why) {
  const nlohmann::json table = nlohmann::json::parse(tableText, nullptr, false);
  if (table.is_discarded()) {
    if (why) *why = "not valid JSON";
    return std::nullopt;
  }
  // The list may be the whole document or sit under "records" in an object; an object without that
  // key leaves a null pointer, refused below.
  const nlohmann::json* records = &table;
  if (table.is_object()) {
    const auto it = table.find("records");
    records = it == table.end() ? nullptr : &*it;
  }
  if (!records || !records->is_array()) {
    if (why) *why = "not a list of records";
    return std::nullopt;
  }
  for (const nlohmann::json& record : *records) {
    if (!record.is_object()) continue;
    const std::optional<std::string> id = stringField(record, "bundleIdentifier");
    // The first match wins, so later duplicates are ignored.
    if (!id || *id != applicationId) continue;
    return RemoteRecord{stringField(record, "MoreGamesLink"),
                        stringField(record, "moreGamesImageLink"), stringField(record, "Version")};
  }
  if (why) *why = "no record for " + std::string(applicationId);
  return std::nullopt;
}

std::vector<std::string> storeRecord(const RemoteRecord& record, KeyValueStore& store) {
  std::vector<std::string> written;
  // The links are stored as a pair or not at all, so a new link never stands beside an old image.
  if (record.moreGamesLink && !record.moreGamesLink->empty() && record.moreGamesImageLink &&
      !record.moreGamesImageLink->empty()) {
    store.setString(remote_table::kMoreGamesLinksKey, *record.moreGamesLink);
    store.setString(remote_table::kMoreGameImageLinkKey, *record.moreGamesImageLink);
    written.emplace_back(remote_table::kMoreGamesLinksKey);
    written.emplace_back(remote_table::kMoreGameImageLinkKey);
  }
  if (record.version) {
    store.setString(remote_table::kVersionKey, *record.version);
    written.emplace_back(remote_table::kVersionKey);
  }
  if (!written.empty()) store.save();
  return written;
}

}  // namespace rh

#pragma once
// The remote table the game reads its cross-promotion and version data from: a JSON array of
// records (or an object holding that array under "records"), one record per game, found by
// its "bundleIdentifier". Reading it puts three of the record's fields into the key-value
// store:
//   "MoreGamesLink"      -> "MoreGamesLinks"     } only when both are non-empty strings
//   "moreGamesImageLink" -> "MoreGameImageLink"  }
//   "Version"            -> "Version"              when it is a string
// A table that is not JSON, or that has no record for the game, changes nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class KeyValueStore;

struct RemoteRecord {
  std::optional<std::string> moreGamesLink;       // "MoreGamesLink"
  std::optional<std::string> moreGamesImageLink;  // "moreGamesImageLink"
  std::optional<std::string> version;             // "Version"
};

namespace remote_table {
inline constexpr std::string_view kMoreGamesLinksKey = "MoreGamesLinks";
inline constexpr std::string_view kMoreGameImageLinkKey = "MoreGameImageLink";
inline constexpr std::string_view kVersionKey = "Version";
}  // namespace remote_table

// The first record whose "bundleIdentifier" is `applicationId`; nullopt with `why` set when the
// text is not a table or holds no such record. Fields that are not strings count as missing.
std::optional<RemoteRecord> findGameRecord(std::string_view tableText,
                                           std::string_view applicationId, std::string* why);

// Writes the record's fields under their keys as described above and saves the store. Returns
// the keys written.
std::vector<std::string> storeRecord(const RemoteRecord& record, KeyValueStore& store);

}  // namespace rh

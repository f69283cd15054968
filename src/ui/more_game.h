#pragma once
// The cross-promotion data: the promoted games' store links and pictures, read from the
// key-value store, where the cloud data connector on the same scene object puts the remote
// table's record. On its first frame it starts the connector's fetch, and moreGameLoadingTime
// seconds later it splits the two lists and downloads each picture (in the background; a
// picture's entry stays empty until its download ends). The quit screen's cards show them.
//
// One lives for the whole process: the first one survives scene loads, and a later one (the
// menu scene loaded again) removes its own object instead of fetching and downloading again.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"

namespace game {

class MoreGame : public rh::Component {
 public:
  static constexpr std::string_view MoreGameLink = "MoreGamesLinks";          // store links
  static constexpr std::string_view MoreGameImageLink = "MoreGameImageLink";  // picture addresses
  static constexpr std::string_view Version = "Version";  // the version the table announces

  inline static rh::Ref<MoreGame> instance;
  // The promoted games' store links, and their pictures by position (null until downloaded,
  // and when a download failed).
  inline static std::vector<std::string> MoreGameLinks;
  inline static std::vector<std::shared_ptr<rh::Texture>> moreGameImage;
  // Goes up whenever either list changes, so screens showing them know to look again.
  inline static uint32_t listsRevision = 0;

  int moreGameLoadingTime = 8;          // seconds after the first frame
  int maxImageBytes = 2 * 1024 * 1024;  // a larger picture file is refused
  int maxImagePixels = 1024 * 1024;     // a picture with more pixels is refused

  MoreGame();
  static void describe(rh::FieldTable<MoreGame>& f);

  void onCreated() override;
  void onFirstFrame() override;
  void onDestroyed() override;

  // Splits the stored lists and starts the picture downloads. While the connector's fetch is
  // still under way it waits for the fetch to end first, so the lists are those of this run's
  // table (a fast machine or a slow server would otherwise read last run's keys, or none).
  void Download();

 private:
  rh::Sequence downloadAfterFetch();
  void downloadNow();
  void startImageDownload(size_t position, const std::string& address);
  bool duplicate_ = false;
};

// "a,b,,c" -> {"a", "b", "", "c"}: every comma splits, empty entries stay.
std::vector<std::string> splitAtCommas(std::string_view text);

}  // namespace game

/*
 * Turns two comma-separated strings from the key-value store into the shared lists of links and
 * textures. The first frame schedules Download, which waits out a fetch still in progress and then
 * lets downloadNow split the strings and start one request per usable picture address. The answers
 * come back later and write into the static picture list by position, guarded by a generation
 * number.
 */
#include "ui/more_game.h"

#include "platform/cloud/cloud_data_connector.h"
#include "platform/cloud/web_requests.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"

namespace game {
namespace {

// Downloads started by an earlier Download() must not fill a list made since.
uint64_t& downloadGeneration() {
  // A function-local static, so that the picture callbacks, which hold no MoreGame pointer, can
  // compare with the current value.
  static uint64_t generation = 0;
  return generation;
}

}  // namespace

std::vector<std::string> splitAtCommas(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // For the last part `comma` is npos, and the oversized length makes substr take the rest. With
    // "a," the second round starts at 2, the text's length, which substr allows, and adds an empty
    // entry. Empty text gives one empty entry, not none.
    parts.emplace_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

MoreGame::MoreGame() {
  defineOperation("Download", &MoreGame::Download);
}

void MoreGame::describe(rh::FieldTable<MoreGame>& f) {
  f.field("moreGameLoadingTime", &MoreGame::moreGameLoadingTime);
  f.field("maxImageBytes", &MoreGame::maxImageBytes);
  f.field("maxImagePixels", &MoreGame::maxImagePixels);
}

void MoreGame::onCreated() {
  if (instance && instance.get() != this) {
    // Marks this one so that onFirstFrame does nothing should it still run after the destroy call.
    duplicate_ = true;
    engine().destroy(object());
    return;
  }
  instance = this;
  engine().keepAcrossLoads(object());
}

void MoreGame::onDestroyed() {
  // A duplicate going away must leave the surviving one's handle in place.
  if (instance.get() == this) instance = nullptr;
}

void MoreGame::onFirstFrame() {
  if (duplicate_) return;
  if (rh::CloudDataConnector* connector = object().getComponent<rh::CloudDataConnector>()) {
    connector->FetchTable();
  } else {
    rh::Log::warning("MoreGame: no cloud data connector on \"" + object().name() +
                     "\"; the stored lists are used as they are");
  }
  // Scheduled with or without a connector, since the store may already hold lists.
  callLater("Download", static_cast<float>(moreGameLoadingTime));
}

void MoreGame::Download() {
  const rh::CloudDataConnector* connector = object().getComponent<rh::CloudDataConnector>();
  if (connector && connector->fetchState() == rh::CloudDataConnector::FetchState::Fetching) {
    startSequence(downloadAfterFetch());
    return;
  }
  downloadNow();
}

rh::Sequence MoreGame::downloadAfterFetch() {
  // Held as a Ref because the wait spans frames: if the connector goes away meanwhile, get() gives
  // null and the wait ends. A failed fetch ends it too, and the stored strings are used as they
  // are.
  const rh::Ref<rh::CloudDataConnector> connector(object().getComponent<rh::CloudDataConnector>());
  co_await rh::until([connector] {
    const rh::CloudDataConnector* c = connector.get();
    return !c || c->fetchState() != rh::CloudDataConnector::FetchState::Fetching;
  });
  downloadNow();
}

void MoreGame::downloadNow() {
  rh::KeyValueStore& store = engine().store();
  const std::string links = store.getString(MoreGameLink, "");
  // An empty string leaves the links already in the list untouched.
  if (!links.empty()) {
    MoreGameLinks = splitAtCommas(links);
    ++listsRevision;
  }
  const std::string images = store.getString(MoreGameImageLink, "");
  if (images.empty()) return;
  const std::vector<std::string> addresses = splitAtCommas(images);
  // All slots exist before the first request starts, so answers may arrive in any order. The
  // generation is raised before the loop too, so the new requests carry the new number.
  moreGameImage.assign(addresses.size(), nullptr);
  ++listsRevision;
  ++downloadGeneration();
  for (size_t i = 0; i < addresses.size(); ++i) {
    rh::Log::info("ImageURL:" + addresses[i]);
    startImageDownload(i, addresses[i]);
  }
}

void MoreGame::startImageDownload(size_t position, const std::string& address) {
  const rh::CloudDataConnector* connector = object().getComponent<rh::CloudDataConnector>();
  // A relative name is taken from the table's own folder or host (the shipped table names the
  // pictures shipped beside it).
  const std::string resolved =
      connector ? rh::resolveReference(connector->effectiveTableAddress(), address) : address;
  if (resolved.empty()) {
    rh::Log::warning("MoreGame: picture " + std::to_string(position + 1) +
                     " has no usable address \"" + address + "\"");
    return;
  }
  rh::FetchLimits limits;
  if (connector) limits = connector->limits(0);
  // Zero and negative settings become 0; a negative int cast straight to size_t would turn into a
  // huge limit.
  limits.maxBytes = maxImageBytes > 0 ? static_cast<size_t>(maxImageBytes) : 0;
  limits.localRoot = engine().assetsDir();
  const size_t maxPixels = maxImagePixels > 0 ? static_cast<size_t>(maxImagePixels) : 0;
  const uint64_t generation = downloadGeneration();
  rh::WebRequests::of(engine()).getImage(
      resolved, limits, maxPixels,
      [position, generation, resolved](const rh::FetchResult& result,
                                       std::shared_ptr<const rh::DecodedImage> image) {
        // A request of generation 1 that ends after the counter reached 2 is dropped, even if its
        // position exists in the new list.
        if (generation != downloadGeneration() || position >= moreGameImage.size()) return;
        if (!image) {
          rh::Log::warning("MoreGame: picture " + std::to_string(position + 1) + " from " +
                           resolved + " not loaded (" + result.error + ")");
          moreGameImage[position] = nullptr;
          ++listsRevision;
          return;
        }
        auto texture = std::make_shared<rh::Texture>();
        texture->setName("moregame/" + std::to_string(position + 1));
        texture->width = image->width;
        texture->height = image->height;
        texture->rgba = image->rgba;
        moreGameImage[position] = std::move(texture);
        ++listsRevision;
      });
}

}  // namespace game

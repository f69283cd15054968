/*
 * Simulates an advert network locally: load outcomes are drawn from a seeded random generator and
 * timed by the engine's real time. Calls such as load and show change a unit's state at once but
 * only queue their events; onFrameBegin then completes initialisation, finishes due loads,
 * refreshes banners, advances the shown advert and delivers the queue to subscribers. Full-screen
 * adverts are loaded, shown once and used up, one on screen at a time, while banners must be
 * created first and reload themselves while visible. Initialisation has to complete before a load
 * or show can succeed.
 */
#include "platform/adsdk/ad_network.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {

// Real time advances by whole frames of floating-point seconds; a due time reached "exactly"
// must not slip a frame through rounding.
constexpr double kTimeEpsilon = 1e-9;

constexpr std::string_view kRewardLabel = "reward";
constexpr int kRewardAmount = 1;
// Initial room in the event lists, not a limit: they grow when more events are queued in one
// frame.
constexpr size_t kQueueCapacity = 64;

// Appended piece by piece: GCC 12 at -O3 reports a false overlap (-Wrestrict) for
// "\"" + std::string(id).
std::string quoted(std::string_view id) {
  std::string text;
  text.reserve(id.size() + 2);
  text += '"';
  text += id;
  text += '"';
  return text;
}

}  // namespace

struct AdNetwork::Unit {
  AdFormat format = AdFormat::Interstitial;
  std::string id;
  bool loading = false;
  // Meaningful only while loading is true; finishLoads reads it once loadDue is reached.
  bool fills = false;  // the outcome of the load in flight, drawn when it was requested
  double loadDue = 0.0;
  bool ready = false;  // full-screen: an advert is loaded; banner: it holds an advert
  AdUnitStats stats;
  // Banners only.
  bool created = false;
  bool visible = false;
  bool autoRefresh = true;
  // Set when a load finishes and cleared when the refresh starts, so the refresh interval runs
  // from the last answer, not from the last request.
  bool refreshScheduled = false;
  double refreshAt = 0.0;
  BannerPosition position = BannerPosition::BottomCenter;
  glm::vec4 background{0.0f, 0.0f, 0.0f, 0.0f};
};

// The seed is read from settings_ here, so the class must declare settings_ before random_:
// members are initialised in declaration order.
AdNetwork::AdNetwork(Engine& engine)
    : EngineSystem(SystemOrder::Adverts), engine_(engine), random_(settings_.seed) {
  // Both lists get the room because deliverQueued swaps them, and each takes its turn at
  // collecting events.
  queue_.reserve(kQueueCapacity);
  delivering_.reserve(kQueueCapacity);
}

// Defined here because Unit is complete only in this file, and destroying the owning pointers
// needs the complete type.
AdNetwork::~AdNetwork() = default;

AdNetwork& AdNetwork::of(Engine& engine) {
  return engine.service<AdNetwork>();
}

// Refused settings leave the current ones and the random sequence untouched. Accepted ones restart
// the sequence from the seed; a load already in flight keeps its due time and its drawn outcome,
// while an advert on screen follows the new durations from the next check.
bool AdNetwork::setSettings(const AdNetworkSettings& settings) {
  const std::string error = validateAdNetworkSettings(settings);
  if (!error.empty()) {
    Log::error("AdNetwork: settings refused: " + error);
    return false;
  }
  settings_ = settings;
  random_.seed(settings_.seed);
  Log::info("AdNetwork: settings " + formatAdNetworkSettings(settings_));
  return true;
}

// Real time, because game time waits while an advert covers the game and the advert's own
// countdown would never end.
double AdNetwork::now() const {
  return engine_.time().realTime;
}

// ---- Initialisation and events ----

void AdNetwork::initialize(std::string_view sdkKey) {
  if (initialising_ || initialised_) {
    Log::warning("AdNetwork: initialise called again; ignored");
    return;
  }
  initialising_ = true;
  // Only the due time is set here. Until onFrameBegin reaches it, initialised_ stays false and
  // loads and shows are answered with NotInitialised.
  initialisedAt_ = now() + settings_.latency;
  sdkKeyGiven_ = !sdkKey.empty();
  // The log gets the key's length, never the key itself.
  Log::info(sdkKeyGiven_ ? "AdNetwork: initialising the local network with an SDK key of " +
                               std::to_string(sdkKey.size()) + " characters"
                         : std::string("AdNetwork: initialising the local network without an SDK "
                                       "key (none is needed here)"));
}

int AdNetwork::subscribeInitialised(InitialisedHandler handler) {
  // All subscribers share one list, and a notice carries either a configuration or an advert
  // event. The null check lets this handler skip the advert events.
  return subscribers_.add([handler = std::move(handler)](const Notice& n) {
    if (n.config && handler) handler(*n.config);
  });
}

int AdNetwork::subscribe(AdFormat format, AdEventKind kind, EventHandler handler) {
  return subscribers_.add([format, kind, handler = std::move(handler)](const Notice& n) {
    if (n.info && n.info->format == format && n.info->kind == kind && handler) handler(*n.info);
  });
}

// A handler may be running right now: the list frees it only after the delivery.
void AdNetwork::unsubscribe(int id) {
  subscribers_.remove(id);
}

void AdNetwork::queue(AdEventKind kind, size_t unit, AdError error) {
  // The unit is kept as an index into units_, which stays valid because units are appended and not
  // removed or reordered.
  queue_.push_back({false, kind, unit, error});
}

void AdNetwork::onFrameBegin(Engine&) {
  const double time = now();
  if (initialising_ && time + kTimeEpsilon >= initialisedAt_) {
    initialising_ = false;
    initialised_ = true;
    queue_.push_back({true, AdEventKind::Loaded, 0, AdError::None});
  }
  // The steps run before the delivery so that what they raise is heard in this same frame, after
  // the events queued by calls made since the last one.
  finishLoads(time);
  refreshBanners(time);
  advanceShownAd(time);
  deliverQueued();
}

void AdNetwork::deliverQueued() {
  if (queue_.empty()) return;
  // Events raised by the handlers go into the other list and wait for the next frame.
  delivering_.swap(queue_);
  for (const QueuedEvent& e : delivering_) deliver(e);
  delivering_.clear();
}

void AdNetwork::deliver(const QueuedEvent& e) {
  // Handlers subscribed while this event is delivered hear only later events.
  if (e.initialised) {
    // The consent flags are read at delivery, so changes made while initialisation was pending are
    // included.
    const AdSdkConfiguration config{hasUserConsent_, ageRestrictedUser_, doNotSell_, sdkKeyGiven_};
    subscribers_.notify(Notice{&config, nullptr});
    return;
  }
  // A handler may load a new id and so grow units_; this reference survives because the vector
  // holds pointers and the Unit itself does not move.
  const Unit& unit = *units_[e.unit];
  AdEventInfo info;
  info.format = unit.format;
  info.kind = e.kind;
  info.adUnitId = unit.id;
  info.error = e.error;
  if (e.kind == AdEventKind::RewardReceived) info.reward = {kRewardLabel, kRewardAmount};
  if (e.kind == AdEventKind::RevenuePaid) info.revenue = settings_.revenue;
  subscribers_.notify(Notice{nullptr, &info});
}

// ---- Units and loads ----

size_t AdNetwork::unitIndex(AdFormat format, std::string_view adUnitId) {
  // Format and id together identify a unit, so one id used for two formats gives two units with
  // separate states and counts. An unknown pair is added, which also makes it appear in the
  // debugger.
  for (size_t i = 0; i < units_.size(); ++i) {
    if (units_[i]->format == format && units_[i]->id == adUnitId) return i;
  }
  auto u = std::make_unique<Unit>();
  u->format = format;
  u->id = std::string(adUnitId);
  units_.push_back(std::move(u));
  return units_.size() - 1;
}

// Unlike unitIndex, this adds nothing: merely asking about a unit leaves the list as it was.
const AdNetwork::Unit* AdNetwork::findUnit(AdFormat format, std::string_view adUnitId) const {
  for (const auto& u : units_) {
    if (u->format == format && u->id == adUnitId) return u.get();
  }
  return nullptr;
}

void AdNetwork::startLoad(size_t index) {
  Unit& u = *units_[index];
  // Counted before any check, so requests can exceed fills plus failures: two calls during one
  // load that fills give 2 requests and 1 fill.
  ++u.stats.loadRequests;
  AdError error = AdError::None;
  if (u.id.empty()) {
    error = AdError::InvalidUnit;
  } else if (!initialised_) {
    error = AdError::NotInitialised;
  }
  if (error != AdError::None) {
    ++u.stats.failures;
    u.stats.lastError = error;
    queue(AdEventKind::LoadFailed, index, error);
    return;
  }
  if (u.loading) return;  // the answer in flight covers this request too
  // A full-screen advert in stock is announced again without a new draw or fill count. A banner
  // goes on instead, since loading it again is how its advert is replaced.
  if (u.format != AdFormat::Banner && u.ready) {
    queue(AdEventKind::Loaded, index);
    return;
  }
  u.loading = true;
  u.loadDue = now() + settings_.latency;
  // Drawn on every load, so the outcome of each load depends only on the seed and the order of
  // the requests.
  const float draw = random_.value01();
  // The first test makes a fill of 1.0 certain whatever the draw. With a fill of 0.25, a draw of
  // 0.1 fills and one of 0.7 fails.
  u.fills = settings_.fill >= 1.0 || draw < settings_.fill;
}

void AdNetwork::finishLoads(double time) {
  for (size_t i = 0; i < units_.size(); ++i) {
    Unit& u = *units_[i];
    if (!u.loading || time + kTimeEpsilon < u.loadDue) continue;
    u.loading = false;
    // Scheduled whether the load filled or failed, so a visible banner without an advert tries
    // again after the same interval.
    if (u.format == AdFormat::Banner) {
      u.refreshScheduled = true;
      u.refreshAt = time + settings_.bannerRefresh;
    }
    if (u.fills) {
      u.ready = true;
      ++u.stats.fills;
      u.stats.lastError = AdError::None;
      queue(AdEventKind::Loaded, i);
    } else {
      // A failed banner refresh keeps the advert it already shows.
      const AdError error =
          settings_.failure == AdLoadFailure::NoFill ? AdError::NoFill : AdError::Network;
      ++u.stats.failures;
      u.stats.lastError = error;
      queue(AdEventKind::LoadFailed, i, error);
    }
  }
}

void AdNetwork::load(AdFormat format, std::string_view adUnitId) {
  if (format == AdFormat::Banner) {
    loadBanner(adUnitId);
    return;
  }
  startLoad(unitIndex(format, adUnitId));
}

bool AdNetwork::isReady(AdFormat format, std::string_view adUnitId) const {
  // Banners are never reported ready here; their advert shows up as hasAdvert in the banner view.
  if (format == AdFormat::Banner || !initialised_) return false;
  const Unit* u = findUnit(format, adUnitId);
  return u && u->ready;
}

AdUnitStats AdNetwork::unitStats(AdFormat format, std::string_view adUnitId) const {
  const Unit* u = findUnit(format, adUnitId);
  return u ? u->stats : AdUnitStats{};
}

// ---- Shown full-screen adverts ----

void AdNetwork::show(AdFormat format, std::string_view adUnitId) {
  if (format == AdFormat::Banner) {
    showBanner(adUnitId);
    return;
  }
  const size_t index = unitIndex(format, adUnitId);
  Unit& u = *units_[index];
  AdError error = AdError::None;
  // The first matching reason is the one reported, so a unit that is not ready still answers
  // AlreadyShowing while another advert is up. A refusal does not use up a loaded advert.
  if (!initialised_) {
    error = AdError::NotInitialised;
  } else if (u.id.empty()) {
    error = AdError::InvalidUnit;
  } else if (showing_.active) {
    error = AdError::AlreadyShowing;
  } else if (!u.ready) {
    error = AdError::NotReady;
  }
  if (error != AdError::None) {
    u.stats.lastError = error;
    queue(AdEventKind::DisplayFailed, index, error);
    return;
  }
  u.ready = false;  // a shown advert is used up, whatever happens next
  ++u.stats.shows;
  // This viewer setting fails after the advert is taken: the show is counted and a new load is
  // needed, but the game is never covered and no Displayed or Hidden event follows.
  if (settings_.viewer == AdViewer::Fail) {
    u.stats.lastError = AdError::DisplayFailed;
    queue(AdEventKind::DisplayFailed, index, AdError::DisplayFailed);
    return;
  }
  showing_ = {true, index, now(), false};
  // The advert covers the game until it is hidden: game time, sound and the UI wait.
  engine_.setCovered(true);
  queue(AdEventKind::Displayed, index);
  queue(AdEventKind::RevenuePaid, index);
}

void AdNetwork::earnReward() {
  // The flag keeps the reward to one per showing; without it, an advert left open past its end
  // would pay again on every frame.
  showing_.rewardEarned = true;
  queue(AdEventKind::RewardReceived, showing_.unit);
}

void AdNetwork::hideShownAd() {
  showing_.active = false;
  engine_.setCovered(false);
  // Callers earn the reward before hiding, so subscribers hear RewardReceived ahead of Hidden.
  queue(AdEventKind::Hidden, showing_.unit);
}

void AdNetwork::advanceShownAd(double time) {
  if (!showing_.active) return;
  const double elapsed = time - showing_.startedAt + kTimeEpsilon;
  if (settings_.viewer == AdViewer::Close) {
    if (elapsed >= settings_.closeAfter) hideShownAd();  // closed early: no reward
    return;
  }
  if (elapsed < settings_.adSeconds) return;
  if (units_[showing_.unit]->format == AdFormat::Rewarded && !showing_.rewardEarned) earnReward();
  // With any viewer setting other than Watch or Close, the advert stays up after its end until
  // closeShownAd is called.
  if (settings_.viewer == AdViewer::Watch) hideShownAd();
}

std::optional<ShownAd> AdNetwork::shownAd() const {
  if (!showing_.active) return std::nullopt;
  const Unit& u = *units_[showing_.unit];
  const double elapsed = now() - showing_.startedAt;
  ShownAd view;
  view.format = u.format;
  view.adUnitId = u.id;
  view.secondsLeft = std::max(0.0, settings_.adSeconds - elapsed);
  view.closeable = elapsed + kTimeEpsilon >= settings_.closeAfter;
  view.rewardEarned = showing_.rewardEarned;
  return view;
}

// False means nothing was closed: no advert is up or closeAfter has not passed. With closeAfter 5
// and adSeconds 30, closing a rewarded advert at 12 seconds pays nothing; at 30 it pays first, if
// the frame step has not already done so, and then hides.
bool AdNetwork::closeShownAd() {
  if (!showing_.active) return false;
  const double elapsed = now() - showing_.startedAt + kTimeEpsilon;
  if (elapsed < settings_.closeAfter) return false;
  if (units_[showing_.unit]->format == AdFormat::Rewarded && !showing_.rewardEarned &&
      elapsed >= settings_.adSeconds) {
    earnReward();
  }
  hideShownAd();
  return true;
}

bool AdNetwork::clickShownAd() {
  if (!showing_.active) return false;
  // A click only raises the event; the advert stays up and its countdown goes on.
  queue(AdEventKind::Clicked, showing_.unit);
  return true;
}

// ---- Banners ----

AdNetwork::Unit* AdNetwork::bannerOrWarn(std::string_view adUnitId, const char* action) {
  // A unit can exist without having been created as a banner, for example after a refused
  // loadBanner, so the created flag is checked as well.
  for (auto& u : units_) {
    if (u->format == AdFormat::Banner && u->id == adUnitId && u->created) return u.get();
  }
  Log::warning("AdNetwork: banner " + quoted(adUnitId) + " was not created; cannot " + action);
  return nullptr;
}

void AdNetwork::createBanner(std::string_view adUnitId, BannerPosition position) {
  const size_t index = unitIndex(AdFormat::Banner, adUnitId);
  Unit& u = *units_[index];
  // Creating the same banner again hides it and drops its advert, but keeps its background and
  // counts. A load still in flight is not restarted; its answer serves the new banner.
  u.created = true;
  u.visible = false;
  u.ready = false;
  u.autoRefresh = true;
  u.refreshScheduled = false;
  u.position = position;
  startLoad(index);
}

void AdNetwork::setBannerBackgroundColor(std::string_view adUnitId, glm::vec4 colour) {
  if (Unit* u = bannerOrWarn(adUnitId, "set its background")) u->background = colour;
}

void AdNetwork::showBanner(std::string_view adUnitId) {
  // Showing does not wait for an advert; a visible banner may still be empty until its load fills.
  if (Unit* u = bannerOrWarn(adUnitId, "show it")) u->visible = true;
}

void AdNetwork::hideBanner(std::string_view adUnitId) {
  if (Unit* u = bannerOrWarn(adUnitId, "hide it")) u->visible = false;
}

void AdNetwork::loadBanner(std::string_view adUnitId) {
  const size_t index = unitIndex(AdFormat::Banner, adUnitId);
  Unit& u = *units_[index];
  if (!u.created) {
    // Answered like any failed load, so callers waiting for an answer get one.
    Log::warning("AdNetwork: banner " + quoted(adUnitId) + " was not created; cannot load it");
    ++u.stats.loadRequests;
    ++u.stats.failures;
    u.stats.lastError = AdError::InvalidUnit;
    queue(AdEventKind::LoadFailed, index, AdError::InvalidUnit);
    return;
  }
  startLoad(index);
}

void AdNetwork::startBannerAutoRefresh(std::string_view adUnitId) {
  if (Unit* u = bannerOrWarn(adUnitId, "start its refresh")) u->autoRefresh = true;
}

void AdNetwork::stopBannerAutoRefresh(std::string_view adUnitId) {
  // A load in flight still finishes, and the due time is kept: if it has passed when refreshing is
  // allowed again, a visible banner reloads on the next frame.
  if (Unit* u = bannerOrWarn(adUnitId, "stop its refresh")) u->autoRefresh = false;
}

void AdNetwork::refreshBanners(double time) {
  for (size_t i = 0; i < units_.size(); ++i) {
    Unit& u = *units_[i];
    // A hidden banner keeps its due time without loading. Due at 40 seconds but hidden from 20 to
    // 50, it reloads on the first frame after it is shown again.
    if (u.format != AdFormat::Banner || !u.created || !u.visible || !u.autoRefresh || u.loading ||
        !u.refreshScheduled || time + kTimeEpsilon < u.refreshAt) {
      continue;
    }
    u.refreshScheduled = false;
    startLoad(i);
  }
}

std::optional<BannerView> AdNetwork::banner(std::string_view adUnitId) const {
  const Unit* u = findUnit(AdFormat::Banner, adUnitId);
  if (!u || !u->created) return std::nullopt;
  BannerView view;
  view.adUnitId = u->id;
  view.position = u->position;
  view.background = u->background;
  view.visible = u->visible;
  view.hasAdvert = u->ready;
  view.loading = u->loading;
  view.autoRefresh = u->autoRefresh;
  return view;
}

// ---- Mediation debugger ----

MediationDebuggerModel AdNetwork::mediationDebugger() const {
  MediationDebuggerModel model;
  model.initialised = initialised_;
  model.sdkKeyGiven = sdkKeyGiven_;
  model.hasUserConsent = hasUserConsent_;
  model.ageRestrictedUser = ageRestrictedUser_;
  model.doNotSell = doNotSell_;
  model.settings = formatAdNetworkSettings(settings_);
  for (size_t i = 0; i < units_.size(); ++i) {
    const Unit& u = *units_[i];
    MediationDebuggerRow row;
    row.format = u.format;
    row.adUnitId = u.id;
    row.loadRequests = u.stats.loadRequests;
    row.fills = u.stats.fills;
    row.failures = u.stats.failures;
    row.shows = u.stats.shows;
    row.lastError = u.stats.lastError;
    // The first match wins. A banner whose refresh failed still reads "loaded" because it keeps
    // its advert; the failure is visible in the last error.
    const char* state = u.loading                                 ? "loading"
                        : u.ready && u.format == AdFormat::Banner ? "loaded"
                        : u.ready                                 ? "ready"
                        : u.stats.lastError != AdError::None      ? "failed"
                                                                  : "idle";
    // Showing cleared the ready flag, so without this the unit on screen would read "idle", or
    // "loading" if its next advert is already requested.
    if (showing_.active && showing_.unit == i) state = "showing";
    if (u.format == AdFormat::Banner) {
      row.state = !u.created ? std::string("not created")
                             : std::string(state) + (u.visible ? ", visible" : ", hidden");
    } else {
      row.state = state;
    }
    model.units.push_back(std::move(row));
  }
  return model;
}

void AdNetwork::showMediationDebugger() {
  debuggerOpen_ = true;
  // Logs a snapshot taken at this moment; later changes need another call.
  for (const std::string& line : mediationDebuggerLines(mediationDebugger())) Log::info(line);
}

}  // namespace rh

#pragma once
// The ad-mediation network. There is no advert server here, so this is a local network that
// behaves like one: consent flags, initialisation with a key, interstitial, rewarded, app-open
// and banner units that load (fill or fail) after a latency in real time, and shown adverts that
// the "player" watches, closes or that fail to display, as AdNetworkSettings say.
//
// Every answer is an event delivered on the engine's main thread, in this system's frame-begin
// phase: never from inside the call that caused it, so a handler may call the network again
// freely. Events raised while handlers run wait for the next frame. The same settings and the
// same calls give the same events (the fill draws come from the settings' seed).
//
// Main thread only, like the rest of the engine.

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adsdk/ad_mediation_debugger.h"
#include "platform/adsdk/ad_network_settings.h"
#include "platform/adsdk/ad_types.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/listener_list.h"
#include "platform/math/random.h"

namespace rh {

class Engine;

// What the network tells the initialised handlers.
struct AdSdkConfiguration {
  bool hasUserConsent = false;
  bool ageRestrictedUser = false;
  bool doNotSell = false;
  bool sdkKeyGiven = false;
};

// The full-screen advert on screen, for a window host to draw with its countdown and close
// button.
struct ShownAd {
  AdFormat format = AdFormat::Interstitial;
  std::string_view adUnitId;  // valid as long as the network
  double secondsLeft = 0.0;   // until the advert has played to its end
  bool closeable = false;     // the close button is showing
  bool rewardEarned = false;  // rewarded adverts: watched to the end
};

// A banner as a window host draws it: shown when visible and holding an advert.
struct BannerView {
  std::string_view adUnitId;  // valid as long as the network
  BannerPosition position = BannerPosition::BottomCenter;
  glm::vec4 background{0.0f, 0.0f, 0.0f, 0.0f};
  bool visible = false;
  bool hasAdvert = false;
  bool loading = false;
  bool autoRefresh = true;
};

// Counters per unit, for the mediation debugger and tests.
struct AdUnitStats {
  int loadRequests = 0;  // every load call, including automatic banner refreshes
  int fills = 0;
  int failures = 0;
  int shows = 0;
  AdError lastError = AdError::None;
};

class AdNetwork : public EngineSystem {
 public:
  using EventHandler = std::function<void(const AdEventInfo&)>;
  using InitialisedHandler = std::function<void(const AdSdkConfiguration&)>;

  explicit AdNetwork(Engine& engine);
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // The engine's network, installed on first use with default settings.
  static AdNetwork& of(Engine& engine);

  // Applies to requests made from now on and restarts the fill draws from the seed. Settings
  // that fail validateAdNetworkSettings are refused with an error line (false).
  bool setSettings(const AdNetworkSettings& settings);
  const AdNetworkSettings& settings() const { return settings_; }

  // ---- Consent (set before initialising) ----
  void setHasUserConsent(bool consent) { hasUserConsent_ = consent; }
  bool hasUserConsent() const { return hasUserConsent_; }
  void setIsAgeRestrictedUser(bool restricted) { ageRestrictedUser_ = restricted; }
  bool isAgeRestrictedUser() const { return ageRestrictedUser_; }
  void setDoNotSell(bool doNotSell) { doNotSell_ = doNotSell; }
  bool doNotSell() const { return doNotSell_; }

  // ---- Initialisation ----
  // Starts initialising; the initialised handlers hear of it after the latency. The local
  // network accepts any key, the empty one too; the key is never written to the log. A second
  // call is ignored with a warning.
  void initialize(std::string_view sdkKey);
  bool isInitialised() const { return initialised_; }
  bool isInitialising() const { return initialising_; }

  // ---- Events ----
  // Handlers run in subscription order. Returns an id for unsubscribe.
  int subscribeInitialised(InitialisedHandler handler);
  int subscribe(AdFormat format, AdEventKind kind, EventHandler handler);
  // Safe from inside a handler; the handler is not called again.
  void unsubscribe(int id);

  // ---- Full-screen formats (interstitial, rewarded, app-open) ----
  // Every load gets one answer (Loaded or LoadFailed); a load while one is in flight shares its
  // answer, a load while an advert is ready answers Loaded at once. Errors (empty unit id, not
  // initialised) are answered as events too.
  void load(AdFormat format, std::string_view adUnitId);
  bool isReady(AdFormat format, std::string_view adUnitId) const;
  // Displayed and RevenuePaid, then (as the viewer setting decides) RewardReceived and Hidden;
  // or DisplayFailed. Showing uses up the loaded advert. From the show until the advert is
  // hidden the engine is covered (Engine::setCovered): game time, sound and the UI wait.
  void show(AdFormat format, std::string_view adUnitId);

  void loadInterstitial(std::string_view id) { load(AdFormat::Interstitial, id); }
  bool isInterstitialReady(std::string_view id) const {
    return isReady(AdFormat::Interstitial, id);
  }
  void showInterstitial(std::string_view id) { show(AdFormat::Interstitial, id); }
  void loadRewarded(std::string_view id) { load(AdFormat::Rewarded, id); }
  bool isRewardedReady(std::string_view id) const { return isReady(AdFormat::Rewarded, id); }
  void showRewarded(std::string_view id) { show(AdFormat::Rewarded, id); }
  void loadAppOpen(std::string_view id) { load(AdFormat::AppOpen, id); }
  bool isAppOpenReady(std::string_view id) const { return isReady(AdFormat::AppOpen, id); }
  void showAppOpen(std::string_view id) { show(AdFormat::AppOpen, id); }

  // The advert on screen, if any.
  std::optional<ShownAd> shownAd() const;
  // The player pressed the close button: false (nothing happens) while it is not showing.
  bool closeShownAd();
  // The player tapped the advert: a Clicked event. False when none is on screen.
  bool clickShownAd();

  // ---- Banners ----
  // Creating (again) starts a fresh load; the banner stays hidden until showBanner. Automatic
  // refresh is on after creation and reloads a visible banner every bannerRefresh seconds.
  void createBanner(std::string_view adUnitId, BannerPosition position);
  void setBannerBackgroundColor(std::string_view adUnitId, glm::vec4 colour);
  void showBanner(std::string_view adUnitId);
  void hideBanner(std::string_view adUnitId);
  void loadBanner(std::string_view adUnitId);
  void startBannerAutoRefresh(std::string_view adUnitId);
  void stopBannerAutoRefresh(std::string_view adUnitId);
  std::optional<BannerView> banner(std::string_view adUnitId) const;

  // ---- Mediation debugger ----
  // Opens the debugger panel (a window host draws mediationDebugger() while it is open) and
  // writes the panel to the log.
  void showMediationDebugger();
  void closeMediationDebugger() { debuggerOpen_ = false; }
  bool isMediationDebuggerOpen() const { return debuggerOpen_; }
  MediationDebuggerModel mediationDebugger() const;

  AdUnitStats unitStats(AdFormat format, std::string_view adUnitId) const;

  void onFrameBegin(Engine& engine) override;

 private:
  struct Unit;
  // What a subscriber hears: the network's initialisation, or one event.
  struct Notice {
    const AdSdkConfiguration* config;
    const AdEventInfo* info;
  };
  struct QueuedEvent {
    bool initialised = false;  // the initialised notice rather than an advert event
    AdEventKind kind = AdEventKind::Loaded;
    size_t unit = 0;
    AdError error = AdError::None;
  };
  struct Showing {
    bool active = false;
    size_t unit = 0;
    double startedAt = 0.0;
    bool rewardEarned = false;
  };

  double now() const;
  size_t unitIndex(AdFormat format, std::string_view adUnitId);
  const Unit* findUnit(AdFormat format, std::string_view adUnitId) const;
  Unit* bannerOrWarn(std::string_view adUnitId, const char* action);
  void startLoad(size_t unit);
  void finishLoads(double time);
  void refreshBanners(double time);
  void advanceShownAd(double time);
  void earnReward();
  void hideShownAd();
  void queue(AdEventKind kind, size_t unit, AdError error = AdError::None);
  void deliverQueued();
  void deliver(const QueuedEvent& event);

  Engine& engine_;
  AdNetworkSettings settings_;
  Random random_;
  bool hasUserConsent_ = false;
  bool ageRestrictedUser_ = false;
  bool doNotSell_ = false;
  bool initialising_ = false;
  bool initialised_ = false;
  double initialisedAt_ = 0.0;
  bool sdkKeyGiven_ = false;
  bool debuggerOpen_ = false;
  // Units are held by pointer: handlers may add units while one is running.
  std::vector<std::unique_ptr<Unit>> units_;
  ListenerList<const Notice&> subscribers_;  // in subscription order
  std::vector<QueuedEvent> queue_;           // raised since the last delivery
  std::vector<QueuedEvent> delivering_;      // being delivered now
  Showing showing_;
};

}  // namespace rh

#pragma once
// The ad mediation SDK as the game uses it: given the app's key it initialises, then loads,
// checks and shows interstitials and rewarded videos by ad unit, and keeps a banner. Every result
// comes back as one of the events below, on the main thread in a later frame; no call blocks or
// fails towards its caller. A shown ad takes the foreground: the app is paused until it closes.
//
// LocalAdMediation is the stand-in this build ships. It fills every load after a short wait and
// plays a shown ad for a few seconds, unless a test scripts other outcomes (no fill, a display
// failure, an early close). In the window it draws a full-screen placeholder ad with a countdown
// and a close button; the back key closes the ad on screen too. Every call and every event is appended as a JSON line
// to "ad_mediation_calls.jsonl" in the data folder (the ready checks are asked every frame and are not recorded; the
// SDK key is recorded by its length only).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class AdPlaceholderView;
class Engine;

struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

struct AdSdkConfiguration {
  bool initialized = true;
  std::string countryCode;
};

enum class AdBannerPosition { BottomCenter = 0, TopCenter = 1 };

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;

  virtual void LoadRewarded(const std::string& unit) = 0;
  virtual bool IsRewardedReady(const std::string& unit) const = 0;
  virtual void ShowRewarded(const std::string& unit) = 0;

  virtual void CreateBanner(const std::string& unit, AdBannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, Color color) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;

  Event<const AdSdkConfiguration&> initialized;
  Event<const std::string&> interstitialLoaded;
  Event<const std::string&, const AdError&> interstitialLoadFailed;
  Event<const std::string&, const AdError&> interstitialDisplayFailed;
  Event<const std::string&> interstitialHidden;
  Event<const std::string&> rewardedLoaded;
  Event<const std::string&, const AdError&> rewardedLoadFailed;
  Event<const std::string&, const AdError&> rewardedDisplayFailed;
  Event<const std::string&> rewardedDisplayed;
  Event<const std::string&> rewardedClicked;
  Event<const std::string&> rewardedHidden;
  Event<const std::string&, const AdReward&> rewardedReceivedReward;

  // The SDK in use: the local stand-in unless another is installed. Engine resets bring back a
  // fresh stand-in.
  static AdMediation& Current();
  // The same, for a holder that must notice when it is replaced.
  static std::shared_ptr<AdMediation> Shared();
  static void Install(std::shared_ptr<AdMediation> sdk);
};

enum class AdKind { Interstitial = 0, Rewarded = 1 };
// What the stand-in does with a load: fill it, or report no fill.
enum class AdLoadOutcome { Fill = 0, NoFill = 1 };
// What happens to a shown ad: it plays to its end (a rewarded video grants its reward), the
// player closes it early (no reward), or it cannot be displayed.
enum class AdShowOutcome { WatchedToEnd = 0, ClosedEarly = 1, DisplayFailed = 2 };

class LocalAdMediation : public AdMediation, public std::enable_shared_from_this<LocalAdMediation> {
 public:
  static constexpr const char* kCallLogFile = "ad_mediation_calls.jsonl";

  struct Record {
    std::string what;  // a call ("LoadRewarded") or an event ("rewardedHidden")
    std::string unit;
    std::string detail;
    int frame = 0;
    double realtime = 0;
  };

  LocalAdMediation();
  ~LocalAdMediation() override;

  // ---- the script (tests; the defaults are what a player sees) ----
  // Seconds from Initialize to the initialised event, and from a load to its result.
  float initSeconds = 0.1f;
  float loadSeconds = 0.5f;
  // How long a shown ad plays, and when a scripted early close happens.
  float adSeconds = 5.0f;
  float closeEarlyAfter = 1.0f;
  // The placeholder view on screen while an ad plays; on by default in the window.
  bool showPlaceholder = false;
  // Outcomes used once each, in order, before the defaults.
  void QueueLoad(AdKind kind, AdLoadOutcome outcome) { loads_[Index(kind)].push_back(outcome); }
  void QueueShow(AdKind kind, AdShowOutcome outcome) { shows_[Index(kind)].push_back(outcome); }
  AdLoadOutcome defaultLoad[2] = {AdLoadOutcome::Fill, AdLoadOutcome::Fill};
  AdShowOutcome defaultShow[2] = {AdShowOutcome::WatchedToEnd, AdShowOutcome::WatchedToEnd};

  // ---- what it was asked and what it answered ----
  const std::vector<Record>& records() const { return records_; }
  int Count(const std::string& what) const;
  // Real times (seconds since start) of the records of that kind, in order.
  std::vector<double> TimesOf(const std::string& what) const;
  void ClearRecords() { records_.clear(); }
  const std::string& sdkKey() const { return key_; }
  bool IsShowing() const { return showing_.active; }
  // Seconds left of the ad on screen (0 when none).
  float RemainingSeconds() const;
  // The placeholder of the ad on screen (none without one).
  AdPlaceholderView* placeholder() const;
  // The player's close of the ad on screen: early before its end. Used by the placeholder's
  // button; tests call it directly.
  void CloseShowingAd();

  // ---- AdMediation ----
  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void LoadInterstitial(const std::string& unit) override { Load(AdKind::Interstitial, unit); }
  bool IsInterstitialReady(const std::string& unit) const override { return IsReady(AdKind::Interstitial, unit); }
  void ShowInterstitial(const std::string& unit) override { Show(AdKind::Interstitial, unit); }
  void LoadRewarded(const std::string& unit) override { Load(AdKind::Rewarded, unit); }
  bool IsRewardedReady(const std::string& unit) const override { return IsReady(AdKind::Rewarded, unit); }
  void ShowRewarded(const std::string& unit) override { Show(AdKind::Rewarded, unit); }
  void CreateBanner(const std::string& unit, AdBannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& unit, Color color) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void DestroyBanner(const std::string& unit) override;

  // One step of the stand-in's clock (unscaled seconds: ads play on while the game is paused).
  // The engine's platform-events phase calls it every frame once the stand-in is in use.
  void Tick(double dt);

 private:
  enum class SlotState { Empty, Loading, Ready };
  struct Slot {
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    SlotState state = SlotState::Empty;
    double left = 0;  // seconds until the load's result
    AdLoadOutcome outcome = AdLoadOutcome::Fill;
  };
  struct Showing {
    bool active = false;
    bool started = false;  // the app has been paused for it
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    AdShowOutcome outcome = AdShowOutcome::WatchedToEnd;
    double elapsed = 0;
    bool closeRequested = false;
  };

  static int Index(AdKind kind) { return kind == AdKind::Rewarded ? 1 : 0; }
  static const char* KindName(AdKind kind) { return kind == AdKind::Rewarded ? "Rewarded" : "Interstitial"; }
  void Load(AdKind kind, const std::string& unit);
  bool IsReady(AdKind kind, const std::string& unit) const;
  void Show(AdKind kind, const std::string& unit);
  Slot& SlotOf(AdKind kind, const std::string& unit);
  void Note(const std::string& what, const std::string& unit = {}, const std::string& detail = {});
  void EnsureTicking();
  void TickShowing(double dt);
  void FinishShowing(bool earlyClose);
  void FailShowing(const AdError& error);
  void OpenPlaceholder();
  void ClosePlaceholder();

  std::string key_;
  bool initialized_ = false;
  bool initPending_ = false;
  double initLeft_ = 0;
  std::vector<Slot> slots_;
  Showing showing_;
  // A display failure is reported in the frame after the show, like a real SDK's callback.
  bool failPending_ = false;
  AdKind failKind_ = AdKind::Interstitial;
  std::string failUnit_;
  AdError failError_;
  std::deque<AdLoadOutcome> loads_[2];
  std::deque<AdShowOutcome> shows_[2];
  std::vector<Record> records_;
  Ref<AdPlaceholderView> view_;
  Engine* tickEngine_ = nullptr;
  bool logWarned_ = false;
};

}  // namespace engine

/*
 * Simulates an ad service on a clock: load and show requests are noted and change state, and Tick
 * later counts the waits down and raises the events. A unit's slot goes from Empty through Loading
 * to Ready, and an accepted show empties it again. At most one ad is on screen; it runs from Show
 * through TickShowing to FinishShowing, which resumes the game. Loads are refused until Initialize
 * has been called and its wait has run out. The SDK in use sits in one shared pointer that Install
 * and engine resets replace.
 */
#include "engine/sdk/ad_mediation.h"

#include <SDL.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/sdk/ad_placeholder_view.h"

namespace engine {

namespace {

// make_shared matters here: the tick hook and the placeholder's callbacks use weak_from_this,
// which is empty for an object that no shared_ptr owns.
std::shared_ptr<AdMediation> MakeStandIn() {
  auto sdk = std::make_shared<LocalAdMediation>();
  // The window shows the placeholder; headless runs play the ad unseen.
  sdk->showPlaceholder = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  return sdk;
}

std::shared_ptr<AdMediation>& Slot() {
  static std::shared_ptr<AdMediation> s = [] {
    Engine::AddResetHook([] { Slot() = MakeStandIn(); });
    return MakeStandIn();
  }();
  return s;
}

constexpr size_t kMaxRecords = 4096;

}  // namespace

// The reference does not keep the object alive: an Install or a reset drops this share of it. Code
// that holds on to the SDK should take Shared.
AdMediation& AdMediation::Current() { return *Slot(); }
std::shared_ptr<AdMediation> AdMediation::Shared() { return Slot(); }

void AdMediation::Install(std::shared_ptr<AdMediation> sdk) { Slot() = sdk ? std::move(sdk) : MakeStandIn(); }

LocalAdMediation::LocalAdMediation() = default;

LocalAdMediation::~LocalAdMediation() = default;

int LocalAdMediation::Count(const std::string& what) const {
  int n = 0;
  for (const auto& r : records_) n += r.what == what ? 1 : 0;
  return n;
}

std::vector<double> LocalAdMediation::TimesOf(const std::string& what) const {
  std::vector<double> t;
  for (const auto& r : records_)
    if (r.what == what) t.push_back(r.realtime);
  return t;
}

void LocalAdMediation::Note(const std::string& what, const std::string& unit, const std::string& detail) {
  // At 4096 records the oldest 2048 go at once, so the costly front erase is rare. Count and
  // TimesOf then see only what is left, while the lines already in the file stay.
  if (records_.size() >= kMaxRecords) records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
  records_.push_back({what, unit, detail, Time::frameCount(), Time::realtimeSinceStartup()});
  // ordered_json keeps insertion order, so each line reads frame, realtime, what, then unit and
  // detail when they are not empty.
  nlohmann::ordered_json line;
  line["frame"] = Time::frameCount();
  line["realtime"] = Time::realtimeSinceStartup();
  line["what"] = what;
  if (!unit.empty()) line["unit"] = unit;
  if (!detail.empty()) line["detail"] = detail;
  bool written = DataFolder::Ensure() && Files::AppendLine(DataFolder::PathOf(kCallLogFile), line.dump());
  // Warns once per object; later failed writes are silent and the records in memory go on.
  if (!written && !logWarned_) {
    logWarned_ = true;
    Log::Warning(std::string("[Ads] the call log ") + kCallLogFile + " cannot be written; calls are kept in memory");
  }
}

void LocalAdMediation::EnsureTicking() {
  Engine* e = Engine::Current();
  if (!e || e == tickEngine_) return;
  tickEngine_ = e;
  std::weak_ptr<LocalAdMediation> weak = weak_from_this();
  e->AddPhaseHook(EnginePhase::PlatformEvents, [weak] {
    if (auto self = weak.lock()) self->Tick(Time::unscaledDeltaTime());
  });
}

void LocalAdMediation::SetSdkKey(const std::string& key) {
  key_ = key;
  Note("SetSdkKey", {}, "length " + std::to_string(key.size()));
}

void LocalAdMediation::Initialize() {
  Note("Initialize");
  // A repeated call is noted but does not restart the wait, so `initialized` fires once per
  // object.
  if (initialized_ || initPending_) return;
  EnsureTicking();
  initPending_ = true;
  initLeft_ = initSeconds;
}

// Finds or adds the slot. The reference points into a vector, so it holds only until another slot
// is added.
LocalAdMediation::Slot& LocalAdMediation::SlotOf(AdKind kind, const std::string& unit) {
  for (auto& s : slots_)
    if (s.kind == kind && s.unit == unit) return s;
  slots_.push_back({kind, unit});
  return slots_.back();
}

void LocalAdMediation::Load(AdKind kind, const std::string& unit) {
  Note(std::string("Load") + KindName(kind), unit);
  if (!initialized_) {
    // Like the real service: nothing loads before the SDK is up.
    Note(std::string("Load") + KindName(kind) + "Ignored", unit, "not initialised");
    return;
  }
  EnsureTicking();
  Slot& s = SlotOf(kind, unit);
  if (s.state != SlotState::Empty) return;  // one load per unit at a time; a ready ad stays
  auto& q = loads_[Index(kind)];
  // The outcome is fixed when the load starts, not when its wait ends. An ignored or repeated load
  // returns earlier and leaves the queue as it was.
  s.outcome = q.empty() ? defaultLoad[Index(kind)] : q.front();
  if (!q.empty()) q.pop_front();
  s.state = SlotState::Loading;
  s.left = loadSeconds;
}

// A unit that was never loaded is simply not ready; unlike SlotOf, asking adds no slot.
bool LocalAdMediation::IsReady(AdKind kind, const std::string& unit) const {
  for (const auto& s : slots_)
    if (s.kind == kind && s.unit == unit) return s.state == SlotState::Ready;
  return false;
}

void LocalAdMediation::Show(AdKind kind, const std::string& unit) {
  Note(std::string("Show") + KindName(kind), unit);
  EnsureTicking();
  AdError error;
  auto& q = shows_[Index(kind)];
  // Only peeked at here. A show refused with -23 or -24 leaves the scripted outcome queued for the
  // next one.
  AdShowOutcome outcome = q.empty() ? defaultShow[Index(kind)] : q.front();
  if (showing_.active) {
    error = {-23, "another ad is on screen"};
  } else if (!IsReady(kind, unit)) {
    error = {-24, "no ad is ready"};
  } else {
    if (!q.empty()) q.pop_front();
    SlotOf(kind, unit).state = SlotState::Empty;  // a shown ad is used up
    // By now the ready ad and the queued outcome are spent, so the unit needs a new load after a
    // display failure too.
    if (outcome == AdShowOutcome::DisplayFailed) error = {-4205, "scripted display failure"};
  }
  // Code 0 is the default of AdError and means the show was accepted. Otherwise the error waits
  // for Tick, so the caller gets no event from inside its own call.
  if (error.code != 0) {
    failPending_ = true;
    failKind_ = kind;
    failUnit_ = unit;
    failError_ = error;
    return;
  }
  showing_ = Showing{};
  showing_.active = true;
  showing_.kind = kind;
  showing_.unit = unit;
  showing_.outcome = outcome;
  if (showPlaceholder) OpenPlaceholder();
}

void LocalAdMediation::CloseShowingAd() {
  // Only sets a flag. TickShowing does the closing, so the placeholder is not torn down from
  // within its own button's callback.
  if (showing_.active) showing_.closeRequested = true;
}

float LocalAdMediation::RemainingSeconds() const {
  if (!showing_.active) return 0;
  double left = adSeconds - showing_.elapsed;
  return left > 0 ? static_cast<float>(left) : 0;
}

AdPlaceholderView* LocalAdMediation::placeholder() const { return view_.Get(); }

void LocalAdMediation::OpenPlaceholder() {
  std::weak_ptr<LocalAdMediation> weak = weak_from_this();
  // Copied because showing_ is overwritten when the ad ends, while the callbacks below belong to
  // the view.
  std::string unit = showing_.unit;
  bool rewarded = showing_.kind == AdKind::Rewarded;
  AdPlaceholderView* v = AdPlaceholderView::Create(
      rewarded,
      [weak] {
        if (auto self = weak.lock()) self->CloseShowingAd();
      },
      [weak, unit, rewarded] {
        auto self = weak.lock();
        if (!self || !rewarded || !self->showing_.active) return;
        self->Note("rewardedClicked", unit);
        self->rewardedClicked.Invoke(unit);
      });
  view_ = v;
  if (v) v->SetRemaining(adSeconds, false);
}

void LocalAdMediation::ClosePlaceholder() {
  if (AdPlaceholderView* v = view_.Get()) GameObject::Destroy(v->gameObject());
  view_.Reset();
}

// The order counts: initialisation, loads, failures, then the ad on screen. A load requested by an
// `initialized` handler is therefore already counted down by this same dt.
void LocalAdMediation::Tick(double dt) {
  if (initPending_) {
    initLeft_ -= dt;
    if (initLeft_ <= 0) {
      initPending_ = false;
      // Set before the event, so a handler that loads at once is not refused.
      initialized_ = true;
      Note("initialized");
      initialized.Invoke(AdSdkConfiguration{});
    }
  }
  // Index loop: a handler may ask for another load, which can add a slot.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].state != SlotState::Loading) continue;
    slots_[i].left -= dt;
    if (slots_[i].left > 0) continue;
    // Copied out, since a handler that adds a slot can move the vector and leave references into
    // it dangling.
    const AdKind kind = slots_[i].kind;
    const std::string unit = slots_[i].unit;
    const bool rewarded = kind == AdKind::Rewarded;
    if (slots_[i].outcome == AdLoadOutcome::Fill) {
      slots_[i].state = SlotState::Ready;
      Note(rewarded ? "rewardedLoaded" : "interstitialLoaded", unit);
      (rewarded ? rewardedLoaded : interstitialLoaded).Invoke(unit);
    } else {
      // Emptied before the event, so a handler may retry at once; its new wait starts counting on
      // the next Tick.
      slots_[i].state = SlotState::Empty;
      const AdError error{204, "no fill"};
      Note(rewarded ? "rewardedLoadFailed" : "interstitialLoadFailed", unit, error.message);
      (rewarded ? rewardedLoadFailed : interstitialLoadFailed).Invoke(unit, error);
    }
  }
  if (failPending_) {
    // Cleared and copied before the event, so a handler whose own Show fails can store a new
    // failure without losing it.
    failPending_ = false;
    const std::string unit = failUnit_;
    const AdError error = failError_;
    if (failKind_ == AdKind::Rewarded) {
      Note("rewardedDisplayFailed", unit, error.message);
      rewardedDisplayFailed.Invoke(unit, error);
    } else {
      Note("interstitialDisplayFailed", unit, error.message);
      interstitialDisplayFailed.Invoke(unit, error);
    }
  }
  if (showing_.active) TickShowing(dt);
}

void LocalAdMediation::TickShowing(double dt) {
  if (!showing_.started) {
    // The ad takes the foreground in the frame after the show.
    showing_.started = true;
    if (showing_.kind == AdKind::Rewarded) {
      Note("rewardedDisplayed", showing_.unit);
      rewardedDisplayed.Invoke(showing_.unit);
    }
    if (Engine* e = Engine::Current()) e->SendApplicationPause(true);
    // This tick's dt is not counted; playing time starts with the next one.
    return;
  }
  // The device's back key belongs to the ad on screen: it closes it, and the game sees none.
  if (Input::BackKeyUp()) {
    Input::UseBackKey();
    showing_.closeRequested = true;
  }
  showing_.elapsed += dt;
  // Taken after dt is added, so a close in the tick that reaches the end is not early: with
  // adSeconds 5, a close at 4.9 forfeits the reward and one at 5.0 earns it. A scripted early
  // close applies only without the placeholder.
  const bool atEnd = showing_.elapsed >= adSeconds;
  const bool scriptedEarly =
      showing_.outcome == AdShowOutcome::ClosedEarly && !showPlaceholder && showing_.elapsed >= closeEarlyAfter;
  if (AdPlaceholderView* v = view_.Get()) v->SetRemaining(adSeconds - showing_.elapsed, atEnd);
  if (showing_.closeRequested) {
    FinishShowing(!atEnd);
  } else if (scriptedEarly && !atEnd) {
    FinishShowing(true);
  } else if (atEnd) {
    // A scripted early close that comes after the end is a watch to the end.
    FinishShowing(false);
  }
}

void LocalAdMediation::FinishShowing(bool earlyClose) {
  // Copied and cleared before any event, so handlers see no ad on screen and may show another.
  // That one pauses the game again on the next Tick.
  Showing done = showing_;
  showing_ = Showing{};
  ClosePlaceholder();
  if (done.kind == AdKind::Rewarded) {
    // The reward goes out before the hidden event, so a hidden handler can already tell whether it
    // was earned.
    if (!earlyClose) {
      AdReward reward{"reward", 1};
      Note("rewardedReceivedReward", done.unit);
      rewardedReceivedReward.Invoke(done.unit, reward);
    }
    Note("rewardedHidden", done.unit, earlyClose ? "closed early" : "watched");
    rewardedHidden.Invoke(done.unit);
  } else {
    Note("interstitialHidden", done.unit, earlyClose ? "closed early" : "watched");
    interstitialHidden.Invoke(done.unit);
  }
  // Back to the game once the ad's callbacks are out.
  if (Engine* e = Engine::Current()) e->SendApplicationPause(false);
}

// The banner calls leave a record and nothing else; no banner is drawn.
void LocalAdMediation::CreateBanner(const std::string& unit, AdBannerPosition position) {
  Note("CreateBanner", unit, position == AdBannerPosition::BottomCenter ? "bottom centre" : "top centre");
}

void LocalAdMediation::SetBannerBackgroundColor(const std::string& unit, Color c) {
  // "#rrggbb" and its terminator take 8 bytes for channels in 0..1. Rounding is to nearest: 0.5
  // gives 127.5, then 128, written as 80.
  char hex[10];
  std::snprintf(hex, sizeof hex, "#%02lx%02lx%02lx", std::lround(c.r * 255), std::lround(c.g * 255),
                std::lround(c.b * 255));
  Note("SetBannerBackgroundColor", unit, hex);
}

void LocalAdMediation::ShowBanner(const std::string& unit) { Note("ShowBanner", unit); }
void LocalAdMediation::HideBanner(const std::string& unit) { Note("HideBanner", unit); }
void LocalAdMediation::DestroyBanner(const std::string& unit) { Note("DestroyBanner", unit); }

}  // namespace engine

/*
 * Passes game events and purchase revenue to the attribution SDK. MMPConnectManager::Init builds
 * the adapter from the configured tokens and then starts the SDK; calls made before that are
 * dropped with one warning. SendEvent goes through the adapter, which uses the event's number as
 * an index into the token list. Revenue needs the adapter to exist too, but it uses a token of its
 * own and goes to the SDK directly.
 */
#include "analytics/mmp_connect_manager.h"

#include <algorithm>

#include "analytics/analytics_settings.h"
#include "analytics/outside_sdks.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/coroutine_utils.h"

namespace oak {

namespace {

// An engine reset destroys the adapter, so IsInitialized is false again until the next Init.
std::unique_ptr<MMPBase>& Adapter() {
  static std::unique_ptr<MMPBase> a = [] {
    engine::Engine::AddResetHook([] { Adapter().reset(); });
    return std::unique_ptr<MMPBase>();
  }();
  return a;
}

// Shared by SendEvent and TrackPurchaseRevenue, so whichever comes too early first uses up the
// single warning; an engine reset allows it again.
bool& WarnedBeforeInit() {
  static bool w = [] {
    engine::Engine::AddResetHook([] { WarnedBeforeInit() = false; });
    return false;
  }();
  return w;
}

bool& WarnedNoPurchaseToken() {
  static bool w = [] {
    engine::Engine::AddResetHook([] { WarnedNoPurchaseToken() = false; });
    return false;
  }();
  return w;
}

}  // namespace

void MMPAttributionAdapter::Init() {
  eventKeys = AnalyticsSettings::Current().attribution_event_tokens;
  events_.clear();
  // A token's position in the settings is its slot, so reordering the list assigns tokens to
  // different events.
  for (const std::string& token : eventKeys) events_.push_back(token);
  // Sized by the slot count and not by the number of tokens, so SendEvent can index it for any
  // slot that passes its range check.
  warned_.assign(kSlotCount, false);
}

void MMPAttributionAdapter::SendEvent(EventName eventName) {
  const int slot = static_cast<int>(eventName);
  if (slot < 0 || slot >= kSlotCount) return;
  // The list may be shorter than the slot count: with three tokens, slot 5 is handled like an
  // empty token.
  if (static_cast<size_t>(slot) >= events_.size() || events_[slot].empty()) {
    if (!warned_[slot]) {
      warned_[slot] = true;
      // A build with no tokens at all has attribution switched off; one with some has a gap.
      const bool none = std::all_of(events_.begin(), events_.end(), [](const std::string& t) { return t.empty(); });
      const std::string line =
          "[Attribution] no event token is set for slot " + std::to_string(slot) + "; its events are not tracked";
      // An empty list also counts as having no tokens and is logged as information. With the
      // tokens "a" and "", slot 1 gives a warning. Either way the line appears once per slot until
      // Init runs again.
      if (none)
        engine::Log::Info(line);
      else
        engine::Log::Warning(line);
    }
    return;
  }
  AttributionSdk& sdk = AttributionSdk::Current();
  // A copy, because the delayed retry below may run after the adapter and its list have been
  // replaced.
  const std::string token = events_[slot];
  // Only the session event is held back while the SDK is not enabled; the others are handed over
  // at once.
  if (eventName == EventName::Session && !sdk.IsEnabled()) {
    // The SDK is still starting: one more attempt, unconditional, a little later.
    FernWick::Coroutine::CoroutineUtils::CallWaitForSeconds(kSessionRetrySeconds,
                                                            [token] { AttributionSdk::Current().TrackEvent(token); });
    return;
  }
  sdk.TrackEvent(token);
}

void MMPConnectManager::Init() {
  auto adapter = std::make_unique<MMPAttributionAdapter>();
  adapter->Init();
  // The adapter is stored after its tokens are loaded, and a repeated Init replaces the old one,
  // which also clears its per-slot warnings.
  Adapter() = std::move(adapter);
  AttributionSdk::Current().Start(AnalyticsSettings::Current().attribution_app_token);
}

bool MMPConnectManager::IsInitialized() { return Adapter() != nullptr; }

void MMPConnectManager::SendEvent(MMPBase::EventName eventName) {
  if (!Adapter()) {
    if (!WarnedBeforeInit()) {
      WarnedBeforeInit() = true;
      engine::Log::Warning("[Attribution] an event came before the adapter was made; dropped");
    }
    return;
  }
  Adapter()->SendEvent(eventName);
}

void MMPConnectManager::TrackPurchaseRevenue(double revenue, const std::string& currency, const std::string& receipt) {
  if (!Adapter()) {
    if (!WarnedBeforeInit()) {
      WarnedBeforeInit() = true;
      engine::Log::Warning("[Attribution] an event came before the adapter was made; dropped");
    }
    return;
  }
  // Read from the settings at each purchase, unlike the event tokens, which the adapter copied
  // during Init.
  const std::string& token = AnalyticsSettings::Current().attribution_purchase_token;
  if (token.empty()) {
    if (!WarnedNoPurchaseToken()) {
      WarnedNoPurchaseToken() = true;
      engine::Log::Warning("[Attribution] no purchase event token is set; revenue is not tracked");
    }
    return;
  }
  AttributionSdk::Current().TrackRevenue(token, revenue, currency, receipt);
}

// Only these four ids are milestones: 21 sends LevelClear21, while 22 sends nothing.
void MMPConnectManager::SendLevelClear(int gid) {
  switch (gid) {
    case 21: SendEvent(MMPBase::EventName::LevelClear21); break;
    case 41: SendEvent(MMPBase::EventName::LevelClear41); break;
    case 61: SendEvent(MMPBase::EventName::LevelClear61); break;
    case 81: SendEvent(MMPBase::EventName::LevelClear81); break;
    default: break;
  }
}

}  // namespace oak

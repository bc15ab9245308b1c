// The UI manager's fly effects: won coins burst out of a popup and fly into their counter on the
// currency bar, which counts up while they land. They run on unscaled time, so a paused game
// cannot leave input locked.
#include <algorithm>
#include <string>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/pool/templates.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/update_coin.h"
#include "shell/update_season_event_coin.h"
#include "shell/update_soft_coin.h"
#include "shell/utils.h"

namespace oak {

// Settings that differ by currency, fixed for the run and read through Kind. The slot ties a
// currency to its row here, its hold flag, its templates and its count of running effects, so
// these must all agree on the same numbering.
struct UIManager::FlyKind {
  int slot;          // 0 coins, 1 soft coins, 2 season coins
  float burstLife;   // seconds the burst stays
  // Added to n x 0.2 to give the seconds handed to TweenTargetValue. For 300 coins n is 10, so 10
  // x 0.2 + 0.6 = 2.6.
  float tweenExtra;  // counter tween: n x 0.2 + this
  // Both points are local to the landing parent, not to the popup the coins start from.
  engine::Vector3 target;
  engine::Vector3 flash;
};

namespace {
// Counted from the burst's start. A coin burst (0.1 s) is gone by then, while the other two (1 s)
// still overlap the first flight.
constexpr float kBurstWait = 0.817f;
constexpr float kFlightTime = 1.0f;
constexpr float kFlightGap = 0.2f;
// Runs after the last gap, so the last coin has 0.2 + 1.0 = 1.2 s before input returns: its
// one-second flight fits, but its flash may still be showing.
constexpr float kAfterFlights = 1.0f;
constexpr float kFlashLife = 0.5f;
constexpr float kCounterDelay = 0.6f;

// Gives the address of a static flag, so FlyEffect can both test it and clear it. The flags are
// shared by everything that reads UIManager's holds, not owned by one effect.
bool* HoldOf(int slot) {
  switch (slot) {
    case 0: return &UIManager::holdOnUpdateCoin;
    case 1: return &UIManager::holdOnUpdateSoftCoin;
    default: return &UIManager::holdOnUpdateSeasonEventCoin;
  }
}

// Any currency other than Coin and SoftCoin falls to the season slot, so a new currency needs its
// own case here and in FlyingCoinCount.
int SlotOf(ServerItemIndex currency) {
  switch (currency) {
    case ServerItemIndex::Coin: return 0;
    case ServerItemIndex::SoftCoin: return 1;
    default: return 2;
  }
}

void SetLocal(engine::GameObject* go, engine::Vector3 p) { go->transform()->SetLocalPosition(p); }
}  // namespace

// The rows must stay in slot order because SlotOf indexes them directly. The table is static, so a
// coroutine may keep the returned reference across its waits.
const UIManager::FlyKind& UIManager::Kind(ServerItemIndex currency) {
  static const FlyKind kinds[3] = {
      {0, 0.1f, 0.6f, {-90, 4, 0}, {-90, 4, -2}},
      {1, 1.0f, 0.6f, {-90, 4, 0}, {-90, 4, -2}},
      {2, 1.0f, 0.4f, {0, 0, 0}, {0, 0, 0}},
  };
  return kinds[SlotOf(currency)];
}

// Turns an amount into 0 to 10 flying coins. Coins: 29 gives 1, since 29 / 30 would be 0; 75 gives
// 2; 300 or more gives 10. Soft coins divide by 100 in the same way, and season coins fly one for
// one up to 10.
int UIManager::FlyingCoinCount(ServerItemIndex currency, int amount) {
  if (amount <= 0) return 0;
  switch (currency) {
    case ServerItemIndex::Coin: return amount < 30 ? 1 : std::min(amount / 30, 10);
    case ServerItemIndex::SoftCoin: return amount < 100 ? 1 : std::min(amount / 100, 10);
    default: return std::min(amount, 10);
  }
}

// The object a flying coin is moved under. Coins use the button's parent rather than the button
// itself. Null means that part of the bar is absent, and CoinFlight then stops.
engine::GameObject* UIManager::LandingParent(ServerItemIndex currency) const {
  switch (SlotOf(currency)) {
    case 0: {
      engine::Button* b = ButtonCoin.Get();
      return b && b->gameObject()->parent() ? b->gameObject()->parent() : nullptr;
    }
    case 1: return ObjSoftCoin.Get();
    default: return ObjSeasonEventCoin.Get();
  }
}

void UIManager::ShowGetCoinEffect(engine::Transform* parentTransform, engine::Vector2 offset,
                                  std::function<void()> callback, int getCoin) {
  StartFlyEffect(ServerItemIndex::Coin, parentTransform, offset, std::move(callback), getCoin);
}

void UIManager::ShowGetSoftCoinEffect(engine::Transform* parentTransform, engine::Vector2 offset,
                                      std::function<void()> callback, int getSoftCoin) {
  StartFlyEffect(ServerItemIndex::SoftCoin, parentTransform, offset, std::move(callback), getSoftCoin);
}

void UIManager::ShowGetSeasonEventCoinEffect(engine::Transform* parentTransform, engine::Vector2 offset,
                                             std::function<void()> callback, int getSeasonEventCoin) {
  StartFlyEffect(ServerItemIndex::SeasonEventCoin, parentTransform, offset, std::move(callback), getSeasonEventCoin);
}

// With nothing to show, the callback runs at once, before this returns; otherwise it runs at the
// end of FlyEffect. Callers must cope with both.
void UIManager::StartFlyEffect(ServerItemIndex currency, engine::Transform* parentTransform, engine::Vector2 offset,
                               std::function<void()> callback, int amount) {
  if (amount <= 0) {
    if (callback) callback();
    return;
  }
  // The task outlives this call, so it holds references instead of raw pointers. With a null
  // parent no burst or coin appears, yet the waits, the counter and the callback still take place.
  StartTask(FlyEffect(engine::Ref<UIManager>(this), currency, engine::Ref<engine::Transform>(parentTransform), offset,
                      std::move(callback), amount));
}

// Lasts about 0.817 + n x 0.2 + 1.0 seconds, so 3.8 s for ten coins. The manager may be destroyed
// during any wait, so m is fetched again after each one; if it is gone the effect ends there
// without the callback.
engine::Task<> UIManager::FlyEffect(engine::Ref<UIManager> self, ServerItemIndex currency,
                                    engine::Ref<engine::Transform> parent, engine::Vector2 offset,
                                    std::function<void()> callback, int amount) {
  UIManager* m = self.Get();
  if (!m) co_return;
  const FlyKind& kind = Kind(currency);
  // 1. Input off under this effect's own lock; the first running effect remembers the bar.
  const engine::EventSystem::Token token = engine::EventSystem::NewToken();
  if (engine::EventSystem* es = engine::EventSystem::current()) {
    m->flyEventSystem_ = es;
    es->Disable(token, m->gameObject());
    m->flyTokens_.push_back(token);
  }
  // Must come before the bar is shown below. A second, overlapping effect would otherwise record
  // the bar its predecessor opened and leave it up at the end.
  if (m->flyRunning_++ == 0) {
    m->flyBarWasShown_ = m->isActiveCoinCurrencyMenuLayer;
    m->flyBarWasOver_ = m->IsCoinCurrencyMenuLayerOverPopup();
  }
  // Counted per currency as well, because the bar is shared by all effects but each hold belongs
  // to one currency.
  ++m->flyRunningOf_[kind.slot];
  m->SetCoinCurrencyMenuLayer(true);

  // 2. The burst at the source.
  const int n = FlyingCoinCount(currency, amount);
  // Index 0 is the burst, 1 the flying coin and 2 the landing flash.
  const std::string* templates = kind.slot == 0   ? m->coinEffectTemplates
                                 : kind.slot == 1 ? m->softCoinEffectTemplates
                                                  : m->seasonCoinEffectTemplates;
  if (engine::Transform* p = parent.Get()) {
    engine::Ref<engine::GameObject> burst = engine::Templates::Instantiate(templates[0], p->gameObject());
    if (engine::GameObject* b = burst.Get()) {
      SetLocal(b, {offset.x, offset.y, 0});
      // Captures the reference, not the pointer, so a burst already destroyed with its popup is
      // left alone.
      engine::Tweens::DelayedCall(b, kind.burstLife, [burst] {
        if (engine::GameObject* g = burst.Get()) engine::GameObject::Destroy(g);
      }).SetUnscaled();
    }
  }
  co_await engine::RealSeconds(kBurstWait);
  if (!(m = self.Get())) co_return;

  // 3. A held counter counts up while the coins land.
  if (*HoldOf(kind.slot)) {
    CurrencyCounter* counter = kind.slot == 0   ? static_cast<CurrencyCounter*>(m->updateCoin.Get())
                               : kind.slot == 1 ? static_cast<CurrencyCounter*>(m->updateSoftCoin.Get())
                                                : static_cast<CurrencyCounter*>(m->updateSeasonEventCoin.Get());
    if (counter) counter->TweenTargetValue(0, n * kFlightGap + kind.tweenExtra, kCounterDelay);
  }

  // 4. The coins fly one after another.
  for (int i = 0; i < n; ++i) {
    // Started without being awaited: flights take 1 s but leave every 0.2 s, so about five are in
    // the air together.
    m->StartTask(CoinFlight(self, currency, parent, offset));
    co_await engine::RealSeconds(kFlightGap);
    if (!(m = self.Get())) co_return;
  }
  co_await engine::RealSeconds(kAfterFlights);
  if (!(m = self.Get())) co_return;

  // 5. Input back (when no other effect holds it), the bar as it was, the hold released.
  if (engine::EventSystem* es = m->flyEventSystem_.Get()) es->Enable(token);
  // The token leaves the manager's list once its own lock is lifted; locks of other running
  // effects stay in place.
  std::erase(m->flyTokens_, token);
  // Only the last effect to finish restores the bar, from the state the first one saved.
  if (--m->flyRunning_ == 0) {
    if (m->flyBarWasShown_)
      m->SetCoinCurrencyMenuLayer(m->flyBarWasOver_);
    else
      m->HideCoinCurrencyMenuLayer(true);
  }
  // The hold stays until the last effect of this currency ends, so a short one cannot release the
  // counter under a longer one.
  if (--m->flyRunningOf_[kind.slot] == 0) *HoldOf(kind.slot) = false;
  // Last on purpose: the counts, the bar and the hold are already settled, so the callback can
  // start another effect.
  if (callback) callback();
}

// One coin from source to counter. FlyEffect does not wait for it and relies on the timing
// constants alone, so a longer kFlightTime needs a longer kAfterFlights.
engine::Task<> UIManager::CoinFlight(engine::Ref<UIManager> self, ServerItemIndex currency,
                                     engine::Ref<engine::Transform> parent, engine::Vector2 offset) {
  UIManager* m = self.Get();
  engine::Transform* from = parent.Get();
  if (!m || !from) co_return;
  engine::GameObject* landing = m->LandingParent(currency);
  if (!landing) co_return;
  const FlyKind& kind = Kind(currency);
  const std::string* templates = kind.slot == 0   ? m->coinEffectTemplates
                                 : kind.slot == 1 ? m->softCoinEffectTemplates
                                                  : m->seasonCoinEffectTemplates;
  // 1. Made at the source, then moved under the counter keeping its place on screen (every root
  // canvas shares the screen's space).
  engine::Ref<engine::GameObject> coin = engine::Templates::Instantiate(templates[1], from->gameObject());
  if (!coin) co_return;
  SetLocal(coin.Get(), {offset.x, offset.y, 0});
  coin->SetParent(landing, true);
  SoundSFX::Play(SFXIndex::GetCoinStart);
  // Read after the move, since the curve runs in the landing parent's space.
  const engine::Vector3 start = coin->transform()->localPosition();
  // The curve's middle point lies 50 units below the start: a start y of -300 gives -350.
  const engine::Vector3 control{-90, start.y - 50, 0};

  // 2. Along the curve in one second.
  float t = 0;
  while (t < kFlightTime) {
    co_await engine::NextFrame();
    engine::GameObject* c = coin.Get();
    if (!c) co_return;
    // Clamped so the last step lands exactly on the target: 0.99 + 0.016 becomes 1.0, and the loop
    // ends.
    t = std::min(t + engine::Time::unscaledDeltaTime(), kFlightTime);
    c->transform()->SetLocalPosition(Utils::Bezier(t / kFlightTime, start, control, kind.target));
  }

  // 3. The landing flash.
  if (engine::GameObject* c = coin.Get()) engine::GameObject::Destroy(c);
  SoundSFX::Play(SFXIndex::GetCoinEnd);
  if (!(m = self.Get())) co_return;
  // Looked up again because the bar may have changed or gone during the flight.
  landing = m->LandingParent(currency);
  if (!landing) co_return;
  engine::Ref<engine::GameObject> flash = engine::Templates::Instantiate(templates[2], landing);
  if (!flash) co_return;
  SetLocal(flash.Get(), kind.flash);
  co_await engine::RealSeconds(kFlashLife);
  if (engine::GameObject* f = flash.Get()) engine::GameObject::Destroy(f);
}

void UIManager::ShowGetCoinEffectToTarget(bool isSoftCoin, int effectCount, engine::Vector3 fromViewPointPosition,
                                          engine::Vector3 toViewPointPosition, engine::Canvas* targetCanvas,
                                          float jumpPower, engine::GameObject* targetTweenObject, bool enableEndSound,
                                          std::function<void()> callback) {
  if (!targetCanvas) return;
  StartTask(CoinsToTarget(engine::Ref<UIManager>(this), isSoftCoin, effectCount, fromViewPointPosition,
                          toViewPointPosition, engine::Ref<engine::Canvas>(targetCanvas), jumpPower,
                          engine::Ref<engine::GameObject>(targetTweenObject), enableEndSound, std::move(callback)));
}

// A lighter effect than FlyEffect: no input lock, no currency bar and no counter. The callback
// runs as each coin lands, so three coins give three calls and an effectCount of 0 gives none.
engine::Task<> UIManager::CoinsToTarget(engine::Ref<UIManager> self, bool isSoftCoin, int effectCount,
                                        engine::Vector3 from, engine::Vector3 to, engine::Ref<engine::Canvas> canvas,
                                        float jumpPower, engine::Ref<engine::GameObject> target, bool enableEndSound,
                                        std::function<void()> callback) {
  UIManager* m = self.Get();
  engine::Canvas* c = canvas.Get();
  if (!m || !c) co_return;
  // A screen-space canvas: viewport points are fractions of the screen.
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // On a 1080 x 1920 screen the point (0.5, 0.25) becomes (540, 480).
  const engine::Vector3 source{from.x * w, from.y * h, 0};
  const engine::Vector3 dest{to.x * w, to.y * h, 0};
  const std::string* templates = isSoftCoin ? m->softCoinEffectTemplates : m->coinEffectTemplates;
  engine::Ref<engine::GameObject> burst = engine::Templates::Instantiate(templates[0], c->gameObject());
  if (engine::GameObject* b = burst.Get()) b->transform()->SetPosition(source);
  co_await engine::RealSeconds(0.2);
  for (int i = 0; i < effectCount; ++i) {
    // Breaks out instead of returning, so the burst is still destroyed below.
    if (!(m = self.Get()) || !(c = canvas.Get())) break;
    engine::Ref<engine::GameObject> coin = engine::Templates::Instantiate(templates[1], c->gameObject());
    if (engine::GameObject* g = coin.Get()) {
      g->transform()->SetPosition(source);
      SoundSFX::Play(SFXIndex::GetCoinStart);
      engine::Tweens::Jump(g->transform(), dest, jumpPower, 1, 0.5f).SetUnscaled();
      if (engine::GameObject* t = target.Get()) {
        engine::Tweens::Kill(t->transform());
        engine::Tweens::PunchScale(t->transform(), {0.3f, 0.3f, 1}, 0.2f, 3, 0)
            .SetDelay(0.4f)
            .SetEase(engine::Ease::OutQuad)
            .SetUnscaled();
      }
      // The 0.5 s matches the jump above. Captured by value because the coroutine ends about 0.2 s
      // after the last launch, before that coin lands.
      engine::Tweens::DelayedCall(g, 0.5f, [coin, callback, enableEndSound] {
        if (engine::GameObject* cg = coin.Get()) engine::GameObject::Destroy(cg);
        if (callback) callback();
        if (enableEndSound) SoundSFX::Play(SFXIndex::GetCoinEnd);
      }).SetUnscaled();
    }
    co_await engine::RealSeconds(0.2);
  }
  if (engine::GameObject* b = burst.Get()) engine::GameObject::Destroy(b);
}

}  // namespace oak

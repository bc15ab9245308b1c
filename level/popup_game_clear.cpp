/*
 * Pays the rewards for a cleared level and plays them back as a timed show. Start fills the view
 * and calls GrantReward, which credits coins, piggy bank and season coins before the show begins
 * and keeps the amounts in fields. Show then runs PiggyBankShow, if a bank is enabled, and
 * RewardShow as tasks that only animate those amounts. A tap on the back panel speeds the show up
 * through the global time scale, which OnDestroy restores. The rewarded ad follows the same order:
 * its callback pays half as much again, then AdShow displays it.
 */
#include "level/popup_game_clear.h"

#include <algorithm>
#include <memory>
#include <string>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "board/board_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/render/animator.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/in_game_ui_orientation_variable.h"
#include "level/level_scene.h"
#include "level/popup_game_start.h"
#include "pieces/spawn_string_effect.h"
#include "shell/popup_manager.h"
#include "shell/rewarded_ads.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"
#include "shop/popup_piggy_bank.h"

namespace oak {

namespace {

// Gives null both for a null object and for one whose transform is not a RectTransform, so callers
// need a single check.
engine::RectTransform* Rt(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

// Grows an object in from a flat line.
void GrowIn(engine::GameObject* go, float from, float duration) {
  if (!go) return;
  go->SetActive(true);
  engine::Transform* t = go->transform();
  // Only the height is animated: x stays at 1 while y goes from `from` to 1, overshooting a little
  // through OutBack. With `from` 0 the object starts as a flat line, with 0.6 it starts at just
  // over half height.
  t->SetLocalScale({1, from, 1});
  engine::Tweens::ScaleY(t, 1.0f, duration).SetEase(engine::Ease::OutBack);
}

// A character slides up into its place.
void SlideIn(engine::GameObject* anchor, float duration) {
  if (!anchor) return;
  anchor->SetActive(true);
  engine::RectTransform* rt = Rt(anchor);
  if (!rt) return;
  // The resting place is read before the object is moved down to -972, because the tween has to
  // end where the layout put it. A second call during the slide would take a halfway point as
  // home.
  const engine::Vector2 home = rt->anchoredPosition();
  rt->SetAnchoredPosition({home.x, -972});
  engine::Tweens::AnchorPosY(rt, home.y, duration).SetEase(engine::Ease::OutBack);
}

// The banks' animations: a normal bank bounces as the jewels drop in; a full one swells, glows
// gold and wobbles.
void PlayPiggyBankLook(engine::GameObject* bank, const std::string& state) {
  // Called for every state change of the bank's animator, so states other than the two handled
  // here are ignored.
  if (!bank || (state != "PiggyBank" && state != "PiggyBank_Full")) return;
  const bool full = state == "PiggyBank_Full";
  engine::Transform* t = bank->transform();
  engine::Tweens::PunchScale(t, full ? engine::Vector3{0.22f, 0.22f, 0} : engine::Vector3{0.12f, 0.12f, 0},
                             full ? 0.9f : 0.5f, full ? 7 : 4, 0.5f)
      .SetDelay(0.05f);
  if (!full) return;
  t->SetLocalEulerAngles({0, 0, -6});
  engine::Ref<engine::GameObject> ref(bank);
  // The swing runs between -6 and 6 degrees and so stops tilted; the completion step sets the bank
  // upright. It holds a Ref because the bank may be gone by then.
  engine::Tweens::LocalRotateZ(t, 6, 0.11f).SetLoops(6, engine::LoopType::Yoyo).OnComplete([ref] {
    if (engine::GameObject* b = ref.Get()) b->transform()->SetLocalEulerAngles({0, 0, 0});
  });
  if (auto* img = bank->Get<engine::Image>()) {
    // The resting colour is saved before the gold tint, which keeps its alpha, so that the fade
    // has the right colour to return to.
    const engine::Color rest = img->color();
    img->SetColor({1, 0.9f, 0.45f, rest.a});
    engine::Tweens::ColorTo(img, rest, 0.75f);
  }
}

}  // namespace

// Each move left adds 2 percent of kBaseCoins, up to 50 percent: 7 moves give 14 percent, 25 or
// more give 50. A negative count is taken as 0, and the division drops any fraction.
int PopupGameClear::MoveBonus(int movesLeft) { return kBaseCoins * std::min(50, 2 * std::max(0, movesLeft)) / 100; }

// How many coins fly for an amount, between 1 and 6: 80 gives 1, 250 gives 2, and 600 or more
// gives 6. RewardShow and AdShow also derive their waits from this number.
int PopupGameClear::getEffectCount(int amount) { return amount < 100 ? 1 : std::min(amount / 100, 6); }

int PopupGameClear::jewelCountForPiggyBank(int piggyBankStep) {
  return piggyBankStep <= 0 ? 20 : (piggyBankStep == 1 ? 35 : 40);
}

// Sets the view to its opening state, pays the reward, then starts the show. GrantReward must come
// before StartTask, since the arguments passed to Show are fields it fills in.
void PopupGameClear::Start() {
  if (engine::Text* t = TextGetCoin.Get()) t->SetText("0");
  if (UIManager* ui = UIManager::Existing()) {
    if (engine::GameObject* a = PosCharLeft.Get()) {
      if (engine::Transform* c = ui->SetMainChar(1, a->transform(), "HAPPY")) ObjMainChar1 = c->gameObject();
      // The character is attached while its anchor is active, then hidden with it; SlideIn
      // activates the anchor again near the end of RewardShow.
      a->SetActive(false);
    }
    if (engine::GameObject* a = PosCharRight.Get()) {
      if (engine::Transform* c = ui->SetMainChar(2, a->transform(), "HAPPY")) ObjMainChar2 = c->gameObject();
      a->SetActive(false);
    }
  } else {
    if (engine::GameObject* a = PosCharLeft.Get()) a->SetActive(false);
    if (engine::GameObject* a = PosCharRight.Get()) a->SetActive(false);
  }
  if (engine::GameObject* ad = ObjViewRewardedAd.Get()) ad->SetActive(IRewardedAds::Current().CanViewRewardedAd(true));
  if (engine::GameObject* next = TweenAnimationButtonNext.Get()) engine::Tweens::Kill(next->transform());
  // These groups start hidden and are switched on one by one by PiggyBankShow and RewardShow as
  // their turn comes.
  for (auto* o : {&ObjGroupCoin, &ObjGroupMainView, &ObjTextAnimator, &ObjGroupPiggyBank, &ObjGroupSeasonEventCoin}) {
    if (engine::GameObject* g = o->Get()) g->SetActive(false);
  }
  if (engine::Image* bg = ImageBG.Get()) {
    // The background's own alpha is read before it is zeroed, as it is the value the fade ends on.
    const engine::Color c = bg->color();
    bg->SetColor({c.r, c.g, c.b, 0});
    engine::Tweens::Fade(bg, c.a, 0.6f).SetDelay(0.2f);
  }
  GameMain* played = GameMain::main.Get();
  if (engine::Text* s = TextScore.Get()) s->SetText(ui::FormatNumber(played ? played->tally.score : 0));
  // A cleared level shows at least one star, even with no star points or no GameMain, and at most
  // three.
  const int stars = played ? std::clamp(played->tally.StarPoint, 1, 3) : 1;
  for (size_t i = 0; i < ImageStars.size(); ++i) {
    if (engine::Image* star = ImageStars[i].Get())
      star->SetSprite(static_cast<int>(i) < stars ? "popup_star_big" : "popup_star_big_off");
  }
  if (BoardManager* bm = BoardManager::main.Get()) bm->RemoveBoard();
  const int movesLeft = GameMain::main ? GameMain::main->tally.moveCount : 0;
  const int bonus = MoveBonus(movesLeft);
  GrantReward();
  for (auto* a : {&AnimatorPiggyBankNormal, &AnimatorPiggyBankFull}) {
    engine::Animator* animator = a->Get();
    if (!animator) continue;
    engine::Ref<engine::GameObject> bank(animator->gameObject());
    // Connected before the show starts, so that the state change caused by Play in
    // PiggyBankJewelsLanded reaches PlayPiggyBankLook.
    animator->stateChanged().Add([bank](const std::string& state) { PlayPiggyBankLook(bank.Get(), state); });
  }
  StartTask(Show(engine::Ref<PopupGameClear>(this), piggyOn_, bonus, seasonCoins_));
}

// Plays the two parts one after the other. The popup may be destroyed during the first, so `self`
// is checked again before the second.
engine::Task<> PopupGameClear::Show(engine::Ref<PopupGameClear> self, bool piggyBank, int bonus, int seasonCoins) {
  if (piggyBank) co_await PiggyBankShow(self);
  if (!self.Get()) co_return;
  co_await RewardShow(self, bonus, seasonCoins);
}

// Credits everything at once, ahead of the animations, so closing the popup early costs the player
// nothing. The flag makes a repeated call do nothing. Base coins and move bonus are added and
// reported separately, while earnedSoftCoin keeps their sum as the basis for the ad reward.
void PopupGameClear::GrantReward() {
  if (rewardGranted_) return;
  rewardGranted_ = true;
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return;
  const int movesLeft = GameMain::main ? GameMain::main->tally.moveCount : 0;
  const int bonus = MoveBonus(movesLeft);
  earnedSoftCoin = kBaseCoins + bonus;
  p->IncreaseSoftCoin(kBaseCoins);
  ZorvEventManager::SendAppEventSoftCurrencyEarned(kBaseCoins);
  if (bonus > 0) {
    p->IncreaseSoftCoin(bonus);
    ZorvEventManager::SendAppEventSoftCurrencyEarned(bonus);
  }
  if (p->IsEnablePiggyBank()) {
    // PiggyBankShow works from these fields instead of asking the player data again: the amount
    // added, the balance after it, and whether the bank had no room.
    piggyOn_ = true;
    piggyAdded_ = FillPiggyBankOnClear(*p);
    piggyAfter_ = p->PiggyBankJewel;
    // A bank that is not full always takes some of the step's coins.
    piggyWasFull_ = piggyAdded_ == 0;
  }
  if (SeasonEventData::IsPlayingSeasonEvent()) {
    // The count is kept in seasonCoins_ and credited before the reset, and RewardShow later
    // displays the kept number.
    seasonCoins_ = SeasonEventData::GetNumberOfSeasonEventCoinUserCanGet();
    p->IncreaseSeasonEventCoin(seasonCoins_);
    SeasonEventData::ResetSeasonEventCoin();
  }
}

// Gives a HUD position as a fraction of the screen, the form the coin effect is handed: x 540 on a
// 1080 wide screen becomes 0.5. `movesCounter` picks the moves counter's target, otherwise the
// goal panel. Without a HUD or target it falls back to a point at the upper middle. The max with 1
// prevents a division by zero.
engine::Vector3 PopupGameClear::HudViewport(bool movesCounter) {
  const float w = static_cast<float>(std::max(1, engine::Screen::width()));
  const float h = static_cast<float>(std::max(1, engine::Screen::height()));
  CPanelGameUI* hud = CPanelGameUI::Instance();
  InGameUIOrientationPortrait* layout = hud ? hud->varPortrait.Get() : nullptr;
  engine::GameObject* from = nullptr;
  if (layout) from = movesCounter ? layout->throwingTarget.Get() : layout->ObjCollectParent.Get();
  if (!from) return {0.5f, 0.85f, 0};
  const engine::Vector3 p = from->transform()->position();
  return {p.x / w, p.y / h, 0};
}

// Launches the flying coins from the HUD to the coin counter. This is display only, as the
// callers' amounts have been credited beforehand; if a manager, the canvas or the target is
// absent, no coins fly.
void PopupGameClear::FlyCoins(int count, bool fromMoves, float jump) {
  UIManager* ui = UIManager::Existing();
  PopupManager* pm = PopupManager::Existing();
  engine::GameObject* to = PositionToCoin.Get();
  if (!ui || !pm || !to || !pm->popupCanvas) return;
  const float w = static_cast<float>(std::max(1, engine::Screen::width()));
  const float h = static_cast<float>(std::max(1, engine::Screen::height()));
  const engine::Vector3 p = to->transform()->position();
  ui->ShowGetCoinEffectToTarget(true, count, HudViewport(fromMoves), {p.x / w, p.y / h, 0}, pm->popupCanvas.Get(), jump,
                                ObjParentCoin.Get(), true, nullptr);
}

void PopupGameClear::CountCoins(int from, int to, float duration, float delay) {
  engine::Text* t = TextGetCoin.Get();
  if (!t) return;
  engine::Ref<PopupGameClear> self(this);
  engine::Tweens::Count(t, from, to, duration, [self](int n) {
    // The tween can outlive the popup, so each step looks it up again through the Ref before
    // writing to it.
    PopupGameClear* p = self.Get();
    if (!p) return;
    p->shownCoins_ = n;
    if (engine::Text* text = p->TextGetCoin.Get()) text->SetText(ui::FormatNumber(n));
  }).SetDelay(delay);
}

engine::Task<> PopupGameClear::RewardShow(engine::Ref<PopupGameClear> self, int bonus, int seasonCoins) {
  PopupGameClear* p = self.Get();
  if (!p) co_return;
  GrowIn(p->ObjGroupCoin.Get(), 0, 0.5f);
  p->FlyCoins(5, false, 0.3f);
  p->CountCoins(0, kBaseCoins, 1.0f, 0.4f);
  // Five coins at 0.2 s plus 0.1 make 1.1 s. The bonus count then waits its own 0.4 s and begins
  // at 1.5 s, after the base count has ended at 1.4 s, so the two do not overlap on the same text.
  co_await engine::Seconds(5 * 0.2 + 0.1);
  // The popup can be destroyed during any wait, so `p` is fetched anew after each co_await and the
  // task ends if it is gone.
  if (!(p = self.Get())) co_return;
  if (bonus > 0) {
    const int items = getEffectCount(bonus);
    p->FlyCoins(items, true, 0.5f);
    p->CountCoins(kBaseCoins, kBaseCoins + bonus, 1.0f, 0.4f);
    co_await engine::Seconds(items * 0.2 + 0.5);
    if (!(p = self.Get())) co_return;
  }
  if (engine::GameObject* v = p->ObjGroupMainView.Get()) GrowIn(v, 0.6f, 0.35f);
  if (engine::GameObject* a = p->ObjTextAnimator.Get()) a->SetActive(true);
  p->DisableBackKey = false;
  SoundSFX::Play(SFXIndex::GameClearCoinEnd, false, 0.5f);
  if (SeasonEventData::IsPlayingSeasonEvent() && seasonCoins > 0) {
    // The buttons stay hidden while the season coins fly, and the effect's callback brings them
    // back.
    if (engine::GameObject* g = p->ObjButtonGroup.Get()) g->SetActive(false);
    UIManager::holdOnUpdateSeasonEventCoin = true;
    co_await engine::Seconds(0.4);
    if (!(p = self.Get())) co_return;
    if (engine::Text* t = p->TextSeasonEventCoin.Get()) t->SetText(std::to_string(seasonCoins));
    GrowIn(p->ObjGroupSeasonEventCoin.Get(), 0.4f, 0.6f);
    co_await engine::Seconds(0.5);
    if (!(p = self.Get())) co_return;
    // Returns to normal speed in case a tap on the back panel had raised it.
    engine::Time::SetTimeScale(1);
    if (UIManager* ui = UIManager::Existing()) {
      engine::Ref<engine::GameObject> buttons = p->ObjButtonGroup;
      engine::Transform* from = p->TextSeasonEventCoin ? p->TextSeasonEventCoin->transform() : nullptr;
      ui->ShowGetSeasonEventCoinEffect(
          from, {-58, 0},
          [buttons] {
            if (engine::GameObject* b = buttons.Get()) b->SetActive(true);
          },
          seasonCoins);
    }
    co_await engine::Seconds(0.4);
    if (!(p = self.Get())) co_return;
  }
  SlideIn(p->PosCharLeft.Get(), 0.4f);
  co_await engine::Seconds(0.2);
  if (!(p = self.Get())) co_return;
  SlideIn(p->PosCharRight.Get(), 0.4f);
  // The show is over, so marking the skip as used makes later calls of OnPressBackPanel return at
  // once.
  p->timeSkip = true;
  engine::Time::SetTimeScale(1);
}

engine::Task<> PopupGameClear::PiggyBankShow(engine::Ref<PopupGameClear> self) {
  PopupGameClear* p = self.Get();
  if (!p) co_return;
  p->doingPiggyBankEffect = true;
  GrowIn(p->ObjGroupPiggyBank.Get(), 0, 0.3f);
  co_await engine::NextFrame();
  if (!(p = self.Get())) co_return;
  // The jewels are in the bank already; this shows them arriving.
  const bool full = p->piggyWasFull_;
  // The balance is already the new one, so the old one is worked out: 200 after adding 40 counts
  // up from 160. A full bank added 0 and shows its balance unchanged.
  const int before = p->piggyAfter_ - p->piggyAdded_;
  if (engine::GameObject* g = p->ObjPiggyBankNormal.Get()) g->SetActive(!full);
  if (engine::GameObject* g = p->ObjPiggyBankFull.Get()) g->SetActive(full);
  if (engine::Text* t = p->TextPiggyBankJewel.Get()) t->SetText(ui::FormatNumber(before));
  for (auto* a : {&p->AnimatorPiggyBankNormal, &p->AnimatorPiggyBankFull}) {
    // Keeps the bank still until the first jewel arrives; PiggyBankJewelsLanded enables the
    // animator that is needed.
    if (engine::Animator* animator = a->Get()) animator->SetEnabled(false);
  }
  UIManager* ui = UIManager::Existing();
  PopupManager* pm = PopupManager::Existing();
  engine::GameObject* to = p->PositionPiggyBankToJewel.Get();
  if (ui && pm && pm->popupCanvas && to) {
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::height()));
    const engine::Vector3 b = to->transform()->position();
    ui->ShowGetCoinEffectToTarget(false, kPiggyBankJewelsShown, HudViewport(false), {b.x / w, b.y / h, 0},
                                  pm->popupCanvas.Get(), 0.3f, p->ObjParentPiggyBank.Get(), false, [self] {
                                    if (PopupGameClear* c = self.Get()) c->PiggyBankJewelsLanded();
                                  });
  } else {
    // With no way to fly the jewels, the landing is triggered directly so the bank still reacts.
    p->PiggyBankJewelsLanded();
  }
  if (engine::Text* t = p->TextPiggyBankJewel.Get(); t && !full) {
    engine::Ref<engine::Text> text(t);
    engine::Tweens::Count(t, before, p->piggyAfter_, 1.0f, [text](int n) {
      if (engine::Text* x = text.Get()) x->SetText(ui::FormatNumber(n));
    }).SetDelay(0.65f);
  }
  // The waits total 1.9 s, which covers the count's 0.65 s delay and 1.0 s run before the group is
  // hidden.
  co_await engine::Seconds(0.9);
  co_await engine::Seconds(1.0);
  if (!(p = self.Get())) co_return;
  p->doingPiggyBankEffect = false;
  if (engine::GameObject* g = p->ObjGroupPiggyBank.Get()) g->SetActive(false);
  co_await engine::NextFrame();
}

void PopupGameClear::PiggyBankJewelsLanded() {
  // The first jewel in rings the bank; the others only punch it.
  if (piggyLanded_) return;
  piggyLanded_ = true;
  engine::Animator* a = (piggyWasFull_ ? AnimatorPiggyBankFull : AnimatorPiggyBankNormal).Get();
  if (a) {
    // PiggyBankShow disabled the animator, so it is enabled before Play.
    a->SetEnabled(true);
    a->Play(piggyWasFull_ ? "PiggyBank_Full" : "PiggyBank");
  }
  if (!piggyWasFull_) return;
  engine::GameObject* bank = ObjPiggyBankFull.Get();
  if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObject(SpawnStringEffectType::PiggyBankJewelTing);
      fx && bank) {
    fx->transform()->SetParent(bank->transform(), false);
    fx->transform()->SetLocalPosition({0, 0, 0});
    // The object comes from a pool, and its last use left it enlarged and faded out, so scale and
    // alpha are set afresh. The fade ends at 0.3 + 0.45 = 0.75 s, just when the object goes back
    // to the pool.
    fx->transform()->SetLocalScale({0.6f, 0.6f, 1});
    engine::Tweens::Scale(fx->transform(), 1.5f, 0.75f).SetEase(engine::Ease::OutCubic);
    if (auto* img = fx->Get<engine::Image>()) {
      img->SetColor({img->color().r, img->color().g, img->color().b, 1});
      engine::Tweens::Fade(img, 0, 0.45f).SetDelay(0.3f);
    }
    if (engine::Pool* pool = engine::Pools::Get("GameEffect")) pool->Despawn(fx, 0.75f);
  }
  SoundSFX::Play(SFXIndex::PiggyBankJewelTing);
}

void PopupGameClear::OnPressAD() {
  ZorvEventManager::SendAppEventADStartButtonClicked(2);
  IRewardedAds& ads = IRewardedAds::Current();
  // The click is reported before this check and the ad start after it, so a press that cannot show
  // an ad counts as a click alone.
  if (adRewardGranted_ || !ads.CanViewRewardedAd(true)) return;
  ZorvEventManager::SendAppEventRewardADStart(2);
  engine::Ref<PopupGameClear> self(this);
  ads.ShowRewardAVIAd([self](bool watched) {
    PopupGameClear* p = self.Get();
    // Pays nothing for an unwatched ad, a popup that is gone, or a second callback after the
    // reward was granted.
    if (!watched || !p || p->adRewardGranted_) return;
    if (engine::GameObject* ad = p->ObjViewRewardedAd.Get()) ad->SetActive(false);
    if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
    AppEventManager::SendAppEventAdCompleteSimple(AdAccessedBy::GameClearRewardSoftCoin50Percent);
    // The half is granted before it is shown.
    const int start = p->earnedSoftCoin;
    // `start` is copied first because earnedSoftCoin is overwritten below, while AdShow still
    // counts from the full sum. The half is rounded down: 151 gives 75.
    const int half = start / 2;
    p->adRewardGranted_ = true;
    p->earnedSoftCoin = half;
    if (PlayerDataManager* player = PlayerDataManager::Instance()) {
      player->IncreaseSoftCoin(half);
      ZorvEventManager::SendAppEventSoftCurrencyEarned(half);
    }
    p->StartTask(AdShow(self, start, half));
  });
}

// Shows the ad reward that the callback has paid. For 150 coins and a half of 75, one coin flies,
// the text counts from 150 to 225, and the waits of 0.3 and 1.1 s match the count's 0.4 s delay
// plus 1.0 s run.
engine::Task<> PopupGameClear::AdShow(engine::Ref<PopupGameClear> self, int start, int half) {
  PopupGameClear* p = self.Get();
  if (!p) co_return;
  const int items = getEffectCount(half);
  p->FlyCoins(items, false, 0.3f);
  p->CountCoins(start, start + half, 1.0f, 0.4f);
  co_await engine::Seconds(items * 0.2 + 0.1);
  co_await engine::Seconds(1.1);
}

void PopupGameClear::OnPressNextLevel() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  PlayerDataManager* p = PlayerDataManager::Instance();
  PopupManager* pm = PopupManager::Instance();
  if (!p || !pm) return;
  const int level = p->CurrentLevelNo;
  std::shared_ptr<MapData> map = LevelScene::MakeLevel(level);
  // MapData::main is replaced only once the level has been made, so a failure leaves the current
  // level and this popup as they are.
  if (!map) return;
  MapData::main = map;
  if (PopupGameStart* start = pm->Create<PopupGameStart>(PopupType::PopupGameStart).Get()) start->Open(level);
}

void PopupGameClear::OnPressBackPanel() {
  // The speed-up can be used once per popup, and not at all after RewardShow has finished.
  if (timeSkip) return;
  timeSkip = true;
  SoundSFX::Play(SFXIndex::ButtonClick);
  engine::Ref<engine::Image> bg = ImageBG;
  // Raises the time scale to 1.7 over 0.8 s, then drops it back to 1. The tween runs on unscaled
  // time, since otherwise it would be sped up by the very value it changes.
  tweenerTimeSkip =
      engine::Tweens::To(
          this, [] { return engine::Time::timeScale(); }, [](float v) { engine::Time::SetTimeScale(v); }, 1.7f, 0.8f)
          .SetUnscaled()
          .SetEase(engine::Ease::OutCirc)
          .OnComplete([bg] {
            engine::Time::SetTimeScale(1);
            if (engine::Image* b = bg.Get()) b->SetColor({0, 0, 0, 0.6f});
          });
}

void PopupGameClear::OnBackKeyDisabled() { OnPressBackPanel(); }

void PopupGameClear::OnDestroy() {
  // The time scale is global, so a popup destroyed in the middle of the speed-up must stop the
  // tween and restore 1, or the rest of the game would keep running fast.
  if (tweenerTimeSkip.IsActive()) tweenerTimeSkip.Kill();
  engine::Time::SetTimeScale(1);
  Popup::OnDestroy();
}

void PopupGameClear::OnEventClose() {
  for (auto* c : {&ObjMainChar1, &ObjMainChar2}) {
    // The characters are returned to their pool instead of being left to go with the popup.
    // Clearing the references keeps a second close from returning them twice.
    if (engine::GameObject* go = c->Get()) engine::Pools::Despawn(go);
    c->Reset();
  }
  Popup::OnEventClose();
}

}  // namespace oak

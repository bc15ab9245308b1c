/*
 * Lists the goals still open after a lost level, sells a continue for coins or an advert, and
 * otherwise leads the player through the follow-up popups to giving up. Start builds the rows and
 * hides what does not apply. OnEventOK and OnPressAD both grant moves, clear eventClose and finish
 * through the base class, so the give-up callback is not left on a popup that led to a continue.
 * OnEventClose passes that callback from popup to popup until no follow-up is left. The state of
 * the game itself, such as the fail reason and whether an advert was used, is read from GameMain.
 */
#include "level/popup_game_over.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/in_game_ui_collect_block.h"
#include "level/in_game_ui_orientation_variable.h"
#include "pieces/spawn_string_effect.h"
#include "shell/popup_manager.h"
#include "shell/rewarded_ads.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"

namespace oak {

namespace {

// One goal to list: its type, and the sprite path for its icon, which is empty when the HUD has no
// widget or image for it.
struct GoalRow {
  CollectBlockType type;
  std::string sprite;
};

// The goals as the HUD shows them: its widgets, in their order. Without a HUD, the level's goals
// that name a known type.
std::vector<GoalRow> ShownGoals() {
  std::vector<GoalRow> out;
  CPanelGameUI* hud = CPanelGameUI::Instance();
  InGameUIOrientationPortrait* layout = hud ? hud->varPortrait.Get() : nullptr;
  if (layout) {
    // collectOrder sets the order and dicCollectObjs only supplies the widget, so a type missing
    // from the map still gets an entry, with an empty sprite.
    for (CollectBlockType type : layout->collectOrder) {
      auto it = layout->dicCollectObjs.find(type);
      InGameUICollectBlock* w = it != layout->dicCollectObjs.end() ? it->second.Get() : nullptr;
      std::string sprite = w && w->ImageTarget ? w->ImageTarget->sprite() : std::string();
      out.push_back({type, std::move(sprite)});
    }
    // A HUD layout settles the list even when it is empty; the map data is used only when there is
    // no layout.
    return out;
  }
  if (!MapData::main) return out;
  for (const MapDataCollectBlock& c : MapData::main->collectBlocks) {
    const CollectBlockType type = c.GetCollectBlockType();
    if (c.blockType.empty() || c.count <= 0 || type == CollectBlockType::Null) continue;
    // Goals are counted by type, so a type named twice in the map gets one entry, from its first
    // mention.
    if (std::any_of(out.begin(), out.end(), [type](const GoalRow& r) { return r.type == type; })) continue;
    out.push_back({type, CPanelGameUI::CollectIconPath(c.blockType)});
  }
  return out;
}

// Gives null for a null object and for one whose transform is not a RectTransform, so callers need
// a single check.
engine::RectTransform* Rt(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- goal rows

void CollectBlockByGameOver::SetData(CollectBlockType type, int remainCount, int targetCount,
                                     const std::string& sprite) {
  collectType = type;
  // The tick is cleared before UpdateTargetCount runs, since that method can turn it on but does
  // not turn it off.
  if (engine::GameObject* c = ObjCheck.Get()) c->SetActive(false);
  if (engine::Image* i = ImageTarget.Get()) i->SetSprite(sprite);
  UpdateTargetCount(remainCount, targetCount);
}

void CollectBlockByGameOver::UpdateTargetCount(int remainCount, int targetCount) {
  engine::Text* t = TextTargetCount.Get();
  if (!t) return;
  engine::GameObject* check = ObjCheck.Get();
  if (targetCount <= 0 && check) {
    check->SetActive(true);
    t->gameObject()->SetActive(false);
    return;
  }
  // Reached also when there is no tick object, whatever the target; a negative target is then
  // shown as 0. For 3 remaining of 10 the text reads "3 /10" with the 3 in red.
  t->gameObject()->SetActive(true);
  t->SetSupportRichText(true);
  t->SetText("<color=#ff0000ff>" + std::to_string(remainCount) + " </color>/" +
             std::to_string(std::max(0, targetCount)));
}

void CollectBlockByGameOver::SetDataForTreasure(int remainCount, int) {
  if (engine::Text* h = TextTreasureHeader.Get()) h->SetText(std::to_string(remainCount) + "  more");
}

// ---------------------------------------------------------------- the popup

bool PopupGameOver::OffersContinue() const {
  GameMain* gm = GameMain::main.Get();
  // Without a GameMain the answer is yes, so a caller that needs the game must still check for it,
  // as OnEventOK does.
  return !gm || gm->life.failReason != GameFailResultReason::ShuffleLimit;
}

// Resets the buttons' state, then builds one row for each open goal. The rows need both the list
// object and a running game; the price, the season note and the no-move texts are set up without
// them.
void PopupGameOver::Start() {
  buyMove = false;
  closeButtonPressCount = 0;
  GameMain* gm = GameMain::main.Get();
  if (engine::GameObject* list = TargetList.Get(); list && gm) {
    std::vector<engine::GameObject*> rows;
    for (const GoalRow& goal : ShownGoals()) {
      const int i = GameMain::CollectIndex(goal.type);
      // The index is used on both goal count arrays below, so a type outside their range is
      // dropped here.
      if (i < 0 || i >= kCollectBlockTypeCount) continue;
      const int remaining = gm->goals.countOfEachTargetCount[static_cast<size_t>(i)];
      if (remaining <= 0) continue;  // a met goal gets no row
      engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(PrefabCollect, list);
      engine::GameObject* go = obj.Get();
      if (!go) continue;
      CollectBlockByGameOver* row = go->Get<CollectBlockByGameOver>();
      if (!row) {
        engine::GameObject::Destroy(go);
        continue;
      }
      rows.push_back(go);
      if (!goal.sprite.empty() && engine::SpriteAtlas::Instance().Has(goal.sprite))
        row->SetData(goal.type, remaining, gm->goals.countOfEachTargetOriginCount[static_cast<size_t>(i)], goal.sprite);
    }
    rowCount_ = static_cast<int>(rows.size());
    const float pitch = 132;
    for (size_t r = 0; r < rows.size(); ++r) {
      // Centres the rows 132 apart: two stand at -66 and 66, three at -132, 0 and 132. With no
      // rows the loop does not run, so size() - 1 cannot wrap round.
      if (engine::RectTransform* rt = Rt(rows[r]))
        rt->SetAnchoredPosition({(static_cast<float>(r) - (rows.size() - 1) * 0.5f) * pitch, 0});
    }
  }
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(true);
  if (engine::Text* cost = TextCostValue.Get())
    cost->SetText(ui::FormatNumber(ServerDataTable::PRICE_COIN_CONTINUE_GAME));
  if (engine::Text* note = TextSeasonEventInfo.Get()) {
    // The note's parent is hidden, not just its text, until OpenOneMoreDescription shows it on the
    // first close press.
    if (engine::GameObject* frame = note->gameObject()->parent()) frame->SetActive(false);
  }
  // With no move left on the board extra moves would not help, so the button goes and the texts
  // give the other reason for the loss.
  if (!OffersContinue()) {
    if (engine::GameObject* b = ObjContinueButton.Get()) b->SetActive(false);
    if (engine::Text* t = TextTitle.Get()) t->SetText(LocalizingStringManager::Lang("POPUP_GAME_OVER_NO_MOVE_TITLE"));
    if (engine::Text* t = TextDesc.Get()) t->SetText(LocalizingStringManager::Lang("POPUP_GAME_OVER_NO_MOVE_DESC"));
  }
}

void PopupGameOver::OnDestroy() {
  if (UIManager* ui = UIManager::Existing()) ui->ShakeStopTopBarHeartIcon();
  Popup::OnDestroy();
}

// Takes the price, reports it, grants five moves and closes. The checks come first, so a press
// that is repeated, not allowed or short of coins leaves the balance alone.
void PopupGameOver::OnEventOK() {
  if (ActionPending()) return;
  // Start hides the button in this case; the check also covers a call that comes by another way.
  if (!OffersContinue()) {
    engine::Log::Warning("[GameOver] no continue on a board without a move");
    return;
  }
  PlayerDataManager* p = PlayerDataManager::Instance();
  GameMain* gm = GameMain::main.Get();
  if (!p || !gm) return;
  const int price = ServerDataTable::PRICE_COIN_CONTINUE_GAME;
  if (p->Coin() < price) {
    // The shop opens over this popup, noted as opened for a shortage; after buying, the same
    // button continues.
    AppEventManager::m_TempBox.coinCategory = CoinCategory::Move;
    AppEventManager::m_TempBox.adAccessedBy = AdAccessedBy::Coin_Store_Automatic_Popup;
    if (PopupManager* pm = PopupManager::Instance()) pm->OpenPopupShopCoin();
    return;
  }
  AppEventTempBox& box = AppEventManager::m_TempBox;
  const int gid = MapData::main ? MapData::main->gid : 0;
  // The balance is read on both sides of the payment, because the events below report it before
  // and after.
  const int before = p->Coin();
  p->DecreaseCoin(price);
  const int after = p->Coin();
  box.isPurchaseInGameOver = true;
  box.listUsedBoosterOrder.push_back(BoosterType::Move5);
  AppEventManager::SendAppEventMovePackPurchased(BoosterType::Move5, gid, price, box.gameContinueCount, before, after,
                                                 gm->goals.countOfEachTargetCount);
  AppEventManager::SendAppEventCoinConsumed(price, gid, before, after, CoinCategory::Move, "Move+ Pack : 5 Moves", 6);
  AppEventManager::SendAppEventInGameItemUsed(gid, 0, BoosterType::Move5, MapData::main ? MapData::main->moveCount : 0,
                                              gm->tally.moveCount, gm->goals.countOfEachTargetCount);
  ZorvEventManager::SendAppEventHardCurrencyConsumed(before - after, "Continue", std::to_string(box.gameContinueCount));
  ZorvEventManager::SendAppEventAddMove(GameMain::LevelEndStateOf(*gm));
  // The moves and the continue are granted now; the HUD shows them flying in.
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) {
    hud->ThrowPurchasedItemEffect(SpawnStringEffectType::SuccessBuy5Move, 5, true);
  } else {
    // Without a HUD to throw the moves in, they are added and the game is resumed directly.
    gm->IncreaseMoveCount(5);
    gm->DoGameContinue();
  }
  // Raised after the events are sent, so they carry the number of continues before this one.
  box.gameContinueCount += 1;
  if (UIManager* ui = UIManager::Existing()) {
    ui->HideCoinCurrencyMenuLayer(true);
    ui->HideLoading();
  }
  // This callback is the give-up handling, which must not run once the continue is paid for.
  eventClose = nullptr;
  // Keeps OnEventClose from offering the advert after a purchase.
  buyMove = true;
  if (isHeartRefillChance)
    p->IncreaseHeart(PlayerDataManager::MaxHeartCount, ItemEarnedBy::HeartRefillSpecialChance, "PurchaseByJewel",
                     PopupName(), false);
  Popup::OnEventOK();
}

void PopupGameOver::OnPressAD() {
  ZorvEventManager::SendAppEventADStartButtonClicked(1);
  IRewardedAds& ads = IRewardedAds::Current();
  GameMain* gm = GameMain::main.Get();
  // The advert gives moves once a game, and this flag lives in GameMain, so it also holds for the
  // follow-up popups.
  if (!OffersContinue() || !gm || gm->life.alredyGetMoveByAD || !ads.CanViewRewardedAd(true)) return;
  ZorvEventManager::SendAppEventRewardADStart(1);
  engine::Ref<PopupGameOver> self(this);
  ads.ShowRewardAVIAd([self](bool watched) {
    PopupGameOver* p = self.Get();
    GameMain* now = GameMain::main.Get();
    // Popup and game are looked up again, as either may have gone while the advert ran. The flag
    // and ActionPending are tested again too, so a late or second callback cannot grant moves
    // twice.
    if (!watched || !p || !now || now->life.alredyGetMoveByAD || p->ActionPending()) return;
    now->life.alredyGetMoveByAD = true;
    if (CPanelGameUI* hud = CPanelGameUI::Instance())
      hud->ThrowPurchasedItemEffect(SpawnStringEffectType::SuccessBuy3Move, 3, true);
    AppEventManager::m_TempBox.gameContinueCount += 1;
    AppEventManager::SendAppEventAdCompleteSimple(AdAccessedBy::Game_Continue);
    if (UIManager* ui = UIManager::Existing()) {
      ui->HideCoinCurrencyMenuLayer(true);
      ui->HideLoading();
    }
    p->eventClose = nullptr;
    // Names the base class on purpose: a plain OnEventOK call would reach the coin continue and
    // charge the player.
    p->Popup::OnEventOK();
  });
}

void PopupGameOver::OpenOneMoreDescription() {
  engine::Text* note = TextSeasonEventInfo.Get();
  if (!note) return;
  if (engine::GameObject* frame = note->gameObject()->parent()) frame->SetActive(true);
  note->SetText(LocalizingStringManager::Lang("SEASONAL_EVENT_GAME_FAIL_DESC"));
}

// The first press may only show the season note and keep the popup open. A later press closes it
// and opens the next follow-up, if one applies: the streak warning after the plain popup, then the
// advert offer after either of them. The advert popup has no follow-up, so closing it gives up.
void PopupGameOver::OnEventClose() {
  if (ActionPending()) return;
  if (closeButtonPressCount == 0 && SeasonEventData::IsPlayingSeasonEvent() &&
      SeasonEventData::GetNumberOfSeasonEventCoinUserCanGet() > 1 && TextSeasonEventInfo) {
    closeButtonPressCount = 1;
    OpenOneMoreDescription();
    return;
  }
  GameMain* gm = GameMain::main.Get();
  PlayerDataManager* p = PlayerDataManager::Instance();
  PopupType next = PopupType::PopupNone;
  // A board lost to the shuffle limit skips the follow-ups and goes straight to the normal close.
  if (OffersContinue() && gm && p) {
    if (p->IsEnableWinningStreakEvent() && popupType == PopupType::PopupGameOver && gm->life.WinningStreaking) {
      next = PopupType::PopupWinningStreakGameOver;
    } else if (!buyMove && IRewardedAds::Current().CanViewRewardedAd(true) && p->PayCount == 0 &&
               (popupType == PopupType::PopupGameOver || popupType == PopupType::PopupWinningStreakGameOver) &&
               !gm->life.alredyGetMoveByAD) {
      next = PopupType::PopupGameOverAdView;
    }
  }
  PopupManager* pm = PopupManager::Instance();
  if (next == PopupType::PopupNone || !pm) {
    Popup::OnEventClose();
    return;
  }
  // The callback is taken off before closing, so it stays unused here and moves on to the
  // follow-up. From the close on only locals are used, so nothing below depends on this popup
  // still existing.
  Callback giveUp = eventClose;
  eventClose = nullptr;
  Popup::OnEventClose();
  Popup* follow = pm->Create(next).Get();
  if (!follow) {
    engine::Log::Warning("[GameOver] no follow-up popup of type " + std::to_string(static_cast<int>(next)));
    // With no follow-up to carry the callback, it runs now; otherwise the level would stay without
    // its give-up handling.
    if (giveUp) giveUp();
    return;
  }
  follow->SetCloseEvent(giveUp).SetBlocking(false, true);
  follow->BaseOpen();
}

}  // namespace oak

/*
 * Drives the HUD of a level: moves, score, goals, booster counts and notices. Reset puts in a
 * level's starting values and then subscribes to the running GameMain, whose events come back as
 * SetMoveCount, SetTargetScore and UpdateCollect. Moves and goals are passed on to the display at
 * once, while a score is a target that Update counts towards over several frames. Many widgets
 * belong to the layout in varPortrait; references to them may be empty, so they are looked up at
 * each use and a missing one is skipped.
 */
#include "level/c_panel_game_ui.h"

#include <algorithm>
#include <memory>
#include <string>

#include "data/level_tokens.h"
#include "data/map_data.h"
#include "data/player_data_hooks.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/game_main.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_collect_block.h"
#include "level/in_game_ui_orientation_variable.h"
#include "pieces/spawn_string_effect.h"
#include "shell/ui_style.h"

namespace oak {

namespace {

// The player data refreshes the HUD's booster counts through this.
class HudBoosterCounts : public IHudBoosters {
 public:
  // Looks the HUD up on each call, so the hook holds no pointer that could outlive it, and a call
  // made while there is no HUD does nothing.
  void UpdateTextBoosterCount() override {
    if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->UpdateTextBoosterCount();
  }
};

// The token whose icon a goal type shows (one per type, whatever variant the level wrote).
const char* IconToken(CollectBlockType type) {
  using C = CollectBlockType;
  // A type without a case gives nullptr, which CollectIconPath turns into a warning and an empty
  // path.
  switch (type) {
    case C::NormalRed: return "N1";
    case C::NormalOrange: return "N2";
    case C::NormalYellow: return "N3";
    case C::NormalGreen: return "N4";
    case C::NormalBlue: return "N5";
    case C::NormalPurple: return "N6";
    case C::RescueGingerMan: return "RB";
    case C::BringDown: return "N0D";
    case C::RockCandy: return "B";
    case C::Crow: return "O4";
    case C::RescueFriend: return "O5";
    case C::Crunky: return "O2";
    case C::ChocolateJail: return "O1";
    case C::Jelly: return "J";
    case C::Chameleon: return "N0R";
    case C::PastryBag: return "O6";
    case C::MagicalCrow: return "O7";
    case C::MakeSimpleBomb: return "N0B";
    case C::MakeHBomb: return "N0H";
    case C::MakeVBomb: return "N0V";
    case C::MakeCandyChip: return "N0L";
    case C::MakeRainbowChip: return "N0W";
    case C::DiggingCandy: return "O8";
    case C::DiggingTreasure_G1: return "O8.1";
    case C::DiggingTreasure_G2: return "O8.2";
    case C::DiggingTreasure_G3: return "O8.3";
    case C::OreoCracker: return "N0O";
    case C::CarbonatedDrink: return "O11";
    case C::PocketCandy: return "N0P";
    case C::NumberChocolate: return "O13";
    case C::MarigroveConnect: return "MR";
    default: return nullptr;
  }
}

// Moves text colours: yellow over orange, orange over red at five or fewer.
constexpr engine::Color kYellow{1, 1, 36 / 255.0f, 1};
// Channels run from 0 to 1. The float divisor matters: 164 / 255 in integers would be 0.
constexpr engine::Color kOrange{1, 164 / 255.0f, 0, 1};
constexpr engine::Color kRed{1, 0, 0, 1};

}  // namespace

// Answers from the cached reference while it holds. Otherwise it searches the active objects and
// caches the result; a search that finds nothing is repeated on the next call.
CPanelGameUI* CPanelGameUI::Instance() {
  if (CPanelGameUI* ui = instance_.Get()) return ui;
  instance_ = engine::GameObject::FindFirstActive<CPanelGameUI>();
  return instance_.Get();
}

void CPanelGameUI::Awake() {
  instance_ = this;
  Build();
  PlayerDataHooks::Current().hud = std::make_shared<HudBoosterCounts>();
}

void CPanelGameUI::Start() {
  // Stays hidden until ShowMainInfo switches it on.
  if (engine::GameObject* o = ObjOptionButton.Get()) o->SetActive(false);
  const bool season = SeasonEventData::IsPlayingSeasonEvent();
  if (engine::GameObject* s = ObjSeasonEventCoin.Get()) s->SetActive(season);
  if (season) {
    if (engine::Text* t = TextSeasonEventCountCount.Get())
      t->SetText(std::to_string(SeasonEventData::GetNumberOfSeasonEventCoinUserCanGet()));
  }
}

// Handlers come off first, then the base class gives back the animation count of a clip cut short.
// The shared instance is cleared only if it still names this HUD, so one that has since taken its
// place in Awake is kept.
void CPanelGameUI::OnDestroy() {
  StopListening();
  CPanel::OnDestroy();
  if (instance_.Get() == this) instance_.Reset();
}

void CPanelGameUI::Reset(int startScore, int moveCount, const std::array<int, 3>& starPosition,
                         const std::array<MapDataCollectBlock, kMaxCollect>& collectBlocks, int gid) {
  // Awake runs Build too, so Build has to bear being called again on a HUD that is already built.
  Build();
  // Equal old and target scores with a duration of 1 leave the count-up at rest, so Update redraws
  // nothing until SetTargetScore gives a new target.
  targetScore_ = oldScore_ = startScore;
  lerpScoreTimeDuration_ = 1;
  ShowScore(startScore);
  // Makes the next SetMoveCount count as a change, even if the last level ended on the same
  // number.
  moveCountShown_ = false;
  if (InGameUIOrientationPortrait* layout = varPortrait.Get()) {
    // Holds must be cleared before SetMoveCount, which subtracts them: a leftover hold of 3 would
    // show a 20-move level as 17.
    layout->heldMoves = 0;
    layout->heldBoosters.fill(0);
  }
  SetMoveCount(moveCount);
  if (InGameUIOrientationPortrait* layout = varPortrait.Get()) {
    layout->Reset(collectBlocks, starPosition, gid);
    layout->ShowStarGauge(startScore);
  }
  ListenTo(GameMain::main.Get());
}

// Earlier subscriptions are dropped first, because the tokens are overwritten below and the old
// handlers could then no longer be removed. A null GameMain leaves the HUD listening to nothing.
void CPanelGameUI::ListenTo(GameMain* gm) {
  StopListening();
  if (!gm) return;
  listened_ = gm;
  // The HUD is only reached by Ref: a handler left behind by a destroyed HUD does nothing.
  const engine::Ref<CPanelGameUI> self(this);
  movesToken_ = gm->moveCountChanged.Add([self](int moves) {
    if (CPanelGameUI* hud = self.Get()) hud->SetMoveCount(moves);
  });
  scoreToken_ = gm->scoreChanged.Add([self](int score) {
    if (CPanelGameUI* hud = self.Get()) hud->SetTargetScore(score);
  });
  collectToken_ = gm->collectChanged.Add([self](CollectBlockType type, int count) {
    if (CPanelGameUI* hud = self.Get()) hud->UpdateCollect(type, count);
  });
}

// The tokens belong to the GameMain that gave them, so they are handed back to that one and not to
// the current GameMain::main. A second call finds the reference empty and does nothing.
void CPanelGameUI::StopListening() {
  if (GameMain* gm = listened_.Get()) {
    gm->moveCountChanged.Remove(movesToken_);
    gm->scoreChanged.Remove(scoreToken_);
    gm->collectChanged.Remove(collectToken_);
  }
  listened_.Reset();
}

// Shows the moves less those the layout holds back, never below 0: 12 moves with 5 held show as 7.
// The shown number is recorded even when there is no text to write it to.
void CPanelGameUI::SetMoveCount(int moveCount) {
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  const int shown = std::max(0, moveCount - (layout ? layout->heldMoves : 0));
  const bool changed = !moveCountShown_ || shown != currentMoveCount_;
  currentMoveCount_ = shown;
  moveCountShown_ = true;
  engine::Text* text = layout ? layout->TextMoveCount.Get() : nullptr;
  if (!text) return;
  text->SetText(std::to_string(shown));
  GameMain* gm = GameMain::main.Get();
  // Bonus time keeps the yellow colours and skips the pulse however low the count is.
  if (shown > 5 || (gm && gm->life.isBonusTime)) {
    text->SetGradient(kYellow, kOrange);
    return;
  }
  text->SetGradient(kOrange, kRed);
  // A repeat of the same number is written and coloured again but does not pulse.
  if (!changed) return;
  engine::Transform* t = text->transform();
  // A pulse still running is stopped and the scale put back to 1; otherwise a quick second change
  // would start growing from a half-grown text.
  engine::Tweens::Kill(t);
  t->SetLocalScale({1, 1, 1});
  engine::Tweens::CreateSequence(t)
      .Append(engine::Tweens::Scale(t, 2.0f, 0.2f))
      .Append(engine::Tweens::Scale(t, 1.0f, 0.2f));
}

// Counting starts from the number on show, not from the previous target, so a new score in
// mid-count makes no jump: at 300 on the way to 500, a target of 900 counts from 300 to 900.
void CPanelGameUI::SetTargetScore(int targetScore) {
  oldScore_ = currentScore_;
  targetScore_ = targetScore;
  lerpScoreTimeDuration_ = 0;
}

void CPanelGameUI::Update() {
  // This override replaces CPanel::Update, so the panel's clip has to be stepped here or it would
  // never end.
  PanelStep();
  if (oldScore_ >= targetScore_) {
    // After a finished count this sets the number right if float rounding left it off the target,
    // which can happen when the difference is above 16,777,216.
    if (currentScore_ != targetScore_ && lerpScoreTimeDuration_ >= 1) ShowScore(targetScore_);
    return;
  }
  float t = std::min(1.0f, lerpScoreTimeDuration_);
  // From 100 to 500 with t at 0.5 this gives 100 + 200 = 300.
  int shown = oldScore_ + static_cast<int>(static_cast<float>(targetScore_ - oldScore_) * t);
  if (shown != currentScore_) ShowScore(shown);
  if (t >= 1) oldScore_ = targetScore_;
  // Growing by 4 a second, the duration reaches 1 after about a quarter of a second. It is
  // advanced after use, so the first frame of a count still shows the old score.
  lerpScoreTimeDuration_ += 4 * engine::Time::deltaTime();
}

// Number, recorded score and star gauge change together here, so the gauge climbs along with the
// counting score.
void CPanelGameUI::ShowScore(int value) {
  currentScore_ = value;
  if (engine::Text* t = scoreText_.Get()) t->SetText(ui::FormatNumber(value));
  if (InGameUIOrientationPortrait* layout = varPortrait.Get()) layout->ShowStarGauge(value);
}

void CPanelGameUI::UpdateCollect(CollectBlockType collectBlockType, int count) {
  if (InGameUIOrientationPortrait* layout = varPortrait.Get()) layout->UpdateCollect(collectBlockType, count);
}

engine::Vector3 CPanelGameUI::GetCollectObjectPosition(CollectBlockType collectBlockType) const {
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  return layout ? layout->GetCollectObjectPosition(collectBlockType) : engine::Vector3{};
}

// Converts the goal's screen position to world space through the game's effect camera, or the main
// camera if there is none, and flattens z to 0. Without a camera the result is the origin. Without
// a layout, screen point (0, 0) is still converted, so the result need not be the origin.
engine::Vector3 CPanelGameUI::GetCollectObjectGameCameraPosition(CollectBlockType collectBlockType) const {
  const engine::Vector3 screen = GetCollectObjectPosition(collectBlockType);
  engine::Camera* cam = nullptr;
  if (GameMain* gm = GameMain::main.Get()) cam = gm->scene.GameEffectCamera.Get();
  if (!cam) cam = engine::Camera::main();
  if (!cam) return {};
  const engine::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y, 0};
}

void CPanelGameUI::UpdateTextBoosterCount() {
  if (InGameUIOrientationPortrait* layout = varPortrait.Get()) layout->UpdateTextBoosterCount();
}

void CPanelGameUI::ShowMainInfo() {
  if (InGameUIOrientationPortrait* layout = varPortrait.Get()) layout->ShowUIMainTween();
  if (engine::GameObject* o = ObjOptionButton.Get()) o->SetActive(true);
}

void CPanelGameUI::ThrowPurchasedItemEffect(SpawnStringEffectType effectType, int numOfItem, bool gameContinue) {
  ThrowPurchasedItemEffectForDigging(effectType, numOfItem, {}, gameContinue);
}

void CPanelGameUI::ThrowPurchasedItemEffectForDigging(SpawnStringEffectType effectType, int numOfItem,
                                                      engine::Vector3 startPos, bool gameContinue) {
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  if (!layout) return;
  // The detail passed with the reward is the current level's gid, or "0" when no level is set.
  const std::string atDetail = MapData::main ? std::to_string(MapData::main->gid) : std::string("0");
  layout->StartTask(InGameUIOrientationVariable::BuyEffect(layout, effectType, layout->throwingTarget, numOfItem,
                                                           ItemEarnedBy::Other_Reward, "RewerdByPlay", atDetail,
                                                           gameContinue, startPos));
}

void CPanelGameUI::ThrowPurchasedBoosterItemEffect(SpawnStringEffectType effectType, int boosterTypeToInt,
                                                   int numOfItem, ItemEarnedBy earnedBy, const std::string& at,
                                                   const std::string& atDetail, bool gameContinue) {
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  if (!layout) return;
  // The number is cast unchecked; one that matches no button ends in the warning below and no
  // flight starts.
  InGameBoosterButton* button = layout->BoosterButton(static_cast<BoosterType>(boosterTypeToInt));
  if (!button) {
    engine::Log::Warning("[HUD] booster type " + std::to_string(boosterTypeToInt) + " has no button to fly to");
    return;
  }
  layout->StartTask(InGameUIOrientationVariable::BuyEffect(layout, effectType, button->gameObject(), numOfItem,
                                                           earnedBy, at, atDetail, gameContinue, {}));
}

// Unlike ThrowPurchasedBoosterItemEffect, this passes granted as true, and with no button to fly
// to it refreshes the counts at once instead of warning.
void CPanelGameUI::ShowGrantedBoosterFlight(SpawnStringEffectType effectType, BoosterType type, int numOfItem) {
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  InGameBoosterButton* button = layout ? layout->BoosterButton(type) : nullptr;
  if (!button) {
    UpdateTextBoosterCount();
    return;
  }
  layout->StartTask(InGameUIOrientationVariable::BuyEffect(layout, effectType, button->gameObject(), numOfItem,
                                                           ItemEarnedBy::Purchased_with_Coins, "", "", false, {},
                                                           /*granted=*/true));
}

// Empty text hides the notice, and NoticeText then answers with an empty string.
void CPanelGameUI::ShowNotice(const std::string& text) {
  engine::Text* t = noticeText_.Get();
  if (!t) return;
  t->SetText(text);
  t->gameObject()->SetActive(!text.empty());
  if (text.empty()) return;
  engine::Transform* tr = t->transform();
  // Each notice starts small, so a repeated text pops again; OutBack carries the scale slightly
  // past 1 before it settles.
  tr->SetLocalScale({0.4f, 0.4f, 1});
  engine::Tweens::Scale(tr, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
}

const std::string& CPanelGameUI::NoticeText() const {
  // The function returns a reference, so the empty answer must be a static that outlives the call.
  // MovesText, ScoreText and LevelText do the same.
  static const std::string kEmpty;
  engine::Text* t = noticeText_.Get();
  return t && t->gameObject()->activeSelf() ? t->text() : kEmpty;
}

std::string CPanelGameUI::GetCollectIconNormalBlockName(std::string_view blockTypeName) {
  return "UI/CollectIcon/" + std::string(blockTypeName);
}

// Goes from name to goal type to that type's one token, so every spelling of a goal finds the same
// icon: a name read as NormalRed gives "UI/CollectIcon/N1".
std::string CPanelGameUI::CollectIconPath(std::string_view blockTypeText) {
  const CollectBlockType type = GetCollectBlockTypeFromString(blockTypeText);
  const char* token = IconToken(type);
  if (!token) {
    engine::Log::Warning("[HUD] \"" + std::string(blockTypeText) + "\" is no goal name; no icon is looked up");
    return {};
  }
  return GetCollectIconNormalBlockName(token);
}

// Gives -1 when the goal has no entry in the layout, which keeps that apart from a shown count of
// 0.
int CPanelGameUI::ShownCollectCount(CollectBlockType type) const {
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  if (!layout) return -1;
  auto it = layout->dicCollectObjs.find(type);
  if (it == layout->dicCollectObjs.end() || !it->second) return -1;
  return it->second->ShownCount();
}

const std::string& CPanelGameUI::MovesText() const {
  static const std::string kEmpty;
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  engine::Text* t = layout ? layout->TextMoveCount.Get() : nullptr;
  return t ? t->text() : kEmpty;
}

const std::string& CPanelGameUI::ScoreText() const {
  static const std::string kEmpty;
  engine::Text* t = scoreText_.Get();
  return t ? t->text() : kEmpty;
}

const std::string& CPanelGameUI::LevelText() const {
  static const std::string kEmpty;
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  engine::Text* t = layout ? layout->TextLevel.Get() : nullptr;
  return t ? t->text() : kEmpty;
}

// Lists the goals in the layout's collectOrder with two spaces between them, as in "Red 12  Crow
// 3". Types without an entry are passed over, and no layout gives an empty string.
std::string CPanelGameUI::GoalsText() const {
  std::string out;
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  if (!layout) return out;
  for (CollectBlockType type : layout->collectOrder) {
    auto it = layout->dicCollectObjs.find(type);
    if (it == layout->dicCollectObjs.end() || !it->second) continue;
    if (!out.empty()) out += "  ";
    out += GoalName(type);
    // The number is added only while its text is active, so a goal whose count is hidden appears
    // by name alone.
    if (engine::Text* t = it->second->TextTargetCount.Get(); t && t->gameObject()->activeSelf()) out += " " + t->text();
  }
  return out;
}

engine::Canvas* CPanelGameUI::Canvas() const {
  engine::GameObject* c = canvas_.Get();
  return c ? c->Get<engine::Canvas>() : nullptr;
}

const char* CPanelGameUI::GoalName(CollectBlockType type) {
  switch (type) {
    case CollectBlockType::NormalRed: return "Red";
    case CollectBlockType::NormalOrange: return "Orange";
    case CollectBlockType::NormalYellow: return "Yellow";
    case CollectBlockType::NormalGreen: return "Green";
    case CollectBlockType::NormalBlue: return "Blue";
    case CollectBlockType::NormalPurple: return "Purple";
    case CollectBlockType::RescueGingerMan: return "Gingerman";
    case CollectBlockType::BringDown: return "Drop";
    case CollectBlockType::RockCandy: return "Rock";
    case CollectBlockType::Crow: return "Crow";
    case CollectBlockType::RescueFriend: return "Friend";
    case CollectBlockType::Crunky: return "Crunky";
    case CollectBlockType::ChocolateJail: return "Jail";
    case CollectBlockType::Jelly: return "Jelly";
    case CollectBlockType::Chameleon: return "Chameleon";
    case CollectBlockType::PastryBag: return "Pastry";
    case CollectBlockType::MagicalCrow: return "Magic crow";
    case CollectBlockType::MakeSimpleBomb: return "Bomb";
    case CollectBlockType::MakeHBomb: return "H-line";
    case CollectBlockType::MakeVBomb: return "V-line";
    case CollectBlockType::MakeCandyChip: return "Box";
    case CollectBlockType::MakeRainbowChip: return "Rainbow";
    case CollectBlockType::DiggingCandy: return "Dig";
    case CollectBlockType::MarigroveConnect: return "Road";
    // The three treasure types share one name, so GoalsText repeats "Treasure" for a level that
    // lists more than one of them.
    case CollectBlockType::DiggingTreasure_G3:
    case CollectBlockType::DiggingTreasure_G2:
    case CollectBlockType::DiggingTreasure_G1: return "Treasure";
    case CollectBlockType::OreoCracker: return "Cracker";
    case CollectBlockType::CarbonatedDrink: return "Drink";
    case CollectBlockType::PocketCandy: return "Pocket";
    case CollectBlockType::NumberChocolate: return "Number";
    default: return "?";
  }
}

}  // namespace oak

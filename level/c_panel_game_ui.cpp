#include "level/c_panel_game_ui.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/game_main.h"

namespace oak {

namespace {

// The canvas is the 720 x 1280 reference screen; labels sit in the band above the board.
constexpr float kTopY = 1240;
constexpr float kGoalY = 1170;
constexpr float kResultY = 1110;

engine::Text* MakeLabel(engine::GameObject* parent, const char* name, engine::Vector2 pos, engine::Vector2 size,
                        int fontSize, engine::TextAlign align) {
  engine::GameObject* go = engine::CreateUIObject(name, parent);
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  auto* t = go->Add<engine::Text>();
  t->SetFontSize(fontSize);
  t->SetAlignment(align);
  t->SetColor({1, 1, 1, 1});
  t->SetRaycastTarget(false);
  return t;
}

}  // namespace

CPanelGameUI* CPanelGameUI::Instance() {
  if (CPanelGameUI* ui = instance_.Get()) return ui;
  instance_ = engine::GameObject::FindFirstActive<CPanelGameUI>();
  return instance_.Get();
}

void CPanelGameUI::Awake() {
  instance_ = this;
  Build();
}

void CPanelGameUI::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
}

void CPanelGameUI::Build() {
  if (canvas_) return;
  engine::GameObject* root = engine::CreateUIObject("HUD", gameObject());
  auto* canvas = root->Add<engine::Canvas>();
  canvas->SetSortingOrder(10);
  auto* scaler = root->Add<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({720, 1280});
  scaler->SetMatchWidthOrHeight(1);
  canvas_ = root;
  levelText_ = MakeLabel(root, "TextLevel", {110, kTopY}, {200, 50}, 30, engine::TextAlign::MiddleLeft);
  movesText_ = MakeLabel(root, "TextMoveCount", {360, kTopY}, {240, 50}, 34, engine::TextAlign::MiddleCenter);
  scoreText_ = MakeLabel(root, "TextScore", {610, kTopY}, {200, 50}, 30, engine::TextAlign::MiddleRight);
  for (size_t i = 0; i < goals_.size(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Goal%zu", i);
    goals_[i].text = MakeLabel(root, name, {90.0f + 180.0f * static_cast<float>(i), kGoalY}, {170, 44}, 28,
                               engine::TextAlign::MiddleCenter);
    goals_[i].text->gameObject()->SetActive(false);
  }
  resultText_ = MakeLabel(root, "TextResult", {360, kResultY}, {680, 56}, 40, engine::TextAlign::MiddleCenter);
  resultText_->SetColor({1, 0.9f, 0.3f, 1});
  resultText_->gameObject()->SetActive(false);
  noticeText_ = MakeLabel(root, "TextNotice", {360, 640}, {680, 80}, 56, engine::TextAlign::MiddleCenter);
  noticeText_->SetGradient({1, 1, 1, 1}, {1, 0.8f, 0.3f, 1});
  noticeText_->gameObject()->SetActive(false);
}

void CPanelGameUI::Reset(int startScore, int moveCount, const std::array<int, 3>& starPosition,
                         const std::array<MapDataCollectBlock, kMaxCollect>& collectBlocks, int gid) {
  Build();
  targetScore_ = oldScore_ = startScore;
  lerpScoreTimeDuration_ = 1;
  ShowScore(startScore);
  SetMoveCount(moveCount);
  gid_ = gid;
  char buf[32];
  std::snprintf(buf, sizeof buf, "Level %d", gid);
  if (levelText_) levelText_->SetText(buf);

  // One label per goal with a known type; a later entry of the same type replaces the count.
  for (auto& g : goals_) {
    g.type = CollectBlockType::Null;
    if (g.text) g.text->gameObject()->SetActive(false);
  }
  size_t used = 0;
  for (const auto& c : collectBlocks) {
    if (c.blockType.empty() || c.count <= 0) continue;
    CollectBlockType t = c.GetCollectBlockType();
    if (t == CollectBlockType::Null) continue;
    auto same = std::find_if(goals_.begin(), goals_.begin() + used, [&](const GoalLabel& g) { return g.type == t; });
    GoalLabel& g = same != goals_.begin() + used ? *same : goals_[used++];
    g.type = t;
    g.count = c.count;
    WriteGoal(g);
  }
  ShowResultText("");
}

void CPanelGameUI::SetMoveCount(int moveCount) {
  currentMoveCount_ = moveCount;
  if (!movesText_) return;
  char buf[24];
  std::snprintf(buf, sizeof buf, "Moves %d", moveCount);
  movesText_->SetText(buf);
  // Five or fewer moves left: the moves turn orange over red.
  if (moveCount <= 5)
    movesText_->SetGradient({1, 0.64f, 0, 1}, {1, 0, 0, 1});
  else
    movesText_->SetGradient({1, 1, 0.14f, 1}, {1, 0.64f, 0, 1});
}

void CPanelGameUI::SetTargetScore(int targetScore) {
  oldScore_ = currentScore_;
  targetScore_ = targetScore;
  lerpScoreTimeDuration_ = 0;
}

void CPanelGameUI::Update() {
  if (oldScore_ >= targetScore_) {
    if (currentScore_ != targetScore_ && lerpScoreTimeDuration_ >= 1) ShowScore(targetScore_);
    return;
  }
  float t = std::min(1.0f, lerpScoreTimeDuration_);
  int shown = oldScore_ + static_cast<int>(static_cast<float>(targetScore_ - oldScore_) * t);
  if (shown != currentScore_) ShowScore(shown);
  if (t >= 1) oldScore_ = targetScore_;
  lerpScoreTimeDuration_ += 4 * engine::Time::deltaTime();
}

void CPanelGameUI::ShowScore(int value) {
  currentScore_ = value;
  if (!scoreText_) return;
  char buf[24];
  std::snprintf(buf, sizeof buf, "Score %d", value);
  scoreText_->SetText(buf);
}

void CPanelGameUI::WriteGoal(GoalLabel& g) {
  if (!g.text) return;
  char buf[32];
  if (g.type == CollectBlockType::MarigroveConnect) {
    std::snprintf(buf, sizeof buf, "%s", GoalName(g.type));
  } else if (g.count <= 0) {
    std::snprintf(buf, sizeof buf, "%s done", GoalName(g.type));
  } else {
    std::snprintf(buf, sizeof buf, "%s %d", GoalName(g.type), g.count);
  }
  g.text->SetText(buf);
  g.text->gameObject()->SetActive(true);
}

void CPanelGameUI::UpdateCollect(CollectBlockType collectBlockType, int count) {
  for (auto& g : goals_) {
    if (g.type != collectBlockType || collectBlockType == CollectBlockType::Null) continue;
    g.count = std::max(0, count);
    if (collectBlockType == CollectBlockType::MarigroveConnect && count < 0) g.count = 0;
    WriteGoal(g);
    return;
  }
}

engine::Vector3 CPanelGameUI::GetCollectObjectGameCameraPosition(CollectBlockType collectBlockType) const {
  // The label's place on the overlay canvas is in screen pixels; the board camera turns it into
  // its world. A type without a label flies to the goals row's middle.
  engine::Vector3 screen{360, kGoalY, 0};
  for (const auto& g : goals_) {
    if (g.type == collectBlockType && g.text) {
      screen = g.text->transform()->position();
      break;
    }
  }
  engine::Camera* cam = nullptr;
  if (GameMain* gm = GameMain::main.Get()) cam = gm->GameEffectCamera.Get();
  if (!cam) cam = engine::Camera::main();
  if (!cam) return {};
  engine::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y, 0};
}

void CPanelGameUI::ThrowPurchasedItemEffect(PurchasedItemType type, int count, bool isContinue) {
  GameMain* gm = GameMain::main.Get();
  if (!gm) return;
  gm->IncreaseMoveCount(count);
  if (isContinue) gm->DoGameContinue();
}

void CPanelGameUI::ShowResultText(const std::string& text) {
  if (!resultText_) return;
  resultText_->SetText(text);
  resultText_->gameObject()->SetActive(!text.empty());
}

void CPanelGameUI::ShowNotice(const std::string& text) {
  if (!noticeText_) return;
  noticeText_->SetText(text);
  noticeText_->gameObject()->SetActive(!text.empty());
}

const std::string& CPanelGameUI::NoticeText() const {
  static const std::string kEmpty;
  return noticeText_ && noticeText_->gameObject()->activeSelf() ? noticeText_->text() : kEmpty;
}

int CPanelGameUI::ShownCollectCount(CollectBlockType type) const {
  for (const auto& g : goals_) {
    if (g.type == type && type != CollectBlockType::Null) return g.count;
  }
  return -1;
}

const std::string& CPanelGameUI::MovesText() const {
  static const std::string kEmpty;
  return movesText_ ? movesText_->text() : kEmpty;
}

const std::string& CPanelGameUI::ScoreText() const {
  static const std::string kEmpty;
  return scoreText_ ? scoreText_->text() : kEmpty;
}

const std::string& CPanelGameUI::ResultText() const {
  static const std::string kEmpty;
  return resultText_ && resultText_->gameObject()->activeSelf() ? resultText_->text() : kEmpty;
}

std::string CPanelGameUI::GoalsText() const {
  std::string out;
  for (const auto& g : goals_) {
    if (g.type == CollectBlockType::Null || !g.text) continue;
    if (!out.empty()) out += "  ";
    out += g.text->text();
  }
  return out;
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

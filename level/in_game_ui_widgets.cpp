/*
 * Drives three independent HUD widgets of a level. The score target takes its steps and rewards
 * through SetData, then shows the next reward as UpdateScore reports the running score. The
 * booster guide collects buttons through RegistBoosterButton, hides their number badges when
 * enabled and restores them when disabled. The depth counter turns two numbers into digit sprites.
 * References to scene parts are tested for null before use, so a widget lacking one skips just
 * that part.
 */
#include "level/in_game_ui_widgets.h"

#include <cmath>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/pool/pools.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/in_game_booster_button.h"
#include "pieces/spawn_string_effect.h"
#include "shell/ui_manager.h"
#include "shell/utils.h"

namespace oak {

// ------------------------------------------------------------------ score target

void InGameUIScoreTarget::SetData(const std::vector<int>& starPoint,
                                  const std::vector<ServerItemIndex>& bonusRewardItemIndex) {
  scoreTargetPoint = starPoint;
  itemIndex = bonusRewardItemIndex;
  reachedTargetPointIndex = 0;
  // Both lists need at least one entry, because the lines below read index 0 of each. While set_
  // is false, UpdateScore ignores every score.
  set_ = !scoreTargetPoint.empty() && !itemIndex.empty();
  if (!set_) {
    engine::Log::Warning("[HUD] score target without steps or rewards; hidden");
    gameObject()->SetActive(false);
    return;
  }
  if (engine::Image* img = ImageRewardItemTarget.Get()) {
    if (UIManager* ui = UIManager::Existing())
      if (auto sprite = ui->GetServerRewardItemTypeSprite(itemIndex[0])) img->SetSprite(*sprite);
    img->gameObject()->SetActive(true);
  }
  if (engine::Text* t = TextTargetScore.Get()) t->SetText(Utils::GetCurrencyNumberString(int64_t{scoreTargetPoint[0]}));
}

// Moves on by at most one step per call. With steps 100, 200, 300 and three rewards, a score of
// 250 at index 0 leads to index 1, and the next call with 250 leads to index 2, where the last
// reward stays.
void InGameUIScoreTarget::UpdateScore(int score) {
  if (!set_) return;
  const int i = reachedTargetPointIndex;
  if (i < 0 || i >= static_cast<int>(scoreTargetPoint.size())) return;
  if (score < scoreTargetPoint[static_cast<size_t>(i)]) return;
  if (i >= static_cast<int>(itemIndex.size()) - 1) return;
  reachedTargetPointIndex = i + 1;
  ChangeTarget(reachedTargetPointIndex);
}

// The reward list sets the valid range. With fewer score steps than rewards, the icon still
// changes but the text keeps its old number.
void InGameUIScoreTarget::ChangeTarget(int targetPointIndex) {
  if (targetPointIndex < 0 || targetPointIndex >= static_cast<int>(itemIndex.size())) return;
  const auto k = static_cast<size_t>(targetPointIndex);
  engine::Image* img = ImageRewardItemTarget.Get();
  if (img) {
    if (UIManager* ui = UIManager::Existing())
      if (auto sprite = ui->GetServerRewardItemTypeSprite(itemIndex[k])) img->SetSprite(*sprite);
  }
  if (engine::Text* t = TextTargetScore.Get(); t && k < scoreTargetPoint.size())
    t->SetText(Utils::GetCurrencyNumberString(int64_t{scoreTargetPoint[k]}));
  // The effect becomes a child of the icon, so it is skipped without an icon or while the widget
  // is inactive.
  if (!img || !gameObject()->activeInHierarchy()) return;
  if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObject(SpawnStringEffectType::CollectBonusReward)) {
    fx->transform()->SetParent(img->transform(), false);
    fx->transform()->SetLocalPosition({0, 0, -10});
    engine::Pools::Despawn(fx, 0.9f);
  }
}

// ------------------------------------------------------------------ booster guide

namespace {
engine::GameObject* NumberChild(InGameBoosterButton* b) {
  return b && b->gameObject() ? b->gameObject()->Find("Button_number") : nullptr;
}
}  // namespace

void InGameUIBoosterUsingGuide::RegistBoosterButton(InGameBoosterButton* boosterButton) {
  if (!boosterButton) return;
  boosterButtons.emplace_back(boosterButton);
  registComplete = true;
}

void InGameUIBoosterUsingGuide::OnEnable() {
  if (!registComplete) return;
  for (const auto& ref : boosterButtons)
    if (engine::GameObject* n = NumberChild(ref.Get())) n->SetActive(false);
  if (engine::Transform* top = boardTopLocalPositionAboutGuide.Get()) {
    // The height is the marker's distance from its parent's origin: a marker at y = -420 gives
    // 420.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform()))
      rt->SetSizeDelta({0, std::fabs(top->localPosition().y)});
  }
}

void InGameUIBoosterUsingGuide::OnDisable() {
  if (!registComplete) return;
  PlayerDataManager* pd = PlayerDataManager::Existing();
  for (const auto& ref : boosterButtons) {
    InGameBoosterButton* b = ref.Get();
    if (!b) continue;
    if (engine::Button* button = b->button.Get()) button->SetInteractable(true);
    // A shuffle booster with no stock keeps its badge hidden. Without player data the stock is
    // unknown and the badge is shown.
    const bool noShuffle = b->boosterType == BoosterType::Shuffle && pd && pd->BoosterStock(BoosterType::Shuffle) <= 0;
    if (engine::GameObject* n = NumberChild(b); n && !noShuffle) n->SetActive(true);
  }
}

void InGameUIBoosterUsingGuide::TurnOnOnlyOneBoosterUI(int uiIndex) {
  if (engine::Image* icon = boosterIcon.Get()) icon->gameObject()->SetActive(true);
  // A tiny alternating nudge makes the text lay itself out again.
  if (engine::Text* t = textGuide.Get()) {
    engine::Vector3 p = t->transform()->localPosition();
    p.x += 0.001f * static_cast<float>(tempDir_);
    t->transform()->SetLocalPosition(p);
    // Flipping the sign makes each pair of nudges cancel, so the text doesn't drift however often
    // the guide is shown.
    tempDir_ = -tempDir_;
  }
  InGameBoosterButton* chosen = nullptr;
  // If no button matches uiIndex, all of them become unusable and the circle is left as it was.
  for (const auto& ref : boosterButtons) {
    InGameBoosterButton* b = ref.Get();
    if (!b) continue;
    const bool only = b->uiIndex == uiIndex;
    if (only) chosen = b;
    if (engine::Button* button = b->button.Get()) button->SetInteractable(only);
  }
  if (engine::GameObject* c = circle.Get(); c && chosen) {
    c->SetActive(true);
    c->transform()->SetPosition(chosen->transform()->position());
  }
}

void InGameUIBoosterUsingGuide::SetIconImage(BoosterType boosterType) {
  const auto k = static_cast<size_t>(boosterType);
  // A type past the end of the list, or one without a sprite name, keeps the icons already
  // showing.
  if (k >= SpriteBoosterIcon.size() || SpriteBoosterIcon[k].empty()) return;
  for (engine::Image* img : {boosterIcon.Get(), boosterIconShadow.Get()}) {
    if (!img) continue;
    img->SetSprite(SpriteBoosterIcon[k]);
    img->SetNativeSize();
  }
}

void InGameUIBoosterUsingGuide::SetIcons(bool on) {
  for (engine::Image* img : {boosterIcon.Get(), boosterIconShadow.Get()})
    if (img) img->SetEnabled(on);
}

void InGameUIBoosterUsingGuide::SetBackGroundOn() {
  if (engine::GameObject* b = bg.Get()) b->SetActive(true);
}

void InGameUIBoosterUsingGuide::SetBackGroundOff() {
  if (engine::GameObject* b = bg.Get()) b->SetActive(false);
}

// ------------------------------------------------------------------ depth counter

void InGameTextDepth::SetNumber(int currentNumber, int maxNumber) {
  const int n = static_cast<int>(SpritesNumberFont.size());
  // Index k holds digit k + 1, so with nine sprites the number 3 takes index 2, while 0 and 10 are
  // refused. Each renderer is handled on its own, so one refused number doesn't stop the other.
  auto show = [&](engine::SpriteRenderer* r, int number) {
    if (!r) return;
    if (number < 1 || number > n) {
      engine::Log::Warning("[HUD] depth number " + std::to_string(number) + " has no digit sprite (1.." +
                           std::to_string(n) + ")");
      return;
    }
    r->SetSprite(SpritesNumberFont[static_cast<size_t>(number - 1)]);
  };
  show(currentNumberRenderer.Get(), currentNumber);
  show(maxNumberRenderer.Get(), maxNumber);
}

}  // namespace oak

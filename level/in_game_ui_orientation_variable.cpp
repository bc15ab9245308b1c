/*
 * Builds and drives the level HUD's layout. Start records where the two bars rest, shifts them
 * aside and makes the booster buttons, and ShowUIMainTween later slides the bars back to the
 * recorded places. Reset replaces the goal widgets for a level and starts the star gauge from
 * zero; after that UpdateCollect finds a widget by goal type and ShowStarGauge follows the score.
 * The position getters turn HUD places into coordinates that other code can aim at.
 */
#include "level/in_game_ui_orientation_variable.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/animation_controller.h"
#include "data/localizing_string_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/pool/templates.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_atlas.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_collect_block.h"

namespace oak {

namespace {
constexpr const char* kRoadGoalToken = "MR";
constexpr const char* kRoadGoalIcon = "UI/CollectIcon/MR";
}  // namespace

namespace {

// Null both for a missing object and for one whose transform is not a RectTransform, so callers
// need a single check.
engine::RectTransform* Rt(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

// The booster bar's buttons side by side around its centre.
constexpr float kBoosterPitch = 150;
// Goal widgets across the goals box.
constexpr float kGoalBoxWidth = 250;

}  // namespace

void InGameUIOrientationVariable::Start() {
  IsInit = true;
  if (engine::RectTransform* main = PositionMainInfo.Get()) {
    // The resting place must be read before the bar is shifted 220 to the left, since
    // ShowUIMainTween uses it as its target. The booster bar below does the same, 140 to the
    // right.
    mainUIStartAnchorPosition = main->anchoredPosition();
    main->SetAnchoredPosition({mainUIStartAnchorPosition.x - 220, mainUIStartAnchorPosition.y});
  }
  engine::RectTransform* root = boosterRoot.Get();
  if (root) {
    boosterUIStartAnchorPosition = root->anchoredPosition();
    root->SetAnchoredPosition({boosterUIStartAnchorPosition.x + 140, boosterUIStartAnchorPosition.y});
  }
  boosterUI.clear();
  PlayerDataManager* player = PlayerDataManager::Instance();
  // Without player data the bar falls back to a fixed set of four boosters.
  const auto types = player ? player->enableBoosterIndexes
                            : std::array<BoosterType, 4>{BoosterType::Shuffle, BoosterType::VBomb, BoosterType::HBomb,
                                                         BoosterType::Hammer};
  if (root && engine::Templates::Has(kBoosterTemplate)) {
    const int n = static_cast<int>(types.size());
    for (int i = 0; i < n; ++i) {
      engine::Ref<engine::GameObject> made = engine::Templates::Instantiate(kBoosterTemplate);
      engine::GameObject* go = made.Get();
      if (!go) continue;
      go->SetParent(root->gameObject(), false);
      go->transform()->SetLocalScale({1, 1, 1});
      InGameBoosterButton* b = go->Get<InGameBoosterButton>();
      // An instance without the button component is of no use here, so it is destroyed rather than
      // left under the bar.
      if (!b) {
        engine::GameObject::Destroy(go);
        continue;
      }
      b->boosterType = types[static_cast<size_t>(i)];
      b->uiIndex = i;
      if (engine::Image* icon = b->itemImage.Get()) icon->SetSprite(InGameBoosterButton::IconSprite(b->boosterType));
      // Centres the row on the bar: four buttons land at -225, -75, 75 and 225. The slot comes
      // from i, so a skipped button leaves its gap and the others keep their places.
      if (engine::RectTransform* rt = Rt(go)) rt->SetAnchoredPosition({(i - (n - 1) * 0.5f) * kBoosterPitch, 0});
      boosterUI.emplace_back(b);
      go->SetActive(true);
    }
  }
  UpdateTextBoosterCount();
}

void InGameUIOrientationPortrait::Start() {
  InGameUIOrientationVariable::Start();
  orientationType = OrientationType::Portrait;
}

void InGameUIOrientationVariable::Reset(const std::array<MapDataCollectBlock, kMaxCollect>& collectBlocks,
                                        const std::array<int, 3>& star, int gid) {
  if (engine::Text* t = TextLevel.Get())
    t->SetText(LocalizingStringManager::Lang("POPUP_GAME_START_LEVEL") + " " + std::to_string(gid));
  // The old widgets are destroyed while the map still refers to them; clearing it first would lose
  // the way to reach them.
  for (auto& [type, widget] : dicCollectObjs) {
    if (InGameUICollectBlock* w = widget.Get()) engine::GameObject::Destroy(w->gameObject());
  }
  dicCollectObjs.clear();
  collectOrder.clear();
  std::vector<engine::GameObject*> made;
  engine::GameObject* parent = ObjCollectParent.Get();
  // A road level's own goal, which its goal list cannot name, comes last.
  std::vector<MapDataCollectBlock> listed(collectBlocks.begin(), collectBlocks.end());
  const bool road = MapData::main && MapData::main->target == GoalTarget::Marigrove;
  if (road) listed.emplace_back(kRoadGoalToken, 1);
  for (const MapDataCollectBlock& c : listed) {
    // Unused entries of the fixed-size goal array, with an empty type or no count, drop out here.
    if (c.blockType.empty() || c.count <= 0 || !parent || !engine::Templates::Has(kCollectTemplate)) continue;
    // The token stands for the road goal only on a road level; elsewhere the same text goes
    // through the ordinary lookup.
    const CollectBlockType type =
        road && c.blockType == kRoadGoalToken ? CollectBlockType::MarigroveConnect : c.GetCollectBlockType();
    if (type == CollectBlockType::Null) {
      engine::Log::Warning("[HUD] the goal \"" + c.blockType + "\" names no known goal; it is not shown");
      continue;
    }
    // A type listed twice counts as its last entry does; it keeps its one widget.
    if (auto it = dicCollectObjs.find(type); it != dicCollectObjs.end() && it->second) {
      // The widget's present sprite is handed back to it, so the icon stays while the count is
      // replaced.
      it->second->SetData(type, c.count, it->second->ImageTarget ? it->second->ImageTarget->sprite() : "", true);
      continue;
    }
    engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(kCollectTemplate);
    engine::GameObject* go = obj.Get();
    if (!go) continue;
    go->SetParent(parent, false);
    InGameUICollectBlock* widget = go->Get<InGameUICollectBlock>();
    if (!widget) {
      engine::GameObject::Destroy(go);
      continue;
    }
    made.push_back(go);
    const std::string sprite =
        type == CollectBlockType::MarigroveConnect ? kRoadGoalIcon : CPanelGameUI::CollectIconPath(c.blockType);
    if (sprite.empty() || !engine::SpriteAtlas::Instance().Has(sprite)) {
      engine::Log::Warning("[HUD] no icon for the goal \"" + c.blockType + "\"");
      continue;
    }
    widget->SetData(type, c.count, sprite, true);
    dicCollectObjs[type] = widget;
    collectOrder.push_back(type);
  }
  // Spread across the goals box, bigger when there are few.
  const int n = static_cast<int>(made.size());
  // Two goals sit 96 apart, at -48 and 48; four would overflow the box at that pitch, so they get
  // 250 / 4 = 62.5. The test on n avoids dividing by zero.
  const float pitch = n > 0 ? std::min(96.0f, kGoalBoxWidth / static_cast<float>(n)) : 0;
  for (int i = 0; i < n; ++i) {
    if (engine::RectTransform* rt = Rt(made[static_cast<size_t>(i)])) {
      rt->SetAnchoredPosition({(static_cast<float>(i) - (n - 1) * 0.5f) * pitch, 0});
      const float s = n > 3 ? 0.8f : 1.0f;
      rt->SetLocalScale({s, s, 1});
    }
  }
  if (engine::GameObject* d = ObjCollectDivider.Get()) d->SetActive(n > 1);
  // Thresholds and the shown count must be in place before the gauge is drawn: it reads both, and
  // a zero shown count lets each star play its effect again in the new level.
  starPoint_ = star;
  shownStars_ = 0;
  ShowStarGauge(0);
  if (AnimationController* ac = AnimationController::Instance()) ac->RegistGoalAnimation();
}

void InGameUIOrientationVariable::ShowStarGauge(int score) {
  // Three segments, each from one threshold to the next; a star lights when its threshold is met.
  int lo = 0;
  int lit = 0;
  for (size_t i = 0; i < 3; ++i) {
    // Keeps every segment at least one point long, so the division below never meets zero even
    // when thresholds repeat or are zero. With 1000, 3000 and 5000, a score of 2000 fills the
    // segments 1, 0.5 and 0 and lights one star.
    const int hi = std::max(lo + 1, starPoint_[i]);
    const float f = std::clamp(static_cast<float>(score - lo) / static_cast<float>(hi - lo), 0.0f, 1.0f);
    if (engine::Image* g = starGauges[i].Get()) g->SetFillAmount(f);
    const bool on = score >= hi;
    if (engine::Image* s = starIcons[i].Get()) s->SetSprite(on ? "icon_star" : "hud_star_off");
    if (on) ++lit;
    lo = hi;
  }
  // Runs just over the stars lit since the last call, so a score that rises within one segment
  // replays nothing. Going from one star to three plays entries 1 and 2.
  for (int i = shownStars_; i < lit; ++i) {
    engine::GameObject* fx = FullStarEffects[static_cast<size_t>(i)].Get();
    engine::Image* s = starIcons[static_cast<size_t>(i)].Get();
    if (s) engine::Tweens::PunchScale(s->transform(), {0.6f, 0.6f, 0}, 0.4f, 6, 0.5f);
    if (fx) {
      fx->SetActive(true);
      // Scale and alpha are put back to their starting values because the same effect object is
      // used each time its star lights.
      fx->transform()->SetLocalScale({0.3f, 0.3f, 1});
      engine::Tweens::Scale(fx->transform(), 1.4f, 0.5f).SetEase(engine::Ease::OutCubic);
      if (auto* img = fx->Get<engine::Image>()) {
        img->SetAlpha(1);
        engine::Tweens::Fade(img, 0, 0.5f).SetDelay(0.1f);
      }
    }
  }
  shownStars_ = lit;
}

void InGameUIOrientationVariable::UpdateCollect(CollectBlockType collectBlockType, int count) {
  auto it = dicCollectObjs.find(collectBlockType);
  // A goal type without a widget in this level is ignored, so callers need not check first.
  if (it == dicCollectObjs.end()) return;
  InGameUICollectBlock* widget = it->second.Get();
  if (!widget) return;
  widget->UpdateTargetCount(count, 0);
  if (engine::Image* icon = widget->ImageTarget.Get()) {
    engine::Transform* t = icon->transform();
    // Items can land faster than the 0.8 s this sequence takes; stopping the old one and returning
    // to scale 1 makes each landing start from the same size.
    engine::Tweens::Kill(t);
    t->SetLocalScale({1, 1, 1});
    engine::Tweens::CreateSequence(t)
        .Append(engine::Tweens::Scale(t, 2.0f, 0.2f))
        .AppendInterval(0.2f)
        .Append(engine::Tweens::Scale(t, 1.0f, 0.4f));
    // At most one sparkle per 0.1 s however many items land.
    if (gameObject()->activeInHierarchy() && enableCreateCollectEffect) {
      enableCreateCollectEffect = false;
      // The delayed call holds a Ref and checks it, since the layout may be gone when the 0.1 s
      // are over.
      engine::Ref<InGameUIOrientationVariable> self(this);
      engine::Tweens::DelayedCall(this, 0.1f, [self] {
        if (InGameUIOrientationVariable* s = self.Get()) s->SetEnableCreateCollectEffect();
      });
      engine::GameObject* spark = engine::CreateUIObject("BringDownUIEffectDecrease", icon->gameObject());
      if (engine::RectTransform* rt = Rt(spark)) rt->SetSizeDelta({110, 110});
      auto* img = spark->Add<engine::Image>();
      img->SetSprite("glow");
      // The sparkle lies over the icon and must not catch touches meant for what is below it.
      img->SetRaycastTarget(false);
      engine::Tweens::Scale(spark->transform(), 1.6f, 0.9f).SetEase(engine::Ease::OutCubic);
      engine::Tweens::Fade(img, 0, 0.9f);
      // Matches the length of the scale and fade above, so the sparkle goes just as it turns
      // invisible.
      engine::GameObject::Destroy(spark, 0.9f);
    }
  }
}

engine::Vector3 InGameUIOrientationVariable::GetCollectObjectPosition(CollectBlockType collectBlockType) const {
  auto it = dicCollectObjs.find(collectBlockType);
  if (it != dicCollectObjs.end()) {
    InGameUICollectBlock* widget = it->second.Get();
    // A widget already marked for destruction gives the origin, not a place that is about to
    // vanish.
    if (!widget || widget->IsPendingDestroy()) return {};
    engine::Image* icon = widget->ImageTarget.Get();
    return icon ? icon->transform()->position() : widget->transform()->position();
  }
  // For a goal that has no widget, the goals box itself serves as the place to aim at.
  if (engine::GameObject* parent = ObjCollectParent.Get()) return parent->transform()->position();
  return {};
}

engine::Vector3 InGameUIOrientationVariable::GetGameCameraPosition(engine::GameObject* obj) const {
  if (!obj) return {};
  // The HUD canvas is laid out in screen pixels; the effect camera turns them into its world.
  const engine::Vector3 screen = obj->transform()->position();
  engine::Camera* cam = nullptr;
  if (GameMain* gm = GameMain::main.Get()) cam = gm->scene.GameEffectCamera.Get();
  // The main camera stands in when there is no running game or it has no effect camera.
  if (!cam) cam = engine::Camera::main();
  if (!cam) return {};
  const engine::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  // Depth is dropped so that the result lies on the z = 0 plane.
  return {w.x, w.y, 0};
}

void InGameUIOrientationVariable::UpdateTextBoosterCount() {
  for (auto& ref : boosterUI) {
    InGameBoosterButton* b = ref.Get();
    if (!b) continue;
    const int type = static_cast<int>(b->boosterType);
    // Passes on how much of this type is still in flight, which BuyEffect raises at the grant and
    // lowers at the landing. A type outside the array, such as Max, counts as nothing held.
    b->held = type >= 0 && type < static_cast<int>(heldBoosters.size()) ? heldBoosters[static_cast<size_t>(type)] : 0;
    b->UpdateTextBoosterCount();
  }
}

// Needs Start to have run, as the targets are the x positions saved there; y is left alone.
// OutBack carries the bars slightly past their place before they settle.
void InGameUIOrientationVariable::ShowUIMainTween() {
  if (engine::RectTransform* main = PositionMainInfo.Get())
    engine::Tweens::AnchorPosX(main, mainUIStartAnchorPosition.x, 0.3f).SetEase(engine::Ease::OutBack);
  if (engine::RectTransform* root = boosterRoot.Get())
    engine::Tweens::AnchorPosX(root, boosterUIStartAnchorPosition.x, 0.3f).SetEase(engine::Ease::OutBack);
}

InGameBoosterButton* InGameUIOrientationVariable::BoosterButton(BoosterType type) const {
  for (const auto& ref : boosterUI) {
    // The first match wins, and buttons that have been destroyed are passed over.
    if (InGameBoosterButton* b = ref.Get(); b && b->boosterType == type) return b;
  }
  return nullptr;
}

engine::Vector3 InGameUIOrientationPortrait::GetBoardPosition() const {
  engine::GameObject* top = AnchorBoardPositionTop.Get();
  engine::GameObject* bottom = AnchorBoardPositionBottom.Get();
  engine::Camera* cam = engine::Camera::main();
  if (!top || !bottom || !cam) return {};
  const engine::Vector3 t = top->transform()->position();
  const engine::Vector3 b = bottom->transform()->position();
  // Only the height is averaged: x and the returned z come from the top anchor. Anchors at y 1000
  // and 200 give screen height 600, which is then turned into world space.
  const engine::Vector3 w = cam->ScreenToWorldPoint({t.x, (t.y + b.y) * 0.5f, 0});
  return {w.x, w.y, t.z};
}

}  // namespace oak

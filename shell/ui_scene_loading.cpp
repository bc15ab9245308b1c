/*
 * Covers the screen for a scene change and uncovers it again with coroutines. CoverIn picks a
 * panel, stores its canvas group in currentCanvasGroup and either fades it in or triggers the
 * roller; CoverOut fades that same group out and switches the cover off. Both count in
 * fadeDeltaTime, so one must finish before the other starts. The roller animates itself in its own
 * Update while CoverIn only waits.
 */
#include "shell/ui_scene_loading.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "shell/sound_sfx.h"
#include "shell/ui_nodes.h"

namespace oak {

namespace {

engine::CanvasGroup* GroupOf(engine::GameObject* panel) { return panel ? panel->Get<engine::CanvasGroup>() : nullptr; }

// The paint-roller panel: paint that grows down from the top edge and the roller leading it.
engine::GameObject* BuildPaintRollerPanel(engine::GameObject* cover) {
  engine::GameObject* panel = ui::Stretched("PaintRoller", cover);
  panel->Add<engine::CanvasGroup>();
  auto* roller = panel->Add<UIPaintRoller>();

  engine::GameObject* paintGo = ui::Stretched("Paint", panel);
  engine::Image* paint = ui::AddImage(paintGo, "white", ui::Hex(0x3f7fc4));
  // A filled image shows only a fraction of itself, so Apply can grow the paint by changing the
  // fill amount without resizing it.
  paint->SetType(engine::ImageType::Filled);
  paint->SetFillMethod(engine::FillMethod::Vertical);
  paint->SetFillOrigin(1);  // from the top
  paint->SetFillAmount(0);
  roller->paint = paint;

  // The drum spans the screen; the handle rises from its middle.
  engine::GameObject* rollerGo = ui::Placed("Roller", panel, {0.5f, 1}, {0, 60}, {760, 96});
  engine::GameObject* handle = ui::Placed("Handle", rollerGo, {0.5f, 0.5f}, {0, 150}, {22, 220});
  ui::AddImage(handle, "white", ui::Hex(0x8d5a2b));
  engine::GameObject* grip = ui::Placed("Grip", handle, {0.5f, 1}, {0, 20}, {56, 90});
  ui::AddImage(grip, "ui_button_orange", {1, 1, 1, 1}, true);
  engine::GameObject* drum = ui::Stretched("Drum", rollerGo);
  ui::AddImage(drum, "ui_popup_panel", ui::Hex(0xf4f8fc), true);
  engine::GameObject* wet = ui::Placed("Wet", rollerGo, {0.5f, 0}, {0, 16}, {744, 26});
  ui::AddImage(wet, "white", ui::Hex(0x3f7fc4));
  roller->roller = rollerGo;
  return panel;
}

}  // namespace

UISceneLoading* UISceneLoading::Create(engine::GameObject* parent) {
  engine::GameObject* go = engine::CreateUIObject("UISceneLoading", parent);
  ui::MakeCanvas(go, kSortingOrder);
  auto* cover = go->Add<UISceneLoading>();

  engine::GameObject* colour = ui::Stretched("Color", go);
  colour->Add<engine::CanvasGroup>();
  ui::AddImage(ui::Stretched("Image", colour), "white", {0, 0, 0, 1});
  cover->ObjectPanels[static_cast<int>(SceneChangeEffect::Color)] = colour;
  cover->ObjectPanels[static_cast<int>(SceneChangeEffect::PaintRoller)] = BuildPaintRollerPanel(go);
  // CoverIn later switches on the one panel it needs.
  for (auto& p : cover->ObjectPanels) p->SetActive(false);
  go->SetActive(false);
  return cover;
}

void UISceneLoading::Awake() {
  // Create adds this component before it fills ObjectPanels, so empty entries are skipped.
  for (auto& p : ObjectPanels) {
    if (engine::GameObject* go = p.Get()) go->SetActive(false);
  }
}

bool UISceneLoading::IsShown() const { return gameObject()->activeInHierarchy(); }

// Gives 0 unless both the cover and the current panel are active, since the group keeps its last
// alpha while hidden.
float UISceneLoading::Opacity() const {
  if (!IsShown()) return 0;
  engine::CanvasGroup* g = currentCanvasGroup.Get();
  return g && g->gameObject()->activeInHierarchy() ? g->alpha() : 0;
}

engine::Task<> UISceneLoading::StartSceneChangeEffect(SceneChangeEffect effect, engine::Color fadeColor) {
  // The coroutine gets a Ref instead of `this`, so it can notice that the cover was destroyed
  // while it waited.
  return CoverIn(engine::Ref<UISceneLoading>(this), effect, fadeColor);
}

engine::Task<> UISceneLoading::FadeOut() { return CoverOut(engine::Ref<UISceneLoading>(this)); }

engine::Task<> UISceneLoading::CoverIn(engine::Ref<UISceneLoading> self, SceneChangeEffect effect,
                                       engine::Color color) {
  const int index = static_cast<int>(effect);
  if (effect == SceneChangeEffect::None) co_return;
  // The range check must come before the index is used on ObjectPanels.
  if (index < 0 || index >= static_cast<int>(SceneChangeEffect::Max)) {
    engine::Log::Error("[Scene] no cover for effect " + std::to_string(index));
    co_return;
  }
  UISceneLoading* cover = self.Get();
  if (!cover) co_return;
  cover->gameObject()->SetActive(true);
  for (auto& p : cover->ObjectPanels) {
    if (engine::GameObject* go = p.Get()) go->SetActive(false);
  }
  engine::GameObject* panel = cover->ObjectPanels[index].Get();
  if (!panel) co_return;
  panel->SetActive(true);
  cover->currentCanvasGroup = GroupOf(panel);
  engine::CanvasGroup* group = cover->currentCanvasGroup.Get();

  if (effect == SceneChangeEffect::PaintRoller) {
    SoundSFX::Play(SFXIndex::BlueprintPaper);
    // The last CoverOut left this group at alpha 0; without this the paint would roll unseen.
    if (group) group->SetAlpha(1);
    if (auto* roller = panel->Get<UIPaintRoller>()) roller->SetTrigger("Paint");
    // The roll takes 1.25 s, so the painted screen holds for about another 0.25 s before the task
    // ends.
    co_await engine::RealSeconds(1.5);
    co_return;
  }

  // Colour: the first image among the panel's children takes the colour.
  if (auto* image = panel->GetInChildren<engine::Image>(true)) image->SetColor(color);
  cover->fadeDeltaTime = 0;
  if (group) group->SetAlpha(0);
  for (;;) {
    // Both pointers are fetched again on each pass, because the cover or its panel may have been
    // destroyed since the last frame.
    cover = self.Get();
    group = cover ? cover->currentCanvasGroup.Get() : nullptr;
    if (!group || group->alpha() >= 1) co_return;
    // The floor keeps a fade time of zero from dividing by zero; such a fade is full after one
    // step.
    const float span = std::max(cover->FadeInDefaultTimes, 1e-4f);
    // Capping at the span makes the last alpha exactly 1, which the check above relies on to end
    // the loop. With 0.6 s, 0.15 s elapsed gives 0.25.
    cover->fadeDeltaTime = std::min(cover->fadeDeltaTime + engine::Time::unscaledDeltaTime(), span);
    group->SetAlpha(cover->fadeDeltaTime / span);
    // The wait also follows the step that reaches 1, so the task ends a frame after the cover is
    // full.
    co_await engine::NextFrame();
  }
}

engine::Task<> UISceneLoading::CoverOut(engine::Ref<UISceneLoading> self) {
  UISceneLoading* cover = self.Get();
  if (!cover) co_return;
  // With no group chosen there is nothing to fade, so the cover just goes off.
  if (!cover->currentCanvasGroup) {
    cover->gameObject()->SetActive(false);
    co_return;
  }
  cover->fadeDeltaTime = 0;
  // The fade starts from full, whatever alpha the group had.
  cover->currentCanvasGroup->SetAlpha(1);
  for (;;) {
    cover = self.Get();
    if (!cover) co_return;
    engine::CanvasGroup* group = cover->currentCanvasGroup.Get();
    if (!group || group->alpha() <= 0) {
      cover->gameObject()->SetActive(false);
      co_return;
    }
    const float span = std::max(FadeOutDefaultTimes, 1e-4f);
    cover->fadeDeltaTime = std::min(cover->fadeDeltaTime + engine::Time::unscaledDeltaTime(), span);
    group->SetAlpha(1 - cover->fadeDeltaTime / span);
    co_await engine::NextFrame();
  }
}

void UIPaintRoller::SetTrigger(const char* name) {
  // Names other than "Paint", and null, are ignored.
  if (!name || std::strcmp(name, "Paint") != 0) return;
  rolling_ = true;
  time_ = 0;
  // Applied at once, so a second run does not show the previous run's painted screen until the
  // next Update.
  Apply();
}

void UIPaintRoller::Update() {
  if (!rolling_) return;
  time_ += engine::Time::unscaledDeltaTime();
  // Time is pinned to the end and applied once more below, so the roll finishes at progress 1
  // however long the last frame was.
  if (time_ >= kRollTime) {
    time_ = kRollTime;
    rolling_ = false;
  }
  Apply();
}

void UIPaintRoller::Apply() {
  // Half the time gives t = 0.5 and progress 0.75.
  const float t = std::clamp(time_ / kRollTime, 0.0f, 1.0f);
  // Eases out as the roller slows; it rolls on until its handle has left the screen too.
  progress_ = 1 - (1 - t) * (1 - t);
  engine::GameObject* r = roller.Get();
  auto* rt = r ? static_cast<engine::RectTransform*>(r->transform()) : nullptr;
  const float height = rt && rt->parent() ? static_cast<engine::RectTransform*>(rt->parent())->rect().height : 1280.0f;
  // For a height of 1280 the full travel is 1700, which leaves the drum's centre 360 below the
  // bottom edge. The grip's top is 325 above that centre, so it is 35 below the edge.
  const float travel = progress_ * (height + kOvershoot);
  // The centre's depth below the top edge is travel - kStartY, the same value that sets the paint.
  // At height 1280 the fill reaches 1 at a travel of 1340, about 0.67 s into the roll.
  if (rt) rt->SetAnchoredPositionY(kStartY - travel);
  // The paint's edge is under the drum.
  if (engine::Image* p = paint.Get()) p->SetFillAmount(std::clamp((travel - kStartY) / height, 0.0f, 1.0f));
}

}  // namespace oak

/*
 * Builds a spinner panel in code and drives its fade from Update as a small state machine. FadeIn
 * and FadeOut set the starting alpha, the state and the completion callback; Update then moves the
 * alpha, counting in fadeDeltaTime, which both fades share. A fade that ends returns the state to
 * None and runs its callback. The spinner turns in Update whatever the fade state is.
 */
#include "shell/ui_modal_loading.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "shell/ui_nodes.h"

namespace oak {

namespace {
constexpr int kDots = 8;
}

UIModalLoading* UIModalLoading::Create(engine::GameObject* parent) {
  engine::GameObject* go = engine::CreateUIObject("UIModalLoading", parent);
  ui::MakeCanvas(go, kSortingOrder);
  auto* m = go->Add<UIModalLoading>();
  engine::GameObject* panel = ui::Stretched("Panel", go);
  // One group on the panel fades the dim, the plate and the dots together.
  m->PanelObject = panel->Add<engine::CanvasGroup>();
  // The dim takes every tap under it.
  ui::AddImage(ui::Stretched("Dim", panel), "white", {0, 0, 0, 0.45f});
  engine::GameObject* plate = ui::Placed("Plate", panel, {0.5f, 0.5f}, {0, 0}, {180, 180});
  ui::AddImage(plate, "ui_panel_dark", {1, 1, 1, 1}, true)->SetRaycastTarget(false);
  engine::GameObject* ring = ui::Placed("Spinner", plate, {0.5f, 0.5f}, {0, 0}, {120, 120});
  m->spinner = ring;
  for (int i = 0; i < kDots; ++i) {
    // Dot 0 sits at the top and the angle grows clockwise: dot 2 of 8 gets a quarter turn and
    // lands at (44, 0), to the right.
    const float a = 6.2831853f * i / kDots;
    engine::GameObject* dot = ui::Placed("Dot", ring, {0.5f, 0.5f}, {std::sin(a) * 44, std::cos(a) * 44}, {22, 22});
    ui::AddImage(dot, "particle", ui::Hex(0xffe082))->SetRaycastTarget(false);
  }
  go->SetActive(false);
  return m;
}

// Gives 0 when the panel is gone, as if fully faded.
float UIModalLoading::alpha() const {
  engine::CanvasGroup* g = PanelObject.Get();
  return g ? g->alpha() : 0;
}

// Restarts from alpha 0 even if the panel is partly visible. It also switches the object on, since
// Create and a finished FadeOut leave it off.
void UIModalLoading::FadeIn(std::function<void()> onEventFadeInEnd) {
  fadeDeltaTime = 0;
  if (engine::CanvasGroup* g = PanelObject.Get()) g->SetAlpha(0);
  CurFadeState = FadeState::FadeIn;
  OnCompleteFadeIn = std::move(onEventFadeInEnd);
  gameObject()->SetActive(true);
}

// Starts from alpha 1, so a fade-in that is still running jumps to full first. That fade-in's
// callback is then not called, because the state has moved on.
void UIModalLoading::FadeOut(std::function<void()> onEventFadeOutEnd) {
  fadeDeltaTime = 0;
  if (engine::CanvasGroup* g = PanelObject.Get()) g->SetAlpha(1);
  CurFadeState = FadeState::FadeOut;
  OnCompleteFadeOut = std::move(onEventFadeOutEnd);
}

void UIModalLoading::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  // The spinner: the bright dot goes round once a second.
  spin_ = std::fmod(spin_ + dt, 1.0f);
  if (engine::GameObject* ring = spinner.Get()) {
    for (int i = 0; i < ring->childCount(); ++i) {
      // Adding kDots keeps the value positive for fmod. With spin_ at 0.25 the head is at dot 2:
      // phase 0, alpha 1. Dot 1 just behind it has phase 1/8 and alpha about 0.91, and dot 3 ahead
      // has 7/8 and about 0.34, which makes a fading tail.
      const float phase = std::fmod(spin_ * kDots - i + kDots, static_cast<float>(kDots)) / kDots;
      if (auto* img = ring->GetChild(i)->Get<engine::Image>()) img->SetAlpha(0.25f + 0.75f * (1 - phase));
    }
  }
  engine::CanvasGroup* g = PanelObject.Get();
  switch (CurFadeState) {
    case FadeState::FadeIn: {
      fadeDeltaTime = std::min(fadeDeltaTime + dt, FadeInTimes);
      // A time of 0 or less ends the fade in this update instead of dividing by zero. With 0.4 s,
      // 0.1 s elapsed gives 0.25.
      const float a = FadeInTimes > 0 ? fadeDeltaTime / FadeInTimes : 1;
      if (g) g->SetAlpha(a);
      if (a >= 1) {
        // The state is cleared before the callback, so a callback that starts a fade-out keeps its
        // new state.
        CurFadeState = FadeState::None;
        if (OnCompleteFadeIn) OnCompleteFadeIn();
      }
      break;
    }
    case FadeState::FadeOut: {
      fadeDeltaTime = std::min(fadeDeltaTime + dt, FadeOutTimes);
      const float a = FadeOutTimes > 0 ? 1 - fadeDeltaTime / FadeOutTimes : 0;
      if (g) g->SetAlpha(a);
      if (a <= 0) {
        // The object goes off before the callback; a callback that calls FadeIn would otherwise
        // have its object switched off again.
        gameObject()->SetActive(false);
        CurFadeState = FadeState::None;
        if (OnCompleteFadeOut) OnCompleteFadeOut();
      }
      break;
    }
    case FadeState::None: break;
  }
}

}  // namespace oak

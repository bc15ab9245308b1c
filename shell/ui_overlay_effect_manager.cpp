/*
 * Keeps a canvas for effects and counts the running ones in showObjCount to decide when that
 * canvas is on. An effect calls StartEffect, runs as a task and calls EndEffect once when done.
 * Awake builds the canvas and Reset brings the count back to zero.
 */
#include "shell/ui_overlay_effect_manager.h"

#include "engine/pool/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

namespace oak {

void UIOverlayEffectManager::Awake() {
  MonoSingleton<UIOverlayEffectManager>::Awake();
  // Its own overlay canvas above the popups' camera.
  engine::GameObject* canvasGo = engine::CreateUIObject("OverlayEffectCanvas", gameObject());
  auto* canvas = canvasGo->Add<engine::Canvas>();
  canvas->SetSortingOrder(kCanvasSortingOrder);
  canvasGo->Add<engine::CanvasScaler>()->SetReferenceResolution({720, 1280});
  posParent = canvasGo;
  // Comes after posParent is set, so that Reset can switch the new canvas off.
  Reset();
}

void UIOverlayEffectManager::Reset() {
  // Tasks stop before the count is cleared; one left running would later call EndEffect and lower
  // the count of a newer effect.
  StopAllTasks();
  showObjCount = 0;
  if (posParent) posParent->SetActive(false);
}

void UIOverlayEffectManager::StartEffect() {
  ++showObjCount;
  if (posParent) posParent->SetActive(true);
}

void UIOverlayEffectManager::EndEffect() {
  // An extra call cannot push the count below zero. With two effects running, the first end leaves
  // 1 and the canvas on; the second switches it off.
  if (showObjCount <= 0) return;
  if (--showObjCount == 0 && posParent) posParent->SetActive(false);
}

void UIOverlayEffectManager::ShowEffectRibbonFireworks() {
  // The canvas is switched on and counted before the task creates the effect under it.
  StartEffect();
  StartTask(RibbonFireworks());
}

engine::Task<> UIOverlayEffectManager::RibbonFireworks() {
  engine::Ref<engine::GameObject> fx =
      engine::Templates::Has(PrefabEffectRibbonFireworks)
          ? engine::Templates::Instantiate(PrefabEffectRibbonFireworks, posParent.Get(), true)
          : engine::Ref<engine::GameObject>();
  if (engine::GameObject* go = fx.Get()) go->transform()->SetLocalPosition({0, 0, 0});
  // The wait and the EndEffect below also happen when the template is missing, so the count stays
  // balanced.
  co_await engine::Seconds(kRibbonFireworksSeconds);
  // The object is looked up again because it may have been destroyed during the wait.
  if (engine::GameObject* go = fx.Get()) engine::GameObject::Destroy(go);
  EndEffect();
}

}  // namespace oak

#pragma once
// The overlay that shows full-screen celebration effects above popups. It keeps its object on
// while at least one effect runs; effects may overlap.
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "shell/mono_singleton.h"

namespace engine {
class Camera;
}

namespace oak {

class UIOverlayEffectManager : public MonoSingleton<UIOverlayEffectManager> {
 public:
  static constexpr const char* kRibbonFireworksTemplate = "Eff_RibbonFireworks";
  static constexpr float kRibbonFireworksSeconds = 3.2f;
  static constexpr int kCanvasSortingOrder = 200;

  engine::Ref<engine::GameObject> posParent;
  int showObjCount = 0;
  engine::Ref<engine::Camera> uiCamera;
  std::string PrefabEffectRibbonFireworks = kRibbonFireworksTemplate;

  void Reset();
  void StartEffect();
  void EndEffect();
  void ShowEffectRibbonFireworks();

  // Resets at creation rather than at its first frame: a manager made by Instance() for an
  // effect must not cancel that effect a frame later.
  void Awake() override;

 private:
  engine::Task<> RibbonFireworks();
};

}  // namespace oak

#pragma once
// Alpha, interactable and raycast blocking for a whole subtree. Values multiply (alpha) or
// combine (the flags) down the tree until a group that ignores its parents.
#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  ENGINE_CLONEABLE(CanvasGroup)

  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool i);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool b) { blocksRaycasts_ = b; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool i);

  // Combined values of the enabled groups at and above `go`.
  static float EffectiveAlpha(const GameObject* go);
  static bool AllowsInteraction(const GameObject* go);
  static bool BlocksRaycasts(const GameObject* go);

  void OnEnable() override { NotifyChanged(); }
  void OnDisable() override { NotifyChanged(); }

 private:
  // Selectables below re-evaluate their state (interactable may have changed).
  void NotifyChanged();

  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine

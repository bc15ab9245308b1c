#pragma once
// Placement of a UI element as a rectangle relative to its parent's rectangle.
//
// Install with `go->ReplaceTransform<RectTransform>()` (UI components do it on Awake) or make
// the object with CreateUIObject. The UI world space is screen pixels, origin bottom left, y up:
// a root canvas spans the screen, so position() of any element is its pivot's screen point.
//
// The anchored values are the truth; the inherited local position follows them. A write to the
// local or world position from outside (a position tween, SetParent keeping the world place) is
// taken over as a new anchored position on the next read. Rotation and scale are the Transform's.
// Sibling order is draw and hit order (later siblings draw on top and are hit first).
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Canvas;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Transform {
 public:
  RectTransform() = default;
  ENGINE_CLONEABLE(RectTransform)

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition().y}); }
  void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition().x, y}); }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  // Edges relative to the anchors (lower left and upper right).
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Sets the size along one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // The rectangle in local space (origin at the pivot).
  Rect rect() const;
  Vector2 size() const;
  // World (= screen) corners: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vector3 out[4]) const;
  // Screen point (bottom-left origin) in this rectangle's local space; false when degenerate.
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2* local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // Brings the anchored values and the local position in line with the parent now.
  void ForceUpdate() const { Sync(); }

  // UI internals for tree walks, where the parent is already in line: sync against the
  // parent's local rectangle, and the last computed rectangle without a sync.
  void SyncWithParentRect(const Rect* parentRect) const;
  Rect cachedRect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }

 private:
  friend class Canvas;
  friend GameObject* CreateUIObject(std::string name, GameObject* parent);
  void Sync() const;
  void Apply(const Rect* parentRect) const;
  bool ParentRect(Rect* out) const;
  void SyncChildren() const;
  bool DrivenByCanvas() const;
  // After a setter: places this rectangle again in its parent's, then its children when asked.
  void Relayout(bool changeChildren) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 anchored_{};
  mutable Vector2 size_{100, 100};
  mutable Vector2 written_{};  // local x/y this class last wrote
  mutable bool synced_ = false;
  Ref<Canvas> canvas_;  // canvas on this object, which drives a root canvas's rectangle
};

// A new object with a RectTransform (under `parent`, or a scene root) at anchored position
// (0, 0), as a new UI element starts. EnsureRectTransform on an existing object keeps its place.
GameObject* CreateUIObject(std::string name, GameObject* parent = nullptr);
// The RectTransform of an object, installing one when it has a plain Transform.
RectTransform* EnsureRectTransform(GameObject* go);

}  // namespace engine

#pragma once
// Placement of a GameObject relative to its parent. The hierarchy itself (parent, children,
// sibling order) lives on GameObject; Transform reads it from there.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;
  ENGINE_CLONEABLE(Transform)

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Moved();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q; }
  Vector3 localEulerAngles() const { return {0, 0, localRotation_.z}; }
  void SetLocalEulerAngles(Vector3 e) { localRotation_.z = e.z; }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return {0, 0, rotation().z}; }
  Vector3 lossyScale() const;

  // Per-axis helpers.
  void SetPositionX(float x) {
    auto p = position();
    p.x = x;
    SetPosition(p);
  }
  void SetPositionY(float y) {
    auto p = position();
    p.y = y;
    SetPosition(p);
  }
  void SetLocalPositionX(float x) {
    localPosition_.x = x;
    Moved();
  }
  void SetLocalPositionY(float y) {
    localPosition_.y = y;
    Moved();
  }
  void SetLocalPositionZ(float z) {
    localPosition_.z = z;
    Moved();
  }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Hierarchy, forwarded to the GameObject.
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  // Child by name, or by path "a/b/c"; none when missing.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // Copies the placement of another transform (used when a transform is replaced by a subtype).
  void CopyPlacement(const Transform& o) {
    localPosition_ = o.localPosition_;
    localRotation_ = o.localRotation_;
    localScale_ = o.localScale_;
    Moved();
  }

 private:
  friend class Component;
  friend class GameObject;
  // Wakes the components of this object that sleep until it moves (Component::SleepUntilMoved).
  void Moved() {
    if (wakeOnMove_) WakeMoveSleepers();
  }
  void WakeMoveSleepers();
  bool wakeOnMove_ = false;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine

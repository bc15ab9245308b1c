/*
 * Works out world placement on demand by recursing through the parents. Nothing is cached, so a
 * read costs one step per ancestor and reflects the current local values. TransformPoint scales,
 * rotates and translates on the way up; InverseTransformPoint undoes those steps in reverse order
 * on the way down. World setters convert to local values and store only those.
 */
#include "engine/core/transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/move_watch.h"

namespace engine {
namespace {
// A near-zero divisor gives 0, so a point mapped into an axis scaled to 0 stays finite.
float SafeDiv(float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; }
}  // namespace

Transform* Transform::parent() const {
  GameObject* go = gameObject();
  return go && go->parent() ? go->parent()->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  const Transform* par = parent();
  return par ? par->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* par = parent();
  // The outermost parent is undone first. With no parent, position x 10, scale 2 and no rotation,
  // world x 14 gives (14 - 10) / 2 = 2.
  Vector3 q = par ? par->InverseTransformPoint(world) : world;
  Vector3 d = Quaternion{-localRotation_.z} * (q - localPosition_);
  return {SafeDiv(d.x, localScale_.x), SafeDiv(d.y, localScale_.y), SafeDiv(d.z, localScale_.z)};
}

Vector3 Transform::position() const {
  const Transform* par = parent();
  return par ? par->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* par = parent();
  localPosition_ = par ? par->InverseTransformPoint(world) : world;
  Moved();
}

void Transform::WakeMoveSleepers() {
  // Cleared before the loop, so a request to hear of the next move that is made during Wake() is
  // kept.
  wakeOnMove_ = false;
  GameObject* go = gameObject();
  if (!go) return;
  for (const auto& c : go->components()) {
    if (c->wakesOnMove_) c->Wake();
  }
  // A UI rectangle keeps hearing of its moves: they change its canvas's layout.
  if (gTransformWatcher && gTransformWatcher(this, true)) wakeOnMove_ = true;
}

Quaternion Transform::rotation() const {
  const Transform* par = parent();
  return par ? Quaternion{par->rotation().z + localRotation_.z} : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* par = parent();
  // Angles about z add up along the chain, so the parent's is subtracted: world 90 under a parent
  // at 30 stores 60.
  localRotation_.z = par ? world.z - par->rotation().z : world.z;
}

Vector3 Transform::lossyScale() const {
  const Transform* par = parent();
  return par ? Vector3::Scale(par->lossyScale(), localScale_) : localScale_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (GameObject* go = gameObject()) go->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return gameObject() ? gameObject()->childCount() : 0; }

Transform* Transform::GetChild(int index) const {
  GameObject* c = gameObject() ? gameObject()->GetChild(index) : nullptr;
  return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* c = gameObject() ? gameObject()->Find(path) : nullptr;
  return c ? c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return gameObject() ? gameObject()->GetSiblingIndex() : 0; }
void Transform::SetSiblingIndex(int index) {
  if (gameObject()) gameObject()->SetSiblingIndex(index);
}
void Transform::SetAsLastSibling() {
  if (gameObject()) gameObject()->SetSiblingIndex(1 << 30);
}

}  // namespace engine

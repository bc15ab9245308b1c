/*
 * Works out a rectangle's size and local position from its anchors, pivot, sizeDelta_ and
 * anchored_ against the parent's rectangle. This happens on demand: the getters here go through
 * Sync, which brings parent rectangles up to date before running Apply. Setters call Sync, change
 * their fields and call Relayout, which runs Apply again and, where children depend on the change,
 * goes down through them. written_ holds the last position placed here, which tells a move made
 * elsewhere from this class's own.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace engine {

bool RectTransform::DrivenByCanvas() const {
  Canvas* c = canvas_.Get();
  // The object check guards a copy whose handle still names the original's canvas.
  return c && c->gameObject() == gameObject() && c->enabled() && !c->IsPendingDestroy() && c->isRootCanvas();
}

// Without a RectTransform parent there is no anchor area: Apply then uses a zero reference and
// span, and the size is sizeDelta_ alone.
bool RectTransform::ParentRect(Rect* out) const {
  auto* prt = ComponentAs<RectTransform>(parent());
  if (!prt) return false;
  prt->Sync();
  *out = prt->cachedRect();
  return true;
}

void RectTransform::Apply(const Rect* pr) const {
  Vector3 lp = localPosition();
  Vector2 ref{0, 0};
  Vector2 span{0, 0};
  if (pr) {
    Vector2 amin{pr->x + anchorMin_.x * pr->width, pr->y + anchorMin_.y * pr->height};
    Vector2 amax{pr->x + anchorMax_.x * pr->width, pr->y + anchorMax_.y * pr->height};
    // For a parent from -100 to 100 in x, anchors 0 and 1, pivot 0.5 and sizeDelta_ -20, span is
    // 200, ref 0 and the size 180.
    span = amax - amin;
    ref = {amin.x + span.x * pivot_.x, amin.y + span.y * pivot_.y};
  }
  // A local position that is not the one written here came from outside: it wins.
  if (!synced_ || lp.x != written_.x || lp.y != written_.y) anchored_ = {lp.x - ref.x, lp.y - ref.y};
  // After a parent resize the local position still equals written_, so anchored_ stays and the
  // object follows the new reference point.
  Vector2 want = ref + anchored_;
  // Noted first: the write below is this class's own, no outside write for the canvas to hear of.
  written_ = want;
  synced_ = true;
  size_ = span + sizeDelta_;
  if (want.x != lp.x || want.y != lp.y) const_cast<RectTransform*>(this)->SetLocalPosition({want.x, want.y, lp.z});
}

void RectTransform::Sync() const {
  if (DrivenByCanvas()) {
    canvas_->UpdateRootLayout();
    Apply(nullptr);
    return;
  }
  Rect pr;
  bool has = ParentRect(&pr);
  Apply(has ? &pr : nullptr);
}

void RectTransform::SyncWithParentRect(const Rect* parentRect) const {
  if (DrivenByCanvas()) {
    canvas_->UpdateRootLayout();
    Apply(nullptr);
    return;
  }
  Apply(parentRect);
}

void RectTransform::SyncChildren() const {
  GameObject* go = gameObject();
  if (!go) return;
  Rect mine = cachedRect();
  for (auto& ch : go->children()) {
    // A child without a RectTransform ends the walk; what lies below it is not visited.
    if (auto* rt = ComponentAs<RectTransform>(ch->transform())) {
      rt->SyncWithParentRect(&mine);
      rt->SyncChildren();
    }
  }
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchored_;
}

// Setters: take over outside writes first, change, place this rectangle again, then its
// children (their places depend on this size and pivot).
void RectTransform::Relayout(bool changeChildren) const {
  Canvas::NoteChangeAt(gameObject());
  Rect pr;
  auto* prt = ComponentAs<RectTransform>(parent());
  bool has = prt && !DrivenByCanvas();
  // The setter's Sync has just updated the parent, so its cached rectangle is current.
  if (has) pr = prt->cachedRect();
  Apply(has ? &pr : nullptr);
  if (changeChildren) SyncChildren();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  // Without this, a move made elsewhere would still differ from written_, and Apply would
  // overwrite the new value with it.
  Sync();
  anchored_ = v;
  Relayout(false);
}

void RectTransform::SetAnchorMin(Vector2 v) {
  Sync();
  anchorMin_ = v;
  Relayout(true);
}

void RectTransform::SetAnchorMax(Vector2 v) {
  Sync();
  anchorMax_ = v;
  Relayout(true);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  Relayout(true);
}

void RectTransform::SetSizeDelta(Vector2 v) {
  Sync();
  sizeDelta_ = v;
  Relayout(true);
}

void RectTransform::SetPivot(Vector2 v) {
  Sync();
  pivot_ = v;
  Relayout(true);
}

Vector2 RectTransform::offsetMin() const {
  Vector2 a = anchoredPosition();
  return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
  Vector2 a = anchoredPosition();
  return {a.x + sizeDelta_.x * (1 - pivot_.x), a.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower left corner and keeps the upper right one. With pivot 0.5, anchored_ 10 and
// sizeDelta_ 100 the offsets are -40 and 60; setting -20 gives d = 20, sizeDelta_ 80 and anchored_
// 20, so the other offset is still 60.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  Sync();
  sizeDelta_ -= d;
  anchored_ += Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
  Relayout(true);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  Sync();
  sizeDelta_ += d;
  // Shifting by the pivot's share of the growth keeps offsetMin where it was.
  anchored_ += Vector2{d.x * pivot_.x, d.y * pivot_.y};
  Relayout(true);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  Sync();
  Rect pr{};
  auto* prt = ComponentAs<RectTransform>(parent());
  if (prt) pr = prt->cachedRect();
  // Takes off what the anchors already span: parent width 200, anchors 0.25 and 0.75 and size 150
  // give 150 - 100 = 50.
  if (axis == RectAxis::Horizontal)
    sizeDelta_.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
  Relayout(true);
}

Rect RectTransform::rect() const {
  Sync();
  return cachedRect();
}

Vector2 RectTransform::size() const {
  Sync();
  return size_;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  out[0] = TransformPoint({r.x, r.y, 0});
  out[1] = TransformPoint({r.x, r.yMax(), 0});
  out[2] = TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = TransformPoint({r.xMax(), r.y, 0});
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2* local) const {
  Sync();
  Vector3 s = lossyScale();
  // A zero scale has no inverse; *local is then left as it was.
  if (s.x == 0 || s.y == 0) return false;
  Vector3 p = InverseTransformPoint({screen.x, screen.y, 0});
  *local = {p.x, p.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 p;
  // Tested in local space, so a rotated rectangle is judged by its own edges.
  return ScreenPointToLocalPoint(screen, &p) && rect().Contains(p);
}

GameObject* CreateUIObject(std::string name, GameObject* parent) {
  GameObject* go = GameObject::Create(std::move(name), parent);
  if (!go) return nullptr;
  RectTransform* rt = go->ReplaceTransform<RectTransform>();
  // The anchored position is the placement from the start; the local position follows it.
  Vector3 lp = rt->localPosition();
  rt->anchored_ = {0, 0};
  // Marks the current position as this class's own. Otherwise Apply would turn it into an anchored
  // position, and the object would stay there instead of going to its anchors.
  rt->written_ = {lp.x, lp.y};
  rt->synced_ = true;
  rt->Sync();
  return go;
}

RectTransform* EnsureRectTransform(GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = ComponentAs<RectTransform>(go->transform())) return rt;
  return go->ReplaceTransform<RectTransform>();
}

}  // namespace engine

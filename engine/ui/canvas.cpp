/*
 * Places, draws and hit-tests UI trees with one recursive walk that is run with a drawing, a
 * hit-testing or an empty visitor. A walk starts at a sorting canvas with the placement and group
 * state of its ancestors, then hands matrix, alpha, raycast and clip state down by value, so
 * siblings cannot affect each other. Nested sorting canvases are skipped there and get walks of
 * their own. Enabled canvases sit in a shared registry from which the hit order is built. Layout
 * is left out while its recorded inputs still match, so a change has to reach the layout epoch or
 * a canvas's revision to be seen.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/move_watch.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

struct Registered {
  Ref<Canvas> canvas;
  uint64_t serial;
};
// Built on the first call, so it is ready whichever file's static objects are initialized first.
std::vector<Registered>& Registry() {
  static std::vector<Registered> r;
  return r;
}
uint64_t gNextSerial = 1;

struct WalkState {
  Affine2D matrix;
  float alpha = 1;
  bool blocks = true;       // no canvas group above stops raycasts
  bool raycastable = true;  // the nearest canvas has a GraphicRaycaster
  // While this is false, clipRect holds nothing meaningful and must not be used.
  bool clip = false;
  Rect clipRect{};  // UI world (y up)
};

// Disjoint rectangles give a zero size, never a negative one: x spans 0..10 and 20..30 yield x 20
// and width 0.
Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Axis-aligned box around the four mapped corners. A 10 by 10 rectangle turned 45 degrees gives a
// box about 14.1 wide, so a turned mask clips to its enclosing box.
Rect Bounds(const Affine2D& m, Rect r) {
  Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.xMax(), r.yMax()}),
                  m.Apply({r.x, r.yMax()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Affine2D LocalMatrix(const Transform* t) {
  Vector3 p = t->localPosition(), s = t->localScale();
  return Affine2D::FromTRS({p.x, p.y}, t->localRotation().z, {s.x, s.y});
}

// The parent goes on the left so that a point passes through the local map first: a child at x 5
// under a parent at the origin with scale 2 lands at x 10.
Affine2D WorldMatrix(const Transform* t) {
  const Transform* p = t->parent();
  return p ? WorldMatrix(p) * LocalMatrix(t) : LocalMatrix(t);
}

// A component waiting to be destroyed counts as gone even while its object still lists it.
bool Live(const Component* c) { return c->enabled() && !c->IsPendingDestroy(); }

// Walks a sorting canvas's tree in draw order. The visitor sees every active element with its
// placement and the inherited group and mask state; nested sorting canvases are left to
// themselves.
template <class Visitor>
void Walk(GameObject* go, const Rect* parentRect, WalkState st, Visitor& v, bool root) {
  // Returning here drops the whole subtree, with neither Visit nor Leave called for it.
  if (go->IsPendingDestroy() || !go->activeInHierarchy()) return;
  const Canvas* canvas = nullptr;
  const CanvasGroup* group = nullptr;
  const Mask* mask = nullptr;
  bool raycaster = false;
  for (auto& cp : go->components()) {
    Component* c = cp.get();
    if (!Live(c)) continue;
    if (!canvas) {
      if (auto* x = ComponentAs<const Canvas>(c)) {
        canvas = x;
        continue;
      }
    }
    if (!group) {
      if (auto* x = ComponentAs<const CanvasGroup>(c)) {
        group = x;
        continue;
      }
    }
    if (!mask) {
      if (auto* x = ComponentAs<const Mask>(c)) {
        mask = x;
        continue;
      }
    }
    if (!raycaster && ComponentAs<const GraphicRaycaster>(c)) raycaster = true;
  }
  if (canvas && !root && canvas->overrideSorting()) return;  // draws in its own place
  // Replaces the outer canvas's value instead of combining with it: a nested canvas without a live
  // GraphicRaycaster makes its elements unhittable even below a canvas that has one.
  if (canvas) st.raycastable = raycaster;

  const Transform* t = go->transform();
  auto* rt = ComponentAs<const RectTransform>(t);
  // The start matrix already contains the root's own transform, so applying it here would count it
  // twice. Below the root, the rectangle is synced first because that can move the element, and
  // LocalMatrix must read the new position.
  if (!root) {
    if (rt) rt->SyncWithParentRect(parentRect);
    st.matrix = st.matrix * LocalMatrix(t);
  }
  if (group) {
    // A group that ignores its parents replaces the inherited values: with 0.5 from above and 0.8
    // here the result is 0.8, otherwise 0.4.
    if (group->ignoreParentGroups()) {
      st.alpha = group->alpha();
      st.blocks = group->blocksRaycasts();
    } else {
      st.alpha *= group->alpha();
      st.blocks = st.blocks && group->blocksRaycasts();
    }
  }
  Rect local = rt ? rt->cachedRect() : Rect{};
  v.Visit(go, local, st, mask);
  // Done after the visit, so a mask's own graphic is cut only by the masks above it, while its
  // children are cut by this one too. Nested masks intersect, so the region can only shrink on the
  // way down.
  if (mask && rt) {
    Rect b = Bounds(st.matrix, local);
    st.clipRect = st.clip ? Intersect(st.clipRect, b) : b;
    st.clip = true;
  }
  const auto& kids = go->children();
  // An object without a RectTransform gives its children no parent rectangle, which is different
  // from an empty one.
  for (size_t i = 0; i < kids.size(); ++i) Walk(kids[i].get(), rt ? &local : nullptr, st, v, false);
  v.Leave(go);
}

// Starting state of a sorting canvas: its world placement and the groups above it.
WalkState StartState(const Canvas& c) {
  WalkState st;
  GameObject* go = c.gameObject();
  // Has to come before WorldMatrix, which reads the local positions that the update may write.
  if (auto* rt = c.rectTransform()) rt->ForceUpdate();
  st.matrix = WorldMatrix(go->transform());
  bool stop = false;
  // Starts at the parent because Walk applies the group on the canvas's own object; counting it
  // here as well would turn an alpha of 0.5 into 0.25.
  for (const GameObject* o = go->parent(); o && !stop; o = o->parent()) {
    for (auto& cp : o->components()) {
      auto* g = ComponentAs<const CanvasGroup>(cp.get());
      if (!g || !Live(g)) continue;
      st.alpha *= g->alpha();
      st.blocks = st.blocks && g->blocksRaycasts();
      // Ends the climb only after this object, so the ignoring group's own values still count.
      if (g->ignoreParentGroups()) stop = true;
    }
  }
  return st;
}

struct DrawVisitor {
  DrawList& out;
  float screenHeight;
  const GameObject* last = nullptr;  // nothing is drawn after this object's subtree
  bool done = false;
  void Visit(GameObject* go, Rect local, const WalkState& st, const Mask* mask) {
    // Skips the drawing of this object, not the walk: a group further down that ignores its
    // parents can bring alpha back above zero.
    if (done || st.alpha <= 0) return;
    // Hides the graphics on the mask's own object; its children are still visited and clipped.
    if (mask && !mask->showMaskGraphic()) return;
    UiDrawContext ctx{st.matrix, local, st.alpha, st.clip, st.clipRect, screenHeight};
    for (auto& cp : go->components()) {
      auto* g = ComponentAs<const Graphic>(cp.get());
      if (g && Live(g)) g->Emit(out, ctx);
    }
  }
  void Leave(const GameObject* go) {
    // Leave runs after the children, so the object and its whole subtree are drawn before the cut.
    // A null last matches no object, and the canvas is then drawn in full.
    if (go == last) done = true;
  }
};

struct RaycastVisitor {
  Vector2 point;
  const Canvas* canvas;
  float depth;
  std::vector<RaycastResult>& out;
  void Visit(GameObject* go, Rect local, const WalkState& st, const Mask*) {
    if (!st.raycastable || !st.blocks) return;
    if (st.clip && !st.clipRect.Contains(point)) return;
    for (auto& cp : go->components()) {
      auto* g = ComponentAs<const Graphic>(cp.get());
      if (!g || !Live(g) || !g->raycastTarget()) continue;
      Vector2 lp;
      // Testing in the element's own space makes turned and scaled elements hit by their real
      // shape. Invert must stay first: it fills lp, and on a zero scale it fails and the element
      // cannot be hit.
      if (!st.matrix.Invert(point, &lp) || !local.Contains(lp) || !g->IsRaycastLocationValid(lp)) continue;
      RaycastResult r;
      r.gameObject = go;
      r.graphic = const_cast<Graphic*>(g);
      r.canvas = const_cast<Canvas*>(canvas);
      r.depth = depth;
      r.sortingOrder = canvas->sortingOrder();
      r.screenPosition = point;
      out.push_back(r);
      break;  // one hit per object
    }
  }
  void Leave(const GameObject*) {}
};

}  // namespace

RectTransform* Canvas::rectTransform() const {
  return gameObject() ? ComponentAs<RectTransform>(gameObject()->transform()) : nullptr;
}

void Canvas::Awake() {
  if (RectTransform* rt = EnsureRectTransform(gameObject())) rt->canvas_ = this;
}

void Canvas::OnEnable() {
  if (RectTransform* rt = rectTransform()) rt->canvas_ = this;
  // A fresh serial on each enable puts a re-enabled canvas on top of others with the same depth
  // and sorting order.
  enableSerial_ = gNextSerial++;
  auto& r = Registry();
  // Removes an earlier entry of this canvas so that it is listed once, and sweeps out entries
  // whose canvas is gone.
  std::erase_if(r, [&](const Registered& e) { return !e.canvas || e.canvas == this; });
  r.push_back({Ref<Canvas>(this), enableSerial_});
  DrawSource::Register(this);
  UiLayoutEpoch::Bump();  // elements below may now draw in this canvas
  RefreshLayout();
}

void Canvas::OnDisable() {
  DrawSource::Unregister(this);
  UiLayoutEpoch::Bump();
  std::erase_if(Registry(), [&](const Registered& e) { return !e.canvas || e.canvas == this; });
}

// Looks only above this canvas, so a disabled canvas can still count as a root; IsSortingRoot adds
// the check of its own state.
bool Canvas::isRootCanvas() const {
  GameObject* go = gameObject();
  for (GameObject* o = go ? go->parent() : nullptr; o; o = o->parent()) {
    for (auto& cp : o->components()) {
      auto* c = ComponentAs<const Canvas>(cp.get());
      if (c && Live(c)) return false;
    }
  }
  return true;
}

// Keeps the last match on the way up rather than the first, and falls back to this canvas, so the
// result is never null.
Canvas* Canvas::rootCanvas() const {
  Canvas* top = const_cast<Canvas*>(this);
  GameObject* go = gameObject();
  for (GameObject* o = go ? go->parent() : nullptr; o; o = o->parent()) {
    for (auto& cp : o->components()) {
      auto* c = ComponentAs<Canvas>(cp.get());
      if (c && Live(c)) top = c;
    }
  }
  return top;
}

bool Canvas::IsSortingRoot() const {
  return isActiveAndEnabled() && !IsPendingDestroy() && (overrideSorting_ || isRootCanvas());
}

Canvas* Canvas::FindNearest(const GameObject* go) {
  for (const GameObject* o = go; o; o = o->parent()) {
    for (auto& cp : o->components()) {
      auto* c = ComponentAs<Canvas>(cp.get());
      if (c && Live(c)) return c;
    }
  }
  return nullptr;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  GameObject* go = root->gameObject();
  auto* scaler = go ? go->Get<CanvasScaler>() : nullptr;
  if (!scaler || !Live(scaler)) return 1.0f;
  float s = scaler->ComputeScaleFactor();
  // NaN fails this comparison too and becomes the floor. UpdateRootLayout divides by the result,
  // so zero must not get through.
  return s > 1e-4f ? s : 1e-4f;
}

// Example: a 1440 by 2560 screen at scale 2 gives a 720 by 1280 rectangle centred at (720, 1280).
// Position, turn and scale are set only when they differ, so a root already in place causes no
// transform writes.
void Canvas::UpdateRootLayout() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float sf = scaleFactor();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  rt->anchorMin_ = rt->anchorMax_ = {0, 0};
  rt->pivot_ = {0.5f, 0.5f};
  rt->sizeDelta_ = {w / sf, h / sf};
  Vector3 want{w * 0.5f, h * 0.5f, 0};
  if (!(rt->position() == want)) rt->SetPosition(want);
  if (rt->rotation().z != 0) rt->SetRotation({});
  Transform* parent = rt->parent();
  Vector3 ps = parent ? parent->lossyScale() : Vector3{1, 1, 1};
  auto div = [](float a, float b) { return b == 0 ? a : a / b; };
  // Divides out the parent's scale so that the world scale comes to sf: at sf 2 under a parent
  // scaled 0.5, the local scale is 4. A zero parent scale leaves sf undivided.
  Vector3 ls{div(sf, ps.x), div(sf, ps.y), 1};
  if (!(rt->localScale() == ls)) rt->SetLocalScale(ls);
}

void Canvas::RefreshLayout() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  rt->ForceUpdate();
  rt->SyncChildren();
}

// Only the root is asked, so the render mode and camera set on a nested canvas have no effect on
// its depth.
std::optional<float> Canvas::EffectiveDepth() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode_ == RenderMode::ScreenSpaceOverlay || !root->cameraDepth_) return kOverlayDepth;
  return root->cameraDepth_();
}

float Canvas::DrawDepth() const { return EffectiveDepth().value_or(kOverlayDepth); }

void Canvas::CollectDraws(DrawList& out) {
  if (!IsSortingRoot() || !EffectiveDepth()) return;
  DrawVisitor v{out, static_cast<float>(Screen::height())};
  Walk(gameObject(), nullptr, StartState(*this), v, true);
}

void Canvas::CollectDrawsUpTo(DrawList& out, const GameObject* last) {
  if (!IsSortingRoot() || !EffectiveDepth()) return;
  DrawVisitor v{out, static_cast<float>(Screen::height()), last};
  Walk(gameObject(), nullptr, StartState(*this), v, true);
}

// Unlike FindNearest, this passes over a nested canvas without override sorting, since its
// elements draw in a canvas further up.
Canvas* Canvas::SortingCanvasOf(const GameObject* go) {
  for (const GameObject* o = go; o; o = o->parent()) {
    for (auto& cp : o->components()) {
      auto* c = ComponentAs<Canvas>(cp.get());
      if (c && Live(c) && c->IsSortingRoot()) return c;
    }
  }
  return nullptr;
}

void Canvas::NoteChangeAt(const GameObject* go) {
  if (Canvas* c = SortingCanvasOf(go)) ++c->layoutRevision_;
}

bool Canvas::WatchMove(Transform* t, bool moved) {
  auto* rt = ComponentAs<RectTransform>(t);
  if (!rt) return false;
  if (moved) {
    const Vector3 lp = rt->localPosition();
    // A position equal to the recorded one is not a change; without this test, layout's own writes
    // would make the canvas lay out again.
    if (!rt->synced_ || lp.x != rt->written_.x || lp.y != rt->written_.y) NoteChangeAt(rt->gameObject());
  }
  return true;
}

// The comma expression installs the watcher during static initialization and then yields true; the
// flag exists to carry that assignment.
const bool Canvas::watching_ = (gTransformWatcher = &Canvas::WatchMove, true);

void Canvas::SetOverrideSorting(bool o) {
  if (o == overrideSorting_) return;
  overrideSorting_ = o;
  UiLayoutEpoch::Bump();  // the elements below change canvas
}

uint64_t Canvas::LayoutStamp() const {
  uint64_t stamp = layoutRevision_;
  const GameObject* go = gameObject();
  // Revisions only grow, so within one chain of canvases no change can cancel another: 3 here and
  // 5 above give 8, and one more change above gives 9. Enabling a canvas or switching override
  // sorting alters the chain, but both bump the layout epoch.
  if (overrideSorting_ && go && go->parent()) {
    if (const Canvas* above = SortingCanvasOf(go->parent())) stamp += above->LayoutStamp();
  }
  return stamp;
}

Canvas::LayoutInputs Canvas::CurrentLayoutInputs() const {
  LayoutInputs in;
  in.hierarchy = UiLayoutEpoch::value();
  in.stamp = LayoutStamp();
  in.width = Screen::width();
  in.height = Screen::height();
  in.dpi = Screen::dpi();
  // A root canvas is placed in world space, so what holds it moving moves it.
  if (const Transform* holder = gameObject() ? gameObject()->transform()->parent() : nullptr) {
    in.holderPosition = holder->position();
    in.holderScale = holder->lossyScale();
    in.holderTurn = holder->rotation().z;
  }
  return in;
}

void Canvas::LayOut() {
  if (!IsSortingRoot() || !EffectiveDepth()) return;
  if (laidOut_ && *laidOut_ == CurrentLayoutInputs()) return;
  // Walk itself syncs each rectangle with its parent, so this visitor has nothing to do.
  struct PlaceOnly {
    void Visit(GameObject*, Rect, const WalkState&, const Mask*) {}
    void Leave(const GameObject*) {}
  } v;
  Walk(gameObject(), nullptr, StartState(*this), v, true);
  ++layOutWalks_;
  laidOut_ = CurrentLayoutInputs();  // after the walk: what it placed itself counts as seen
}

void Canvas::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out) const {
  auto depth = EffectiveDepth();
  if (!IsSortingRoot() || !depth) return;
  // Marks where this canvas's hits begin, so the reversal leaves hits already in the list where
  // they were.
  size_t first = out.size();
  RaycastVisitor v{screenPoint, this, *depth, out};
  Walk(gameObject(), nullptr, StartState(*this), v, true);
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());  // drawn last = hit first
}

void Canvas::SortingCanvases(std::vector<Canvas*>& out) {
  out.clear();
  auto& reg = Registry();
  for (auto& e : reg) {
    Canvas* c = e.canvas.Get();
    if (c && c->IsSortingRoot() && c->EffectiveDepth()) out.push_back(c);
  }
  // Highest depth first, then highest sorting order, then the last enabled. Serials differ between
  // enabled canvases, so no ties remain and the order is repeatable.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    float da = a->DrawDepth(), db = b->DrawDepth();
    if (da != db) return da > db;
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ > b->sortingOrder_;
    return a->enableSerial_ > b->enableSerial_;
  });
}

}  // namespace engine

#pragma once
// What the event system hands to UI and world handlers, and the handler interfaces a component
// implements to receive them. A handler is looked up on the hit object and then up its parents
// (the first object with an enabled handler of that kind gets the event), except enter/exit,
// which go to every object entered or left.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Graphic;
class Canvas;
class Collider2D;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;      // UI hits
  Ref<Collider2D> collider;  // world hits
  Ref<Canvas> canvas;        // the sorting canvas of a UI hit
  float depth = 0;           // draw depth of that canvas
  int sortingOrder = 0;
  int index = 0;  // position in the result list, 0 = top
  Vector2 screenPosition{};
  Vector2 worldPosition{};  // world hits
  bool isValid() const { return gameObject.IsLive(); }
  void Clear() { *this = RaycastResult{}; }
};

class PointerEventData {
 public:
  int pointerId = 0;
  PointerButton button = PointerButton::Left;
  Vector2 position{};
  Vector2 delta{};
  Vector2 pressPosition{};
  Vector2 scrollDelta{};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;     // object the pointer is over (top hit)
  Ref<GameObject> pointerPress;     // object that took the press
  Ref<GameObject> rawPointerPress;  // top hit at the press, handler or not
  Ref<GameObject> pointerDrag;      // object that takes the drag
  Ref<GameObject> lastPress;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;
  // A handler may mark the event used; the event system itself does not read it.
  bool used = false;
  void Use() { used = true; }

  // The object under the pointer right now (none when nothing is hit).
  GameObject* target() const { return pointerCurrentRaycast.gameObject.Get(); }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// Handler interfaces. A component derives from the ones it needs.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect() = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect() = 0;
};

// Delivery helpers.
namespace ExecuteEvents {
// First object at or above `go` with an enabled component implementing H.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
  for (GameObject* o = go; o; o = o->parent()) {
    if (o->IsPendingDestroy()) continue;
    for (auto& c : o->components()) {
      if (c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
      if (dynamic_cast<H*>(c.get())) return o;
    }
  }
  return nullptr;
}

// Calls `fn(handler)` on every enabled H of `go`. Returns whether any ran.
template <class H, class F>
bool Execute(GameObject* go, F&& fn) {
  if (!go || go->IsPendingDestroy() || !go->activeInHierarchy()) return false;
  bool any = false;
  // Index loop and a Ref check: handlers may add or destroy components.
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
    if (H* h = dynamic_cast<H*>(c)) {
      any = true;
      Ref<GameObject> keep(go);
      SafeCall("UI event", [&] { fn(*h); });
      if (!keep.IsLive()) break;
    }
  }
  return any;
}

// Execute on the first object at or above `go` that has an H; returns that object.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
  GameObject* target = GetEventHandler<H>(go);
  if (target) Execute<H>(target, fn);
  return target;
}
}  // namespace ExecuteEvents

}  // namespace engine

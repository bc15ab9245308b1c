/*
 * Runs input locking, hit testing, selection and the press, drag and hover state machine behind
 * pointer events. A single hook on the input poll ticks the registered systems, but only the
 * earliest-enabled one processes input, while an inactive one cancels its gestures. A processed
 * frame raycasts when needed, copies the shared hit into each button's data, then runs press,
 * hover and drag in that order. Handlers run in the middle of these steps and may destroy objects,
 * so targets are held as Ref and read again after calls.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/collider_2d.h"
#include "engine/input/input.h"
#include "engine/input/physics_2d.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Disabled systems stay listed until destroyed, because the next tick is what cancels their open
// gestures.
std::vector<Ref<EventSystem>>& Systems() {
  static std::vector<Ref<EventSystem>> list;
  return list;
}
uint64_t gNextSerial = 1;
EventSystem::Token gNextToken = 1;
constexpr double kDoubleClickTime = 0.3;

}  // namespace

// A handler may create or destroy systems during the loop, so it goes by index with the size read
// afresh, and a copied Ref survives a reallocation of the list.
void EventSystem::TickAll() {
  auto& list = Systems();
  std::erase_if(list, [](const Ref<EventSystem>& r) { return !r; });
  for (size_t i = 0; i < list.size(); ++i) {
    Ref<EventSystem> r = list[i];
    if (EventSystem* es = r.Get()) es->Tick();
  }
}

// Only the settings are copied. Locks, selection, gestures and the enable serial start fresh, so a
// clone of a locked system is not locked.
EventSystem::EventSystem(const EventSystem& other)
    : Component(other),
      dragThreshold_(other.dragThreshold_),
      screenToWorld_(other.screenToWorld_),
      worldMask_(other.worldMask_) {}

// The lowest serial wins. Of serials 3 and 5, 3 is current; if it is enabled again it gets a
// higher number and 5 takes over. Locks are not looked at, so locking the current system does not
// hand input to another.
EventSystem* EventSystem::current() {
  EventSystem* best = nullptr;
  for (auto& r : Systems()) {
    EventSystem* es = r.Get();
    if (!es || es->IsPendingDestroy() || !es->isActiveAndEnabled()) continue;
    if (!best || es->enableSerial_ < best->enableSerial_) best = es;
  }
  return best;
}

// A locked system still counts as existing, but a disabled one does not, so a second may be
// created beside it.
EventSystem* EventSystem::EnsureExists() {
  if (EventSystem* es = current()) return es;
  GameObject* go = GameObject::Create("EventSystem");
  if (!go) return nullptr;
  GameObject::DontDestroyOnLoad(go);
  return go->Add<EventSystem>();
}

EventSystem::Token EventSystem::NewToken() { return gNextToken++; }

void EventSystem::Disable(Token token, const Object* owner) {
  // Pruning comes first so that a lapsed lock with this token cannot pass for a held one and make
  // the call return without locking.
  PruneLocks();
  for (auto& l : locks_) {
    // The first owner is kept, and one Enable releases the token however often it was disabled.
    if (l.token == token) return;
  }
  locks_.push_back({token, Ref<Object>(const_cast<Object*>(owner)), owner != nullptr});
}

void EventSystem::Enable(Token token) {
  std::erase_if(locks_, [&](const Lock& l) { return l.token == token; });
}

// Called by the const queries, hence the mutable list. hasOwner tells a lock made without an
// owner, which never lapses, from one whose owner has died.
void EventSystem::PruneLocks() const {
  for (auto it = locks_.begin(); it != locks_.end();) {
    if (it->hasOwner && !it->owner.IsLive()) {
      Log::Warning("[EventSystem] input lock " + std::to_string(it->token) +
                   " released: its owner was destroyed before switching input back on");
      it = locks_.erase(it);
    } else {
      ++it;
    }
  }
}

int EventSystem::lockCount() const {
  PruneLocks();
  return static_cast<int>(locks_.size());
}

bool EventSystem::IsLockedBy(Token token) const {
  PruneLocks();
  for (auto& l : locks_) {
    if (l.token == token) return true;
  }
  return false;
}

bool EventSystem::isActive() const {
  if (IsPendingDestroy() || !isActiveAndEnabled()) return false;
  return lockCount() == 0;
}

void EventSystem::SetWorldPointer(ScreenToWorldFn screenToWorld, int layerMask) {
  screenToWorld_ = std::move(screenToWorld);
  worldMask_ = layerMask;
}

// Canvases are visited in sorted order and add to the same list, so the front entry is the top hit
// and index is the place in the overall order.
int EventSystem::RaycastAll(Vector2 point, std::vector<RaycastResult>& out) const {
  out.clear();
  Canvas::SortingCanvases(canvasScratch_);
  for (Canvas* c : canvasScratch_) c->Raycast(point, out);
  canvasScratch_.clear();  // keeps its capacity, drops the pointers
  for (size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
  return static_cast<int>(out.size());
}

const std::vector<RaycastResult>& EventSystem::RaycastAll(Vector2 point) {
  RaycastAll(point, results_);
  return results_;
}

// Returns false with `out` untouched when there is no conversion function, the point has no world
// position, or no collider is there.
bool EventSystem::RaycastWorld(Vector2 point, RaycastResult* out) const {
  if (!screenToWorld_) return false;
  std::optional<Vector2> world = screenToWorld_(point);
  if (!world) return false;
  Collider2D* c = Physics2D::OverlapPoint(*world, worldMask_);
  if (!c) return false;
  out->Clear();
  out->gameObject = c->gameObject();
  out->collider = c;
  out->sortingOrder = Physics2D::SortingOrderOf(c);
  out->screenPosition = point;
  out->worldPosition = *world;
  return true;
}

bool EventSystem::IsPointerOverGameObject() const { return overUi_; }

// Out-of-range buttons are clamped: -1 reads button 0 and 5 reads button 2.
const PointerEventData& EventSystem::pointerData(int button) const { return pointers_[std::clamp(button, 0, 2)].data; }

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // Select and deselect handlers that try to change the selection again are refused, which
  // prevents recursion and events out of order.
  if (selectionGuard_) {
    Log::Warning("[EventSystem] selection changed while a selection change is running; ignored");
    return;
  }
  if (selected_.Get() == go) return;
  selectionGuard_ = true;
  Ref<GameObject> old = selected_;
  // Stored before the handlers run, so both OnDeselect and OnSelect already see the new selection.
  selected_ = go;
  if (GameObject* o = old.Get())
    ExecuteEvents::Execute<IDeselectHandler>(o, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (go) ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
  selectionGuard_ = false;
}

void EventSystem::OnEnable() {
  Input::Install();
  // The hook is added once per process and captures nothing, so it depends on no particular system
  // staying alive.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    Input::polled().Add([] { EventSystem::TickAll(); });
  }
  // Enabling again takes a new serial and so moves this system behind those already enabled.
  enableSerial_ = gNextSerial++;
  auto& list = Systems();
  bool known = std::any_of(list.begin(), list.end(), [&](const Ref<EventSystem>& r) { return r == this; });
  if (!known) list.emplace_back(this);
}

void EventSystem::OnDisable() {}

void EventSystem::OnDestroy() {
  // No later tick will reach this system, so open gestures must be closed here.
  CancelGestures();
  std::erase_if(Systems(), [&](const Ref<EventSystem>& r) { return !r || r == this; });
}

void EventSystem::Tick() {
  if (!isActive()) {
    CancelGestures();
    return;
  }
  if (current() != this) return;
  Process();
}

// Sends up, then end-drag, then the exits, without click or drop. It runs on every tick while
// inactive; the state cleared here keeps later calls from sending the events again.
void EventSystem::CancelGestures() {
  for (auto& p : pointers_) {
    PointerEventData& d = p.data;
    if (p.pressActive) {
      if (GameObject* press = d.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      if (d.dragging) {
        if (GameObject* drag = d.pointerDrag.Get())
          ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
      }
    }
    p.pressActive = false;
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
  }
  if (!hovered_.empty() || pointers_[0].data.pointerEnter) HandleEnterExit(pointers_[0].data, nullptr);
  overUi_ = false;
  // Makes the next processed frame count as moved, so hover is found again even if the mouse has
  // stayed still.
  hadFrame_ = false;
}

void EventSystem::Hit(Vector2 point, RaycastResult* top) {
  RaycastAll(point, results_);
  overUi_ = !results_.empty();
  if (overUi_) {
    *top = results_.front();
  } else if (!RaycastWorld(point, top)) {
    // `top` comes in holding the previous hit, so a miss has to clear it.
    top->Clear();
    top->screenPosition = point;
  }
}

void EventSystem::Process() {
  const Vector3 m = Input::mousePosition();
  const Vector2 pos{m.x, m.y};
  const bool touch = Input::touchSupported();
  bool anyEdge = false, anyHeld = false;
  for (int b = 0; b < 3; ++b) {
    anyEdge = anyEdge || Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b);
    anyHeld = anyHeld || Input::GetMouseButton(b) || pointers_[b].pressActive;
  }
  // All buttons store the same position each frame, so button 0 can stand for them all.
  const bool moved = !hadFrame_ || pos.x != pointers_[0].lastPosition.x || pos.y != pointers_[0].lastPosition.y;
  const bool hover = !touch;
  // Raycast only when something could have changed under the pointer.
  RaycastResult top = pointers_[0].data.pointerCurrentRaycast;
  if (anyEdge || anyHeld || (moved && hover)) Hit(pos, &top);
  hadFrame_ = true;

  for (int b = 0; b < 3; ++b) {
    Pointer& p = pointers_[b];
    PointerEventData& d = p.data;
    // The ids come out as 0, -2 and -3 for buttons 0, 1 and 2.
    d.pointerId = b == 0 ? 0 : -(b + 1);
    d.button = static_cast<PointerButton>(b);
    d.delta = pos - p.lastPosition;
    if (!p.pressActive && !Input::GetMouseButtonDown(b)) d.delta = {};
    d.position = pos;
    d.pointerCurrentRaycast = top;
    d.scrollDelta = b == 0 ? Input::mouseScrollDelta() : Vector2{};
    d.used = false;
    // Press goes first: a release clears pressActive, so ProcessDrag sends no further drag after
    // end-drag.
    ProcessPress(p, b, touch);
    if (b == 0) {
      if (hover || p.pressActive) ProcessMove(d);
      if (d.scrollDelta.x != 0 || d.scrollDelta.y != 0) {
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(top.gameObject.Get(),
                                                        [&](IScrollHandler& h) { h.OnScroll(d); });
      }
    }
    ProcessDrag(p);
    // Updated last, since the delta above needs the position of the previous processed frame.
    p.lastPosition = pos;
  }
}

// This only clears the selection. Pressing an object whose select handler is already selected
// leaves it alone.
void EventSystem::DeselectIfSelectionChanged(GameObject* over) {
  GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
  if (selectable != selected_.Get()) SetSelectedGameObject(nullptr);
}

// Down and up are tested separately, so a tap that starts and ends within one frame runs both
// blocks in order.
void EventSystem::ProcessPress(Pointer& p, int b, bool touch) {
  PointerEventData& d = p.data;
  GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
  if (Input::GetMouseButtonDown(b)) {
    Ref<GameObject> overRef(over);
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over);
    if (touch && b == 0) HandleEnterExit(d, overRef.Get());
    over = overRef.Get();
    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // Read again because OnPointerDown may have destroyed the object. If no down handler was
    // found, the click handler becomes the press target.
    over = overRef.Get();
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const double now = Time::realtimeSinceStartup();
    // Time is measured from press to press. Presses on one target at 1.0, 1.2 and 1.4 seconds
    // count 1, 2, 3; one at 1.8 starts again at 1.
    if (pressed && pressed == d.lastPress.Get() && now - d.clickTime < kDoubleClickTime)
      ++d.clickCount;
    else
      d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = d.pointerDrag.Get()) {
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
    p.pressActive = true;
  }
  // Without an active press the release is ignored, for example after CancelGestures ended the
  // gesture while the button was held.
  if (Input::GetMouseButtonUp(b) && p.pressActive) {
    // A canceled release still sends up and end-drag, but neither click nor drop.
    const bool canceled = Input::GetMouseButtonCanceled(b);
    if (GameObject* press = d.pointerPress.Get())
      ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    over = d.pointerCurrentRaycast.gameObject.Get();
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* press = d.pointerPress.Get();
    if (!canceled && press && press == clickHandler && d.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (!canceled && d.pointerDrag && d.dragging) {
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    d.eligibleForClick = false;
    // Saved before the reset, for the click count of the next press.
    d.lastPress = d.pointerPress;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    if (d.dragging) {
      if (GameObject* drag = d.pointerDrag.Get())
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    d.dragging = false;
    d.pointerDrag.Reset();
    p.pressActive = false;
    if (b == 0) {
      if (touch) {
        HandleEnterExit(d, nullptr);
      } else {
        GameObject* now = d.pointerCurrentRaycast.gameObject.Get();
        if (now != d.pointerEnter.Get()) {
          // Leaving to null first drops shared parents too, so they get an exit and a new enter.
          HandleEnterExit(d, nullptr);
          HandleEnterExit(d, d.pointerCurrentRaycast.gameObject.Get());
        }
      }
    }
  }
}

void EventSystem::ProcessMove(PointerEventData& d) { HandleEnterExit(d, d.pointerCurrentRaycast.gameObject.Get()); }

void EventSystem::ProcessDrag(Pointer& p) {
  PointerEventData& d = p.data;
  if (!p.pressActive || !d.pointerDrag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    Vector2 diff = d.position - d.pressPosition;
    float t = static_cast<float>(dragThreshold_);
    // Compares squared lengths from the press point. With a threshold of 10, an offset of (6, 8)
    // gives 100 and begins the drag, while (6, 7) gives 85 and does not. A down or potential-drag
    // handler can clear useDragThreshold to begin on the first move.
    if (!d.useDragThreshold || diff.x * diff.x + diff.y * diff.y >= t * t) {
      if (GameObject* drag = d.pointerDrag.Get())
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  if (d.pointerPress != d.pointerDrag) {
    if (GameObject* press = d.pointerPress.Get())
      ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    // Dropping the press target ensures it gets this up only once, not again on release.
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
  }
  if (GameObject* drag = d.pointerDrag.Get())
    ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

namespace {
bool InChain(GameObject* leaf, const GameObject* o) {
  for (GameObject* t = leaf; t; t = t->parent()) {
    if (t == o) return true;
  }
  return false;
}
}  // namespace

// Only button 0 drives hover, so one hovered_ list is enough. With A the parent of B and D, and B
// the parent of C, moving from C to D exits C and B, enters D, and leaves A untouched.
void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* newEnter) {
  if (!newEnter || !d.pointerEnter) {
    // Leave everything entered so far.
    for (size_t i = 0; i < hovered_.size(); ++i) {
      if (GameObject* h = hovered_[i].Get())
        ExecuteEvents::Execute<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    }
    hovered_.clear();
    if (!newEnter) {
      d.pointerEnter.Reset();
      return;
    }
  }
  GameObject* old = d.pointerEnter.Get();
  if (old == newEnter) return;
  // The deepest object that both chains share stays entered.
  GameObject* common = nullptr;
  for (GameObject* t = old; t; t = t->parent()) {
    if (InChain(newEnter, t)) {
      common = t;
      break;
    }
  }
  // An exit handler may destroy the new target, so it is held here and read again after the exits.
  Ref<GameObject> target(newEnter);
  for (GameObject* t = old; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    std::erase_if(hovered_, [&](const Ref<GameObject>& r) { return r == t || !r; });
  }
  d.pointerEnter = target;
  newEnter = target.Get();
  for (GameObject* t = newEnter; t && t != common; t = t->parent()) {
    Ref<GameObject> keep(t);
    ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
    hovered_.push_back(keep);
    // If the enter handler destroyed the object, its parent can no longer be read, so the walk
    // stops.
    if (!keep.IsLive()) break;
  }
}

}  // namespace engine

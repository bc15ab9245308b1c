#pragma once
// Turns the polled pointer into UI and world pointer events, once a frame right after the input
// poll (EnginePhase::PlatformEvents), before any Update.
//
// Hit order: UI graphics top first (canvas depth, then sorting order, then the later-enabled
// canvas; within a canvas, later in the hierarchy first), raycast targets only, canvas groups
// that do not block skipped. When no UI element is hit, world colliders are queried through the
// screen-to-world function (a camera's conversion) with Physics2D's order.
//
// Event order of one gesture: down (and the potential-drag notice); begin-drag once the pointer
// has moved `pixelDragThreshold` pixels, then drag on every frame it moves (a press target that
// is not the drag target gets its up then, and no click); on release: up, then click (when the
// release is over the press target and no drag began) or drop (on the object under the pointer,
// after a drag), then end-drag. Enter/exit follow the mouse in the window; on a touch platform an
// element is entered on the press and left on the release.
//
// Switching off: the component's enabled flag (Enable()/Disable()), and token locks
// (Disable(token)/Enable(token)) for overlapping users: events flow only with the component on
// and no lock held. A lock may name an owner object; it lapses when that owner is destroyed, so
// a user that dies mid-effect cannot leave input locked for ever. A gesture cut by switching off
// gets its up, end-drag and exits on the next poll (never a click or drop), so nothing stays
// pressed or dragging.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Canvas;

class EventSystem : public Component {
 public:
  using Token = uint64_t;
  using ScreenToWorldFn = std::function<std::optional<Vector2>(Vector2 screen)>;

  EventSystem() = default;
  EventSystem(const EventSystem& other);
  ENGINE_CLONEABLE(EventSystem)

  // The first enabled event system (in the order they were enabled), or none.
  static EventSystem* current();
  // The current one, or a new persistent object "EventSystem" holding one.
  static EventSystem* EnsureExists();

  void Enable() { SetEnabled(true); }
  void Disable() { SetEnabled(false); }
  static Token NewToken();
  // Adds a lock (the same token twice is one lock); `owner` optional.
  void Disable(Token token, const Object* owner = nullptr);
  void Enable(Token token);
  int lockCount() const;
  bool IsLockedBy(Token token) const;
  // Events flow: enabled, active, and no lock held.
  bool isActive() const;

  int pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int px) { dragThreshold_ = px < 0 ? 0 : px; }

  // World pointer events: screen -> world through this function (none = no world events),
  // colliders on layers in `layerMask`.
  void SetWorldPointer(ScreenToWorldFn screenToWorld, int layerMask = -1);

  // All UI elements at the point, top first. The second form returns a list owned by the
  // event system, valid until the next raycast.
  int RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const;
  const std::vector<RaycastResult>& RaycastAll(Vector2 screenPoint);
  // The top world collider hit at the point, if world events are set up.
  bool RaycastWorld(Vector2 screenPoint, RaycastResult* out) const;
  // A UI element was under the pointer at the last processed frame.
  bool IsPointerOverGameObject() const;

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* go);

  // Pointer data of a button (0 left / touch 0, 1 right, 2 middle) as of the last frame.
  const PointerEventData& pointerData(int button) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Lock {
    Token token;
    Ref<Object> owner;
    bool hasOwner;
  };
  struct Pointer {
    PointerEventData data;
    bool pressActive = false;
    Vector2 lastPosition{};
  };

  static void TickAll();
  void Tick();
  void Process();
  void CancelGestures();
  void Hit(Vector2 point, RaycastResult* top);
  void ProcessPress(Pointer& p, int button, bool touch);
  void ProcessMove(PointerEventData& d);
  void ProcessDrag(Pointer& p);
  void HandleEnterExit(PointerEventData& d, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* over);
  void PruneLocks() const;

  mutable std::vector<Lock> locks_;
  int dragThreshold_ = 10;
  ScreenToWorldFn screenToWorld_;
  int worldMask_ = -1;
  Pointer pointers_[3];
  std::vector<Ref<GameObject>> hovered_;
  std::vector<RaycastResult> results_;
  mutable std::vector<Canvas*> canvasScratch_;
  Ref<GameObject> selected_;
  bool selectionGuard_ = false;
  bool overUi_ = false;
  bool hadFrame_ = false;
  uint64_t enableSerial_ = 0;
};

}  // namespace engine

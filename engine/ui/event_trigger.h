#pragma once
// Callbacks by event kind on one object, for UI elements and for world objects with a collider
// (world pointer events come through the event system the same way). Like any handler it takes
// every pointer event that reaches its object, whether or not it has an entry for the kind.
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
 public:
  EventTrigger() = default;
  // A copy gets its own entries (with the same handlers).
  EventTrigger(const EventTrigger& other);
  ENGINE_CLONEABLE(EventTrigger)
  using Callback = Event<PointerEventData&>;
  struct Entry {
    EventTriggerType eventID;
    Callback callback;
  };

  // Entries are shared so a callback may add or clear entries while its own runs.
  std::vector<std::shared_ptr<Entry>>& triggers() { return triggers_; }
  // Adds a handler for a kind (making its entry when needed); returns its removal token.
  Callback::Token AddListener(EventTriggerType type, Callback::Handler handler);
  void RemoveListener(EventTriggerType type, Callback::Token token);
  // Drops the entry of a kind.
  void RemoveAll(EventTriggerType type);
  void Clear() { triggers_.clear(); }
  bool Has(EventTriggerType type) const;
  // The "has trigger" test: an EventTrigger on `go` (with an entry for `type`, when given).
  static bool HasTrigger(const GameObject* go);
  static bool HasTrigger(const GameObject* go, EventTriggerType type);

  void OnPointerEnter(PointerEventData& e) override { Dispatch(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Dispatch(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Dispatch(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Dispatch(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Dispatch(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override {
    Dispatch(EventTriggerType::InitializePotentialDrag, e);
  }
  void OnBeginDrag(PointerEventData& e) override { Dispatch(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Dispatch(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Dispatch(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Dispatch(EventTriggerType::Drop, e); }
  void OnScroll(PointerEventData& e) override { Dispatch(EventTriggerType::Scroll, e); }
  void OnSelect() override;
  void OnDeselect() override;

 private:
  void Dispatch(EventTriggerType type, PointerEventData& e);
  std::vector<std::shared_ptr<Entry>> triggers_;
};

}  // namespace engine

/*
 * Keeps a list of entries, each pairing an event kind with a callback, and routes the handler
 * methods into Dispatch, which invokes the entries of the matching kind.
 */
#include "engine/ui/event_trigger.h"

#include <algorithm>

namespace engine {

// Copying the pointers alone would share entries, and a listener added to the clone would also
// fire on the original.
EventTrigger::EventTrigger(const EventTrigger& other) : Component(other) {
  for (auto& e : other.triggers_) triggers_.push_back(std::make_shared<Entry>(*e));
}

EventTrigger::Callback::Token EventTrigger::AddListener(EventTriggerType type, Callback::Handler handler) {
  for (auto& e : triggers_) {
    if (e->eventID == type) return e->callback.Add(std::move(handler));
  }
  triggers_.push_back(std::make_shared<Entry>(Entry{type, {}}));
  return triggers_.back()->callback.Add(std::move(handler));
}

void EventTrigger::RemoveListener(EventTriggerType type, Callback::Token token) {
  for (auto& e : triggers_) {
    if (e->eventID == type) e->callback.Remove(token);
  }
}

void EventTrigger::RemoveAll(EventTriggerType type) {
  std::erase_if(triggers_, [&](const std::shared_ptr<Entry>& e) {
    if (e->eventID != type) return false;
    // Emptied before removal because Dispatch may still be holding this entry.
    e->callback.Clear();
    return true;
  });
}

// An entry whose listeners have all been removed does not count.
bool EventTrigger::Has(EventTriggerType type) const {
  return std::any_of(triggers_.begin(), triggers_.end(),
                     [&](const std::shared_ptr<Entry>& e) { return e->eventID == type && !e->callback.Empty(); });
}

bool EventTrigger::HasTrigger(const GameObject* go) { return go && go->Get<EventTrigger>() != nullptr; }

// Checks all EventTrigger components on the object, not just the first.
bool EventTrigger::HasTrigger(const GameObject* go, EventTriggerType type) {
  if (!go) return false;
  std::vector<EventTrigger*> all;
  go->GetAll<EventTrigger>(all);
  return std::any_of(all.begin(), all.end(), [&](const EventTrigger* t) { return t->Has(type); });
}

// The size is read on each pass, so a matching entry appended by a callback is also invoked in
// this dispatch.
void EventTrigger::Dispatch(EventTriggerType type, PointerEventData& e) {
  // Index loop and a held entry: a callback may add or remove entries.
  for (size_t i = 0; i < triggers_.size(); ++i) {
    if (triggers_[i]->eventID != type) continue;
    std::shared_ptr<Entry> keep = triggers_[i];
    keep->callback.Invoke(e);
  }
}

void EventTrigger::OnSelect() {
  // Selection has no pointer behind it, so callbacks receive default event data.
  PointerEventData e;
  Dispatch(EventTriggerType::Select, e);
}

void EventTrigger::OnDeselect() {
  PointerEventData e;
  Dispatch(EventTriggerType::Deselect, e);
}

}  // namespace engine

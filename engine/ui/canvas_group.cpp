/*
 * Combines group settings from an object up through its ancestors, and tells the selectables below
 * a group when interaction may have changed. The three static queries share one upward walk, so
 * they agree on which groups count.
 */
#include "engine/ui/canvas_group.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {
template <class F>
void ForEachGroup(const GameObject* go, F&& f) {
  for (const GameObject* o = go; o; o = o->parent()) {
    bool stop = false;
    for (auto& c : o->components()) {
      auto* g = ComponentAs<const CanvasGroup>(c.get());
      if (!g || !g->enabled() || g->IsPendingDestroy()) continue;
      f(*g);
      // Acts only after the object's remaining groups have run, so groups beside the ignoring one
      // still count.
      if (g->ignoreParentGroups()) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

void CanvasGroup::SetInteractable(bool i) {
  // Setting the same value again returns early and spares the search through the subtree.
  if (interactable_ == i) return;
  interactable_ = i;
  NotifyChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool i) {
  if (ignoreParentGroups_ == i) return;
  ignoreParentGroups_ = i;
  NotifyChanged();
}

void CanvasGroup::NotifyChanged() {
  GameObject* go = gameObject();
  if (!go) return;
  std::vector<Selectable*> list;
  go->GetAllInChildren<Selectable>(list, true);
  for (Selectable* s : list) s->OnCanvasGroupChanged();
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  // Groups of 0.5 on the object and 0.5 above it give 0.25.
  ForEachGroup(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { ok = ok && g.interactable(); });
  return ok;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
  return ok;
}

}  // namespace engine

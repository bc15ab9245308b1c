/*
 * Maps names to factories and runs them to build object trees. Building creates the root, switches
 * it off, runs the factory on it and activates it last if asked; a failed build yields null. The
 * instantiating calls add a log line for unknown names and hand back a ref, and the positioned one
 * moves the object before activating it. An engine reset empties the registry.
 */
#include "engine/pool/templates.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
struct Registry {
  std::vector<std::pair<std::string, Templates::Factory>> entries;
  Registry() {
    Engine::AddResetHook([] { Templates::Clear(); });
  }
};
Registry& Reg() {
  static Registry* r = new Registry();
  return *r;
}
// The pointer goes into the vector, so it holds only until an entry is added or the list is
// cleared.
const Templates::Factory* FindFactory(const std::string& name) {
  for (auto& [n, f] : Reg().entries) {
    if (n == name) return &f;
  }
  return nullptr;
}
}  // namespace

bool Templates::Register(const std::string& name, Factory factory) {
  if (name.empty() || !factory) {
    Log::Error("[Templates] a template needs a name and a factory");
    return false;
  }
  if (FindFactory(name)) {
    Log::Warning("[Templates] duplicate template '" + name + "'; the first one is kept");
    return false;
  }
  Reg().entries.emplace_back(name, std::move(factory));
  return true;
}

bool Templates::Has(const std::string& name) { return FindFactory(name) != nullptr; }

std::vector<std::string> Templates::Names() {
  std::vector<std::string> out;
  for (auto& e : Reg().entries) out.push_back(e.first);
  return out;
}

void Templates::Clear() { Reg().entries.clear(); }

GameObject* Templates::Build(const std::string& name, GameObject* parent, bool active) {
  const Factory* f = FindFactory(name);
  if (!f) return nullptr;
  Factory factory = *f;  // the factory may register templates (the list may move)
  GameObject* root = GameObject::Create(name, parent);
  if (!root) return nullptr;
  root->SetActive(false);
  // Tracks whether the root survives, since the factory may destroy it and the raw pointer would
  // not show that.
  Ref<GameObject> ref(root);
  bool ok = true;
  try {
    factory(*root);
  } catch (const std::exception& ex) {
    Log::Exception("[Templates] '" + name + "': " + ex.what());
    ok = false;
  } catch (...) {
    Log::Exception("[Templates] '" + name + "': unknown exception");
    ok = false;
  }
  if (!ok || !ref.IsLive()) {
    // A factory that threw may leave a half-built tree, which is removed rather than returned.
    if (ref) GameObject::Destroy(ref.Get());
    return nullptr;
  }
  if (active) root->SetActive(true);
  // Activation can run component code that destroys the root, so it is checked again.
  return ref.IsLive() ? root : nullptr;
}

Ref<GameObject> Templates::Instantiate(const std::string& name, GameObject* parent, bool active) {
  if (!Has(name)) {
    Log::Warning("[Templates] no template named '" + name + "'");
    return {};
  }
  return Ref<GameObject>(Build(name, parent, active));
}

Ref<GameObject> Templates::Instantiate(const std::string& name, GameObject* parent, Vector3 worldPosition,
                                       bool active) {
  if (!Has(name)) {
    Log::Warning("[Templates] no template named '" + name + "'");
    return {};
  }
  // Built inactive even when an active object is wanted, so components wake up at their final
  // position.
  GameObject* go = Build(name, parent, false);
  if (!go) return {};
  go->transform()->SetPosition(worldPosition);
  Ref<GameObject> ref(go);
  if (active) go->SetActive(true);
  return ref.IsLive() ? ref : Ref<GameObject>();
}

}  // namespace engine

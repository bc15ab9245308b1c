/*
 * Registers a list of named items as engine templates and builds objects from them by name. Awake
 * has to run before its items can be requested, as it fills the template registry and makes this
 * instance main. The positioned overloads build on the plain one and pass its null on.
 */
#include "board/content_assistant.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace oak {

namespace {
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] { ContentAssistant::main.Reset(); });
  }
};
const ResetHook kResetHook;
}  // namespace

void ContentAssistant::Awake() {
  main = this;
  for (auto& entry : cItems) {
    if (engine::Templates::Has(entry.name)) {
      // Entries before the duplicate stay registered, so the first item under a name wins.
      engine::Log::Error("[Board] content template '" + entry.name + "' is given twice; the rest is not registered");
      return;
    }
    engine::Templates::Register(entry.name, entry.item);
  }
}

void ContentAssistant::OnDestroy() {
  // A newer instance may have taken over main and must keep it.
  if (main.Get() == this) main.Reset();
}

engine::GameObject* ContentAssistant::GetItem(const std::string& key) {
  engine::Ref<engine::GameObject> go = engine::Templates::Instantiate(key);
  return go.Get();
}

engine::GameObject* ContentAssistant::GetItem(const std::string& key, engine::Vector3 position) {
  engine::GameObject* go = GetItem(key);
  if (!go) return nullptr;
  go->transform()->SetPosition(position);
  zObj = go;
  return go;
}

engine::GameObject* ContentAssistant::GetItem(const std::string& key, engine::Vector3 position,
                                              engine::Quaternion rotation) {
  engine::GameObject* go = GetItem(key, position);
  if (go) go->transform()->SetRotation(rotation);
  return go;
}

}  // namespace oak

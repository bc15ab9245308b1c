#pragma once
// The object-template store of the board: every call makes a new object from the template of
// that name (the store keeps only the templates). Templates are the engine's registered ones;
// the entries of `cItems` are registered under their names when the store is created.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/pool/templates.h"

namespace oak {

struct ContentAssistantItem {
  std::string name;
  engine::Templates::Factory item;
  std::string category;  // read by nothing
};

class ContentAssistant : public engine::Component {
 public:
  static inline engine::Ref<ContentAssistant> main;

  std::vector<ContentAssistantItem> cItems;
  // The last object made with a position.
  engine::Ref<engine::GameObject> zObj;

  // Registers `cItems`; a name registered twice is a configuration error and stops the set-up.
  void Awake() override;
  void OnDestroy() override;

  // A new object of the template, none (with a log line) for a name the store does not hold.
  engine::GameObject* GetItem(const std::string& key);
  engine::GameObject* GetItem(const std::string& key, engine::Vector3 position);
  engine::GameObject* GetItem(const std::string& key, engine::Vector3 position, engine::Quaternion rotation);
  template <class T>
  T* GetItem(const std::string& key) {
    engine::GameObject* go = GetItem(key);
    return go ? go->GetInChildren<T>(true) : nullptr;
  }
  template <class T>
  T* GetItem(const std::string& key, engine::Vector3 position) {
    engine::GameObject* go = GetItem(key, position);
    return go ? go->GetInChildren<T>(true) : nullptr;
  }
};

}  // namespace oak

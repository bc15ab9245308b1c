#pragma once
// Components that place a main character (from the character pool) where they sit:
// MainCharSpawn when it starts, MainCharShow each time it is switched on, MainCharInPopup when it
// starts, sliding itself up into the popup. The character goes back to its pool when the
// component is destroyed (or hidden, for MainCharShow).
#include <string>

#include "engine/core/component.h"
#include "engine/task/task.h"

namespace engine {
class GameObject;
}

namespace oak {

class MainCharBase : public engine::Component {
 public:
  int MainCharNo = 1;
  std::string Expression;
  engine::Ref<engine::GameObject> MainChar;

 protected:
  void Place();
  // Back to the pool when the pool still holds it as taken.
  void Return();
};

class MainCharSpawn : public MainCharBase {
 public:
  void Start() override { Place(); }
  void OnDestroy() override { Return(); }
};

class MainCharShow : public MainCharBase {
 public:
  void OnEnable() override { Place(); }
  void HideMainChar() { Return(); }
};

class MainCharInPopup : public MainCharBase {
 public:
  static constexpr float kFromY = -972;
  void Start() override;
  void OnDestroy() override { Return(); }

 private:
  static engine::Task<> SlideIn(engine::Ref<MainCharInPopup> self);
};

}  // namespace oak

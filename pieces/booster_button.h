#pragma once
// The small generic button of the booster screens: a click either shows a UI page or sends a
// message to the button's own object (where the screen's template put a receiver). Either way
// a missing target does nothing but a log line.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace oak {

enum class BoosterButtonType : int { Page = 0, Message = 1 };

class BoosterButton : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  BoosterButtonType type = BoosterButtonType::Message;
  std::string value;

  // Hooks OnClick to the button on the same object.
  void Awake() override;
  // What a click does; true when a page was shown or a receiver took the message.
  bool OnClick();

  // Adds the component to the button's object, set up, hooked at once.
  static BoosterButton* AddTo(engine::Button* button, BoosterButtonType type, std::string value);

 private:
  bool hooked_ = false;
  void Hook();
};

}  // namespace oak

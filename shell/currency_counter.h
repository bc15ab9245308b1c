#pragma once
// Base of the currency bar's number labels: after every frame's updates the label shows the
// player's balance in the currency format, unless the UI manager holds it still while a fly
// effect carries coins to it; TweenTargetValue then counts the shown number up to the balance.
// The count-up outlasts the hold by a little, so the poll waits for it: the number never jumps
// to the balance and back.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Text;
}

namespace oak {

class CurrencyCounter : public engine::Component {
 public:
  // The label: the Text on this object (or below it), taken when the component starts.
  engine::Ref<engine::Text> text;

  void Start() override;
  void LateUpdate() override;

  // Counts from the number on the label (0 when it is not a number) to the balance over
  // `duration` seconds after `delay`, cubic-in, in unscaled time.
  void TweenTargetValue(int targetValue, float duration, float delay);

  // The shown number read back from the label ("12,580" -> 12580; 0 when unreadable).
  static int ParseShown(const std::string& shown);

 protected:
  virtual int Balance() const = 0;
  virtual bool Held() const = 0;
  // The value last shown by the poll (-1 before the first).
  virtual int& Previous() = 0;

 private:
  void Show(int value);
  engine::Tween countUp_;
};

}  // namespace oak

/*
 * Keeps a number label in step with a balance by two routes. The poll compares the balance with
 * the value it last showed and writes only on a change, while the count-up starts from the label's
 * own text and runs as a tween. While the tween is active or the subclass holds the label, the
 * poll leaves its remembered value alone, so it still notices the change afterwards.
 */
#include "shell/currency_counter.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "shell/utils.h"

namespace oak {

void CurrencyCounter::Start() {
  if (!text) text = gameObject()->GetInChildren<engine::Text>(true);
}

void CurrencyCounter::LateUpdate() {
  if (Held() || countUp_.IsActive()) return;
  const int balance = Balance();
  int& previous = Previous();
  if (balance == previous) return;
  previous = balance;
  Show(balance);
}

void CurrencyCounter::Show(int value) {
  if (engine::Text* t = text.Get()) t->SetText(Utils::GetCurrencyNumberString(static_cast<int32_t>(value)));
}

int CurrencyCounter::ParseShown(const std::string& shown) {
  std::string digits;
  digits.reserve(shown.size());
  // Whatever separates the digit groups in the shown language is left out.
  for (char c : shown) {
    // A minus counts only in front: "-1,250" gives -1250, and a later dash is dropped like a
    // separator.
    if ((c >= '0' && c <= '9') || (c == '-' && digits.empty())) digits += c;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // No digits, a lone minus or a number too large for int ends here.
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

void CurrencyCounter::TweenTargetValue(int targetValue, float duration, float delay) {
  engine::Text* t = text.Get();
  if (!t) return;
  // Taken from the label, so a count that interrupts another goes on from the number then shown.
  const int from = ParseShown(t->text());
  countUp_.Kill();
  engine::Ref<CurrencyCounter> self(this);
  countUp_ = engine::Tweens::Count(this, from, Balance(), duration,
                                   [self](int n) {
                                     if (CurrencyCounter* c = self.Get()) c->Show(n);
                                   })
                 .SetDelay(delay)
                 .SetEase(engine::Ease::InCubic)
                 .SetUnscaled();
}

}  // namespace oak

#pragma once
// Floating digits of a score: up to six digit sprites (digit 0 the rightmost) in the colour of
// the scored piece, rising over 1.2 s. The effect object comes from the effect pool; no flow of
// the level shows one yet.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class SpriteRenderer;
}

namespace oak {

class ScoreEffect : public engine::Component {
 public:
  static constexpr float TweenTimeValue = 1.2f;
  static constexpr int kDigits = 6;
  // Pixels between neighbouring digits.
  static constexpr float kDigitPitch = 22;

  float TweenPosYValue = 60;
  // Digit 0 is the rightmost.
  std::array<engine::Ref<engine::SpriteRenderer>, kDigits> ImageScoresDigit{};
  // Sprite k shows the digit k, by colour.
  using DigitSprites = std::array<std::string, 10>;
  DigitSprites SpriteImageFontRed, SpriteImageFontOrange, SpriteImageFontYellow, SpriteImageFontGreen,
      SpriteImageFontBlue, SpriteImageFontPurple;

  ScoreEffect();
  // Makes the digit renderers under this object when the template gave none.
  void Awake() override;

  // The pooled score effect at world position pos under the effect camera, for its rise time.
  static void SetScoreEffect(int score, engine::Vector3 pos, int colorId);
  void StartScoreEffect(int score, int colorId);

  // The digits shown, left to right ("" before the first start).
  std::string ShownText() const;
  const DigitSprites& SpritesFor(int colorId) const;
};

}  // namespace oak

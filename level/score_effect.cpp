/*
 * Shows a score as a row of digit sprites that rises and then returns to the pool. SetScoreEffect
 * takes an effect object, places it, schedules its return and calls StartScoreEffect, which picks
 * the colour's sprites, fills the renderers from the right and starts the rise. The objects are
 * reused, so each start first hides the digits left by the score before.
 */
#include "level/score_effect.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "level/game_main.h"
#include "pieces/spawn_string_effect.h"

namespace oak {

namespace {
// Builds names such as "score_red_7". The digit has to stay the last character, because ShownText
// reads it back from there.
ScoreEffect::DigitSprites Font(const char* colour) {
  ScoreEffect::DigitSprites s;
  for (int k = 0; k < 10; ++k) s[k] = std::string("score_") + colour + "_" + std::to_string(k);
  return s;
}
}  // namespace

ScoreEffect::ScoreEffect()
    : SpriteImageFontRed(Font("red")),
      SpriteImageFontOrange(Font("orange")),
      SpriteImageFontYellow(Font("yellow")),
      SpriteImageFontGreen(Font("green")),
      SpriteImageFontBlue(Font("blue")),
      SpriteImageFontPurple(Font("purple")) {}

void ScoreEffect::Awake() {
  for (int k = 0; k < kDigits; ++k) {
    // Renderers the template supplied are kept; only empty places are filled.
    if (ImageScoresDigit[k]) continue;
    engine::GameObject* digit = engine::GameObject::Create("Digit" + std::to_string(k), gameObject());
    // Places run leftwards from the origin: digit 0 at x 0, digit 1 at -22, digit 5 at -110.
    digit->transform()->SetLocalPosition({-kDigitPitch * static_cast<float>(k), 0, 0});
    auto* r = digit->Add<engine::SpriteRenderer>();
    r->SetSortingLayerName("GameEffect");
    r->SetSortingOrder(20);
    r->SetEnabled(false);
    ImageScoresDigit[k] = r;
  }
}

const ScoreEffect::DigitSprites& ScoreEffect::SpritesFor(int colorId) const {
  // Red serves for 0 and for every id outside 1 to 5.
  switch (colorId) {
    case 1: return SpriteImageFontOrange;
    case 2: return SpriteImageFontYellow;
    case 3: return SpriteImageFontGreen;
    case 4: return SpriteImageFontBlue;
    case 5: return SpriteImageFontPurple;
    default: return SpriteImageFontRed;
  }
}

void ScoreEffect::SetScoreEffect(int score, engine::Vector3 pos, int colorId) {
  engine::GameObject* obj = SpawnStringEffect::GetSpawnEffectObject(SpawnStringEffectType::ScoreEffect);
  ScoreEffect* fx = obj ? obj->Get<ScoreEffect>() : nullptr;
  if (!fx) return;
  GameMain* gm = GameMain::main.Get();
  engine::Camera* cam = gm ? gm->scene.GameEffectCamera.Get() : nullptr;
  // The parent is set before the position, so pos holds as a world position under the camera.
  if (cam) obj->SetParent(cam->gameObject(), false);
  obj->transform()->SetPosition(pos);
  const float scale = score >= 2000 ? 1.4f : 1.0f;
  // Set on every use, since a reused object may still have the 1.4 scale of a score of 2000 or
  // more.
  obj->transform()->SetLocalScale({scale, scale, 1});
  engine::Pools::Despawn(obj, TweenTimeValue);
  fx->StartScoreEffect(score, colorId);
}

void ScoreEffect::StartScoreEffect(int score, int colorId) {
  for (auto& d : ImageScoresDigit) {
    if (engine::SpriteRenderer* r = d.Get()) r->SetEnabled(false);
  }
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", score);
  const DigitSprites& sprites = SpritesFor(colorId);
  for (int k = 0; k < kDigits && k < n; ++k) {
    // Reads the text from its end: for 250, renderer 0 gets '0', renderer 1 '5' and renderer 2
    // '2'. A minus sign is skipped by the check below.
    const char c = text[n - 1 - k];
    engine::SpriteRenderer* r = ImageScoresDigit[k].Get();
    if (!r || c < '0' || c > '9') continue;
    r->SetSprite(sprites[c - '0']);
    r->SetEnabled(true);
  }
  engine::Transform* t = transform();
  // The rise is relative to the present height, so the object must be placed before this runs.
  engine::Tweens::LocalMoveY(t, t->localPosition().y + TweenPosYValue, TweenTimeValue).SetEase(engine::Ease::OutBack);
}

std::string ScoreEffect::ShownText() const {
  std::string out;
  for (int k = kDigits - 1; k >= 0; --k) {
    const engine::SpriteRenderer* r = ImageScoresDigit[k].Get();
    // Hidden places are left out, so a three-digit score gives three characters.
    if (!r || !r->enabled()) continue;
    const std::string& name = r->spriteName();
    if (!name.empty()) out += name.back();
  }
  return out;
}

}  // namespace oak

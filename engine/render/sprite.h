#pragma once
// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale. Sprites are
// named; world renderers and UI images refer to them by name, and the atlas resolves a name to
// the sprite (a PNG, a procedural recipe, a run-time sprite, or a placeholder). A Sprite value
// shares the atlas entry; it stays readable even if the atlas drops the name later.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture2D;

// Nine-slice border in pixels.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool operator==(const SpriteBorder&) const = default;
};

struct SpriteData {
  std::string name;
  uint32_t texture = 0;
  Rect rect{};                // pixels in the texture, bottom-left origin
  Vector2 pivot{0.5f, 0.5f};  // normalised within rect, (0, 0) = bottom-left
  float pixelsPerUnit = 100;
  SpriteBorder border{};
  bool placeholder = false;
  bool runTime = false;
  // Outline for colliders, pixels from the rect's bottom-left; empty means the whole rect.
  std::vector<Vector2> outline;
};

class Sprite {
 public:
  Sprite() = default;
  explicit Sprite(std::shared_ptr<const SpriteData> data) : data_(std::move(data)) {}

  explicit operator bool() const { return data_ != nullptr; }
  const std::string& name() const;
  uint32_t textureId() const { return data_ ? data_->texture : 0; }
  // Pixels in the texture, bottom-left origin.
  Rect rect() const { return data_ ? data_->rect : Rect{}; }
  // Pivot in pixels from the rect's bottom-left corner.
  Vector2 pivot() const;
  Vector2 pivotNormalized() const { return data_ ? data_->pivot : Vector2{0.5f, 0.5f}; }
  float pixelsPerUnit() const { return data_ ? data_->pixelsPerUnit : 100.0f; }
  SpriteBorder border() const { return data_ ? data_->border : SpriteBorder{}; }
  // Size in world units.
  Vector2 size() const;
  // Local bounds in world units, relative to the pivot.
  Rect bounds() const;
  bool isPlaceholder() const { return data_ && data_->placeholder; }
  // Collider outline in world units relative to the pivot (the recipe's shape, or the rect).
  void GetPhysicsShape(std::vector<Vector2>& out) const;
  const SpriteData* data() const { return data_.get(); }

  // A sprite over a rectangle of a run-time texture (pixels, bottom-left origin), registered
  // in the atlas under `name` (a fresh "runtime:N" name when empty) so renderers can use it.
  // None when the texture is gone or the rectangle lies outside it.
  static Sprite Create(const Texture2D& texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100,
                       std::string name = {});

 private:
  std::shared_ptr<const SpriteData> data_;
};

}  // namespace engine

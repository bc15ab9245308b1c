#pragma once
// Draws one atlas sprite at its object's transform: size = sprite pixels / pixels per unit,
// placed by the sprite's pivot, tinted by `color`, optionally mirrored.
#include <string>

#include "engine/render/render_component.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public RenderComponent {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::string spriteName) : sprite_(std::move(spriteName)) {}
  ENGINE_CLONEABLE(SpriteRenderer)

  // The sprite's name ("" for none: nothing is drawn).
  const std::string& spriteName() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  void SetSprite(const Sprite& s) { sprite_ = s.name(); }
  // Resolved through the atlas (a placeholder for an unknown name, none for "").
  Sprite sprite() const;

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool f) { flipX_ = f; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool f) { flipY_ = f; }

  // Draws only the part of the sprite inside a world-space rectangle (what enters a board is
  // hidden outside it); nothing at all when the two do not meet.
  void SetClipRect(Rect world) {
    clip_ = world;
    clipped_ = true;
  }
  void ClearClipRect() { clipped_ = false; }
  bool hasClipRect() const { return clipped_; }
  Rect clipRect() const { return clip_; }

  // World-space box around the drawn quad (empty without a sprite).
  Rect bounds() const;

  void EmitDraws(const CameraView& view, DrawList& out) override;

 private:
  std::string sprite_;
  Color color_{1, 1, 1, 1};
  bool flipX_ = false, flipY_ = false;
  bool clipped_ = false;
  Rect clip_{};
};

}  // namespace engine

#pragma once
// A sprite (by atlas name) or a plain coloured quad when no sprite is set.
//
// Sliced images draw the sprite's nine-slice border at its pixel size (one canvas unit a pixel,
// shrunk evenly when the rectangle is smaller than the two borders) and stretch the middle, so a
// panel or a button keeps its corners at any size; a sprite without a border draws as Simple.
// Filled images show `fillAmount` of the sprite: horizontally from the left or right,
// vertically from the bottom or top, or radially as a sweep around the centre (360), an edge's
// middle (180) or a corner (90), clockwise or not, starting at `fillOrigin` (360: bottom, right,
// top, left; 180: bottom, left, top, right; 90: bottom-left, top-left, top-right, bottom-right).
// Command uv rectangles are in texture space with the origin at the bottom left.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
 public:
  ENGINE_CLONEABLE(Image)
  // Size of a sprite in pixels; none for an unknown name. The renderer's atlas provides it.
  using SpriteSizeFn = std::function<std::optional<Vector2>(std::string_view sprite)>;
  static void SetSpriteSizeProvider(SpriteSizeFn fn);
  // Nine-slice border of a sprite in pixels (left, bottom, right, top) with its pixel size.
  struct SliceInfo {
    Vector2 size;
    float left = 0, bottom = 0, right = 0, top = 0;
  };
  using SpriteSliceFn = std::function<std::optional<SliceInfo>(std::string_view sprite)>;
  static void SetSpriteSliceProvider(SpriteSliceFn fn);

  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  // Shown instead of `sprite` while set (button sprite swaps).
  const std::string& overrideSprite() const { return overrideSprite_; }
  void SetOverrideSprite(std::string name) { overrideSprite_ = std::move(name); }
  const std::string& activeSprite() const { return overrideSprite_.empty() ? sprite_ : overrideSprite_; }

  ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool c) { fillClockwise_ = c; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool p) { preserveAspect_ = p; }

  // Size of the active sprite in pixels, if the atlas knows it.
  std::optional<Vector2> spriteSize() const;
  // Sets the rectangle to the sprite's pixel size (left alone for an unknown sprite).
  void SetNativeSize() override;
  void Emit(DrawList& out, const UiDrawContext& ctx) const override;

 private:
  std::string sprite_;
  std::string overrideSprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  void EmitSliced(DrawList& out, const UiDrawContext& ctx, Rect r, Color c, const SliceInfo& s) const;
  void EmitRadial(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const;
};

}  // namespace engine

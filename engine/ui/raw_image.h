#pragma once
// A run-time texture (by the renderer's texture id) over the rectangle.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
 public:
  ENGINE_CLONEABLE(RawImage)
  // Size of a texture in pixels; none for an unknown id. The renderer provides it.
  using TextureSizeFn = std::function<std::optional<Vector2>(uint32_t texture)>;
  static void SetTextureSizeProvider(TextureSizeFn fn);

  uint32_t texture() const { return texture_; }
  void SetTexture(uint32_t id) { texture_ = id; }
  // Part of the texture shown (texture space, origin top left).
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(Rect r) { uvRect_ = r; }

  void SetNativeSize() override;
  void Emit(DrawList& out, const UiDrawContext& ctx) const override;

 private:
  uint32_t texture_ = 0;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine

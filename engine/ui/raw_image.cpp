/*
 * Draws a run-time texture as a single tinted quad, and can size the rectangle to the shown part
 * of the texture through a size callback shared by all raw images.
 */
#include "engine/ui/raw_image.h"

#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
RawImage::TextureSizeFn& Provider() {
  static RawImage::TextureSizeFn fn;
  return fn;
}
}  // namespace

void RawImage::SetTextureSizeProvider(TextureSizeFn fn) { Provider() = std::move(fn); }

void RawImage::SetNativeSize() {
  auto& p = Provider();
  RectTransform* rt = rectTransform();
  if (!p || !rt || texture_ == 0) return;
  auto size = p(texture_);
  if (!size) return;
  // Only the shown part counts: a texture 256 pixels wide with a uv width of 0.5 gives 128.
  rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size->x * uvRect_.width);
  rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size->y * uvRect_.height);
}

void RawImage::Emit(DrawList& out, const UiDrawContext& ctx) const {
  Color c = FinalColor(color(), ctx);
  if (c.a <= 0) return;
  DrawCommand& cmd = out.Add();
  // No texture draws the tinted quad, as an empty image does.
  cmd.kind = texture_ ? DrawCommand::Kind::Texture : DrawCommand::Kind::Solid;
  cmd.texture = texture_;
  cmd.color = c;
  cmd.uv = uvRect_;
  PlaceQuad(cmd, ctx, ctx.rect);
}

}  // namespace engine

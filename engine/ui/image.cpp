#include "engine/ui/image.h"

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
Image::SpriteSizeFn& Provider() {
  static Image::SpriteSizeFn fn;
  return fn;
}
}  // namespace

void Image::SetSpriteSizeProvider(SpriteSizeFn fn) { Provider() = std::move(fn); }

std::optional<Vector2> Image::spriteSize() const {
  auto& p = Provider();
  if (!p || activeSprite().empty()) return std::nullopt;
  return p(activeSprite());
}

void Image::SetNativeSize() {
  auto size = spriteSize();
  RectTransform* rt = rectTransform();
  if (!size || !rt) return;
  // Keep the anchors; the size along each axis becomes the sprite's.
  rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size->x);
  rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size->y);
}

void Image::Emit(DrawList& out, const UiDrawContext& ctx) const {
  Rect r = ctx.rect;
  Rect uv{0, 0, 1, 1};
  if (preserveAspect_) {
    if (auto s = spriteSize(); s && s->x > 0 && s->y > 0 && r.width > 0 && r.height > 0) {
      float want = s->x / s->y, have = r.width / r.height;
      if (have > want) {
        float w = r.height * want;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
      } else {
        float h = r.width / want;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
      }
    }
  }
  if (type_ == ImageType::Filled) {
    const float f = fillAmount_;
    if (f <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal) {
      float w = r.width * f;
      if (fillOrigin_ == 1) {
        r.x += r.width - w;
        uv.x = 1 - f;
      }
      r.width = w;
      uv.width = f;
    } else {
      float h = r.height * f;
      const bool fromTop = fillMethod_ == FillMethod::Vertical && fillOrigin_ == 1;
      if (fromTop)
        r.y += r.height - h;
      else
        uv.y = 1 - f;
      r.height = h;
      uv.height = f;
    }
  }
  Color c = FinalColor(color(), ctx);
  if (c.a <= 0) return;
  DrawCommand& cmd = out.Add();
  const std::string& s = activeSprite();
  cmd.kind = s.empty() ? DrawCommand::Kind::Solid : DrawCommand::Kind::Sprite;
  cmd.sprite = s;
  cmd.color = c;
  cmd.uv = uv;
  PlaceQuad(cmd, ctx, r);
}

}  // namespace engine

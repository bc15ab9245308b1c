/*
 * Installs callbacks through which UI text, images, polygon colliders and 2D physics query the
 * renderer without depending on it. Each callback looks up its font, sprite, texture or component
 * when called, so later changes to those are seen. Where an image size, slice or texture is
 * missing the callback returns no value, and the collider one returns false.
 */
#include "engine/presentation.h"

#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/physics_2d.h"
#include "engine/input/polygon_collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/font_cache.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace engine {

void Presentation::Install() {
  // Set before the hooks go in, so a repeated call returns without installing them again.
  static bool installed = false;
  if (installed) return;
  installed = true;

  Text::SetMeasureHook([](std::string_view text, int fontSize, std::string_view font, bool richText, float maxWidth) {
    return TextLayout::Measure(text, fontSize, richText, maxWidth, FontStyle::Regular,
                               FontCache::Instance().FamilyOf(font));
  });
  Image::SetSpriteSizeProvider([](std::string_view name) -> std::optional<Vector2> {
    Rect r = SpriteAtlas::Instance().Get(name).rect();
    // An empty rect counts as no sprite, so the caller gets no size instead of a zero one.
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    return Vector2{r.width, r.height};
  });
  Image::SetSpriteSliceProvider([](std::string_view name) -> std::optional<Image::SliceInfo> {
    const SpriteData* d = SpriteAtlas::Instance().Resolve(name);
    if (!d || d->rect.width <= 0 || d->rect.height <= 0) return std::nullopt;
    return Image::SliceInfo{
        {d->rect.width, d->rect.height}, d->border.left, d->border.bottom, d->border.right, d->border.top};
  });
  RawImage::SetTextureSizeProvider([](uint32_t id) -> std::optional<Vector2> {
    const TextureEntry* t = TextureStore::Find(id);
    if (!t) return std::nullopt;
    return Vector2{static_cast<float>(t->width()), static_cast<float>(t->height())};
  });
  PolygonCollider2D::SetSpriteShapeProvider([](const GameObject* go, std::vector<Vector2>& outline) {
    // Without a sprite renderer the caller's outline stays untouched; with one it is replaced, and
    // an empty shape still reports false.
    const SpriteRenderer* sr = go ? go->Get<SpriteRenderer>() : nullptr;
    if (!sr) return false;
    outline.clear();
    sr->sprite().GetPhysicsShape(outline);
    return !outline.empty();
  });
  // Hit order follows draw order: sorting layer, then order within it.
  Physics2D::SetSortingOrderProvider([](const GameObject* go) {
    const RenderComponent* rc = go ? go->Get<RenderComponent>() : nullptr;
    if (!rc) return 0;
    // The layer takes the high part: layer value 2 with order 5 gives 131077, above layer 1 with
    // order 100 at 65636. Layers stay apart as long as orders fit in -32768 to 32767.
    return SortingLayer::GetLayerValueFromID(rc->sortingLayerID()) * 65536 + rc->sortingOrder();
  });
}

}  // namespace engine

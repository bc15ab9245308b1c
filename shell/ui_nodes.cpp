/*
 * Creates canvases, rectangles, images and texts, and sets the layout fields that place them. Each
 * builder adds its component to an object and returns a pointer for further setup. Stretched and
 * Placed make the object first, then AddImage or AddText puts a graphic on it.
 */
#include "shell/ui_nodes.h"

#include <optional>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace oak::ui {

// The rect transform is ensured first, so `go` may be a plain object. The pointer returned belongs
// to the object.
engine::Canvas* MakeCanvas(engine::GameObject* go, int sortingOrder, bool raycaster) {
  engine::EnsureRectTransform(go);
  auto* canvas = go->Add<engine::Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  go->Add<engine::CanvasScaler>();
  if (raycaster) go->Add<engine::GraphicRaycaster>();
  return canvas;
}

void DrawWithCamera(engine::Canvas* canvas, engine::Camera* camera) {
  if (!canvas) return;
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  // The callback holds a Ref instead of the raw pointer, so it can tell when the camera has been
  // destroyed. A missing or disabled camera yields no depth, and the depth is read anew on each
  // call, so later changes to it count.
  engine::Ref<engine::Camera> ref(camera);
  canvas->SetRenderCamera([ref]() -> std::optional<float> {
    engine::Camera* c = ref.Get();
    if (!c || !c->isActiveAndEnabled()) return std::nullopt;
    return c->depth();
  });
}

engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent) {
  engine::GameObject* go = engine::CreateUIObject(name, parent);
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({0.5f, 0.5f});
  // With the anchors on the parent's corners the size delta is added to the parent's size, so zero
  // means exactly as large as the parent, also after it resizes.
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  return go;
}

engine::GameObject* Placed(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size) {
  engine::GameObject* go = engine::CreateUIObject(name, parent);
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  // Both anchors are the same point, so the size delta is the plain size. Anchor {0.5, 1} with pos
  // {0, 60} puts the centre 60 units above the middle of the parent's top edge.
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

engine::Image* AddImage(engine::GameObject* go, const std::string& sprite, engine::Color color, bool sliced) {
  auto* img = go->Add<engine::Image>();
  img->SetSprite(sprite);
  img->SetColor(color);
  if (sliced) img->SetType(engine::ImageType::Sliced);
  return img;
}

engine::Text* AddText(engine::GameObject* go, const std::string& text, int fontSize, engine::Color color,
                      engine::TextAlign align, bool bold) {
  auto* t = go->Add<engine::Text>();
  t->SetText(text);
  t->SetFont(bold ? font::kBold : font::kRegular);
  t->SetFontSize(fontSize);
  t->SetColor(color);
  t->SetAlignment(align);
  // Text gives up taps, so a label does not block the button or panel behind it.
  t->SetRaycastTarget(false);
  return t;
}

}  // namespace oak::ui

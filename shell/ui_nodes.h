#pragma once
// Small builders for the shell's own screens (the cover, the loading indicator, the currency
// bar): root canvases and UI objects placed by anchors on the 720 x 1280 reference canvas. The
// look itself (palette, type, button kinds) is shell/ui_style's.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "shell/ui_style.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace oak::ui {

// A root canvas on `go` with a scaler for the reference canvas and, when asked, a raycaster.
// Overlay canvases draw above every camera (covers, the loading indicator, banners).
engine::Canvas* MakeCanvas(engine::GameObject* go, int sortingOrder, bool raycaster = true);
// Draws the canvas with `camera` (after its world, by its depth), so layers drawn by cameras of
// greater depth (the currency bar, popups) show above it.
void DrawWithCamera(engine::Canvas* canvas, engine::Camera* camera);
// A UI object under `parent` stretched over it.
engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent);
// A UI object under `parent` of `size`, its pivot at `anchor` of the parent moved by `pos`.
engine::GameObject* Placed(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size);
engine::Image* AddImage(engine::GameObject* go, const std::string& sprite, engine::Color color = {1, 1, 1, 1},
                        bool sliced = false);
engine::Text* AddText(engine::GameObject* go, const std::string& text, int fontSize, engine::Color color,
                      engine::TextAlign align = engine::TextAlign::MiddleCenter, bool bold = false);

}  // namespace oak::ui

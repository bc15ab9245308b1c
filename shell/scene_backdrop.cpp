/*
 * Builds the backdrop from code: a main camera first, then a canvas drawn with it, then the sky,
 * clouds, grass and, if asked for, a small city. The pieces are plain sprites placed by anchor and
 * offset, added from back to front.
 */
#include "shell/scene_backdrop.h"

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "shell/ui_nodes.h"
#include "shell/ui_style.h"

namespace oak {

namespace {

// Raycasts are switched off so that the scenery does not take touches meant for the screen's
// widgets.
engine::Image* Sprite(engine::GameObject* parent, const char* name, const char* sprite, engine::Vector2 anchor,
                      engine::Vector2 pos, engine::Vector2 size, engine::Color tint = {1, 1, 1, 1},
                      bool sliced = false) {
  engine::Image* img = ui::AddImage(ui::Placed(name, parent, anchor, pos, size), sprite, tint, sliced);
  img->SetRaycastTarget(false);
  return img;
}

// A cottage of the city stand-in: walls with a door and a window, and a pointed roof.
void House(engine::GameObject* parent, float x, float y, float w, engine::Color roof) {
  // All parts scale with the width w, and y is the ground line. For w = 150 the walls are 117 high
  // and centred 58.5 above y; the roof is 187.5 wide and 93 high, centred 39 above the wall top,
  // so it overlaps the walls by 7.5.
  const float h = w * 0.78f;
  engine::GameObject* house = ui::Placed("House", parent, {0.5f, 0}, {x, y + h / 2}, {w, h});
  Sprite(house, "Wall", "city_wall", {0.5f, 0.5f}, {0, 0}, {w, h}, {1, 1, 1, 1}, true);
  Sprite(house, "Roof", "city_roof", {0.5f, 1}, {0, w * 0.26f}, {w * 1.25f, w * 0.62f}, roof);
  Sprite(house, "Door", "city_wall", {0.5f, 0}, {-w * 0.18f, h * 0.22f}, {w * 0.24f, h * 0.44f}, ui::Hex(0xa1673a),
         true);
  Sprite(house, "Window", "ui_btn_secondary", {0.5f, 0.5f}, {w * 0.2f, h * 0.05f}, {w * 0.26f, w * 0.26f}, {1, 1, 1, 1},
         true);
}

// Here too y is the ground line. At size 90 the trunk reaches 45 above it and the crown spans 27
// to 117, hiding the trunk's upper end.
void Tree(engine::GameObject* parent, float x, float y, float size) {
  Sprite(parent, "Trunk", "city_wall", {0.5f, 0}, {x, y + size * 0.25f}, {size * 0.18f, size * 0.5f}, ui::Hex(0x8d5a2b),
         true);
  Sprite(parent, "Tree", "city_tree", {0.5f, 0}, {x, y + size * 0.8f}, {size, size});
}

}  // namespace

engine::GameObject* BuildSkyBackdrop(bool withCity) {
  engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->Add<engine::Camera>();
  cam->SetMain(true);
  cam->SetDepth(-1);
  cam->SetBackgroundColor(ui::palette::kSkyBottom);

  engine::GameObject* canvasGo = engine::CreateUIObject("Canvas");
  ui::DrawWithCamera(ui::MakeCanvas(canvasGo, 0), cam);
  ui::AddImage(ui::Stretched("Sky", canvasGo), "ui_sky")->SetRaycastTarget(false);
  Sprite(canvasGo, "Cloud", "ui_cloud", {0.5f, 1}, {-190, -250}, {220, 70}, {1, 1, 1, 1}, true);
  Sprite(canvasGo, "Cloud", "ui_cloud", {0.5f, 1}, {210, -330}, {180, 56}, {1, 1, 1, 1}, true);
  Sprite(canvasGo, "Cloud", "ui_cloud", {0.5f, 1}, {-40, -420}, {140, 44}, {1, 1, 1, 0.8f}, true);
  // Centred 230 above the bottom edge and 520 high, the grass runs from -30 to 490, so no gap
  // shows below it.
  Sprite(canvasGo, "Grass", "ui_grass", {0.5f, 0}, {0, 230}, {820, 520});
  if (withCity) {
    Tree(canvasGo, -300, 500, 90);
    House(canvasGo, -170, 470, 150, ui::Hex(0xef7d45));
    House(canvasGo, 40, 500, 190, ui::Hex(0x5c8fd6));
    Tree(canvasGo, 200, 520, 110);
    House(canvasGo, 250, 430, 130, ui::Hex(0xd65c7a));
    Tree(canvasGo, -60, 390, 70);
  }
  return canvasGo;
}

}  // namespace oak

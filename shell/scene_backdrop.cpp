#include "shell/scene_backdrop.h"

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "shell/ui_nodes.h"
#include "shell/ui_style.h"

namespace oak {

namespace {
// A house of the city stand-in: walls, a roof and a window.
void House(engine::GameObject* parent, float x, float w, float h, engine::Color wall, engine::Color roof) {
  engine::GameObject* house = ui::Placed("House", parent, {0.5f, 0}, {x, 300 + h / 2}, {w, h});
  ui::AddImage(house, "ui_button_gray", wall, true)->SetRaycastTarget(false);
  engine::GameObject* top = ui::Placed("Roof", house, {0.5f, 1}, {0, 22}, {w + 30, 56});
  ui::AddImage(top, "ui_button_orange", roof, true)->SetRaycastTarget(false);
  engine::GameObject* window = ui::Placed("Window", house, {0.5f, 0.5f}, {0, 6}, {w * 0.36f, w * 0.36f});
  ui::AddImage(window, "ui_button_blue", {1, 1, 1, 1}, true)->SetRaycastTarget(false);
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
  engine::GameObject* grass = ui::Placed("Grass", canvasGo, {0.5f, 0}, {0, 170}, {760, 380});
  ui::AddImage(grass, "ui_grass")->SetRaycastTarget(false);
  if (withCity) {
    House(canvasGo, -200, 150, 170, ui::Hex(0xfff6e0), ui::Hex(0xe8743b));
    House(canvasGo, 10, 190, 230, ui::Hex(0xffe0b2), ui::Hex(0xc4502a));
    House(canvasGo, 215, 140, 150, ui::Hex(0xe3f2fd), ui::Hex(0x8d5a2b));
  }
  return canvasGo;
}

}  // namespace oak

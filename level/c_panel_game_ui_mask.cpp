// The board mask of the HUD: a picture of the screen's size, clear over the board and opaque
// everywhere else, shown over the level's background while a digging board scrolls.
#include <algorithm>
#include <cmath>
#include <string>

#include "board/board_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/image.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_ui_orientation_variable.h"
#include "shell/ui_manager.h"

namespace oak {

namespace {

constexpr const char* kMaskSprite = "BGMaskPortrait";

// Where the mask's sprite name is kept: the UI manager keeps it across levels.
std::string& MaskName() {
  // The fallback serves while there is no UI manager. The caller gets a reference, so an
  // assignment lands in whichever string was chosen at that moment.
  static std::string local;
  if (UIManager* ui = UIManager::Existing()) return ui->spriteBGMaskPortrait;
  return local;
}

}  // namespace

void CPanelGameUI::InitGameCameraMasking(GameCameraMaskingType maskingType) {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  // Without a screen size there is no picture to make, and the landscape branch below would divide
  // by w.
  if (w <= 0 || h <= 0) return;
  // The open rectangle in screen pixels: left, right, bottom, top.
  float left = 0, right = static_cast<float>(w), bottom = 0, top = static_cast<float>(h);
  engine::Camera* cam = engine::Camera::main();
  BoardManager* bm = BoardManager::main.Get();
  engine::GameObject* group = bm ? bm->slotGroup.Get() : nullptr;
  InGameUIOrientationPortrait* layout = varPortrait.Get();
  if (maskingType == GameCameraMaskingType::Digging) {
    if (!cam || !group) {
      engine::Log::Warning("[HUD] no board to mask");
      return;
    }
    const engine::Vector3 p = group->transform()->position();
    const float o = MaskBoardOffsetValue;
    // The loops below include both end pixels, hence the 1 taken off the top and right. At one
    // pixel per unit around 0, -312 to 311 is 624 rows, twice the offset.
    top = cam->WorldToScreenPoint({p.x, p.y + o - 1, 0}).y;
    bottom = cam->WorldToScreenPoint({p.x, p.y - o, 0}).y;
    left = cam->WorldToScreenPoint({p.x - o, p.y, 0}).x;
    right = cam->WorldToScreenPoint({p.x + o - 1, p.y, 0}).x;
  } else if (w < h) {
    engine::GameObject* a = layout ? layout->AnchorBoardPositionTop.Get() : nullptr;
    engine::GameObject* b = layout ? layout->AnchorBoardPositionBottom.Get() : nullptr;
    if (a && b) {
      // The HUD's canvas is laid out in screen pixels.
      top = a->transform()->position().y;
      // This comes out as the bottom anchor's own y. Left and right keep the full screen width in
      // portrait.
      bottom = top - (a->transform()->position().y - b->transform()->position().y);
    }
  } else {
    const float boardX = cam && group ? cam->WorldToViewportPoint(group->transform()->position()).x : 0.5f;
    // A wide screen opens a strip as wide as the screen is high, centred on the board. For 1600 x
    // 900 with boardX 0.5, left is 0.4375 * 0.5 * 1600 = 350 and right 1250; boardX 0.6 shifts
    // both by 160.
    left = ((1 - static_cast<float>(h) / static_cast<float>(w)) * 0.5f - (0.5f - boardX)) * static_cast<float>(w);
    right = left + static_cast<float>(h);
  }
  maskTexture_ = engine::Texture2D(w, h, engine::TextureFormat::Alpha8);
  // Rounding outwards keeps a partly covered edge pixel clear, so the mask does not cut into the
  // board.
  const int x0 = static_cast<int>(std::floor(left)), x1 = static_cast<int>(std::ceil(right));
  const int y0 = static_cast<int>(std::floor(bottom)), y1 = static_cast<int>(std::ceil(top));
  std::vector<engine::Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h),
                                      engine::Color32{255, 255, 255, 255});
  // Clamping keeps the writes inside the picture when the opening reaches past the screen. Row 0
  // is the bottom row, as in the screen coordinates above.
  for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x)
      pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {255, 255, 255, 0};
  }
  maskTexture_.SetPixels32(pixels);
  maskTexture_.Apply();
  engine::Sprite s = engine::Sprite::Create(maskTexture_, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0, 0},
                                            1, kMaskSprite);
  // The name is stored last, so the early returns above leave it as it was.
  MaskName() = kMaskSprite;
}

void CPanelGameUI::EnableGameCameraMasking(GameCameraMaskingType maskingType) {
  // The name can outlive this HUD in the UI manager while the texture belongs to the HUD, so both
  // are checked. Once both exist the mask is reused, whatever type is passed.
  if (MaskName().empty() || !maskTexture_) InitGameCameraMasking(maskingType);
  if (engine::Image* img = ImageBGMask.Get()) img->SetSprite(MaskName());
  if (engine::GameObject* o = ObjBGMask.Get()) o->SetActive(true);
}

// Texture and stored name are kept, so the next enabling sets the sprite again without redrawing
// the picture.
void CPanelGameUI::DisableGameCameraMasking() {
  if (engine::GameObject* o = ObjBGMask.Get()) o->SetActive(false);
  if (engine::Image* img = ImageGameMaskBG.Get()) img->SetSprite("");
}

}  // namespace oak

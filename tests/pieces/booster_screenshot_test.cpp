// Headless pictures of the boosters: the hammer armed (the game dimmed, its button lit above
// the dim with its ring, the booster's name shown) and the pre-game boosters placed on the board
// at the start. OAK_SHOT_DIR=dir keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "board/chip.h"
#include "data/player_data_manager.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_orientation_variable.h"
#include "pieces/booster.h"
#include "tests/level/level_screenshot_fixture.h"
#include "tests/support/png_image.h"

namespace {
using namespace oak;
using oaktest::Png;
using oaktest::Rgba;

class BoosterScreenshot : public oaktest::LevelScreenshotTest {
 protected:
  static Rgba AtUi(const Png& png, engine::GameObject* go, float fx = 0.5f, float fy = 0.5f) {
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    const float x = c[0].x + (c[2].x - c[0].x) * fx, y = c[0].y + (c[2].y - c[0].y) * fy;
    return png.At(static_cast<int>(x), 1280 - static_cast<int>(y));
  }
  Rgba AtCell(const Png& png, int x, int y) const {
    const engine::Vector2 s = ScreenOf(x, y);
    return png.At(static_cast<int>(s.x), 1280 - static_cast<int>(s.y));
  }
  static int Brightness(Rgba p) { return p.r + p.g + p.b; }
  // The level, with the short tutorial some levels open at their start closed.
  bool Start(int gid) {
    if (!StartLevel(Spec(20, "N5:40", gid))) return false;
    RunFrames(5);
    if (CurrentType() == PopupType::PopupLiteTutorial) Current()->OnEventClose();
    RunFrames(40);
    return WaitForInput();
  }
};

TEST_F(BoosterScreenshot, TheHammerArmed) {
  Player().CurrentLevelNo = 30;
  Player().UpdateBoosterData(BoosterType::Hammer, 2);
  ASSERT_TRUE(Start(1));
  RunFrames(60);
  auto before = Shoot("booster_idle.png");
  InGameBoosterButton* hammer = CPanelGameUI::Instance()->varPortrait->BoosterButton(BoosterType::Hammer);
  hammer->OnPress();
  RunFrames(40);
  auto png = Shoot("booster_hammer_armed.png");
  CPanelGameUI* hud = CPanelGameUI::Instance();
  EXPECT_EQ(hud->boosterTitle->text(), "Hammer");
  // The board is dimmed; the armed button is not.
  EXPECT_LT(Brightness(AtCell(*png, 2, 2)), Brightness(AtCell(*before, 2, 2)) * 2 / 3);
  const Rgba ring = AtUi(*png, hammer->gameObject(), 0.5f, 1.04f);  // just outside the disc
  EXPECT_TRUE(ring.r > 200 && ring.g > 180 && ring.b < 120)
      << "the yellow ring " << ring.r << "," << ring.g << "," << ring.b;
  const Rgba icon = AtUi(*png, hammer->itemImage->gameObject(), 0.5f, 0.8f);
  EXPECT_GT(Brightness(icon), 300) << "the button above the dim";
}

TEST_F(BoosterScreenshot, ThePreGameBoostersOnTheBoardAtTheStart) {
  Player().CurrentLevelNo = 6;  // all three free
  Player().runPreBooster = {true, true, true};
  realSpecials = true;
  Fresh();
  Player().CurrentLevelNo = 6;
  Player().runPreBooster = {true, true, true};
  ASSERT_TRUE(Start(6));
  ASSERT_TRUE(RunUntil([] { return !PlayerDataManager::Instance()->runPreBooster[0]; }, 8));
  RunFrames(90);
  auto png = Shoot("booster_pre_game_placed.png");
  int specials = 0;
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 5; ++y) {
      Chip* c = ChipAt(x, y);
      if (c && c->chipType != ChipType::SimpleChip) ++specials;
    }
  }
  EXPECT_EQ(specials, 5) << "a line bomb each way, two bombs and a rainbow";
}

}  // namespace

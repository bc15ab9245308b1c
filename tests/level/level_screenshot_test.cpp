// Headless pictures of a level: the HUD in the middle of play, the clear popup and the game-over
// popup, drawn by the software renderer and checked by their pixels. OAK_SHOT_DIR=dir keeps the
// pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_collect_block.h"
#include "level/in_game_ui_orientation_variable.h"
#include "level/level_scene.h"
#include "level/popup_game_clear.h"
#include "level/popup_game_over.h"
#include "tests/level/level_screenshot_fixture.h"
#include "tests/support/png_image.h"

namespace {
using namespace oak;
using oaktest::Png;
using oaktest::Rgba;

class LevelScreenshot : public oaktest::LevelScreenshotTest {
 protected:
  // The pixel (top-left origin) at a point of an object's rectangle, (0.5, 0.5) its centre.
  static Rgba At(const Png& png, engine::GameObject* go, float fx = 0.5f, float fy = 0.5f) {
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    const float x = c[0].x + (c[2].x - c[0].x) * fx, y = c[0].y + (c[2].y - c[0].y) * fy;
    return png.At(static_cast<int>(x), 1280 - static_cast<int>(y));
  }
  static bool Bluish(Rgba p) { return p.b > p.r + 40 && p.b > p.g + 20; }
  static bool Cream(Rgba p) { return p.r > 220 && p.g > 200 && p.b > 160 && p.r > p.b; }
  static bool Reddish(Rgba p) { return p.r > p.g + 70 && p.r > p.b + 70; }
};

TEST_F(LevelScreenshot, TheHudInTheMiddleOfALevel) {
  // A built-in level (one without a tutorial), a few moves into it.
  ASSERT_TRUE(LevelScene::LoadBuiltInLevelAsMain(12));
  LevelScene::Build();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(PlayAnyMove());
  ASSERT_TRUE(WaitForInput());
  RunFrames(120);
  auto png = Shoot("level_hud.png");
  CPanelGameUI* hud = CPanelGameUI::Instance();
  InGameUIOrientationPortrait* layout = hud->varPortrait.Get();
  EXPECT_EQ(hud->MovesText(), std::to_string(gm()->tally.moveCount));
  EXPECT_EQ(gm()->tally.usedMoveCount, 4);
  EXPECT_TRUE(Bluish(At(*png, layout->throwingTarget.Get(), 0.5f, 0.3f))) << "the moves disc";
  // The red goal's icon shows its colour; the top bar is the dark panel.
  InGameUICollectBlock* red = layout->dicCollectObjs.at(CollectBlockType::NormalRed).Get();
  EXPECT_TRUE(Reddish(At(*png, red->ImageTarget->gameObject(), 0.5f, 0.6f)));
  const Rgba bar = At(*png, layout->PositionMainInfo->gameObject(), 0.5f, 0.96f);
  EXPECT_LT(bar.r + bar.g + bar.b, 300) << "the top bar";
  // The booster bar holds four buttons on cream discs.
  ASSERT_EQ(layout->boosterUI.size(), 4u);
  EXPECT_TRUE(Cream(At(*png, layout->boosterUI[0]->gameObject(), 0.5f, 0.12f)));
}

TEST_F(LevelScreenshot, TheClearPopupCountingItsCoins) {
  ASSERT_TRUE(WinLevel(11, 20));
  RunFrames(60 * 5);
  auto* clear = CurrentAs<PopupGameClear>();
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->TextGetCoin->text(), "600");
  auto png = Shoot("level_clear.png");
  EXPECT_TRUE(Cream(At(*png, clear->ObjGroupMainView.Get(), 0.5f, 0.5f)));
  // The next button is the green one.
  engine::GameObject* next = clear->TweenAnimationButtonNext.Get();
  const Rgba b = At(*png, next, 0.5f, 0.75f);
  EXPECT_TRUE(b.g > b.r + 30 && b.g > b.b + 30) << "next button";
}

TEST_F(LevelScreenshot, TheGameOverPopupWithItsOpenGoals) {
  Player().SetCoin(250);
  ASSERT_TRUE(StartLevel(Spec(1, "N1:12,B:3,N4:15", 20)));
  PlayMatch();
  ASSERT_TRUE(WaitForPopup(PopupType::PopupGameOver, 15));
  RunFrames(30);
  auto* over = CurrentAs<PopupGameOver>();
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->RowCount(), 3);
  auto png = Shoot("level_game_over.png");
  EXPECT_TRUE(Cream(At(*png, over->TargetList->parent(), 0.5f, 1.04f)));
  const Rgba b = At(*png, over->ObjContinueButton.Get(), 0.5f, 0.75f);
  EXPECT_TRUE(b.g > b.r + 30 && b.g > b.b + 30) << "continue button";
}

}  // namespace

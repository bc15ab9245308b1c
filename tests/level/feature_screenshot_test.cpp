// Headless pictures of boards with their features: the outline, rails with their portals, jelly
// and milk tiles, a rotating section in the middle of its turn, a digging board in the middle of
// its scroll. OAK_SHOT_DIR=dir keeps them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/board_manager.h"
#include "data/map_data.h"
#include "data/map_data_rotation_slot.h"
#include "engine/presentation.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "level/c_panel_game_ui.h"
#include "level/level_scene.h"
#include "shell/ui_style.h"
#include "tests/level/level_screenshot_fixture.h"
#include "tests/support/png_image.h"

namespace {
using namespace oak;
using oaktest::Png;
using oaktest::Rgba;

class FeatureScreenshot : public oaktest::LevelScreenshotTest {
 protected:
  void SetUp() override {
    LevelScreenshotTest::SetUp();
    realSpecials = true;  // a special made in play is drawn as in the game
    Fresh();
  }
  // The pixel at a cell's centre moved by (fx, fy) cells.
  Rgba AtCell(const Png& png, int x, int y, float fx = 0, float fy = 0) const {
    const engine::Vector2 c = ScreenOf(x, y), n = ScreenOf(x + 1, y + 1);
    const float px = c.x + (n.x - c.x) * fx, py = c.y + (n.y - c.y) * fy;
    return png.At(static_cast<int>(px), png.h() - 1 - static_cast<int>(py));
  }
  static bool Cream(Rgba p) { return p.r > 220 && p.g > 200 && p.b > 160 && p.r > p.b; }
  bool Enter(int gid) {
    if (!LevelScene::LoadBuiltInLevelAsMain(gid)) return false;
    LevelScene::Build();
    return WaitForInput();
  }
};

TEST_F(FeatureScreenshot, RailsPortalsAndTheOutline) {
  ASSERT_TRUE(Enter(23));
  RunFrames(30);
  ASSERT_EQ(bm()->listRailStartSlot.size(), 2u);
  auto png = Shoot("board_rails.png");
  // The frame runs along the board's top edge above (4, 7) and along its left edge.
  const Rgba top = AtCell(*png, 4, 7, 0, 0.5f), left = AtCell(*png, 1, 4, -0.5f, 0);
  EXPECT_TRUE(Cream(top)) << "top edge " << top.r << "," << top.g << "," << top.b;
  EXPECT_TRUE(Cream(left)) << "left edge " << left.r << "," << left.g << "," << left.b;
  // The row track jumps from (6, 5) back to (2, 5): a portal pair of one colour.
  EXPECT_EQ(bm()->GetSlot(6, 5)->gameObject()->transform()->childCount() >
                bm()->GetSlot(5, 5)->gameObject()->transform()->childCount(),
            true)
      << "the portal hangs under its cell";
}

TEST_F(FeatureScreenshot, JellyTiles) {
  ASSERT_TRUE(Enter(7));
  RunFrames(5);
  // The first jelly level opens with the jelly's short tutorial over the board.
  ASSERT_EQ(CurrentType(), PopupType::PopupLiteTutorial);
  Current()->OnEventClose();
  RunFrames(30);
  auto png = Shoot("board_jelly.png");
  // The first jelly lies on (4, 4): purple shows beside its piece.
  const Rgba j = AtCell(*png, 4, 4, 0.42f, 0.42f);
  EXPECT_TRUE(j.r > j.g + 30 && j.b > j.g + 30) << "jelly " << j.r << "," << j.g << "," << j.b;
}

TEST_F(FeatureScreenshot, MilkTiles) {
  oaktest::LevelSpec milk{oaktest::LevelRows({"R:G R:G R:G R:G R:G R:G R:G", "R R R R R R R", "R R R R R R R",
                                              "R:MK R:MK R:MK R R R R", "R:MK R:MK R:MK R:MK R:MK R:MK R:MK"},
                                             false),
                          GoalTarget::CollectCracker, 20, "N1:10"};
  milk.gid = 12;  // a level number without a tutorial popup
  ASSERT_TRUE(StartLevel(milk));
  RunFrames(30);
  auto png = Shoot("board_milk.png");
  const Rgba tile = AtCell(*png, 1, 0, 0.45f, 0.45f), plain = AtCell(*png, 5, 1, 0.45f, 0.45f);
  EXPECT_GT(tile.r + tile.g + tile.b, plain.r + plain.g + plain.b) << "milk lightens its cells";
}

TEST_F(FeatureScreenshot, ARotatingSectionMidTurn) {
  ASSERT_TRUE(Enter(23));
  gm()->StartTask(gm()->DoRotationBoardEachBoard(MapDataRotationSlot(false, 4, 4, 3, true), true));
  RunFrames(30);  // swelled, a quarter of the way round
  EXPECT_EQ(gm()->busy.animate, 1);
  Shoot("board_rotating.png");
  ASSERT_TRUE(WaitForInput());
}

TEST_F(FeatureScreenshot, ADiggingBoardMidScroll) {
  ASSERT_TRUE(Enter(25));
  // The dig blocks lie in the lowest three rows: the first move's match end scrolls a line in.
  ASSERT_TRUE(PlayAnyMove());
  ASSERT_TRUE(RunUntil([this] { return bm()->isProcessDigBoard; }, 20));
  RunFrames(12);
  CPanelGameUI* hud = CPanelGameUI::Instance();
  ASSERT_TRUE(hud->ObjBGMask->activeSelf()) << "the mask is up while the line comes in";
  // A cell of the new line is still below the board, where the mask is opaque.
  Slot* incoming = bm()->GetSlot(4, 0);
  ASSERT_NE(incoming, nullptr);
  const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(incoming->transform()->position());
  EXPECT_LT(at.y, ScreenOf(4, 0).y - 10) << "still sliding in";
  EXPECT_EQ(hud->MaskTexture().GetPixel32(static_cast<int>(at.x), static_cast<int>(ScreenOf(4, 0).y - 50)).a, 255);
  auto png = Shoot("board_digging.png");
  // Below the board's bottom edge the mask shows the level's background colour, not the cells
  // sliding in; inside the board a piece shows.
  const Rgba below = AtCell(*png, 4, 0, 0, -0.75f);
  const engine::Color32 bg = engine::Color32::From(ui::palette::kLevelBackground);
  EXPECT_NEAR(below.r, bg.r, 6);
  EXPECT_NEAR(below.g, bg.g, 6);
  EXPECT_NEAR(below.b, bg.b, 6);
  const Rgba inside = AtCell(*png, 4, 5);
  EXPECT_FALSE(std::abs(inside.r - bg.r) < 6 && std::abs(inside.g - bg.g) < 6 && std::abs(inside.b - bg.b) < 6);
  ASSERT_TRUE(WaitForInput());
  EXPECT_GE(MapData::main->currentLineDataIndex, 1);
  EXPECT_FALSE(hud->ObjBGMask->activeSelf()) << "the mask goes with the scroll";
  EXPECT_EQ(gm()->busy.animate, 0);
}

TEST_F(FeatureScreenshot, YarnLinesAndClothButtons) {
  ASSERT_TRUE(Enter(26));
  RunFrames(30);
  auto png = Shoot("board_yarn.png");
  // A thread crosses the edge between (1, 0) and (2, 0): orange, with no piece in its cells.
  const Rgba thread = AtCell(*png, 1, 0, 0.5f, 0);
  EXPECT_TRUE(thread.r > 180 && thread.g < 160 && thread.b < 120)
      << "thread " << thread.r << "," << thread.g << "," << thread.b;
  // The level-2 button at (0, 0) is darker orange than the level-1 button at (4, 0).
  const Rgba b2 = AtCell(*png, 0, 0, 0.2f, 0.2f), b1 = AtCell(*png, 4, 0, 0.2f, 0.2f);
  EXPECT_GT(b1.g, b2.g) << "button levels look different";
  // Above the bottom row the column of (8, *) carries the upright thread to the button at (8, 3).
  const Rgba up = AtCell(*png, 8, 1, 0, 0.5f);
  EXPECT_TRUE(up.r > 180 && up.b < 120) << "upright thread " << up.r << "," << up.g << "," << up.b;
}

TEST_F(FeatureScreenshot, MilkCartonsAndCowBells) {
  ASSERT_TRUE(Enter(27));
  RunFrames(30);
  ASSERT_EQ(bm()->listMilkCarton.size(), 4u);
  auto png = Shoot("board_milk_cartons.png");
  // A carton's white top at (1, 0) is brighter than a piece's cell beside it.
  const Rgba carton = AtCell(*png, 1, 0, 0, 0.25f);
  EXPECT_GT(carton.r + carton.g + carton.b, 600) << "carton " << carton.r << "," << carton.g << "," << carton.b;
}

TEST_F(FeatureScreenshot, RoadGatesWithTheirMilk) {
  oaktest::LevelSpec road{
      oaktest::LevelRows(
          {"R:G R:G R:G R:G R:G R:G R:G", "R R R R R R R", "R R R R R R R", "R R R R R R R", "R R R R R R R"}, false),
      GoalTarget::Marigrove, 20, "N1:99"};
  road.gid = 12;
  road.road = "30:-1-1";
  ASSERT_TRUE(StartLevel(road));
  // A second board makes this one keep its exit gate, here on the left edge.
  const MapBoardData first = *bm()->boardData;
  MapData::main->listBoardData.push_back(first);
  bm()->boardData = &MapData::main->CurrentMapBoardData();  // the list has moved
  bm()->boardData->gateExitX = 0;
  bm()->boardData->gateExitY = 3;
  bm()->GenerateMarigroveGate();
  RunFrames(30);
  ASSERT_NE(bm()->objMarigroveGateEnter.Get(), nullptr);
  ASSERT_NE(bm()->objMarigroveGateExit.Get(), nullptr);
  auto png = Shoot("board_road_gates.png");
  // The enter gate stands a cell below (3, 0), brown with the white milk in its middle.
  const Rgba milk = AtCell(*png, 3, -1), gate = AtCell(*png, 3, -1, 0.4f, 0);
  EXPECT_GT(milk.r + milk.g + milk.b, 660) << "milk " << milk.r << "," << milk.g << "," << milk.b;
  EXPECT_TRUE(gate.r > gate.b + 20 && gate.r < 200) << "gate " << gate.r << "," << gate.g << "," << gate.b;
  // The exit gate left of (0, 3) shows its yellow arrow.
  const Rgba arrow = AtCell(*png, -1, 3);
  EXPECT_TRUE(arrow.r > 200 && arrow.g > 170 && arrow.b < 140)
      << "arrow " << arrow.r << "," << arrow.g << "," << arrow.b;
}

}  // namespace

// The frame drawn around the used cells at the end of the entrance.
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "tests/board/board_fixture.h"

namespace {

using namespace oak;
using oaktest::BoardRows;
using oaktest::BoardText;
using oaktest::LevelText;
using T = BoardOutlineType;

class Outline : public oaktest::BoardTest {
 protected:
  // Outline pieces drawn, by kind (from the template key in the object's name).
  std::map<std::string, int> Drawn() const {
    std::map<std::string, int> out;
    engine::GameObject* g = bm->BoardOutlineGroup.Get();
    if (!g) return out;
    for (int i = 0; i < g->transform()->childCount(); ++i) ++out[g->transform()->GetChild(i)->gameObject()->name()];
    return out;
  }
  static std::string Key(T t) { return BoardManager::OutlineTemplateKey(t); }
};

TEST_F(Outline, CornerKindsFollowTheCellsAroundThem) {
  // A lone cell at (4, 4); a full block of 3 x 3 at the bottom left with (1, 1) missing.
  Build(BoardText({{{4, 4}, "R"},
                   {{0, 0}, "R"},
                   {{1, 0}, "R"},
                   {{2, 0}, "R"},
                   {{0, 1}, "R"},
                   {{2, 1}, "R"},
                   {{0, 2}, "R"},
                   {{1, 2}, "R"},
                   {{2, 2}, "R"},
                   {{6, 6}, "R"},
                   {{7, 7}, "R"}},
                  "0"));
  const struct {
    int x, y;
    T expected;
  } table[] = {
      {4, 5, T::RoundLT}, {5, 5, T::RoundRT}, {4, 4, T::RoundLB}, {5, 4, T::RoundRB},  // lone cell
      {0, 0, T::RoundLB}, {3, 3, T::RoundRT}, {1, 0, T::HB},      {1, 3, T::HT},       // the 3 x 3 ring
      {0, 1, T::VL},      {3, 1, T::VR},      {1, 1, T::LB},      {2, 1, T::RB},       // its hole
      {1, 2, T::LT},      {2, 2, T::RT},      {7, 7, T::LT_RB},   {5, 5, T::RoundRT},  // diagonal pair
      {8, 8, T::RoundRT}, {9, 9, T::Null},    {-1, 4, T::Null},
  };
  for (const auto& c : table) EXPECT_EQ(bm->GetOutlineType(c.x, c.y), c.expected) << c.x << "," << c.y;
  Build(BoardText({{{1, 0}, "R"}, {{0, 1}, "R"}}, "0"));
  EXPECT_EQ(bm->GetOutlineType(1, 1), T::RT_LB);
}

TEST_F(Outline, AFullBoardIsFramedOnItsEdgesOnly) {
  Build(BoardText({}));
  bm->DrawBoardOutline();
  std::map<std::string, int> d = Drawn();
  EXPECT_EQ(d[Key(T::RoundLT)], 1);
  EXPECT_EQ(d[Key(T::RoundRT)], 1);
  EXPECT_EQ(d[Key(T::RoundLB)], 1);
  EXPECT_EQ(d[Key(T::RoundRB)], 1);
  for (T edge : {T::HT, T::HB, T::VL, T::VR}) EXPECT_EQ(d[Key(edge)], 8);
  EXPECT_EQ(d.size(), 8u) << "nothing inside";
  // The top-left corner's joint sits on the grid corner, 34 left and up of cell (0, 8).
  engine::GameObject* lt = nullptr;
  engine::Transform* group = bm->BoardOutlineGroup->transform();
  for (int i = 0; i < group->childCount(); ++i)
    if (group->GetChild(i)->gameObject()->name() == Key(T::RoundLT)) lt = group->GetChild(i)->gameObject();
  ASSERT_NE(lt, nullptr);
  engine::Transform* joint = lt->transform()->Find("Joint");
  ASSERT_NE(joint, nullptr);
  const engine::Vector3 cell = bm->GetSlotPosition(0, 8);
  EXPECT_NEAR(joint->position().x, cell.x - 34, 0.01f);
  EXPECT_NEAR(joint->position().y, cell.y + 34, 0.01f);
  // Drawn again: the old frame goes.
  engine::Ref<engine::GameObject> old = bm->BoardOutlineGroup;
  bm->DrawBoardOutline();
  RunFrames(1);
  EXPECT_FALSE(old);
  EXPECT_EQ(Drawn().size(), 8u);
}

TEST_F(Outline, RoadGatesOpenTheFrameAndDiggingUsesEdgeCorners) {
  struct Case {
    const char* name;
    GoalTarget goal;
    std::map<std::string, int> expected;
  };
  const Case cases[] = {
      // One road board, a full column: the enter gate on top of (4, 8) opens its two corners;
      // the exit gate under (4, 0) is a last board's and stays closed.
      {"road",
       GoalTarget::Marigrove,
       {{Key(T::VL), 9},
        {Key(T::VR), 9},
        {Key(T::RoundRT), 0},
        {Key(T::RoundLT), 0},
        {Key(T::RoundLB), 1},
        {Key(T::RoundRB), 1}}},
      {"digging",
       GoalTarget::Digging,
       {{Key(T::LT_Edge), 1}, {Key(T::RT_Edge), 1}, {Key(T::LB_Edge), 1}, {Key(T::RB_Edge), 1}, {Key(T::RoundLT), 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::pair<int, int>, std::string> column;
    for (int y = 0; y < 9; ++y) column[{4, y}] = "R";
    LevelText lt{BoardText(column, "0")};
    lt.goal = c.goal;
    Build(lt, [](MapBoardData& d) {
      d.gateEnterX = 4;
      d.gateEnterY = 8;
      d.gateExitX = 4;
      d.gateExitY = 0;
    });
    bm->DrawBoardOutline();
    std::map<std::string, int> d = Drawn();
    for (const auto& [key, n] : c.expected) EXPECT_EQ(d[key], n) << key;
  }
}

TEST_F(Outline, FadeInEndsJustBelowOpaque) {
  Build(BoardRows({"R R"}));
  bm->DrawBoardOutline();
  bm->OffBoardOutline();
  std::vector<engine::SpriteRenderer*> rs;
  bm->BoardOutlineGroup->GetAllInChildren<engine::SpriteRenderer>(rs);
  ASSERT_FALSE(rs.empty());
  EXPECT_EQ(rs[0]->color().a, 0);
  bm->FadeBoardOutline(true);
  RunFrames(40);
  EXPECT_GT(rs[0]->color().a, 0.9f);
  EXPECT_LT(rs[0]->color().a, 1.0f);
}

}  // namespace

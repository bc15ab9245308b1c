#pragma once
// Harness of the level tests: boards written as level text, either built alone under a level
// controller (to resolve one match or search moves by hand) or played in the whole level scene
// (entrance, session loop, input, HUD). Special pieces are stand-ins made from templates here,
// so that the kind, colour and cell of a made special can be read back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/recording_analytics_sink.h"
#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "level/game_main.h"
#include "tests/support/engine_fixture.h"

namespace oaktest {

// Rows written top first, cells separated by spaces, placed at the bottom left of the 9 x 9
// grid: "." keeps the background (plain colours 3, 4, 5 in a pattern that never lines up),
// "x" is no cell, anything else is the cell's level text ("N1" a red piece, "R:G" a random
// piece under a generator ...). Without rows given, the background fills the grid.
std::string LevelRows(const std::vector<std::string>& rowsTopFirst, bool background = true);

struct LevelSpec {
  // A constructor, so a spec can name only its leading members.
  LevelSpec(std::string boardText = {}, oak::GoalTarget goalTarget = oak::GoalTarget::Score, int moveCount = 20,
            std::string collectText = {}, std::string dropProb = "25,25,25,25,0,0", int level = 1,
            std::string dropText = {})
      : board(std::move(boardText)),
        goal(goalTarget),
        moves(moveCount),
        collect(std::move(collectText)),
        dropBlockProb(std::move(dropProb)),
        gid(level),
        drop(std::move(dropText)) {}
  std::string board;
  oak::GoalTarget goal = oak::GoalTarget::Score;
  int moves = 20;
  std::string collect;  // "N1:12,B:3"
  std::string dropBlockProb = "25,25,25,25,0,0";
  int gid = 1;
  std::string drop;                // the drop lists' text
  std::string road = "-1-1:-1-1";  // the road gates, enter then exit
  std::string rotation;            // rotating sections: "22:3R" centre (2, 2), 3 x 3, counter-clockwise
  std::string moving;              // moving sections: "1355:21" from (1, 3) to (5, 5), 2 wide, 1 high
};

// The special pieces the match resolution makes, as they read back.
struct TestSpecial : public oak::Chip {};

class LevelTest : public EngineTest {
 protected:
  // Registers test templates before the level's own content on the next Fresh().
  std::function<void()> beforeContent;
  // The real special pieces instead of the stand-ins, from the next Fresh() on.
  bool realSpecials = false;
  void SetUp() override;
  void TearDown() override;

  // A clean engine again, for tables of cases that each build a board.
  void Fresh();
  // The level as MapData::main (the caches are not touched).
  static void MakeLevel(const LevelSpec& spec);
  // A controller, a board and its motion component; builds the board, ends the entrance and
  // lets every piece land. No session runs: nothing matches on its own.
  void BuildBoard(const LevelSpec& spec);
  // The whole level scene, run until the player may move (false after 15 s).
  bool StartLevel(const LevelSpec& spec);
  // Runs until the board takes a move again (false after maxSeconds).
  bool WaitForInput(double maxSeconds = 15);

  oak::Chip* ChipAt(int x, int y) const;
  int ColourAt(int x, int y) const;
  // The screen point (pixels, bottom-left origin) of a cell's centre.
  engine::Vector2 ScreenOf(int x, int y) const;
  // Gives every piece of the board the movement id 0, then the listed cells their ids.
  void SetMovementIds(const std::vector<std::pair<std::pair<int, int>, int>>& ids);

  oak::GameMain* gm() const { return oak::GameMain::main.Get(); }
  oak::BoardManager* bm() const { return oak::BoardManager::main.Get(); }

  std::shared_ptr<oak::RecordingAnalyticsSink> analytics;
};

}  // namespace oaktest

// Built-in level files: the loader, its assets folder, and the content of the first episode.
#include "data/level_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "data/map_data.h"
#include "tests/data/level_test_util.h"
#include "tests/support/temp_dir.h"

namespace {
using namespace oak;
using oaktest::LogCapture;

// Points of one landed goal item; a won level has at least the goal total times this.
constexpr int kGoalItemScore = 4000;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LevelFiles, LoaderFollowsTheAssetsFolderVariable) {
  oaktest::TempDir dir;
  std::filesystem::create_directories(dir.path() / "levels");
  MapData m;
  m.gid = 321;
  m.moveCount = 9;
  {
    std::ofstream out(dir.path() / "levels" / "level_0321.json");
    out << WriteLevelFile(LevelFile::FromMapData(m));
  }
  {
    // A file whose record names another level.
    m.gid = 5;
    std::ofstream out(dir.path() / "levels" / "level_0322.json");
    out << WriteLevelFile(LevelFile::FromMapData(m));
  }
  ScopedEnv env("OAK_ASSETS_DIR", dir.str());
  EXPECT_EQ(AssetsDir(), dir.path());
  EXPECT_EQ(BuiltInLevelPath(321).filename(), "level_0321.json");
  auto file = LoadBuiltInLevel(321);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->ToMapData().moveCount, 9);

  LogCapture log;
  EXPECT_FALSE(LoadBuiltInLevel(322).has_value());
  EXPECT_TRUE(log.HasWarning("holds level 5"));
  EXPECT_FALSE(LoadBuiltInLevel(400).has_value());
  EXPECT_TRUE(log.HasWarning("cannot read"));
}

TEST(LevelFiles, ALinkLoopAFifoAndAFolderInTheLevelsFolderAreSkipped) {
  oaktest::TempDir dir;
  const auto levels = dir.path() / "levels";
  std::filesystem::create_directories(levels);
  MapData m;
  m.gid = 7;
  {
    std::ofstream out(levels / "level_0007.json");
    out << WriteLevelFile(LevelFile::FromMapData(m));
  }
  std::filesystem::create_symlink(levels / "level_0008.json", levels / "level_0008.json");  // a loop
  std::filesystem::create_symlink(levels / "loop_b.json", levels / "loop_a.json");
  std::filesystem::create_symlink(levels / "loop_a.json", levels / "loop_b.json");
  std::filesystem::create_symlink(levels / "gone.json", levels / "level_0009.json");
  ASSERT_EQ(::mkfifo((levels / "level_0010.json").c_str(), 0600), 0);
  std::filesystem::create_directories(levels / "level_0011.json");
  ScopedEnv env("OAK_ASSETS_DIR", dir.str());
  LogCapture log;
  std::vector<LevelFile> files;
  EXPECT_NO_THROW(files = LoadAllBuiltInLevels());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].level.gid, 7);
  EXPECT_TRUE(log.HasWarning("level_0008.json")) << "a loop is reported, not thrown";
  EXPECT_NO_THROW(EXPECT_FALSE(LoadBuiltInLevel(8).has_value()));
}

TEST(LevelFiles, BuiltInLevelsFillTheCaches) {
  LogCapture log;
  int count = LoadBuiltInLevelsIntoCaches();
  EXPECT_GE(count, 12);
  EXPECT_EQ(MapData::LevelCount(), count);
  MapData first(1);
  EXPECT_EQ(first.gid, 1);
  EXPECT_FALSE(first.isNewLevel);
  EXPECT_TRUE(first.collectBlocks[0].IsGoal());
  EXPECT_TRUE(log.Messages(engine::LogType::Warning).empty()) << log.Messages(engine::LogType::Warning).front();
  MapData::ClearCaches();
}

// Checks what data alone can tell about a level being playable; the solver of the level
// controller checks that each is winnable.
class BuiltInLevel : public ::testing::TestWithParam<int> {};

TEST_P(BuiltInLevel, IsPlayable) {
  if (!std::filesystem::exists(BuiltInLevelPath(GetParam()))) GTEST_SKIP() << "no level " << GetParam() << " yet";
  LogCapture log;
  auto file = LoadBuiltInLevel(GetParam());
  ASSERT_TRUE(file.has_value());
  MapData level = file->ToMapData();
  EXPECT_TRUE(log.Messages(engine::LogType::Warning).empty()) << log.Messages(engine::LogType::Warning).front();
  // A digging level scrolls further boards in below the first; every other level has one board.
  if (level.target == GoalTarget::Digging) {
    ASSERT_GE(level.SubMapCount(), 2);
  } else {
    ASSERT_EQ(level.SubMapCount(), 1);
  }
  MapBoardData& board = level.listBoardData[0];

  EXPECT_GE(level.moveCount, 15);
  EXPECT_LE(level.moveCount, 40);
  EXPECT_LT(level.scorePoint[0], level.scorePoint[1]);
  EXPECT_LT(level.scorePoint[1], level.scorePoint[2]);
  EXPECT_GE(board.GetChipCount(), 4);

  // Goals: at least one (a level without goals cannot be won), each a known kind, and the
  // first star within reach of a win.
  int goalTotal = 0;
  std::set<CollectBlockType> kinds;
  for (const auto& goal : level.collectBlocks) {
    if (!goal.IsGoal()) continue;
    EXPECT_NE(goal.GetCollectBlockType(), CollectBlockType::Null) << goal.blockType;
    EXPECT_GT(goal.count, 0);
    goalTotal += goal.count;
    kinds.insert(goal.GetCollectBlockType());
    int colour = static_cast<int>(goal.GetCollectBlockType());
    if (colour >= 0 && colour < 6) { EXPECT_GT(board.dropBlockProb[colour], 0) << "goal colour never drops"; }
  }
  ASSERT_GT(goalTotal, 0);
  EXPECT_LE(level.scorePoint[0], goalTotal * kGoalItemScore);

  // Board counts match the goals as the editor's goal check counts them.
  int slots = 0, candy = 0, noJelly = 0, bringDownStarts = 0, bringDownEnds = 0;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (!board.slots[x][y]) continue;
      ++slots;
      candy += board.rockCandyTile[x][y] > 0;
      noJelly += !board.jellyTile[x][y];
      if (board.bringDownGenerator[x][y]) {
        ++bringDownStarts;
        EXPECT_TRUE(board.dicGeneratorDropBlock.contains({x, y})) << "bring-down start without generator";
      }
      bringDownEnds += board.bringDownGoal[x][y];
      // Every cell is refilled: a generator sits on it or a cell above feeds it.
      bool fed = board.GetSlot(x, y + 1) || board.dicGeneratorDropBlock.contains({x, y}) ||
                 board.dicGeneratorSpecialDropBlock.contains({x, y});
      EXPECT_TRUE(fed) << "cell " << x << "," << y << " is never refilled";
    }
  }
  EXPECT_GE(slots, 40);
  for (const auto& goal : level.collectBlocks) {
    switch (goal.GetCollectBlockType()) {
      case CollectBlockType::RockCandy: EXPECT_EQ(goal.count, candy); break;
      case CollectBlockType::Jelly: EXPECT_EQ(goal.count, noJelly); break;
      default: break;
    }
  }
  if (level.target == GoalTarget::Jelly) {
    EXPECT_TRUE(kinds.count(CollectBlockType::Jelly));
    EXPECT_LT(noJelly, slots) << "a jelly level needs jelly to spread from";
  }
  if (level.target == GoalTarget::BringDown) {
    EXPECT_TRUE(kinds.count(CollectBlockType::BringDown));
    EXPECT_GT(bringDownStarts, 0);
    EXPECT_GT(bringDownEnds, 0);
    EXPECT_GE(level.keepShowBringDownObjectCount, 1);
  } else {
    EXPECT_FALSE(kinds.count(CollectBlockType::BringDown));
  }

  // The first fill ends and leaves a board with no ready match.
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    engine::Random::Global().Seed(seed);
    MapBoardData b = board;
    b.InitForGamePlay(&level);
    b.FirstChipGeneration();
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        if (!b.slots[x][y]) continue;
        // A block that stands in place of the piece leaves the cell without one.
        if (b.blocks[x][y] != IBlockType::None && !MapData::IsBlockTypeIncludingChip(b.blocks[x][y])) continue;
        // So does a cell the level leaves empty (under yarn).
        if (board.chips[x][y] == -1) continue;
        int c = b.chips[x][y];
        ASSERT_TRUE(c >= 0 && c < 6);
        if (b.GetSlot(x + 1, y) && b.GetSlot(x + 2, y)) {
          EXPECT_FALSE(b.chips[x + 1][y] == c && b.chips[x + 2][y] == c);
        }
        if (b.GetSlot(x, y + 1) && b.GetSlot(x, y + 2)) {
          EXPECT_FALSE(b.chips[x][y + 1] == c && b.chips[x][y + 2] == c);
        }
      }
    }
  }
}

// Three episodes of 45; a level still being made on another branch is skipped here, and the
// level set's own test asks for all of them.
INSTANTIATE_TEST_SUITE_P(ThreeEpisodes, BuiltInLevel, ::testing::Range(1, 3 * 45 + 1));

TEST(LevelFiles, EpisodeOneOpensWithSimpleGoals) {
  // The first levels teach colour goals before any obstacle or special goal appears.
  for (int gid = 1; gid <= 4; ++gid) {
    auto file = LoadBuiltInLevel(gid);
    ASSERT_TRUE(file.has_value());
    MapData level = file->ToMapData();
    EXPECT_EQ(level.target, GoalTarget::Score);
    for (const auto& goal : level.collectBlocks) {
      if (goal.IsGoal()) { EXPECT_LE(static_cast<int>(goal.GetCollectBlockType()), 5) << gid; }
    }
  }
  std::set<GoalTarget> targets;
  bool candy = false, walls = false, dropLists = false;
  for (const LevelFile& f : LoadAllBuiltInLevels()) {
    if (f.level.gid > MapData::LEVEL_NORMAL_COUNT_PER_EPISODE) continue;
    MapData level = f.ToMapData();
    targets.insert(level.target);
    for (const auto& b : level.listBoardData) {
      for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
          candy |= b.rockCandyTile[x][y] > 0;
          walls |= b.wallsV[x][y] || b.wallsH[x][y];
        }
      for (const auto& [pos, gen] : b.dicGeneratorDropBlock) dropLists |= !gen.IsAllRandomValue();
    }
  }
  EXPECT_TRUE(targets.count(GoalTarget::Jelly));
  EXPECT_TRUE(targets.count(GoalTarget::BringDown));
  EXPECT_TRUE(candy);
  EXPECT_TRUE(walls);
  EXPECT_TRUE(dropLists);
}

TEST(LevelFiles, TheEpisodesUseEveryGoalObstacleAndBoardFeature) {
  // Episodes 2 and 3 are full, and across the set every goal mode, every obstacle a level may
  // place and every board feature comes up, not only square boards.
  std::set<int> ids;
  std::set<GoalTarget> targets;
  std::set<IBlockType> blocks;
  bool walls = false, rails = false, rotating = false, moving = false, yarn = false, tunnels = false, sideways = false,
       shaped = false, candy = false, milk = false;
  for (const LevelFile& f : LoadAllBuiltInLevels()) {
    ids.insert(f.level.gid);
    MapData level = f.ToMapData();
    targets.insert(level.target);
    for (const auto& b : level.listBoardData) {
      rotating |= !b.listRotationSlot.empty();
      moving |= !b.listMovingSlot.empty();
      for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
          if (!b.slots[x][y]) {
            shaped = true;
            continue;
          }
          IBlockType k = b.blocks[x][y];
          if (k >= IBlockType::CandyFactory_1 && k <= IBlockType::CandyFactory_6) k = IBlockType::CandyFactory_1;
          if (k >= IBlockType::Crunky_HP1 && k <= IBlockType::Crunky_HP3) k = IBlockType::Crunky_HP1;
          if ((k >= IBlockType::Digging_HP1 && k <= IBlockType::Digging_HP3_Bomb3) ||
              (k >= IBlockType::Digging_HP1_Treasure_G1 && k <= IBlockType::Digging_HP3_Treasure_G3))
            k = IBlockType::Digging_HP1;
          if (k >= IBlockType::SpriteDrink_1_HP1 && k <= IBlockType::SpriteDrink_6_HP3)
            k = IBlockType::SpriteDrink_1_HP1;
          if (MapData::IsNumberChocolate(k)) k = IBlockType::NumberChocolate;
          blocks.insert(k);
          walls |= b.wallsV[x][y] || b.wallsH[x][y];
          rails |= b.rail[x][y];
          yarn |= b.yarn[x][y];
          tunnels |= b.tunnel[x][y] > 0;
          sideways |= b.dropDirection[x][y] != DropDirection::Down;
          candy |= b.rockCandyTile[x][y] > 0;
          milk |= b.milkTile[x][y];
        }
    }
  }
  for (int gid = 46; gid <= 3 * MapData::LEVEL_NORMAL_COUNT_PER_EPISODE; ++gid) EXPECT_TRUE(ids.count(gid)) << gid;
  for (GoalTarget t :
       {GoalTarget::Score, GoalTarget::BringDown, GoalTarget::Jelly, GoalTarget::Digging, GoalTarget::CollectCracker}) {
    EXPECT_TRUE(targets.count(t)) << static_cast<int>(t);
  }
  for (IBlockType k :
       {IBlockType::ChocolateJail, IBlockType::CandyFactory_1, IBlockType::Crunky_HP1, IBlockType::Crow,
        IBlockType::MagicalCrow, IBlockType::PastryBag, IBlockType::RescueFriend, IBlockType::GreenSlime,
        IBlockType::MilkCarton, IBlockType::Digging_HP1, IBlockType::SpriteDrink_1_HP1, IBlockType::NumberChocolate}) {
    EXPECT_TRUE(blocks.count(k)) << static_cast<int>(k);
  }
  EXPECT_TRUE(walls && rails && rotating && moving && yarn && tunnels && sideways && shaped && candy && milk);
}

}  // namespace

// Read and write of a full 9 x 9 board record (every cell with several parts, generators with
// drop lists, sections), and of a whole level file. Items per second are levels per second.
#include <benchmark/benchmark.h>

#include "data/level_file.h"
#include "data/map_data.h"
#include "engine/core/log.h"

namespace {
using namespace oak;

// Builds the level by rule instead of from a file: each part is switched on by a different
// remainder of the cell's number, so the parts overlap in changing combinations and the result is
// the same on every run.
MapData FullLevel() {
  MapData m;
  m.gid = 45;
  m.target = GoalTarget::BringDown;
  m.collectBlocks[0] = MapDataCollectBlock("N0D", 4);
  m.collectBlocks[1] = MapDataCollectBlock("B", 20);
  m.collectBlocks[2] = MapDataCollectBlock("N3", 30);
  m.reducingMoveCount = 2;
  // A reference into m, so the edits below land in the level that is returned.
  MapBoardData& b = m.CurrentMapBoardData();
  const char* drops[] = {"N1", "N2B", "0", "N3H", "N0W", "N4", "E"};
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      // Numbers the cells column by column: (0, 0) is 0, (0, 8) is 8, (1, 0) is 9.
      int k = x * 9 + y;
      // Remainders 5 and 6 set no chip or block here. Colours run from 1 to 6: cell 8 has
      // remainder 1 and becomes an HBomb of colour 1 + 8 % 6 = 3.
      switch (k % 7) {
        case 0: b.SetChip(x, y, ChipType::SimpleChip, 1 + k % 6); break;
        case 1: b.SetChip(x, y, ChipType::HBomb, 1 + k % 6); break;
        case 2: b.SetBlock(x, y, IBlockType::Crunky_HP2); break;
        case 3: b.SetBlock(x, y, IBlockType::ChocolateJail); break;
        case 4:
          b.SetBlock(x, y, IBlockType::NumberChocolate_3);
          b.inOrder[x][y] = k % 5;
          break;
        default: break;
      }
      if (k % 3 == 0) b.dropDirection[x][y] = DropDirection::Left;
      if (k % 4 == 0) b.dropLock[x][y] = true;
      b.SetRockCandy(x, y, k % 3);
      b.jellyTile[x][y] = k % 2 == 0;
      b.wallsV[x][y] = k % 5 == 0;
      b.wallsH[x][y] = k % 6 == 0;
      if (k % 8 == 0) {
        // The modulo wraps the last column to the first: cell 72 is (8, 0) and its rail leads to
        // (0, 0).
        b.SetRailNextPosition(x, y, (x + 1) % 9, y);
        // k is a multiple of 8 here, so the image is 1 or 9, and the cells with image 1 are those
        // marked in safeObsSlot.
        b.railImage[x][y] = 1 + k % 16;
        b.safeObsSlot[x][y] = k % 16 == 0;
      }
      // True only in row 0, where k is 9x; the values cycle through 1 to 4 along the row.
      if (k % 9 == 0) b.tunnel[x][y] = 1 + k % 4;
    }
    b.bringDownGenerator[x][8] = x % 3 == 0;
    b.bringDownGoal[x][0] = true;
    // Each column starts the seven texts one place later: column 0 with N1, column 1 with N2B, and
    // column 7 with N1 again.
    for (int i = 0; i < kMaxDropList; ++i) b.SetGeneratorDropBlock(BoardPosition(x, 8), i, drops[(x + i) % 7]);
  }
  b.SetGeneratorSpecialDropBlock(BoardPosition(4, 7), 6, "N1H", 10);
  b.SetGeneratorSpecialDropBlock(BoardPosition(4, 7), 24, "N0W", 5);
  b.AddMovingSlot(1, 5, MovingDirection::Right, 3, 2, 2);
  b.AddRotationSlot(false, 4, 4, 3, true);
  b.gateEnterX = 0;
  b.gateEnterY = 4;
  b.gateExitX = 8;
  b.gateExitY = 4;
  return m;
}

// Built on the first call and shared by later ones. The benches call it before their timed loops,
// so neither building the level nor turning the log echo off is measured.
const MapData& Level() {
  static const MapData level = [] {
    engine::Log::SetEcho(false);
    return FullLevel();
  }();
  return level;
}

void BM_WriteBoardRecord(benchmark::State& state) {
  const MapBoardData& board = Level().listBoardData[0];
  for (auto _ : state) {
    PacketGameMapData record(45, 1, GoalTarget::BringDown, board);
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteBoardRecord);

void BM_ReadBoardRecord(benchmark::State& state) {
  // Made once outside the loop, so an iteration times only building a board from the record and
  // destroying it.
  PacketGameMapData record(45, 1, GoalTarget::BringDown, Level().listBoardData[0]);
  for (auto _ : state) {
    MapBoardData board(record);
    benchmark::DoNotOptimize(board);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadBoardRecord);

void BM_ReadAndWriteBoardRecord(benchmark::State& state) {
  PacketGameMapData record(45, 1, GoalTarget::BringDown, Level().listBoardData[0]);
  for (auto _ : state) {
    MapBoardData board(record);
    PacketGameMapData again(45, 1, GoalTarget::BringDown, board);
    benchmark::DoNotOptimize(again);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAndWriteBoardRecord);

// The whole path of a built-in level: JSON text to level and back to JSON text.
void BM_ReadAndWriteLevelFile(benchmark::State& state) {
  std::string text = WriteLevelFile(LevelFile::FromMapData(Level()));
  for (auto _ : state) {
    auto file = ReadLevelFile(text);
    MapData level = file->ToMapData();
    std::string again = WriteLevelFile(LevelFile::FromMapData(level));
    benchmark::DoNotOptimize(again);
  }
  state.SetItemsProcessed(state.iterations());
  // Counts the input text once per iteration, although the same iteration also writes a text.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndWriteLevelFile);

// A hostile level file of about 100 KB: nine special-drop generators without weights and a drop
// text that is nearly all empty items, as a downloaded table could carry. Must stay far below
// 50 ms per read (the reader is linear in the items).
std::string LongDropLevelText() {
  MapData m;
  m.gid = 46;
  MapBoardData& b = m.CurrentMapBoardData();
  for (int x = 0; x < kMaxWidth; ++x) b.AddGeneratorSpecialDropList(BoardPosition(x, 0));
  LevelFile file = LevelFile::FromMapData(m);
  // Appends whole pieces until the text reaches 100,000 characters, so it may end slightly longer.
  std::string drop = "GS|40=N1H-10";
  while (drop.size() < 100'000) drop += ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,GS|00=N2V-3";
  // Set after the conversion from map data, replacing the drop text that conversion produced.
  // WriteLevelFile then wraps it in an ordinary level file, so only this field is unusual.
  file.boards[0].drop = drop;
  return WriteLevelFile(file);
}

void BM_ReadLevelFileWithALongDropText(benchmark::State& state) {
  // This bench doesn't go through Level(), which turns the echo off for the others.
  engine::Log::SetEcho(false);
  const std::string text = LongDropLevelText();
  for (auto _ : state) {
    auto file = ReadLevelFile(text);
    MapData level = file->ToMapData();
    benchmark::DoNotOptimize(level);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadLevelFileWithALongDropText)->Unit(benchmark::kMillisecond);

}  // namespace

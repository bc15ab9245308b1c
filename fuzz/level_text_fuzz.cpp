// Feeds arbitrary bytes to every level text reader: as a whole level file, and as the text of
// each board-record and level-record field. Besides memory errors it checks the round trip:
// text made by the writers must read back into an equal level and be written again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/level_file.h"
#include "data/level_tokens.h"
#include "data/map_data.h"
#include "engine/core/log.h"

namespace {

using namespace oak;

[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "round trip broken (%s)\nfirst:  %s\nsecond: %s\n", what, a.c_str(), b.c_str());
  std::abort();
}

void CheckLevel(const MapData& m) {
  LevelFile first = LevelFile::FromMapData(m);
  MapData read1 = first.ToMapData();
  LevelFile second = LevelFile::FromMapData(read1);
  if (!(first == second)) Fail("level text", WriteLevelFile(first), WriteLevelFile(second));
  MapData read2 = second.ToMapData();
  if (!(read1 == read2)) Fail("level model", WriteLevelFile(first), WriteLevelFile(second));
}

void CheckBoard(const MapBoardData& b, GoalTarget goal) {
  PacketGameMapData first(1, 1, goal, b);
  MapBoardData read1(first);
  PacketGameMapData second(1, 1, goal, read1);
  if (!(first == second))
    Fail("board text", first.board_data + " | " + first.drop, second.board_data + " | " + second.drop);
  MapBoardData read2(second);
  if (!(read1 == read2)) Fail("board model", first.board_data, second.board_data);
}

void CheckTokens(std::string_view text) {
  bool known = false;
  IBlockType b = GetBlockTypeFromString(text, &known);
  if (known && HasBlockToken(b) && GetBlockTypeFromString(GetBlockJsonFormat(b)) != b) {
    Fail("block token", std::string(text), GetBlockJsonFormat(b));
  }
  ChipType c = GetChipTypeFromString(text);
  if (c != ChipType::None) {
    std::string token = GetChipJsonFormat(c, GetChipColorFromString(text));
    if (GetChipTypeFromString(token) != c) Fail("chip token", std::string(text), token);
  }
  (void)GetCollectBlockTypeFromString(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view whole(reinterpret_cast<const char*>(data), size);
  if (auto file = ReadLevelFile(whole)) CheckLevel(file->ToMapData());
  if (size == 0) return 0;

  // The first byte picks the reader, the rest is its text.
  std::string_view text = whole.substr(1);
  switch (data[0] % 10) {
    case 0: {  // a whole board record with every field set to the text
      PacketGameMapData record;
      record.gid = 1;
      record.mid = 1;
      record.board_data = record.drop = record.drop_block_prob = record.map_param = record.moving = record.road =
          record.rotation = std::string(text);
      for (GoalTarget goal : {GoalTarget::Score, GoalTarget::BringDown}) CheckBoard(MapBoardData(record), goal);
      break;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
      using Reader = void (MapBoardData::*)(std::string_view);
      static constexpr Reader kReaders[] = {&MapBoardData::ReadRoad,          &MapBoardData::ReadBoardData,
                                            &MapBoardData::ReadMoving,        &MapBoardData::ReadRotation,
                                            &MapBoardData::ReadDropBlockProb, &MapBoardData::ReadMapParam};
      MapBoardData b;
      (b.*kReaders[data[0] % 10 - 1])(text);
      CheckBoard(b, GoalTarget::CollectCracker);
      break;
    }
    case 7: {  // the drop text needs generators to land on
      MapBoardData b;
      for (int x = 0; x < kMaxWidth; ++x) {
        for (int y = 0; y < kMaxHeight; ++y) {
          if ((x + y) % 2 == 0) b.AddGeneratorDropList(BoardPosition(x, y));
          if ((x + y) % 3 != 1) b.AddGeneratorSpecialDropList(BoardPosition(x, y));
        }
      }
      b.ReadDrop(text);
      CheckBoard(b, GoalTarget::Score);
      break;
    }
    case 8: {  // the level record's texts under each goal that reads its own mode parameters
      for (GoalTarget goal : {GoalTarget::Score, GoalTarget::BringDown, GoalTarget::RescueVS, GoalTarget::Digging}) {
        PacketGameLevelData level;
        level.gid = 7;
        level.map_count = 1;
        level.game_mode = static_cast<int>(goal);
        level.collect_data = std::string(text);
        level.map_mode = std::string(text);
        PacketGameMapData board(7, 1, goal, MapBoardData());
        CheckLevel(MapData::FromRecords(level, {board}));
      }
      break;
    }
    default: CheckTokens(text); break;
  }
  return 0;
}

#pragma once
// The benches' level: one 9 x 9 board given as 81 cell texts, started on the board and shown at
// full scale, as a level scene would leave it.
#include <memory>
#include <string>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "data/packet_game_level_data.h"
#include "data/packet_game_map_data.h"
#include "engine/core/transform.h"

namespace {

inline void StartOneBoardLevel(oak::BoardManager* bm, const std::string& cells, const std::string& dropBlockProb) {
  oak::PacketGameLevelData level;
  level.gid = 1;
  level.map_count = 1;
  level.move_count = 20;
  oak::PacketGameMapData board;
  board.gid = 1;
  board.mid = 1;
  board.board_data = cells;
  board.drop_block_prob = dropBlockProb;
  oak::MapData::main = std::make_shared<oak::MapData>(oak::MapData::FromRecords(level, {board}));
  bm->StartBoard();
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) bm->GetSlot(x, y)->transform()->SetLocalScale(engine::Vector3::one());
}

}  // namespace

#pragma once
// Helpers of the level data tests: log capture, board texts from a few cells, and random valid
// levels made through the editor's mutators.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "data/map_data.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "tests/support/log_capture.h"

namespace oaktest {

// 81 cell texts, "R" unless given: cells keyed by (x, y).
inline std::string BoardText(const std::map<std::pair<int, int>, std::string>& cells, const std::string& fill = "R") {
  std::string out;
  for (int y = 0; y < oak::kMaxHeight; ++y) {
    for (int x = 0; x < oak::kMaxWidth; ++x) {
      if (!out.empty()) out += ',';
      auto it = cells.find({x, y});
      out += it == cells.end() ? fill : it->second;
    }
  }
  return out;
}

inline oak::MapBoardData ReadBoard(const std::string& boardData, const std::string& drop = "") {
  oak::PacketGameMapData p;
  p.board_data = boardData;
  p.drop = drop;
  return oak::MapBoardData(p);
}

// Sorts both generator maps into cell order, for comparisons where the order of generators the
// text does not list cannot be known.
inline oak::MapBoardData WithCellOrderedGenerators(oak::MapBoardData b) {
  std::vector<oak::BoardPosition> order;
  for (int y = 0; y < oak::kMaxHeight; ++y)
    for (int x = 0; x < oak::kMaxWidth; ++x) order.emplace_back(x, y);
  b.dicGeneratorDropBlock.MoveToFront(order);
  b.dicGeneratorSpecialDropBlock.MoveToFront(order);
  return b;
}

// A random board that the format can hold, built with the editor's mutators.
oak::MapBoardData RandomValidBoard(engine::Random& rng, oak::GoalTarget goal);
// A random level of one to three such boards with goals and mode parameters for its goal.
oak::MapData RandomValidLevel(engine::Random& rng);

}  // namespace oaktest

namespace oak {
// Readable failure output of the records.
inline void PrintTo(const PacketGameMapData& p, std::ostream* os) {
  *os << "{mid " << p.mid << ", board_data \"" << p.board_data << "\", drop \"" << p.drop << "\", road \"" << p.road
      << "\", drop_block_prob \"" << p.drop_block_prob << "\", moving \"" << p.moving << "\", rotation \"" << p.rotation
      << "\", map_param \"" << p.map_param << "\"}";
}
inline void PrintTo(const PacketGameLevelData& p, std::ostream* os) {
  *os << "{gid " << p.gid << ", collect_data \"" << p.collect_data << "\", map_mode \"" << p.map_mode
      << "\", game_mode " << p.game_mode << ", moves " << p.move_count << "}";
}
}  // namespace oak

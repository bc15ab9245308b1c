/*
 * Turns short board descriptions into level text, builds a playable board from it and reports the
 * board's state back to a test. The text helpers feed one another: PlainBoard writes rows,
 * BoardRows places them on the grid and BoardText joins the cells with commas. Build puts that
 * text into the shared MapData::main and starts the board from it, so SetUp must have created gm
 * and bm first. The query methods then read the live slots, and Settle runs the engine until they
 * are at rest.
 */
#include "tests/board/board_fixture.h"

#include <sstream>

#include "board/board_content.h"
#include "board/slot_for_chip.h"
#include "board/slot_teleport.h"
#include "data/packet_game_level_data.h"
#include "data/packet_game_map_data.h"
#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "pieces/simple_chip.h"
#include "tests/support/board_checks.h"

namespace oaktest {

using namespace oak;

std::string BoardText(const std::map<std::pair<int, int>, std::string>& cells, const std::string& fill) {
  std::string out;
  // The row is the outer loop, so on the 9 x 9 grid cell (2, 1) is entry 1 * 9 + 2 = 11, counting
  // from 0.
  for (int y = 0; y < kMaxHeight; ++y) {
    for (int x = 0; x < kMaxWidth; ++x) {
      if (!out.empty()) out += ',';
      auto it = cells.find({x, y});
      out += it == cells.end() ? fill : it->second;
    }
  }
  return out;
}

std::string BoardRows(const std::vector<std::string>& rowsTopFirst) {
  std::map<std::pair<int, int>, std::string> cells;
  const int h = static_cast<int>(rowsTopFirst.size());
  for (int r = 0; r < h; ++r) {
    std::istringstream in(rowsTopFirst[r]);
    std::string cell;
    // Extraction skips runs of spaces, so a gap must be written as "x" to keep the later cells in
    // their columns.
    for (int x = 0; in >> cell; ++x) cells[{x, h - 1 - r}] = cell == "x" ? "0" : cell;
  }
  return BoardText(cells, "0");
}

std::string PlainBoard(int w, int h, const std::map<std::pair<int, int>, std::string>& cells) {
  std::vector<std::string> rows;
  for (int y = h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      auto it = cells.find({x, y});
      // Row 0 runs 0 1 2 3 and row 1 runs 2 3 0 1: side neighbours differ by 1 and upper ones by
      // 2, so no two touching cells share a colour until `cells` overrides them.
      row += (x ? " " : "") + (it != cells.end() ? it->second : "N" + std::to_string((x + 2 * y) % 4));
    }
    rows.push_back(row);
  }
  return BoardRows(rows);
}

void BoardTest::SetUp() {
  EngineTest::SetUp();
  BoardContent::RegisterTemplates();
  BoardContent::CreatePools(nullptr, 12);
  gm = engine::GameObject::Create("GameMain")->Add<GameMain>();
  bm = engine::GameObject::Create("Board")->Add<BoardManager>();
}

void BoardTest::TearDown() {
  // These statics outlive a test's engine, so they are put back here for the next test.
  MapData::main.reset();
  Slot::isFirstJellyComplete = true;
  SlotTeleport::teleportChip = nullptr;
  EngineTest::TearDown();
}

void BoardTest::Build(const LevelText& lt, const std::function<void(MapBoardData&)>& edit) {
  PacketGameLevelData level;
  level.gid = 1;
  level.map_count = 1;
  level.game_mode = static_cast<int>(lt.goal);
  level.move_count = lt.moves;
  level.collect_data = lt.collect;
  PacketGameMapData board;
  board.gid = 1;
  board.mid = 1;
  board.board_data = lt.board;
  board.drop = lt.drop;
  board.drop_block_prob = lt.dropBlockProb;
  board.road = "-1-1:-1-1";
  MapData::main = std::make_shared<MapData>(MapData::FromRecords(level, {board}));
  // The edit must come before StartBoard, which builds from this model.
  if (edit) edit(MapData::main->CurrentMapBoardData());
  bm->StartBoard();
  FinishEntrance();
  // The level's set-up step ends with a new board event, as after every turn: blocks take no hit
  // in the event in which they were made.
  gm->EventCounter();
}

void BoardTest::FinishEntrance() {
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      if (Slot* s = bm->GetSlot(x, y)) {
        s->transform()->SetLocalScale(engine::Vector3::one());
        s->ActiveParticlesInSlot();
      }
    }
  }
}

Chip* BoardTest::ChipAt(int x, int y) const {
  Slot* s = bm->GetSlot(x, y);
  return s ? s->GetChip() : nullptr;
}

int BoardTest::ColourAt(int x, int y) const {
  Chip* c = ChipAt(x, y);
  return c && c->IsAtCell() && !c->move() ? c->id : -1;
}

bool BoardTest::IsFullAndIdle() const {
  if (!gm->CanIWait() || gm->busy.animate != 0 || gm->busy.dropLockCount != 0) return false;
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      Slot* s = bm->GetSlot(x, y);
      // A cell without gravity or with a block may stay empty without keeping the board from
      // counting as settled.
      if (!s || !s->gravity || s->GetBlock()) continue;
      Chip* c = s->GetChip();
      if (!c || !c->IsAtCell() || c->move() || c->destroing) return false;
    }
  }
  return true;
}

bool BoardTest::Settle(double maxSeconds) {
  return RunUntil([this] { return IsFullAndIdle(); }, maxSeconds);
}

int BoardTest::PiecesOutsideCells() const { return CountPiecesOutsideCells(bm); }

std::string BoardTest::Picture() const {
  std::string out;
  for (int y = kMaxHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kMaxWidth; ++x) {
      Slot* s = bm->GetSlot(x, y);
      if (!s) {
        out += " .";
        continue;
      }
      Chip* c = s->GetChip();
      out += ' ';
      // A piece hides a block in the same cell; '#' means a block with no piece and '_' an empty
      // cell.
      out += c ? static_cast<char>('0' + c->id) : (s->GetBlock() ? '#' : '_');
    }
    out += '\n';
  }
  return out;
}

}  // namespace oaktest

/*
 * Turns short level text into playable boards and puts the engine in a known state around each
 * test. The text from LevelRows travels in a LevelSpec, MakeLevel wraps it in data records and
 * publishes them as MapData::main, and BuildBoard or StartLevel then builds from there.
 * MapData::main and Slot::isFirstJellyComplete are statics that outlive a board, so both Fresh and
 * TearDown put them back. Registration order matters throughout, because the first template under
 * a name wins.
 */
#include "tests/level/level_fixture.h"

#include <sstream>

#include "board/animation_assistant.h"
#include "board/board_content.h"
#include "board/control_assistant.h"
#include "board/slot_for_chip.h"
#include "data/packet_game_level_data.h"
#include "data/packet_game_map_data.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/pool/templates.h"
#include "engine/render/camera.h"
#include "level/level_scene.h"
#include "pieces/spawn_string_block.h"

namespace oaktest {

using namespace oak;

std::string LevelRows(const std::vector<std::string>& rows, bool background) {
  std::map<std::pair<int, int>, std::string> cells;
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      // The sum gives N4 to N6. A step right changes it by 1 and a step up by 2 (mod 3), so no two
      // neighbours are equal: (0,0) is N4, (1,0) N5 and (0,1) N6.
      cells[{x, y}] = background ? "N" + std::to_string((x + 2 * y) % 3 + 4) : "0";
    }
  }
  const int h = static_cast<int>(rows.size());
  for (int r = 0; r < h; ++r) {
    std::istringstream in(rows[r]);
    std::string cell;
    for (int x = 0; in >> cell; ++x) {
      if (cell == ".") continue;
      // Rows come top first while y grows upwards: with five rows, r = 0 lands on y = 4 and r = 4
      // on y = 0. Cells beyond the grid enter the map but are never written out.
      cells[{x, h - 1 - r}] = cell == "x" ? "0" : cell;
    }
  }
  std::string out;
  // The level text runs from the bottom row up, left to right, so cell (x, y) is entry y *
  // kMaxWidth + x.
  for (int y = 0; y < kMaxHeight; ++y) {
    for (int x = 0; x < kMaxWidth; ++x) {
      if (!out.empty()) out += ',';
      out += cells[{x, y}];
    }
  }
  return out;
}

namespace {

void RegisterSpecials() {
  auto special = [](int kind, ChipType type, int colour, int power) {
    const std::string& name = SpawnStringBlock::Get(kind);
    if (name.empty() || engine::Templates::Has(name)) return;
    engine::Templates::Register(name, [type, colour, power](engine::GameObject& root) {
      auto* c = root.Add<TestSpecial>();
      c->chipType = type;
      c->id = colour;
      c->powerId = power;
    });
  };
  // The colour is added to the first kind of each group: k = 2 registers kinds 8, 14, 20 and 90,
  // all with id 2.
  for (int k = 0; k < 6; ++k) {
    special(6 + k, ChipType::SimpleBomb, k, 1);
    special(12 + k, ChipType::HBomb, k, 3);
    special(18 + k, ChipType::VBomb, k, 3);
    special(88 + k, ChipType::Chip2x2, k, 4);
  }
  special(24, ChipType::RainbowBomb, -1, 4);
}

}  // namespace

void LevelTest::SetUp() {
  EngineTest::SetUp();
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  analytics = std::make_shared<RecordingAnalyticsSink>();
  AnalyticsSink::Install(analytics);
  // Stand-ins first: the first template registered under a name is the one kept.
  RegisterSpecials();
  LevelScene::RegisterContent();
}

void LevelTest::Fresh() {
  MapData::main.reset();
  Slot::isFirstJellyComplete = true;
  // A fresh player too: a case's result (a streak, the balancing counters) must not reach the next.
  engine::Prefs::Reset();
  engine::Prefs::OpenInMemory();
  engine_->Reset();
  engine::Random::Global().Seed(12345);
  AnalyticsSink::Install(analytics);
  analytics->Clear();
  if (!realSpecials) RegisterSpecials();
  if (beforeContent) beforeContent();
  LevelScene::RegisterContent();
}

void LevelTest::TearDown() {
  engine::Input::Reset();
  MapData::main.reset();
  Slot::isFirstJellyComplete = true;
  EngineTest::TearDown();
}

void LevelTest::MakeLevel(const LevelSpec& spec) {
  PacketGameLevelData level;
  level.gid = spec.gid;
  level.map_count = 1;
  level.game_mode = static_cast<int>(spec.goal);
  level.move_count = spec.moves;
  level.collect_data = spec.collect;
  level.star_point_1 = 1000;
  level.star_point_2 = 3000;
  level.star_point_3 = 5000;
  PacketGameMapData board;
  board.gid = spec.gid;
  board.mid = 1;
  board.board_data = spec.board;
  board.drop_block_prob = spec.dropBlockProb;
  board.drop = spec.drop;
  board.road = spec.road;
  board.rotation = spec.rotation;
  board.moving = spec.moving;
  MapData::main = std::make_shared<MapData>(MapData::FromRecords(level, {board}));
}

void LevelTest::BuildBoard(const LevelSpec& spec) {
  BoardContent::CreatePools(nullptr, 12);
  engine::GameObject::Create("GameMain")->Add<GameMain>();
  engine::GameObject::Create("Board")->Add<BoardManager>();
  engine::GameObject::Create("Motion")->Add<AnimationAssistant>();
  MakeLevel(spec);
  bm()->StartBoard();
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      if (Slot* s = bm()->GetSlot(x, y)) s->transform()->SetLocalScale(engine::Vector3::one());
    }
  }
  RunFrames(2);
  // A failed ASSERT leaves only BuildBoard; the calling test runs on unless it checks for the
  // fatal failure itself.
  ASSERT_EQ(gm()->busy.gravity, 0);
}

bool LevelTest::StartLevel(const LevelSpec& spec) {
  MakeLevel(spec);
  LevelScene::Build();
  return WaitForInput();
}

bool LevelTest::WaitForInput(double maxSeconds) {
  return RunUntil([] { return ControlAssistant::IsInputOpen(); }, maxSeconds);
}

Chip* LevelTest::ChipAt(int x, int y) const {
  Slot* s = bm() ? bm()->GetSlot(x, y) : nullptr;
  return s ? s->GetChip() : nullptr;
}

int LevelTest::ColourAt(int x, int y) const {
  Chip* c = ChipAt(x, y);
  return c ? c->id : -1;
}

// Needs a built board and a main camera; unlike ChipAt it does not check for a missing one.
engine::Vector2 LevelTest::ScreenOf(int x, int y) const {
  engine::Vector3 w = bm()->GetSlotPosition(x, y);
  engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
  return {s.x, s.y};
}

void LevelTest::SetMovementIds(const std::vector<std::pair<std::pair<int, int>, int>>& ids) {
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      if (Chip* c = ChipAt(x, y)) c->movementID = 0;
    }
  }
  // Listed cells without a piece are skipped, and a cell listed twice keeps its last id.
  for (const auto& [cell, id] : ids) {
    if (Chip* c = ChipAt(cell.first, cell.second)) c->movementID = id;
  }
}

}  // namespace oaktest

// Cells and pieces sleep while nothing can change for them; the board must fall exactly as it
// does when every one of them runs every frame. Each case plays the same disturbed board twice
// from a fresh engine, once as it is and once with everything woken at the start of every
// frame, and compares the boards frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "board/animation_assistant.h"
#include "board/slot_gravity.h"
#include "data/level_file.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/pool/pools.h"
#include "tests/board/board_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardText;

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }
uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

struct Case {
  const char* name;
  int level;  // a built-in level, or 0 for the 9 x 9 board fed from its top row
  int frames;
};

class Sleeping : public oaktest::BoardTest {
 protected:
  // One disturbance, drawn from `rng`: crushes, pieces taken back or destroyed outright, pauses,
  // hints, new special pieces, pieces pushed off their cells or out of them, swaps.
  void Disturb(engine::Random& rng) {
    const int x = rng.Next(9), y = rng.Next(9);
    const int what = rng.Next(100);
    if (what < 60) {
      bm->SlotCrush(x, y, rng.Next(4) == 0, ScoreType::Match3, true, 0, rng.Range(-1, 6), Side::Null, false, -1, false);
    } else if (what < 68) {
      bm->AddPowerup(x, y, static_cast<Powerup>(rng.Range(1, 5)), -1);
    } else if (what < 76) {
      if (Chip* c = ChipAt(x, y)) engine::Pools::Despawn(c->gameObject());
    } else if (what < 80) {
      if (Chip* c = ChipAt(x, y)) engine::GameObject::Destroy(c->gameObject());
    } else if (what < 88) {
      if (Slot* s = At(x, y)) s->PauseGravity(rng.Range(0.05f, 0.5f));
    } else if (what < 91) {
      if (Chip* c = ChipAt(x, y)) c->CloseToYou(gm->eventCount, {1, 0, 0});
    } else if (what < 93) {
      if (Chip* c = ChipAt(x, y)) c->transform()->SetPosition(c->transform()->position() + engine::Vector3{3, 40, 0});
    } else if (what < 94) {
      if (Chip* c = ChipAt(x, y)) c->transform()->SetLocalPositionX(-20);
    } else if (what < 95) {
      if (Chip* c = ChipAt(x, y)) c->gameObject()->SetParent(bm->slotGroup.Get(), rng.Next(2) == 0);
    } else if (what < 97) {
      AnimationAssistant::SwapPiecesNow(ChipAt(x, y), ChipAt(x, y + 1));
    } else {
      gm->EventCounter();
    }
  }

  void WakeEverything() {
    SlotGravity::WakeAll();
    std::vector<engine::Scene*> scenes = eng().scenes().loadedScenes();
    scenes.push_back(eng().scenes().persistentScene());
    std::vector<Chip*> pieces;
    for (engine::Scene* scene : scenes) {
      for (const auto& root : scene->roots()) root->GetAllInChildren<Chip>(pieces, true);
    }
    for (Chip* c : pieces) c->Wake();
  }

  // One hash per frame of every cell's piece, its place and motion, and the busy counters.
  std::vector<uint64_t> Play(const Case& c, bool wakeEveryFrame) {
    TearDown();
    SetUp();
    if (wakeEveryFrame) eng().AddPhaseHook(engine::EnginePhase::PlatformEvents, [this] { WakeEverything(); });
    if (c.level == 0) {
      std::map<std::pair<int, int>, std::string> cells;
      for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
      Build(BoardText(cells));
    } else {
      auto file = LoadBuiltInLevel(c.level);
      if (!file) return {};
      MapData::main = std::make_shared<MapData>(file->ToMapData());
      bm->StartBoard();
      FinishEntrance();
    }
    std::vector<uint64_t> trace;
    engine::Random rng(static_cast<uint64_t>(c.level) + 7);
    int next = 0;
    for (int frame = 0; frame < c.frames; ++frame) {
      if (frame >= next) {
        Disturb(rng);
        next = frame + rng.Range(1, 6);
      }
      RunFrames(1);
      uint64_t h = 1469598103934665603ull;
      for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
          Chip* p = ChipAt(x, y);
          h = Mix(h, p ? static_cast<uint64_t>(p->id + 1) : 0);
          if (!p) continue;
          const engine::Vector3 at = p->transform()->localPosition();
          h = Mix(Mix(Mix(h, Bits(at.x)), Bits(at.y)), Bits(p->velocity));
          h = Mix(h, p->move() ? 1 : 0);
        }
      }
      h = Mix(Mix(Mix(h, static_cast<uint64_t>(gm->gravity)), static_cast<uint64_t>(gm->matching)),
              static_cast<uint64_t>(gm->score));
      trace.push_back(h);
    }
    trace.push_back(engine::Random::Global().Next(1 << 30));  // the same draws were made
    return trace;
  }
};

TEST_F(Sleeping, TheBoardFallsAsWhenEverythingRunsEveryFrame) {
  const Case cases[] = {
      {"9 x 9 board fed from the top", 0, 3000},
      {"level 3", 3, 900},
      {"level 5", 5, 900},
      {"level 8", 8, 900},
      {"level 11", 11, 900},
      {"level 14", 14, 900},
  };
  for (const Case& c : cases) {
    const std::vector<uint64_t> awake = Play(c, true);
    const std::vector<uint64_t> asIs = Play(c, false);
    ASSERT_EQ(awake.size(), asIs.size()) << c.name;
    ASSERT_FALSE(awake.empty()) << c.name;
    size_t first = 0;
    while (first < awake.size() && awake[first] == asIs[first]) ++first;
    EXPECT_EQ(first, awake.size()) << c.name << ": the boards part at frame " << first;
  }
}

}  // namespace

namespace {

TEST_F(Sleeping, ABoardAtRestSleepsAndACrushWakesTheCellsAbove) {
  Build(oaktest::BoardRows({"E:G E:G E:G", "N1 N2 N3", "N4 N5 N1", "N2 N3 N4"}));
  ASSERT_TRUE(Settle()) << Picture();
  RunFrames(1);
  auto asleep = [&](int x, int y) { return At(x, y)->slotGravity->asleep(); };
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 4; ++y) {
      EXPECT_TRUE(asleep(x, y)) << x << "," << y;
      EXPECT_TRUE(ChipAt(x, y)->asleep()) << "the piece resting in " << x << "," << y;
    }
  }
  // A piece nudged off its cell wakes and creeps back.
  Chip* nudged = ChipAt(0, 0);
  nudged->transform()->SetLocalPositionX(0.05f);
  EXPECT_FALSE(nudged->asleep());
  RunFrames(2);
  EXPECT_EQ(nudged->transform()->localPosition().x, 0);
  EXPECT_TRUE(nudged->asleep());
  // The middle cell empties: the cells next to it, among them those that fall into it, wake;
  // the top row sleeps on.
  ChipAt(1, 1)->HideChip(false);
  for (auto [x, y, awake] :
       {std::tuple{1, 2, true}, {0, 2, true}, {2, 2, true}, {0, 3, false}, {1, 3, false}, {2, 3, false}}) {
    EXPECT_EQ(!asleep(x, y), awake) << x << "," << y;
  }
  ASSERT_TRUE(Settle()) << Picture();
  RunFrames(1);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_TRUE(asleep(x, y)) << x << "," << y;
}

}  // namespace

// A collected bring-down piece flies to its goal counter as a bag: the goal counts when the bag
// lands, not before, and the level is not over while the bag is in the air.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "level/c_panel_game_ui.h"
#include "pieces/spawn_string_effect.h"
#include "tests/level/level_fixture.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

class GoalFlight : public oaktest::LevelTest {};

engine::GameObject* FindActive(engine::GameObject* o, const std::string& prefix) {
  if (!o->activeInHierarchy()) return nullptr;
  if (o->name().rfind(prefix, 0) == 0) return o;
  for (int i = 0; i < o->transform()->childCount(); ++i)
    if (engine::GameObject* f = FindActive(o->transform()->GetChild(i)->gameObject(), prefix)) return f;
  return nullptr;
}

engine::GameObject* ActiveBag() {
  const std::string& name = SpawnStringEffect::Get(static_cast<int>(SpawnStringEffectType::BringDownEffectSwallowBag));
  engine::SceneManager& scenes = engine::Engine::Current()->scenes();
  std::vector<engine::Scene*> all = scenes.loadedScenes();
  all.push_back(scenes.persistentScene());
  for (engine::Scene* s : all)
    for (auto& root : s->roots())
      if (engine::GameObject* f = FindActive(root.get(), name)) return f;
  return nullptr;
}

TEST_F(GoalFlight, TheBagFliesToItsCounterAndCountsOnLanding) {
  ASSERT_TRUE(StartLevel(
      {LevelRows({"R:G R:G R:G R:G R:G", ". . . N0D .", ". . . N3:BDE ."}), GoalTarget::BringDown, 20, "N0D:2"}));
  const int k = static_cast<int>(CollectBlockType::BringDown);
  // The piece under the goal piece goes; the goal piece falls onto the exit and is collected.
  ASSERT_EQ(ChipAt(3, 1)->chipType, ChipType::BringDown);
  bm()->SlotCrush(3, 0, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
  engine::GameObject* bag = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (bag = ActiveBag()) != nullptr; }, 3));
  const engine::Vector3 start = bag->transform()->position();
  ASSERT_NE(CPanelGameUI::Instance(), nullptr);
  const engine::Vector3 counter =
      CPanelGameUI::Instance()->GetCollectObjectGameCameraPosition(CollectBlockType::BringDown);
  ASSERT_GT(engine::Vector3::Distance(start, counter), 100.0f) << "the counter is above the board";
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[k], 2);
  float closest = engine::Vector3::Distance(start, counter);
  engine::Ref<engine::GameObject> flying(bag);
  bool countedInFlight = false;
  for (int f = 0; f < 240 && flying && flying->activeSelf(); ++f) {
    closest = std::min(closest, engine::Vector3::Distance(flying->transform()->position(), counter));
    const float left = engine::Vector3::Distance(flying->transform()->position(), counter);
    if (gm()->goals.countOfEachTargetCount[k] != 2 && left > 0.5f * engine::Vector3::Distance(start, counter))
      countedInFlight = true;
    RunFrames(1, 1.0 / 60);
  }
  EXPECT_FALSE(countedInFlight) << "not counted before the bag is most of the way there";
  RunUntil([&] { return gm()->goals.countOfEachTargetCount[k] == 1; }, 3);
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[k], 1) << "counted when it landed";
  // It is taken off just before it arrives, as every goal item is, when the counter bumps.
  EXPECT_LT(closest, 0.25f * engine::Vector3::Distance(start, counter)) << "the bag flew to the counter";
  EXPECT_EQ(gm()->goals.targetBringDownRemainCount, 1);
  EXPECT_TRUE(WaitForInput());
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[k], 1) << "counted once";
}

}  // namespace

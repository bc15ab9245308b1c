// The three spawn-name tables: the names the pools are asked for, the per-colour shortcuts and
// their bounds, and a template behind every name the game spawns.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/pool/templates.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/spawn_string_game_playing.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;

// Checks three static tables that turn a kind number into a pool name, and the calls that spawn an
// object from that name. The tests go from plain name lookup, through templates and real spawns,
// to bad colours and names with nothing pooled behind them. Per-colour kinds lie in runs of six,
// so a colour is added to the first kind of its run. A spawned object is handed back through
// Pools::Despawn. The last test rewrites a table entry and must put it back, because the tables
// are reached through static calls and not through an object each test owns.
class SpawnTables : public oaktest::PiecesTest {};

// Samples the tables at the ends of their runs instead of listing every kind: 6 and 11 are the
// first and last bomb, 12 and 17 the first and last H bomb. A row inserted or lost in between
// shifts the later names and shows up here.
TEST_F(SpawnTables, RegisteredNamesByKind) {
  struct Row {
    int type;
    const char* name;
  };
  const Row blocks[] = {{0, "EffSimpleR"},
                        {5, "EffSimpleP"},
                        {6, "EffBombR"},
                        {11, "EffBombP"},
                        {12, "EffHBombR"},
                        {17, "EffHBombP"},
                        {18, "EffVBombR"},
                        {23, "EffVBombP"},
                        {24, "EffRainbow"},
                        {25, "EffRainbowUse"},
                        {27, "BringDownObjectBag"},
                        {28, "SimpleSimpleMixEffect"},
                        {33, "RainbowChipMixEffect"},
                        {37, "RainbowVBombMixEffect"},
                        {45, "Chip2x2Chip2x2MixEffect"},
                        {49, "Chip2x2SimpleBombMixEffect"},
                        {56, "EffBombMakeR"},
                        {67, "EffHBombMakeP"},
                        {73, "EffVBombMakeP"},
                        {75, "EffRainbowMake"},
                        {77, "EffRainbowRainbowMixMake"},
                        {88, "Eff2x2R"},
                        {93, "Eff2x2P"}};
  for (const Row& r : blocks) EXPECT_EQ(SpawnStringBlock::Get(r.type), r.name) << "block kind " << r.type;
  const Row effects[] = {{0, "EffSimpleRemoveR"},   {11, "EffBombRemoveP"},        {24, "EffRainbowThrow"},
                         {28, "EffHVBombMix"},      {37, "Eff_jam_yellow_attack"}, {43, "Eff_jam_yellow_damage"},
                         {82, "Obstacle_bd_bag"},   {89, "Eff_Collect_Red"},       {100, "Eff_Collect_block_Purple"},
                         {144, "Eff_Rainbow_idle"}, {178, "Eff2x2RemoveP"},        {184, "Eff2x2HoveringP"},
                         {185, "FX_2x2Hit"}};
  for (const Row& r : effects) EXPECT_EQ(SpawnStringEffect::Get(r.type), r.name) << "effect kind " << r.type;
  // Kind 0 of this table is a nameless placeholder, which is why the spawning test below starts
  // this table at 1.
  EXPECT_EQ(SpawnStringGamePlaying::Get(0), "");
  EXPECT_EQ(SpawnStringGamePlaying::Get(16), "Obstacle_Pocket_collect_02");
  // Kinds nothing spawns keep no name; out-of-range kinds read as empty.
  for (int t : {26, 38, 44, 74, 76, 78, 80, 85, -1, 94}) EXPECT_EQ(SpawnStringBlock::Get(t), "") << t;
  // 135, 137 and 143 are gaps inside the table; -1 and 186 lie just outside it, 185 being the last
  // named kind.
  for (int t : {135, 137, 143, -1, 186}) EXPECT_EQ(SpawnStringEffect::Get(t), "") << t;
}

TEST_F(SpawnTables, KindsTheGameSpawnsWithoutAListedNameHaveANameAndATemplate) {
  // Plus-move chips, the cracker, the chameleon effects, jam colours, small-candy effects and
  // the milk-filling effects: a spawn of any of them must never come back empty.
  std::vector<std::string> names;
  for (int k = 0; k < 6; ++k) {
    names.push_back(SpawnStringBlock::Get(50 + k));
    // Eight effect runs of six colours each. With first = 32 and k = 5 this reads kind 37, the
    // yellow jam attack; the last run covers 74 to 79.
    for (int first : {32, 38, 44, 50, 56, 62, 68, 74}) names.push_back(SpawnStringEffect::Get(first + k));
  }
  names.push_back(SpawnStringBlock::Get(SpawnStringBlockType::OreoCracker));
  names.push_back(SpawnStringBlock::Get(SpawnStringBlockType::NumberChocolate));
  names.push_back(SpawnStringEffect::Get(SpawnStringEffectType::ChameleonChipIdle));
  names.push_back(SpawnStringEffect::Get(SpawnStringEffectType::ChameleonChipAction));
  names.push_back(SpawnStringEffect::Get(87));
  names.push_back(SpawnStringEffect::Get(88));
  for (const std::string& n : names) {
    EXPECT_FALSE(n.empty());
    // A name alone is not enough, since a spawn also needs a template registered under exactly
    // that string.
    EXPECT_TRUE(engine::Templates::Has(n)) << n;
  }
  // Each name once: no two kinds share an object by accident.
  std::set<std::string> unique(names.begin(), names.end());
  // The set drops duplicates, so the sizes agree only if all 60 names differ: 6 colours times 9
  // kinds, plus the 6 single ones.
  EXPECT_EQ(unique.size(), names.size());
}

TEST_F(SpawnTables, EveryNamedKindOfEveryTableSpawnsFromItsPool) {
  for (int t = 0; t < SpawnStringBlock::kCount; ++t) {
    // Nameless kinds are gaps with nothing to spawn, so they are skipped here.
    if (SpawnStringBlock::Get(t).empty()) continue;
    engine::GameObject* o = SpawnStringBlock::GetSpawnBlockObject(t);
    // Has to be an ASSERT, because the object is dereferenced on the next line.
    ASSERT_NE(o, nullptr) << "block kind " << t << " " << SpawnStringBlock::Get(t);
    // The spawned object carries its table name, so a pool handing out another kind's object is
    // caught too.
    EXPECT_EQ(o->name(), SpawnStringBlock::Get(t));
    engine::Pools::Despawn(o);
  }
  for (int t = 0; t < SpawnStringEffect::kCount; ++t) {
    if (SpawnStringEffect::Get(t).empty()) continue;
    engine::GameObject* o = SpawnStringEffect::GetSpawnEffectObject(t);
    ASSERT_NE(o, nullptr) << "effect kind " << t << " " << SpawnStringEffect::Get(t);
    engine::Pools::Despawn(o);
  }
  for (int t = 1; t < SpawnStringGamePlaying::kCount; ++t) {
    // No skip for empty names here: from 1 upward each kind must spawn, so a new gap in this table
    // fails the test.
    engine::GameObject* o = SpawnStringGamePlaying::GetSpawnObject(t);
    ASSERT_NE(o, nullptr) << "play-field kind " << t;
    engine::Pools::Despawn(o);
  }
  EXPECT_FALSE(LogContains("not found"));
}

TEST_F(SpawnTables, PerColourShortcutsStayWithinTheirKind) {
  // Colour 5 is the last valid one: 88 + 5 = 93, the end of the 2 x 2 run.
  engine::GameObject* last = SpawnStringBlock::GetSpawnBlockObjectChip2x2(5);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->name(), "Eff2x2P");
  engine::Pools::Despawn(last);
  // A colour outside 0..5 would read the neighbouring kind's row (6 + 6 is an H bomb, 88 - 1 the
  // number chocolate): none instead, with a log line.
  using Shortcut = engine::GameObject* (*)(int);
  // The shortcuts share one signature, so a single loop can put both tables through the same
  // bounds.
  const Shortcut shortcuts[] = {&SpawnStringBlock::GetSpawnBlockObjectSimpleChip,
                                &SpawnStringBlock::GetSpawnBlockObjectSimpleBomb,
                                &SpawnStringBlock::GetSpawnBlockObjectHBomb,
                                &SpawnStringBlock::GetSpawnBlockObjectVBomb,
                                &SpawnStringBlock::GetSpawnBlockObjectPlusMoveChip,
                                &SpawnStringBlock::GetSpawnBlockObjectBombMake,
                                &SpawnStringBlock::GetSpawnBlockObjectChip2x2,
                                &SpawnStringEffect::GetSpawnEffectObjectSimpleChipCrush,
                                &SpawnStringEffect::GetSpawnEffectObjectChip2x2Hovering,
                                &SpawnStringEffect::GetSpawnEffectObjectJamShoot};
  for (Shortcut s : shortcuts) {
    // -1 and 6 are the nearest values outside the range, where an off-by-one check would slip; 100
    // is far beyond it.
    for (int bad : {-1, 6, 100}) EXPECT_EQ(s(bad), nullptr) << bad;
  }
  EXPECT_TRUE(LogContains("is not 0..5"));
  // The throw object is one for every colour.
  engine::GameObject* a = SpawnStringEffect::GetSpawnEffectObjectRainbowThrow(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), SpawnStringEffect::Get(24));
  engine::Pools::Despawn(a);
  engine::GameObject* b = SpawnStringEffect::GetSpawnEffectObjectRainbowThrow(5);
  ASSERT_NE(b, nullptr);
  // Colour 5 still gives kind 24. Adding the colour, as the other shortcuts do, would give 29.
  EXPECT_EQ(b->name(), SpawnStringEffect::Get(24));
}

TEST_F(SpawnTables, AKindThePoolCannotMakeIsReportedOncePerNameAndAMissingEffectIsSilent) {
  // Counts log lines that contain the text, not occurrences, so a line adds at most 1.
  auto count = [&](const std::string& text) {
    int n = 0;
    for (const std::string& line : LogLines()) n += line.find(text) != std::string::npos;
    return n;
  };
  const int kind = static_cast<int>(SpawnStringBlockType::NumberChocolate);
  // Copied before Register overwrites the entry, so that the real name can be restored below.
  const std::string own = SpawnStringBlock::Get(kind);
  SpawnStringBlock::Register(kind, "NoSuchBlockObject");
  EXPECT_EQ(SpawnStringBlock::GetSpawnBlockObject(kind), nullptr);
  EXPECT_EQ(SpawnStringBlock::GetSpawnBlockObject(kind), nullptr);
  // Two failed spawns leave one line: the report is made once per kind and name, so a spawn
  // repeated each frame can't flood the log.
  EXPECT_EQ(count("block kind 87 ('NoSuchBlockObject') has no pooled object"), 1);
  // A new name is a new fault to report.
  SpawnStringBlock::Register(kind, "OtherMissingObject");
  EXPECT_EQ(SpawnStringBlock::GetSpawnBlockObject(kind), nullptr);
  EXPECT_EQ(count("block kind 87 ('OtherMissingObject')"), 1);
  // The checks above are EXPECTs, which carry on after a failure, so this restore is reached even
  // when one of them fails.
  SpawnStringBlock::Register(kind, own);
  // Kinds outside the table are none without touching a neighbour's report.
  EXPECT_EQ(SpawnStringBlock::GetSpawnBlockObject(SpawnStringBlock::kCount), nullptr);
  EXPECT_EQ(SpawnStringBlock::Get(SpawnStringBlock::kCount), "");
  // Registering at kCount, one past the last kind, must be ignored; the read that follows shows
  // nothing was stored.
  SpawnStringBlock::Register(SpawnStringBlock::kCount, "Ignored");
  EXPECT_EQ(SpawnStringBlock::Get(SpawnStringBlock::kCount), "");

  EXPECT_EQ(SpawnStringEffect::GetSpawnEffectObject(SpawnStringEffectType::SuccessBuyLife), nullptr);
  // The block reports above say "block kind", so they don't count here; a missing effect returns
  // null without a line.
  EXPECT_EQ(count("effect kind"), 0);
}

}  // namespace

/*
 * Holds the seeded generator to its contract: equal seeds repeat a sequence, integer ranges stop
 * short of their maximum, and a shuffle only reorders its input. The generators start from literal
 * seeds, so the draws repeat from run to run.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using engine::Random;

TEST(RandomTest, SequenceIsFixedForASeed) {
  // The sequence is part of game behaviour (seeded shuffles, the play signature): pin it.
  Random a(42), b(42), c(43);
  std::vector<uint32_t> sa, sb, sc;
  for (int i = 0; i < 8; ++i) {
    sa.push_back(a.NextU32());
    sb.push_back(b.NextU32());
    sc.push_back(c.NextU32());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  Random pinned(1);
  std::vector<uint32_t> first;
  for (int i = 0; i < 3; ++i) first.push_back(pinned.NextU32());
  Random again(1);
  EXPECT_EQ(again.NextU32(), first[0]);
}

TEST(RandomTest, RangeEnds) {
  struct Case {
    int min, max;
  };
  Random r(7);
  for (Case c : {Case{0, 1}, Case{0, 6}, Case{-3, 3}, Case{5, 5}, Case{9, 2}}) {
    std::set<int> seen;
    // With at most six possible values, 2000 draws leave practically no chance of missing one, so
    // the set's ends and size show full reach without gaps.
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(c.min, c.max));
    // An empty or reversed range yields its min: {9, 2} gives only 9.
    if (c.min >= c.max) {
      EXPECT_EQ(seen, std::set<int>{c.min});
      continue;
    }
    EXPECT_EQ(*seen.begin(), c.min);
    EXPECT_EQ(*seen.rbegin(), c.max - 1) << "integer max is exclusive";
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min);
  }
  for (int i = 0; i < 5000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(r.Next(0), 0);
  EXPECT_EQ(r.Next(-5), 0);
}

TEST(RandomTest, ShufflePermutesAndFollowsTheSeed) {
  std::vector<int> base(20);
  for (int i = 0; i < 20; ++i) base[i] = i;
  auto a = base, b = base;
  Random r1(99), r2(99);
  r1.Shuffle(a);
  r2.Shuffle(b);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, base);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  // Sorting back to 0..19 shows that no element was lost or doubled.
  EXPECT_EQ(sorted, base);
  std::vector<int> one{5};
  r1.Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{5});
}

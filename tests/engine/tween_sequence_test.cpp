/*
 * Checks sequences: how appended, joined and inserted parts are laid out on one timeline, how
 * delays, loops and nesting stretch it, and what ends a part or the whole. Tests build a sequence,
 * run a counted number of 1/60 s frames and compare positions, callbacks and the active state. The
 * parts use linear easing wherever a position is sampled midway, so expected values are plain
 * fractions of the way. Being closed once started or nested is the rule behind the refusals in the
 * last test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class SequenceTest : public oaktest::EngineTest {
 protected:
  // The base set-up runs first, so the object is made in the engine state it prepares.
  void SetUp() override {
    EngineTest::SetUp();
    go = GameObject::Create("seq");
    t = go->transform();
  }
  Vector3 P() const { return t->localPosition(); }
  // Sets Linear because a tween without an ease would follow OutQuad, and the sampled positions
  // would no longer be proportional to time.
  Tween X(float to, float d) { return Tweens::LocalMoveX(t, to, d).SetEase(Ease::Linear); }
  Tween Y(float to, float d) { return Tweens::LocalMoveY(t, to, d).SetEase(Ease::Linear); }
  // Serves both as the sequence's target and as the object that X and Y move.
  GameObject* go = nullptr;
  Transform* t = nullptr;
  std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackTiming) {
  Sequence s = Tweens::CreateSequence(go);
  // Append and AppendInterval push the end of the timeline out. Join starts together with the part
  // appended before it, and Insert takes an absolute time; neither makes this sequence longer, so
  // the length is 0.5 + 0.25 + 0.5 = 1.25 s.
  s.Append(X(1, 0.5f))        // 0.0 - 0.5
      .Join(Y(2, 0.25f))      // 0.0 - 0.25
      .AppendInterval(0.25f)  // 0.5 - 0.75
      .AppendCallback([&] { log.push_back("cb@0.75"); })
      .Append(X(3, 0.5f))  // 0.75 - 1.25, starts where the first move ended
      .Insert(0.5f, Tweens::LocalMoveZ(t, 4, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.1f, [&] { log.push_back("cb@0.1"); })
      .OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

  struct Sample {
    // Counted from the start of the sequence, not from the sample before.
    int frame;
    Vector3 p;
    // Number of callbacks that have fired by this frame.
    size_t logSize;
  };
  const Sample samples[] = {
      {6, {0.2f, 0.8f, 0}, 1},   // 0.1 s: callback at 0.1 fired
      {15, {0.5f, 2, 0}, 1},     // 0.25 s: the joined move is done
      {30, {1, 2, 0}, 1},        // 0.5 s
      {39, {1, 2, 1.2f}, 1},     // 0.65 s: inside the interval; the inserted move runs
      {45, {1, 2, 2}, 2},        // 0.75 s: callback
      {60, {2, 2, 4}, 2},        // 1.0 s
      {74, {2.9333f, 2, 4}, 2},  // one frame before the end
  };
  int frame = 0;
  for (const auto& sm : samples) {
    // Runs only the difference to the previous sample, for instance 9 frames from 6 to 15.
    RunFrames(sm.frame - frame);
    frame = sm.frame;
    SCOPED_TRACE(sm.frame);
    EXPECT_NEAR(P().x, sm.p.x, 1e-3f);
    EXPECT_NEAR(P().y, sm.p.y, 1e-3f);
    EXPECT_NEAR(P().z, sm.p.z, 1e-3f);
    EXPECT_EQ(log.size(), sm.logSize);
  }
  // 1.25 s is 75 frames; after 74 the sequence must still be alive.
  EXPECT_TRUE(s.IsActive());
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"cb@0.1", "cb@0.75", "done"}));
  EXPECT_EQ(P(), (Vector3{3, 2, 4}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, SequenceAndChildDelaysCount) {
  Sequence s = Tweens::CreateSequence(go);
  // The delays add up: 0.5 s for the sequence and 0.25 s for the child make 45 frames before x
  // moves. The move takes 30 more, so frame 60 is half way and frame 75 completes.
  s.Append(X(1, 0.5f).SetDelay(0.25f)).SetDelay(0.5f);
  int done = 0;
  s.OnComplete([&] { ++done; });
  RunFrames(45);  // 0.75 s: the sequence delay and the child delay are over
  EXPECT_NEAR(P().x, 0, 1e-4f);
  RunFrames(15);
  EXPECT_NEAR(P().x, 0.5f, 1e-3f);
  RunFrames(14);
  EXPECT_EQ(done, 0);
  RunFrames(1);
  EXPECT_EQ(done, 1);
}

TEST_F(SequenceTest, RestartLoopsReplayCallbacksAndYoyoEndsOnTheStart) {
  int calls = 0, childDone = 0, done = 0;
  Sequence restart = Tweens::CreateSequence(go);
  restart.Append(X(1, 0.25f).OnComplete([&] { ++childDone; }))
      .AppendCallback([&] { ++calls; })
      .SetLoops(3, LoopType::Restart)
      .OnComplete([&] { ++done; });
  RunFrames(20);  // 0.333 s: second play, x rewound to its start and moving again
  // One play is 15 frames, so frame 20 is 5 frames into the second: 5/15 of the way.
  EXPECT_NEAR(P().x, 1.0f / 3, 1e-3f);
  EXPECT_EQ(calls, 1);
  // Frame 45 ends the third play. The callback and the child's completion count once per play, the
  // sequence's completion once in total.
  RunFrames(25);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(childDone, 3);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(P().x, 1.0f);

  // Yoyo: 8 plays, like a piece bounce; an even count ends where it began.
  GameObject* other = GameObject::Create("yoyo");
  // One play is 0.2 s or 12 frames, so 8 plays take 96. The second play runs the parts in reverse:
  // first the scale from 2 to 1, then the move from 1 to 0.
  Sequence yoyo = Tweens::CreateSequence(other);
  yoyo.Append(Tweens::LocalMoveY(other->transform(), 1, 0.1f).SetEase(Ease::Linear))
      .Append(Tweens::ScaleX(other->transform(), 2, 0.1f).SetEase(Ease::Linear))
      .SetLoops(8, LoopType::Yoyo);
  RunFrames(18);  // 0.3 s: second play, backwards, where the scale part meets the move
  EXPECT_NEAR(other->transform()->localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(other->transform()->localPosition().y, 1.0f, 1e-3f);
  RunFrames(3);  // 0.35 s: the move part going back
  EXPECT_NEAR(other->transform()->localPosition().y, 0.5f, 1e-3f);
  RunFrames(96 - 21);
  EXPECT_FALSE(yoyo.IsActive());
  EXPECT_NEAR(other->transform()->localPosition().y, 0, 1e-5f);
  EXPECT_NEAR(other->transform()->localScale().x, 1, 1e-5f);
}

TEST_F(SequenceTest, EndlessWaitMoveWaitFadeLoop) {
  Sequence s = Tweens::CreateSequence(go);
  // A play lasts 2 s, so 4.75 s is two full plays and 0.75 s: the 0.5 s wait and half of the 0.5 s
  // move to 2, which gives x = 1.
  s.AppendInterval(0.5f).Append(X(2, 0.5f)).AppendInterval(0.5f).Append(Y(1, 0.5f)).SetLoops(-1);
  RunFrames(60 * 4 + 45);  // 4.75 s: third two-second play, half way through the move
  EXPECT_NEAR(P().x, 1.0f, 1e-3f);
  EXPECT_NEAR(P().y, 0.0f, 1e-3f) << "rewound at the restart";
  EXPECT_TRUE(s.IsActive());
  EXPECT_EQ(s.CompletedLoops(), 2);
}

TEST_F(SequenceTest, KillingAChildTargetLeavesTheRestPlaying) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Sequence s = Tweens::CreateSequence(go);
  int aDone = 0, done = 0;
  s.Append(Tweens::LocalMoveX(a->transform(), 5, 0.5f).OnComplete([&] { ++aDone; }))
      .Join(Tweens::LocalMoveX(b->transform(), 5, 0.5f))
      .OnComplete([&] { ++done; });
  RunFrames(10);
  // Takes out only the one child that moves a; the sequence targets another object and goes on.
  EXPECT_EQ(Tweens::Kill(a), 1);
  float ax = a->transform()->localPosition().x;
  GameObject::Destroy(b);
  // Frame 40 is past the 30 frames the sequence lasts.
  RunFrames(30);
  // The killed child stays where it was and does not jump to its end.
  EXPECT_EQ(a->transform()->localPosition().x, ax);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(done, 1) << "the sequence itself completes";
}

TEST_F(SequenceTest, DestroyedSequenceTargetKillsEverythingSilently) {
  GameObject* a = GameObject::Create("a");
  Sequence s = Tweens::CreateSequence(go);
  int calls = 0;
  // Its own target stays alive to the end, so only the loss of the sequence can stop this child.
  Tween child = Tweens::LocalMoveX(a->transform(), 5, 0.5f).OnComplete([&] { ++calls; });
  s.Append(child).AppendCallback([&] { ++calls; }).OnComplete([&] { ++calls; });
  RunFrames(5);
  EXPECT_TRUE(child.IsActive());
  GameObject::Destroy(go);
  RunFrames(60);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(child.IsActive());
  EXPECT_EQ(calls, 0);
}

TEST_F(SequenceTest, NestedSequencesAndCompleteAll) {
  Sequence inner = Tweens::CreateSequence(go);
  inner.Append(X(1, 0.5f)).Append(X(2, 0.5f)).OnComplete([&] { log.push_back("inner"); });
  Sequence outer = Tweens::CreateSequence(go);
  // The whole inner sequence is placed as one part, from 0.5 s to 1.5 s.
  outer.Append(Y(1, 0.5f)).Append(inner).AppendCallback([&] { log.push_back("cb"); });
  outer.OnComplete([&] { log.push_back("outer"); });
  RunFrames(45);  // 0.75 s: inside the inner sequence's first move
  EXPECT_NEAR(P().x, 0.5f, 1e-3f);
  // Finishes the parts in timeline order, so the inner completion comes first, then the callback
  // behind it, and the outer completion last.
  Tweens::CompleteAll();
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "cb", "outer"}));
  EXPECT_EQ(P(), (Vector3{2, 1, 0}));
}

TEST_F(SequenceTest, OnlyFreshTweensJoinAndStartedSequencesAreClosed) {
  Tween running = X(1, 1);
  // One frame is enough for the tween to count as started, and a sequence refuses it from then on.
  RunFrames(1);
  Sequence s = Tweens::CreateSequence(go);
  s.Append(running);
  EXPECT_TRUE(LogContains("only a fresh tween"));
  // Appending a sequence to itself must not hang or recurse.
  s.Append(s);
  s.AppendInterval(0.1f);
  // Starts the sequence, which closes it for the next Append.
  RunFrames(1);
  s.Append(Y(1, 1));
  EXPECT_TRUE(LogContains("once it has started"));

  Sequence a = Tweens::CreateSequence(go);
  Sequence b = Tweens::CreateSequence(go);
  a.Append(b);
  b.Append(a);
  EXPECT_TRUE(LogContains("or joined another")) << "a nested sequence is closed, so no cycle can form";
  RunFrames(2);  // no endless recursion
  EXPECT_FALSE(a.IsActive());

  Sequence loopy = Tweens::CreateSequence(go);
  // An endless child would give the sequence no end. The request is logged, and the sequence is
  // still over within ten frames.
  loopy.Append(Y(3, 0.1f).SetLoops(-1));
  EXPECT_TRUE(LogContains("endless loops inside a sequence"));
  RunFrames(10);
  EXPECT_FALSE(loopy.IsActive());
}

}  // namespace

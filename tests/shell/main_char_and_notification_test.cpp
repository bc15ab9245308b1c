// The main characters the UI manager places (from the character pool, by expression) and the
// local notifications it plans while the app is in the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/pool/pool.h"
#include "engine/render/skeleton_animation.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "shell/game_pools.h"
#include "shell/local_notification_service.h"
#include "shell/main_char.h"
#include "tests/shell/shell_fixture.h"

namespace {

// Places main characters from the shared character pool and watches their animation, their
// movement and their return, then checks the reminders planned when the app loses focus. The tests
// boot to the lobby first, because the UI manager and the pool are taken from the running app.
// Characters spawned directly are despawned at the end of a round, so the next one starts from a
// fresh state. The reminder test installs its recording service before the boot and then drives
// the app only through focus changes.
class MainCharTest : public oaktest::ShellTest {};

TEST_F(MainCharTest, ExpressionsPickTheCharactersAnimations) {
  BootToLobby();
  struct Case {
    int charNo;
    const char* expression;
    std::vector<std::string> allowed;  // empty: unchanged from "Normal"
  };
  // Several names mean that one of them is picked, so a test may accept any of the set. The same
  // expression can differ by character: AMAZING has one animation for 1 and two for 2. GRUMPY is
  // not known and leaves "Normal" in place, as does NORMAL for character 3.
  const Case cases[] = {
      {1, "STATIC", {"Normal"}},
      {1, "NORMAL", {"Idle"}},
      {2, "HAPPY", {"Smile01", "Smile02", "Smile03"}},
      {1, "AMAZING", {"Surprised"}},
      {2, "AMAZING", {"Surprised", "Surprised02"}},
      {1, "GRUMPY", {"Normal"}},
      {3, "NORMAL", {"Normal"}},
  };
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    // Character 1 is placed in all cases, with STATIC giving the "Normal" start. The case's own
    // number goes only to the animation call, so it chooses the set of names and not the object.
    engine::Transform* t = ui()->SetMainChar(1, holder->transform(), "STATIC");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject()->parent(), holder);
    EXPECT_EQ(t->gameObject()->GetSiblingIndex(), 0);
    auto* skel = t->gameObject()->Get<engine::SkeletonAnimation>();
    ASSERT_NE(skel, nullptr);
    ui()->SetMainCharAnimation(c.charNo, skel, c.expression);
    const std::string shown = skel->currentAnimationName();
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), shown), c.allowed.end()) << shown;
    oak::PoolChar()->Despawn(t->gameObject());
  }
}

TEST_F(MainCharTest, APlainFaceBobsAndBlinksAHappyOneOnlyBobs) {
  BootToLobby();
  engine::GameObject* holder = engine::CreateUIObject("Holder");
  struct Case {
    const char* expression;
    bool blinks;
  };
  for (const Case& c : {Case{"STATIC", true}, Case{"HAPPY", false}}) {
    SCOPED_TRACE(c.expression);
    engine::Transform* t = ui()->SetMainChar(1, holder->transform(), c.expression);
    ASSERT_NE(t, nullptr);
    engine::GameObject* face = t->gameObject()->Find("Face");
    ASSERT_NE(face, nullptr);
    auto* img = face->Get<engine::Image>();
    auto* rt = static_cast<engine::RectTransform*>(face->transform());
    RunFrames(1);
    // The resting sprite is remembered after one frame, so that a return from a blink can be
    // recognised.
    const std::string still = img->sprite();
    float low = rt->anchoredPosition().y, high = low;
    bool blinked = false, backAfterBlink = false;
    for (int i = 0; i < 60 * 4; ++i) {
      RunFrames(1);
      low = std::min(low, rt->anchoredPosition().y);
      high = std::max(high, rt->anchoredPosition().y);
      if (img->sprite() == "char_Idle") blinked = true;
      // Counts only after a blink has been seen; otherwise the resting sprite of the very first
      // frame would already pass.
      if (blinked && img->sprite() == still) backAfterBlink = true;
    }
    // The height is sampled over 240 frames. The swing must lie between 6 and 9 units, which rules
    // out both a face that stands still and one that jumps.
    EXPECT_GT(high - low, 6.0f) << "the face bobs";
    EXPECT_LT(high - low, 9.0f);
    EXPECT_EQ(blinked, c.blinks);
    EXPECT_EQ(backAfterBlink, c.blinks) << "a blink is a moment";
    oak::PoolChar()->Despawn(t->gameObject());
  }
}

TEST_F(MainCharTest, APlacedCharacterIsTakenFromThePoolAndGivenBack) {
  BootToLobby();
  engine::Pool* pool = oak::PoolChar();
  ASSERT_NE(pool, nullptr);
  engine::GameObject* spot = engine::CreateUIObject("Spot");
  auto* show = spot->Add<oak::MainCharShow>();
  show->MainCharNo = 2;
  show->Expression = "HAPPY";
  // The number and the expression are set before this frame, in which the component fetches its
  // character.
  RunFrames(1);
  // A reference that turns false once its object is destroyed, which lets the test tell a
  // despawned character from a deleted one.
  engine::Ref<engine::GameObject> ch = show->MainChar;
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->parent(), spot);
  EXPECT_EQ(pool->SpawnedCount(), 1);
  show->HideMainChar();
  EXPECT_EQ(pool->SpawnedCount(), 0);
  ASSERT_TRUE(ch) << "back in its pool, not destroyed";

  // A spot destroyed with its character: the pool forgets the character, and the next one comes.
  engine::GameObject* other = engine::CreateUIObject("Other");
  auto* spawn = other->Add<oak::MainCharSpawn>();
  RunFrames(2);
  ASSERT_TRUE(spawn->MainChar);
  // Takes the character down as a child, without a despawn. The pool must still lower its count to
  // 0 and be able to serve the next spot.
  engine::GameObject::Destroy(other);
  RunFrames(2);
  EXPECT_EQ(pool->SpawnedCount(), 0);
  engine::GameObject* again = engine::CreateUIObject("Again");
  auto* next = again->Add<oak::MainCharSpawn>();
  RunFrames(2);
  EXPECT_TRUE(next->MainChar);
}

// The device's notification manager as the tests see it: every call, in order.
class RecordingNotifications : public oak::LocalNotificationService {
 public:
  std::vector<std::string> calls;
  bool IsInitialized() override { return true; }
  void Schedule(int id, const std::string& title, const std::string&, engine::DateTime, bool) override {
    // A missing title adds a word to the entry, so a reminder without text fails the comparison of
    // the whole list.
    calls.push_back("schedule " + std::to_string(id) + (title.empty() ? " untitled" : ""));
  }
  void Cancel(int id) override { calls.push_back("cancel " + std::to_string(id)); }
  void DismissAllShown() override { calls.push_back("dismiss"); }
};

TEST_F(MainCharTest, RetentionRemindersAreScheduledInTheBackgroundAndCancelledInFront) {
  auto service = std::make_shared<RecordingNotifications>();
  oak::LocalNotificationService::Install(service);
  BootToLobby();
  eng().SendApplicationFocus(false);
  // Losing focus twice in a row must not pile up reminders: an id is cancelled just before it is
  // scheduled, so the second round gives the same six calls again. The list is not cleared after
  // the boot, so equality also shows that the start asked for nothing.
  eng().SendApplicationFocus(false);
  const std::vector<std::string> once = {"cancel 101",   "schedule 101", "cancel 102",
                                         "schedule 102", "cancel 103",   "schedule 103"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(service->calls, twice) << "each scheduling replaces the same id";
  service->calls.clear();
  eng().SendApplicationFocus(true);
  // Coming back first removes what is already shown, then cancels the three that are still
  // planned.
  EXPECT_EQ(service->calls, (std::vector<std::string>{"dismiss", "cancel 101", "cancel 102", "cancel 103"}));

  // Without an initialised manager nothing is asked of it.
  oak::LocalNotificationService::Reset();
  eng().SendApplicationFocus(false);
  // Still the four calls from the return to the front, so the service that was taken out heard
  // nothing more.
  EXPECT_EQ(service->calls.size(), 4u);
}

}  // namespace

// Per-frame input state: touch phases, buttons, keys, the back key and the SDL translation.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/input_helpers.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

// Events are queued on the static Input state, each frame's poll applies them, and a Probe
// component copies what Input then reports into one FrameState per Update. The tests compare those
// snapshots by index, where 0 is the first frame after MakeProbe. Helpers such as Tap, PointerDown
// and Back step frames of their own, which count towards the expected totals. The Input::Queue
// calls and FeedSdlEvent only hand events over and need a RunFrames after them.
struct FrameState {
  int touches = 0;
  // Also the value in a frame without touches, so it means something only when touches is above 0.
  TouchPhase phase = TouchPhase::Began;
  Vector2 position{};
  Vector2 delta{};
  bool down = false, held = false, up = false, canceled = false;
  bool rightDown = false;
  bool back = false, escapeUp = false, escapeDown = false, shift = false;
  std::string typed;
};

// Records what game code would read in Update, frame by frame.
class Probe : public engine::Component {
 public:
  std::vector<FrameState> frames;
  // Makes this probe consume the back key, which hides it from components updated later in the
  // same frame.
  bool useBack = false;
  void Update() override {
    FrameState f;
    f.touches = Input::touchCount();
    if (f.touches > 0) {
      engine::Touch t = Input::GetTouch(0);
      f.phase = t.phase;
      f.position = t.position;
      f.delta = t.deltaPosition;
    }
    f.down = Input::GetMouseButtonDown(0);
    f.held = Input::GetMouseButton(0);
    f.up = Input::GetMouseButtonUp(0);
    f.canceled = Input::GetMouseButtonCanceled(0);
    f.rightDown = Input::GetMouseButtonDown(1);
    f.back = Input::BackKeyUp();
    f.escapeUp = Input::GetKeyUp(KeyCode::Escape);
    f.escapeDown = Input::GetKeyDown(KeyCode::Escape);
    f.shift = Input::GetKey(KeyCode::LeftShift);
    f.typed = Input::inputString();
    // Runs after f.back was read, so the consuming probe still records the key it used.
    if (useBack && f.back) Input::UseBackKey();
    frames.push_back(f);
  }
};

class InputStateTest : public oaktest::EngineTest {
 protected:
  Probe* MakeProbe() {
    auto* p = engine::GameObject::Create("probe")->Add<Probe>();
    RunFrames(1);  // started
    // Drops what the start-up frame recorded, so that index 0 is the first frame the test causes.
    p->frames.clear();
    return p;
  }
};

TEST_F(InputStateTest, TapGivesOneBeganAndOneEndedFrame) {
  Probe* p = MakeProbe();
  oaktest::Tap({100, 200});
  RunFrames(1);
  // Tap steps two frames, one for the press and one for the release, and RunFrames adds the third.
  ASSERT_EQ(p->frames.size(), 3u);
  EXPECT_EQ(p->frames[0].touches, 1);
  EXPECT_EQ(p->frames[0].phase, TouchPhase::Began);
  EXPECT_TRUE(p->frames[0].down && p->frames[0].held && !p->frames[0].up);
  EXPECT_EQ(p->frames[0].position, (Vector2{100, 200}));
  // The touch is still counted in its Ended frame, although the button is no longer held, and is
  // gone one frame later.
  EXPECT_EQ(p->frames[1].touches, 1);
  EXPECT_EQ(p->frames[1].phase, TouchPhase::Ended);
  EXPECT_TRUE(!p->frames[1].down && !p->frames[1].held && p->frames[1].up);
  EXPECT_EQ(p->frames[2].touches, 0);
  EXPECT_FALSE(p->frames[2].up);
}

TEST_F(InputStateTest, PressAndReleaseArrivingInOneFrameAreSplitOverFrames) {
  Probe* p = MakeProbe();
  // A fast double click: all four edges arrive before one poll.
  Input::QueuePointerDown({10, 10});
  Input::QueuePointerUp({10, 10});
  Input::QueuePointerDown({12, 10});
  Input::QueuePointerUp({12, 10});
  RunFrames(5);
  // Pairs of (down, up) per frame. Four queued edges spread over four frames and the fifth is
  // quiet; applied all at once, the two clicks would merge or vanish.
  std::vector<std::pair<bool, bool>> edges;
  for (auto& f : p->frames) edges.push_back({f.down, f.up});
  std::vector<std::pair<bool, bool>> want = {
      {true, false}, {false, true}, {true, false}, {false, true}, {false, false}};
  EXPECT_EQ(edges, want);
  // The second press brings its own position, x = 12, in the frame where its edge is applied.
  EXPECT_EQ(p->frames[2].position, (Vector2{12, 10}));
  EXPECT_EQ(Input::queuedCount(), 0u);
}

TEST_F(InputStateTest, HeldTouchIsMovedWhileMovingAndStationaryOtherwise) {
  Probe* p = MakeProbe();
  oaktest::PointerDown({100, 100});
  oaktest::PointerMove({110, 100});
  oaktest::PointerMove({130, 90});
  RunFrames(1);
  oaktest::PointerUp({130, 90});
  // Each of the four pointer helpers steps one frame and RunFrames(1) adds the still one: 3 + 1 +
  // 1 = 5.
  ASSERT_EQ(p->frames.size(), 5u);
  std::vector<TouchPhase> phases;
  for (auto& f : p->frames) phases.push_back(f.phase);
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                             TouchPhase::Stationary, TouchPhase::Ended}));
  EXPECT_EQ(p->frames[1].delta, (Vector2{10, 0}));
  // Deltas run from frame to frame: (130 - 110, 90 - 100) = (20, -10). Measured from the press it
  // would be (30, -10).
  EXPECT_EQ(p->frames[2].delta, (Vector2{20, -10}));
  EXPECT_EQ(p->frames[3].delta, (Vector2{0, 0}));
}

// The back key counts once, in the frame Escape is released, and only on Android.
TEST_F(InputStateTest, BackKeyOnlyOnReleaseAndOnlyOnAndroid) {
  struct Case {
    bool android;
    bool wantBack;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.android ? "android" : "desktop");
    Input::SetAndroid(c.android);
    Probe* p = MakeProbe();
    oaktest::Back();
    RunFrames(1);
    // Back steps a press frame and a release frame; the extra frame shows that the key is not
    // reported twice.
    ASSERT_EQ(p->frames.size(), 3u);
    EXPECT_TRUE(p->frames[0].escapeDown);
    EXPECT_FALSE(p->frames[0].back);     // not on the press
    EXPECT_TRUE(p->frames[1].escapeUp);  // the raw key is seen everywhere
    EXPECT_EQ(p->frames[1].back, c.wantBack);
    EXPECT_FALSE(p->frames[2].back);
    EXPECT_EQ(Input::touchSupported(), c.android);
    engine::GameObject::Destroy(p->gameObject());
  }
}

TEST_F(InputStateTest, UsedBackKeyIsNotSeenByLaterReaders) {
  Probe* first = MakeProbe();
  first->useBack = true;
  Probe* second = MakeProbe();
  // Making the second probe stepped a frame that the first one recorded too, so it is cleared
  // again to line up both lists.
  first->frames.clear();
  oaktest::Back();
  ASSERT_EQ(first->frames.size(), 2u);
  ASSERT_EQ(second->frames.size(), 2u);
  EXPECT_TRUE(first->frames[1].back);
  EXPECT_FALSE(second->frames[1].back);
  // Using the back key hides only the back reading; the raw Escape release stays visible.
  EXPECT_TRUE(second->frames[1].escapeUp);
}

TEST_F(InputStateTest, KeysAreHeldUntilReleasedAndEditingKeysType) {
  Probe* p = MakeProbe();
  Input::QueueKeyDown(KeyCode::LeftShift);
  // No further events arrive in these frames, so the key has to stay held from the stored state
  // alone.
  RunFrames(3);
  Input::QueueKeyUp(KeyCode::LeftShift);
  RunFrames(1);
  ASSERT_EQ(p->frames.size(), 4u);
  EXPECT_TRUE(p->frames[0].shift && p->frames[1].shift && p->frames[2].shift);
  EXPECT_FALSE(p->frames[3].shift);
  p->frames.clear();
  oaktest::TypeText("ab");
  oaktest::Key(KeyCode::Backspace);
  oaktest::Key(KeyCode::Return);
  // TypeText takes one frame and each Key call two, a press that types and a release that does
  // not: 1 + 2 + 2 = 5.
  ASSERT_EQ(p->frames.size(), 5u);
  EXPECT_EQ(p->frames[0].typed, "ab");
  EXPECT_EQ(p->frames[1].typed, "\b");
  EXPECT_EQ(p->frames[2].typed, "");
  EXPECT_EQ(p->frames[3].typed, "\n");
}

// SDL_Event is a union, so it is zeroed first, and only the member that belongs to the type is
// filled in.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST_F(InputStateTest, SdlEventsMapThroughTheWindowMappingToScreenSpace) {
  Probe* p = MakeProbe();
  // A window twice the canvas size with a 40 px bar on the left.
  Input::SetWindowToCanvas(0.5f, {40, 0});
  // (440 - 40) x 0.5 = 200 and 200 x 0.5 = 100: the bar is taken off in window pixels before
  // scaling. Scaling first would give x = 180.
  EXPECT_TRUE(Input::FeedSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 440, 200, SDL_BUTTON_LEFT)));
  RunFrames(1);
  ASSERT_EQ(p->frames.size(), 1u);
  EXPECT_TRUE(p->frames[0].down);
  // Canvas (200, 100) from the top left is screen (200, 1180) from the bottom left.
  EXPECT_EQ(p->frames[0].position, (Vector2{200, static_cast<float>(engine::Screen::height()) - 100}));

  Input::FeedSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 440, 200, SDL_BUTTON_RIGHT));
  // SDL's key for the Android back button, which is treated as Escape.
  Input::FeedSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
  Input::FeedSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK, true));  // auto-repeat is no new press
  RunFrames(1);
  EXPECT_TRUE(p->frames[1].rightDown);
  EXPECT_TRUE(p->frames[1].escapeDown);
  Input::FeedSdlEvent(KeyEvent(SDL_KEYUP, SDLK_AC_BACK));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // One character of two UTF-8 bytes, copied into the event's fixed array; both bytes must come
  // through in the typed text.
  std::snprintf(text.text.text, sizeof(text.text.text), "%s", "\xC3\xA9");
  Input::FeedSdlEvent(text);
  RunFrames(1);
  EXPECT_TRUE(p->frames[2].back);
  EXPECT_EQ(p->frames[2].typed, "\xC3\xA9");

  // Focus lost while the button is held: the touch ends as cancelled.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Input::FeedSdlEvent(focus);
  RunFrames(1);
  // The left button has been down since the first event. A cancelled touch reports up as well, so
  // code acting on up has to check canceled to tell a real release from a lost one.
  EXPECT_TRUE(p->frames[3].up);
  EXPECT_TRUE(p->frames[3].canceled);
  EXPECT_EQ(p->frames[3].phase, TouchPhase::Canceled);

  SDL_Event other{};
  other.type = SDL_FINGERDOWN;  // reported again as mouse events by SDL
  EXPECT_FALSE(Input::FeedSdlEvent(other));
}

TEST_F(InputStateTest, SdlMainRowDigitsAndModifiersMapToKeyCodes) {
  struct Case {
    SDL_Keycode sym;
    KeyCode key;
  };
  const Case cases[] = {
      {SDLK_1, KeyCode::Alpha1},         {SDLK_2, KeyCode::Alpha2},          {SDLK_3, KeyCode::Alpha3},
      {SDLK_4, KeyCode::Alpha4},         {SDLK_5, KeyCode::Alpha5},          {SDLK_6, KeyCode::Alpha6},
      {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_ESCAPE, KeyCode::Escape}};
  RunFrames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    Input::FeedSdlEvent(KeyEvent(SDL_KEYDOWN, c.sym));
    RunFrames(1);
    // An edge lasts until the next poll, so it can still be read here after the frame has ended.
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    Input::FeedSdlEvent(KeyEvent(SDL_KEYUP, c.sym));
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(c.key));
  }
}

// The poll is tied to the engine it was added to: a new engine (often at the same address in
// tests) gets its own, and a reset drops the held state.
TEST_F(InputStateTest, NewEngineGetsThePollAndResetClearsState) {
  oaktest::PointerDown({5, 5});
  EXPECT_TRUE(Input::GetMouseButton(0));
  engine_->Reset();
  EXPECT_FALSE(Input::GetMouseButton(0));

  // The old engine is destroyed before the new one is built; assigning directly would construct
  // the second while the first still existed.
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>();
  engine_->Reset();
  oaktest::PointerDown({7, 7});
  // The press shows up only if the new engine runs the input poll.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 7);
}

}  // namespace

/*
 * Turns platform events into input state that is updated in one step per frame. FeedSdlEvent and
 * the Queue helpers append to one queue; Poll, hooked into the running engine by Install, clears
 * the one-frame flags and applies events in order until Apply refuses one, which then waits with
 * everything behind it. The getters read the resulting state from a single function-local static.
 * Queue calls Install itself, so feeding events needs no setup beyond a running engine.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace engine {
namespace {

// Key arrays are indexed by the KeyCode value itself; the highest one defined is 306.
constexpr int kKeySlots = 512;
constexpr size_t kMaxQueued = 4096;

struct InputState {
  std::vector<InputEvent> queue;
  bool android = true;
  bool touch = true;
  float windowScale = 1;
  Vector2 windowOffset{};

  Vector2 mouse{};
  Vector2 previousMouse{};
  std::array<bool, Input::kMouseButtons> held{}, down{}, up{}, canceled{}, changed{};
  Vector2 scroll{};
  std::array<bool, kKeySlots> keyHeld{}, keyDown{}, keyUp{}, keyChanged{};
  std::string typed;
  bool backUsed = false;
  bool overflowLogged = false;
};

InputState& S() {
  static InputState s = [] {
    InputState st;
    st.queue.reserve(64);
    st.typed.reserve(64);
    return st;
  }();
  return s;
}

int KeySlot(KeyCode k) {
  int v = static_cast<int>(k);
  // Slot 0 is refused as well, so KeyCode::None never reads as pressed.
  return v > 0 && v < kKeySlots ? v : -1;
}

bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }

// Ties the poll hook to the engine it was added to: when that engine drops its hooks (it is
// destroyed), the guard dies with the hook and the next Install adds a fresh one.
struct InstallGuard {
  Engine* engine = nullptr;
  ~InstallGuard();
};
InstallGuard* gGuard = nullptr;
InstallGuard::~InstallGuard() {
  // A newer guard may already hold the slot for another engine; an older one that dies later must
  // not clear it.
  if (gGuard == this) gGuard = nullptr;
}

void RegisterResetOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Engine::AddResetHook([] { Input::Reset(); });
}

KeyCode MapSdlKey(SDL_Keycode sym) {
  // Digits and letters are consecutive in both SDL and KeyCode, so an offset is enough: SDLK_c is
  // 2 past SDLK_a and maps to 97 + 2 = 99, KeyCode::C.
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    default: return KeyCode::None;
  }
}

int MapSdlButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Applies one event; false when it must wait for the next frame (its button or key already
// changed in this one).
bool Apply(InputState& s, const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::PointerDown:
    case InputEvent::Type::PointerUp: {
      if (!ValidButton(e.button)) return true;
      const bool press = e.type == InputEvent::Type::PointerDown;
      const size_t b = static_cast<size_t>(e.button);
      if (s.held[b] == press) {  // no change: a repeated press or a stray release
        s.mouse = e.position;
        return true;
      }
      // Press, release, press arriving together take three frames, one change in each. Returning
      // before any write matters: the event is applied again from the start next frame, and the
      // pointer must not jump to its position early.
      if (s.changed[b]) return false;
      s.changed[b] = true;
      s.mouse = e.position;
      s.held[b] = press;
      (press ? s.down : s.up)[b] = true;
      return true;
    }
    // Moves never ask to wait; several in one frame collapse into the last position.
    case InputEvent::Type::PointerMove: s.mouse = e.position; return true;
    case InputEvent::Type::PointerCancel: {
      // A button pressed in this same frame makes the whole cancel wait, otherwise its down and up
      // would fall together. All buttons are checked before any is changed, so a cancel that waits
      // leaves no partial result.
      for (size_t b = 0; b < s.held.size(); ++b) {
        if (s.held[b] && s.changed[b]) return false;
      }
      for (size_t b = 0; b < s.held.size(); ++b) {
        if (!s.held[b]) continue;
        s.changed[b] = true;
        s.held[b] = false;
        s.up[b] = true;
        s.canceled[b] = true;
      }
      return true;
    }
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::KeyUp: {
      int k = KeySlot(e.key);
      if (k < 0) return true;
      const bool press = e.type == InputEvent::Type::KeyDown;
      if (s.keyHeld[k] == press) return true;
      if (s.keyChanged[k]) return false;
      s.keyChanged[k] = true;
      s.keyHeld[k] = press;
      (press ? s.keyDown : s.keyUp)[k] = true;
      // SDL does not deliver these keys as text input, so their control characters are added here,
      // in order with the text around them.
      if (press && e.key == KeyCode::Backspace) s.typed += '\b';
      if (press && (e.key == KeyCode::Return || e.key == KeyCode::KeypadEnter)) s.typed += '\n';
      return true;
    }
    // The length is bounded by the array, so text that fills it without a terminator is still read
    // correctly.
    case InputEvent::Type::Text: s.typed.append(e.text, strnlen(e.text, sizeof(e.text))); return true;
    case InputEvent::Type::Scroll: s.scroll += e.position; return true;
  }
  return true;
}

}  // namespace

int Input::touchCount() {
  auto& s = S();
  // The release frame still counts as a touch, so readers get to see its Ended or Canceled phase.
  return (s.held[0] || s.up[0]) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
  auto& s = S();
  Touch t;
  if (index != 0 || touchCount() == 0) return t;
  t.position = s.mouse;
  // Down and up of one button are never both set, since Apply allows one change a frame. A new
  // touch keeps a zero delta, so the jump from the last pointer position does not look like a
  // drag.
  if (s.down[0]) {
    t.phase = TouchPhase::Began;
  } else if (s.up[0]) {
    t.phase = s.canceled[0] ? TouchPhase::Canceled : TouchPhase::Ended;
    t.deltaPosition = s.mouse - s.previousMouse;
  } else {
    t.deltaPosition = s.mouse - s.previousMouse;
    t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
  }
  return t;
}

bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().down[static_cast<size_t>(b)]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().up[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonCanceled(int b) { return ValidButton(b) && S().canceled[static_cast<size_t>(b)]; }
Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

bool Input::GetKeyDown(KeyCode key) {
  int k = KeySlot(key);
  return k >= 0 && S().keyDown[static_cast<size_t>(k)];
}
bool Input::GetKey(KeyCode key) {
  int k = KeySlot(key);
  return k >= 0 && S().keyHeld[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(KeyCode key) {
  int k = KeySlot(key);
  return k >= 0 && S().keyUp[static_cast<size_t>(k)];
}
bool Input::anyKeyDown() {
  // A pointer button going down counts as well as a key.
  auto& s = S();
  return std::any_of(s.keyDown.begin(), s.keyDown.end(), [](bool v) { return v; }) ||
         std::any_of(s.down.begin(), s.down.end(), [](bool v) { return v; });
}
const std::string& Input::inputString() { return S().typed; }

bool Input::BackKeyUp() {
  auto& s = S();
  // Only this query honours backUsed; GetKeyUp(KeyCode::Escape) still reports the release.
  return s.android && !s.backUsed && GetKeyUp(KeyCode::Escape);
}
void Input::UseBackKey() { S().backUsed = true; }

bool Input::isAndroid() { return S().android; }
void Input::SetAndroid(bool android) {
  S().android = android;
  // Overwrites an earlier SetTouchSupported, so a differing touch flag has to be set after the
  // platform.
  S().touch = android;
}
bool Input::touchSupported() { return S().touch; }
void Input::SetTouchSupported(bool touch) { S().touch = touch; }

void Input::Queue(const InputEvent& e) {
  Install();
  auto& s = S();
  // At the cap the new event is dropped and the queued ones stay. The warning appears once, until
  // Poll or Reset clears the flag.
  if (s.queue.size() >= kMaxQueued) {
    if (!s.overflowLogged) Log::Warning("[Input] event queue full; dropping events until the next poll");
    s.overflowLogged = true;
    return;
  }
  s.queue.push_back(e);
}

void Input::QueuePointerDown(Vector2 p, int button) {
  InputEvent e;
  e.type = InputEvent::Type::PointerDown;
  e.button = button;
  e.position = p;
  Queue(e);
}
void Input::QueuePointerUp(Vector2 p, int button) {
  InputEvent e;
  e.type = InputEvent::Type::PointerUp;
  e.button = button;
  e.position = p;
  Queue(e);
}
void Input::QueuePointerMove(Vector2 p) {
  InputEvent e;
  e.type = InputEvent::Type::PointerMove;
  e.position = p;
  Queue(e);
}
void Input::QueueKeyDown(KeyCode key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.key = key;
  Queue(e);
}
void Input::QueueKeyUp(KeyCode key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyUp;
  e.key = key;
  Queue(e);
}
void Input::QueueText(std::string_view utf8) {
  // Split into chunks that fit an event, never inside a UTF-8 sequence.
  while (!utf8.empty()) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    // At most 31 bytes, which leaves a terminator in the 32-byte field. If the cut falls on a
    // continuation byte it backs up to the start of that character: a two-byte character at bytes
    // 30 and 31 makes a chunk of 30.
    size_t n = std::min(utf8.size(), sizeof(e.text) - 1);
    while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    // A long run of continuation bytes, which is not valid UTF-8, can back up to 0. Cutting at
    // full length then keeps the loop moving; a chunk of 0 would never end it.
    if (n == 0) n = std::min(utf8.size(), sizeof(e.text) - 1);
    std::memcpy(e.text, utf8.data(), n);
    Queue(e);
    utf8.remove_prefix(n);
  }
}

void Input::SetWindowToCanvas(float scale, Vector2 offset) {
  // A scale of zero or below falls back to 1, so points are neither collapsed nor mirrored.
  S().windowScale = scale > 0 ? scale : 1.0f;
  S().windowOffset = offset;
}

Vector2 Input::WindowToScreen(Vector2 window) {
  auto& s = S();
  Vector2 canvas = (window - s.windowOffset) * s.windowScale;
  // Flips y: with a screen height of 1000 and the identity mapping, window y 100 becomes 900.
  return {canvas.x, static_cast<float>(Screen::height()) - canvas.y};
}

bool Input::FeedSdlEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = MapSdlButton(ev.button.button);
      // A button without a mapping is still an input event, so the result is true although nothing
      // is queued.
      if (b < 0) return true;
      Vector2 p = WindowToScreen({static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)});
      if (ev.type == SDL_MOUSEBUTTONDOWN)
        QueuePointerDown(p, b);
      else
        QueuePointerUp(p, b);
      return true;
    }
    case SDL_MOUSEMOTION:
      QueuePointerMove(WindowToScreen({static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)}));
      return true;
    case SDL_MOUSEWHEEL: {
      InputEvent e;
      e.type = InputEvent::Type::Scroll;
      float sign = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      e.position = {ev.wheel.x * sign, ev.wheel.y * sign};
      Queue(e);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats are consumed but not queued; Apply would ignore them for a held key anyway.
      // Holding Backspace therefore adds a single "\b".
      if (ev.key.repeat) return true;
      KeyCode k = MapSdlKey(ev.key.keysym.sym);
      if (k == KeyCode::None) return true;
      if (ev.type == SDL_KEYDOWN)
        QueueKeyDown(k);
      else
        QueueKeyUp(k);
      return true;
    }
    case SDL_TEXTINPUT:
      QueueText(std::string_view(ev.text.text, strnlen(ev.text.text, sizeof(ev.text.text))));
      return true;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        InputEvent e;
        e.type = InputEvent::Type::PointerCancel;
        e.position = S().mouse;
        Queue(e);
        return true;
      }
      return false;
    default: return false;
  }
}

void Input::Install() {
  Engine* e = Engine::Current();
  // Without a running engine the events stay queued, and a later Queue or Install call adds the
  // hook.
  if (!e) return;
  RegisterResetOnce();
  if (gGuard && gGuard->engine == e) return;
  auto guard = std::make_shared<InstallGuard>();
  guard->engine = e;
  gGuard = guard.get();
  // The lambda does not use guard; the capture keeps it alive exactly as long as the hook.
  e->AddPhaseHook(EnginePhase::PlatformEvents, [guard] { Input::Poll(); });
}

void Input::Poll() {
  auto& s = S();
  // Saved before any event is applied, so a touch delta covers the whole frame's motion. The held
  // arrays are not cleared below, because they carry over between frames.
  s.previousMouse = s.mouse;
  s.down.fill(false);
  s.up.fill(false);
  s.canceled.fill(false);
  s.changed.fill(false);
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  s.keyChanged.fill(false);
  s.scroll = {};
  s.typed.clear();
  s.backUsed = false;
  s.overflowLogged = false;

  size_t used = 0;
  while (used < s.queue.size() && Apply(s, s.queue[used])) ++used;
  // Removes only the applied prefix; the refused event becomes the first one of the next poll.
  s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(used));

  // Comes last, when the state is complete and the queue is no longer being walked. Listeners may
  // queue events, which then wait for the next poll.
  polled().Invoke();
}

Event<>& Input::polled() {
  static Event<> ev;
  return ev;
}

// Listeners of polled() and the installed hook are left in place; only the state and the queue are
// reset.
void Input::Reset() {
  auto& s = S();
  s.queue.clear();
  s.android = s.touch = true;
  s.windowScale = 1;
  s.windowOffset = {};
  s.mouse = s.previousMouse = {};
  s.held.fill(false);
  s.down.fill(false);
  s.up.fill(false);
  s.canceled.fill(false);
  s.changed.fill(false);
  s.scroll = {};
  s.keyHeld.fill(false);
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  s.keyChanged.fill(false);
  s.typed.clear();
  s.backUsed = false;
  s.overflowLogged = false;
}

size_t Input::queuedCount() { return S().queue.size(); }

}  // namespace engine

#pragma once
// Per-frame input state: touch 0, mouse buttons, keys and typed text.
//
// Platform events (SDL in the window, test helpers in tests) go into one queue; the queue is
// applied once a frame in EnginePhase::PlatformEvents, so the whole frame reads one consistent
// state. Each pointer button and each key changes at most once a frame: a press and release that
// arrive in the same frame are split over two frames, so "down" and "up" are never both lost.
//
// Positions are screen pixels with the origin at the bottom left and y up (the same space as
// Screen::safeArea and the UI canvases). The window feeds the mouse as touch 0 and button 0.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"

union SDL_Event;

namespace engine {

// Key numbers as the game's key tables use them.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,  // the device back key
  Space = 32,
  Alpha0 = 48,
  Alpha1 = 49,
  Alpha2 = 50,
  Alpha3 = 51,
  Alpha4 = 52,
  Alpha5 = 53,
  Alpha6 = 54,
  Alpha7 = 55,
  Alpha8 = 56,
  Alpha9 = 57,
  A = 97,
  B = 98,
  C = 99,
  D = 100,
  E = 101,
  F = 102,
  G = 103,
  H = 104,
  I = 105,
  J = 106,
  K = 107,
  L = 108,
  M = 109,
  N = 110,
  O = 111,
  P = 112,
  Q = 113,
  R = 114,
  S = 115,
  T = 116,
  U = 117,
  V = 118,
  W = 119,
  X = 120,
  Y = 121,
  Z = 122,
  Delete = 127,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
};

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position{};
  Vector2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// One platform event, already in screen space.
struct InputEvent {
  enum class Type : uint8_t {
    PointerDown,    // button pressed at position
    PointerUp,      // button released at position
    PointerMove,    // pointer moved to position
    PointerCancel,  // held buttons let go without a release (focus lost); touch 0 reads Canceled
    KeyDown,
    KeyUp,
    Text,    // typed UTF-8 text; "\b" erases, "\n" submits
    Scroll,  // wheel delta in `position`
  };
  Type type = Type::PointerMove;
  int button = 0;  // 0 left (touch 0), 1 right, 2 middle
  Vector2 position{};
  KeyCode key = KeyCode::None;
  char text[32] = {};
};

class Input {
 public:
  static constexpr int kMouseButtons = 3;

  // --- polled state of this frame ---
  static int touchCount();
  // Touch 0 (the only finger the game follows). Out-of-range indices give a default touch.
  static Touch GetTouch(int index);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  // The release of this frame was a cancel (focus lost), not a real release: no click.
  static bool GetMouseButtonCanceled(int button);
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();
  // Text typed this frame ("\b" for backspace, "\n" for return).
  static const std::string& inputString();

  // The device back key: Escape released this frame, and only on Android.
  static bool BackKeyUp();
  // Marks this frame's back key as handled, so later readers in the frame see none.
  static void UseBackKey();

  // --- platform ---
  // The platform the game sees. Android by default; also sets the touch flag to match.
  static bool isAndroid();
  static void SetAndroid(bool android);
  // Touch platform flag (Android => true); tests may set it apart from the platform.
  static bool touchSupported();
  static void SetTouchSupported(bool touch);

  // --- feeding ---
  // Adds an event for the next poll. Installs the poll on the running engine if needed.
  static void Queue(const InputEvent& e);
  static void QueuePointerDown(Vector2 screen, int button = 0);
  static void QueuePointerUp(Vector2 screen, int button = 0);
  static void QueuePointerMove(Vector2 screen);
  static void QueueKeyDown(KeyCode key);
  static void QueueKeyUp(KeyCode key);
  static void QueueText(std::string_view utf8);

  // Translates one SDL event from the window into queued input. Returns true when it was an
  // input event. Mouse buttons and motion (the mouse is touch 0), keys, text, wheel, and focus
  // loss (held buttons are cancelled). Finger events are left out: SDL also reports them as
  // mouse events.
  static bool FeedSdlEvent(const SDL_Event& event);
  // Window pixels -> canvas pixels: canvas = (window - offset) * scale. Identity by default,
  // which is right when the renderer uses SDL_RenderSetLogicalSize (SDL then reports mouse
  // coordinates in canvas pixels already).
  static void SetWindowToCanvas(float scale, Vector2 offset);
  // Window point (top-left origin) -> screen point (bottom-left origin).
  static Vector2 WindowToScreen(Vector2 window);

  // --- frame ---
  // Registers the per-frame poll on the running engine (once per engine). The app calls it
  // after making the engine; queueing an event or enabling an EventSystem also does.
  static void Install();
  // Applies the queued events; the engine runs it in EnginePhase::PlatformEvents.
  static void Poll();
  // Raised after each poll (the event system dispatches UI events here).
  static Event<>& polled();
  // Back to no input, Android, identity window mapping, empty queue.
  static void Reset();

  static size_t queuedCount();
};

}  // namespace engine

#pragma once
// The screen the game lays itself out on, in pixels. The window is letter-boxed from the
// 720 x 1280 reference canvas, so by default the screen is that canvas; tests and the device
// stand-in set other sizes (a tall phone, a tablet) and a safe area. Never 0 x 0.
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  FaceUp = 5,
  FaceDown = 6
};

struct ScreenState {
  int width = 720;
  int height = 1280;
  float dpi = 320;
  bool fullScreen = true;
  bool hasSafeArea = false;
  Rect safeArea{};
  ScreenOrientation orientation = ScreenOrientation::Portrait;
};

class Screen {
 public:
  static constexpr int kReferenceWidth = 720;
  static constexpr int kReferenceHeight = 1280;

  static int width() { return s_.width; }
  static int height() { return s_.height; }
  static float dpi() { return s_.dpi; }
  static bool fullScreen() { return s_.fullScreen; }
  // Safe area in pixels, origin bottom-left.
  static Rect safeArea() { return s_.hasSafeArea ? s_.safeArea : Rect{0, 0, float(s_.width), float(s_.height)}; }
  static ScreenOrientation orientation() { return s_.orientation; }

  static void SetSize(int w, int h);
  static void SetSafeArea(Rect r) {
    s_.safeArea = r;
    s_.hasSafeArea = true;
  }
  static void ClearSafeArea() { s_.hasSafeArea = false; }
  static void SetDpi(float dpi) { s_.dpi = dpi; }
  static void SetFullScreen(bool f) { s_.fullScreen = f; }
  static void SetOrientation(ScreenOrientation o);
  // Raised after a change of orientation.
  static Event<ScreenOrientation>& orientationChanged();
  // Back to the reference canvas, portrait, no safe-area inset.
  static void Reset();

 private:
  static inline ScreenState s_{};
};

}  // namespace engine

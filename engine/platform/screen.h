#pragma once
// The screen as the game sees it. The window layer sets the real size; headless runs have a
// nominal size (the default window, 540 x 960 portrait), so nothing divides by zero.
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

enum class ScreenOrientation {
  Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, FaceUp = 5, FaceDown = 6,
};

class Screen {
 public:
  static constexpr int kNominalWidth = 540;
  static constexpr int kNominalHeight = 960;

  static int Width();
  static int Height();
  // Sizes below 1 are raised to 1.
  static void SetSize(int width, int height);
  static float Dpi();
  static void SetDpi(float dpi);
  static bool FullScreen();
  static void SetFullScreen(bool fullScreen);
  // Safe area in pixels, origin bottom-left; the whole screen unless set.
  static Rect SafeArea();
  static void SetSafeArea(Rect area);
  static void ClearSafeArea();

  static ScreenOrientation Orientation();
  // Fires OrientationChanged when the value changes.
  static void SetOrientation(ScreenOrientation orientation);
  static Event<ScreenOrientation>& OrientationChanged();

  // Back to the nominal headless screen; listeners are removed.
  static void Reset();
};

}  // namespace engine

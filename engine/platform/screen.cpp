/*
 * Holds one process-wide description of the screen, created on first use with the nominal values.
 * Setters store what the window layer reports and getters read it back; of these changes, only a
 * new orientation is announced to listeners.
 */
#include "engine/platform/screen.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

struct State {
  int width = Screen::kNominalWidth;
  int height = Screen::kNominalHeight;
  float dpi = 320.0f;
  bool fullScreen = false;
  std::optional<Rect> safeArea;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  Event<ScreenOrientation> orientationChanged;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }

void Screen::SetSize(int width, int height) {
  // A minimised window reporting 0 x 0 is kept as 1 x 1.
  S().width = std::max(1, width);
  S().height = std::max(1, height);
}

float Screen::Dpi() { return S().dpi; }
// Zero, negative and NaN all fail the comparison and give the default.
void Screen::SetDpi(float dpi) { S().dpi = dpi > 0 ? dpi : 320.0f; }
bool Screen::FullScreen() { return S().fullScreen; }
void Screen::SetFullScreen(bool fullScreen) { S().fullScreen = fullScreen; }

Rect Screen::SafeArea() {
  const State& s = S();
  if (s.safeArea) return *s.safeArea;
  // Worked out on each call, so it follows the size: after SetSize(800, 600) it is {0, 0, 800,
  // 600}. An area that was set stays as it is when the size changes.
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(Rect area) { S().safeArea = area; }
void Screen::ClearSafeArea() { S().safeArea.reset(); }

ScreenOrientation Screen::Orientation() { return S().orientation; }

void Screen::SetOrientation(ScreenOrientation orientation) {
  State& s = S();
  if (s.orientation == orientation) return;
  s.orientation = orientation;
  s.orientationChanged.Invoke(orientation);
}

Event<ScreenOrientation>& Screen::OrientationChanged() { return S().orientationChanged; }

// Fields are set directly, so no listener hears of the reset.
void Screen::Reset() {
  State& s = S();
  s.width = kNominalWidth;
  s.height = kNominalHeight;
  s.dpi = 320.0f;
  s.fullScreen = false;
  s.safeArea.reset();
  s.orientation = ScreenOrientation::Portrait;
  s.orientationChanged.Clear();
}

}  // namespace engine

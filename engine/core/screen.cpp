/*
 * Updates the shared screen state and raises the orientation event only when the value differs.
 */
#include "engine/core/screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int w, int h) {
  s_.width = std::max(1, w);
  s_.height = std::max(1, h);
}

void Screen::SetOrientation(ScreenOrientation o) {
  if (o == s_.orientation) return;
  // Stored before the event, so handlers that ask orientation() read the new value.
  s_.orientation = o;
  orientationChanged().Invoke(o);
}

Event<ScreenOrientation>& Screen::orientationChanged() {
  static Event<ScreenOrientation> ev;
  return ev;
}

void Screen::Reset() {
  s_ = ScreenState{};
  orientationChanged().Clear();
}

}  // namespace engine

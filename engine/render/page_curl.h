#pragma once
// Page-curl transition from one camera to another. A stand-in: with a drawing back end the
// current picture (camera A and the canvases) peels off from the right edge over a still of
// camera B, with a translucent page back and a shadow at the fold; headless it only keeps the
// time. Either way the task ends after `duration`, and only then is A switched off and B on.
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace engine {

class Camera;

struct PageCurlSettings {
  float duration = 1.4f;
  float angle = 178;  // the fold runs almost vertically: the page peels right to left
  float radius = 0.04f;
  bool frontShadow = true, backShadow = true, innerShadow = true;
  float backTransparency = 0.25f;
  bool reverse = false;  // peel from the left edge instead
  bool unscaledTime = false;
};

class PageCurl {
 public:
  // Await it, or start it on a scheduler. A camera that is gone by the end is skipped.
  static Task<> Run(Ref<Camera> from, Ref<Camera> to, PageCurlSettings settings = {});
  // Transitions now in progress.
  static int running();
};

}  // namespace engine

#pragma once
// A short floating text over a popup or a button: it rises 150 units in 1.35 s and fades out
// in its second half-second, then removes itself. Not a popup; alerts shown close together run
// independently.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "shell/mono_singleton.h"

namespace oak {

class UIAlert : public engine::Component {
 public:
  engine::Ref<engine::Text> txtDesc;
  engine::Ref<engine::CanvasGroup> cg;
  void Init(const std::string& text);
};

class SimpleAlert : public MonoSingleton<SimpleAlert> {
 public:
  static constexpr const char* kTemplate = "UISimpleAlert";
  std::string originPrefab = kTemplate;

  // Under the nearest canvas above `transform`, at local (0, yPos); none without a canvas.
  engine::Ref<UIAlert> ShowAlert(engine::Transform* transform, const std::string& text, float yPos);
};

}  // namespace oak

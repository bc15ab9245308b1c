#pragma once
// The two shows that frame an episode. The blueprint reveal turns the lobby over like a sheet
// of paper to show the city's blueprint and back (a page curl between two cameras; headless
// the swap is instant after the same waits). The ending replays the city being built object by
// object behind a black cover, grants the episode's rewards and opens the episode selection.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/task/task.h"

namespace oak {

class AnimateEpisodeBlueprint : public engine::Component {
 public:
  engine::Ref<engine::Camera> CamTo, camStart;
  std::function<void()> onCompleteEvent;
  static AnimateEpisodeBlueprint* Create(std::function<void()> onComplete);
  void Start() override;

 private:
  engine::Task<> Run();
  void Finish();
};

class AnimateEpisodeEnding : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ObjStep1;
  int episode = 0;
  static AnimateEpisodeEnding* Create();
  void Start() override;
  void OnPressRewardItem();
  void OpenPopupSelectEpisode();
  static engine::Task<> Opening();

 private:
  engine::Task<> Replay();
};

}  // namespace oak

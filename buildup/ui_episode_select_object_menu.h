#pragma once
// The variant menu: a panel sliding up from the bottom with the object's name, three variant
// toggles and Apply / Cancel. A new build is saved and paid only on Apply; Cancel shows what was
// there before (the base picture for a new build).
#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace oak {

class UIEpisodeSelectObjectMenu : public engine::Component {
 public:
  engine::Ref<engine::Text> TextObjectName;
  engine::Ref<engine::GameObject> ObjBlocker, ObjViewMenu;
  std::array<engine::Ref<engine::Image>, 3> listToggleIcon;
  std::array<engine::Ref<engine::Image>, 3> listToggleFrame;
  bool isInit = false;
  bool init = false;
  bool isShow = false;
  int currentMenuObjectIndex = -1;
  int lastSelectIndex = 1;
  int firstSelectIndex = 0;
  engine::Tween mainCameraTween;

  bool IsShow() const { return isShow; }
  // Builds the menu under `go` once.
  static UIEpisodeSelectObjectMenu* Make(engine::GameObject* go);
  void InitMenu();
  void ShowMenu(int objectIndex, int toggleOnIndex, bool defaultValue);
  void HideMenu();
  // A toggle turned on: variant 1 to 3.
  void OnToggleObject(int variant);
  void OnPressApply();
  void OnPressCancel();

 private:
  void ShowToggles(int on);
  bool cameraMoved_ = false;
};

}  // namespace oak

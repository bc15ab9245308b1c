#pragma once
// One build button over an object that may be built next: a closed icon that bobs, and when
// pressed an information panel with the object's name and price, a draggable icon and the drop
// target. Dropping the icon on the target checks the soft coins and hands the build to the
// manager. NeedSoftCoinMessage is the rising "not enough" note.
#include <string>

#include "buildup/episode_prefab.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/text.h"

namespace oak {

class BuildButtonEvent : public engine::Component {
 public:
  int objectIndex = -1;
  engine::Ref<engine::GameObject> ObjStep1, ObjStep2, ObjStep2InfoPanel, ObjStep2Arrow, ObjDragIcon, ObjTarget;
  engine::Ref<engine::GameObject> ObjBlocker, EffDragOK;
  engine::Ref<engine::Image> ImageIcon, ImageIcon2;
  engine::Ref<engine::Text> TextObjectName, TextObjectPrice;
  engine::Tween step1ButtonTweener;
  bool opened = false;

  // Builds a button's objects under `go` (a UI object).
  static BuildButtonEvent* Make(engine::GameObject* go, int objectIndex);

  void Setup();  // names, price and icons from the shown city
  void OnPressBuildButton();
  void SetActive(bool step);
  void OnPressBlocker();
  // The drop on the target: checks the balance and builds; false when refused.
  bool OnDrop();
  void BuildCompleteEvent();

  void OnBeginDrag(engine::PointerEventData& e);
  void OnDrag(engine::PointerEventData& e);
  void OnEndDrag(engine::PointerEventData& e);

  void Update() override;
  void OnDisable() override;

 private:
  void StartBobbing();
  void ResetDragIcon();
  engine::Vector2 dragIconBase_{};
  bool dragging_ = false;
};

class NeedSoftCoinMessage : public engine::Component {
 public:
  engine::Ref<engine::Text> TextNeedCoinValue;
  float animationTime = 1.0f;

  static NeedSoftCoinMessage* Create(int needSoftCoin);
  void Start() override;
};

}  // namespace oak

#pragma once
// Small UI scenes for the UI tests: an event system, root canvases on the 720 x 1280 screen
// (scale 1, so canvas units are screen pixels) and rectangles placed by their screen rectangle.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/input_helpers.h"

namespace oaktest {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::Reset();
    es = engine::EventSystem::EnsureExists();
  }
  void TearDown() override {
    engine::Screen::Reset();
    EngineTest::TearDown();
  }

  static engine::Canvas* MakeCanvas(const std::string& name, int order = 0, bool raycaster = true) {
    engine::GameObject* go = engine::CreateUIObject(name);
    auto* c = go->Add<engine::Canvas>();
    c->SetSortingOrder(order);
    go->Add<engine::CanvasScaler>();
    if (raycaster) go->Add<engine::GraphicRaycaster>();
    return c;
  }
  // A rectangle at `r` (x, y from the parent's lower left corner, canvas units).
  static engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, engine::Rect r) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({r.width, r.height});
    rt->SetAnchoredPosition({r.x, r.y});
    return go;
  }
  static engine::Image* MakeImage(engine::GameObject* parent, const std::string& name, engine::Rect r) {
    return MakeRect(parent, name, r)->Add<engine::Image>();
  }
  static engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, engine::Rect r) {
    engine::GameObject* go = MakeRect(parent, name, r);
    go->Add<engine::Image>();
    return go->Add<engine::Button>();
  }
  // Names of the objects hit at `p`, top first.
  std::vector<std::string> Hits(engine::Vector2 p) {
    std::vector<std::string> names;
    for (auto& r : es->RaycastAll(p)) names.push_back(r.gameObject ? r.gameObject->name() : "?");
    return names;
  }

  engine::EventSystem* es = nullptr;
};

// Records every pointer event that reaches an object, as "name:Kind".
inline void Record(engine::GameObject* go, std::vector<std::string>* log) {
  auto* t = go->Get<engine::EventTrigger>();
  if (!t) t = go->Add<engine::EventTrigger>();
  using T = engine::EventTriggerType;
  const std::pair<T, const char*> kinds[] = {{T::PointerEnter, "Enter"},  {T::PointerExit, "Exit"},
                                             {T::PointerDown, "Down"},    {T::PointerUp, "Up"},
                                             {T::PointerClick, "Click"},  {T::InitializePotentialDrag, "Init"},
                                             {T::BeginDrag, "BeginDrag"}, {T::Drag, "Drag"},
                                             {T::EndDrag, "EndDrag"},     {T::Drop, "Drop"}};
  std::string name = go->name();
  for (auto& [kind, label] : kinds) {
    std::string entry = name + ":" + label;
    t->AddListener(kind, [log, entry](engine::PointerEventData&) { log->push_back(entry); });
  }
}

}  // namespace oaktest

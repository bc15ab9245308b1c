// Event system: raycast order, delivery of pointer events, switching input off.
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/box_collider_2d.h"
#include "engine/input/input.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using Strings = std::vector<std::string>;

class UiEventsTest : public oaktest::UiTest {};

// Top first: higher canvas depth, then higher sorting order, then the canvas enabled later;
// inside a canvas, later siblings first. Only raycast targets on canvases with a raycaster,
// outside non-blocking groups.
TEST_F(UiEventsTest, RaycastAllOrder) {
  const Vector2 p{100, 100};
  const Rect r{50, 50, 100, 100};
  GameObject* a = MakeCanvas("A", 0)->gameObject();
  MakeImage(a, "a-back", r);
  MakeImage(a, "a-front", r);
  MakeImage(a, "a-deco", r)->SetRaycastTarget(false);
  GameObject* b = MakeCanvas("B", 5)->gameObject();
  MakeImage(b, "b", r);
  GameObject* c = MakeCanvas("C", 5)->gameObject();
  MakeImage(c, "c", r);
  GameObject* noRaycaster = MakeCanvas("D", 99, false)->gameObject();
  MakeImage(noRaycaster, "d", r);
  GameObject* ghostGroup = MakeRect(a, "ghost-group", {0, 0, 720, 1280});
  ghostGroup->Add<engine::CanvasGroup>()->SetBlocksRaycasts(false);
  MakeImage(ghostGroup, "ghost", r);
  EXPECT_EQ(Hits(p), (Strings{"c", "b", "a-front", "a-back"}));
  EXPECT_TRUE(Hits({10, 10}).empty());

  // Sibling order is hit order.
  a->Find("a-front")->SetSiblingIndex(0);
  EXPECT_EQ(Hits(p), (Strings{"c", "b", "a-back", "a-front"}));

  // A nested canvas with override sorting added at run time takes its own place.
  GameObject* back = a->Find("a-back");
  GameObject* dim = MakeRect(back, "dim", {0, 0, 100, 100});
  dim->Add<engine::Image>();
  auto* dimCanvas = dim->Add<engine::Canvas>();
  dimCanvas->SetOverrideSorting(true);
  dimCanvas->SetSortingOrder(10);
  dim->Add<engine::GraphicRaycaster>();
  EXPECT_EQ(Hits(p), (Strings{"dim", "c", "b", "a-back", "a-front"}));
  // Without override sorting it is part of its parent's order again.
  dimCanvas->SetOverrideSorting(false);
  EXPECT_EQ(Hits(p), (Strings{"c", "b", "dim", "a-back", "a-front"}));
  // A nested canvas without its own raycaster is not hit through the parent's.
  GameObject::Destroy(dim->Get<engine::GraphicRaycaster>());
  EXPECT_EQ(Hits(p), (Strings{"c", "b", "a-back", "a-front"}));

  // A canvas drawn by a camera sits under the overlays; its camera going away hides it.
  std::optional<float> camDepth = 3.0f;
  auto* cam = MakeCanvas("Cam", 1000);
  cam->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  cam->SetRenderCamera([&] { return camDepth; });
  MakeImage(cam->gameObject(), "cam", r);
  EXPECT_EQ(Hits(p), (Strings{"c", "b", "a-back", "a-front", "cam"}));
  camDepth.reset();
  EXPECT_EQ(Hits(p), (Strings{"c", "b", "a-back", "a-front"}));

  // Inactive objects, disabled graphics and disabled canvases drop out.
  c->SetActive(false);
  b->Find("b")->Get<engine::Image>()->SetEnabled(false);
  a->Get<engine::Canvas>()->SetEnabled(false);
  EXPECT_TRUE(Hits(p).empty());
}

TEST_F(UiEventsTest, MaskClipsHitsToItsRectangle) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  GameObject* view = MakeRect(root, "view", {100, 100, 100, 100});
  view->Add<engine::Image>();
  view->Add<engine::Mask>()->SetShowMaskGraphic(false);
  MakeImage(view, "item", {50, 0, 200, 100});  // sticks out to the right of the view
  EXPECT_EQ(Hits({180, 150}), (Strings{"item", "view"}));
  EXPECT_TRUE(Hits({260, 150}).empty());
}

TEST_F(UiEventsTest, ATapOnAButtonClicksOnce) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* button = MakeButton(root, "button", {100, 100, 200, 80});
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  oaktest::Tap({150, 130});
  RunFrames(3);
  EXPECT_EQ(clicks, 1);
  oaktest::Tap({350, 130});  // beside it
  EXPECT_EQ(clicks, 1);
  // Pressed on the button, released elsewhere: no click.
  oaktest::PointerDown({150, 130});
  oaktest::PointerUp({500, 500});
  EXPECT_EQ(clicks, 1);
  oaktest::Tap({299, 179});
  EXPECT_EQ(clicks, 2);
  // A right click reaches handlers with its button but is no button click.
  std::vector<engine::PointerButton> buttons;
  button->gameObject()->Add<engine::EventTrigger>()->AddListener(
      engine::EventTriggerType::PointerClick, [&](engine::PointerEventData& e) { buttons.push_back(e.button); });
  oaktest::Tap({150, 130}, 1);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(buttons, (std::vector<engine::PointerButton>{engine::PointerButton::Right}));
  // Not interactable: no click, disabled tint.
  button->SetInteractable(false);
  oaktest::Tap({150, 130});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(button->targetGraphic()->tintColor(), button->colors().disabledColor);
}

TEST_F(UiEventsTest, WhatIsInFrontDecidesWhetherTheButtonGetsTheTap) {
  struct Case {
    const char* what;
    std::function<void(GameObject* blocker)> setup;
    int clicks;
  };
  const Case cases[] = {
      {"opaque blocker", [](GameObject*) {}, 0},
      {"invisible blocker", [](GameObject* b) { b->Get<engine::Image>()->SetAlpha(0); }, 0},
      {"not a raycast target", [](GameObject* b) { b->Get<engine::Image>()->SetRaycastTarget(false); }, 1},
      {"in a group that lets hits through",
       [](GameObject* b) { b->Add<engine::CanvasGroup>()->SetBlocksRaycasts(false); }, 1},
      {"blocker hidden", [](GameObject* b) { b->SetActive(false); }, 1},
      {"blocker behind the button", [](GameObject* b) { b->transform()->SetAsFirstSibling(); }, 1},
      {"in a group that blocks", [](GameObject* b) { b->Add<engine::CanvasGroup>()->SetAlpha(0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* root = MakeCanvas("UI")->gameObject();
    auto* button = MakeButton(root, "button", {100, 100, 200, 80});
    GameObject* blocker = MakeImage(root, "blocker", {0, 0, 720, 1280})->gameObject();
    c.setup(blocker);
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    oaktest::Tap({150, 130});
    EXPECT_EQ(clicks, c.clicks);
    GameObject::Destroy(root);
    RunFrames(1);
  }
}

TEST_F(UiEventsTest, DisabledEventSystemDeliversNothing) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* button = MakeButton(root, "button", {100, 100, 200, 80});
  Strings log;
  oaktest::Record(button->gameObject(), &log);
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  es->Disable();
  EXPECT_EQ(engine::EventSystem::current(), nullptr);
  oaktest::Tap({150, 130});
  oaktest::Drag({150, 130}, {400, 130}, 4);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(log.empty());
  // Game code polling the input still sees the touches.
  oaktest::PointerDown({150, 130});
  EXPECT_TRUE(engine::Input::GetMouseButton(0));
  oaktest::PointerUp({150, 130});
  es->Enable();
  oaktest::Tap({150, 130});
  EXPECT_EQ(clicks, 1);
}

// Overlapping users lock input with their own tokens; input comes back when the last one lets
// go, and not through the plain switch.
TEST_F(UiEventsTest, TokenLocksKeepInputOffUntilTheLastIsReleased) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* button = MakeButton(root, "button", {100, 100, 200, 80});
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  auto tap = [&] { oaktest::Tap({150, 130}); };

  auto first = engine::EventSystem::NewToken(), second = engine::EventSystem::NewToken();
  es->Disable(first);
  es->Disable(second);
  es->Disable(second);  // one lock per token
  EXPECT_EQ(es->lockCount(), 2);
  es->Enable(first);
  tap();
  EXPECT_EQ(clicks, 0);
  es->Enable();  // the plain switch does not lift a lock
  tap();
  EXPECT_EQ(clicks, 0);
  es->Enable(second);
  EXPECT_TRUE(es->isActive());
  tap();
  EXPECT_EQ(clicks, 1);

  // A lock whose owner dies lapses instead of locking input for ever.
  GameObject* effect = GameObject::Create("fly effect");
  es->Disable(engine::EventSystem::NewToken(), effect);
  tap();
  EXPECT_EQ(clicks, 1);
  GameObject::Destroy(effect);
  RunFrames(1);
  tap();
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(LogContains("input lock"));
}

TEST_F(UiEventsTest, DragEventsArriveInOrder) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  GameObject* src = MakeImage(root, "src", {50, 50, 100, 100})->gameObject();
  GameObject* dst = MakeImage(root, "dst", {350, 50, 100, 100})->gameObject();
  Strings log;
  oaktest::Record(src, &log);
  oaktest::Record(dst, &log);
  oaktest::Drag({100, 100}, {400, 100}, 3);                         // through (200, 100) and (300, 100), over nothing
  EXPECT_EQ(log, (Strings{"src:Enter", "src:Down", "src:Init",      // press
                          "src:Exit", "src:BeginDrag", "src:Drag",  // to (200, 100)
                          "src:Drag",                               // to (300, 100)
                          "dst:Enter", "src:Drag",                  // to (400, 100)
                          "src:Up", "dst:Drop", "src:EndDrag", "dst:Exit"}));  // release

  // Within the drag threshold it stays a click.
  log.clear();
  oaktest::Drag({100, 100}, {105, 100}, 2);
  EXPECT_EQ(log, (Strings{"src:Enter", "src:Down", "src:Init", "src:Up", "src:Click", "src:Exit"}));
}

TEST_F(UiEventsTest, ADragFromAButtonInAScrollViewCancelsItsClick) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  GameObject* view = MakeImage(root, "view", {0, 0, 720, 600})->gameObject();
  Strings log;
  oaktest::Record(view, &log);  // takes the drag
  auto* button = MakeButton(view, "button", {100, 100, 200, 80});
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  oaktest::Drag({150, 130}, {150, 300}, 5);
  EXPECT_EQ(clicks, 0);
  EXPECT_NE(button->currentSelectionState(), engine::SelectionState::Pressed);
  EXPECT_EQ(std::count(log.begin(), log.end(), "view:BeginDrag"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "view:EndDrag"), 1);
}

TEST_F(UiEventsTest, PressedTintAndStateChanges) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* button = MakeButton(root, "button", {100, 100, 200, 80});
  auto* image = button->gameObject()->Get<engine::Image>();
  image->SetColor({1, 0, 0, 1});
  std::vector<engine::SelectionState> states;
  button->onStateChanged.Add([&](engine::SelectionState s) { states.push_back(s); });
  oaktest::PointerDown({150, 130});
  EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Pressed);
  EXPECT_EQ(image->tintColor(), button->colors().pressedColor);
  EXPECT_EQ(image->color(), (engine::Color{1, 0, 0, 1}));  // the game's colour is left alone
  oaktest::PointerUp({150, 130});
  EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Selected);
  EXPECT_EQ(image->tintColor(), button->colors().selectedColor);
  EXPECT_NE(std::find(states.begin(), states.end(), engine::SelectionState::Pressed), states.end());
  // Touching elsewhere takes the selection away.
  oaktest::Tap({600, 1000});
  EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Normal);
  EXPECT_EQ(image->tintColor(), button->colors().normalColor);
}

// Switching input off in the middle of a press lets the press go (no stuck pressed button) and
// the release gives no click.
TEST_F(UiEventsTest, SwitchingOffMidGestureReleasesWithoutClick) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* button = MakeButton(root, "button", {100, 100, 200, 80});
  Strings log;
  oaktest::Record(button->gameObject(), &log);
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  oaktest::PointerDown({150, 130});
  auto token = engine::EventSystem::NewToken();
  es->Disable(token);
  RunFrames(1);
  EXPECT_NE(button->currentSelectionState(), engine::SelectionState::Pressed);
  es->Enable(token);
  oaktest::PointerUp({150, 130});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(log, (Strings{"button:Enter", "button:Down", "button:Init", "button:Up", "button:Exit"}));
}

// World objects with colliders get pointer events through the event system when no UI element
// is over them.
TEST_F(UiEventsTest, WorldPointerDownTriggersAndUiInFront) {
  es->SetWorldPointer([](Vector2 s) { return std::optional<Vector2>(s / 100.0f); });
  GameObject* sprite = GameObject::Create("house");
  sprite->transform()->SetPosition({2, 3, 0});
  sprite->Add<engine::BoxCollider2D>();
  EXPECT_FALSE(engine::EventTrigger::HasTrigger(sprite, engine::EventTriggerType::PointerDown));
  int downs = 0;
  sprite->Add<engine::EventTrigger>()->AddListener(engine::EventTriggerType::PointerDown,
                                                   [&](engine::PointerEventData& e) {
                                                     EXPECT_EQ(e.pointerCurrentRaycast.gameObject.Get(), sprite);
                                                     ++downs;
                                                   });
  EXPECT_TRUE(engine::EventTrigger::HasTrigger(sprite, engine::EventTriggerType::PointerDown));
  EXPECT_FALSE(engine::EventTrigger::HasTrigger(sprite, engine::EventTriggerType::PointerClick));
  oaktest::Tap({210, 290});
  EXPECT_EQ(downs, 1);
  EXPECT_FALSE(es->IsPointerOverGameObject());
  oaktest::Tap({400, 290});  // beside the collider
  EXPECT_EQ(downs, 1);
  GameObject* root = MakeCanvas("UI")->gameObject();
  MakeImage(root, "panel", {150, 250, 100, 100});
  oaktest::Tap({210, 290});
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(es->IsPointerOverGameObject());
  es->Disable();
  root->SetActive(false);
  oaktest::Tap({210, 290});
  EXPECT_EQ(downs, 1);
}

}  // namespace

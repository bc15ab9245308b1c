// Controls driven through taps, drags and typed text.
#include <gtest/gtest.h>

#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The cast is unchecked, so pass only objects whose transform really is a RectTransform, such as
// those the UI helpers create.
RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// Anchors on the parent's opposite corners with a zero size delta give the child exactly the
// parent's size, and it keeps following when the parent is resized.
GameObject* Stretched(GameObject* parent, const std::string& name) {
  GameObject* go = engine::CreateUIObject(name, parent);
  RT(go)->SetAnchors({0, 0}, {1, 1});
  RT(go)->SetSizeDelta({0, 0});
  return go;
}

class UiWidgetsTest : public oaktest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root = MakeCanvas("UI")->gameObject();
  }
  GameObject* root = nullptr;
};

TEST_F(UiWidgetsTest, ToggleGroupKeepsOneOn) {
  GameObject* groupGo = MakeRect(root, "group", {0, 0, 720, 200});
  auto* group = groupGo->Add<engine::ToggleGroup>();
  std::vector<engine::Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    // The toggles start at x 100, 300 and 500 and span y 50 to 150, so the taps at (350, 100) hit
    // the centre of t1.
    GameObject* go = MakeRect(groupGo, "t" + std::to_string(i), {100.0f + 200 * i, 50, 100, 100});
    go->Add<engine::Image>();
    auto* t = go->Add<engine::Toggle>();
    t->SetGraphic(Stretched(go, "check")->Add<engine::Image>());
    t->SetGroup(group);
    // The index is captured by value because the loop variable is gone by the time a tap calls the
    // listener.
    t->onValueChanged.Add([&changes, i](bool on) { changes.push_back("t" + std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  // Turning t0 on records a change of its own, so the list is cleared afterwards and holds only
  // what the taps cause.
  toggles[0]->SetIsOn(true);
  changes.clear();
  auto onStates = [&] {
    std::string s;
    for (auto* t : toggles) s += t->isOn() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(onStates(), "100");
  oaktest::Tap({350, 100});
  EXPECT_EQ(onStates(), "010");
  // One tap changes two toggles, and the order matters: the one going off reports before the one
  // coming on.
  EXPECT_EQ(changes, (std::vector<std::string>{"t0-", "t1+"}));
  EXPECT_FLOAT_EQ(toggles[1]->graphic()->fadeAlpha(), 1);
  EXPECT_FLOAT_EQ(toggles[0]->graphic()->fadeAlpha(), 0);
  changes.clear();
  oaktest::Tap({350, 100});  // the last one on stays on, silently
  EXPECT_EQ(onStates(), "010");
  EXPECT_TRUE(changes.empty());
  // With switching off allowed, the tap that was just ignored turns t1 off and leaves the group
  // with none on.
  group->SetAllowSwitchOff(true);
  oaktest::Tap({350, 100});
  EXPECT_EQ(onStates(), "000");
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(changes, (std::vector<std::string>{"t1-"}));
}

TEST_F(UiWidgetsTest, SliderFollowsThePointer) {
  // The control spans x 100 to 500, so a pointer at x stands for (x - 100) / 400 of its length.
  GameObject* go = MakeRect(root, "slider", {100, 100, 400, 40});
  go->Add<engine::Image>();
  auto* slider = go->Add<engine::Slider>();
  GameObject* fill = Stretched(go, "fill");
  fill->Add<engine::Image>();
  slider->SetFillRect(RT(fill));
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  std::vector<float> values;
  slider->onValueChanged.Add([&](float v) { values.push_back(v); });
  // On a scale of 10 the middle stop gives 5.5, which whole numbers round to 6. The press alone
  // already sets 3, before any movement.
  oaktest::Drag({220, 120}, {420, 120}, 2);  // 0.3 -> 0.55 -> 0.8 of the length
  EXPECT_EQ(values, (std::vector<float>{3, 6, 8}));
  EXPECT_FLOAT_EQ(RT(fill)->anchorMax().x, 0.8f);
  // At x 900 the fraction would be 2, or a value of 20, so the result is held at the maximum of
  // 10.
  oaktest::Drag({420, 120}, {900, 120}, 1);  // past the end
  EXPECT_FLOAT_EQ(slider->value(), 10);
  values.clear();
  slider->SetValueWithoutNotify(5);
  EXPECT_TRUE(values.empty());
  EXPECT_FLOAT_EQ(RT(fill)->anchorMax().x, 0.5f);
  // The fill has no size delta, so its width comes from the anchors alone: 0.5 of 400 is 200.
  EXPECT_NEAR(RT(fill)->size().x, 200, 0.01f);
}

TEST_F(UiWidgetsTest, InputFieldTakesTypedText) {
  GameObject* go = MakeRect(root, "field", {100, 500, 300, 60});
  go->Add<engine::Image>();
  auto* field = go->Add<engine::InputField>();
  auto* label = Stretched(go, "text")->Add<engine::Text>();
  auto* hint = Stretched(go, "placeholder")->Add<engine::Text>();
  hint->SetText("Name...");
  field->SetTextComponent(label);
  field->SetPlaceholder(hint);
  std::vector<std::string> changed, ended;
  field->onValueChanged.Add([&](const std::string& s) { changed.push_back(s); });
  field->onEndEdit.Add([&](const std::string& s) { ended.push_back(s); });
  EXPECT_TRUE(hint->enabled());

  oaktest::TypeText("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");
  oaktest::Tap({200, 530});
  EXPECT_TRUE(field->isFocused());
  // Focus alone hides the placeholder, while the text is still empty.
  EXPECT_FALSE(hint->enabled());
  oaktest::TypeText("ab1");
  oaktest::Key(engine::KeyCode::Backspace);
  EXPECT_EQ(field->text(), "ab");
  // The caret is drawn as part of the label's text while the field has focus; the field's own text
  // never contains it.
  EXPECT_EQ(label->text(), "ab|");
  field->SetCharacterLimit(3);
  oaktest::TypeText("cde");
  EXPECT_EQ(field->text(), "abc");
  // Each typed string reports once with its final result, not once per character. Of "cde" only
  // "c" fits, since two of the three places are taken.
  EXPECT_EQ(changed, (std::vector<std::string>{"ab1", "ab", "abc"}));
  oaktest::Key(engine::KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"abc"}));
  EXPECT_EQ(label->text(), "abc");

  // Focus again; a tap elsewhere ends the edit too.
  oaktest::Tap({200, 530});
  // The text did not change during this second edit, yet ending it reports "abc" again.
  oaktest::Tap({600, 1200});
  EXPECT_EQ(ended, (std::vector<std::string>{"abc", "abc"}));

  // Zero lifts the limit: the four characters expected below would not fit under the earlier limit
  // of 3.
  field->SetCharacterLimit(0);
  field->SetContentType(engine::InputContentType::IntegerNumber);
  // Setting text from code is filtered too. The letters drop out, which puts the first minus at
  // the front where it is kept; the last minus follows digits and is dropped.
  field->SetText("x-12a3-");
  EXPECT_EQ(field->text(), "-123");
}

TEST_F(UiWidgetsTest, DropdownOpensChoosesAndCloses) {
  GameObject* go = MakeRect(root, "dropdown", {100, 800, 300, 60});
  go->Add<engine::Image>();
  auto* dd = go->Add<engine::Dropdown>();
  auto* caption = Stretched(go, "caption")->Add<engine::Text>();
  dd->SetCaptionText(caption);
  dd->AddOptions(std::vector<std::string>{"Easy", "Normal", "Hard"});
  EXPECT_EQ(caption->text(), "Easy");
  std::vector<int> values;
  // The listener is added after the options, so the list holds only changes made from here on.
  dd->onValueChanged.Add([&](int v) { values.push_back(v); });

  oaktest::Tap({250, 830});
  ASSERT_TRUE(dd->isExpanded());
  // Items hang below the control, 60 high each: "Hard" spans y 620-680.
  oaktest::Tap({250, 650});
  RunFrames(1);
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(values, (std::vector<int>{2}));
  EXPECT_EQ(caption->text(), "Hard");
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_EQ(root->Find("Blocker"), nullptr);

  // Open, then touch elsewhere: closed, nothing chosen, nothing behind it clicked.
  auto* behind = MakeButton(root, "behind", {500, 100, 100, 100});
  int behindClicks = 0;
  behind->onClick.Add([&] { ++behindClicks; });
  oaktest::Tap({250, 830});
  ASSERT_TRUE(dd->isExpanded());
  // This point is the centre of the button behind, so its click count staying at 0 shows that the
  // closing tap is not passed on.
  oaktest::Tap({550, 150});
  RunFrames(1);
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(behindClicks, 0);
}

class ScrollTest : public UiWidgetsTest {
 protected:
  // A 720 x 400 view at y 200 over content `contentSize` large, anchored at the view's top left.
  engine::ScrollRect* MakeScroll(Vector2 contentSize, bool horizontal) {
    GameObject* view = MakeRect(root, "view", {0, 200, 720, 400});
    view->Add<engine::Image>();
    view->Add<engine::Mask>();
    auto* sr = view->Add<engine::ScrollRect>();
    GameObject* content = engine::CreateUIObject("content", view);
    // With anchor and pivot both at the top left, an anchored position of zero means the content's
    // start is in view; scrolling down raises y and scrolling right lowers x.
    RT(content)->SetAnchors({0, 1}, {0, 1});
    RT(content)->SetPivot({0, 1});
    RT(content)->SetSizeDelta(contentSize);
    sr->SetContent(RT(content));
    sr->SetHorizontal(horizontal);
    sr->SetVertical(!horizontal);
    RunFrames(1);
    return sr;
  }
};

TEST_F(ScrollTest, DragMovesContentThenInertiaAndEdgesSettleIt) {
  engine::ScrollRect* sr = MakeScroll({720, 1200}, false);
  RectTransform* content = sr->content();
  int begins = 0;
  sr->onBeginDrag.Add([&](engine::PointerEventData&) { ++begins; });
  oaktest::PointerDown({360, 300});
  for (float y = 340; y <= 500; y += 40) oaktest::PointerMove({360, y});
  EXPECT_EQ(begins, 1);
  // The drag starts once past the threshold (at 340), so the content follows the last 160.
  EXPECT_NEAR(content->anchoredPosition().y, 160, 0.01f);
  EXPECT_GT(sr->velocity().y, 0);
  oaktest::PointerUp({360, 500});
  RunFrames(10);
  float coasted = content->anchoredPosition().y;
  EXPECT_GT(coasted, 160);
  RunFrames(600);
  // The comparison is exact, so the velocity has to end at zero, not merely become small.
  EXPECT_EQ(sr->velocity(), (Vector2{0, 0}));
  // Content 1200 high in a view of 400 hides 800.
  EXPECT_LE(content->anchoredPosition().y, 800.01f);  // at most the hidden length
  EXPECT_GE(content->anchoredPosition().y, 0);

  // Pulled past the top, it springs back to the edge.
  sr->SetVerticalNormalizedPosition(1);
  // A normalized position of 1 is the top of the content, where the anchored y is 0.
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
  oaktest::Drag({360, 500}, {360, 300}, 5);
  EXPECT_LT(content->anchoredPosition().y, 0);
  RunFrames(120);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 1, 0.01f);
}

TEST_F(ScrollTest, SnapListStartsOnItsSetPageAndSnapsAfterDrags) {
  engine::ScrollRect* sr = MakeScroll({0, 0}, true);
  for (int i = 0; i < 4; ++i)
    engine::CreateUIObject("page" + std::to_string(i), sr->content()->gameObject())->Add<engine::Image>();
  auto* snap = sr->gameObject()->Add<engine::ScrollSnap>();
  // The starting page is set before the first frame runs, and the checks after that frame expect
  // it to be in place.
  snap->SetStartingScreen(2);
  std::vector<int> ended;
  snap->onSnapEnded.Add([&](int p) { ended.push_back(p); });
  RunFrames(1);
  EXPECT_EQ(snap->currentPage(), 2);
  EXPECT_EQ(snap->pageCount(), 4);
  // Pages lie one view width apart, so page 2 puts the content at -2 * 720 = -1440.
  EXPECT_NEAR(sr->content()->anchoredPosition().x, -1440, 0.01f);

  oaktest::Drag({500, 400}, {300, 400}, 5);  // a swipe to the left: next page
  // The page number changes with the swipe itself; the content gets there during the frames that
  // follow.
  EXPECT_EQ(snap->currentPage(), 3);
  RunFrames(120);
  EXPECT_NEAR(sr->content()->anchoredPosition().x, -2160, 0.01f);
  // Only the swipe is recorded, so settling on the starting page raised no event.
  EXPECT_EQ(ended, (std::vector<int>{3}));

  oaktest::Drag({500, 400}, {450, 400}, 5);  // a short pull past the last page: back to it
  RunFrames(120);
  EXPECT_EQ(snap->currentPage(), 3);
  EXPECT_NEAR(sr->content()->anchoredPosition().x, -2160, 0.01f);

  snap->GoToScreen(0);
  RunFrames(120);
  EXPECT_EQ(snap->currentPage(), 0);
  EXPECT_NEAR(sr->content()->anchoredPosition().x, 0, 0.01f);
}

}  // namespace

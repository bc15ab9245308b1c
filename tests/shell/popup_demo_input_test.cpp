// The demo scene driven like the window: taps on its buttons open popups, taps on the popups'
// buttons and on the blocker close them, Escape closes the top one.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "shell/popup_demo.h"
#include "shell/popup_manager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/input_helpers.h"

namespace {

class PopupDemoInputTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::EventSystem::EnsureExists();
    oak::popup_demo::Register("none");
    eng().scenes().LoadSceneAsync(oak::popup_demo::kSceneName);
    RunFrames(3);
  }
  oak::PopupManager* pm() { return oak::PopupManager::Instance(); }
  // Canvas point with a top-left origin, as the pictures show it.
  static void TapAt(float x, float yFromTop) { oaktest::Tap({x, 1280 - yFromTop}); }
};

TEST_F(PopupDemoInputTest, MouseAndEscapeOpenStackAndClosePopups) {
  TapAt(510, 1040);  // "Reward"
  RunFrames(60);
  ASSERT_EQ(pm()->CurrentPopupType, oak::PopupType::PopupRewardItems);
  TapAt(360, 856);  // "Claim"
  RunFrames(40);    // the slide-out, then the blocker's fade
  EXPECT_EQ(pm()->CurrentPopupType, oak::PopupType::PopupNone);
  TapAt(210, 1040);  // "Yes/No"
  RunFrames(60);
  ASSERT_EQ(pm()->CurrentPopupType, oak::PopupType::PopupCommonYesNo);
  TapAt(360, 150);  // the blocker
  RunFrames(40);
  EXPECT_EQ(pm()->CurrentPopupType, oak::PopupType::PopupNone);
  TapAt(210, 1160);  // "Stack"
  RunFrames(60);
  EXPECT_EQ(pm()->listOpenedPopupObject.size(), 2u);
  EXPECT_EQ(pm()->CurrentPopupType, oak::PopupType::PopupCommonInfo);
  TapAt(360, 776);  // the info popup's OK
  RunFrames(60);
  EXPECT_EQ(pm()->CurrentPopupType, oak::PopupType::PopupCommonYesNo) << "the question comes back";
  oaktest::Back();
  RunFrames(30);
  EXPECT_EQ(pm()->CurrentPopupType, oak::PopupType::PopupNone);
  EXPECT_TRUE(pm()->listOpenedPopupObject.empty());
}

}  // namespace

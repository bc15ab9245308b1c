// The lobby's links out of the game, in the app as main() composes it: the fan-page popup's
// reward hides the lobby's marker and opens the page in the browser stand-in, and the rating
// popup launches the store's in-app review with the ticket granted at start.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/player_data_manager.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_event_data.h"
#include "online/server_settings.h"
#include "shell/device_call_log.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "tests/support/app_fixture.h"

namespace {

// Runs the whole app to the lobby and presses the buttons of the fan-page and rating popups
// through their pointer handlers. What leaves the game is read back from the device call log, a
// text file with one JSON object per line, filtered by SDK name. The page address is written to
// the settings file before the app starts, and the test expects that same address in the logged
// browser call.
class LobbyLinksAppTest : public oaktest::AppTest {
 protected:
  // Can be polled from the first frame: a manager that does not exist yet, or a scene still
  // loading, counts as not being in the lobby.
  static bool InLobby() {
    auto* scm = oak::SceneControlManager::Existing();
    return scm && scm->CurrentSceneType == oak::SceneType::Lobby && !scm->IsLoadingScene;
  }
  // A click through the button's own pointer handler.
  static void Click(engine::GameObject* button) {
    // A failed ASSERT leaves only this helper and not the calling test, and it compiles only
    // because the helper returns void.
    ASSERT_TRUE(button);
    auto* b = button->Get<engine::Button>();
    ASSERT_TRUE(b);
    // The event goes straight to the button with no hit test, so a button covered by something
    // else would still be clicked.
    engine::PointerEventData e;
    b->OnPointerClick(e);
  }
  // The stand-ins' calls of one SDK, in order.
  static std::vector<nlohmann::json> Calls(const std::string& sdk) {
    std::vector<nlohmann::json> out;
    std::ifstream in(oak::DeviceCallLog::Path());
    for (std::string line; std::getline(in, line);) {
      // Exceptions are off, so a line that does not parse yields a value that is no object and is
      // skipped. A log that cannot be opened gives an empty list.
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("sdk", "") == sdk) out.push_back(j);
    }
    return out;
  }
  static engine::GameObject* Named(engine::GameObject* o, const std::string& name) {
    // Depth first, a parent before its children, and the first match wins. A null root comes back
    // as null.
    if (!o || o->name() == name) return o;
    for (int i = 0; i < o->childCount(); ++i)
      if (engine::GameObject* found = Named(o->GetChild(i), name)) return found;
    return nullptr;
  }
  // Needs the popup manager to exist. With no popup open, or no child of that name, the result is
  // null and Click reports it.
  static engine::GameObject* TopPopupChild(const char* name) {
    oak::Popup* p = oak::PopupManager::Existing()->CurrentPopup.Get();
    return p ? Named(p->gameObject(), name) : nullptr;
  }
};

TEST_F(LobbyLinksAppTest, TheFanPageRewardHidesTheMarkerAndTheRatingLaunchesTheReview) {
  const std::string page = "https://social.example/oakenfield";
  ASSERT_TRUE(engine::Files::WriteText(engine::DataFolder::PathOf(oak::ServerSettings::kFileName),
                                       nlohmann::json({{"fan_page", page}}).dump()));
  StartApp();
  ASSERT_TRUE(RunUntil(InLobby, 30));
  // Whatever opened on arrival is closed first, so that the popup type checked below can only come
  // from the fan-page press.
  oak::PopupManager::Existing()->CloseAllPopup(false);
  RunFrames(30);
  auto* lobby = engine::GameObject::FindFirstActive<oak::SceneLobby>();
  ASSERT_TRUE(lobby && lobby->ObjRewardLikeFanPage);
  ASSERT_TRUE(lobby->ObjRewardLikeFanPage->activeSelf()) << "the reward is still to take";
  // Read before the reward is taken, so the 200 is checked as a gain and not as a fixed balance.
  const int coins = oak::PlayerDataManager::Instance()->SoftCoin();

  lobby->OnPressLikeFanPage();
  RunFrames(30);
  ASSERT_EQ(oak::PopupManager::Existing()->CurrentPopupType, oak::PopupType::PopupLikeFanPage);
  Click(TopPopupChild("ButtonLink"));
  RunFrames(30);
  EXPECT_FALSE(lobby->ObjRewardLikeFanPage->activeSelf()) << "the lobby's marker goes with the reward";
  EXPECT_EQ(oak::PlayerDataManager::Instance()->SoftCoin(), coins + 200);
  auto browser = Calls("browser");
  ASSERT_EQ(browser.size(), 1u);
  EXPECT_EQ(browser[0].value("url", ""), page);

  oak::PopupManager::Existing()->CloseAllPopup(false);
  RunFrames(30);
  // The rating popup is created and opened directly, without the conditions under which the game
  // would offer it.
  engine::Ref<oak::Popup> rating = oak::PopupManager::Existing()->Create(oak::PopupType::PopupRating);
  ASSERT_TRUE(rating);
  rating->BaseOpen();
  RunFrames(30);
  Click(TopPopupChild("ButtonRate"));
  RunFrames(10);
  auto review = Calls("review");
  // Exactly two calls in log order: a further request made by the button would raise the count to
  // three.
  ASSERT_EQ(review.size(), 2u);
  EXPECT_EQ(review[0].value("call", ""), "RequestReviewFlow");
  EXPECT_EQ(review[1].value("call", ""), "LaunchReviewFlow");
  // The one browser call is the earlier fan-page visit, so the rating has added none.
  EXPECT_EQ(Calls("browser").size(), 1u) << "with the review ready, the store page is not opened";
}

}  // namespace

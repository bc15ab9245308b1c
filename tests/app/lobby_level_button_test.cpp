// The lobby's Level button for a player far into the game: it names the player's level, and a tap
// opens that level's start popup, up to the last level of the tables.
#include <gtest/gtest.h>

#include <string>

#include "buildup/popup_select_episode.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "level/popup_game_start.h"
#include "shell/popup_common.h"
#include "shell/scene_lobby.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"
#include "tests/app/first_hour_fixture.h"

namespace {

class LobbyLevelButtonTest : public oaktest::FirstHourTest, public ::testing::WithParamInterface<int> {};

TEST_P(LobbyLevelButtonTest, TheButtonNamesAndStartsThePlayersLevel) {
  const int level = GetParam();
  {
    StartToLobby({}, [level] { engine::ObscuredPrefs::SetInt("LocalGid", level); });
    ASSERT_EQ(oak::ServerDataTable::MAX_LEVEL, 135);
    ASSERT_EQ(oak::PlayerDataManager::Instance()->CurrentLevelNo, level);
    auto* lobby = scm()->CurrentScene.As<oak::SceneLobby>().Get();
    ASSERT_TRUE(lobby && lobby->TextCurrentLevel && lobby->ObjPlayButton);
    EXPECT_NE(lobby->TextCurrentLevel->text().find(std::to_string(level)), std::string::npos)
        << lobby->TextCurrentLevel->text();
    // A player this far in may meet an offer at the lobby's door: closed as a player would.
    for (int i = 0; i < 5 && pm()->CurrentPopup; ++i) {
      oaktest::Back();
      RunFrames(40);
    }
    ASSERT_FALSE(pm()->CurrentPopup) << oak::PopupTypeName(pm()->CurrentPopupType);
    lobby = scm()->CurrentScene.As<oak::SceneLobby>().Get();
    ASSERT_TRUE(lobby && lobby->ObjPlayButton);
    TapObject(lobby->ObjPlayButton.Get());
    ASSERT_TRUE(WaitTop(oak::PopupType::PopupGameStart)) << "top: " << oak::PopupTypeName(pm()->CurrentPopupType);
    auto* start = Top<oak::PopupGameStart>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->nStartLevel, level);
  }
}

// 135: the last level of the built-in tables.
INSTANTIATE_TEST_SUITE_P(Players, LobbyLevelButtonTest, ::testing::Values(15, 20, 135));

TEST_F(LobbyLevelButtonTest, TheEpisodeButtonOpensOnThePlayedEpisodesTab) {
  StartToLobby();
  oak::PopupSelectEpisode::CurrentEpisodeType = oak::SelectEpisodeType::Event;  // left from an event episode
  auto* lobby = scm()->CurrentScene.As<oak::SceneLobby>().Get();
  ASSERT_TRUE(lobby && lobby->ObjSelectEpisodeButton);
  TapObject(FindNamed(lobby->ObjSelectEpisodeButton.Get(), "Button"));
  ASSERT_TRUE(WaitTop(oak::PopupType::PopupSelectEpisode));
  EXPECT_EQ(oak::PopupSelectEpisode::CurrentEpisodeType, oak::SelectEpisodeType::Normal) << "episode 1 is no event";
}

TEST_F(LobbyLevelButtonTest, PopupButtonsKeepTheirRoles) {
  StartToLobby();
  oaktest::Back();
  ASSERT_TRUE(WaitTop(oak::PopupType::PopupCommonYesNo)) << "the lobby's back key asks whether to quit";
  auto* quit = Top<oak::PopupCommonYesNo>();
  engine::GameObject* yes = quit->TextButtonYes->gameObject()->parent();
  ASSERT_TRUE(yes && yes->Get<engine::Image>());
  EXPECT_EQ(yes->Get<engine::Image>()->sprite(), oak::ui::ButtonSprite(oak::ui::ButtonKind::Danger)) << "Yes quits";
  oaktest::Back();
  ASSERT_TRUE(RunUntil([&] { return pm()->CurrentPopupType == oak::PopupType::PopupNone; }, 5));
  RunFrames(30);  // the backdrop fades out
  // Offline, the currency bar's + answers with the connection-lost alarm and its lone OK.
  TapObject(oak::UIManager::Instance()->ButtonCoin->gameObject());
  ASSERT_TRUE(WaitTop(oak::PopupType::PopupConnectionLost)) << oak::PopupTypeName(pm()->CurrentPopupType);
  engine::GameObject* ok = FindNamed(Top<oak::Popup>()->gameObject(), "ButtonOK");
  ASSERT_TRUE(ok && ok->Get<engine::Image>());
  EXPECT_EQ(ok->Get<engine::Image>()->sprite(), oak::ui::ButtonSprite(oak::ui::ButtonKind::Primary));
}

}  // namespace

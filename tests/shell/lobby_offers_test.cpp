// The lobby's offer buttons on the real lobby scene: each offer switched on shows its button and
// a tap opens that offer's popup; switched off (this build) or not due, the button stays hidden
// and a tap on it opens nothing. The automatic offer popups of a show come from the same code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buildup/build_up_manager.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "shell/command_line.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "shell/scene_lobby.h"
#include "shell/ui_effects.h"
#include "shop/offer_lobby.h"
#include "shop/popup_timed_offers.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/png_image.h"
#include "tests/support/screenshot.h"

namespace {

using oak::PopupType;
using oak::SceneLobby;
using Holder = engine::Ref<engine::GameObject> SceneLobby::*;

class LobbyOffers : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::EventSystem::EnsureExists();
    oak::SceneFirstLoad::RegisterScenes();
  }
  void TearDown() override {
    engine::Clock::Reset();
    EngineTest::TearDown();
  }
  oak::SceneControlManager* flow() { return oak::SceneControlManager::Existing(); }
  oak::PopupManager* popups() { return oak::PopupManager::Existing(); }
  bool InLobby() { return flow() && flow()->CurrentSceneType == oak::SceneType::Lobby && !flow()->IsLoadingScene; }
  // `beforeLobby` runs once the boot has loaded the player data and the tables.
  SceneLobby* BootToLobby(const std::function<void()>& beforeLobby) {
    eng().scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
    if (!RunUntil([this] { return flow() && flow()->CurrentSceneType == oak::SceneType::Title; }, 2)) return nullptr;
    if (beforeLobby) beforeLobby();
    flow()->LoadScene(oak::SceneType::Lobby, oak::SceneChangeEffect::Color, {0, 0, 0, 0});
    if (!RunUntil([this] { return InLobby(); }, 10)) return nullptr;
    RunFrames(2);
    return engine::GameObject::FindFirstActive<SceneLobby>();
  }
  PopupType Top() { return popups() ? popups()->CurrentPopupType : PopupType::PopupNone; }
  // The offer popups open now (the city's own dialog may open beside them for a new player).
  std::vector<PopupType> OfferPopups() {
    static const PopupType kOffers[] = {PopupType::PopupSpecialOffer,
                                        PopupType::PopupStarterPackB,
                                        PopupType::PopupPiggyBank,
                                        PopupType::PopupBigSalePackage,
                                        PopupType::PopupSeriesPack,
                                        PopupType::PopupFirstPayRewardInfo,
                                        PopupType::PopupFirstPayRewardCompleted,
                                        PopupType::Popup1stHappyAnniversarySpin,
                                        PopupType::Popup1stHappyAnniversaryDailyBonus,
                                        PopupType::PopupSeasonEventShop,
                                        PopupType::PopupSeasonEventPackageSale,
                                        PopupType::PopupUserVIPWelcome,
                                        PopupType::PopupUserVIPDailyReward,
                                        PopupType::PopupSeasonEventOpenAlarm};
    std::vector<PopupType> out;
    for (PopupType t : kOffers)
      if (Opened(t)) out.push_back(t);
    return out;
  }
  bool Opened(PopupType type) {
    if (popups())
      for (const auto& p : popups()->listOpenedPopupObject)
        if (p.IsLive() && !p->IsPendingDestroy() && p->popupType == type) return true;
    return false;
  }
  void CloseAll() {
    for (int i = 0; i < 8 && Top() != PopupType::PopupNone; ++i) {
      if (oak::Popup* p = popups()->CurrentPopup.Get()) p->OnEventClose();
      RunFrames(40);
    }
  }
  // A finger on the side button: the click reaches only a button that is shown.
  static void Tap(const engine::Ref<engine::GameObject>& holder) {
    engine::GameObject* h = holder.Get();
    engine::GameObject* b = h ? h->Find("Button") : nullptr;
    engine::Button* button = b ? b->Get<engine::Button>() : nullptr;
    ASSERT_TRUE(button);
    engine::PointerEventData e;
    button->OnPointerClick(e);
  }
  static bool Shown(const engine::Ref<engine::GameObject>& o) {
    engine::GameObject* g = o.Get();
    return g && g->activeInHierarchy();
  }
};

oak::PlayerDataManager& P() { return *oak::PlayerDataManager::Instance(); }
oak::ServerDataTable& T() { return *oak::ServerDataTable::Instance(); }
void SpecialOfferSlot(bool bought, int secondsLeft) {
  T().EnableSpecialOffer = true;
  P().enableStarterPack = false;
  P().specialOfferSaveDatas.resize(1);
  P().specialOfferSaveDatas[0].AlreadyPurchased = bought;
  P().specialOfferSaveDatas[0].EndDateTime = engine::Clock::Current().LocalNow().AddSeconds(secondsLeft);
}
void PiggyBank(int step, int jewels) {
  P().piggyBankSwitchedOn = true;
  P().PiggyBankStep = step;
  P().PiggyBankJewel = jewels;
}
void InAnniversaryWeek() {
  engine::Clock::UseManual(0, 0).SetLocal(
      *engine::DateTime::FromParts(2021, 8, 20, 12, 0, 0, 0, engine::DateTimeKind::Local));
}

TEST_F(LobbyOffers, EachOfferShowsItsButtonWhenOnAndDueAndATapOpensItsPopup) {
  struct Case {
    const char* name;
    std::function<void()> clock;  // before the boot (the records are read on it)
    std::function<void()> setup;  // once the player data is loaded
    Holder button;
    bool shown;
    PopupType tapOpens;                              // PopupNone: the tap opens nothing
    PopupType opensByItself = PopupType::PopupNone;  // on the first show
  };
  const Case cases[] = {
      {"special offer on, slot running", nullptr, [] { SpecialOfferSlot(false, 3600); },
       &SceneLobby::ObjSpecialOfferButton, true, PopupType::PopupSpecialOffer},
      {"special offer on, slot bought", nullptr, [] { SpecialOfferSlot(true, 3600); },
       &SceneLobby::ObjSpecialOfferButton, false, PopupType::PopupNone},
      {"special offer on, slot ran out", nullptr, [] { SpecialOfferSlot(false, -5); },
       &SceneLobby::ObjSpecialOfferButton, false, PopupType::PopupNone},
      {"special offer as shipped", nullptr, nullptr, &SceneLobby::ObjSpecialOfferButton, false, PopupType::PopupNone},
      {"starter pack from level 9", nullptr, [] { P().CurrentLevelNo = 9; }, &SceneLobby::ObjStarterPackButton, true,
       PopupType::PopupStarterPackB},
      {"starter pack before level 9", nullptr, [] { P().CurrentLevelNo = 8; }, &SceneLobby::ObjStarterPackButton, false,
       PopupType::PopupNone},
      {"starter pack bought", nullptr,
       [] {
         P().CurrentLevelNo = 9;
         P().enableStarterPack = false;
       },
       &SceneLobby::ObjStarterPackButton, false, PopupType::PopupNone},
      {"piggy bank on, filling", nullptr, [] { PiggyBank(0, 120); }, &SceneLobby::ObjPiggyBankButtonNormal, true,
       PopupType::PopupPiggyBank},
      {"piggy bank on, full", nullptr, [] { PiggyBank(0, 400); }, &SceneLobby::ObjPiggyBankButtonFull, true,
       PopupType::PopupPiggyBank},
      {"piggy bank on, the last one broken", nullptr, [] { PiggyBank(-1, 0); }, &SceneLobby::ObjPiggyBankButtonNormal,
       false, PopupType::PopupNone},
      {"piggy bank as shipped", nullptr, nullptr, &SceneLobby::ObjPiggyBankButtonNormal, false, PopupType::PopupNone},
      {"big sale before level 100", nullptr,
       [] {
         T().EnableBigSalePack = true;
         P().CurrentLevelNo = 50;
       },
       &SceneLobby::ObjBigSalePackageButton, false, PopupType::PopupNone},
      {"big sale as shipped, past level 100", nullptr, [] { P().CurrentLevelNo = 101; },
       &SceneLobby::ObjBigSalePackageButton, true, PopupType::PopupBigSalePackage, PopupType::PopupBigSalePackage},
      {"big sale switched off by the server", nullptr,
       [] {
         T().EnableBigSalePack = false;
         P().CurrentLevelNo = 101;
       },
       &SceneLobby::ObjBigSalePackageButton, false, PopupType::PopupNone},
      {"series pack on", nullptr, [] { P().seriesPack.eventSwitchedOn = true; }, &SceneLobby::ObjSeriesPack, true,
       PopupType::PopupSeriesPack},
      {"series pack as shipped", nullptr, nullptr, &SceneLobby::ObjSeriesPack, false, PopupType::PopupNone},
      {"anniversary in its dates", InAnniversaryWeek, nullptr, &SceneLobby::Obj1stHappAnniversaryButton, true,
       PopupType::Popup1stHappyAnniversarySpin},
      {"anniversary after its dates", nullptr, nullptr, &SceneLobby::Obj1stHappAnniversaryButton, false,
       PopupType::PopupNone},
      {"first purchase not yet made", nullptr, nullptr, &SceneLobby::ObjFirstPayRewardInfo, true,
       PopupType::PopupFirstPayRewardInfo},
      {"first purchase gift waiting", nullptr, [] { P().WaitReceiveFirstPayReward = true; },
       &SceneLobby::ObjFirstPayRewardInfo, true, PopupType::PopupFirstPayRewardCompleted},
      {"first purchase gift taken", nullptr, [] { P().IsReceivedFirstPayReward = true; },
       &SceneLobby::ObjFirstPayRewardInfo, false, PopupType::PopupNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.clock) c.clock();
    // The city's tutorial runs: the anniversary calendar does not open by itself on a first show.
    engine::ObscuredPrefs::SetInt(oak::BuildUpManager::ObjectKey(1, 0), 0);
    SceneLobby* lobby = BootToLobby(c.setup);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(OfferPopups(), c.opensByItself == PopupType::PopupNone ? std::vector<PopupType>{}
                                                                     : std::vector<PopupType>{c.opensByItself});
    CloseAll();
    const engine::Ref<engine::GameObject>& holder = lobby->*c.button;
    EXPECT_EQ(Shown(holder), c.shown);
    Tap(holder);
    RunFrames(3);
    EXPECT_EQ(Top(), c.tapOpens);
    if (c.tapOpens == PopupType::PopupSpecialOffer) {
      auto* offer = dynamic_cast<oak::PopupSpecialOffer*>(popups()->CurrentPopup.Get());
      ASSERT_TRUE(offer);
      EXPECT_EQ(offer->specialOfferIndex, 0) << "opened for the slot on offer";
      EXPECT_EQ(offer->storeProductType, oak::IAPManager::StoreProductType::SpecialOffer1);
    }
  }
}

// This build's configuration (the starter pack bought, the big sale not yet due): the offers it
// switches off stay hidden, and no offer popup opens by itself on the first or a later show.
TEST_F(LobbyOffers, AsShippedEverySwitchedOffOfferStaysHidden) {
  SceneLobby* lobby = BootToLobby([] {
    P().CurrentLevelNo = 50;
    P().enableStarterPack = false;
  });
  ASSERT_TRUE(lobby);
  for (Holder h :
       {&SceneLobby::ObjSpecialOfferButton, &SceneLobby::ObjStarterPackButton, &SceneLobby::ObjPiggyBankButtonNormal,
        &SceneLobby::ObjPiggyBankButtonFull, &SceneLobby::ObjBigSalePackageButton, &SceneLobby::ObjSeriesPack,
        &SceneLobby::Obj1stHappAnniversaryButton, &SceneLobby::ObjSeasonEventShop, &SceneLobby::ObjSeasonEventSale})
    EXPECT_FALSE(Shown(lobby->*h));
  EXPECT_TRUE(Shown(lobby->ObjFirstPayRewardInfo));
  EXPECT_EQ(OfferPopups(), std::vector<PopupType>{});
  CloseAll();
  flow()->LoadScene(oak::SceneType::Lobby, oak::SceneChangeEffect::Color, {0, 0, 0, 0});
  RunFrames(2);
  ASSERT_TRUE(RunUntil([this] { return InLobby(); }, 10));
  RunFrames(2);
  EXPECT_EQ(OfferPopups(), std::vector<PopupType>{}) << "a later show";
}

// An offer that changes while the lobby is open redraws the lobby's buttons through the
// offers' refresh: a season switched on shows both season buttons, and the sale's tap opens
// the package shop.
TEST_F(LobbyOffers, TheOffersRefreshRedrawsTheLobbysButtons) {
  SceneLobby* lobby = BootToLobby(nullptr);
  ASSERT_TRUE(lobby);
  ASSERT_FALSE(Shown(lobby->ObjSeasonEventShop));
  oak::SeasonEventData::SetCurrentSeasonEvent(oak::SeasonEventType::Halloween);
  oak::OfferLobby::Refresh();
  EXPECT_TRUE(Shown(lobby->ObjSeasonEventShop));
  EXPECT_TRUE(Shown(lobby->ObjSeasonEventSale));
  Tap(lobby->ObjSeasonEventSale);
  RunFrames(3);
  EXPECT_EQ(Top(), PopupType::PopupSeasonEventPackageSale);
  CloseAll();
  Tap(lobby->ObjSeasonEventShop);
  RunFrames(3);
  EXPECT_TRUE(Opened(PopupType::PopupSeasonEventShop));
  EXPECT_FALSE(SceneLobby::AlarmFreeSeasonEventSaleNotification);
  CloseAll();
  oak::SeasonEventData::SetCurrentSeasonEvent(oak::SeasonEventType::None);
  oak::OfferLobby::Refresh();
  EXPECT_FALSE(Shown(lobby->ObjSeasonEventShop));
}

// During the lobby's tutorial the event button opens the wheel's explanation first, and its
// close opens the wheel; the tutorial ends with the tap.
TEST_F(LobbyOffers, TheEventButtonDuringTheTutorialExplainsTheWheelFirst) {
  InAnniversaryWeek();
  engine::ObscuredPrefs::SetInt(oak::BuildUpManager::ObjectKey(1, 0), 0);
  SceneLobby* lobby = BootToLobby(nullptr);
  ASSERT_TRUE(lobby);
  oak::OfferLobby::SetTutorial(1, true);
  Tap(lobby->Obj1stHappAnniversaryButton);
  RunFrames(3);
  EXPECT_EQ(Top(), PopupType::Popup1stHappyAnniversarySpinTutorial);
  EXPECT_FALSE(oak::RunUITotorial::IsActiveTutorial);
  popups()->CurrentPopup->OnEventClose();
  RunFrames(40);
  EXPECT_EQ(Top(), PopupType::Popup1stHappyAnniversarySpin);
}

// A new player's play tutorial, asked for by the city's story: the lobby darkens, a copy of the
// play button stands over the dark with a hand at it, and tapping the copy ends the tutorial and
// opens the level's start popup.
TEST_F(LobbyOffers, ThePlayTutorialHighlightsThePlayButtonUntilItIsTapped) {
  SceneLobby* lobby = BootToLobby(nullptr);
  ASSERT_TRUE(lobby);
  ASSERT_TRUE(oak::BuildUpManager::onStartPlayTutorial) << "the lobby takes the story's request";
  oak::BuildUpManager::onStartPlayTutorial();
  RunFrames(40);
  oak::RunUITotorial* run = lobby->tutorial.Get();
  ASSERT_TRUE(run);
  EXPECT_TRUE(oak::RunUITotorial::IsActiveTutorial);
  engine::Image* blocker = run->ImageTutorialBlocker.Get();
  ASSERT_TRUE(blocker);
  EXPECT_TRUE(blocker->gameObject()->activeInHierarchy());
  EXPECT_NEAR(blocker->color().a, 0.72f, 0.01f);
  EXPECT_TRUE(blocker->raycastTarget()) << "taps elsewhere land on the dark";
  engine::GameObject* copy = run->objActivatedTutorial.Get();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), lobby->ObjPlayButton->name());
  EXPECT_TRUE(run->ObjArrows[0]->activeInHierarchy());
  EXPECT_FALSE(run->ObjArrows[1]->activeInHierarchy());
  auto* button = copy->Get<engine::Button>();
  ASSERT_TRUE(button);
  engine::PointerEventData e;
  button->OnPointerClick(e);
  RunFrames(3);
  EXPECT_EQ(Top(), PopupType::PopupGameStart);
  EXPECT_FALSE(oak::RunUITotorial::IsActiveTutorial);
  EXPECT_FALSE(blocker->gameObject()->activeInHierarchy());
  EXPECT_FALSE(run->ObjArrows[0]->activeInHierarchy());
  RunFrames(2);
  EXPECT_FALSE(run->objActivatedTutorial.Get()) << "the copy is gone";
}

// Red pixels (the offer's icon) inside an object's screen rectangle of a picture.
int RedPixelsIn(const oaktest::Png& png, engine::GameObject* go) {
  auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
  if (!rt) return -1;
  engine::Vector3 c[4];
  rt->GetWorldCorners(c);
  int n = 0;
  for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[2].y); ++y)
    for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); ++x) {
      const int row = png.h() - 1 - y;
      if (x < 0 || x >= png.w() || row < 0 || row >= png.h()) continue;
      auto p = png.At(x, row);
      // Red, not the orange of the gold buttons: green and blue low and alike.
      n += p.r > 150 && p.g < 110 && p.b < 110 && std::abs(p.g - p.b) < 40 ? 1 : 0;
    }
  return n;
}

// The picture of a lobby with the special offer switched on: its red button under the settings,
// the first-purchase button below it, and a tap opens the offer with its character.
// OAK_SHOT_DIR=dir keeps lobby_offer.png and lobby_offer_popup.png.
TEST_F(LobbyOffers, TheSwitchedOnOfferIsDrawnInTheLobbyAndOpensWithItsCharacter) {
  engine::Presentation::Install();
  auto render = std::make_unique<engine::RenderSystem>();
  SceneLobby* lobby = BootToLobby([] { SpecialOfferSlot(false, 3 * 3600); });
  ASSERT_TRUE(lobby);
  RunFrames(30);
  auto png = oaktest::ShootScreen(dataDir().str(), "lobby_offer.png");
  ASSERT_TRUE(png->ok());
  const int offerRed = RedPixelsIn(*png, lobby->ObjSpecialOfferButton.Get());
  const int firstPayRed = RedPixelsIn(*png, lobby->ObjFirstPayRewardInfo.Get());
  EXPECT_GT(offerRed, 2000) << "the offer's icon is drawn";
  EXPECT_LT(firstPayRed, offerRed / 4);
  // The offer's countdown line sits between its caption and the next icon, which steps down by it.
  auto y = [](const engine::Ref<engine::GameObject>& g) {
    return static_cast<engine::RectTransform*>(g.Get()->transform())->anchoredPosition().y;
  };
  EXPECT_NEAR(y(lobby->ObjSpecialOfferButton) - y(lobby->ObjFirstPayRewardInfo), 186.0f, 0.5f);
  Tap(lobby->ObjSpecialOfferButton);
  RunFrames(40);
  ASSERT_EQ(Top(), PopupType::PopupSpecialOffer);
  auto* offer = dynamic_cast<oak::PopupSpecialOffer*>(popups()->CurrentPopup.Get());
  ASSERT_TRUE(offer);
  EXPECT_TRUE(offer->objMainChar.Get()) << "the offer's character comes from the character pool";
  oaktest::ShootScreen(dataDir().str(), "lobby_offer_popup.png");
  render.reset();
}

// The debug start `--offer NAME` switches one offer on for the window: the name is checked on
// the command line, and the lobby shows that offer's button.
TEST_F(LobbyOffers, TheDebugOfferOptionSwitchesOneOfferOn) {
  struct Parse {
    std::vector<std::string> args;
    std::string offer;
    bool error;
  };
  const Parse parses[] = {
      {{"--offer", "special"}, "special", false},
      {{"--offer", "piggyfull", "--headless"}, "piggyfull", false},
      {{"--offer", "wheel"}, "", true},
      {{"--offer"}, "", true},
  };
  for (const Parse& c : parses) {
    oak::CommandLine cl = oak::ParseCommandLine(c.args);
    EXPECT_EQ(cl.offer, c.offer) << c.args[0];
    EXPECT_EQ(!cl.error.empty(), c.error) << cl.error;
  }
  struct Case {
    const char* offer;
    Holder button;
  };
  const Case cases[] = {
      {"special", &SceneLobby::ObjSpecialOfferButton},
      {"piggyfull", &SceneLobby::ObjPiggyBankButtonFull},
      {"seriespack", &SceneLobby::ObjSeriesPack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offer);
    TearDown();
    SetUp();
    oak::OfferLobby::debugOffer = c.offer;
    SceneLobby* lobby = BootToLobby(nullptr);
    oak::OfferLobby::debugOffer.clear();
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(Shown(lobby->*c.button));
  }
}

}  // namespace

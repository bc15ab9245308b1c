// The piggy bank in the level's end: a cleared level's clear popup puts the step's coins into the
// bank (saved with the level's reward, before the show), and the next lobby opens the bank when
// the clear asked for it. Off in this build: the clear adds nothing.
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "level/level_popup_templates.h"
#include "level/popup_game_clear.h"
#include "shop/offer_lobby.h"
#include "tests/shop/offer_run.h"
#include "tests/support/temp_dir.h"

namespace {

using oak::PopupType;
using oaktest::OfferRun;

// Opens the clear popup and lets its show run; the coins the clear put in.
int Clear(OfferRun& run) {
  auto clear = run.popups().Create<oak::PopupGameClear>(PopupType::PopupGameClear);
  EXPECT_TRUE(clear);
  if (!clear) return 0;
  clear->BaseOpen();
  run.Frames(2);
  const int added = clear->PiggyBankAdded();
  run.Frames(600);
  if (clear) clear->OnEventClose();
  run.Frames(40);
  return added;
}

TEST(PiggyBankClear, ClearsFillTheBankAndTheLobbyOpensIt) {
  oaktest::TempDir dir;
  OfferRun run(dir.str(), oaktest::LocalDay(2024, 5, 4));
  oak::RegisterLevelPopupTemplates();
  ASSERT_TRUE(run.Start());
  auto& p = run.player();
  // This build: off, nothing added, no button.
  EXPECT_EQ(Clear(run), 0);
  EXPECT_EQ(p.PiggyBankJewel, 0);
  EXPECT_FALSE(oak::OfferLobby::IsButtonShown(oak::OfferLobby::Button::PiggyBank));
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 0);

  p.piggyBankSwitchedOn = true;
  EXPECT_EQ(Clear(run), 20);
  EXPECT_EQ(p.PiggyBankJewel, 20);
  EXPECT_FALSE(p.FirstPiggyBank) << "the first clear to find it not full asks once";
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 1);
  EXPECT_EQ(run.Top(), PopupType::PopupPiggyBank);
  run.CloseTop();
  EXPECT_EQ(Clear(run), 20);
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 0) << "not again for a bank not yet full";
  // 399 of 400: one more clear fills it to 400, not 419; the next finds it full and asks.
  p.PiggyBankJewel = 399;
  EXPECT_EQ(Clear(run), 1);
  EXPECT_EQ(p.PiggyBankJewel, 400);
  EXPECT_EQ(Clear(run), 0);
  EXPECT_EQ(p.PiggyBankJewel, 400);
  EXPECT_FALSE(p.FirstPiggyBankFull);
  EXPECT_TRUE(oak::OfferLobby::IsButtonShown(oak::OfferLobby::Button::PiggyBankFull));
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 1);
  EXPECT_EQ(run.Top(), PopupType::PopupPiggyBank);
}

TEST(PiggyBankClear, TheCoinsAreSavedBeforeTheShow) {
  oaktest::TempDir dir;
  {
    OfferRun run(dir.str(), oaktest::LocalDay(2024, 5, 4));
    oak::RegisterLevelPopupTemplates();
    ASSERT_TRUE(run.Start());
    run.player().piggyBankSwitchedOn = true;
    run.player().PiggyBankStep = 1;
    auto clear = run.popups().Create<oak::PopupGameClear>(PopupType::PopupGameClear);
    ASSERT_TRUE(clear);
    clear->BaseOpen();
    run.Frames(2);  // the run ends here, with the show just begun
    engine::ObscuredPrefs::Store().SaveIfDirty();
  }
  OfferRun next(dir.str(), oaktest::LocalDay(2024, 5, 4));
  EXPECT_EQ(next.player().PiggyBankJewel, 35) << "the step-1 coins are in the bank";
}

}  // namespace

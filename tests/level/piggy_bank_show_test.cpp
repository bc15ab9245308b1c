// The clear popup's piggy-bank show, while the piggy bank is on: it comes before the coins, its
// jewels fly in from the HUD's goals, a bank with room counts its new total up and bounces, and a
// bank that was already full rings and keeps its count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_ui_orientation_variable.h"
#include "level/popup_game_clear.h"
#include "shell/popup_manager.h"
#include "shell/ui_manager.h"
#include "tests/level/level_flow_fixture.h"

namespace {
using namespace oak;

class PiggyBankShow : public oaktest::LevelFlowTest {
 protected:
  static bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeInHierarchy(); }
};

TEST_F(PiggyBankShow, TheBankFillsBeforeTheCoinsInItsNormalOrFullForm) {
  struct Case {
    const char* name;
    int jewelBefore;
    const char* firstText;
    const char* lastText;
    bool full;
  };
  for (const Case c :
       {Case{"room in the bank", 100, "100", "120", false}, Case{"a full bank", 400, "400", "400", true}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    ASSERT_TRUE(UIManager::Create()) << "the UI manager the app makes, which flies the jewels";
    Player().piggyBankSwitchedOn = true;
    Player().PiggyBankStep = 0;
    Player().PiggyBankJewel = c.jewelBefore;
    // Where the jewels come from: the HUD's goal area, before the board is taken away.
    ASSERT_TRUE(StartLevel(Spec(1, "N1:3")));
    engine::GameObject* goals = CPanelGameUI::Instance()->varPortrait->ObjCollectParent.Get();
    ASSERT_TRUE(goals);
    const engine::Vector3 goalsAt = goals->transform()->position();
    PlayMatch();
    ASSERT_TRUE(RunUntil([] { return CurrentType() == PopupType::PopupGameClear; }, 15));
    engine::Ref<PopupGameClear> clear(CurrentAs<PopupGameClear>());
    ASSERT_TRUE(clear);
    RunFrames(1);
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->PiggyBankWasFull(), c.full);
    EXPECT_EQ(Player().PiggyBankJewel, c.full ? 400 : 120) << "in the bank before the show";

    bool coinsBeforeBankClosed = false, bankSeen = false, jewelFromGoals = false, played = false;
    std::string firstText, lastText;
    for (int f = 0; f < 60 * 4; ++f) {
      RunFrames(1);
      if (!clear) break;
      const bool bank = Shown(clear->ObjGroupPiggyBank);
      const bool coins = Shown(clear->ObjGroupCoin);
      coinsBeforeBankClosed |= coins && (bank || !bankSeen);
      if (bank) {
        bankSeen = true;
        EXPECT_EQ(Shown(clear->ObjPiggyBankFull), c.full);
        EXPECT_EQ(Shown(clear->ObjPiggyBankNormal), !c.full);
        const std::string t = clear->TextPiggyBankJewel->text();
        if (firstText.empty()) firstText = t;
        lastText = t;
        engine::Animator* a = (c.full ? clear->AnimatorPiggyBankFull : clear->AnimatorPiggyBankNormal).Get();
        played |= a && a->currentStateName() == (c.full ? "PiggyBank_Full" : "PiggyBank");
      }
      // A flying jewel (a gold coin, not a soft coin) near the HUD's goals.
      if (engine::Canvas* canvas = PopupManager::Existing()->popupCanvas.Get()) {
        for (const auto& j : canvas->gameObject()->children()) {
          if (j->name() != UIManager::Existing()->coinEffectTemplates[1]) continue;
          const engine::Vector3 p = j->transform()->position();
          // Seen within a frame of leaving: the jump covers a lot of ground in one.
          jewelFromGoals |= std::abs(p.x - goalsAt.x) < 100 && std::abs(p.y - goalsAt.y) < 100;
        }
      }
    }
    ASSERT_TRUE(clear);
    EXPECT_TRUE(bankSeen);
    EXPECT_FALSE(coinsBeforeBankClosed) << "the coins come after the bank";
    EXPECT_TRUE(Shown(clear->ObjGroupCoin));
    EXPECT_EQ(firstText, c.firstText);
    EXPECT_EQ(lastText, c.lastText);
    EXPECT_TRUE(played) << "the bank's animation";
    EXPECT_TRUE(jewelFromGoals) << "the jewels leave from the HUD's goals";
    EXPECT_EQ(clear->ShownCoins(), 500) << "then the level's coins, as before";
  }
}

}  // namespace

// Run state: the second install of the app in one process plays exactly as the first. Whatever a
// run leaves behind in a static (a table, a flag, a count, a cache) shows as a level that plays
// differently the second time.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/control_assistant.h"
#include "board/slot.h"
#include "data/player_data_manager.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/popup_game_clear.h"
#include "level/popup_game_start.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "shell/scene_title.h"
#include "shell/ui_manager.h"
#include "tests/support/app_fixture.h"

namespace {

// What one level's play comes to; two plays of the same run state come to the same.
struct Played {
  int gid = 0;
  std::string outcome = "hang";
  int movesUsed = 0;
  int score = 0;
  long frames = 0;
  int shuffles = 0;
  std::vector<int> goalsLeft;
  bool operator==(const Played&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Played& p) {
  os << "level " << p.gid << " " << p.outcome << " moves " << p.movesUsed << " score " << p.score << " frames "
     << p.frames << " shuffles " << p.shuffles << " goals left";
  for (int g : p.goalsLeft) os << " " << g;
  return os;
}

class RunStateTest : public oaktest::AppTest {
 protected:
  static bool InScene(oak::SceneType t) {
    oak::SceneControlManager* m = oak::SceneControlManager::Existing();
    return m && m->CurrentSceneType == t && !m->IsLoadingScene;
  }
  static oak::Popup* Top(oak::PopupType* type = nullptr) {
    oak::PopupManager* pm = oak::PopupManager::Existing();
    oak::Popup* p = pm ? pm->CurrentPopup.Get() : nullptr;
    if (type) *type = p ? pm->CurrentPopupType : oak::PopupType::PopupNone;
    return p && !p->IsPendingDestroy() && !p->ActionPending() ? p : nullptr;
  }

  // The title's start button into the lobby.
  bool ToLobby() {
    if (!RunUntil([] { return InScene(oak::SceneType::Title); }, 30)) return false;
    oak::SceneTitle* title = engine::GameObject::FindFirstActive<oak::SceneTitle>();
    if (!title) return false;
    title->OnPressGameStart();
    return RunUntil([] { return InScene(oak::SceneType::Lobby); }, 30);
  }

  // The swap the hint would show, as a player makes it.
  static void PlayHintMove(oak::GameMain& gm) {
    oak::BoardManager* bm = oak::BoardManager::main.Get();
    std::vector<oak::GameMain::Move> moves;
    gm.FindMoves(false, moves);
    if (!bm || moves.empty()) return;
    gm.SetBestMovesNull();
    gm.SelectBestMove(moves);
    if (!gm.turn.bestMove) return;
    const oak::GameMain::Move m = *gm.turn.bestMove;
    oak::Slot* from = bm->GetSlot(m.fromX, m.fromY);
    oak::Chip* piece = from ? from->GetChip() : nullptr;
    if (!piece) return;
    const int dx = m.toX - m.fromX, dy = m.toY - m.fromY;
    piece->Swap(dx > 0 ? oak::Side::Right : dx < 0 ? oak::Side::Left : dy > 0 ? oak::Side::Top : oak::Side::Bottom);
  }

  // From the lobby: the level's start popup, its play button, the level played to its result
  // without boosters, and the popups after it closed until the lobby shows again.
  Played PlayFromLobby(int gid) {
    Played r;
    r.gid = gid;
    if (!oak::SceneLobby::OpenStartPopup(gid)) return r;
    oak::PopupType type;
    if (!RunUntil([&] { return Top(&type) && type == oak::PopupType::PopupGameStart; }, 10)) return r;
    auto* start = dynamic_cast<oak::PopupGameStart*>(Top());
    if (!start || start->nStartLevel != gid) return r;
    if (oak::PlayerDataManager* p = oak::PlayerDataManager::Instance()) {
      if (p->HeartCount() <= 0)
        p->IncreaseHeart(oak::PlayerDataManager::MaxHeartCount, oak::ItemEarnedBy::Other_Reward, "test", "test", false);
      p->runPreBooster.assign(p->runPreBooster.size(), false);
    }
    start->OnEventButtonGamePlay(false);
    if (!RunUntil([] { return InScene(oak::SceneType::Game) && oak::GameMain::main; }, 30)) return r;
    int lastEvent = -1;
    for (; r.frames < 60L * 60 * 10; ++r.frames) {
      RunFrames(1);
      oak::GameMain* gm = oak::GameMain::main.Get();
      if (!gm) return r;
      if (oak::Popup* p = Top(&type); p && type == oak::PopupType::PopupLiteTutorial) p->OnEventClose();
      if (gm->life.isGameResult) {
        r.outcome = oak::GameMain::lastGamePlayStatus == oak::LastGamePlayStatus::Cleared ? "won" : "lost";
        break;
      }
      if (oak::UIManager* ui = oak::UIManager::Existing();
          ui && oak::CPanelGameUI::Instance() && oak::CPanelGameUI::Instance()->isPlayingBoosterItem)
        ui->CancelBooster();
      if (oak::ControlAssistant::IsInputOpen() && gm->turn.eventCount != lastEvent) {
        lastEvent = gm->turn.eventCount;
        PlayHintMove(*gm);
      }
    }
    const oak::GameMain* gm = oak::GameMain::main.Get();
    r.movesUsed = gm->tally.usedMoveCount;
    r.score = gm->tally.score;
    r.shuffles = gm->turn.shuffleOccurredCount;
    r.goalsLeft.assign(gm->goals.countOfEachTargetCount.begin(), gm->goals.countOfEachTargetCount.end());
    if (r.outcome == "hang") return r;
    // The popups of the result answered as a player who never pays: closed.
    const bool back = RunUntil(
        [&] {
          oak::Popup* top = Top(&type);
          if (!top)
            return InScene(oak::SceneType::Lobby) && oak::PopupManager::Existing() &&
                   oak::PopupManager::Existing()->listOpenedPopupObject.empty();
          if (auto* clear = dynamic_cast<oak::PopupGameClear*>(top); clear && !clear->timeSkip) return false;
          top->OnEventClose();
          return false;
        },
        120);
    if (!back) r.outcome += ", stuck after";
    return r;
  }

  std::vector<Played> PlayRun(const std::vector<int>& gids) {
    std::vector<Played> run;
    if (!ToLobby()) return run;
    for (int gid : gids) {
      run.push_back(PlayFromLobby(gid));
      if (run.back().outcome != "won" && run.back().outcome != "lost") break;
    }
    return run;
  }
};

// Levels of every kind of goal and obstacle, played in order from one install; then the same
// from a second install. Each run is checked on its own (every level decided and back in the
// lobby), and the two runs must match level for level.
TEST_F(RunStateTest, ASecondInstallInTheSameProcessPlaysAsTheFirst) {
  std::vector<int> gids(32);
  for (int i = 0; i < 32; ++i) gids[i] = i + 1;

  StartApp();
  const std::vector<Played> first = PlayRun(gids);
  ASSERT_EQ(first.size(), gids.size()) << "the first run stopped at " << (first.empty() ? Played{} : first.back());
  ASSERT_TRUE(std::any_of(first.begin(), first.end(), [](const Played& p) { return p.outcome == "won"; }));
  ASSERT_TRUE(std::any_of(first.begin(), first.end(), [](const Played& p) { return p.outcome == "lost"; }));

  ReinstallApp();
  const std::vector<Played> second = PlayRun(gids);
  ASSERT_EQ(second.size(), gids.size()) << "the second run stopped at " << (second.empty() ? Played{} : second.back());
  for (size_t i = 0; i < gids.size(); ++i) EXPECT_EQ(second[i], first[i]);
}

}  // namespace

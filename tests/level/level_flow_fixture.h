#pragma once
// Levels played to their end in the whole level scene: the swap that wins or loses, the popups
// the end opens, and the player's records read back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/animation_assistant.h"
#include "data/player_data_manager.h"
#include "level/game_main.h"
#include "shell/popup_manager.h"
#include "shell/rewarded_ads.h"
#include "tests/level/level_fixture.h"
#include "tests/support/input_helpers.h"

namespace oaktest {

// Rewarded adverts that are always ready and always watched to the end (or never, when told).
class FakeRewardedAds : public oak::IRewardedAds {
 public:
  bool ready = true;
  bool watched = true;
  int shown = 0;
  bool CanViewRewardedAd(bool) override { return ready; }
  void ShowRewardAVIAd(std::function<void(bool)> closeHandler) override {
    ++shown;
    if (closeHandler) closeHandler(watched);
  }
};

class LevelFlowTest : public LevelTest {
 protected:
  // (0,0) with (1,0) lines up three reds in the bottom row; (3,0) with (4,0) makes nothing.
  static std::vector<std::string> Board() {
    return {"R:G R:G R:G R:G R:G", "N4 N5 N4 N5 N4", "N5 N4 N5 N4 N5", "N4 N5 N4 N5 N4", "N1 N2 N1 N1 N3"};
  }
  static LevelSpec Spec(int moves, const std::string& collect, int gid = 1) {
    LevelSpec s{LevelRows(Board(), false), oak::GoalTarget::Score, moves, collect};
    s.gid = gid;
    return s;
  }
  void Swipe(int fx, int fy, int tx, int ty) {
    Drag(ScreenOf(fx, fy), ScreenOf(tx, ty), 4);
    RunUntil([] { return !oak::AnimationAssistant::main->Swaping(); }, 2);
  }
  // The matching swap of Board().
  void PlayMatch() { Swipe(0, 0, 1, 0); }
  // The move the hint would show, once the board takes one; false when there is none.
  bool PlayAnyMove() {
    if (!WaitForInput()) return false;
    std::vector<oak::GameMain::Move> moves = gm()->FindMoves(false);
    if (moves.empty()) return false;
    gm()->SetBestMovesNull();
    gm()->SelectBestMove(moves);
    const oak::GameMain::Move m = *gm()->bestMove;
    Swipe(m.fromX, m.fromY, m.toX, m.toY);
    return true;
  }

  static oak::PlayerDataManager& Player() { return *oak::PlayerDataManager::Instance(); }
  static oak::Popup* Current() {
    oak::PopupManager* pm = oak::PopupManager::Existing();
    return pm ? pm->CurrentPopup.Get() : nullptr;
  }
  static oak::PopupType CurrentType() {
    oak::PopupManager* pm = oak::PopupManager::Existing();
    return pm && pm->CurrentPopup ? pm->CurrentPopupType : oak::PopupType::PopupNone;
  }
  template <class T>
  static T* CurrentAs() {
    return dynamic_cast<T*>(Current());
  }
  // Runs until a popup of the type is on top and its opening slide is over.
  bool WaitForPopup(oak::PopupType type, double maxSeconds = 10) {
    if (!RunUntil([type] { return CurrentType() == type; }, maxSeconds)) return false;
    RunFrames(40);
    return CurrentType() == type;
  }
  // A one-move level won by its move: up to the clear popup.
  bool WinLevel(int moves = 1, int gid = 1) {
    if (!StartLevel(Spec(moves, "N1:3", gid))) return false;
    PlayMatch();
    return WaitForPopup(oak::PopupType::PopupGameClear, 15);
  }
  // A one-move level lost by its move: up to the game-over popup.
  bool LoseLevel(int gid = 1) {
    if (!StartLevel(Spec(1, "N5:40", gid))) return false;
    PlayMatch();
    return WaitForPopup(oak::PopupType::PopupGameOver, 15);
  }

  void SetUp() override {
    LevelTest::SetUp();
    ads = std::make_shared<FakeRewardedAds>();
  }
  std::shared_ptr<FakeRewardedAds> ads;
};

}  // namespace oaktest

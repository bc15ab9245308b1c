#pragma once
// The app in its window form, as main() composes it, driven the way a player drives it: taps and
// keys go into the input queue the window's events feed, and the UI event system routes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/control_assistant.h"
#include "buildup/build_up_manager.h"
#include "engine/core/game_object.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "level/game_main.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "shell/scene_title.h"
#include "shop/popup_shop_coin.h"
#include "tests/support/app_fixture.h"
#include "tests/support/input_helpers.h"

namespace oaktest {

class FirstHourTest : public AppTest {
 protected:
  static oak::PopupManager* pm() { return oak::PopupManager::Instance(); }
  static oak::SceneControlManager* scm() { return oak::SceneControlManager::Instance(); }

  bool InScene(oak::SceneType type) {
    oak::SceneControlManager* s = scm();
    return s && s->CurrentSceneType == type && !s->IsLoadingScene;
  }

  // The centre of a UI object in screen pixels.
  static engine::Vector2 CentreOf(engine::GameObject* go) {
    auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    if (!rt) return {-1, -1};
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }
  // The object the UI event system finds first at a screen point, for failure messages.
  static std::string HitAt(engine::Vector2 p) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return "no event system";
    const auto& hits = es->RaycastAll(p);
    return hits.empty() ? std::string("nothing") : hits.front().gameObject->name();
  }
  void TapObject(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    Tap(CentreOf(go));
  }

  static engine::GameObject* FindNamed(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name && root->activeInHierarchy()) return root;
    for (int i = 0; i < root->childCount(); ++i)
      if (auto* hit = FindNamed(root->GetChild(i), name)) return hit;
    return nullptr;
  }

  // The top open popup as T, or none.
  template <class T>
  static T* Top() {
    oak::PopupManager* m = pm();
    if (!m || m->listOpenedPopupObject.empty()) return nullptr;
    return m->listOpenedPopupObject.back().template As<T>().Get();
  }
  // The coin shop opens as either of its two kinds (by the player's test group).
  static bool IsCoinShop(oak::PopupType t) {
    return t == oak::PopupType::PopupShopCoin || t == oak::PopupType::PopupShopCoinB;
  }
  bool WaitCoinShop() {
    return RunUntil([&] { return pm() && IsCoinShop(pm()->CurrentPopupType); }, 5);
  }
  bool WaitTop(oak::PopupType type, double seconds = 5) {
    return RunUntil([&] { return pm() && pm()->CurrentPopupType == type; }, seconds);
  }
  // Taps the buy button of the open coin shop's 100-coin row.
  void TapHundredRow() {
    std::vector<oak::ItemsShopCoin*> rows;
    auto* shop = Top<oak::PopupShopCoin>();
    ASSERT_NE(shop, nullptr);
    shop->gameObject()->GetAllInChildren(rows);
    oak::ItemsShopCoin* hundred = nullptr;
    for (oak::ItemsShopCoin* r : rows)
      if (!r->isPackage && r->shopCoinData.coin == 100) hundred = r;
    ASSERT_TRUE(hundred && hundred->buttonPurchase);
    TapObject(hundred->buttonPurchase->gameObject());
  }

  // Composes the windowed app and taps the title's start button once it shows. The player has
  // built the city's first object (the city's own tutorial is behind them); `save` writes more of
  // the player's save before the first frame reads it.
  void StartToLobby(const std::vector<std::string>& args = {}, const std::function<void()>& save = {}) {
    StartApp(args, false);
    engine::ObscuredPrefs::SetInt(oak::BuildUpManager::ObjectKey(1, 0), 1);
    engine::ObscuredPrefs::SetBool(oak::BuildUpManager::GetEpisodeFormatStringName(1) + "-Started", false);
    if (save) save();
    ASSERT_TRUE(RunUntil(
        [&] {
          if (!InScene(oak::SceneType::Title)) return false;
          auto* title = scm()->CurrentScene.As<oak::SceneTitle>().Get();
          return title && title->GameStartButton && title->GameStartButton->activeInHierarchy();
        },
        30));
    auto* title = scm()->CurrentScene.As<oak::SceneTitle>().Get();
    TapObject(title->GameStartButton.Get());
    ASSERT_TRUE(RunUntil([&] { return InScene(oak::SceneType::Lobby); }, 30));
    RunFrames(60);
  }

  // A board that wins or loses in one move (tests/app/levels), as level 1.
  static std::string LevelFileArg(const char* name) {
    return "1=" + std::string(OAK_TESTS_DIR) + "/app/levels/" + name;
  }

  // From the lobby: the Level button, then the start popup's Play; true once the level's scene runs.
  void PlayFromLobby() {
    auto* lobby = scm()->CurrentScene.As<oak::SceneLobby>().Get();
    ASSERT_TRUE(lobby && lobby->ObjPlayButton);
    TapObject(lobby->ObjPlayButton.Get());
    ASSERT_TRUE(WaitTop(oak::PopupType::PopupGameStart)) << "top: " << oak::PopupTypeName(pm()->CurrentPopupType);
    RunFrames(40);
    TapObject(FindNamed(Top<oak::Popup>()->gameObject(), "ButtonPlay"));
    ASSERT_TRUE(RunUntil([&] { return InScene(oak::SceneType::Game) && oak::GameMain::main; }, 30));
  }
  bool WaitForBoardInput(double seconds = 15) {
    return RunUntil([] { return oak::ControlAssistant::IsInputOpen(); }, seconds);
  }
  // Past the entrance, and past the level's short tutorial when it has one (closed by the back key).
  bool WaitForPlay() {
    if (!RunUntil(
            [&] {
              return oak::ControlAssistant::IsInputOpen() ||
                     pm()->CurrentPopupType == oak::PopupType::PopupLiteTutorial;
            },
            15))
      return false;
    if (pm()->CurrentPopupType == oak::PopupType::PopupLiteTutorial) {
      RunFrames(30);
      Back();
      RunFrames(30);  // the backdrop fades out
    }
    return WaitForBoardInput();
  }
  // A board cell's centre on the screen.
  static engine::Vector2 CellOnScreen(int x, int y) {
    oak::BoardManager* bm = oak::BoardManager::main.Get();
    if (!bm || !engine::Camera::main()) return {-1, -1};
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(bm->GetSlotPosition(x, y));
    return {s.x, s.y};
  }
  void Swipe(int fx, int fy, int tx, int ty) { Drag(CellOnScreen(fx, fy), CellOnScreen(tx, ty), 4); }
};

}  // namespace oaktest

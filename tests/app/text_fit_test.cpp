// Every text a player reads fits its box in each of the four languages: the app started as main()
// composes it, the title, the lobby, every popup (opened bare and, where the popup viewer fills
// it, with its content), the level's start popup, HUD, clear and game-over popups. A line wider
// than its box, lines taller than it, or a text running out of the button, ribbon or panel it
// sits on fails, naming the text, its language and where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "data/localizing_string_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/popup_game_start.h"
#include "shell/popup.h"
#include "shell/popup_demo.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "shop/offer_demo.h"
#include "tests/support/app_fixture.h"

namespace {

using engine::GameObject;
using engine::Text;

struct Box {
  float x0, y0, x1, y1;
};

Box WorldBox(const engine::RectTransform& rt) {
  engine::Vector3 c[4];
  rt.GetWorldCorners(c);
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const auto& p : c) {
    b.x0 = std::min(b.x0, p.x);
    b.x1 = std::max(b.x1, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

std::string PathOf(const GameObject* g) {
  std::string path = g->name();
  for (const GameObject* p = g->parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

class TextFitTest : public oaktest::AppTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Every shown text of the loaded scenes; a fault is kept once per text and screen.
  void CheckTexts(const std::string& where) {
    std::vector<engine::Scene*> scenes = eng().scenes().loadedScenes();
    scenes.push_back(eng().scenes().persistentScene());
    for (engine::Scene* s : scenes) {
      if (!s) continue;
      for (const auto& root : s->roots()) {
        std::vector<Text*> texts;
        root->GetAllInChildren(texts);
        for (Text* t : texts) Check(*t, where);
      }
    }
    ++checks_;
  }

  void Check(const Text& t, const std::string& where) {
    const GameObject* g = t.gameObject();
    const engine::RectTransform* rt = t.rectTransform();
    if (!rt || t.text().empty() || !t.enabled() || !g->activeInHierarchy()) return;
    const engine::Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;
    ++seen_;
    const int size = t.FittedFontSize({r.width, r.height});
    const engine::Vector2 m = t.MeasureAt(size, t.wrap() ? r.width : 0);
    std::string fault;
    if (m.x > r.width + 1) fault = "a line is wider than its box";
    if (m.y > r.height + 1) fault = "its lines are cut by the box's height";
    // The ink on the button, ribbon or panel under it: within that picture.
    const GameObject* parent = g->parent();
    const engine::Image* under = parent ? parent->Get<engine::Image>() : nullptr;
    if (fault.empty() && under && under->type() == engine::ImageType::Sliced && parent->Get<engine::RectTransform>()) {
      const Box box = WorldBox(*rt), back = WorldBox(*parent->Get<engine::RectTransform>());
      const float scale = (box.x1 - box.x0) / r.width;
      const int col = static_cast<int>(t.alignment()) % 3;
      const float ink = m.x * scale;
      const float left = col == 0 ? box.x0 : col == 1 ? (box.x0 + box.x1 - ink) * 0.5f : box.x1 - ink;
      if (left < back.x0 - 1 || left + ink > back.x1 + 1) fault = "it runs out of the picture it sits on";
    }
    if (fault.empty()) return;
    std::ostringstream line;
    line << GetParam() << " " << where << ": \"" << t.text() << "\" at " << PathOf(g) << " (" << fault << "; " << m.x
         << " x " << m.y << " at size " << size << " in " << r.width << " x " << r.height << ")";
    faults_.insert(line.str());
  }

  void Settle(int frames = 90) {
    RunFrames(frames);
    engine::Tweens::CompleteAll();
    RunFrames(2);
  }

  static oak::PopupManager* Popups() { return oak::PopupManager::Instance(); }

  // Each popup as its template builds it, opened bare on the screen `where`.
  void OpenEveryPopup(const std::string& where) {
    for (int i = 0; i < static_cast<int>(oak::PopupType::Max); ++i) {
      engine::Ref<oak::Popup> p = Popups()->Create(static_cast<oak::PopupType>(i));
      if (!p) continue;
      p->BaseOpen();
      Settle(40);
      CheckTexts(where + " popup " + std::to_string(i));
      CloseAll();
    }
  }

  void CloseAll() {
    if (Popups()) Popups()->CloseAllPopup(false);
    Settle(30);
  }

  bool InScene(oak::SceneType type) {
    auto* scm = oak::SceneControlManager::Instance();
    return scm && scm->CurrentSceneType == type && !scm->IsLoadingScene;
  }

  std::set<std::string> faults_;
  int checks_ = 0;
  int seen_ = 0;
};

TEST_P(TextFitTest, EveryScreenAndPopupFitsItsBoxes) {
  StartApp({"--headless", "--language", GetParam()});
  // The title, on every frame until the lobby is up.
  ASSERT_TRUE(RunUntil(
      [&] {
        if (InScene(oak::SceneType::Title)) CheckTexts("title");
        return InScene(oak::SceneType::Lobby);
      },
      30));
  Settle();
  CheckTexts("lobby");

  OpenEveryPopup("lobby");
  std::vector<std::string> names = oak::popup_demo::Names();
  for (const auto& n : oak::offer_demo::Names()) names.push_back(n);
  for (const auto& name : names) {
    if (name == "none") continue;
    oak::popup_demo::Open(name);
    Settle(40);
    CheckTexts("popup " + name);
    CloseAll();
  }

  // A level: its start popup from the lobby's button, the HUD, then its end popups.
  oak::SceneLobby* lobby = engine::GameObject::FindFirstActive<oak::SceneLobby>();
  ASSERT_NE(lobby, nullptr);
  lobby->OnPressStartLevel();
  Settle();
  CheckTexts("level start popup");
  auto* start = dynamic_cast<oak::PopupGameStart*>(Popups()->CurrentPopup.Get());
  ASSERT_NE(start, nullptr) << "the lobby's level button opens the start popup";
  start->OnEventButtonGamePlay(false);
  ASSERT_TRUE(RunUntil([&] { return InScene(oak::SceneType::Game); }, 30));
  Settle(240);
  CheckTexts("level");
  CloseAll();
  CheckTexts("level HUD");
  OpenEveryPopup("level");

  EXPECT_TRUE(faults_.empty()) << faults_.size() << " texts do not fit:\n"
                               << [&] {
                                    std::string all;
                                    for (const auto& f : faults_) all += "  " + f + "\n";
                                    return all;
                                  }();
  EXPECT_GT(seen_, 200) << "too few texts were looked at; the walk may be broken";
  EXPECT_FALSE(LogContains("[Localization] no text for the key")) << "a screen asked for a key no table has";
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values("en", "fr", "de", "es"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace

// The null back end of headless runs: its frames are not built, yet the UI is laid out as a
// drawn frame lays it out, and the counts it reports are those of the frame as it would be built.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;

RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

class RenderNullTest : public oaktest::UiTest {
 protected:
  // A HUD whose layout a frame must bring up to date: a stretched panel, a badge in its top right
  // corner, a label under the badge; then the screen turns, the panel's margin changes, the label
  // is moved from outside and the screen grows. Returns every element's raw local place and scale
  // after the frame.
  std::vector<Vector3> PlayHud(std::unique_ptr<engine::Renderer> backend) {
    TearDown();
    SetUp();
    engine::RenderSystem render(std::move(backend));
    engine::Canvas* canvas = MakeCanvas("HUD", 0, false);  // no raycasts, which lay out too
    GameObject* panel = engine::CreateUIObject("panel", canvas->gameObject());
    RT(panel)->SetAnchors({0, 0}, {1, 1});
    RT(panel)->SetSizeDelta({-40, -40});
    GameObject* badge = engine::CreateUIObject("badge", panel);
    RT(badge)->SetAnchors({1, 1}, {1, 1});
    RT(badge)->SetPivot({1, 1});
    RT(badge)->SetSizeDelta({100, 50});
    GameObject* label = MakeRect(badge, "label", {10, -30, 80, 20});
    label->Add<engine::Image>();
    RunFrames(1);
    engine::Screen::SetSize(1280, 720);
    RunFrames(1);
    RT(panel)->SetSizeDelta({-80, -120});
    label->transform()->SetLocalPosition({5, 5, 0});
    engine::Screen::SetSize(1080, 2400);  // last: only the frame can lay this out
    RunFrames(1);
    std::vector<Vector3> places;
    for (GameObject* go : {canvas->gameObject(), panel, badge, label}) {
      places.push_back(go->transform()->localPosition());
      places.push_back(go->transform()->localScale());
    }
    return places;
  }
};

TEST_F(RenderNullTest, AnUndrawnFrameLaysTheUiOutAsADrawnOne) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2400, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  const std::vector<Vector3> drawn = PlayHud(engine::SdlRenderer::ForSurface(surface));
  const std::vector<Vector3> undrawn = PlayHud(nullptr);
  SDL_FreeSurface(surface);
  ASSERT_EQ(drawn.size(), undrawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].x, undrawn[i].x) << i;
    EXPECT_EQ(drawn[i].y, undrawn[i].y) << i;
  }
}

// A layout that changes in every way a canvas hears of, one change a frame, played on a drawn back
// end (every frame walks every canvas) and on the null one (a canvas walks only when something it
// depends on changed). Every element's raw place, scale and rectangle after each frame must be the
// same: a walk left out is never a walk that was needed.
class LayoutScript : public RenderNullTest {
 protected:
  struct Scene {
    engine::Canvas* hud = nullptr;
    engine::Canvas* popup = nullptr;
    engine::Canvas* tip = nullptr;
    GameObject *holder = nullptr, *panel = nullptr, *badge = nullptr, *label = nullptr, *sheet = nullptr;
    GameObject *group = nullptr, *groupLabel = nullptr, *groupDeep = nullptr, *tipText = nullptr;
    std::vector<GameObject*> all;
  };

  static GameObject* Stretched(GameObject* parent, const char* name, engine::Vector2 margin) {
    GameObject* go = engine::CreateUIObject(name, parent);
    RT(go)->SetAnchors({0, 0}, {1, 1});
    RT(go)->SetSizeDelta(margin);
    return go;
  }
  static GameObject* Corner(GameObject* parent, const char* name, engine::Vector2 size) {
    GameObject* go = engine::CreateUIObject(name, parent);
    RT(go)->SetAnchors({1, 1}, {1, 1});
    RT(go)->SetPivot({1, 1});
    RT(go)->SetSizeDelta(size);
    go->Add<engine::Image>();
    return go;
  }

  Scene Build() {
    Scene s;
    s.hud = MakeCanvas("HUD", 0, false);
    s.panel = Stretched(s.hud->gameObject(), "panel", {-40, -40});
    s.badge = Corner(s.panel, "badge", {100, 50});
    s.label = MakeRect(s.badge, "label", {10, -30, 80, 20});
    // A canvas of its own order inside the panel, placed by the panel's rectangle.
    GameObject* tipGo = Stretched(s.panel, "tip", {-10, -10});
    s.tip = tipGo->Add<engine::Canvas>();
    s.tip->SetOverrideSorting(true);
    s.tip->SetSortingOrder(5);
    s.tipText = Corner(tipGo, "tipText", {60, 30});
    // A plain object between two UI elements.
    s.group = GameObject::Create("group", s.panel);
    s.groupLabel = MakeRect(s.group, "groupLabel", {20, 20, 200, 100});
    s.groupDeep = Corner(s.groupLabel, "groupDeep", {40, 40});
    // A root canvas held by a plain object that moves.
    s.holder = GameObject::Create("holder");
    s.popup = MakeCanvas("Popup", 1, false);
    s.popup->gameObject()->SetParent(s.holder, false);
    s.sheet = Stretched(s.popup->gameObject(), "sheet", {-100, -300});
    s.all = {s.hud->gameObject(),
             s.panel,
             s.badge,
             s.label,
             tipGo,
             s.tipText,
             s.group,
             s.groupLabel,
             s.groupDeep,
             s.holder,
             s.sheet,
             s.popup->gameObject()};
    return s;
  }

  static void Record(const Scene& s, std::vector<float>& out) {
    for (GameObject* go : s.all) {
      const engine::Transform* t = go->transform();
      for (Vector3 v : {t->localPosition(), t->localScale()}) out.insert(out.end(), {v.x, v.y});
      if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
        engine::Rect r = rt->cachedRect();
        out.insert(out.end(), {r.x, r.y, r.width, r.height});
      }
    }
  }

  // The places after each step's frame, one list per step.
  std::vector<std::vector<float>> Play(std::unique_ptr<engine::Renderer> backend) {
    TearDown();
    SetUp();
    engine::RenderSystem render(std::move(backend));
    Scene s = Build();
    GameObject* copy = nullptr;
    const std::vector<std::function<void()>> steps = {
        [] {},
        [] {},  // idle
        [] { engine::Screen::SetSize(1280, 720); },
        [&] {
          s.label->transform()->SetLocalPosition({5, 5, 0});
        },  // taken over by the next walk
        [&] {
          RT(s.badge)->SetSizeDelta({160, 90});
        },  // which places the label from it
        [&] {
          RT(s.panel)->SetSizeDelta({-80, -120});
        },  // carries the tip canvas
        [&] { s.badge->SetActive(false); },
        [] { engine::Screen::SetSize(1080, 2400); },  // while the badge is away
        [&] { s.badge->SetActive(true); },
        [&] { s.label->SetParent(s.sheet, false); },  // into the other canvas
        [&] {
          s.groupDeep->transform()->SetLocalPosition({-3, -7, 0});
        },
        [&] { s.group->SetParent(s.sheet, false); },  // a plain object carrying UI elements
        [&] {
          RT(s.groupLabel)->SetSizeDelta({300, 140});
        },
        [&] {
          s.popup->gameObject()->Get<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
        },
        [&] {
          s.holder->transform()->SetPosition({30, 40, 0});
        },
        [&] {
          s.holder->transform()->SetLocalScale({2, 2, 1});
        },
        [&] { copy = GameObject::Instantiate(s.badge, s.sheet); },
        [&] {
          RT(copy)->SetAnchoredPosition({-12, -34});
        },
        [&] { s.hud->SetEnabled(false); },
        [] { engine::Screen::SetSize(720, 1280); },  // while the HUD is off
        [&] { s.hud->SetEnabled(true); },
        [&] { s.tip->SetOverrideSorting(false); },
        [&] {
          RT(s.panel)->SetSizeDelta({-20, -20});
        },
        [] { engine::Screen::SetDpi(300); },
        [] {},
    };
    std::vector<std::vector<float>> places;
    for (const auto& step : steps) {
      step();
      RunFrames(1);
      Record(s, places.emplace_back());
      if (copy) {
        const engine::Transform* t = copy->transform();
        places.back().insert(places.back().end(), {t->localPosition().x, t->localPosition().y});
      }
    }
    return places;
  }
};

TEST_F(LayoutScript, ACanvasLeftUnwalkedIsOneThatNeededNoWalk) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2400, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  const auto drawn = Play(engine::SdlRenderer::ForSurface(surface));
  const auto undrawn = Play(nullptr);
  SDL_FreeSurface(surface);
  ASSERT_EQ(drawn.size(), undrawn.size());
  for (size_t step = 0; step < drawn.size(); ++step) {
    ASSERT_EQ(drawn[step].size(), undrawn[step].size()) << "step " << step;
    for (size_t i = 0; i < drawn[step].size(); ++i)
      EXPECT_EQ(drawn[step][i], undrawn[step][i]) << "step " << step << ", value " << i;
  }
}

// The null back end walks a canvas only after a change it depends on, and only that canvas.
TEST_F(LayoutScript, IdleFramesWalkNoCanvasAndAChangeWalksOnlyItsOwn) {
  engine::RenderSystem render;
  Scene s = Build();
  RunFrames(2);
  auto walks = [&] {
    return std::vector<uint64_t>{s.hud->layOutWalks(), s.tip->layOutWalks(), s.popup->layOutWalks()};
  };
  const auto settled = walks();
  for (uint64_t w : settled) EXPECT_GE(w, 1u);
  RunFrames(30);
  EXPECT_EQ(walks(), settled) << "idle frames";

  RT(s.sheet)->SetSizeDelta({-50, -50});
  RunFrames(3);
  EXPECT_EQ(walks(), (std::vector<uint64_t>{settled[0], settled[1], settled[2] + 1})) << "a popup change";

  RT(s.label)->SetAnchoredPosition({1, 2});  // the HUD: the tip canvas inside it goes along
  RunFrames(3);
  EXPECT_EQ(walks(), (std::vector<uint64_t>{settled[0] + 1, settled[1] + 1, settled[2] + 1})) << "a HUD change";

  RT(s.tipText)->SetSizeDelta({70, 30});  // the tip canvas alone
  RunFrames(3);
  EXPECT_EQ(walks(), (std::vector<uint64_t>{settled[0] + 1, settled[1] + 2, settled[2] + 1})) << "a tip change";

  engine::Screen::SetSize(800, 1280);
  RunFrames(3);
  EXPECT_EQ(walks(), (std::vector<uint64_t>{settled[0] + 2, settled[1] + 3, settled[2] + 2})) << "a new screen size";
}

TEST_F(RenderNullTest, CountsAreThoseOfTheFrameAsBuilt) {
  engine::RenderSystem render;  // the null back end
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0, 0, -10});
  cam->Add<engine::Camera>()->SetOrthographicSize(6.4f);
  for (int i = 0; i < 5; ++i) GameObject::Create("chip")->Add<engine::SpriteRenderer>("chip_" + std::to_string(i));
  engine::Canvas* canvas = MakeCanvas("HUD");
  MakeImage(canvas->gameObject(), "bar", {0, 0, 720, 100});
  RunFrames(4);
  engine::RenderFrame built;
  engine::RenderSystem::BuildScreenFrame(built);
  EXPECT_EQ(render.backend().framesDrawn(), 4u);
  EXPECT_EQ(render.backend().lastFrame().commands, static_cast<int>(built.list().size()));
  EXPECT_EQ(render.backend().lastFrame().sprites, 5);
  EXPECT_EQ(render.lastFrame().list().size(), built.list().size());
  EXPECT_EQ(render.backend().framesDrawn(), 4u) << "reading the counts draws nothing more";
  // A sprite more: the next frame's counts show it.
  GameObject::Create("chip")->Add<engine::SpriteRenderer>("chip_5");
  RunFrames(1);
  EXPECT_EQ(render.backend().lastFrame().sprites, 6);
  EXPECT_EQ(render.backend().framesDrawn(), 5u);
}

}  // namespace

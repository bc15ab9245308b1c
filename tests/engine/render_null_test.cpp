// The null back end of headless runs: its frames are not built, yet the UI is laid out as a
// drawn frame lays it out, and the counts it reports are those of the frame as it would be built.
#include <SDL.h>
#include <gtest/gtest.h>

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

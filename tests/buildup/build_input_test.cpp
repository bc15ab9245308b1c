// The player's hand on the city: a tap opens a build button, the icon dragged onto its target
// builds, the variant menu's toggles and Apply answer taps, a touch on a built object opens its
// menu, and the back key closes what is open.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "tests/buildup/buildup_fixture.h"
#include "tests/support/input_helpers.h"

namespace {

class BuildInput : public oaktest::BuildUpTest {
 protected:
  // The centre of a UI object on the screen (the lobby canvas maps its units 1:1, origin at the
  // screen's centre; y up).
  static engine::Vector2 ScreenOf(engine::GameObject* go) {
    engine::Vector2 p{360, 640};
    for (engine::GameObject* o = go; o && o->parent(); o = o->parent()) {
      auto* rt = dynamic_cast<engine::RectTransform*>(o->transform());
      if (!rt) break;
      const engine::Rect r = rt->rect();
      if (o == go) p = p + engine::Vector2{r.x + r.width / 2, r.y + r.height / 2};
      p = p + engine::Vector2{o->transform()->localPosition().x, o->transform()->localPosition().y};
      if (o->parent()->Get<engine::Canvas>()) break;
    }
    return p;
  }
  static bool Hits(engine::GameObject* go, engine::Vector2 screen) {
    return static_cast<engine::RectTransform*>(go->transform())->ContainsScreenPoint(screen);
  }
};

TEST_F(BuildInput, TapDragAndApplyBuildTheFirstObjects) {
  ToCity();
  Player().SetSoftCoin(3000);
  oak::BuildUpManager* m = City();
  m->SetActiveTutorial(0, false);
  RunFrames(30);

  // The site: its button, then the hammer onto the rubble.
  oak::BuildButtonEvent* site = m->GetBuildButton(0);
  ASSERT_TRUE(site && site->gameObject()->activeInHierarchy());
  engine::Vector2 at = ScreenOf(site->ObjStep1.Get());
  ASSERT_TRUE(Hits(site->ObjStep1.Get(), at));
  oaktest::Tap(at);
  RunFrames(60);
  ASSERT_TRUE(site->opened);
  engine::Vector2 from = ScreenOf(site->ObjDragIcon.Get());
  engine::Vector2 to = ScreenOf(site->ObjTarget.Get());
  ASSERT_TRUE(Hits(site->ObjDragIcon.Get(), from));
  ASSERT_TRUE(Hits(site->ObjTarget.Get(), to));
  m->SetActiveTutorial(1, false);
  oaktest::Drag(from, to, 12);
  RunFrames(120);
  EXPECT_EQ(m->dicUserEpisodeData[0], 1) << "the site is cleared";
  EXPECT_EQ(Player().SoftCoin(), 3000);
  SkipDialogs();

  // The bakery: the icon dropped beside the target builds nothing.
  oak::BuildButtonEvent* bakery = m->GetBuildButton(1);
  ASSERT_TRUE(bakery && bakery->gameObject()->activeInHierarchy());
  oaktest::Tap(ScreenOf(bakery->ObjStep1.Get()));
  RunFrames(40);
  ASSERT_TRUE(bakery->opened);
  from = ScreenOf(bakery->ObjDragIcon.Get());
  to = ScreenOf(bakery->ObjTarget.Get());
  oaktest::Drag(from, {to.x + 300, to.y - 300}, 12);
  RunFrames(30);
  EXPECT_TRUE(bakery->opened);
  EXPECT_FALSE(m->episodeSelectObjectMenu.Get()->IsShow());
  oaktest::Drag(from, to, 12);
  RunFrames(40);
  oak::UIEpisodeSelectObjectMenu* menu = m->episodeSelectObjectMenu.Get();
  ASSERT_TRUE(menu->IsShow());
  Shoot("city_variant_menu.png");
  oaktest::Tap(ScreenOf(menu->listToggleFrame[1].Get()->gameObject()));
  RunFrames(10);
  EXPECT_EQ(menu->lastSelectIndex, 2);
  engine::GameObject* apply = menu->ObjViewMenu.Get()->Find("ButtonApply");
  ASSERT_TRUE(apply);
  oaktest::Tap(ScreenOf(apply));
  RunFrames(30);
  EXPECT_EQ(m->dicUserEpisodeData[1], 2);
  EXPECT_EQ(Player().SoftCoin(), 3000 - 490);
  ASSERT_TRUE(RunUntil([] { return Dialog() != nullptr; }, 2)) << "the bakery's dialog";
  RunFrames(150);
  Shoot("city_dialog.png");
  SkipDialogs();

  // A touch on the built bakery opens its menu; the back key cancels it.
  // Its button's place lies on the picture.
  oaktest::Tap(ScreenOf(bakery->gameObject()));
  RunFrames(20);
  ASSERT_TRUE(menu->IsShow());
  EXPECT_EQ(menu->firstSelectIndex, 2);
  oaktest::Back();
  RunFrames(20);
  EXPECT_FALSE(menu->IsShow());
  EXPECT_EQ(m->dicUserEpisodeData[1], 2);
}

}  // namespace

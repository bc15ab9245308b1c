// Pages of HUD panels: a page shows its panels and hides the rest, "?" leaves a panel as it is,
// the page shown is not shown again, and no page changes while a panel animates.
#include "shell/ui_server.h"

#include <gtest/gtest.h>

#include "engine/render/animation.h"
#include "level/c_panel.h"
#include "tests/support/engine_fixture.h"

namespace {

// Builds small HUD trees by hand, so the page rules are checked without the shell.
class UIServerTest : public oaktest::EngineTest {
 protected:
  // The object's name is the key that page lists use. An animated panel gets two clips of 0.5 s
  // that do not start by themselves; the hide clip moves nothing, yet its length still delays the
  // moment the panel is switched off.
  engine::GameObject* Panel(engine::GameObject* parent, const char* name, bool animated = false) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* p = go->Add<oak::CPanel>();
    if (animated) {
      auto* anim = go->Add<engine::Animation>();
      anim->SetPlayAutomatically(false);
      engine::AnimationClip show{"Show", 0.5f};
      show.animateScale = true;
      show.scaleFrom = {0, 0, 1};
      anim->AddClip(show);
      engine::AnimationClip hide{"Hide", 0.5f};
      anim->AddClip(hide);
      p->show = "Show";
      p->hide = "Hide";
    }
    return go;
  }
};

TEST_F(UIServerTest, APageShowsItsPanelsHidesTheOthersAndLeavesTheQuestionedOnes) {
  engine::GameObject* root = engine::GameObject::Create("HUD");
  engine::GameObject* top = Panel(root, "Top");
  engine::GameObject* booster = Panel(root, "Booster");
  engine::GameObject* result = Panel(root, "Result");
  result->SetActive(false);
  auto* server = root->Add<oak::UIServer>();
  server->pages = {{"Play", {"Top", "Booster"}}, {"End", {"Result", "?Top"}}};
  server->defaultPage = "Play";
  // The server finds its panels and shows the default page in this first frame, so pages and
  // defaultPage must be set before it.
  RunFrames(1);
  EXPECT_EQ(oak::UIServer::main.Get(), server);
  EXPECT_EQ(server->dPanels.size(), 3u) << "inactive panels are found too";
  EXPECT_TRUE(top->activeSelf());
  EXPECT_TRUE(booster->activeSelf());
  EXPECT_FALSE(result->activeSelf());

  server->ShowPage("End");
  EXPECT_TRUE(top->activeSelf()) << "?Top leaves it";
  EXPECT_FALSE(booster->activeSelf());
  EXPECT_TRUE(result->activeSelf());
  EXPECT_EQ(server->previousPage, "Play");

  // Switched off by hand, so the return to Play further down has to switch it on again.
  top->SetActive(false);
  server->ShowPage("End");  // already shown: nothing
  EXPECT_FALSE(top->activeSelf());
  // Had the repeated call been carried out, previousPage would now be End and going back would
  // lead nowhere.
  EXPECT_EQ(server->previousPage, "Play");
  server->ShowPreviousPage();
  EXPECT_EQ(server->currentPage, "Play");
  EXPECT_TRUE(top->activeSelf());
  EXPECT_FALSE(result->activeSelf());
}

TEST_F(UIServerTest, NoPageChangesWhileAPanelAnimatesAndAnimationsRunAtTimeScaleZero) {
  engine::GameObject* root = engine::GameObject::Create("HUD");
  engine::GameObject* a = Panel(root, "A", true);
  engine::GameObject* b = Panel(root, "B", true);
  b->SetActive(false);
  auto* server = root->Add<oak::UIServer>();
  server->pages = {{"One", {"A"}}, {"Two", {"B"}}};
  RunFrames(1);
  engine::Time::SetTimeScale(0);
  server->ShowPage("Two");
  EXPECT_EQ(oak::CPanel::UiAnimation(), 2) << "A hides, B shows";
  EXPECT_TRUE(b->activeSelf());
  server->ShowPage("One");
  EXPECT_EQ(server->currentPage, "Two") << "refused while the panels move";
  // The clips last 30 frames, so 40 cover them. The refused page was dropped, not queued, or A
  // would be showing again here.
  RunFrames(40);
  EXPECT_EQ(oak::CPanel::UiAnimation(), 0);
  EXPECT_FALSE(a->activeSelf()) << "hidden at the end of its clip";
  server->ShowPage("One");
  EXPECT_EQ(server->currentPage, "One");
  // The time scale is static, so it is put back for whatever runs next.
  engine::Time::SetTimeScale(1);
}

}  // namespace

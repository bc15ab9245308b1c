// The HUD's small widgets: the score goal's reward steps, the booster guide's one usable button,
// and the depth counter's digit sprites.
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_widgets.h"
#include "tests/support/engine_fixture.h"

namespace {

using oak::ServerItemIndex;

// Each test builds one widget by hand from bare game objects, with no level scene, and drives it
// through its own calls. The fields a widget reads, such as texts, images, buttons and sprite
// renderers, are wired before the call that uses them. What the widget shows afterwards is then
// checked, both for ordinary values and for the empty or out-of-range ones.
class HudWidgetsTest : public oaktest::EngineTest {};

TEST_F(HudWidgetsTest, ScoreTargetStepsOnAndStopsAtTheLastReward) {
  auto* go = engine::GameObject::Create("ScoreTarget");
  auto* w = go->Add<oak::InGameUIScoreTarget>();
  w->TextTargetScore = engine::GameObject::Create("Text", go)->Add<engine::Text>();
  w->ImageRewardItemTarget = engine::GameObject::Create("Icon", go)->Add<engine::Image>();
  w->SetData({1000, 2000, 3000},
             {ServerItemIndex::Coin, ServerItemIndex::BoosterHammer, ServerItemIndex::BoosterCandyPack});
  EXPECT_EQ(w->TextTargetScore->text(), "1,000");
  struct Step {
    int score, index;
    const char* text;
  };
  // The index names the next reward to reach, so meeting a step exactly moves on: 1000 gives index
  // 1 and shows 2,000. Past the last step it stays there: 99999 keeps index 2.
  for (const Step& s : {Step{500, 0, "1,000"}, Step{1000, 1, "2,000"}, Step{1999, 1, "2,000"}, Step{2500, 2, "3,000"},
                        Step{99999, 2, "3,000"}}) {
    SCOPED_TRACE(s.score);
    w->UpdateScore(s.score);
    EXPECT_EQ(w->reachedTargetPointIndex, s.index);
    EXPECT_EQ(w->TextTargetScore->text(), s.text);
  }
  w->SetData({}, {});
  EXPECT_FALSE(go->activeSelf()) << "no steps: hidden, never indexed";
  // Carries no expectation; the update only has to return with no steps to index.
  w->UpdateScore(5000);
}

TEST_F(HudWidgetsTest, BoosterGuideLeavesOneButtonAndGivesThemBack) {
  oak::PlayerDataManager* pd = oak::PlayerDataManager::Instance();
  // None owned, so that closing the guide has one count to leave hidden and two to bring back.
  pd->UpdateBoosterData(oak::BoosterType::Shuffle, 0);
  auto* guideGo = engine::GameObject::Create("Guide");
  auto* guide = guideGo->Add<oak::InGameUIBoosterUsingGuide>();
  // The guide is inactive while the buttons register. Activating it later hides their counts, and
  // deactivating it undoes both that and the single-button lock.
  guideGo->SetActive(false);
  const oak::BoosterType types[] = {oak::BoosterType::Hammer, oak::BoosterType::Shuffle, oak::BoosterType::CandyPack};
  std::vector<oak::InGameBoosterButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* go = engine::GameObject::Create("Booster" + std::to_string(i));
    auto* b = go->Add<oak::InGameBoosterButton>();
    b->uiIndex = i;
    b->boosterType = types[i];
    b->button = go->Add<engine::Button>();
    engine::GameObject::Create("Button_number", go);
    guide->RegistBoosterButton(b);
    buttons.push_back(b);
  }
  guideGo->SetActive(true);
  for (auto* b : buttons) EXPECT_FALSE(b->gameObject()->Find("Button_number")->activeSelf());
  guide->TurnOnOnlyOneBoosterUI(2);
  // The 2 matches uiIndex 2, the candy pack; the hammer and the shuffle are locked.
  for (auto* b : buttons) EXPECT_EQ(b->button->interactable(), b->uiIndex == 2) << b->uiIndex;
  guideGo->SetActive(false);
  for (auto* b : buttons) {
    SCOPED_TRACE(b->uiIndex);
    EXPECT_TRUE(b->button->interactable());
    EXPECT_EQ(b->gameObject()->Find("Button_number")->activeSelf(), b->boosterType != oak::BoosterType::Shuffle)
        << "no shuffle owned: its count stays hidden";
  }
}

TEST_F(HudWidgetsTest, DepthCounterShowsDigitsAndRefusesNumbersWithoutOne) {
  auto* go = engine::GameObject::Create("Depth");
  auto* d = go->Add<oak::InGameTextDepth>();
  d->SpritesNumberFont = {"digit_1", "digit_2", "digit_3"};
  d->currentNumberRenderer = engine::GameObject::Create("Cur", go)->Add<engine::SpriteRenderer>();
  d->maxNumberRenderer = engine::GameObject::Create("Max", go)->Add<engine::SpriteRenderer>();
  d->SetNumber(2, 3);
  EXPECT_EQ(d->currentNumberRenderer->spriteName(), "digit_2");
  EXPECT_EQ(d->maxNumberRenderer->spriteName(), "digit_3");
  // A number n shows the sprite at index n - 1, so with three sprites 0 falls before the list and
  // 4 past its end. Each renderer keeps its former digit.
  d->SetNumber(0, 4);
  EXPECT_EQ(d->currentNumberRenderer->spriteName(), "digit_2") << "0 has no digit: unchanged";
  EXPECT_EQ(d->maxNumberRenderer->spriteName(), "digit_3");
}

}  // namespace

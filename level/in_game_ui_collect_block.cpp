/*
 * Keeps one goal's icon, number and tick in step with play. SetData stores the goal and hides the
 * tick, UpdateTargetCount redraws as the count moves, and Reset puts the starting view back;
 * number goals pass through ShowCount, which also records the value that ShownCount returns. The
 * treasure variant keeps a row of images instead, ordered from grade 3 down to grade 1, and both
 * its methods rely on that order to find an image.
 */
#include "level/in_game_ui_collect_block.h"

#include <algorithm>
#include <string>

#include "board/board_manager.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/game_main.h"
#include "shell/scene_control_manager.h"

namespace oak {

namespace {

// Swells to twice its size and back, 0.2 s each way; a swell already running starts over.
void Swell(engine::GameObject* go) {
  if (!go) return;
  engine::Transform* t = go->transform();
  // The old sequence has to go first, or two would drive the same scale; setting the scale to 1
  // then keeps an interrupted swell from starting half grown.
  engine::Tweens::Kill(t);
  t->SetLocalScale({1, 1, 1});
  engine::Tweens::CreateSequence(t)
      .Append(engine::Tweens::Scale(t, 2.0f, 0.2f))
      .Append(engine::Tweens::Scale(t, 1.0f, 0.2f));
}

bool FromEditor() {
  SceneControlManager* flow = SceneControlManager::Existing();
  return flow && flow->OldSceneType == SceneType::MapTool;
}

}  // namespace

void InGameUICollectBlock::SetData(CollectBlockType type, int count, const std::string& sprite, bool update) {
  // Hidden before the count is applied, because UpdateTargetCount may turn the tick on again at
  // once; collectType must also be stored by then, since that method branches on it.
  if (engine::GameObject* check = ObjCheck.Get()) check->SetActive(false);
  collectType = type;
  targetCount = count;
  if (engine::Image* icon = ImageTarget.Get()) icon->SetSprite(sprite);
  if (update)
    UpdateTargetCount(count, 0);
  else
    ShowCount(count, false);
}

void InGameUICollectBlock::ShowCount(int count, bool swell) {
  // Stored ahead of the text check, so ShownCount stays right for a widget that has no text.
  shownCount_ = count;
  engine::Text* text = TextTargetCount.Get();
  if (!text) return;
  text->SetText(std::to_string(count));
  if (swell) Swell(text->gameObject());
}

void InGameUICollectBlock::UpdateTargetCount(int count, int) {
  if (collectType == CollectBlockType::MarigroveConnect) {
    if (engine::Text* text = TextTargetCount.Get()) text->gameObject()->SetActive(false);
    GameMain* gm = GameMain::main.Get();
    if (gm && gm->isConnectedMarigrove) {
      if (engine::GameObject* check = ObjCheck.Get()) check->SetActive(true);
      shownCount_ = 0;
    } else {
      shownCount_ = -1;
    }
    return;
  }
  int shown = std::max(0, count);
  // Outside play from the level editor a rescue goal counts the friends still on the board.
  if (collectType == CollectBlockType::RescueFriend && !FromEditor()) {
    // The board's own number replaces the count passed in, which then matters only when there is
    // no board.
    if (BoardManager* bm = BoardManager::main.Get()) shown = std::max(0, bm->remainRescueFriendInBoard);
  }
  ShowCount(shown, true);
  if (shown == 0) {
    if (engine::GameObject* check = ObjCheck.Get()) check->SetActive(true);
  }
}

void InGameUICollectBlock::Reset() {
  if (engine::GameObject* check = ObjCheck.Get()) check->SetActive(false);
  int shown = targetCount;
  if (collectType == CollectBlockType::RescueFriend && !FromEditor()) {
    if (BoardManager* bm = BoardManager::main.Get()) shown = bm->remainRescueFriendInBoard;
  }
  ShowCount(shown, false);
}

void InGameUICollectBlockTreasure::SetData(int g1, int g2, int g3) {
  g1Count = std::max(0, g1);
  g2Count = std::max(0, g2);
  g3Count = std::max(0, g3);
  allCollectCount = g1Count + g2Count + g3Count;
  engine::Image* base = ObjBaseTreasure.Get();
  if (!base) return;
  listImageTreasures.clear();
  // The base image serves as entry 0, so copies are made from 1 on: four treasures need three
  // copies.
  listImageTreasures.emplace_back(base);
  engine::GameObject* parent = base->gameObject()->parent();
  for (int i = 1; i < allCollectCount; ++i) {
    engine::GameObject* copy = engine::GameObject::Instantiate(base->gameObject(), parent);
    copy->SetName(std::to_string(i));
    copy->transform()->SetLocalScale({1, 1, 1});
    copy->transform()->SetLocalPosition({});
    listImageTreasures.emplace_back(copy->Get<engine::Image>());
  }
  for (int i = 0; i < allCollectCount; ++i) {
    // With g3 = 1, g2 = 2 and g1 = 1, image 0 gets grade 3, images 1 and 2 grade 2, and image 3
    // grade 1.
    int grade = i < g3Count ? 3 : (i < g3Count + g2Count ? 2 : 1);
    if (engine::Image* img = listImageTreasures[static_cast<size_t>(i)].Get())
      img->SetSprite(SpriteTreasuresDisableByGrade[static_cast<size_t>(grade - 1)]);
  }
}

void InGameUICollectBlockTreasure::UpdateTargetCount(int count, int grade) {
  // A falling count walks forward through its grade's stretch of the row: with g3 = 1, g2 = 1 and
  // g1 = 2, grade 1 at count 1 gives index 2, and at count 0 index 3.
  int index = 0;
  switch (grade) {
    case 1: index = g3Count + g2Count + g1Count - 1 - count; break;
    case 2: index = g3Count + g2Count - 1 - count; break;
    case 3: index = g3Count - 1 - count; break;
    default: index = 0; break;
  }
  if (index < 0 || index >= static_cast<int>(listImageTreasures.size())) return;
  engine::Image* img = listImageTreasures[static_cast<size_t>(index)].Get();
  if (!img) return;
  const int g = grade >= 1 && grade <= 3 ? grade : 1;
  img->SetSprite(SpriteTreasuresByGrade[static_cast<size_t>(g - 1)]);
  Swell(img->gameObject());
}

}  // namespace oak

// The board's entrance: the cells of a fresh board grow back from the top-left corner in
// L-shaped bands while a looping sound plays; then play begins. The outline around the board
// and the digging board's line queries come with those board features.
#include <algorithm>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_limits.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "shell/sound_sfx.h"

namespace oak {

void BoardManager::AnimateSlotStart(Slot* cell, float delay) {
  if (!cell) return;
  engine::Ref<Slot> ref(cell);
  engine::Tweens::Scale(cell->transform(), engine::Vector3::one(), 0.3f).SetDelay(delay).OnComplete([ref] {
    if (Slot* s = ref.Get()) s->ActiveParticlesInSlot();
  });
}

engine::Task<> BoardManager::AnimateBoardStart() {
  if (GameMain* gm = GameMain::main.Get()) gm->isPlaying = false;
  co_await engine::NextFrame();
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->ShowMainInfo();
  co_await engine::Seconds(0.2);
  engine::SoundHandle incoming = SoundSFX::Play(SFXIndex::BoardIncomingEffect, true);

  float delay = 0, step = 0;
  for (int i = 0; i < kMaxWidth; ++i) {
    delay = std::max(0.0f, delay + step / -1.5f + static_cast<float>(i) * -0.006f);
    step = 0;
    for (int j = 0; j <= i; ++j) {
      AnimateSlotStart(GetSlot(j, kMaxHeight - 1 - i), delay + step);
      AnimateSlotStart(GetSlot(i, kMaxHeight - 1 - j), delay + step);
      step += 0.06f;
    }
    delay += step;
    AnimateSlotStart(GetSlot(i, kMaxHeight - 1 - i), delay);
  }
  co_await engine::RealSeconds(delay + 0.3);

  if (engine::SoundManager* sm = engine::SoundManager::Existing()) sm->Stop(incoming);
  IsPlayingBoardCreateAnimation = false;
  DrawBoardOutline();
  if (engine::GameObject* g = rescueGingerManGroup.Get()) g->SetActive(true);
  if (GameMain* gm = GameMain::main.Get()) gm->OnBoardAnimationCompleted();
}

void BoardManager::DrawBoardOutline() {
  // The frame around the used cells is drawn from its piece templates once the board's
  // outline exists; the cells alone show the board's shape meanwhile.
}

int BoardManager::SearchHighestDigBlock() const {
  // Only a digging board holds dig blocks.
  return -1;
}

bool BoardManager::DigCheckLineDataIndexEnd() const {
  // Without a digging board there is no further line to show.
  return true;
}

}  // namespace oak

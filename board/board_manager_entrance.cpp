// The board's entrance: the cells of a fresh board grow back from the top-left corner in
// L-shaped bands while a looping sound plays; then the frame around the used cells is drawn and
// play begins.
#include <algorithm>
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "data/map_limits.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "level/c_panel_game_ui.h"
#include "shell/sound_sfx.h"

namespace oak {

// Grows the cells in with staggered scale tweens, then frames them with outline pieces picked from
// the four cells that meet at each grid corner. AnimateBoardStart schedules the tweens, waits for
// the last to end, has DrawBoardOutline build the frame and hands control to the play controller.
// The frame lives under one group held in BoardOutlineGroup; the fade and off methods recolour the
// sprites below it, so they change nothing while no frame is drawn. Empty cells are skipped here,
// and a cell that goes away during its tween gets no particles.
void BoardManager::AnimateSlotStart(Slot* cell, float delay) {
  if (!cell) return;
  engine::Ref<Slot> ref(cell);
  engine::Tweens::Scale(cell->transform(), engine::Vector3::one(), 0.3f).SetDelay(delay).OnComplete([ref] {
    if (Slot* s = ref.Get()) s->ActiveParticlesInSlot();
  });
}

engine::Task<> BoardManager::AnimateBoardStart() {
  if (PlayController* gm = PlayController::main.Get()) gm->life.isPlaying = false;
  co_await engine::NextFrame();
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->ShowMainInfo();
  co_await engine::Seconds(0.2);
  // The handle is kept because the sound loops until it is stopped by hand after the last cell has
  // grown.
  engine::SoundHandle incoming = SoundSFX::Play(SFXIndex::BoardIncomingEffect, true);

  float delay = 0, step = 0;
  for (int i = 0; i < kMaxWidth; ++i) {
    // Each band starts before the previous one has finished, which makes the bands overlap. Band 0
    // leaves delay at 0.06 and step at 0.06, so band 1 starts at 0.06 - 0.04 - 0.006 = 0.014. Its
    // two steps bring delay to 0.134, and band 2 starts at 0.134 - 0.08 - 0.012 = 0.042. The clamp
    // keeps a start from going negative.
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
  // delay now holds the start of the last corner cell, and 0.3 is the length of its scale tween,
  // so the frame is not drawn around cells that are still growing.
  co_await engine::RealSeconds(delay + 0.3);

  if (engine::SoundManager* sm = engine::SoundManager::Existing()) sm->Stop(incoming);
  IsPlayingBoardCreateAnimation = false;
  DrawBoardOutline();
  if (engine::GameObject* g = rescueGingerManGroup.Get()) g->SetActive(true);
  if (PlayController* gm = PlayController::main.Get()) gm->OnBoardAnimationCompleted();
}

// (x, y) names a grid corner, the lower left one of cell (x, y), not a cell. The cells around it
// weigh 1 upper left, 2 upper right, 4 lower left and 8 lower right. With only cell (x, y) present
// the mask is 2, which gives RoundLB; with none or all four present there is no edge and the
// result is Null.
BoardOutlineType BoardManager::GetOutlineType(int x, int y) const {
  const MapBoardData* d = boardData;
  auto has = [d](int cx, int cy) {
    // Cells beyond the grid count as empty, which is what gives the outermost corners their edge
    // pieces.
    return d && cx >= 0 && cy >= 0 && cx < kMaxWidth && cy < kMaxHeight && d->slots[cx][cy];
  };
  const int mask =
      (has(x - 1, y) ? 1 : 0) | (has(x, y) ? 2 : 0) | (has(x - 1, y - 1) ? 4 : 0) | (has(x, y - 1) ? 8 : 0);
  using T = BoardOutlineType;
  // The order of this table is tied to the bit weights above: mask 7 lacks only the lower right
  // cell and gives LT. A changed weight needs a reordered table.
  static constexpr T kByMask[16] = {T::Null,    T::RoundRB, T::RoundLB, T::HB, T::RoundRT, T::VR, T::LT_RB, T::LT,
                                    T::RoundLT, T::RT_LB,   T::VL,      T::RT, T::HT,      T::LB, T::RB,    T::Null};
  return kByMask[mask];
}

std::string BoardManager::OutlineTemplateKey(BoardOutlineType t) {
  // The key carries the enum's number, so renumbering BoardOutlineType would change which template
  // each type finds.
  return "Outline_" + std::to_string(static_cast<int>(t));
}

void BoardManager::DrawBoardOutline() {
  // The old frame goes before the data is checked, so a redraw never stacks two frames, and a
  // board without data ends up with none.
  if (engine::GameObject* old = BoardOutlineGroup.Get()) engine::GameObject::Destroy(old);
  BoardOutlineGroup.Reset();
  if (!boardData || !slotGroup) return;
  engine::GameObject* group = engine::GameObject::Create("outline", slotGroup.Get());
  group->transform()->SetLocalPosition({});
  BoardOutlineGroup = group;
  const MapBoardData& d = *boardData;
  const int w = std::min(d.width, kMaxWidth), h = std::min(d.height, kMaxHeight);
  const MapData* level = MapData::main.get();
  const bool road = level && level->target == GoalTarget::Marigrove;
  const bool digging = level && level->target == GoalTarget::Digging;
  const bool lastBoard = level && CurrentMapIndex + 1 == level->SubMapCount();
  using T = BoardOutlineType;
  // A road gate opens the frame on the board's edge it lies on.
  auto openAtGate = [&](int gx, int gy, int i, int j, T t) {
    if (gx < 0 || gy < 0) return t;
    // Only rounded corners of the gate's own cell change. For a gate at (3, h - 1), corner (4, h)
    // turns from RoundRT to VR and corner (3, h) from RoundLT to VL, so the sides run on upwards.
    // Top and bottom are tested first, so a gate in a board corner opens vertically.
    if (gy == h - 1) {
      if (i == gx + 1 && j == gy + 1 && t == T::RoundRT) return T::VR;
      if (i == gx && j == gy + 1 && t == T::RoundLT) return T::VL;
    } else if (gy == 0) {
      if (i == gx + 1 && j == 0 && t == T::RoundRB) return T::VR;
      if (i == gx && j == 0 && t == T::RoundLB) return T::VL;
    } else if (gx == 0) {
      if (i == 0 && j == gy + 1 && t == T::RoundLT) return T::HT;
      if (i == 0 && j == gy && t == T::RoundLB) return T::HB;
    } else if (gx == w - 1) {
      if (i == w && j == gy + 1 && t == T::RoundRT) return T::HT;
      if (i == w && j == gy && t == T::RoundRB) return T::HB;
    }
    return t;
  };
  const float r = outlineRectObjectOffset, o = outlineRoundObjectOffset;
  // Both loops include their upper bound because a row of w cells has w + 1 corners.
  for (int i = 0; i <= w; ++i) {
    for (int j = 0; j <= h; ++j) {
      T t = GetOutlineType(i, j);
      if (t == T::Null) continue;
      if (road) {
        t = openAtGate(d.gateEnterX, d.gateEnterY, i, j, t);
        if (!lastBoard) t = openAtGate(d.gateExitX, d.gateExitY, i, j, t);
      }
      engine::Vector3 p;
      auto at = [&](int cx, int cy, float dx, float dy) {
        p = GetSlotPosition(cx, cy);
        p.x += dx;
        p.y += dy;
      };
      // Rounded pieces are placed from the one cell that is present, the plain corners LT, RT, LB
      // and RB from the one that is missing. That works because GetSlotPosition computes a place
      // even where there is no cell.
      switch (t) {
        case T::LT: at(i, j - 1, -r, r); break;
        case T::RoundLT: at(i, j - 1, -o, o); break;
        case T::RT: at(i - 1, j - 1, r, r); break;
        case T::RoundRT: at(i - 1, j - 1, o, o); break;
        case T::LB: at(i, j, -r, -r); break;
        case T::RoundLB: at(i, j, -o, -o); break;
        case T::RB: at(i - 1, j, r, -r); break;
        case T::RoundRB: at(i - 1, j, o, -o); break;
        case T::HT: at(i, j - 1, -outlineStraightHOffsetX, outlineStraightHOffsetY); break;
        case T::HB: at(i, j, -outlineStraightHOffsetX, -outlineStraightHOffsetY); break;
        case T::VL: at(i, j, -outlineStraightVOffsetX, -outlineStraightVOffsetY); break;
        case T::VR: at(i - 1, j, outlineStraightVOffsetX, -outlineStraightVOffsetY); break;
        case T::LT_RB: at(i - 1, j, r, -r); break;
        case T::RT_LB: at(i, j, -r, -r); break;
        default: continue;
      }
      // The swap to edge types must follow the placement: the switch above has no case for them
      // and would skip the piece.
      if (digging) {
        switch (t) {
          case T::RoundLT: t = T::LT_Edge; break;
          case T::RoundRT: t = T::RT_Edge; break;
          case T::RoundLB: t = T::LB_Edge; break;
          case T::RoundRB: t = T::RB_Edge; break;
          default: break;
        }
      }
      const std::string key = OutlineTemplateKey(t);
      if (!engine::Templates::Has(key)) continue;
      engine::Ref<engine::GameObject> piece = engine::Templates::Instantiate(key, group);
      engine::GameObject* go = piece.Get();
      if (!go) continue;
      go->SetName(key);
      // GetSlotPosition includes the position of slotGroup, so this sets the world position, not
      // the local one.
      go->transform()->SetPosition(p);
      if (digging) {
        std::vector<engine::SpriteRenderer*> renderers;
        go->GetAllInChildren<engine::SpriteRenderer>(renderers);
        for (engine::SpriteRenderer* sr : renderers) sr->SetSortingOrder(0);
      }
    }
  }
}

void BoardManager::FadeBoardOutline(bool isFadeIn) { StartTask(ProcessFadeBoardOutline(isFadeIn)); }

engine::Task<> BoardManager::ProcessFadeBoardOutline(bool isFadeIn) {
  constexpr float kDuration = 0.42f;
  std::vector<engine::SpriteRenderer*> renderers;
  for (float t = 0; t < kDuration; t += static_cast<float>(engine::Time::deltaTime())) {
    // Halfway through, at t = 0.21, alpha is 0.5 in both directions.
    const float a = std::clamp((isFadeIn ? t : kDuration - t) / kDuration, 0.0f, 1.0f);
    // Re-read every frame: the outline may be redrawn or gone meanwhile.
    if (engine::GameObject* g = BoardOutlineGroup.Get()) {
      g->GetAllInChildren<engine::SpriteRenderer>(renderers);
      for (engine::SpriteRenderer* sr : renderers) sr->SetColor({1, 1, 1, a});
    }
    co_await engine::NextFrame();
  }
}

// The pieces stay in place with alpha 0, so a later fade-in can show the same frame again.
void BoardManager::OffBoardOutline() {
  engine::GameObject* g = BoardOutlineGroup.Get();
  if (!g) return;
  std::vector<engine::SpriteRenderer*> renderers;
  g->GetAllInChildren<engine::SpriteRenderer>(renderers);
  for (engine::SpriteRenderer* sr : renderers) sr->SetColor({1, 1, 1, 0});
}

}  // namespace oak

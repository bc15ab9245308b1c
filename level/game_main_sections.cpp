// Moving and rotating board sections: the cell pairing of a moving section's step, the scale
// pulse of a section, the quarter turn of a rotating section with everything on it, and the
// step of a moving section.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/busy_unit.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "board/slot_generator.h"
#include "board/wall.h"
#include "data/map_board_data.h"
#include "data/map_data.h"
#include "data/map_limits.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "level/game_main.h"
#include "level/moving_section.h"
#include "pieces/block_interface.h"
#include "shell/sound_sfx.h"

namespace oak {

// Pairs each cell of the section with the cell one step on. (fx, fy) is the top left cell: columns
// run right from it and rows run down, toward smaller y. A section of width 3 and height 1 going
// from (2, 5) to (4, 5) has dx = 2 and gives 4 to 6, 3 to 5 and 2 to 4, in that order.
// isMoveReverse swaps the two ends, so the same record also describes the way back. Nothing here
// checks the board's limits; callers do that.
std::vector<GameMain::FromToCoordinate> GameMain::GetMovingPathEachSlot(const MapDataMovingSlot& m) {
  int fx = m.startX, fy = m.startY, tx = m.targetX, ty = m.targetY;
  if (m.isMoveReverse) {
    std::swap(fx, tx);
    std::swap(fy, ty);
  }
  const int dx = tx - fx, dy = ty - fy;
  std::vector<FromToCoordinate> out;
  for (int c = 0; c < m.width; ++c) {
    for (int r = 0; r < m.height; ++r) {
      FromToCoordinate p;
      // The leading edge first, so no cell is overwritten before it moved.
      p.FromX = dx >= 1 ? fx + m.width - 1 - c : fx + c;
      p.ToX = p.FromX + dx;
      p.FromY = dy < 0 ? fy - m.height + 1 + r : fy - r;
      p.ToY = p.FromY + dy;
      out.push_back(p);
    }
  }
  return out;
}

// Hangs the cells under a temporary pivot at the centre, so that one tween on the pivot scales
// them all about that point, then gives them back to the slot group. The cells are held as Refs
// because any of them may be gone when the tween ends.
engine::Task<> GameMain::ScaleCellsAround(std::vector<engine::Ref<Slot>> cells, engine::Vector3 centre) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) co_return;
  engine::Ref<engine::GameObject> pivot(engine::GameObject::Create("scale_center", bm->slotGroup.Get()));
  pivot->transform()->SetPosition(centre);
  for (auto& c : cells)
    if (Slot* s = c.Get()) s->gameObject()->SetParent(pivot.Get(), true);
  co_await bm->TweenScaleSlot(pivot, engine::Ease::OutQuad);
  // The board manager is looked up again after the wait, since the pointer taken before it may no
  // longer be valid.
  bm = BoardManager::main.Get();
  engine::GameObject* group = bm ? bm->slotGroup.Get() : nullptr;
  for (auto& c : cells)
    if (Slot* s = c.Get(); s && group) s->gameObject()->SetParent(group, true);
  if (engine::GameObject* p = pivot.Get()) engine::GameObject::Destroy(p);
}

// The section is taken by value: the coroutine outlives the call, and a reference into the board's
// list could dangle across the wait. Positions without a cell are left out of the pulse.
engine::Task<> GameMain::DoScaleMovingBoard(MapDataMovingSlot m) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) co_return;
  std::vector<engine::Ref<Slot>> cells;
  for (const FromToCoordinate& p : GetMovingPathEachSlot(m))
    if (Slot* s = bm->GetSlotFromSlotPosition(p.FromX, p.FromY)) cells.emplace_back(s);
  co_await ScaleCellsAround(cells, bm->GetSlotPosition(m.startX, m.startY));
}

engine::Task<> GameMain::DoScaleRotationBoard(MapDataRotationSlot r) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) co_return;
  std::vector<engine::Ref<Slot>> cells;
  for (int k = 0; k < r.size; ++k) {
    for (int i = 0; i < r.size; ++i) {
      // Left() and Top() give the upper left corner, so i walks right and k walks down. InBoard
      // has to come before the key is built, because y + x * kMaxHeight for a y outside the column
      // would name a cell of another column.
      const int x = r.Left() + i, y = r.Top() - k;
      if (InBoard(x, y))
        if (Slot* s = bm->SlotAtKey(y + x * kMaxHeight)) cells.emplace_back(s);
    }
  }
  co_await ScaleCellsAround(cells, bm->GetSlotPosition(r.centerX, r.centerY));
}

namespace {
// Base time of a moving section's step; a longer step takes longer by its cube root.
constexpr float kMovingSectionStepSeconds = 0.5f;

// A cell that came to (x, y) refills the board when the board lists a generator there, and
// stops refilling when it lists none.
void BindGeneratorAt(BoardManager& bm, Slot* s, int x, int y) {
  const BoardPosition pos(x, y);
  const bool gen = bm.dicGeneratorDrop.contains(pos) || bm.dicGeneratorSpecialDrop.contains(pos);
  SlotGenerator* g = s->gameObject()->Get<SlotGenerator>();
  if (gen) {
    // The component is added at most once per cell. When the cell moves to a place without a
    // generator it is only disabled, so a later move can switch it on again.
    if (!g) g = s->gameObject()->Add<SlotGenerator>();
    g->SetEnabled(true);
    g->slot = s;
    g->slotForChip = s->gameObject()->Get<SlotForChip>();
    s->generator = true;
  } else {
    if (g) g->SetEnabled(false);
    s->generator = false;
  }
}
}  // namespace

namespace {
// Brings a piece back to angle 0 while its section turns. A null transform is skipped.
void TurnUpright(engine::Transform* t, float delay, float duration) {
  if (t) engine::Tweens::RotateZ(t, 0, duration).SetDelay(delay);
}

// The cell's walls keep the place and turn they got with the section when the cell itself is
// set upright again.
void SetUprightKeepingWalls(Slot* cell) {
  // World position and angle are noted for each wall before the cell is turned, because turning
  // the parent carries its children along.
  struct Kept {
    engine::Transform* t;
    engine::Vector3 pos;
    float z;
  };
  std::vector<Kept> walls;
  engine::Transform* ct = cell->transform();
  for (int i = 0; i < ct->childCount(); ++i) {
    engine::Transform* c = ct->GetChild(i);
    if (c->gameObject()->Get<Wall>()) walls.push_back({c, c->position(), c->eulerAngles().z});
  }
  ct->SetLocalEulerAngles({0, 0, 0});
  for (const Kept& w : walls) {
    w.t->SetPosition(w.pos);
    // Snaps the angle to a whole quarter turn, which removes the small error left by the tween:
    // 89.7 / 90 rounds to 1 and gives 90.
    w.t->SetRotation(engine::Quaternion{std::round(w.z / 90) * 90});
  }
}
}  // namespace

// Turns a square section by a quarter. The board data and the cells' own coordinates are worked
// out first, then the cells turn under a temporary parent, and only afterwards are they put back
// into the board's lookup at their new keys. A section that is not triggered turns only when
// firstMove is set.
engine::Task<> GameMain::DoRotationBoardEachBoard(MapDataRotationSlot r, bool firstMove) {
  BoardManager* bm = BoardManager::main.Get();
  if ((!r.isTrigger && !firstMove) || !bm || !bm->slotGroup || !bm->boardData) co_return;
  life.isPlaying = false;
  // This object lives until the coroutine ends, so it also spans the short wait after the cells
  // are back in place.
  const AnimateUnit turning(this);
  engine::Ref<engine::GameObject> centre(engine::GameObject::Create("rotation_center", bm->slotGroup.Get()));
  engine::Vector3 cp = bm->GetSlotPosition(r.centerX, r.centerY);
  if (r.isGrid) {
    // For a grid section the turning point is a corner between cells and not a cell's middle, so
    // it is shifted by half a cell step toward lower x and y.
    const engine::Vector3 half = (bm->GetSlotPosition(1, 1) - bm->GetSlotPosition(0, 0)) * 0.5f;
    cp.x -= half.x;
    cp.y -= half.y;
  }
  centre->transform()->SetPosition(cp);
  SoundSFX::PlayCap(SFXIndex::GameBoardRotate);
  // 270 degrees is the same end angle as -90, so it leaves the section a quarter turn clockwise;
  // 90 is the quarter turn the other way.
  const float target = r.isClockwork ? 270.0f : 90.0f;
  constexpr float kSwell = 0.24f;
  const float turnTime = timing.RoationBoardAnimationDuration;

  const int left = r.Left(), top = r.Top(), bottom = top - r.size + 1, right = left + r.size - 1;
  struct Moved {
    int key;
    engine::Ref<Slot> cell;
    int chip;
    IBlockType block;
    bool isCell;
  };
  std::vector<Moved> moved;
  MapBoardData& d = *bm->boardData;
  // Every source position is read before any is written.
  Grid<bool> srcSlots = d.slots;
  Grid<int> srcChips = d.chips;
  Grid<IBlockType> srcBlocks = d.blocks;
  // The cell lookup is copied by key as well, so that sources are found here whatever happens to
  // the board's own table.
  std::vector<engine::Ref<Slot>> srcCells(kMaxCells);
  for (int k = 0; k < kMaxCells; ++k) srcCells[k] = bm->SlotAtKey(k);
  for (int i = 0; i < r.size; ++i) {
    for (int k = 0; k < r.size; ++k) {
      const int x = left + i, y = top - k;
      // (sx, sy) is the place whose content arrives at (x, y). With left 0, top 2 and size 3, a
      // clockwise turn fills the top left (0, 2) from the bottom left (0, 0), and the top right
      // (2, 2) from the top left (0, 2). The other direction fills (0, 2) from the top right (2,
      // 2).
      const int sx = r.isClockwork ? left + k : right - k;
      const int sy = r.isClockwork ? bottom + i : top - i;
      if (!InBoard(x, y) || !InBoard(sx, sy)) continue;
      Slot* s = srcCells[sy + sx * kMaxHeight].Get();
      if (!s || !srcSlots[sx][sy]) {
        d.slots[x][y] = false;
        // A hole turns with the section too. The entry without a cell makes sure that the key at
        // its new place is cleared and that the chip and block data there are emptied after the
        // turn.
        moved.push_back({y + x * kMaxHeight, {}, -1, IBlockType::None, false});
        continue;
      }
      s->x = x;
      s->y = y;
      s->gameObject()->SetParent(centre.Get(), true);
      // The piece turns back during the same time as the section turns, starting once the swell is
      // over, so it ends the turn upright while its cell is tilted.
      if (Chip* c = s->GetChip()) TurnUpright(c->transform(), kSwell, turnTime);
      if (BlockInterface* b = s->GetBlock()) TurnUpright(b->transform(), kSwell, turnTime);
      d.slots[x][y] = true;
      moved.push_back({y + x * kMaxHeight, s, srcChips[sx][sy], srcBlocks[sx][sy], true});
    }
  }
  // While the section turns, the lookup has no cell at these keys. They are filled again after the
  // animation, provided the board is still the same.
  for (const Moved& m : moved) bm->ClearSlotAtKey(m.key);

  bm->FadeBoardOutline(false);
  std::vector<engine::SpriteRenderer*> renderers;
  centre->GetAllInChildren<engine::SpriteRenderer>(renderers);
  // Only renderers that were on the default layer are raised and remembered, so putting the layer
  // back later leaves those on other layers alone.
  std::vector<engine::Ref<engine::SpriteRenderer>> lifted;
  for (engine::SpriteRenderer* sr : renderers) {
    if (sr->sortingLayerName() == "Default") {
      sr->SetSortingLayerName("GameEffect");
      lifted.emplace_back(sr);
    }
  }
  co_await engine::Tweens::Scale(centre->transform(), 1.2f, kSwell).SetEase(engine::Ease::OutBack);
  // The pivot can be destroyed during any of these waits, so it is tested again before each
  // following tween.
  if (centre) co_await engine::Tweens::LocalRotateZ(centre->transform(), target, turnTime);
  if (centre) co_await engine::Tweens::Scale(centre->transform(), 1.0f, kSwell).SetDelay(0.1f);
  for (auto& sr : lifted)
    if (engine::SpriteRenderer* p = sr.Get()) p->SetSortingLayerName("Default");

  bm = BoardManager::main.Get();
  // The reference d was taken before the waits. Comparing its address with the current board data
  // comes before any use of it, so a board replaced in the meantime is left untouched.
  if (bm && bm->boardData == &d && bm->slotGroup) {
    for (const Moved& m : moved) {
      // Undoes the key y + x * kMaxHeight: the quotient is the column and the remainder the row.
      const int x = m.key / kMaxHeight, y = m.key % kMaxHeight;
      d.chips[x][y] = m.isCell ? m.chip : -1;
      d.blocks[x][y] = m.isCell ? m.block : IBlockType::None;
      Slot* s = m.cell.Get();
      if (!s) continue;
      bm->PutSlotAtKey(m.key, s);
      BindGeneratorAt(*bm, s, x, y);
      s->gameObject()->SetParent(bm->slotGroup.Get(), true);
      engine::Vector3 lp = s->transform()->localPosition();
      // Drops the fractions that turning and scaling leave in the local position, so repeated
      // turns do not let the cell drift.
      lp.x = std::nearbyint(lp.x);
      lp.y = std::nearbyint(lp.y);
      s->transform()->SetLocalPosition(lp);
      SetUprightKeepingWalls(s);
      // The piece was turned back against a tilted parent, so its local angle is not 0. Now that
      // the cell is upright, local 0 is upright for the piece.
      if (Chip* c = s->GetChip()) c->transform()->SetLocalEulerAngles({0, 0, 0});
      if (BlockInterface* b = s->GetBlock()) b->transform()->SetLocalEulerAngles({0, 0, 0});
    }
    bm->DrawBoardOutline();
    bm->FadeBoardOutline(true);
    bm->RefreshNearSlots();
    if (goals.countOfEachTargetCount[CollectIndex(CollectBlockType::RescueGingerMan)] > 0) {
      for (int x = 0; x < d.width; ++x)
        for (int y = 0; y < d.height; ++y) CheckRescueGingerMan(x, y);
    }
  }
  if (engine::GameObject* c = centre.Get()) engine::GameObject::Destroy(c);
  co_await engine::Seconds(0.2f);
  // Play is given back even when the board was replaced, but not after the level has been decided.
  if (!life.isGameResult) life.isPlaying = true;
}

// Moves one section by its step. It is a free coroutine that holds the controller through a Ref,
// so the controller is fetched again after each wait.
engine::Task<> MoveMovingSection(engine::Ref<GameMain> owner, int index) {
  GameMain* gm = owner.Get();
  BoardManager* bm = BoardManager::main.Get();
  if (!gm) co_return;
  if (!bm || !bm->slotGroup || !bm->boardData) co_return;
  MapBoardData& d = *bm->boardData;
  if (index < 0 || index >= static_cast<int>(d.listMovingSlot.size()) || !d.listMovingSlot[index].isTrigger) co_return;
  // The step works on a copy, since the list can change during the waits. The live entry is
  // touched again only at the end, after its index is checked.
  const MapDataMovingSlot m = d.listMovingSlot[index];
  const int fx = m.isMoveReverse ? m.targetX : m.startX, fy = m.isMoveReverse ? m.targetY : m.startY;
  const int dx = (m.isMoveReverse ? m.startX : m.targetX) - fx, dy = (m.isMoveReverse ? m.startY : m.targetY) - fy;
  // fy is the top row and the section hangs down from it: with fy = 5 and height 2 it covers rows
  // 5 and 4.
  auto inSection = [&](int x, int y) { return x >= fx && x < fx + m.width && y <= fy && y > fy - m.height; };
  auto inTarget = [&](int x, int y) { return inSection(x - dx, y - dy); };
  if ((dx == 0 && dy == 0) || m.width < 1 || m.height < 1) co_return;

  // The section's cells go one step on; each cell it lands on goes back along the step to the
  // first position the section leaves free. Every position takes part once as a source and
  // once as a destination, so no cell, piece or block is lost.
  struct Step {
    int fromX, fromY, toX, toY;
  };
  std::vector<Step> steps;
  for (const GameMain::FromToCoordinate& p : GameMain::GetMovingPathEachSlot(m)) {
    steps.push_back({p.FromX, p.FromY, p.ToX, p.ToY});
    if (inSection(p.ToX, p.ToY)) continue;
    int bx = p.ToX - dx, by = p.ToY - dy;
    // Walks back against the step until it leaves the target area. Columns 2 to 4 moving by 1
    // cover 3 to 5; the cell at 5 tries 4 and 3, which are both taken, and lands on 2. When the
    // step is as long as the section, the two areas simply swap.
    while (inTarget(bx, by)) {
      bx -= dx;
      by -= dy;
    }
    steps.push_back({p.ToX, p.ToY, bx, by});
  }
  // All steps are checked before anything changes. One position outside the board cancels the
  // whole move, with play still running and the section's state unchanged.
  for (const Step& s : steps) {
    if (!InBoard(s.fromX, s.fromY) || !InBoard(s.toX, s.toY)) {
      engine::Log::Warning("[Board] the moving section from (" + std::to_string(m.startX) + ", " +
                           std::to_string(m.startY) + ") would leave the board; it stays");
      co_return;
    }
  }

  gm->life.isPlaying = false;
  const AnimateUnit moving(gm);
  SoundSFX::PlayCap(SFXIndex::GameBoardMove);
  struct Carried {
    Step step;
    engine::Ref<Slot> cell;
    int chip;
    IBlockType block;
    int tunnel;
    bool safe;
    bool isCell;
  };
  std::vector<Carried> carried;
  carried.reserve(steps.size());
  // All contents are read before any are written back, so the write order after the move does not
  // matter. A position counts as a cell only if both the data and the lookup have one.
  for (const Step& s : steps) {
    Slot* cell = d.slots[s.fromX][s.fromY] ? bm->SlotAtKey(s.fromY + s.fromX * kMaxHeight) : nullptr;
    carried.push_back({s, engine::Ref<Slot>(cell), d.chips[s.fromX][s.fromY], d.blocks[s.fromX][s.fromY],
                       d.tunnel[s.fromX][s.fromY], d.safeObsSlot[s.fromX][s.fromY], cell != nullptr});
  }
  // Nothing finds these cells while they travel.
  for (const Carried& c : carried) bm->ClearSlotAtKey(c.step.fromY + c.step.fromX * kMaxHeight);

  bm->FadeBoardOutline(false);
  // The section slides over the cells it covers.
  std::vector<engine::Ref<engine::SpriteRenderer>> lifted;
  std::vector<engine::SpriteRenderer*> renderers;
  float longest = 0;
  for (const Carried& c : carried) {
    Slot* s = c.cell.Get();
    if (!s) continue;
    if (inSection(c.step.fromX, c.step.fromY)) {
      renderers.clear();
      s->gameObject()->GetAllInChildren<engine::SpriteRenderer>(renderers);
      for (engine::SpriteRenderer* sr : renderers) {
        if (sr->sortingLayerName() == "Default") {
          sr->SetSortingLayerName("GameEffect");
          lifted.emplace_back(sr);
        }
      }
    }
    const engine::Vector3 to = bm->GetSlotPosition(c.step.toX, c.step.toY);
    const float dist = engine::Vector3::Distance(s->transform()->position(), to);
    // A distance of one slotoffset takes 0.5 s and eight of them take 1 s. A displaced cell can
    // travel farther than the section does, so the longest duration is kept for the wait.
    const float duration = kMovingSectionStepSeconds * std::cbrt(dist / BoardManager::slotoffset);
    longest = std::max(longest, duration);
    engine::Tweens::Move(s->transform(), to, duration).SetEase(engine::Ease::InOutQuad);
  }
  co_await engine::Seconds(longest);
  gm = owner.Get();
  for (auto& sr : lifted)
    if (engine::SpriteRenderer* p = sr.Get()) p->SetSortingLayerName("Default");

  bm = BoardManager::main.Get();
  if (gm && bm && bm->boardData == &d && bm->slotGroup) {
    for (const Carried& c : carried) {
      const int x = c.step.toX, y = c.step.toY;
      d.slots[x][y] = c.isCell;
      d.chips[x][y] = c.isCell ? c.chip : -1;
      d.blocks[x][y] = c.isCell ? c.block : IBlockType::None;
      d.tunnel[x][y] = c.isCell ? c.tunnel : 0;
      d.safeObsSlot[x][y] = c.safe;
      Slot* s = c.cell.Get();
      if (!s) continue;
      s->x = x;
      s->y = y;
      bm->PutSlotAtKey(y + x * kMaxHeight, s);
      BindGeneratorAt(*bm, s, x, y);
      // Sets the exact end position, whatever point the tween had reached when the timed wait
      // ended.
      s->transform()->SetPosition(bm->GetSlotPosition(x, y));
    }
    bm->DrawBoardOutline();
    bm->FadeBoardOutline(true);
    bm->RefreshNearSlots();
    // Reported on the live entry, and only after the cells have really been put in their new
    // places.
    if (index < static_cast<int>(d.listMovingSlot.size())) d.listMovingSlot[index].MoveEndGamePlay();
    if (gm->goals.countOfEachTargetCount[GameMain::CollectIndex(CollectBlockType::RescueGingerMan)] > 0) {
      for (int x = 0; x < d.width; ++x)
        for (int y = 0; y < d.height; ++y) gm->CheckRescueGingerMan(x, y);
    }
  }
  co_await engine::Seconds(0.2f);
  if (GameMain* g = owner.Get(); g && !g->life.isGameResult) g->life.isPlaying = true;
}

}  // namespace oak

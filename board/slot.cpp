/*
 * Keeps one board cell: its piece and block, its links to neighbours, its drop direction, and the
 * layers drawn in it. Initialize links the cell to its neighbours, after which walls cut links and
 * the drop lookups read them relative to dropDirection. SetChip and SetBlock change the cell's
 * contents and write the same change to the board data grids, so both views agree. The jelly and
 * milk effects run as tasks that wait and then show a layer. They also affect input: milk raises a
 * busy count on the controller, and the first jelly sets the shared isFirstJellyComplete flag.
 */
#include "board/slot.h"

#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot_for_chip.h"
#include "board/slot_gravity.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/block_interface.h"
#include "pieces/rock_candy.h"
#include "pieces/spawn_string_effect.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

namespace {
// Without map data the goal counts as Score, so the jelly and milk branches stay off.
GoalTarget CurrentGoal() { return MapData::main ? MapData::main->target : GoalTarget::Score; }

// Longest drop-head chain a board can hold; a longer walk has run into a loop.
constexpr int kMaxChainSteps = kMaxCells;
}  // namespace

void Slot::Awake() {
  slotForChip = gameObject()->Get<SlotForChip>();
  slotGravity = gameObject()->Get<SlotGravity>();
  SlotSpriteRenderer = gameObject()->Get<engine::SpriteRenderer>();
}

// ---------------------------------------------------------------- piece and block

Chip* Slot::GetChip() const {
  SlotForChip* h = slotForChip.Get();
  return h ? h->GetChip() : nullptr;
}

// Writes nothing without board data or for a cell outside the board, so a cell can be used before
// either is ready.
void Slot::WriteChipGrid(int code) const {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData || !InBoard(x, y)) return;
  bm->boardData->chips[x][y] = code;
}

// Setting a piece records its id in the grid and leaves the linking to SlotForChip. Setting none
// writes -1, unlinks the old piece, and wakes that piece and the cells that feed this one, as both
// may now have to move.
void Slot::SetChip(Chip* piece) {
  SlotForChip* h = slotForChip.Get();
  if (!h) return;
  if (piece) {
    WriteChipGrid(piece->id);
    h->SetChip(piece);
    return;
  }
  WriteChipGrid(-1);
  if (Chip* old = h->chip.Get()) {
    // Links stay two-way: a piece its cell let go of has no holder.
    if (old->parentSlot.Get() == h) {
      // Done only if the piece still names this holder. A piece already taken by another cell
      // keeps its new link.
      old->parentSlot.Reset();
      old->Wake();
    }
  }
  h->chip.Reset();
  SlotGravity::WakeFeeders(this);
}

BlockInterface* Slot::GetBlock() const { return block.Get(); }

// Passing none clears the reference and the grid entry but does not destroy the old block; its
// object remains the caller's concern.
void Slot::SetBlock(BlockInterface* b) {
  if (b) b->gameObject()->SetParent(gameObject(), true);
  BoardManager* bm = BoardManager::main.Get();
  if (bm && bm->boardData && InBoard(x, y)) bm->boardData->blocks[x][y] = b ? b->blockType : IBlockType::None;
  block = b;
}

// ---------------------------------------------------------------- neighbours

Side Slot::DropSide(DropDirection dir, DropRole role) {
  // Rows: Down, Right, Left, Up. Columns: down, up, left, right, down-left, down-right, head.
  static constexpr Side kTable[4][7] = {
      {Side::Bottom, Side::Top, Side::Left, Side::Right, Side::BottomLeft, Side::BottomRight, Side::Top},
      {Side::Right, Side::Left, Side::Bottom, Side::Top, Side::BottomRight, Side::TopRight, Side::Left},
      {Side::Left, Side::Right, Side::Top, Side::Bottom, Side::TopLeft, Side::BottomLeft, Side::Right},
      {Side::Top, Side::Bottom, Side::Right, Side::Left, Side::TopRight, Side::TopLeft, Side::Bottom},
  };
  int d = static_cast<int>(dir);
  if (d < 0 || d >= kDropDirectionCount) return Side::Null;
  // For a cell that drops Right, the role DownLeft reads row 1, column 4 and gives BottomRight:
  // left and right are seen facing along the fall.
  return kTable[d][static_cast<int>(role)];
}

Slot* Slot::NearSlot(Side side) const { return nearSlot[Index(side)].Get(); }

Slot* Slot::GetNearSlotDropDown() const { return NearSlot(DropSide(dropDirection, DropRole::Down)); }
Slot* Slot::GetNearSlotDropUp() const { return NearSlot(DropSide(dropDirection, DropRole::Up)); }
Slot* Slot::GetNearSlotDropLeft() const { return NearSlot(DropSide(dropDirection, DropRole::Left)); }
Slot* Slot::GetNearSlotDropRight() const { return NearSlot(DropSide(dropDirection, DropRole::Right)); }
Slot* Slot::GetNearSlotDropDownLeft() const { return NearSlot(DropSide(dropDirection, DropRole::DownLeft)); }
Slot* Slot::GetNearSlotDropDownRight() const { return NearSlot(DropSide(dropDirection, DropRole::DownRight)); }
Side Slot::GetSideSlotHead() const { return DropSide(dropDirection, DropRole::Head); }

// Finds the neighbour that drops into this cell, whatever this cell's own direction is, so a chain
// can turn corners. If several point here, the first in table order wins: top, bottom, right,
// left.
Slot* Slot::GetNearSlotDropHead() const {
  static constexpr struct {
    Side side;
    DropDirection pointsHere;
  } kHeads[] = {{Side::Top, DropDirection::Down},
                {Side::Bottom, DropDirection::Up},
                {Side::Right, DropDirection::Left},
                {Side::Left, DropDirection::Right}};
  for (const auto& h : kHeads) {
    Slot* n = NearSlot(h.side);
    if (n && n->dropDirection == h.pointsHere) return n;
  }
  return nullptr;
}

bool Slot::GetShadow() const {
  SlotGravity* g = slotGravity.Get();
  return g && g->shadow;
}

// Walks up the chain of cells that feed this one and tells whether a piece is on its way. The walk
// ends with false at a cell without gravity, at a paused cell, or at the chain's end.
bool Slot::GetChipShadow() const {
  Slot* h = GetNearSlotDropHead();
  Slot* c = h;
  // Bounded: drop directions that point into each other form a loop that need not pass h.
  for (int steps = 0; c && c->gravity && !c->isPausingGravity; ++steps) {
    if (c->GetChip()) return true;
    Slot* next = c->GetNearSlotDropHead();
    // A loop is answered with true. Two empty cells that drop into each other show it: from the
    // first the walk goes to the second, whose head is the first again.
    if (next == h || steps >= kMaxChainSteps) return true;
    c = next;
  }
  return false;
}

// ---------------------------------------------------------------- walls

void Slot::SetWall(Side side) {
  int i = Index(side);
  wallMask[i] = true;
  // The neighbour's link back is cut first, because it is reached through nearSlot[i], which the
  // next line empties. Diagonal links stay as they are.
  if (Slot* n = nearSlot[i].Get()) n->nearSlot[Index(Utils::MirrorSide(side))].Reset();
  nearSlot[i].Reset();
}

void Slot::SetDropDirection(DropDirection dir) {
  if (dir == dropDirection) return;
  dropDirection = dir;
  // Runs after the new direction is stored, and only on a real change, so setting the same
  // direction again costs nothing.
  SlotGravity::Unlink(this);
}

bool Slot::IsExistDropWall() const {
  Side s = DropSide(dropDirection, DropRole::Down);
  return s != Side::Null && dropWallMask[Index(s)];
}

// ---------------------------------------------------------------- falling control

engine::Task<> Slot::PauseRelease(float time) {
  co_await engine::Seconds(time);
  // A pause without end survives a timed release.
  if (!isInfinityPauseGravity) isPausingGravity = false;
}

// A time above zero pauses for that many seconds; zero or less pauses until ResumeGravity or a
// later timed pause.
void Slot::PauseGravity(float time) {
  // The older release must not end the newer pause: with PauseGravity(1) and then PauseGravity(3)
  // half a second later, falling resumes at 3.5 seconds, not at 1.
  pauseRelease_.Stop();
  isPausingGravity = true;
  if (time > 0) {
    isInfinityPauseGravity = false;
    pauseRelease_ = StartTask(PauseRelease(time));
  } else {
    isInfinityPauseGravity = true;
  }
}

void Slot::ResumeGravity() {
  pauseRelease_.Stop();
  isPausingGravity = false;
  isInfinityPauseGravity = false;
}

// ---------------------------------------------------------------- layers

engine::GameObject* Slot::MakeLayer(const char* key) {
  engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(key, gameObject());
  engine::GameObject* go = obj.Get();
  if (go) go->transform()->SetLocalPosition({});
  return go;
}

void Slot::GenerateJellyLayer() {
  if (engine::GameObject* go = MakeLayer("JellyLayer")) {
    engine::SpriteRenderer* r = go->GetInChildren<engine::SpriteRenderer>(true);
    JellyLayer = r;
    // Made hidden; JellyDelay or JellyFirst shows it once the cell is painted.
    if (r) r->SetEnabled(false);
  }
}

engine::Task<> Slot::JellyDelay() {
  co_await engine::Seconds(delayPaintJellyTime);
  // The layer is looked up after the wait, as it may be gone by then.
  if (engine::SpriteRenderer* r = JellyLayer.Get()) r->SetEnabled(true);
}

void Slot::PaintJelly(bool decreaseCollect) {
  if (isRailRoad || IsPaintedJelly || CurrentGoal() != GoalTarget::Jelly) return;
  // Set at once and not when the layer appears, so a second call during the delay can't lower the
  // goal twice.
  IsPaintedJelly = true;
  // A painted tile never flies to the HUD, so its pending count drops with it; without that the
  // pending count of a jelly goal would never be met.
  if (decreaseCollect) {
    if (PlayController* gm = PlayController::main.Get()) gm->DecreaseCollect(CollectBlockType::Jelly, true);
  }
  if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObject(SpawnStringEffectType::JellyLayerMake)) {
    std::vector<engine::SpriteRenderer*> renderers;
    fx->GetAllInChildren<engine::SpriteRenderer>(renderers, true);
    for (auto* r : renderers) r->SetSortingLayerName("Default");
    fx->SetParent(gameObject(), false);
    fx->transform()->SetLocalPosition({});
    fx->transform()->SetLocalScale(engine::Vector3::one());
    // The effect is taken away after the same delay that JellyDelay waits, so the layer replaces
    // it without a gap.
    engine::Pools::Despawn(fx, delayPaintJellyTime);
  }
  SoundSFX::PlayCap(SFXIndex::JellyMake);
  StartTask(JellyDelay());
}

engine::Task<> Slot::JellyFirst() {
  co_await engine::Seconds(1);
  SoundSFX::PlayCap(SFXIndex::JellyMake);
  // The jam's flight from the goal icon needs the HUD; the layer and the swap gate do not.
  SoundSFX::PlayCap(SFXIndex::JamDrop);
  if (engine::SpriteRenderer* r = JellyLayer.Get()) r->SetEnabled(true);
  // IsInputOpen in the input code requires this flag, so swaps stay shut until the first jelly has
  // been shown.
  isFirstJellyComplete = true;
}

// Paints a starting cell without lowering the goal count. When the guard returns early no task
// starts, and isFirstJellyComplete keeps its value.
void Slot::PaintJellyFirst() {
  if (isRailRoad || IsPaintedJelly || CurrentGoal() != GoalTarget::Jelly) return;
  IsPaintedJelly = true;
  StartTask(JellyFirst());
}

void Slot::FillMilkTile() {
  engine::SpriteRenderer* r = MilkLayer.Get();
  if (!r) return;
  r->SetEnabled(true);
  if (r->gameObject()->childCount() > 0) r->gameObject()->GetChild(0)->SetActive(true);
}

// Takes about 0.24 seconds in two equal waits, and IsFilledSweet turns true only at the end. A
// cell without a milk layer goes through the same steps, just without the picture.
engine::Task<> Slot::FillMilk(Side from) {
  fillingSide.push_back(from);
  // The board stays busy while the milk runs in, and is let go however the task ends.
  struct Filling {
    // Remembers the controller whose count was raised, so the same one is lowered even if `main`
    // changes meanwhile.
    engine::Ref<PlayController> gm;
    explicit Filling(PlayController* g) : gm(g) {
      if (g) ++g->busy.fillingMilkEffectCount;
    }
    ~Filling() {
      // ResetBoard can set the count to zero while milk still runs; the test keeps it from going
      // negative.
      if (PlayController* g = gm.Get(); g && g->busy.fillingMilkEffectCount > 0) --g->busy.fillingMilkEffectCount;
    }
  } filling(PlayController::main.Get());
  // Two steps: the milk comes in by its side, then stands in the whole cell.
  engine::SpriteRenderer* r = MilkLayer.Get();
  if (r) {
    r->SetEnabled(true);
    r->SetAlpha(0.5f);
  }
  co_await engine::Seconds(0.12f);
  if (engine::SpriteRenderer* m = MilkLayer.Get()) m->SetAlpha(1);
  FillMilkTile();
  co_await engine::Seconds(0.12f);
  IsFilledSweet = true;
}

void Slot::GenerateRockCandy(int level) {
  engine::GameObject* go = MakeLayer("RockCandy");
  RockCandy* rc = go ? go->GetInChildren<RockCandy>(true) : nullptr;
  rockCandy = rc;
  if (rc) rc->InitLevel(level);
}

void Slot::RockCandyCrush() {
  RockCandy* rc = rockCandy.Get();
  // The rescue check is made only when Crush returns true, not on every hit.
  if (rc && rc->Crush()) {
    if (PlayController* gm = PlayController::main.Get()) gm->CheckRescueGingerMan(x, y);
  }
}

void Slot::RockCandyRemove() {
  if (RockCandy* rc = rockCandy.Get()) rc->Remove();
}

bool Slot::IsExistRockCandy() const {
  RockCandy* rc = rockCandy.Get();
  // The object alone is not enough: a rock candy at level 0 counts as absent.
  return rc && rc->level > 0;
}

void Slot::GenerateEmptyLayer() {
  engine::GameObject* go = nullptr;
  engine::SpriteRenderer* r = nullptr;
  // The index picks which template serves as the empty layer; other values make none. The chosen
  // layer starts hidden until EnableEmptyLayer.
  switch (jellyModeTileTestLogicIndex) {
    case 1:
      go = MakeLayer("JellyLayer");
      r = go ? go->GetInChildren<engine::SpriteRenderer>(true) : nullptr;
      break;
    case 2:
      go = MakeLayer("Obstacle_D_Blank");
      r = go ? go->GetInChildren<engine::SpriteRenderer>(true) : nullptr;
      break;
    case 3:
      go = MakeLayer("Obstacle_pastrybag_tray");
      if (go) {
        go->transform()->SetLocalScale({1.1f, 1.1f, 1.1f});
        r = go->GetInChildren<engine::SpriteRenderer>(true);
        if (r) r->SetSortingOrder(-150);
      }
      break;
    default: return;
  }
  EmptyLayer = r;
  if (r) r->SetEnabled(false);
}

void Slot::EnableEmptyLayer() {
  if (auto* r = EmptyLayer.Get()) r->SetEnabled(true);
}

void Slot::DisableEmptyLayer() {
  if (auto* r = EmptyLayer.Get()) r->SetEnabled(false);
}

void Slot::SetSlotBackground(int index) {
  BoardManager* bm = BoardManager::main.Get();
  engine::SpriteRenderer* r = SlotSpriteRenderer.Get();
  // An index outside the sprite list leaves the present background in place.
  if (!bm || !r || index < 0 || index >= static_cast<int>(bm->SpritesSlotBackground.size())) return;
  r->SetSprite(bm->SpritesSlotBackground[index]);
}

// Switches off the particle systems under the piece and the block and remembers them for
// ActiveParticlesInSlot. The list holds the systems themselves, so they are switched on again even
// if the piece has since moved to another cell.
void Slot::DeactiveParticlesInSlot() {
  listCachedParticleSystem.clear();
  std::vector<engine::ParticleSystem*> found;
  auto collect = [&](engine::GameObject* root) {
    if (!root) return;
    found.clear();
    root->GetAllInChildren<engine::ParticleSystem>(found, true);
    for (auto* p : found) {
      listCachedParticleSystem.emplace_back(p);
      p->gameObject()->SetActive(false);
    }
  };
  if (Chip* c = GetChip()) collect(c->gameObject());
  if (BlockInterface* b = GetBlock()) collect(b->gameObject());
}

void Slot::ActiveParticlesInSlot() {
  for (auto& p : listCachedParticleSystem) {
    // A system destroyed in the meantime is skipped.
    if (engine::ParticleSystem* ps = p.Get()) ps->gameObject()->SetActive(true);
  }
}

// ---------------------------------------------------------------- set-up

void Slot::Initialize() {
  // Runs once. Walls belong after it, since it links the neighbours afresh and clears the straight
  // sides' wall marks. The board manager has to exist by then too: without one all links stay
  // empty, and the cell still counts as initialized.
  if (initialized) return;
  BoardManager* bm = BoardManager::main.Get();
  for (Side s : Utils::allSides) nearSlot[Index(s)] = bm ? bm->GetNearSlot(x, y, s) : nullptr;
  for (Side s : Utils::straightSides) {
    wallMask[Index(s)] = false;
    dropWallMask[Index(s)] = false;
  }
  GoalTarget goal = CurrentGoal();
  if (goal == GoalTarget::Marigrove || goal == GoalTarget::CollectCracker) {
    if (engine::GameObject* go = MakeLayer("MilkLayer")) {
      engine::SpriteRenderer* r = go->GetInChildren<engine::SpriteRenderer>(true);
      MilkLayer = r;
      if (r) {
        // The layer and its first child start hidden; FillMilkTile shows both.
        r->SetEnabled(false);
        if (r->gameObject()->childCount() > 0) r->gameObject()->GetChild(0)->SetActive(false);
      }
    }
  }
  isPausingGravity = false;
  initialized = true;
}

}  // namespace oak

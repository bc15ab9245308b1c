/*
 * Moves a board piece from spawn to removal. While the piece is awake, Update runs the fall step,
 * the invincibility clock and the entry clip, then lets it sleep when nothing is left to do; code
 * that sets it going again must call Wake. The piece's parentSlot and the holder's chip link point
 * at each other, and ParentRemove undoes both. Ordinary destruction marks destroing first, then
 * collects, and only then unlinks and despawns.
 */
#include "board/chip.h"

#include <cmath>
#include <vector>

#include "board/animation_assistant.h"
#include "board/board_manager.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "board/slot_gravity.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/pool/pools.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "pieces/block_interface.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/rainbow_chip_mix_effect.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_block.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

namespace {
// Exact comparison is enough because RunDrop sets an axis to 0 once it is within one step. The z
// value is ignored.
bool AtZero(const engine::Vector3& p) { return p.x == 0 && p.y == 0; }

// Scratch list for switching a piece's renderers, reused so a spawn allocates nothing.
std::vector<engine::SpriteRenderer*>& RendererScratch() {
  // One list serves all callers, so each clears it, fills it, uses it and clears it again before
  // anything else can ask for it. More than 16 renderers only make it grow.
  static std::vector<engine::SpriteRenderer*> v = [] {
    std::vector<engine::SpriteRenderer*> r;
    r.reserve(16);
    return r;
  }();
  return v;
}
}  // namespace

Chip::Chip() = default;
Chip::~Chip() = default;

void Chip::SetMove(bool value) {
  move_ = value;
  if (value) {
    Wake();
    gravityUnit_.Raise();
  } else {
    gravityUnit_.Lower();
  }
}

void Chip::SetIsMatching(bool value) {
  if (value) {
    matchingUnit_.Raise();
  } else {
    matchingUnit_.Lower();
  }
  isMatching_ = value;
}

void Chip::SetMutekiTime(float sec) {
  mutekiDurationTime = 0;
  isMuteki_ = true;
  mutekiSetTime = sec;
  Wake();
}

int Chip::GetPotential(int power) {
  switch (power) {
    case 0: return 1;
    case 1: return 7;
    case 3: return 10;
    case 4: return 5;
    default: return 0;
  }
}

Slot* Chip::GetSlot() const {
  SlotForChip* h = parentSlot.Get();
  return h ? h->slot.Get() : nullptr;
}

bool Chip::IsAtCell() const {
  SlotForChip* h = parentSlot.Get();
  if (!h) return false;
  engine::GameObject* cell = h->gameObject();
  engine::GameObject* go = gameObject();
  if (go->parent() == cell) return AtZero(transform()->localPosition());
  engine::Vector3 p = transform()->position(), c = cell->transform()->position();
  return p.x == c.x && p.y == c.y;
}

bool Chip::IsMatchable() const { return IsMatchable(PlayController::main.Get()); }

bool Chip::IsMatchable(const PlayController* gm) const {
  if (id < 0 || destroing || isCombineBomb || !canMove || !gm) return false;
  // With nothing counted as falling, the flags above are enough. Otherwise this piece must have
  // settled itself, and no straight neighbour may be an empty cell with gravity and no shadow,
  // since the board around it is still changing.
  if (gm->busy.gravity == 0) return true;
  SlotForChip* h = parentSlot.Get();
  if (!h || move_ || velocity != 0 || !IsAtCell()) return false;
  Slot* s = h->slot.Get();
  if (!s) return false;
  for (Side side : Utils::straightSides) {
    Slot* n = s->NearSlot(side);
    if (n && n->gravity && !n->GetShadow() && !n->GetChip()) return false;
  }
  return true;
}

void Chip::ParentRemove() {
  SlotForChip* h = parentSlot.Get();
  if (!h) return;
  Wake();
  // The holder may already have been given to another piece; then only this piece's own link is
  // dropped, and the grid colour of the newcomer stays.
  if (h->chip.Get() == this) {
    h->chip.Reset();
    // The cell grid must not keep a colour for a piece that left.
    if (Slot* s = h->slot.Get()) {
      s->WriteChipGrid(-1);
      SlotGravity::WakeFeeders(s);
    }
  }
  parentSlot.Reset();
}

void Chip::CommonCrush(bool enableCollect) {
  if (!enableCollect || id < 0) return;
  effectPos = transform()->position();
  PlayController* gm = PlayController::main.Get();
  if (!gm) return;
  gm->DecreaseCollectCandy(effectPos, id);
  // A chameleon counts for its colour and for the chameleon goal.
  if (const auto* simple = engine::ComponentAs<SimpleChip>(this);
      simple && simple->subType == SimpleChipSubType::Chameleon)
    gm->DecreaseCollectChameleon(effectPos);
}

void Chip::HideChip(bool enableCollect) {
  if (destroing) return;
  destroing = true;
  CommonCrush(enableCollect);
  ParentRemove();
  engine::Pools::Despawn(gameObject());
}

void Chip::DestroyChip(int fromCrushId, Side crushDir, bool ignoreBlockCrush, bool isSpecial) {
  if (!destroyable || destroing) return;
  Slot* cell = GetSlot();
  if (!cell) return;
  StopBounceEffect();
  if (!ignoreBlockCrush) {
    BlockInterface* block = cell->GetBlock();
    // A live block in the cell takes the hit and the piece survives. When the block is already
    // being destroyed, the hit goes through to the piece.
    if (block && !block->destroying) {
      block->BlockCrush(fromCrushId, -1);
      return;
    }
  }
  if (chipType == ChipType::BringDown) return;
  if (chipType == ChipType::RainbowBomb) {
    // HideChip unlinks this piece and returns it to the pool, so position and cell are taken
    // first. The effect then occupies the freed cell and gets fromCrushId as its target.
    engine::Vector3 at = transform()->position();
    engine::Ref<Slot> c(cell);
    HideChip(true);
    engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(SpawnStringBlockType::RainbowChipMixEffect);
    RainbowChipMixEffect* e = obj ? obj->Get<RainbowChipMixEffect>() : nullptr;
    if (!e) {
      if (obj) engine::Pools::Despawn(obj);
      return;  // the cell stays empty and refills
    }
    if (Slot* s = c.Get()) s->SetChip(e);
    e->canMove = false;
    e->transform()->SetPosition(at);
    e->targetId = fromCrushId;
    e->StartMixEffect();
    return;
  }
  destroing = true;
  CommonCrush(true);
  swapDirection = SwapDiagonalType::None;
  StartTask(DestroyChipFunction(isSpecial));
  if (PlayController* gm = PlayController::main.Get()) gm->PlaySoundBlockRemove();
}

engine::Task<> Chip::DelayedDestroy(float delayTime, bool showScoreEffect) {
  co_await engine::Seconds(delayTime);
  if (showScoreEffect) {
    if (Slot* s = GetSlot()) {
      if (BoardManager* bm = BoardManager::main.Get()) bm->SetScore(s->x, s->y, ScoreType::ChipCrushByItemBlock, id, 0);
    }
  }
  DestroyChip(-1, Side::Null, false, false);
}

void Chip::DestroyChip(float delayTime, bool showScoreEffect) {
  if (engine::Engine* e = engine::Engine::Current())
    e->routines().Start(DelayedDestroy(delayTime, showScoreEffect), this);
}

engine::Task<> Chip::CombineWait() {
  co_await engine::Seconds(PlayController::BlockDropDelayTime);
  ParentRemove();
  // False because CombineBomb has already collected this piece; true would count it twice.
  HideChip(false);
}

void Chip::CombineBomb(int toX, int toY) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) return;
  engine::Vector3 target = bm->GetSlotPosition(toX, toY);
  // The flag stops RunDrop, which would pull the piece back to its own cell against the tween. The
  // cell stays occupied during the flight, and CombineWait frees it after the same time.
  isCombineBomb = true;
  CommonCrush(true);
  engine::Tweens::Move(transform(), target, PlayController::BlockDropDelayTime);
  if (engine::Engine* e = engine::Engine::Current()) e->routines().Start(CombineWait(), this);
}

engine::Task<> Chip::BounceWait() {
  co_await engine::Seconds(PlayController::BounceTweenTime);
  isBouncePlaying = false;
}

bool Chip::StopBounceEffect() {
  engine::Animator* a = aniController.Get();
  if (!a || !a->HasController() || !isBouncePlaying) return false;
  if (engine::Engine* e = engine::Engine::Current()) e->routines().Start(BounceWait(), this);
  isBouncePlaying = false;
  return true;
}

void Chip::SetBoundEffect() {
  engine::Animator* a = aniController.Get();
  if (a && a->HasController() && !isBouncePlaying && gameObject()->activeInHierarchy()) {
    // A BombMixEffect gets no trigger but is still marked as bouncing for BounceTweenTime. The
    // drop sound below plays even without an animator.
    if (!engine::ComponentAs<BombMixEffect>(this)) a->SetTrigger("setBounce");
    if (engine::Engine* e = engine::Engine::Current()) e->routines().Start(BounceWait(), this);
    isBouncePlaying = true;
  }
  if (PlayController* gm = PlayController::main.Get()) gm->PlaySoundBlockDrop();
}

void Chip::SetAllSpriteRenderers(bool enabled) {
  auto& list = RendererScratch();
  list.clear();
  gameObject()->GetAllInChildren<engine::SpriteRenderer>(list, true);
  for (auto* r : list) r->SetEnabled(enabled);
  list.clear();
}

void Chip::ShowCreateEffect(bool isCombine) {
  transform()->SetLocalScale(baseScale);
  SetAllSpriteRenderers(false);
}

engine::Task<> Chip::DestroyChipFunction(bool isCombine) {
  ParentRemove();
  engine::Pools::Despawn(gameObject());
  co_return;
}

void Chip::RunDrop() {
  if (destroing || isCombineBomb) return;
  PlayController* gm = PlayController::main.Get();
  if (!gm || !(gm->life.isPlaying || gm->life.isGameResult) || gm->life.doingStartCameraTween) return;
  if (!gm->CanIGravity() || !canMove) return;
  moveVector = {};

  engine::Transform* t = transform();
  SlotForChip* holder = parentSlot.Get();
  engine::GameObject* cell = holder ? holder->gameObject() : nullptr;
  // Landing: no holder, or resting on the cell.
  if (cell && gameObject()->parent() != cell) gameObject()->SetParent(cell, true);
  engine::Vector3 p = t->localPosition();
  // The landing comes one frame after the snap to zero below, provided the piece was not handed on
  // to another cell. Testing move_ makes the bounce and the sound happen once per fall.
  if (!cell || AtZero(p)) {
    if (move_) {
      SetMove(false);
      t->SetLocalScale(baseScale);
      velocity = 0;
      SetBoundEffect();
    }
    return;
  }
  const float dt = engine::Time::deltaTime();
  // A piece that was resting starts its fall here, with the stretch and a speed of 3. One just
  // spawned already has move_ set and keeps its speed of 1 and its normal scale. Offsets up to 0.1
  // are pulled in without counting as a fall.
  if (!move_ && std::sqrt(p.x * p.x + p.y * p.y) > 0.1f) {
    SetMove(true);
    velocity = 3;
    t->SetLocalScale(dropScale);
  }
  // From rest at local (0, 100) with dt 0.02, velocity becomes 3 + 3000 * 0.02 = 63, the step is
  // 1.26, and the piece ends the frame at y 98.74. At the limit of 1000 the step would be 20.
  velocity += acceleration * dt;
  if (velocity > velocityLimit) velocity = velocityLimit;

  lastPosition = p;
  const float step = velocity * dt;
  // An axis closer than one step is set to exactly 0, so the move below does not overshoot this
  // cell and the exact tests for zero can succeed. Each axis is handled alone, so a slanted path
  // may finish straight.
  if (std::fabs(p.x) < step) p.x = 0;
  if (std::fabs(p.y) < step) p.y = 0;
  t->SetLocalPosition(p);
  if (AtZero(p)) {
    // Arrival lets the cell's gravity react at once, which may pass the piece to a further cell.
    // Without this the piece would stop and bounce in each cell of a long fall.
    if (Slot* s = holder->slot.Get()) {
      if (SlotGravity* g = s->slotGravity.Get()) g->GravityReaction();
    }
    SlotForChip* now = parentSlot.Get();
    if (now != holder) {
      // Handed on: undo this frame's snap so the piece keeps moving smoothly to its new cell.
      t->SetPosition(cell->transform()->TransformPoint(lastPosition));
      holder = now;
      if (!holder) return;
      p = t->localPosition();
    }
  }
  // Only the sign of each offset matters, as the division by len removes the 10. For an offset of
  // (5, -5) and a velocity of 100, moveVector is about (-70.7, 70.7).
  float dx = p.x < 0 ? 10.0f : (p.x > 0 ? -10.0f : 0.0f);
  float dy = p.y < 0 ? 10.0f : (p.y > 0 ? -10.0f : 0.0f);
  float len = std::sqrt(dx * dx + dy * dy);
  if (len > 0) {
    moveVector = {dx / len * velocity, dy / len * velocity, 0};
    p += moveVector * dt;
    t->SetLocalPosition(p);
  }
}

void Chip::ClipEntry(engine::Vector3 edge, engine::Vector3 inward, engine::Vector3 until) {
  // Far enough to pass every screen edge; the renderer keeps the clip inside the viewport.
  constexpr float far = 1e5f;
  // The rectangle starts as everything and is cut at the edge on one axis, y before x. Entering
  // downward at edge.y = 300 leaves y from -100000 with height 100300, so nothing above 300 is
  // drawn. A zero inward sets no clip.
  engine::Rect visible{-far, -far, 2 * far, 2 * far};
  if (inward.y < 0) {
    visible.height = edge.y + far;
  } else if (inward.y > 0) {
    visible.y = edge.y;
    visible.height = far;
  } else if (inward.x > 0) {
    visible.x = edge.x;
    visible.width = far;
  } else if (inward.x < 0) {
    visible.width = edge.x + far;
  } else {
    return;
  }
  entryClip_ = true;
  entryInward_ = inward;
  entryUntil_ = until;
  auto& list = RendererScratch();
  list.clear();
  gameObject()->GetAllInChildren<engine::SpriteRenderer>(list, true);
  for (auto* r : list) r->SetClipRect(visible);
  list.clear();
  Wake();
}

void Chip::EndEntryClip() {
  entryClip_ = false;
  auto& list = RendererScratch();
  list.clear();
  gameObject()->GetAllInChildren<engine::SpriteRenderer>(list, true);
  for (auto* r : list) r->ClearClipRect();
  list.clear();
}

void Chip::Awake() {
  velocity = 1;
  SetMove(true);
  aniController = gameObject()->Get<engine::Animator>();
}

void Chip::Update() {
  RunDrop();
  if (isMuteki_) {
    const PlayController* gm = PlayController::main.Get();
    // The time is tested before it is advanced: with 0.5 seconds and frames of 0.2 the window
    // closes on the fourth update. It closes sooner once the controller allows matching.
    if (mutekiDurationTime >= mutekiSetTime || (gm && gm->CanIMatch())) {
      isMuteki_ = false;
    } else {
      mutekiDurationTime += engine::Time::deltaTime();
    }
  }
  if (entryClip_) {
    // The dot product is the distance travelled past entryUntil_ along the inward axis. With
    // inward (0, -1) and a limit at y 200, y 210 gives -10 and the clip stays; y 200 gives 0 and
    // ends it.
    const engine::Vector3 d = transform()->position() - entryUntil_;
    if (d.x * entryInward_.x + d.y * entryInward_.y >= 0) EndEntryClip();
  }
  // KindUpdate stands first in the test so that it runs on each update, also while the piece is
  // falling.
  if (!KindUpdate() && AtRest()) SleepUntilMoved();
}

bool Chip::AtRest() const {
  if (move_ || isMuteki_ || moveVector.x != 0 || moveVector.y != 0 || moveVector.z != 0) return false;
  // Without a holder the fall step only lands a falling piece; on its cell it does nothing.
  SlotForChip* h = parentSlot.Get();
  return !h || (gameObject()->parent() == h->gameObject() && AtZero(transform()->localPosition()));
}

void Chip::OnSpawned() {
  Wake();
  movementID = 0;
  if (matchingUnit_.held()) matchingUnit_.Lower();
  isMatching_ = false;
  velocity = 1;
  // Counted as falling from the start, so the board is not taken as settled before RunDrop has
  // landed the piece.
  SetMove(true);
  canMove = true;
  transform()->SetLocalScale(engine::Vector3::one());
  destroing = false;
  isBouncePlaying = false;
  isCombineBomb = false;
  isMuteki_ = false;
  isPlayingClickAnimation = false;
  isLockOnCrowMove = false;
  targetAttakMagicCrow.Reset();
  impulse = {};
  transform()->SetLocalScale(baseScale);
  if (engine::GameObject* inner = baseBlockAnimatedObject.Get()) inner->transform()->SetLocalPosition({});
  SetAllSpriteRenderers(true);
}

void Chip::OnDespawned() {
  StopBounceEffect();
  if (isMatching_) SetIsMatching(false);
  if (move_) SetMove(false);
  // A piece in its pool belongs to no cell: it must never read as the cell's piece.
  ParentRemove();
  transform()->SetLocalScale(baseScale);
  auto& list = RendererScratch();
  list.clear();
  gameObject()->GetAllInChildren<engine::SpriteRenderer>(list, true);
  for (auto* r : list) {
    // Tint and clip belong to the life that ends here; left in place they would show on the next
    // piece made from this object.
    r->SetColor(engine::Color::white());
    r->ClearClipRect();
  }
  entryClip_ = false;
  list.clear();
  if (engine::GameObject* inner = baseBlockAnimatedObject.Get()) inner->transform()->SetLocalPosition({});
}

void Chip::OnDestroy() {
  ReleaseBusyUnits();
  ParentRemove();
}

void Chip::ReleaseBusyUnits() {
  gravityUnit_.Lower();
  matchingUnit_.Lower();
  move_ = false;
  isMatching_ = false;
}

void Chip::Swap(Side side) {
  Slot* s = GetSlot();
  Slot* n = s ? s->NearSlot(side) : nullptr;
  if (!n) return;
  AnimationAssistant* a = AnimationAssistant::main.Get();
  if (!a) return;
  if (const BlockInterface* b = n->GetBlock(); b && b->blockType == IBlockType::Pocket) {
    a->PotIntoPocket(this, side);
    return;
  }
  a->SwapTwoItem(this, n->GetChip(), side);
}

void Chip::OnClick() {
  engine::Animator* a = aniController.Get();
  if (!a || !a->HasController() || isPlayingClickAnimation) return;
  a->SetTrigger("setClick");
  isPlayingClickAnimation = true;
  if (PlayController* gm = PlayController::main.Get()) {
    gm->EventCounter();
    gm->turn.shuffleOrder += 1;
  }
  // The object may be destroyed within the half second, so the callback holds a reference and
  // looks the piece up again. Until it runs, further taps are ignored.
  engine::Ref<Chip> self(this);
  Invoke(0.5, [self] {
    if (Chip* c = self.Get()) c->EndOfClickAnimation();
  });
  SoundSFX::Play(SFXIndex::ClickBlock);
}

// --- hint animations ---

engine::Task<> Chip::FlashingTask(int eventCount) {
  engine::Ref<Chip> self(this);
  engine::Animator* a = aniController.Get();
  if (!a || !a->HasController()) co_return;
  a->SetBool("isHint", true);
  while (PlayController::main && PlayController::main->turn.eventCount == eventCount) co_await engine::NextFrame();
  if (Chip* c = self.Get()) {
    if (engine::Animator* an = c->aniController.Get()) an->SetBool("isHint", false);
  }
}

engine::TaskHandle Chip::Flashing(int eventCount) {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->routines().Start(FlashingTask(eventCount), this) : engine::TaskHandle{};
}

engine::Task<> Chip::LookAtMeTask(int eventCount) {
  engine::Transform* t = transform();
  // Taken before the tweens start, because the hint can end at a moment when scale and rotation
  // are halfway.
  const engine::Vector3 scale = t->localScale();
  const engine::Quaternion rot = t->localRotation();
  engine::Sequence seq = engine::Tweens::CreateSequence(t);
  seq.Append(engine::Tweens::Scale(t, 1.3f, 0.3f))
      .Append(engine::Tweens::LocalRotateZ(t, -15, 0.1f))
      .Append(engine::Tweens::LocalRotateZ(t, 15, 0.2f).SetLoops(8, engine::LoopType::Yoyo))
      .Append(engine::Tweens::LocalRotateZ(t, 0, 0.1f))
      .Append(engine::Tweens::Scale(t, scale, 0.3f));
  // Runs while the level controller lives and nothing happened on the board (a piece needs no
  // animator for this one: it is made of tweens).
  while (PlayController::main && PlayController::main->turn.eventCount == eventCount) co_await engine::NextFrame();
  t->SetLocalScale(scale);
  t->SetLocalRotation(rot);
  seq.Kill();
}

engine::TaskHandle Chip::LookAtMe(int eventCount) {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->routines().Start(LookAtMeTask(eventCount), this) : engine::TaskHandle{};
}

engine::Task<> Chip::CloseToYouTask(int eventCount, engine::Vector3 dir) {
  engine::Transform* t = transform();
  const engine::Vector3 scale = t->localScale();
  const engine::Quaternion rot = t->localRotation();
  // Held in the task's frame: a task stopped early (the piece went back to its pool) unlocks too.
  PlayController::DropLockGuard lock;
  // Falling has to be locked by now, as RunDrop would pull the piece back to zero while the tween
  // moves it. A dir of (1, 0, 0) shifts local x by 14.
  engine::Vector3 target = t->localPosition() + dir * 14.0f;
  engine::Sequence seq = engine::Tweens::CreateSequence(t);
  seq.Append(engine::Tweens::Scale(t, 1.3f, 0.3f))
      .Append(engine::Tweens::LocalMove(t, target, 0.5f).SetLoops(6, engine::LoopType::Yoyo))
      .Append(engine::Tweens::Scale(t, scale, 0.3f));
  while (PlayController::main && PlayController::main->turn.eventCount == eventCount) co_await engine::NextFrame();
  seq.Kill();
  t->SetLocalScale(scale);
  t->SetLocalRotation(rot);
}

engine::TaskHandle Chip::CloseToYou(int eventCount, engine::Vector3 dir) {
  return StartTask(CloseToYouTask(eventCount, dir));
}

}  // namespace oak

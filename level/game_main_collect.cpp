// Goal counters and collected items: an item is committed to its goal (the pending count
// drops), flies to the goal icon of the HUD and lowers the goal count when it lands.
#include <algorithm>
#include <cmath>
#include <vector>

#include "board/board_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/pool/pool.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/score_manager.h"
#include "pieces/spawn_string_effect.h"
#include "shell/game_pools.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

namespace {

// Effect kinds of the flying goal items.
constexpr int kCollectMakeCandyBlock = 101;
constexpr int kCollectMakeRainbowBlock = 102;

// Guards each index into the goal arrays here that is built from a type: a value below 0 or at
// kCollectBlockTypeCount and above would read past their ends.
bool ValidType(CollectBlockType t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < kCollectBlockTypeCount;
}

// Hands back one static vector that every call clears and refills, so a result is good only until
// the next call; a loop over it must not call Renderers again in its body. A null object gives an
// empty list.
std::vector<engine::SpriteRenderer*>& Renderers(engine::GameObject* go) {
  static std::vector<engine::SpriteRenderer*> scratch;
  scratch.clear();
  if (go) go->GetAllInChildren<engine::SpriteRenderer>(scratch, true);
  return scratch;
}

// Holds one unit of throwingCollectItemCount for the life of the flight's waiting task, so a
// flight whose task is stopped early still gives its unit back.
class ThrowUnit {
 public:
  // Takes over a unit that ThrowCollectItemFrom has already added; the constructor itself does not
  // count up.
  explicit ThrowUnit(GameMain* gm) : gm_(gm) {}
  ~ThrowUnit() { Release(); }
  ThrowUnit(const ThrowUnit&) = delete;
  ThrowUnit& operator=(const ThrowUnit&) = delete;
  // Works once: the reference is reset afterwards, so the destructor running after an explicit
  // Release takes nothing more. The count is held at 0 or above.
  void Release() {
    if (GameMain* gm = gm_.Get())
      gm->busy.throwingCollectItemCount = std::max(0, gm->busy.throwingCollectItemCount - 1);
    gm_.Reset();
  }

 private:
  engine::Ref<GameMain> gm_;
};

}  // namespace

// Commits one item to its goal before it flies. The pending count stops at 0, and callers test it
// to avoid throwing more than the goal needs: with 1 pending and two candies cleared, the first
// flies and the second is turned away.
void GameMain::PrevThrowCollectItem(CollectBlockType type) {
  if (ValidType(type)) {
    int& pending = goals.countOfEachTargetCountPreValue[CollectIndex(type)];
    if (pending > 0) --pending;
  }
  if (type == CollectBlockType::ChocolateJail) obstacles.canMakeChocolateJail = false;
}

// Lowers the goal itself, at landing. Pass countPrevValue as true only if the item was not
// committed earlier; otherwise the pending count would drop twice for one item.
void GameMain::DecreaseCollect(CollectBlockType type, bool countPrevValue) {
  if (countPrevValue) PrevThrowCollectItem(type);
  BoardManager* bm = BoardManager::main.Get();
  // The board's count of friends drops even when the goal count is already 0, because this comes
  // before the count is tested.
  if (type == CollectBlockType::RescueFriend && bm) --bm->remainRescueFriendInBoard;
  if (!ValidType(type)) return;
  int& count = goals.countOfEachTargetCount[CollectIndex(type)];
  if (count > 0) {
    --count;
    AddScore(ScoreManager::GetScoreUnit(ScoreType::CollectItem));
    // For rescue friends the listeners get the number still on the board, not the goal count;
    // other types get the lowered goal count.
    const int shown = type == CollectBlockType::RescueFriend && bm ? bm->remainRescueFriendInBoard : count;
    collectChanged.Invoke(type, shown);
  } else if (type == CollectBlockType::MarigroveConnect) {
    // With the count at 0 this type still notifies, with -1 in place of a count. Other types stay
    // silent there.
    collectChanged.Invoke(type, -1);
  }
}

void GameMain::DecreaseCollectCandy(engine::Vector3 startPos, int id) {
  if (!IsChipColour(id)) return;
  const auto type = ForColour(CollectBlockType::NormalRed, id);
  // Reads the pending count by colour id, while PrevThrowCollectItem lowers it by
  // CollectIndex(type). Both must name the same entry, so the colour goals have to lead the array
  // in colour order.
  if (goals.countOfEachTargetCountPreValue[id] <= 0) return;
  PrevThrowCollectItem(type);
  engine::GameObject* item =
      SpawnStringEffect::GetSpawnEffectObject(ForColour(SpawnStringEffectType::CandyCollectTailBlockRed, id));
  if (item) item->transform()->SetPosition(startPos);
  ThrowCollectItemFrom(item, type, 0, PoolGameEffect(), startPos);
}

void GameMain::DecreaseCollectChameleon(engine::Vector3 startPos) {
  const auto type = CollectBlockType::Chameleon;
  if (goals.countOfEachTargetCountPreValue[CollectIndex(type)] <= 0) return;
  PrevThrowCollectItem(type);
  engine::GameObject* item = SpawnStringEffect::GetSpawnEffectObject(SpawnStringEffectType::ChameleonChipIdle);
  if (item) {
    item->transform()->SetLocalScale(engine::Vector3::one());
    item->transform()->SetPosition(startPos);
  }
  ThrowCollectItemFrom(item, type, 0, PoolGameEffect(), startPos);
}

void GameMain::DecreaseCollectMakeSpecialBlock(CollectBlockType type, engine::Vector3 startPos, int id) {
  if (!ValidType(type) || goals.countOfEachTargetCountPreValue[CollectIndex(type)] <= 0) return;
  int kind = -1;
  switch (type) {
    case CollectBlockType::MakeSimpleBomb:
    case CollectBlockType::MakeHBomb:
    case CollectBlockType::MakeVBomb:
      // The clamp keeps an id outside the colours on a real effect: -1 becomes colour 0, and
      // anything too large becomes the last colour.
      kind = static_cast<int>(
          ForColour(SpawnStringEffectType::CandyCollectTailRed, std::clamp(id, 0, kChipColourCount - 1)));
      break;
    case CollectBlockType::MakeCandyChip: kind = kCollectMakeCandyBlock; break;
    case CollectBlockType::MakeRainbowChip: kind = kCollectMakeRainbowBlock; break;
    default: break;
  }
  engine::GameObject* item = kind >= 0 ? SpawnStringEffect::GetSpawnEffectObject(kind) : nullptr;
  PrevThrowCollectItem(type);
  if (item) {
    item->transform()->SetLocalScale(engine::Vector3::one());
    item->transform()->SetPosition(startPos);
  }
  // Without an effect object the item still lands, unseen, after its flight time: a goal
  // committed here must be able to complete.
  ThrowCollectItemFrom(item, type, 0, PoolGameEffect(), startPos);
}

// Flight time grows with the cube root of the distance in slots, so far items fly faster but not
// instantly: 1 slot takes throwFlyingTime, 8 slots twice that, 27 slots three times. The negated
// test also sends a NaN distance to 0.
float GameMain::CalculateThrowingTime(engine::Vector3 startPos, engine::Vector3 targetPos) {
  const float distance = engine::Vector3::Distance(startPos, targetPos);
  if (!(distance > 0)) return 0;
  return throwFlyingTime * std::pow(distance / BoardManager::slotoffset, 0.33333334f);
}

// Starts the flight at the item's present position. With a null item the start is the origin, so a
// caller that knows the real place should use ThrowCollectItemFrom.
void GameMain::ThrowCollectItem(engine::GameObject* objThrowItem, CollectBlockType type, float startDelay,
                                engine::Pool* pool) {
  const engine::Vector3 from = objThrowItem ? objThrowItem->transform()->position() : engine::Vector3{};
  ThrowCollectItemFrom(objThrowItem, type, startDelay, pool, from);
}

void GameMain::ThrowCollectItemFrom(engine::GameObject* item, CollectBlockType type, float startDelay,
                                    engine::Pool* pool, engine::Vector3 startPos) {
  // Counted at once, before any waiting. Both ways out of this method start exactly one
  // WaitCompleteThrowCollectItem, which gives the unit back; a new early return would have to do
  // the same or the count would stay raised.
  busy.throwingCollectItemCount += 1;
  CPanelGameUI* hud = CPanelGameUI::Instance();
  // Without a HUD the target is the start, which makes the flight time 0.
  const engine::Vector3 targetPos = hud ? hud->GetCollectObjectGameCameraPosition(type) : startPos;
  const float flight = CalculateThrowingTime(startPos, targetPos);
  const engine::Ref<engine::GameObject> ref(item);
  const engine::Ref<engine::Pool> poolRef(pool);

  // A goal already met: the item stays where it is for its flight time and counts nothing.
  const bool met = ValidType(type) && goals.countOfEachTargetCount[CollectIndex(type)] <= 0;
  // MarigroveConnect goes on even when its goal is met, since DecreaseCollect still reports -1 for
  // it.
  if (type != CollectBlockType::MarigroveConnect && met) {
    StartTask(WaitCompleteThrowCollectItem(flight, ref, type, poolRef, false));
    return;
  }

  // Items thrown in the same frame leave one after another: the first has place 0 and no stagger,
  // the third has place 2 and waits two intervals. ResetThrowingTerm starts the numbering again on
  // the next frame.
  const int place = timing.throwingIntervalCount;
  timing.throwingIntervalCount += 1;
  StartTask(ResetThrowingTerm());
  const float stagger = timing.throwingIntervalTime * static_cast<float>(place);
  const float lead = hud && !hud->IsOrientationPortrait ? 0.2f : 0.3f;
  // The goal is counted slightly before the move tween ends at flight + stagger. With flight 0.9,
  // stagger 0.1 and lead 0.3 it lands at 0.7. A very short flight can make this negative, which
  // the waiting task treats as no wait.
  const float landing = flight + stagger - lead;

  if (type != CollectBlockType::PocketCandy) SoundSFX::PlayCapDelay(this, flight, SFXIndex::CollectGet);

  if (item) {
    engine::Transform* t = item->transform();
    const engine::Vector3 scale = t->localScale();
    // A reused item may still carry the tint or transparency of its last use, so it starts opaque
    // white.
    for (engine::SpriteRenderer* r : Renderers(item)) r->SetColor(engine::Color::white());
    if (type == CollectBlockType::DiggingCandy) {
      StartTask(ThrowDiggingCandy(ref, startPos, targetPos, flight));
    } else {
      engine::Tweens::Move(t, targetPos, flight).SetEase(engine::Ease::InOutCubic).SetDelay(stagger);
    }
    for (engine::SpriteRenderer* r : Renderers(item)) {
      engine::Tweens::Fade(r, 0.0f, 0.1f).SetDelay(std::max(0.0f, landing));
    }
    const bool colour = IsColourGoal(type);
    // Colour goals keep their size. Other items swell to 1.18 times their scale in the first half
    // of the flight, then shrink in the second; the end scale is absolute, not a factor of the
    // starting one.
    if (!colour) {
      if (type == CollectBlockType::Crow || type == CollectBlockType::MagicalCrow) {
        StartTask(Utils::LookAtTarget(ref, flight));
      }
      const float endScale = type == CollectBlockType::RescueGingerMan ? 0.1f : 0.5f;
      const float half = flight / 2;
      engine::Tweens::Scale(t, scale * 1.18f, half).SetDelay(startDelay);
      engine::Tweens::Scale(t, engine::Vector3{endScale, endScale, endScale}, half).SetDelay(half + startDelay);
    }
  }
  StartTask(WaitCompleteThrowCollectItem(landing, ref, type, poolRef, true));
}

engine::Task<> GameMain::WaitCompleteThrowCollectItem(float duration, engine::Ref<engine::GameObject> destroyItem,
                                                      CollectBlockType type, engine::Ref<engine::Pool> pool,
                                                      bool isCollectItem) {
  // Created before the first wait, so stopping the task during the wait destroys it and returns
  // the unit.
  ThrowUnit unit(this);
  if (duration > 0) co_await engine::Seconds(duration);
  // Given back before DecreaseCollect runs, so listeners of collectChanged no longer see this
  // flight as under way.
  unit.Release();
  // The item may have been destroyed meanwhile; the goal still counts its landing.
  engine::GameObject* item = destroyItem.Get();
  if (item && !item->IsPendingDestroy()) RemoveThrowCollectItem(item, pool.Get());
  // Passes false because the pending count was lowered when the item was committed, before the
  // throw.
  if (isCollectItem) DecreaseCollect(type, false);
}

engine::Task<> GameMain::ResetThrowingTerm() {
  co_await engine::NextFrame();
  timing.throwingIntervalCount = 0;
}

// Without a pool the item is destroyed. A pooled one gets unit scale and white back first, as the
// flight shrank it and faded it and its next user would inherit both.
void GameMain::RemoveThrowCollectItem(engine::GameObject* destroyItem, engine::Pool* pool) {
  if (!destroyItem) return;
  if (!pool) {
    engine::GameObject::Destroy(destroyItem);
    return;
  }
  destroyItem->transform()->SetLocalScale(engine::Vector3::one());
  for (engine::SpriteRenderer* r : Renderers(destroyItem)) r->SetColor(engine::Color::white());
  pool->Despawn(destroyItem);
}

engine::Task<> GameMain::ThrowDiggingCandy(engine::Ref<engine::GameObject> objThrowItem, engine::Vector3 startPos,
                                           engine::Vector3 targetPos, float throwTime) {
  float elapsed = 0;
  // The control point lies 300 left of the start and 160 above it, so the item swings out to the
  // left before it turns to the goal icon.
  const engine::Vector3 control{startPos.x - 300, startPos.y + 160, 0};
  while (elapsed < throwTime) {
    engine::GameObject* item = objThrowItem.Get();
    if (!item || item->IsPendingDestroy()) co_return;
    // The curve's parameter is the elapsed time in seconds (a flight of a second or more rests
    // at the end point after one second).
    item->transform()->SetPosition(Utils::Bezier(elapsed, startPos, control, targetPos));
    elapsed += static_cast<float>(engine::Time::deltaTime());
    co_await engine::NextFrame();
  }
}

}  // namespace oak

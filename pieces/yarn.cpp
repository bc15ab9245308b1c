/*
 * Builds, links and takes apart straight threads between buttons. Each block keeps a link and a
 * picture per side, and a button also keeps its level and picture. A hit lowers the level through
 * BlockCrush, and ButtonHit then shows the result; at level 0 it starts one CutThread per side,
 * which walks the links, removing pictures and blocks up to the far button. That button loses one
 * link or, with no thread pictures left, breaks whole through CrushClothButtonAllLevel.
 */
#include "pieces/yarn.h"

#include <set>
#include <string>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_limits.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/pool/templates.h"
#include "pieces/spawn_string_effect.h"
#include "shell/sfx_index.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

std::string Yarn::ButtonSprite(int level) { return "ribbon_0" + std::to_string(level) + "_before"; }

void Yarn::Initialize() {
  if (Slot* s = slot.Get()) s->gravity = false;
  BornNow();
}

// A picture already held for this level is kept, so two tasks asking for the same level make one
// picture; an empty reference is replaced.
void Yarn::CreateClothButton(int level) {
  if (level <= 0 || level > kMaxButtonLevel) return;
  clothButtonLevel = level;
  isButton = true;
  if (dicClothButton.contains(level) && dicClothButton[level]) return;
  engine::Ref<engine::GameObject> pic = engine::Templates::Instantiate(ButtonSprite(level), gameObject());
  if (engine::GameObject* go = pic.Get()) {
    go->transform()->SetLocalPosition({});
    go->transform()->SetAsLastSibling();
  }
  dicClothButton[level] = pic;
}

void Yarn::CreateYarn(Side side) {
  if (dicYarnImg.contains(side)) return;
  engine::Ref<engine::GameObject> pic = engine::Templates::Instantiate("YarnImg", gameObject());
  if (engine::GameObject* go = pic.Get()) {
    engine::Transform* t = go->transform();
    switch (side) {
      case Side::Top: t->SetLocalPosition({0, kImageOffset, 0}); break;
      case Side::Bottom: t->SetLocalPosition({0, -kImageOffset, 0}); break;
      case Side::Right: t->SetLocalPosition({kImageOffset, 0, 0}); break;
      case Side::Left: t->SetLocalPosition({-kImageOffset, 0, 0}); break;
      default: break;
    }
    if (side == Side::Top || side == Side::Bottom) t->SetLocalEulerAngles({0, 0, 270});
  }
  dicYarnImg[side] = pic;
}

bool Yarn::SetSideYarn(Side side, Yarn* yarn) {
  if (dicYarn.contains(side)) {
    const Slot* s = slot.Get();
    engine::Log::Warning("[Board] yarn at " + (s ? std::to_string(s->x) + "x" + std::to_string(s->y) : "?") +
                         " is linked twice toward one side; the first link stays");
    return false;
  }
  // Only this block's side of the link is written; a cut from the other end follows the
  // neighbour's own link, so both blocks need one.
  dicYarn[side] = yarn;
  return true;
}

void Yarn::BlockCrush(int, int) {
  if (clothButtonLevel < 1 || destroying) return;
  // A quick second hit can come before ButtonHit has made the new level's picture, so finding none
  // is normal.
  if (auto it = dicClothButton.find(clothButtonLevel); it != dicClothButton.end()) {
    if (engine::GameObject* go = it->second.Get()) engine::GameObject::Destroy(go);
    dicClothButton.erase(it);
  }
  // The level drops at once, not after the effect, so a hit during the wait counts from the new
  // level: 3 becomes 2, and the next hit makes 1.
  --clothButtonLevel;
  StartTask(ButtonHit(clothButtonLevel));
}

engine::Task<> Yarn::ButtonHit(int newLevel) {
  SoundSFX::Play(SFXIndex::ClothButtonBreak);
  // newLevel is what remains, so the effect is that of the level just broken: 2 left plays the Lv3
  // one.
  const SpawnStringEffectType fx = newLevel == 0   ? SpawnStringEffectType::ClothButtonBreakLv1
                                   : newLevel == 1 ? SpawnStringEffectType::ClothButtonBreakLv2
                                                   : SpawnStringEffectType::ClothButtonBreakLv3;
  PlayEffect(fx, Position() + engine::Vector3{0, 0, -10}, newLevel == 0 ? 1.5f : 1.0f);
  if (newLevel == 0) {
    co_await engine::Seconds(0.5f);
    SoundSFX::Play(SFXIndex::ClothButtonBreakFinal);
    for (Side s : {Side::Top, Side::Bottom, Side::Right, Side::Left}) RemoveYarnPath(s);
    co_await engine::Seconds(1.0f);
    // A button none of whose threads led anywhere any more still leaves its cell.
    if (clothButtonLevel == 0) DestroyBlock();
    co_return;
  }
  co_await engine::Seconds(1.0f);
  // The level is read again after the wait because more hits may have landed: after 3 to 2 to 1
  // within the second, both tasks ask for level 1, and none for 2.
  if (clothButtonLevel > 0) CreateClothButton(clothButtonLevel);
}

void Yarn::RemoveYarnImg(Side side) {
  auto it = dicYarnImg.find(side);
  if (it == dicYarnImg.end()) return;
  if (engine::GameObject* go = it->second.Get()) {
    const bool across = side == Side::Top || side == Side::Bottom;
    PlayEffect(across ? SpawnStringEffectType::YarnBreakVertical : SpawnStringEffectType::YarnBreakHorizontal,
               go->transform()->position(), 5);
    SoundSFX::Play(SFXIndex::YarnBreak);
    engine::GameObject::Destroy(go);
  }
  dicYarnImg.erase(it);
}

void Yarn::RemoveYarnPath(Side side) {
  // The cut outlives the blocks it removes, this one included.
  if (BoardManager* bm = BoardManager::main.Get()) bm->StartTask(CutThread(engine::Ref<Yarn>(this), side));
}

// At each cell it removes the picture toward `side`, waits, removes the neighbour's picture facing
// back, then destroys the cell and moves on, at 0.2 seconds a cell. References are read again
// after every wait, as blocks can vanish meanwhile.
engine::Task<> Yarn::CutThread(engine::Ref<Yarn> from, Side side) {
  const Side back = Utils::MirrorSide(side);
  std::set<const Yarn*> seen;
  engine::Ref<Yarn> cur = from;
  // A thread runs straight, so it never has more cells than a board line; links that say
  // otherwise (bad level data) end the cut instead of walking it for ever.
  for (int step = 0; step <= kMaxWidth + kMaxHeight; ++step) {
    Yarn* y = cur.Get();
    if (!y || !seen.insert(y).second) co_return;
    co_await engine::Seconds(0.1f);
    if (Yarn* c = cur.Get()) c->RemoveYarnImg(side);
    co_await engine::Seconds(0.1f);
    Yarn* c = cur.Get();
    if (!c) co_return;
    auto link = c->dicYarn.find(side);
    Yarn* n = link == c->dicYarn.end() ? nullptr : link->second.Get();
    if (!n) {
      // A thread cell the cut has reached goes even when bad data left it no onward link; a
      // button's side without a thread has nothing to cut.
      if (!c->isButton) c->DestroyBlock();
      co_return;
    }
    engine::Ref<Yarn> next(n);
    n->RemoveYarnImg(back);
    c->DestroyBlock();
    n = next.Get();
    if (!n || n->destroying) co_return;
    if (!n->isButton) {
      cur = next;
      continue;
    }
    // The far button: it breaks whole when this was its last thread; a button already broken
    // is cutting its own threads.
    if (n->clothButtonLevel > 0) {
      // With threads to the top and left, a cut arriving from the left still finds the top picture
      // and only drops the left link; the later cut from the top finds no pictures and breaks the
      // button.
      if (n->dicYarnImg.empty()) {
        n->CrushClothButtonAllLevel();
      } else {
        n->dicYarn.erase(back);
      }
    }
    co_return;
  }
  engine::Log::Warning("[Board] a yarn cut ran past a board line; it stops");
}

void Yarn::CrushClothButtonAllLevel() {
  if (destroying) return;
  // Kept for CrushAll, which picks the effect by it; the field goes to 0 now so that hits during
  // the 0.7 second effect are ignored.
  const int level = clothButtonLevel;
  for (auto& [lv, pic] : dicClothButton) {
    if (engine::GameObject* go = pic.Get()) engine::GameObject::Destroy(go);
  }
  dicClothButton.clear();
  clothButtonLevel = 0;
  StartTask(CrushAll(level));
}

engine::Task<> Yarn::CrushAll(int level) {
  const SpawnStringEffectType fx = level == 1   ? SpawnStringEffectType::ClothButtonBreakLv1
                                   : level == 2 ? SpawnStringEffectType::ClothButtonBreakLv2
                                                : SpawnStringEffectType::ClothButtonBreakFinal;
  PlayEffect(fx, Position() + engine::Vector3{0, 0, -10}, level == 3 ? 1.433f : 1.5f);
  co_await engine::Seconds(0.5f);
  SoundSFX::Play(SFXIndex::ClothButtonBreakFinal);
  co_await engine::Seconds(0.2f);
  DestroyBlock();
}

void Yarn::DestroyBlock() {
  if (destroying) return;
  LeaveCell(0);
}

}  // namespace oak

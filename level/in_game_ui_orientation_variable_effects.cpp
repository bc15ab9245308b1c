// The HUD layout's effects: the flight of bought moves and boosters to their counters and the
// low-moves hint on a booster button.
//
// A bought item is granted (and saved) before its flight starts; the counters hold the granted
// amount back until the item lands, so the player still sees it arrive, and a flight cut short
// (the level left, the app killed) loses nothing and grants nothing twice.
#include <algorithm>
#include <string>

#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "data/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/pool/pools.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_orientation_variable.h"
#include "pieces/spawn_string_effect.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"

namespace oak {

namespace {

using E = SpawnStringEffectType;

bool IsMoveEffect(E type) { return type == E::SuccessBuy3Move || type == E::SuccessBuy5Move; }

// The booster an effect grants; Max for the effects that grant none.
BoosterType BoosterOf(E type) {
  switch (type) {
    case E::SuccessBuyMagicHammer: return BoosterType::Hammer;
    case E::SuccessBuyCandyPack: return BoosterType::CandyPack;
    case E::SuccessBuyBoosterHBomb: return BoosterType::HBomb;
    case E::SuccessBuyBoosterVBomb: return BoosterType::VBomb;
    case E::SuccessBuyBoosterShuffle: return BoosterType::Shuffle;
    default: return BoosterType::Max;
  }
}

// One bought item in the air: the board's idle gate waits for it. Given back to the controller
// that was live when it was raised, and only while that controller lives.
class ThrowingMoveUnit {
 public:
  explicit ThrowingMoveUnit(GameMain* gm) : gm_(gm) {
    if (gm) ++gm->busy.throwingMoveEffectCount;
  }
  ~ThrowingMoveUnit() {
    if (GameMain* gm = gm_.Get()) gm->busy.throwingMoveEffectCount = std::max(0, gm->busy.throwingMoveEffectCount - 1);
  }
  ThrowingMoveUnit(const ThrowingMoveUnit&) = delete;
  ThrowingMoveUnit& operator=(const ThrowingMoveUnit&) = delete;

 private:
  engine::Ref<GameMain> gm_;
};

// The hint's pause is a look, not play: it draws from its own source so the board's stays put.
engine::Random& LookRandom() {
  static engine::Random r(0x5eed);
  return r;
}

// The hint flag lives on the UI manager when there is one.
bool& LocalShakeFlag() {
  struct Flag {
    bool shake = false;
  };
  return RunState::Of<Flag>().shake;
}
bool& ShakeFlag() {
  if (UIManager* ui = UIManager::Existing()) return ui->shakeSelectedBooster;
  return LocalShakeFlag();
}

// "+N" rising over the counter, and a flash behind it.
void ShowLanding(engine::GameObject* target, int numOfItem, float textTweenTime) {
  if (!target) return;
  engine::GameObject* flash = engine::CreateUIObject("UIEffectAddMove", target);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(flash->transform())) rt->SetSizeDelta({160, 160});
  auto* glow = flash->Add<engine::Image>();
  glow->SetSprite("glow");
  glow->SetRaycastTarget(false);
  flash->transform()->SetLocalScale({0.5f, 0.5f, 1});
  engine::Tweens::Scale(flash->transform(), 1.3f, 0.8f).SetEase(engine::Ease::OutCubic);
  engine::Tweens::Fade(glow, 0, 0.8f);
  engine::GameObject::Destroy(flash, 0.8f);

  engine::Text* plus =
      ui::MakeText(target, "TextEffectAddStuffs", "+" + std::to_string(numOfItem), ui::TextRole::Title, {200, 60});
  plus->SetGradient(ui::Hex(0xffffff), ui::Hex(0xffe082));
  engine::Transform* t = plus->transform();
  engine::Tweens::LocalMoveY(t, t->localPosition().y + 30, textTweenTime).SetEase(engine::Ease::OutBack);
  engine::GameObject::Destroy(plus->gameObject(), textTweenTime);
}

}  // namespace

engine::Task<> InGameUIOrientationVariable::BuyEffect(engine::Ref<InGameUIOrientationVariable> self,
                                                      SpawnStringEffectType effectType,
                                                      engine::Ref<engine::GameObject> effTargetObject, int numOfItem,
                                                      ItemEarnedBy earnedBy, std::string at, std::string atDetail,
                                                      bool gameContinue, engine::Vector3 startPos, bool granted) {
  // Boosters are the player's (and saved) before the flight shows them. Moves belong to this
  // level only: they, and the continue they buy, take effect when their icon lands; the flight
  // keeps the board busy until then.
  GameMain* gm = GameMain::main.Get();
  const bool moves = IsMoveEffect(effectType);
  const BoosterType booster = BoosterOf(effectType);
  int heldBooster = 0;
  if (!moves && booster != BoosterType::Max) {
    PlayerDataManager* player = PlayerDataManager::Instance();
    if (granted || (player && player->IncreaseBoosterData(booster, numOfItem, earnedBy, at, atDetail))) {
      heldBooster = numOfItem;
      if (InGameUIOrientationVariable* s = self.Get()) {
        s->heldBoosters[static_cast<size_t>(booster)] += numOfItem;
        s->UpdateTextBoosterCount();
      }
    }
  }

  // Then the flight.
  engine::Ref<engine::GameObject> fx = SpawnStringEffect::GetSpawnEffectObject(effectType);
  if (engine::GameObject* go = fx.Get()) {
    ThrowingMoveUnit busy(gm);
    InGameUIOrientationVariable* s = self.Get();
    const float flyTime = s ? s->throwEffectTime : 1.5f;
    engine::Vector3 from{};
    if (MapData::main && MapData::main->target == GoalTarget::Digging) {
      from = startPos;
    } else if (engine::Camera* cam = engine::Camera::main()) {
      from = cam->transform()->position();
    }
    engine::Transform* t = go->transform();
    t->SetPosition({from.x, from.y, 0});
    t->SetLocalScale({0, 0, 1});
    if (auto* r = go->GetInChildren<engine::SpriteRenderer>()) r->SetSortingLayerName("GameEffect");
    engine::Tweens::Scale(t, 1.0f, 0.5f);
    engine::Pools::Despawn(go, flyTime + 0.5f);
    SoundSFX::Play(SFXIndex::BuyBooster);
    co_await engine::Seconds(0.5);

    s = self.Get();
    go = fx.Get();
    if (s && go) {
      const engine::Vector3 to = s->GetGameCameraPosition(effTargetObject.Get());
      const bool portrait = !CPanelGameUI::Instance() || CPanelGameUI::Instance()->IsOrientationPortrait;
      t = go->transform();
      engine::Tweens::MoveX(t, to.x, flyTime).SetEase(portrait ? engine::Ease::InOutBack : engine::Ease::InOutCubic);
      engine::Tweens::MoveY(t, to.y, flyTime).SetEase(portrait ? engine::Ease::InOutCubic : engine::Ease::InOutBack);
      const float sc = t->localScale().x;
      engine::Tweens::Scale(t, 1.18f * sc, flyTime * 0.5f);
      engine::Tweens::Scale(t, 0.5f, flyTime * 0.5f).SetDelay(flyTime * 0.5f);
    }
    co_await engine::Seconds(flyTime);
  }

  // It has landed: the moves count from now, and the counters show what was granted.
  SoundSFX::Play(SFXIndex::IncreaseBooster);
  GameMain* now = moves ? GameMain::main.Get() : nullptr;
  if (now) {
    now->IncreaseMoveCount(numOfItem);
    if (gameContinue) now->DoGameContinue();
  }
  InGameUIOrientationVariable* s = self.Get();
  if (!s) co_return;
  if (moves) {
    if (now)
      if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->SetMoveCount(now->tally.moveCount);
  } else {
    if (heldBooster > 0) {
      int& held = s->heldBoosters[static_cast<size_t>(booster)];
      held = std::max(0, held - heldBooster);
    }
    s->UpdateTextBoosterCount();
  }
  ShowLanding(effTargetObject.Get(), numOfItem, s->textTweenTime);
}

engine::Task<> InGameUIOrientationVariable::DoShake(engine::Ref<InGameUIOrientationVariable> self,
                                                    BoosterType boosterType) {
  InGameUIOrientationVariable* s = self.Get();
  if (!s) co_return;
  s->playedShakeBooster = true;
  InGameBoosterButton* b = s->BoosterButton(boosterType);
  if (!b || !b->itemImage) co_return;
  ShakeFlag() = true;
  engine::Ref<engine::Image> image = b->itemImage;
  s->shakeBoosterImage = image;
  s->shakeBoosterOrgPosition = image->transform()->localPosition();
  engine::GameObject* parent = image->gameObject()->parent();
  const float base = parent ? parent->transform()->localScale().x : 1.0f;
  engine::Ref<engine::GameObject> pulsed(parent);
  while (ShakeFlag()) {
    if (engine::GameObject* p = pulsed.Get()) {
      engine::Tweens::Scale(p->transform(), 1.5f, 0.5f);
      engine::Tweens::Scale(p->transform(), base, 0.5f).SetDelay(0.6f);
    }
    co_await engine::Seconds(2.0 + LookRandom().Range(0.0f, 0.8f));
    if (!self) co_return;
  }
}

void InGameUIOrientationVariable::Update() {
  GameMain* gm = GameMain::main.Get();
  bool& running = ShakeFlag();
  if (gm && gm->life.isPlaying && gm->tally.moveCount >= 1 && gm->tally.moveCount <= 5) {
    if (running || playedShakeBooster) return;
    PlayerDataManager* p = PlayerDataManager::Existing();
    auto owned = [p](BoosterType t) { return p && p->BoosterStock(t) > 0; };
    BoosterType type = BoosterType::Hammer;
    if (owned(BoosterType::CandyPack))
      type = BoosterType::CandyPack;
    else if (owned(BoosterType::HBomb))
      type = BoosterType::HBomb;
    else if (owned(BoosterType::VBomb))
      type = BoosterType::VBomb;
    playedShakeBooster = true;
    StartTask(DoShake(engine::Ref<InGameUIOrientationVariable>(this), type));
    return;
  }
  if (running) {
    running = false;
    if (engine::Image* img = shakeBoosterImage.Get()) img->transform()->SetLocalPosition(shakeBoosterOrgPosition);
  }
}

}  // namespace oak

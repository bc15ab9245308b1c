/*
 * Fills the level start popup and carries a play press through to a running level. Open stores the
 * level number, while Start builds the rest from the player data and MapData::main, so the map
 * whose goals are listed must be set before Start runs. A play press closes the popup, checks for
 * a heart and passes the number to the static PlayLevel, which needs no popup object. PlayLevel
 * also records the streak count in a static, which the next popup's Start uses to tell a streak
 * just lost from none at all.
 */
#include "level/popup_game_start.h"

#include <memory>
#include <string>

#include "analytics/zorv_event_manager.h"
#include "buildup/build_up_manager.h"
#include "data/localizing_string_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_atlas.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/in_game_ui_collect_block.h"
#include "level/level_scene.h"
#include "level/pre_booster_toggle.h"
#include "shell/interstitial_ads.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_loading.h"
#include "shell/ui_manager.h"

namespace oak {

namespace {

// Gives null both for a null object and for one whose transform is not a RectTransform, so callers
// test only the result.
engine::RectTransform* Rt(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

// A filled streak slot lights up after its delay.
void LightStreakSlot(engine::GameObject* slot, bool filled, float delay) {
  if (!slot) return;
  engine::GameObject* bg = slot->Find("ClearBg");
  engine::GameObject* check = slot->Find("icon_check");
  if (!filled) {
    if (bg) bg->SetActive(false);
    if (check) check->SetActive(false);
    return;
  }
  // The slot can be destroyed before the delay ends, so the call keeps a Ref and looks the object
  // up again when it fires.
  engine::Ref<engine::GameObject> ref(slot);
  engine::Tweens::DelayedCall(slot, delay, [ref] {
    engine::GameObject* s = ref.Get();
    if (!s) return;
    if (engine::GameObject* b = s->Find("ClearBg")) b->SetActive(true);
    if (engine::GameObject* c = s->Find("icon_check")) {
      c->SetActive(true);
      if (engine::GameObject* fx = c->Find("FX")) fx->SetActive(true);
    }
  });
}

// The box's two moods: a grown streak swells and glows gold, a lost one sags and greys.
void PlayStreakBoxLook(engine::GameObject* box, const std::string& state) {
  if (!box || (state != "Clear" && state != "Fail")) return;
  const bool clear = state == "Clear";
  // The slide is the transform's other tween; the punch works on the scale alone.
  engine::Tweens::PunchScale(box->transform(),
                             clear ? engine::Vector3{0.16f, 0.16f, 0} : engine::Vector3{0.06f, -0.1f, 0}, 0.8f,
                             clear ? 6 : 3, 0.6f);
  if (auto* img = box->Get<engine::Image>()) {
    // Rest is white at the image's present alpha, so the flash changes the tint and leaves the
    // transparency alone.
    const engine::Color rest{1, 1, 1, img->color().a};
    const engine::Color peak =
        clear ? engine::Color{1, 0.86f, 0.35f, rest.a} : engine::Color{0.62f, 0.64f, 0.72f, rest.a};
    // A colour tween still running on the image would go on writing over the new peak colour, so
    // it is stopped first.
    engine::Tweens::Kill(img);
    img->SetColor(peak);
    engine::Tweens::ColorTo(img, rest, 0.8f).SetEase(engine::Ease::OutQuad);
  }
}

}  // namespace

void PopupGameStart::Open(int level) {
  BaseOpen();
  nStartLevel = level;
  if (engine::Text* t = TextLevel.Get())
    t->SetText(LocalizingStringManager::Lang("POPUP_GAME_START_LEVEL") + " " + std::to_string(level));
}

void PopupGameStart::OnEnable() {
  if (engine::GameObject* go = gameObject()) go->transform()->SetLocalScale({1, 1, 1});
}

void PopupGameStart::Start() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  // The vector gets one mark per enabled pre-booster, the size that the toggles' range checks and
  // PlayLevel's loop depend on. This comes before the toggles are refreshed below, because Refresh
  // reads the marks.
  if (p) p->markPreBooster.assign(p->enablePreBoosterIndexes.size(), false);

  // The winning streak, or the character beside the panel.
  const bool streakEvent = p && p->IsEnableWinningStreakEvent();
  if (engine::GameObject* box = ObjWinningStreak.Get()) {
    box->SetActive(false);
    if (streakEvent) {
      const int count = p->winningStreakCount;
      for (int i = 0; i < 3; ++i) {
        if (engine::GameObject* img = ObjWinningStreakItemsInBoxImages[static_cast<size_t>(i)].Get())
          img->SetActive(i < count);
        // The slots light one after another, at 0.6, 1.05 and 1.5 seconds. With a count of 2 the
        // first two light up and the third is cleared at once.
        LightStreakSlot(ObjWinningStreakRewardItems[static_cast<size_t>(i)].Get(), i < count, 0.6f + 0.45f * i);
      }
      // A count above zero gives "Clear". Zero gives "Fail" only if the last play press recorded a
      // streak: going from 3 to 0 is a loss, while 0 after 0 leaves the trigger empty and the
      // animator gets none.
      winningStreakTrigger = count > 0 ? "Clear" : (prevWinningStreakCount > 0 ? "Fail" : "");
      if (engine::Animator* a = AnimatorWinningStreak.Get()) {
        engine::Ref<engine::GameObject> ref(box);
        // The listener is added before the slide sets the trigger, so the state change it causes
        // is not missed.
        a->stateChanged().Add([ref](const std::string& state) { PlayStreakBoxLook(ref.Get(), state); });
      }
      if (engine::RectTransform* rt = Rt(box)) {
        // The resting position has to be read before the box is moved aside to x 350, since the
        // slide ends there.
        const engine::Vector2 home = rt->anchoredPosition();
        rt->SetAnchoredPosition({350, home.y});
        engine::Ref<engine::GameObject> ref(box);
        engine::Ref<engine::Animator> animator = AnimatorWinningStreak;
        const std::string trigger = winningStreakTrigger;
        // The box stays inactive through the 0.4 s delay and appears as the slide begins. The
        // trigger is set at that same moment, after the box is active.
        engine::Tweens::AnchorPosX(rt, home.x, 0.5f)
            .SetEase(engine::Ease::OutBack)
            .SetDelay(0.4f)
            .OnStart([ref, animator, trigger] {
              if (engine::GameObject* b = ref.Get()) b->SetActive(true);
              if (engine::Animator* a = animator.Get(); a && !trigger.empty()) a->SetTrigger(trigger);
            });
      }
    }
  }
  if (!streakEvent) {
    UIManager* ui = UIManager::Existing();
    engine::GameObject* anchor = PosCharRight.Get();
    engine::Transform* ch = ui && anchor ? ui->SetMainChar(2, anchor->transform(), "") : nullptr;
    if (ch) {
      // Kept so that OnEventClose can give the character back to the pool.
      ObjMainChar2 = ch->gameObject();
      ch->gameObject()->SetActive(false);
      if (engine::RectTransform* rt = Rt(ch->gameObject())) {
        const engine::Vector2 home = rt->anchoredPosition();
        // The character waits inactive at y -972 and rises to its own height after 0.2 s.
        rt->SetAnchoredPosition({home.x, -972});
        engine::Ref<engine::GameObject> ref(ch->gameObject());
        engine::Tweens::AnchorPosY(rt, home.y, 0.5f).SetEase(engine::Ease::OutBack).SetDelay(0.2f).OnStart([ref] {
          if (engine::GameObject* c = ref.Get()) c->SetActive(true);
        });
      }
    }
  }

  // The level's goals.
  if (engine::GameObject* list = TargetList.Get(); list && MapData::main) {
    // Holds just the icons that were really made, so skipped goals leave no gap and the row is
    // centred on what is shown.
    std::vector<engine::GameObject*> made;
    for (const MapDataCollectBlock& c : MapData::main->collectBlocks) {
      if (c.blockType.empty() || c.count <= 0) continue;
      engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(PrefabCollect, list);
      engine::GameObject* go = obj.Get();
      if (!go) continue;
      InGameUICollectBlock* icon = go->Get<InGameUICollectBlock>();
      if (!icon) {
        engine::GameObject::Destroy(go);
        continue;
      }
      // Added before the type and sprite checks: an icon that gets no data still takes its place
      // in the row.
      made.push_back(go);
      const CollectBlockType type = c.GetCollectBlockType();
      if (type == CollectBlockType::Null) continue;  // an empty icon
      const std::string sprite = CPanelGameUI::CollectIconPath(c.blockType);
      if (!sprite.empty() && engine::SpriteAtlas::Instance().Has(sprite)) icon->SetData(type, c.count, sprite, false);
    }
    // The row is centred on x 0: three icons sit at -120, 0 and 120, two at -60 and 60.
    const float pitch = 120;
    for (size_t i = 0; i < made.size(); ++i) {
      if (engine::RectTransform* rt = Rt(made[i]))
        rt->SetAnchoredPosition({(static_cast<float>(i) - (made.size() - 1) * 0.5f) * pitch, 0});
    }
  }

  // The season-event note.
  if (engine::Text* note = TextSeasonEventInfo.Get()) {
    engine::GameObject* frame = note->gameObject()->parent();
    // The object switched on or off is the note's grandparent when there is one, otherwise its
    // parent.
    if (frame && frame->parent()) frame = frame->parent();
    const bool season = SeasonEventData::IsPlayingSeasonEvent();
    if (frame) frame->SetActive(season);
    if (season) note->SetText(LocalizingStringManager::Lang("SEASONAL_EVENT_GAME_START_DESC"));
  }

  // The pre-game booster tutorial on the level that introduces them.
  const bool tutorial = p && p->CurrentLevelNo == 6;
  for (auto* o : {&preBoosterTutorialDim, &preBoosterTutorialSpeech, &preBoosterTutorialTouchBlock}) {
    if (engine::GameObject* g = o->Get()) g->SetActive(tutorial);
  }
  for (auto& t : preBoosters) {
    if (PreBoosterToggle* b = t.Get()) b->Refresh();
  }
}

void PopupGameStart::OnEventTutorialClose() {
  for (auto* o : {&preBoosterTutorialDim, &preBoosterTutorialSpeech, &preBoosterTutorialTouchBlock}) {
    if (engine::GameObject* g = o->Get()) g->SetActive(false);
  }
}

void PopupGameStart::OnPressWinningStreakInfo() {
  if (PopupManager* pm = PopupManager::Instance()) {
    if (Popup* info = pm->Create(PopupType::PopupWinningStreakInfo).Get()) info->BaseOpen();
  }
}

void PopupGameStart::OnEventClose() {
  if (engine::GameObject* ch = ObjMainChar2.Get()) {
    engine::Pools::Despawn(ch);
    // With the Ref cleared, a second close does not despawn the same character again.
    ObjMainChar2.Reset();
  }
  Popup::OnEventClose();
}

void PopupGameStart::OnEventButtonGamePlay(bool) {
  if (ActionPending()) return;
  // Playing is not closing: the caller's close callback does not run.
  eventClose = nullptr;
  OnEventClose();
  PlayerDataManager* p = PlayerDataManager::Instance();
  // The popup is already closing at this point, so a player without hearts gets the heart shop in
  // its place and no level starts.
  if (!p || p->HeartCount() <= 0) {
    if (UIManager* ui = UIManager::Instance()) ui->OnPressHeartShop();
    return;
  }
  ++playPresses;
  // The number is copied so that the delayed call does not touch this popup, which may be gone by
  // then.
  const int level = nStartLevel;
  // A short delay lets the popup start its slide before the scene change covers it.
  PopupManager* host = PopupManager::Instance();
  // The delay is hung on the popup manager because this popup is closing. Without a manager the
  // level starts at once.
  if (!host) {
    PlayLevel(level);
    return;
  }
  engine::Tweens::DelayedCall(host, 0.2f, [level] { PlayLevel(level); });
}

void PopupGameStart::PlayLevel(int level) {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return;
  std::shared_ptr<MapData> map = LevelScene::MakeLevel(level);
  // When no level could be made, the function ends before the streak count, the last level or the
  // current map is changed.
  if (!map) return;
  // This is the count before the level is played. If it is 2 here and 0 when the next start popup
  // opens, that popup shows the loss.
  prevWinningStreakCount = p->winningStreakCount;
  p->lastPlayedLevel = level;
  MapData::main = map;
  SceneControlManager* flow = SceneControlManager::Instance();
  if (!flow) return;
  if (flow->CurrentSceneType == SceneType::Game) {
    flow->ReloadGameScene();
    GameMain::CompleteGameStart();
    ZorvEventManager::SendAppEventLevelStart("clear");
    // The ad is tried only on the path that reloads the game scene, and its start is reported only
    // when the call returns true.
    if (IInterstitialAds::Current().ShowInterstitialAdAtGameOut(AdAccessedBy::Game_Next, false))
      ZorvEventManager::SendAppEventInterstitialADStart(4);
  } else {
    // The level's background is the city the lobby drew (the build-up renders it).
    BuildUpManager::CreateGameBackgroundTexture();
    SceneLoading::GoToNextScene(SceneType::Game, SceneChangeEffect::PaintRoller, AdAccessedBy::Etc);
    GameMain::CompleteGameStart();
    ZorvEventManager::SendAppEventLevelStart("Lobby");
  }
  // The two vectors run in parallel, mark i belonging to booster id i, and the loop stops at the
  // shorter one. With marks {false, true} only the second id is reported. A booster that is free
  // on the level is reported too, since its toggle marks it on refresh.
  for (size_t i = 0; i < p->markPreBooster.size() && i < p->enablePreBoosterIndexes.size(); ++i) {
    if (p->markPreBooster[i])
      ZorvEventManager::SendAppEventBoosterUse(static_cast<int>(p->enablePreBoosterIndexes[i]), 1, "Level",
                                               std::to_string(level));
  }
}

}  // namespace oak

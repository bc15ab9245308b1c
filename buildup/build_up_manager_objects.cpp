// The build buttons' offering, showing objects by variant, the select tween and the build
// effect, and the layers the manager builds under the lobby's node.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "buildup/build_button_event.h"
#include "buildup/build_up_manager.h"
#include "buildup/city_art.h"
#include "buildup/ui_episode_select_object_menu.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "shell/sound_sfx.h"
#include "shell/ui_nodes.h"
#include "shell/ui_style.h"
#include "shell/utils.h"

namespace oak {

namespace {

// One token for the whole class, kept between calls; 0 means that none has been drawn yet.
engine::EventSystem::Token& Token() {
  static engine::EventSystem::Token token = 0;
  return token;
}

// The hand of the build tutorial: a pointing finger drawn from recipe layers.
const char* kHandPicture = R"({"size": [120, 150], "pivot": [0.3, 0.9], "layers": [
  {"shape": "roundedbox", "size": [40, 90], "at": [36, 100], "radius": 18, "fill": "#ffe0c2", "outline": "#8d5a2b", "outlineWidth": 6},
  {"shape": "roundedbox", "size": [96, 80], "at": [60, 45], "radius": 28, "fill": "#ffe0c2", "outline": "#8d5a2b", "outlineWidth": 6}
]})";

}  // namespace

void BuildUpManager::SetUIInput(bool enabled) {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) return;
  // Drawn once and then reused, because input is released with the same token that locked it. A
  // new token for each call would leave the earlier lock in place.
  if (Token() == 0) Token() = engine::EventSystem::NewToken();
  if (enabled)
    es->Enable(Token());
  else
    es->Disable(Token());
}

void BuildUpManager::BuildLayers(engine::GameObject* root) {
  // Anchors at the parent's two opposite corners with no size of its own make a node that follows
  // the parent's size.
  auto stretched = [](const char* name, engine::GameObject* parent) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return go;
  };
  // The city's node is made before the other layers: CreateGameBackgroundTexture draws the screen
  // only up to this node, which keeps the buttons and hands out of the blurred picture.
  EpisodeCamera = stretched("EpisodeCamera", root);
  ObjViewBuildButtons = stretched("ObjViewBuildButtons", root);
  for (size_t i = 0; i < ObjTutorials.size(); ++i) {
    // Both hands show the one sprite stored under this name.
    CityArt::Build("buildup/hand", nlohmann::json::parse(kHandPicture));
    engine::GameObject* hand = engine::CreateUIObject(i == 0 ? "Tutorial0" : "Tutorial1", root);
    static_cast<engine::RectTransform*>(hand->transform())->SetSizeDelta({120, 150});
    // The same pivot as in the recipe: 0.3 of 120 is 36, the x of the finger layer, so placing the
    // hand places its finger rather than its middle.
    static_cast<engine::RectTransform*>(hand->transform())->SetPivot({0.3f, 0.9f});
    auto* img = hand->Add<engine::Image>();
    img->SetSprite("buildup/hand");
    // The hand lies over the button it points at, so it must let the tap through.
    img->SetRaycastTarget(false);
    hand->SetActive(false);
    ObjTutorials[i] = hand;
  }
  // The menu and the messages draw over the lobby's own controls, below the popups.
  engine::GameObject* overlay = engine::CreateUIObject("BuildUpOverlay");
  // The overlay is created without a parent and is not part of the lobby's node; overlay_ is the
  // manager's own hold on it.
  ui::MakeCanvas(overlay, kOverlaySortingOrder);
  overlay_ = overlay;
  engine::GameObject* menu = stretched("episodeSelectObjectMenu", overlay);
  episodeSelectObjectMenu = UIEpisodeSelectObjectMenu::Make(menu);
  PanelMessage = stretched("PanelMessage", overlay);

  // The event controls: enter / exit buttons and the countdown slider, hidden until an event
  // episode runs.
  ui::ButtonParts enter =
      ui::MakeButton(root, "ButtonEnterEventEpisode", ui::ButtonKind::Secondary,
                     LocalizingStringManager::Lang("EVENT_EPISODE_BUTTON_1"), {-230, 380}, {220, 80});
  // Has the same place and size as the enter button, so the two are meant to be shown one at a
  // time.
  ui::ButtonParts exit =
      ui::MakeButton(root, "ButtonExitEventEpisode", ui::ButtonKind::Secondary, "", {-230, 380}, {220, 80});
  ui::Keyed(exit.label, "BUTTON_EXIT");
  ButtonEnterEventEpisode = enter.button->gameObject();
  ButtonExitEventEpisode = exit.button->gameObject();
  // The countdown field is the enter button's own label, so writing the remaining time replaces
  // the label's text.
  TextEnterButtonEventEpisodeRemainTime = enter.label;
  engine::Ref<BuildUpManager> self(this);
  // The click handlers hold a reference instead of `this`, and do nothing once the manager is
  // gone.
  enter.button->onClick.Add([self] {
    BuildUpManager* m = self.Get();
    PlayerDataManager* p = PlayerDataManager::Instance();
    if (!m || !p) return;
    // Only the episode being shown changes. CurrentEpisodeNo and CurrentEventEpisodeNo keep the
    // progress of both lines, which is how the exit button finds its way back.
    p->PlayingEpisodeNo = p->CurrentEventEpisodeNo;
    m->LoadEpisodeDataFromAssetBundle(p->PlayingEpisodeNo, nullptr);
  });
  exit.button->onClick.Add([self] {
    BuildUpManager* m = self.Get();
    PlayerDataManager* p = PlayerDataManager::Instance();
    if (!m || !p) return;
    p->PlayingEpisodeNo = p->CurrentEpisodeNo;
    m->LoadEpisodeDataFromAssetBundle(p->PlayingEpisodeNo, nullptr);
  });
  engine::Image* bar = ui::MakeImage(root, "SliderEventEpisodeRemainTime", "ui_bar", {300, 28}, {0, 440}, true);
  engine::Image* fill = ui::MakeImage(bar->gameObject(), "Fill", "ui_bar_fill", {300, 28});
  // The fill is cut off horizontally by its fill amount, so the remaining time can be shown
  // without resizing the image.
  fill->SetType(engine::ImageType::Filled);
  fill->SetFillMethod(engine::FillMethod::Horizontal);
  SliderEventEpisodeRemainTime = bar->gameObject();
  SliderEventEpisodeFill = fill;
  TextEventEpisodeRemainTime = ui::MakeText(bar->gameObject(), "Time", "", ui::TextRole::Small, {300, 28});
  for (engine::GameObject* g : {enter.button->gameObject(), exit.button->gameObject(), bar->gameObject()})
    g->SetActive(false);
}

// Gives null both for an index without a button and for a button that has been destroyed, so
// callers need one test only.
BuildButtonEvent* BuildUpManager::GetBuildButton(int objectIndex) {
  auto it = dicBuildButtons.find(objectIndex);
  return it == dicBuildButtons.end() ? nullptr : it->second.Get();
}

// Decides afresh which buttons are offered: object 0 alone until it is built, then up to three
// unbuilt objects in build order whose predecessors stand. The offered ones are kept in
// listActivedButtons for ShowActivedBuildButton and HideOtherBuildButton. Hiding the layer does
// not skip this work.
void BuildUpManager::UpdateButtonObject(bool hide) {
  if (engine::GameObject* layer = ObjViewBuildButtons.Get()) layer->SetActive(!hide);
  EpisodePrefab* prefab = episodePrefab.Get();
  if (!prefab) return;
  // An object missing from the saved data counts as unbuilt, just like one with variant 0.
  auto built = [this](int index) {
    auto it = dicUserEpisodeData.find(index);
    return it != dicUserEpisodeData.end() && it->second != 0;
  };
  auto setActive = [](BuildButtonEvent* b, bool on) {
    if (b) b->gameObject()->SetActive(on);
  };
  listActivedButtons.clear();
  if (prefab->GetData(0) && !built(0)) {
    for (auto& [idx, ref] : dicBuildButtons) setActive(ref.Get(), idx == 0);
    if (BuildButtonEvent* b = GetBuildButton(0)) listActivedButtons.emplace_back(b);
    return;
  }
  int offered = 0;
  // Example: of objects 1 to 6 in that order, 1 is built and 3 needs 2. Then 2, 4 and 5 are
  // offered, 3 is passed over without using up a place, and 6 is hidden because three are already
  // offered.
  for (EpisodePrefabData* d : prefab->GetSortedDataByBuildOrder()) {
    BuildButtonEvent* b = GetBuildButton(d->index);
    if (!built(d->index) && offered < 3) {
      // Entries of 0 or less name no predecessor. Object 0 needs no check here, since the branch
      // above has returned if it exists unbuilt.
      const bool gated = std::any_of(d->table.listPrecedBuildIndex.begin(), d->table.listPrecedBuildIndex.end(),
                                     [&](int p) { return p > 0 && !built(p); });
      if (gated) continue;  // keeps its current state
      setActive(b, true);
      if (b) listActivedButtons.emplace_back(b);
      ++offered;
    } else {
      setActive(b, false);
    }
  }
  // When each unbuilt object waits for another, as when two name each other, the first one with a
  // button is offered anyway so that the player can go on. With everything built the loop finds
  // nothing.
  if (offered == 0) {
    for (EpisodePrefabData* d : prefab->GetSortedDataByBuildOrder()) {
      BuildButtonEvent* b = GetBuildButton(d->index);
      if (built(d->index) || !b) continue;
      setActive(b, true);
      listActivedButtons.emplace_back(b);
      break;
    }
  }
}

// Brings back what HideOtherBuildButton hid. The list is used as UpdateButtonObject left it, so
// after a build that method has to run first.
void BuildUpManager::ShowActivedBuildButton() {
  for (auto& ref : listActivedButtons)
    if (BuildButtonEvent* b = ref.Get()) b->gameObject()->SetActive(true);
}

// With a null button all the offered ones are hidden, because no live button equals null.
void BuildUpManager::HideOtherBuildButton(BuildButtonEvent* button) {
  for (auto& ref : listActivedButtons)
    if (BuildButtonEvent* b = ref.Get()) b->gameObject()->SetActive(b == button);
}

// Looks only at whether this object is built; build order, predecessors and the limit of three are
// left to UpdateButtonObject, and listActivedButtons does not change.
void BuildUpManager::UpdateBuildButtonState(int objectIndex) {
  BuildButtonEvent* b = GetBuildButton(objectIndex);
  if (!b) return;
  auto it = dicUserEpisodeData.find(objectIndex);
  b->gameObject()->SetActive(it == dicUserEpisodeData.end() || it->second == 0);
}

void BuildUpManager::OnPressObject(int objectIndex) {
  auto it = dicUserEpisodeData.find(objectIndex);
  // Only a built object opens the menu; an unbuilt one is built through its button.
  if (it == dicUserEpisodeData.end() || it->second == 0) return;
  UIEpisodeSelectObjectMenu* menu = episodeSelectObjectMenu.Get();
  // A tap is ignored while the menu is open, so the object being chosen cannot change under it,
  // and during the tutorial.
  if (!menu || menu->IsShow() || isActiveTutorial) return;
  SoundSFX::Play(SFXIndex::EpisodeObjectSelect);
  ObjectSelectTweening(objectIndex, false);
  menu->ShowMenu(objectIndex, it->second, false);
}

// Changes only what is shown; neither dicUserEpisodeData nor the saved choice is touched. Variant
// 0 brings back the base picture, which takes no taps.
void BuildUpManager::ChangeObject(int objectIndex, int value, bool tweening) {
  EpisodePrefab* prefab = episodePrefab.Get();
  if (!prefab) {
    Utils::CrashReportLog("episodePrefab is null : " + std::to_string(EpisodeNo));
    return;
  }
  EpisodePrefabData* d = prefab->GetData(objectIndex);
  if (!d) return;
  if (value == 0) {
    d->SetBaseImage();
    if (engine::Image* img = d->target.Get()) img->SetRaycastTarget(false);
    return;
  }
  d->ChangeImage(value);
  if (engine::Image* img = d->target.Get()) {
    engine::GameObject* go = img->gameObject();
    // The listener is added once per object. Without this test each change of variant would add
    // another, and one tap would run OnPressObject several times. The variant is not captured,
    // since OnPressObject looks it up at the tap.
    if (!engine::EventTrigger::HasTrigger(go)) {
      auto* trigger = go->Add<engine::EventTrigger>();
      engine::Ref<BuildUpManager> self(this);
      trigger->AddListener(engine::EventTriggerType::PointerClick, [self, objectIndex](engine::PointerEventData&) {
        if (BuildUpManager* m = self.Get()) m->OnPressObject(objectIndex);
      });
    }
  }
  if (tweening) ObjectSelectTweening(objectIndex, false);
}

// The counterpart of the switch-off in ChangeObject for variant 0. ChangeObject does not switch
// touch on itself, so a built object that should take taps needs this call too.
void BuildUpManager::RefreshObjectCollider(int objectIndex, int value) {
  if (value == 0) return;
  EpisodePrefab* prefab = episodePrefab.Get();
  EpisodePrefabData* d = prefab ? prefab->GetData(objectIndex) : nullptr;
  // The picture's own rectangle is its touch area.
  if (engine::Image* img = d ? d->target.Get() : nullptr) img->SetRaycastTarget(true);
}

// Moves the parent node to the edge named in the table while the picture stays where it is, then
// scales that node, so the object grows from its base or side instead of its middle.
void BuildUpManager::ObjectSelectTweening(int objectIndex, bool hardTween) {
  EpisodePrefab* prefab = episodePrefab.Get();
  EpisodePrefabData* d = prefab ? prefab->GetData(objectIndex) : nullptr;
  engine::Image* img = d ? d->target.Get() : nullptr;
  if (!img) return;
  if (!d->hasTable) {
    Utils::CrashReportLog("ObjectSelectTweening : " + std::to_string(EpisodeNo) + ":" + std::to_string(objectIndex) +
                          " - prefabData.table is null");
    return;
  }
  const int effect = d->table.effecttype;
  if (effect != 1 && effect != 2) return;
  engine::GameObject* pivot = img->gameObject()->parent();
  // The parent has to be the object's own pivot node, named by its index, such as "12" for object
  // 12. Moving or scaling another parent would carry other objects along.
  if (!pivot || pivot->name() != std::to_string(objectIndex)) return;
  // Stopped before the positions are read, or an older tween would go on writing over the values
  // set below.
  engine::Tweens::Kill(pivot->transform());
  auto* prt = static_cast<engine::RectTransform*>(pivot->transform());
  auto* trt = static_cast<engine::RectTransform*>(img->transform());
  // Folds the picture's offset into the pivot, which also undoes the shift of an earlier call. A
  // pivot at (100, 50) with the picture at (20, 0) becomes (120, 50) and (0, 0), and the picture
  // does not move.
  prt->SetAnchoredPosition(prt->anchoredPosition() + trt->anchoredPosition());
  trt->SetAnchoredPosition({0, 0});
  // The centre of the picture, relative to its pivot point.
  const engine::Vector2 size = trt->sizeDelta();
  const engine::Vector2 pv = trt->pivot();
  // With a centred pivot and a width of 200, cx is 0 + 100, half the width, so LEFT shifts the
  // pivot by -100 to the left edge.
  const float cx = size.x * (0.5f - pv.x) + size.x * 0.5f, cy = size.y * (0.5f - pv.y) + size.y * 0.5f;
  engine::Vector2 offset{0, 0};
  switch (d->table.pivot) {
    case Pivot::LEFT: offset = {-cx, 0}; break;
    case Pivot::RIGHT: offset = {cx, 0}; break;
    case Pivot::TOP: offset = {0, cy}; break;
    case Pivot::BOTTOM: offset = {0, -cy}; break;
    case Pivot::CENTER: break;
  }
  // The pivot and the picture move by opposite amounts, so the picture keeps its place: for LEFT
  // above, -100 on the pivot and +100 on the picture.
  prt->SetAnchoredPosition(prt->anchoredPosition() + offset);
  trt->SetAnchoredPosition(trt->anchoredPosition() - offset);
  // A tween stopped midway may have left another scale, and the punches below start from the scale
  // they find.
  pivot->transform()->SetLocalScale({1, 1, 1});
  engine::Transform* t = pivot->transform();
  // The object swells to 1.1 and rises by 20 in the first 0.3 s, then from 0.4 to 0.7 s settles to
  // 1 and drops by 20. The two relative moves cancel out. `hardTween` makes no difference for
  // effect 2.
  if (hardTween && effect == 1) {
    t->SetLocalScale({0.74f, 0.74f, 1});
    engine::Tweens::Scale(t, engine::Vector3{1.1f, 1.1f, 1}, 0.3f).SetEase(engine::Ease::OutQuart);
    engine::Tweens::Scale(t, engine::Vector3{1, 1, 1}, 0.3f).SetDelay(0.4f).SetEase(engine::Ease::OutBack);
    engine::Tweens::AnchorPosY(prt, 20, 0.3f).SetRelative().SetEase(engine::Ease::OutQuart);
    engine::Tweens::AnchorPosY(prt, -20, 0.3f).SetRelative().SetDelay(0.4f).SetEase(engine::Ease::OutBack);
  } else if (effect == 2) {
    engine::Tweens::PunchScale(t, {0.08f, 0.08f, 1}, 0.4f, 4, 0.1f);
  } else {
    engine::Tweens::PunchScale(t, {0.1f, 0.1f, 1}, 0.6f, 6, 0.55f);
  }
}

// Purely a show: the effect is a node of its own on the stage that removes itself, so nothing has
// to be kept or cleaned up by the caller.
void BuildUpManager::ShowBuildEffect(int objectIndex, BuildUpEffectType type) {
  EpisodePrefab* prefab = episodePrefab.Get();
  EpisodePrefabData* d = prefab ? prefab->GetData(objectIndex) : nullptr;
  if (!d) return;
  if (!d->hasTable) {
    Utils::CrashReportLog("ShowBuildEffect : " + std::to_string(EpisodeNo) + ":" + std::to_string(objectIndex) +
                          " - prefabData.table is null");
    return;
  }
  engine::GameObject* stage = prefab->stage.Get();
  if (!stage) return;
  // A burst of sparks over the object (the site picture for object 0 while it stands).
  engine::Vector3 at = stage->transform()->position();
  // Falls back step by step: the site picture for object 0, then the object's image, and the
  // stage's own position when neither is there.
  if (engine::GameObject* site = removeObject.Get(); objectIndex == 0 && site)
    at = site->transform()->position();
  else if (engine::Image* img = d->target.Get())
    at = img->transform()->position();
  // Each size other than "L" and "S" gets 400, "clean" included, which only changes the node's
  // name.
  const float size = d->table.effectsize == "L" ? 600.0f : d->table.effectsize == "S" ? 240.0f : 400.0f;
  engine::GameObject* fx = engine::CreateUIObject(d->table.effectsize == "clean" ? "clean" : "effect", stage);
  // A world position, set after parenting, so the effect lands on the object whatever the stage's
  // offset is.
  fx->transform()->SetPosition(at);
  static_cast<engine::RectTransform*>(fx->transform())->SetSizeDelta({size, size});
  auto* img = fx->Add<engine::Image>();
  img->SetSprite(type == BuildUpEffectType::Select ? "spark" : "glow");
  img->SetRaycastTarget(false);
  img->SetColor(type == BuildUpEffectType::Finally ? ui::Hex(0xfff176) : ui::Hex(0xffffff, 0.9f));
  fx->transform()->SetLocalScale({0.3f, 0.3f, 1});
  // The burst grows for 0.6 s, then fades from 0.6 to 1.3 s, and the node is destroyed at 1.3 s,
  // when the fade ends. A longer fade needs a later destroy.
  engine::Tweens::Scale(fx->transform(), 1.2f, 0.6f).SetEase(engine::Ease::OutQuad);
  engine::Tweens::Fade(img, 0, 0.7f).SetDelay(0.6f);
  engine::GameObject::Destroy(fx, 1.3f);
}

}  // namespace oak

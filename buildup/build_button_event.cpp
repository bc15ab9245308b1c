/*
 * The button on an unbuilt city object lets the player buy it by dragging an icon onto a ring.
 * Make builds the node tree by hand, and SetActive switches between the closed disc and the open
 * panel with its blocker. A press opens the panel, the drag handlers follow the pointer, and a
 * release over the ring reaches OnDrop, which checks the price and either starts the build or
 * shows a floating message. BuildCompleteEvent shrinks the button before it reports to
 * BuildUpManager. Callbacks hold a Ref to the button, so a late one finds nothing instead of a
 * dead object.
 */
#include "buildup/build_button_event.h"

#include <nlohmann/json.hpp>

#include "analytics/app_event_manager.h"
#include "buildup/build_up_manager.h"
#include "buildup/city_art.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "shell/sound_sfx.h"
#include "shell/ui_style.h"
#include "shell/utils.h"

namespace oak {

namespace {

// The round face of a closed build button and the ring of the drop target.
const char* kDiscPicture = R"({"size": [120, 120], "layers": [
  {"shape": "circle", "size": [116, 116], "at": [60, 60], "fill": "#ffb74d", "fill2": "#ef6c00", "outline": "#ffffff", "outlineWidth": 8, "shine": true}]})";
const char* kRingPicture = R"({"size": [160, 160], "layers": [
  {"shape": "ring", "size": [156, 156], "at": [80, 80], "fill": "#ffffff", "thickness": 0.14}]})";

// Icons by the row's icon type (1-based).
constexpr const char* kBuildIcons[] = {"icon_booster_hammer", "city_tree", "icon_star", "icon_build_fence"};
// Must equal the length of kBuildIcons, because Setup clamps the icon type with it before indexing
// the array.
constexpr int kBuildIconCount = 4;

engine::GameObject* Node(const char* name, engine::GameObject* parent, engine::Vector2 size, engine::Vector2 pos = {}) {
  engine::GameObject* go = engine::CreateUIObject(name, parent);
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

// Images ignore the pointer unless asked otherwise, so that icons and glows do not take presses or
// drags meant for the node beneath them.
engine::Image* Img(engine::GameObject* go, const std::string& sprite, bool raycast = false) {
  auto* img = go->Add<engine::Image>();
  img->SetSprite(sprite);
  img->SetRaycastTarget(raycast);
  return img;
}

}  // namespace

BuildButtonEvent* BuildButtonEvent::Make(engine::GameObject* go, int objectIndex) {
  // Both pictures are built under the names that the disc and ring images below use as their
  // sprites.
  CityArt::Build("buildup/disc", nlohmann::json::parse(kDiscPicture));
  CityArt::Build("buildup/ring", nlohmann::json::parse(kRingPicture));
  static_cast<engine::RectTransform*>(go->transform())->SetSizeDelta({0, 0});
  auto* b = go->Add<BuildButtonEvent>();
  b->objectIndex = objectIndex;
  engine::Ref<BuildButtonEvent> self(b);

  // A large, faintly dark sheet that catches presses beside the open panel and closes it through
  // OnPressBlocker.
  engine::GameObject* blocker = Node("ObjBlocker", go, {4000, 4000});
  Img(blocker, "", true)->SetColor({0, 0, 0, 0.25f});
  blocker->Add<engine::Button>()->onClick.Add([self] {
    if (BuildButtonEvent* e = self.Get()) e->OnPressBlocker();
  });
  b->ObjBlocker = blocker;

  engine::GameObject* step1 = Node("ObjStep1", go, {110, 110});
  Img(step1, "buildup/disc", true);
  step1->Add<engine::Button>()->onClick.Add([self] {
    if (BuildButtonEvent* e = self.Get()) e->OnPressBuildButton();
  });
  engine::GameObject* icon = Node("ImageIcon", step1, {64, 64});
  b->ImageIcon = Img(icon, kBuildIcons[0]);
  b->ObjStep1 = step1;

  // A node without size that carries the ring, the arrow and the panel, so that SetActive can show
  // and scale them as one.
  engine::GameObject* step2 = Node("ObjStep2", go, {0, 0});
  engine::GameObject* target = Node("ObjTarget", step2, {150, 150});
  Img(target, "buildup/ring", true)->SetColor(ui::Hex(0xffffff, 0.9f));
  b->ObjTarget = target;
  engine::GameObject* ok = Node("EffDragOK", target, {220, 220});
  Img(ok, "glow")->SetColor(ui::Hex(0xfff59d));
  b->EffDragOK = ok;
  engine::GameObject* arrow = Node("ObjStep2Arrow", step2, {40, 40});
  Img(arrow, "white")->SetColor(ui::palette::kPanelOutline);
  b->ObjStep2Arrow = arrow;
  engine::GameObject* panel = Node("ObjStep2InfoPanel", step2, {300, 190});
  ui::MakeImage(panel, "Panel", ui::sprite::kPanel, {300, 190}, {0, 0}, true)->SetRaycastTarget(true);
  b->TextObjectName = ui::MakeText(panel, "TextObjectName", "", ui::TextRole::Body, {280, 44}, {0, 60});
  b->TextObjectName->SetFontSize(26);
  ui::MakeIcon(panel, "SoftCoin", "icon_soft_coin", {40, -70}, 40);
  b->TextObjectPrice = ui::MakeText(panel, "TextObjectPrice", "", ui::TextRole::Counter, {120, 44}, {100, -70});
  ui::Keyed(ui::MakeText(panel, "Hint", "", ui::TextRole::Small, {140, 30}, {80, 10}), "BUILD_DRAG_HINT");
  engine::GameObject* drag = Node("ObjDragIcon", panel, {96, 96}, {-80, -20});
  Img(drag, "buildup/disc", true);
  engine::GameObject* icon2 = Node("ImageIcon2", drag, {58, 58});
  b->ImageIcon2 = Img(icon2, kBuildIcons[0]);
  auto* trig = drag->Add<engine::EventTrigger>();
  trig->AddListener(engine::EventTriggerType::BeginDrag, [self](engine::PointerEventData& e) {
    if (BuildButtonEvent* x = self.Get()) x->OnBeginDrag(e);
  });
  trig->AddListener(engine::EventTriggerType::Drag, [self](engine::PointerEventData& e) {
    if (BuildButtonEvent* x = self.Get()) x->OnDrag(e);
  });
  trig->AddListener(engine::EventTriggerType::EndDrag, [self](engine::PointerEventData& e) {
    if (BuildButtonEvent* x = self.Get()) x->OnEndDrag(e);
  });
  b->ObjDragIcon = drag;
  // Has to repeat the position given to ObjDragIcon above, since ResetDragIcon puts the icon back
  // here after a drag.
  b->dragIconBase_ = {-80, -20};
  b->ObjStep2InfoPanel = panel;
  b->ObjStep2 = step2;
  // Setup fills the texts and icons through the references set above, so it comes after them. The
  // button then starts out closed.
  b->Setup();
  b->SetActive(false);
  return b;
}

void BuildButtonEvent::Setup() {
  BuildUpManager* m = BuildUpManager::Existing();
  EpisodePrefab* city = m ? m->episodePrefab.Get() : nullptr;
  EpisodePrefabData* d = city ? city->GetData(objectIndex) : nullptr;
  // Without a manager, a city or an entry for this index, the texts stay empty and the icons keep
  // the first picture.
  if (!d) return;
  if (engine::Text* t = TextObjectName.Get()) {
    t->SetText(d->GetName());
    if (auto* lm = LocalizingStringManager::Instance()) lm->SetFont(*t);
  }
  if (engine::Text* t = TextObjectPrice.Get())
    t->SetText(Utils::GetCurrencyNumberString(EpisodePrefab::GetProbPrice(BuildUpManager::EpisodeNo, objectIndex)));
  if (engine::GameObject* e = EffDragOK.Get()) e->SetActive(false);
  // Types count from 1 and are forced into range: type 3 becomes index 2, the star, while 0
  // becomes index 0 and 9 becomes index 3.
  const int type = std::clamp(d->table.icontype, 1, kBuildIconCount) - 1;
  if (engine::Image* i = ImageIcon.Get()) i->SetSprite(kBuildIcons[type]);
  if (engine::Image* i = ImageIcon2.Get()) i->SetSprite(kBuildIcons[type]);
}

void BuildButtonEvent::StartBobbing() {
  engine::GameObject* s1 = ObjStep1.Get();
  if (!s1) return;
  auto* rt = static_cast<engine::RectTransform*>(s1->transform());
  // Back to the resting place first, so that a restart does not begin from wherever the last bob
  // stopped.
  rt->SetAnchoredPosition({0, 0});
  // Bobs 9 units up and back without end. The random delay of up to 0.8 seconds keeps neighbouring
  // buttons from moving in step.
  step1ButtonTweener = engine::Tweens::AnchorPosY(rt, 9, 1.0f)
                           .SetEase(engine::Ease::OutQuad)
                           .SetLoops(-1, engine::LoopType::Yoyo)
                           .SetDelay(engine::Random::Global().Range(0.0f, 0.8f));
}

void BuildButtonEvent::Update() {
  engine::GameObject* s1 = ObjStep1.Get();
  // Checked each frame, so the bobbing starts when the disc becomes visible and starts again if
  // its tween has ended.
  if (s1 && s1->activeInHierarchy() && !step1ButtonTweener.IsActive()) StartBobbing();
}

// A button switched off in the middle of a drag may get no end event, so the icon is put back here
// as well.
void BuildButtonEvent::OnDisable() { ResetDragIcon(); }

void BuildButtonEvent::SetActive(bool step) {
  opened = step;
  engine::GameObject* s1 = ObjStep1.Get();
  engine::GameObject* s2 = ObjStep2.Get();
  engine::GameObject* blocker = ObjBlocker.Get();
  if (step) {
    if (s1) s1->SetActive(false);
    if (s2) {
      s2->SetActive(true);
      // Starts at nothing so that the tween can pop the panel open; the OutBack ease overshoots
      // full size a little before settling.
      s2->transform()->SetLocalScale({0, 0, 1});
      engine::Tweens::Scale(s2->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
    }
    if (blocker) blocker->SetActive(true);
  } else {
    // BuildCompleteEvent shrinks the whole button to 0, and closing must undo that or the button
    // would stay invisible the next time it is shown.
    transform()->SetLocalScale({1, 1, 1});
    if (s1) s1->SetActive(true);
    if (s2) s2->SetActive(false);
    if (blocker) blocker->SetActive(false);
  }
}

void BuildButtonEvent::OnPressBuildButton() {
  BuildUpManager* m = BuildUpManager::Existing();
  if (!m) return;
  // The tutorial is tied to the first object of episode 1. Its first hint goes away with this
  // press and its second one follows below.
  const bool tutorial = BuildUpManager::EpisodeNo == 1 && objectIndex == 0;
  if (tutorial) m->SetActiveTutorial(0, false);
  SoundSFX::Play(SFXIndex::EpisodeObjectSelect);
  SetActive(true);
  m->HideOtherBuildButton(this);
  m->HideUIButtons(true);
  // The panel opens towards the middle of the screen.
  auto* rt = static_cast<engine::RectTransform*>(transform());
  const engine::Vector2 p = rt->anchoredPosition();
  // a is 1 for a button left of the middle and b is 1 for one below it; exactly 0 counts as right
  // or above. A button at (200, -50) gives a = -1 and b = 1, so the panel goes to (-169, 172), up
  // and to the left. The four cases cover each pair of signs, so the zeroed layout is always
  // replaced.
  const int a = p.x < 0 ? 1 : -1;
  const int b = p.y < 0 ? 1 : -1;
  struct Layout {
    float arrowZ;
    engine::Vector2 arrow, panel;
  };
  Layout l{};
  if (a == -1 && b == 1) l = {-45, {-99, 83}, {-169, 172}};
  if (a == 1 && b == 1) l = {-135, {87, 94}, {150, 169}};
  if (a == -1 && b == -1) l = {45, {-90, -95}, {-162, -184}};
  if (a == 1 && b == -1) l = {-225, {92, -90}, {163, -161}};
  if (engine::GameObject* arrow = ObjStep2Arrow.Get()) {
    static_cast<engine::RectTransform*>(arrow->transform())->SetAnchoredPosition(l.arrow);
    arrow->transform()->SetLocalEulerAngles({0, 0, l.arrowZ});
  }
  if (engine::GameObject* panel = ObjStep2InfoPanel.Get())
    static_cast<engine::RectTransform*>(panel->transform())->SetAnchoredPosition(l.panel);
  if (tutorial) {
    // Input is closed for 0.6 seconds, twice the time the panel takes to open, so the player can't
    // act before the second hint appears.
    BuildUpManager::SetUIInput(false);
    engine::Ref<BuildUpManager> mref(m);
    engine::Tweens::DelayedCall(m, 0.6f, [mref] {
      BuildUpManager::SetUIInput(true);
      if (BuildUpManager* mm = mref.Get()) mm->SetActiveTutorial(1, true);
    });
  }
}

void BuildButtonEvent::OnPressBlocker() {
  BuildUpManager* m = BuildUpManager::Existing();
  // During the tutorial the panel can't be dismissed, which leaves the drag as the way forward.
  if (m && m->isActiveTutorial) return;
  SetActive(false);
  if (m) {
    // Brings back the other build buttons and the UI that OnPressBuildButton hid.
    m->ShowActivedBuildButton();
    m->HideUIButtons(false);
  }
}

void BuildButtonEvent::ResetDragIcon() {
  dragging_ = false;
  if (engine::GameObject* d = ObjDragIcon.Get())
    static_cast<engine::RectTransform*>(d->transform())->SetAnchoredPosition(dragIconBase_);
  if (engine::GameObject* e = EffDragOK.Get()) e->SetActive(false);
}

void BuildButtonEvent::OnBeginDrag(engine::PointerEventData&) { dragging_ = true; }

void BuildButtonEvent::OnDrag(engine::PointerEventData& e) {
  engine::GameObject* d = ObjDragIcon.Get();
  if (!d || !d->parent()) return;
  auto* parent = static_cast<engine::RectTransform*>(d->parent()->transform());
  engine::Vector2 local;
  // The pointer is converted into the space of the icon's parent, the panel, because the anchored
  // position counts from there. If the conversion fails, the icon stays where it was.
  if (parent->ScreenPointToLocalPoint(e.position, &local))
    static_cast<engine::RectTransform*>(d->transform())->SetAnchoredPosition(local);
  engine::GameObject* t = ObjTarget.Get();
  // The pointer itself has to be over the ring; the icon merely touching it is not enough.
  // OnEndDrag applies the same test, so the glow tells truly whether a release would count.
  const bool over = t && static_cast<engine::RectTransform*>(t->transform())->ContainsScreenPoint(e.position);
  if (engine::GameObject* ok = EffDragOK.Get()) ok->SetActive(over);
}

void BuildButtonEvent::OnEndDrag(engine::PointerEventData& e) {
  engine::GameObject* t = ObjTarget.Get();
  const bool over = t && static_cast<engine::RectTransform*>(t->transform())->ContainsScreenPoint(e.position);
  // The icon goes home before the drop is handled, so it is back in place whether the purchase
  // goes through or not.
  ResetDragIcon();
  if (over) OnDrop();
}

// Returns true when the build has been started and false when it was refused. The final step
// follows later, when the shrinking tween of BuildCompleteEvent ends.
bool BuildButtonEvent::OnDrop() {
  BuildUpManager* m = BuildUpManager::Existing();
  if (!m) return false;
  // The drag hint is taken down before the price check, so it disappears even if the coins do not
  // suffice.
  if (m->isActiveTutorial) m->SetActiveTutorial(1, false);
  const int price = EpisodePrefab::GetProbPrice(BuildUpManager::EpisodeNo, objectIndex);
  PlayerDataManager* p = PlayerDataManager::Instance();
  // A balance equal to the price is enough: 500 coins pay for a price of 500. Missing player data
  // is treated like too few coins.
  if (!p || p->SoftCoin() < price) {
    NeedSoftCoinMessage::Create(price);
    AppEventManager::SendAppEventBuildProbFailed(BuildUpManager::EpisodeNo, objectIndex, price,
                                                 BuildFailedReason::InsufficientSoftCoin);
    return false;
  }
  SoundSFX::Play(SFXIndex::EpisodeObjectInstall);
  m->ShowBuildEffect(objectIndex, BuildUpEffectType::Install);
  BuildCompleteEvent();
  return true;
}

void BuildButtonEvent::BuildCompleteEvent() {
  engine::Ref<BuildButtonEvent> self(this);
  // Copied out so that the manager still learns which object was built if the button is gone when
  // the tween ends.
  const int index = objectIndex;
  engine::Tweens::Scale(transform(), 0.0f, 0.2f).SetEase(engine::Ease::OutQuart).OnComplete([self, index] {
    // Closes first, which also resets the scale to 1, and only then lets the manager complete the
    // build.
    if (BuildButtonEvent* b = self.Get()) b->SetActive(false);
    if (BuildUpManager* m = BuildUpManager::Existing()) m->CompleteBuild(index);
  });
}

// ------------------------------------------------------------------ not enough coins

NeedSoftCoinMessage* NeedSoftCoinMessage::Create(int needSoftCoin) {
  BuildUpManager* m = BuildUpManager::Existing();
  engine::GameObject* panel = m ? m->PanelMessage.Get() : nullptr;
  // The message needs the manager's message panel to hang under; without it the result is null and
  // no sound plays.
  if (!panel) return nullptr;
  engine::GameObject* go = Node("NeedSoftCoinMessage", panel, {420, 110});
  // Start looks this group up to fade the panel, the texts and the icon together.
  go->Add<engine::CanvasGroup>();
  ui::MakeImage(go, "Panel", ui::sprite::kPanel, {420, 110}, {0, 0}, true);
  ui::Keyed(ui::MakeText(go, "Label", "", ui::TextRole::Small, {400, 36}, {0, 24}), "BUILD_NOT_ENOUGH_SOFT_COINS");
  ui::MakeIcon(go, "SoftCoin", "icon_soft_coin", {-60, -22}, 40);
  auto* msg = go->Add<NeedSoftCoinMessage>();
  msg->TextNeedCoinValue = ui::MakeText(go, "TextNeedCoinValue", Utils::GetCurrencyNumberString(needSoftCoin),
                                        ui::TextRole::Counter, {160, 40}, {40, -22});
  SoundSFX::Play(SFXIndex::EpisodeObjectNotEnoughtCoin);
  return msg;
}

void NeedSoftCoinMessage::Start() {
  auto* rt = static_cast<engine::RectTransform*>(transform());
  // The move is relative, so the message rises 110 units from wherever it was placed.
  engine::Tweens::AnchorPosY(rt, 110, animationTime).SetRelative().SetEase(engine::Ease::OutQuad);
  if (auto* g = gameObject()->Get<engine::CanvasGroup>())
    engine::Tweens::Fade(g, 0, animationTime).SetEase(engine::Ease::OutQuad);
  transform()->SetLocalScale({0.85f, 0.85f, 1});
  // Two yoyo loops of half the time each fill the whole animation: the scale goes from 0.85 to 1
  // and back to 0.85.
  engine::Tweens::Scale(transform(), 1.0f, animationTime / 2).SetLoops(2, engine::LoopType::Yoyo);
  // Destruction is delayed by the same animationTime as the rise and the fade, so the message goes
  // when it has become invisible.
  engine::GameObject::Destroy(gameObject(), animationTime);
}

}  // namespace oak

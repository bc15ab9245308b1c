/*
 * Lets the player try variants 1 to 3 of one city object and then apply or cancel the choice. Make
 * builds the widgets hidden, ShowMenu stores the object index and the variant to go back to,
 * toggle presses preview through BuildUpManager, and both buttons end in HideMenu. The stored
 * indices carry the choice from one step to the next, so ShowMenu has to run before the toggles
 * and buttons have an object to act on. Manager, city and widgets are fetched when needed and
 * tested for null.
 */
#include "buildup/ui_episode_select_object_menu.h"

#include <algorithm>

#include "analytics/app_event_manager.h"
#include "buildup/build_up_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "shell/sound_sfx.h"
#include "shell/ui_style.h"

namespace oak {

namespace {
constexpr float kPanelHeight = 330;
}

UIEpisodeSelectObjectMenu* UIEpisodeSelectObjectMenu::Make(engine::GameObject* go) {
  auto* m = go->Add<UIEpisodeSelectObjectMenu>();
  // The click handlers hold this Ref instead of the raw pointer, so a click that comes after the
  // component is gone gets null and does nothing.
  engine::Ref<UIEpisodeSelectObjectMenu> self(m);
  // The blocker keeps touches off the city while the menu is up.
  engine::GameObject* blocker = engine::CreateUIObject("ObjBlocker", go);
  auto* brt = static_cast<engine::RectTransform*>(blocker->transform());
  brt->SetAnchors({0, 0}, {1, 1});
  brt->SetSizeDelta({0, 0});
  // Alpha 0 keeps the city visible through the blocker; the image is there to catch touches, not
  // to be seen.
  blocker->Add<engine::Image>()->SetColor({0, 0, 0, 0});
  m->ObjBlocker = blocker;

  // The panel hangs below the bottom edge and slides up by its own height.
  engine::GameObject* view = engine::CreateUIObject("ObjViewMenu", go);
  auto* vrt = static_cast<engine::RectTransform*>(view->transform());
  vrt->SetAnchors({0.5f, 0}, {0.5f, 0});
  // The pivot is the panel's top edge and the anchor the parent's bottom edge, so y = 0 puts the
  // panel just out of sight and y = kPanelHeight (330) shows exactly all of it. ShowMenu and
  // HideMenu slide between these two values.
  vrt->SetPivot({0.5f, 1});
  vrt->SetSizeDelta({700, kPanelHeight});
  ui::MakeImage(view, "Panel", ui::sprite::kPanel, {700, kPanelHeight}, {0, 0}, true)->SetRaycastTarget(true);
  m->TextObjectName = ui::MakeText(view, "TextObjectName", "", ui::TextRole::Body, {640, 48}, {0, 130});
  for (int i = 0; i < 3; ++i) {
    // The centres fall at x = -210, 0 and 210; with frames 180 wide that leaves gaps of 30.
    const engine::Vector2 pos{-210.0f + 210.0f * static_cast<float>(i), 20};
    engine::Image* frame =
        ui::MakeImage(view, "Toggle" + std::to_string(i + 1), ui::sprite::kInset, {180, 150}, pos, true);
    frame->SetRaycastTarget(true);
    m->listToggleFrame[static_cast<size_t>(i)] = frame;
    engine::Image* icon = ui::MakeImage(frame->gameObject(), "Icon", "", {140, 120});
    icon->SetPreserveAspect(true);
    m->listToggleIcon[static_cast<size_t>(i)] = icon;
    // Variants count from 1 while the arrays count from 0. The handler captures this copy by
    // value, so each button keeps its own number after the loop moves on.
    const int variant = i + 1;
    frame->gameObject()->Add<engine::Button>()->onClick.Add([self, variant] {
      if (UIEpisodeSelectObjectMenu* mm = self.Get()) mm->OnToggleObject(variant);
    });
  }
  ui::ButtonParts cancel = ui::MakeButton(view, "ButtonCancel", ui::ButtonKind::Secondary, "", {-150, -100}, {240, 84});
  ui::Keyed(cancel.label, "BUTTON_CANCEL");
  ui::ButtonParts apply = ui::MakeButton(view, "ButtonApply", ui::ButtonKind::Primary, "", {150, -100}, {240, 84});
  ui::Keyed(apply.label, "BUTTON_APPLY");
  cancel.button->onClick.Add([self] {
    if (UIEpisodeSelectObjectMenu* mm = self.Get()) mm->OnPressCancel();
  });
  apply.button->onClick.Add([self] {
    if (UIEpisodeSelectObjectMenu* mm = self.Get()) mm->OnPressApply();
  });
  m->ObjViewMenu = view;
  blocker->SetActive(false);
  view->SetActive(false);
  return m;
}

void UIEpisodeSelectObjectMenu::InitMenu() {
  // A repeated call must change nothing, or it would hide a menu that is already open.
  if (isInit) return;
  isInit = true;
  gameObject()->SetActive(true);
  if (engine::GameObject* b = ObjBlocker.Get()) b->SetActive(false);
  if (engine::GameObject* v = ObjViewMenu.Get()) v->SetActive(false);
}

void UIEpisodeSelectObjectMenu::ShowToggles(int on) {
  // `on` is a variant number, not an array index: 2 tints the middle frame and turns the other two
  // white.
  for (size_t i = 0; i < listToggleFrame.size(); ++i) {
    if (engine::Image* f = listToggleFrame[i].Get())
      f->SetColor(static_cast<int>(i) + 1 == on ? ui::Hex(0xffe082) : ui::Hex(0xffffff));
  }
}

void UIEpisodeSelectObjectMenu::ShowMenu(int objectIndex, int toggleOnIndex, bool defaultValue) {
  BuildUpManager* m = BuildUpManager::Existing();
  EpisodePrefab* city = m ? m->episodePrefab.Get() : nullptr;
  if (!city) return;
  isShow = true;
  // Stays false until the end of this method, so OnToggleObject ignores toggles while the fields
  // still describe the previous object.
  init = false;
  // The highlighted variant must be a real toggle, so 0 becomes 1; pressing Apply without touching
  // a toggle then installs variant 1.
  lastSelectIndex = std::clamp(toggleOnIndex, 1, 3);
  // This is what cancel or a refused apply puts back: 0, the base picture, for a new build,
  // otherwise the variant passed in.
  firstSelectIndex = defaultValue ? 0 : toggleOnIndex;
  m->HideAllUIInSelectObjectTime(true, false);
  EpisodePrefabData* d = city->GetData(objectIndex);
  if (!d || !d->hasTable) {
    isShow = false;
    return;
  }
  cameraMoved_ = false;
  engine::GameObject* cam = m->EpisodeCamera.Get();
  engine::GameObject* stage = city->stage.Get();
  engine::Image* target = d->target.Get();
  if (d->table.effecttype != 0 && cam && stage && target) {
    // Keep the object clear of the menu: the city rises when the object sits low.
    auto* crt = static_cast<engine::RectTransform*>(cam->transform());
    const float k = stage->transform()->localScale().y;
    // The object's position is multiplied by the stage scale k so that it can be compared with
    // lowEdge, which is not scaled.
    const float objY = static_cast<engine::RectTransform*>(target->transform()->parent())->anchoredPosition().y * k;
    const float H = static_cast<float>(city->GetHeightByDataType()) * k;
    // The limit works out at -640 + 330 + 40 = -270. An object at -400 lifts the camera by 130, or
    // by H if that is smaller; an object at -200 leaves it where it is.
    const float lowEdge = -640 + kPanelHeight + 40;
    if (objY < lowEdge) {
      const float rise = std::min(lowEdge - objY, H);
      // The handle is kept so that HideMenu can stop this move before it starts the one back.
      mainCameraTween = engine::Tweens::AnchorPosY(crt, rise, 1.0f).SetEase(engine::Ease::OutSine);
      cameraMoved_ = true;
    }
  }
  if (engine::Text* t = TextObjectName.Get()) {
    t->SetText(d->GetName());
    if (auto* lm = LocalizingStringManager::Instance()) lm->SetFont(*t);
  }
  for (size_t i = 0; i < 3; ++i)
    if (engine::Image* icon = listToggleIcon[i].Get()) icon->SetSprite(d->icons[i]);
  ShowToggles(lastSelectIndex);
  currentMenuObjectIndex = objectIndex;
  if (engine::GameObject* b = ObjBlocker.Get()) b->SetActive(true);
  if (engine::GameObject* v = ObjViewMenu.Get()) {
    v->SetActive(true);
    auto* vrt = static_cast<engine::RectTransform*>(v->transform());
    // The closing slide of an earlier HideMenu may still be running; left alive, it would pull the
    // panel down while the new tween lifts it.
    engine::Tweens::Kill(vrt);
    vrt->SetAnchoredPosition({0, 0});
    // OutBack overshoots and settles, so the panel rises a little above its final height for a
    // moment.
    engine::Tweens::AnchorPosY(vrt, kPanelHeight, 0.26f).SetEase(engine::Ease::OutBack);
  }
  init = true;
}

// Only a preview: the city shows the variant and lastSelectIndex remembers it, but
// UpdateUserEpisodeData is not called until OnPressApply.
void UIEpisodeSelectObjectMenu::OnToggleObject(int variant) {
  if (!init || variant < 1 || variant > 3) return;
  BuildUpManager* m = BuildUpManager::Existing();
  if (!m) return;
  lastSelectIndex = variant;
  ShowToggles(variant);
  m->ChangeObject(currentMenuObjectIndex, variant, true);
  SoundSFX::Play(SFXIndex::EpisodeObjectSelect);
  m->ShowBuildEffect(currentMenuObjectIndex, BuildUpEffectType::Select);
}

void UIEpisodeSelectObjectMenu::OnPressApply() {
  // HideMenu clears isShow at once while the panel is still sliding away, so a second press in
  // that time stops here and the same choice is not submitted twice.
  if (!isShow) return;
  BuildUpManager* m = BuildUpManager::Existing();
  if (!m) return;
  const int index = currentMenuObjectIndex;
  const int variant = lastSelectIndex;
  SoundSFX::Play(SFXIndex::EpisodeObjectInstall);
  m->ShowBuildEffect(index, BuildUpEffectType::Finally);
  m->ObjectSelectTweening(index, true);
  if (!m->UpdateUserEpisodeData(index, variant)) {
    // Refused (the balance no longer pays it): what was there before comes back.
    m->ChangeObject(index, firstSelectIndex, false);
    HideMenu();
    return;
  }
  // Reached only when the update was accepted, so the collider is refreshed for a variant that
  // stays in place.
  m->RefreshObjectCollider(index, variant);
  HideMenu();
}

// Restores firstSelectIndex whatever was previewed, and reports the cancelled build with its price
// if the city has data for this object.
void UIEpisodeSelectObjectMenu::OnPressCancel() {
  BuildUpManager* m = BuildUpManager::Existing();
  if (!m || !m->episodePrefab.Get()) return;
  m->ChangeObject(currentMenuObjectIndex, firstSelectIndex, false);
  if (m->episodePrefab->GetData(currentMenuObjectIndex))
    AppEventManager::SendAppEventBuildProbFailed(
        BuildUpManager::EpisodeNo, currentMenuObjectIndex,
        EpisodePrefab::GetProbPrice(BuildUpManager::EpisodeNo, currentMenuObjectIndex), BuildFailedReason::UserCancel);
  HideMenu();
}

void UIEpisodeSelectObjectMenu::HideMenu() {
  // Cleared before the slide starts, because the completion handler reads it to tell a menu that
  // stayed closed from one that was opened again.
  isShow = false;
  BuildUpManager* m = BuildUpManager::Existing();
  if (m) {
    // True only if ShowMenu raised the camera. The upward move lasts a second and may still be
    // running, so it is killed first; otherwise two tweens would drive the same y.
    if (cameraMoved_) {
      mainCameraTween.Kill();
      if (engine::GameObject* cam = m->EpisodeCamera.Get())
        engine::Tweens::AnchorPosY(static_cast<engine::RectTransform*>(cam->transform()), 0, 1.0f)
            .SetEase(engine::Ease::OutSine);
      cameraMoved_ = false;
    }
    m->UpdateBuildButtonState(currentMenuObjectIndex);
    m->HideAllUIInSelectObjectTime(false, false);
  }
  engine::Ref<engine::GameObject> view = ObjViewMenu, blocker = ObjBlocker;
  // The completion handler runs about 0.26 seconds later, when the component or its widgets may be
  // gone, so it holds Refs and tests each one.
  engine::Ref<UIEpisodeSelectObjectMenu> self(this);
  if (engine::GameObject* v = view.Get()) {
    auto* vrt = static_cast<engine::RectTransform*>(v->transform());
    engine::Tweens::Kill(vrt);
    engine::Tweens::AnchorPosY(vrt, 0, 0.26f).SetEase(engine::Ease::OutBack).OnComplete([view, blocker, self] {
      const UIEpisodeSelectObjectMenu* menu = self.Get();
      if (!menu || menu->isShow) return;  // opened again meanwhile
      if (engine::GameObject* vv = view.Get()) vv->SetActive(false);
      if (engine::GameObject* bb = blocker.Get()) bb->SetActive(false);
    });
  }
  // The blocker goes at once so the city can be touched again.
  if (engine::GameObject* b = blocker.Get()) b->SetActive(false);
}

}  // namespace oak

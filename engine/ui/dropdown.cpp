/*
 * Holds a list of options and a chosen index, mirrors the choice in a caption text and image, and
 * builds a popup list on a click. Show puts a blocker under the root canvas and the list under the
 * dropdown itself, both as canvases with override sorting. A click on an item sets the value and
 * hides the list, while a click on the blocker only hides it.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

void Dropdown::SetOptions(std::vector<OptionData> o) {
  options_ = std::move(o);
  // Clamps the old index to the new list, so index 4 with three options becomes 2 and listeners
  // are told. If the index stays the same, Set returns early, and the refresh below is what shows
  // the new option's text.
  Set(value_, true);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options_.push_back({t, {}});
  // The index does not move, but a list that was empty now has an option 0 to show.
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& o) {
  options_.insert(options_.end(), o.begin(), o.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  // Written directly instead of through Set, so onValueChanged does not fire.
  value_ = 0;
  RefreshShownValue();
}

Text* Dropdown::captionText() const { return captionText_.Get(); }
void Dropdown::SetCaptionText(Text* t) {
  captionText_ = t;
  RefreshShownValue();
}
Image* Dropdown::captionImage() const { return captionImage_.Get(); }
void Dropdown::SetCaptionImage(Image* i) {
  captionImage_ = i;
  RefreshShownValue();
}

void Dropdown::SetListStyle(std::string listSprite, Color listColor, std::string itemSprite, Color itemColor,
                            Color selectedItemColor, Color textColor, int fontSize) {
  listSprite_ = std::move(listSprite);
  listColor_ = listColor;
  itemSprite_ = std::move(itemSprite);
  itemColor_ = itemColor;
  selectedItemColor_ = selectedItemColor;
  textColor_ = textColor;
  fontSize_ = fontSize;
}

void Dropdown::Set(int v, bool notify) {
  int n = static_cast<int>(options_.size());
  // An empty list is handled apart because its upper bound would be -1, and std::clamp needs a low
  // bound no greater than the high one.
  int nv = n == 0 ? 0 : std::clamp(v, 0, n - 1);
  if (nv == value_) return;
  value_ = nv;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  // With no options, index 0 fails this range test and the caption is blanked.
  const OptionData* o = value_ >= 0 && value_ < static_cast<int>(options_.size()) ? &options_[value_] : nullptr;
  if (Text* t = captionText_.Get()) t->SetText(o ? o->text : std::string());
  if (Image* i = captionImage_.Get()) {
    i->SetSprite(o ? o->image : std::string());
    i->SetEnabled(o && !o->image.empty());
  }
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  Show();
}

void Dropdown::Show() {
  if (isExpanded() || !isActiveAndEnabled() || !IsInteractable()) return;
  Canvas* root = Canvas::FindNearest(gameObject());
  if (!root) return;
  // The nearest canvas may be a nested one that does not fill the screen; the blocker needs the
  // root, which does.
  root = root->rootCanvas();
  auto* self = dynamic_cast<RectTransform*>(transform());
  const float h = itemHeight_ > 0 ? itemHeight_ : (self ? self->rect().height : 40.0f);
  // The click handlers hold this reference instead of a raw pointer, so a click after the dropdown
  // is gone does nothing.
  Ref<Dropdown> me(this);

  // Blocker: covers the screen under the list; a touch on it closes the list.
  GameObject* blocker = CreateUIObject("Blocker", root->gameObject());
  auto* brt = static_cast<RectTransform*>(blocker->transform());
  brt->SetAnchors({0, 0}, {1, 1});
  brt->SetSizeDelta({0, 0});
  brt->SetAnchoredPosition({0, 0});
  auto* bc = blocker->Add<Canvas>();
  bc->SetOverrideSorting(true);
  // One below the list, so the list's items are hit before the blocker.
  bc->SetSortingOrder(kListSortingOrder - 1);
  blocker->Add<GraphicRaycaster>();
  blocker->Add<Image>()->SetColor(Color::clear());
  blocker->Add<Button>()->onClick.Add([me] {
    if (Dropdown* d = me.Get()) d->Hide();
  });
  blocker_ = blocker;

  GameObject* list = CreateUIObject("Dropdown List", gameObject());
  auto* lrt = static_cast<RectTransform*>(list->transform());
  // Anchored to the dropdown's bottom edge with the pivot at the top, the list hangs below it;
  // three options of height 40 make it 120 high.
  lrt->SetAnchors({0, 0}, {1, 0});
  lrt->SetPivot({0.5f, 1});
  lrt->SetSizeDelta({0, h * static_cast<float>(options_.size())});
  lrt->SetAnchoredPosition({0, 0});
  auto* lc = list->Add<Canvas>();
  lc->SetOverrideSorting(true);
  lc->SetSortingOrder(kListSortingOrder);
  list->Add<GraphicRaycaster>();
  auto* bg = list->Add<Image>();
  bg->SetSprite(listSprite_);
  bg->SetColor(listColor_);
  for (size_t i = 0; i < options_.size(); ++i) {
    GameObject* item = CreateUIObject("Item " + std::to_string(i) + ": " + options_[i].text, list);
    auto* irt = static_cast<RectTransform*>(item->transform());
    irt->SetAnchors({0, 1}, {1, 1});
    irt->SetPivot({0.5f, 1});
    irt->SetSizeDelta({0, h});
    // Items stack downwards from the list's top edge: at height 40 they sit at 0, -40 and -80.
    irt->SetAnchoredPosition({0, -h * static_cast<float>(i)});
    auto* img = item->Add<Image>();
    img->SetSprite(itemSprite_);
    img->SetColor(static_cast<int>(i) == value_ ? selectedItemColor_ : itemColor_);
    const int index = static_cast<int>(i);
    item->Add<Button>()->onClick.Add([me, index] {
      if (Dropdown* d = me.Get()) d->OnItemChosen(index);
    });
    GameObject* label = CreateUIObject("Item Label", item);
    auto* trt = static_cast<RectTransform*>(label->transform());
    trt->SetAnchors({0, 0}, {1, 1});
    trt->SetSizeDelta({-20, 0});
    trt->SetAnchoredPosition({0, 0});
    auto* t = label->Add<Text>();
    t->SetText(options_[i].text);
    t->SetFontSize(fontSize_);
    t->SetColor(textColor_);
    t->SetAlignment(TextAlign::MiddleLeft);
    // The label draws over its item and would be hit first; left out, it lets the item's own image
    // take the hit.
    t->SetRaycastTarget(false);
  }
  list_ = list;
}

// Can be called with nothing open, since empty references are skipped; OnDisable and OnDestroy
// rely on this.
void Dropdown::Hide() {
  if (GameObject* l = list_.Get()) GameObject::Destroy(l);
  if (GameObject* b = blocker_.Get()) GameObject::Destroy(b);
  list_.Reset();
  blocker_.Reset();
}

void Dropdown::OnItemChosen(int index) {
  SetValue(index);
  Hide();
}

void Dropdown::OnDisable() {
  // The blocker lives under the root canvas, so disabling the dropdown would not take it off the
  // screen without this call.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnDestroy() { Hide(); }

}  // namespace engine

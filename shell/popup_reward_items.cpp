/*
 * Shows a set of rewards as icons with counts in up to two centred rows, and starts the effects
 * that go with them. The Open variants fill two parallel arrays, item and count per slot, and
 * UpdateGrid turns these into visible views and positions. Start reads the same arrays for the
 * coin effects, so an Open has to come before it. Start raises the currency bar above the popups,
 * and OnEventClose lowers it again.
 */
#include "shell/popup_reward_items.h"

#include <algorithm>

#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_hooks.h"
#include "shell/sound_sfx.h"
#include "shell/ui_overlay_effect_manager.h"
#include "shell/ui_style.h"

namespace oak {
namespace {

// Lays the shown views of one row side by side around the row's centre.
void LayRow(const std::array<engine::Ref<ItemRewardView>, PopupRewardItems::kSlots>& views, int first, int count) {
  // Counted first because hidden views take up no room, so the row's width depends on how many are
  // active. UpdateGrid has to set the views' active state before this runs.
  int shown = 0;
  for (int i = first; i < first + count; ++i) {
    if (views[i] && views[i]->gameObject()->activeSelf()) ++shown;
  }
  // More than four icons are packed closer, with a gap of 4 instead of 24.
  const float pitch = ui::layout::kIconSize + (shown > 4 ? 4.0f : 24.0f);
  // Centres the row on 0: three views land at -pitch, 0 and +pitch, and two at half a pitch to
  // each side.
  float x = -(shown - 1) * pitch * 0.5f;
  for (int i = first; i < first + count; ++i) {
    ItemRewardView* v = views[i].Get();
    if (!v || !v->gameObject()->activeSelf()) continue;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(v->transform())) rt->SetAnchoredPosition({x, 0});
    x += pitch;
  }
}

}  // namespace

void PopupRewardItems::Open(const std::vector<RewardItemData>& data) {
  BaseOpen();
  if (ObjUserCSRewardPanel) ObjUserCSRewardPanel->SetActive(false);
  int n = static_cast<int>(data.size());
  // Up to four items stay in one row; beyond that the first row takes the odd one. Seven items
  // give 4 and 3. Thirteen give 7 and 6, cut to 6 and 6, so the last item is not shown.
  int second = n > 4 ? n / 2 : 0;
  int firstRow = n - second;
  // More than twelve: six in each row.
  firstRow = std::min(firstRow, kRowSlots);
  second = std::min(second, kRowSlots);
  int next = 0;
  // Slots without an item are set to None, which hides their views, so nothing stays from an
  // earlier Open. Empty data hides them all.
  for (int i = 0; i < kRowSlots; ++i) {
    bool fill = i < firstRow;
    rewardItemIndex[i] = fill ? data[next].item_index : ServerItemIndex::None;
    rewardCount[i] = fill ? data[next].value : 0;
    if (fill) ++next;
  }
  for (int i = 0; i < kRowSlots; ++i) {
    bool fill = i < second;
    // The second row starts at slot kRowSlots even when the first is not full. UpdateGrid relies
    // on this when it tests that one slot to see whether there is a second row.
    rewardItemIndex[kRowSlots + i] = fill ? data[next].item_index : ServerItemIndex::None;
    rewardCount[kRowSlots + i] = fill ? data[next].value : 0;
    if (fill) ++next;
  }
  UpdateGrid();
}

void PopupRewardItems::Open(ServerItemIndex itemIndex, int value) {
  BaseOpen();
  if (ObjUserCSRewardPanel) ObjUserCSRewardPanel->SetActive(false);
  rewardItemIndex.fill(ServerItemIndex::None);
  rewardCount.fill(0);
  rewardItemIndex[0] = itemIndex;
  rewardCount[0] = value;
  UpdateGrid();
}

void PopupRewardItems::OpenUserCSReward(ServerItemIndex itemIndex, int value, const std::string& csRewardMessage) {
  BaseOpen();
  // Switched on before UpdateGrid, which reads the panel's state to move the rows down.
  if (ObjUserCSRewardPanel) ObjUserCSRewardPanel->SetActive(true);
  if (TextUserCSRewardMessage) TextUserCSRewardMessage->SetText(csRewardMessage);
  rewardItemIndex[0] = itemIndex;
  rewardCount[0] = value;
  UpdateGrid();
}

void PopupRewardItems::UpdateGrid() {
  auto& iconOf = PopupUiHooks::Current().rewardItemSprite;
  for (int i = 0; i < kSlots; ++i) {
    ItemRewardView* v = rewardItemViews[i].Get();
    if (!v) continue;
    bool shown = rewardItemIndex[i] != ServerItemIndex::None;
    v->gameObject()->SetActive(shown);
    if (!shown) continue;
    // An item the icon table does not know shows its count and no icon.
    std::string sprite = iconOf ? iconOf(rewardItemIndex[i]) : std::string();
    if (engine::Image* icon = v->rewardIcon.Get()) {
      icon->SetSprite(sprite);
      icon->gameObject()->SetActive(!sprite.empty());
      if (sprite.empty())
        engine::Log::Warning("[Popup] reward item " + std::to_string(static_cast<int>(rewardItemIndex[i])) +
                             " has no icon");
    }
    if (engine::Text* t = v->rewardCount.Get())
      t->SetText(PlayerDataManager::GetRewardCountValue(rewardItemIndex[i], rewardCount[i]));
  }
  if (group1) group1->SetActive(true);
  // Rows are filled from their first slot, so that slot alone tells whether the row is used.
  bool secondRow = rewardItemIndex[kRowSlots] != ServerItemIndex::None;
  if (group2) group2->SetActive(secondRow);
  // The rows fill the body, below the support message when it shows; one row sits in the
  // middle of the space two would take.
  if (engine::GameObject* rows = group1 ? group1->parent() : nullptr) {
    bool cs = ObjUserCSRewardPanel && ObjUserCSRewardPanel->activeSelf();
    if (auto* rt = dynamic_cast<engine::RectTransform*>(rows->transform()))
      rt->SetAnchoredPosition({0, cs ? -52.0f : 0});
  }
  // Distance between the centres of the two rows; each sits half of it from the middle, while a
  // single row sits at 0.
  const float rowGap = ui::layout::kIconSize + 64;
  if (auto* rt = group1 ? dynamic_cast<engine::RectTransform*>(group1->transform()) : nullptr)
    rt->SetAnchoredPosition({0, secondRow ? rowGap * 0.5f : 0});
  if (auto* rt = group2 ? dynamic_cast<engine::RectTransform*>(group2->transform()) : nullptr)
    rt->SetAnchoredPosition({0, -rowGap * 0.5f});
  // Comes after the loop above has shown and hidden the views, since the layout counts the active
  // ones.
  LayRow(rewardItemViews, 0, kRowSlots);
  LayRow(rewardItemViews, kRowSlots, kRowSlots);
}

void PopupRewardItems::OnEventClose() {
  // The base call may close the popup, so what follows uses only the shared hooks and none of its
  // members.
  Popup::OnEventClose();
  PopupUiHooks& h = PopupUiHooks::Current();
  if (h.setHoldOnUpdateCoin) h.setHoldOnUpdateCoin(false);
  if (h.setCoinCurrencyMenuLayer) h.setCoinCurrencyMenuLayer(false);
}

void PopupRewardItems::Start() {
  enableOpenCloseSound = false;
  SoundSFX::Play(SFXIndex::DailyBonusGet);
  PopupUiHooks& h = PopupUiHooks::Current();
  if (h.setCoinCurrencyMenuLayer) h.setCoinCurrencyMenuLayer(true);
  if (UIOverlayEffectManager* fx = UIOverlayEffectManager::Instance()) fx->ShowEffectRibbonFireworks();
  for (int i = 0; i < kSlots; ++i) {
    ItemRewardView* v = rewardItemViews[i].Get();
    // The effect starts at the icon, or at the view if it has no icon; with no view the hook
    // receives null.
    engine::Transform* from = v && v->rewardIcon ? v->rewardIcon->transform() : (v ? v->transform() : nullptr);
    // Each coin slot starts its own effect, so two coin rewards give two.
    if (rewardItemIndex[i] == ServerItemIndex::SoftCoin && h.showGetSoftCoinEffect)
      h.showGetSoftCoinEffect(from, rewardCount[i]);
    else if (rewardItemIndex[i] == ServerItemIndex::Coin && h.showGetCoinEffect)
      h.showGetCoinEffect(from, rewardCount[i]);
  }
}

}  // namespace oak

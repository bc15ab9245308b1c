/*
 * Builds the hot news, fan page, cross promotion and rating popups and runs their button presses.
 * Registration ties each builder to a template name; a builder lays out the frame, stores the
 * parts in the popup's fields and wires the buttons, and the popup's Start then adjusts what was
 * built. Rewards follow one order: the local flag is dropped, the lasting mark is set, the item is
 * granted, the store is saved, and only then does the reward popup open. The lasting marks live in
 * the obscured store, which is what stops a second reward in a later run.
 */
#include "online/online_popups.h"

#include "data/item_earned_by.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_hooks.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/pool/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "online/market_version_checker.h"
#include "online/server_settings.h"
#include "online/tb_cross_promotion.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/popup_templates.h"
#include "shell/ui_style.h"

namespace oak {

namespace {

std::string Lang(const char* key) { return LocalizingStringManager::Lang(key); }

// Bytes that can't be decoded give an empty texture, which callers test for; the filter is set
// only on a real one.
engine::Texture2D Decode(const std::vector<uint8_t>& bytes) {
  engine::Texture2D t = engine::Texture2D::Decode(bytes);
  if (t) t.SetFilterMode(engine::FilterMode::Point);
  return t;
}

// The reward popup over the closing one; the reward is already granted.
void OpenRewardPopup(ServerItemIndex item, int value) {
  PopupManager* pm = PopupManager::Instance();
  // With no popup manager the display is skipped, which costs the player nothing.
  if (!pm) return;
  if (auto reward = pm->Create<PopupRewardItems>(PopupType::PopupRewardItems)) reward->Open(item, value);
}

// An empty address is normal when a setting or table has none: it's logged and nothing opens.
void OpenUrl(const std::string& url) {
  if (url.empty()) {
    engine::Log::Warning("[Popup] no address to open");
    return;
  }
  PlayerDataHooks::Current().flow->OpenUrl(url);
}

// Wires a button to a method of the popup. The handler holds a Ref rather than the raw pointer, so
// a press that comes after the popup is gone, or while it is waiting to be destroyed, does
// nothing. A missing button is skipped.
template <class P, class Fn>
void OnClick(engine::Button* button, P* popup, Fn fn) {
  if (!button) return;
  engine::Ref<P> ref(popup);
  button->onClick.Add([ref, fn] {
    if (P* p = ref.Get(); p && !p->IsPendingDestroy()) (p->*fn)();
  });
}

// The common start of each builder: adds the popup component, builds the titled frame and connects
// the close button. The frame parts go back through `f`, because the builders still need its body,
// panel and button row.
template <class P>
P* Frame(engine::GameObject& root, const char* titleKey, float height, ui::PopupFrame& f) {
  auto* p = root.Add<P>();
  ui::PopupFrameSpec spec;
  spec.height = height;
  spec.title = Lang(titleKey);
  f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  if (f.close) {
    OnClick(f.close, static_cast<Popup*>(p), &Popup::OnEventClose);
    p->CloseTweeningButtons.push_back(f.close->gameObject());
  }
  return p;
}

engine::Vector2 BodySize(const ui::PopupFrame& f) {
  return static_cast<engine::RectTransform*>(f.body->transform())->sizeDelta();
}

void BuildHotNews(engine::GameObject& root) {
  ui::PopupFrame f;
  auto* p = Frame<PopupHotNews>(root, "POPUP_HOT_NEWS_TITLE", 760, f);
  engine::Vector2 body = BodySize(f);
  // The bottom 80 units are left for the reward label. Counted from the centre of a body 500 high,
  // the picture is 420 high and spans -170 to 250, while the label, 64 high at -218, spans -250 to
  // -186.
  engine::GameObject* thumb = ui::MakeRect(f.body, "Thumbnail", {body.x, body.y - 80}, {0, 40});
  p->ThumbnailImage = thumb->Add<engine::RawImage>();
  engine::GameObject* label = ui::MakeRect(f.body, "RewardLabel", {body.x, 64}, {0, -body.y * 0.5f + 32});
  ui::MakeIcon(label, "Coin", ui::ItemIconSprite(ServerItemIndex::Coin), {-60, 0}, 56);
  // The "0" is a placeholder; Start writes the real amount and may hide the whole label.
  p->TextRewardValue = ui::MakeText(label, "Value", "0", ui::TextRole::Counter, {120, 56}, {30, 0});
  ui::ButtonParts link = ui::MakeButton(f.panel, "ButtonLink", ui::ButtonKind::Primary, Lang("POPUP_HOT_NEWS_LINK"),
                                        {0, f.buttonRowY}, ui::layout::kSingleButtonSize);
  OnClick(link.button, p, &PopupHotNews::OnEventPressLink);
  p->DefaultTweeningButtons.push_back(link.image->gameObject());
}

void BuildFanPage(engine::GameObject& root) {
  ui::PopupFrame f;
  auto* p = Frame<PopupLikfeFanpage>(root, "POPUP_FAN_PAGE_TITLE", 520, f);
  engine::Vector2 body = BodySize(f);
  ui::MakeText(f.body, "Message", Lang("POPUP_FAN_PAGE_DESC"), ui::TextRole::Body, {body.x, body.y - 70}, {0, 35});
  ui::ButtonParts link = ui::MakeButton(f.panel, "ButtonLink", ui::ButtonKind::Primary, Lang("POPUP_FAN_PAGE_BUTTON"),
                                        {0, f.buttonRowY}, ui::layout::kSingleButtonSize);
  p->TextButton = link.label;
  // The reward label sits on the button beside its text: a soft-coin icon and the amount.
  engine::GameObject* reward = ui::MakeRect(link.image->gameObject(), "Reward", {140, 60}, {-100, 0});
  ui::MakeIcon(reward, "SoftCoin", ui::ItemIconSprite(ServerItemIndex::SoftCoin), {-30, 0}, 48);
  ui::MakeText(reward, "Value", std::to_string(PopupLikfeFanpage::kRewardSoftCoins), ui::TextRole::Small, {80, 48},
               {30, 0});
  p->ObjReward = reward;
  // Moves the text right to make room for the reward on its left. Start moves it again when there
  // is no reward to show.
  static_cast<engine::RectTransform*>(link.label->transform())->SetAnchoredPositionX(60);
  OnClick(link.button, p, &PopupLikfeFanpage::OnEventPressLink);
  p->DefaultTweeningButtons.push_back(link.image->gameObject());
}

// The maker's other game: its front picture (a view served by the cross promotion) opens the
// promotion's address, as does the button under it.
void BuildCrossPromotion(engine::GameObject& root) {
  ui::PopupFrame f;
  // A plain Popup is enough here, since the picture's view component handles the press and the
  // popup only has to close.
  auto* p = Frame<Popup>(root, "POPUP_CROSS_PROMOTION_TITLE", 760, f);
  engine::Vector2 body = BodySize(f);
  engine::GameObject* picture = ui::MakeRect(f.body, "CrossPromotionPopup", {body.x, body.y}, {0, 0});
  auto* image = picture->Add<engine::RawImage>();
  auto* view = picture->Add<TbCrossPromotionImage>();
  view->Source = TbXPMSource::Popup;
  view->ShowHideObject = picture;
  view->TargetImage = image;
  auto* tap = picture->Add<engine::Button>();
  // Both buttons share one handler, which goes through a Ref so that it does nothing once the view
  // is gone.
  engine::Ref<TbCrossPromotionImage> ref(view);
  auto press = [ref] {
    if (TbCrossPromotionImage* v = ref.Get()) v->OnPressDownloadButton();
  };
  tap->onClick.Add(press);
  ui::ButtonParts go =
      ui::MakeButton(f.panel, "ButtonDownload", ui::ButtonKind::Primary, Lang("POPUP_CROSS_PROMOTION_BUTTON"),
                     {0, f.buttonRowY}, ui::layout::kSingleButtonSize);
  go.button->onClick.Add(press);
  p->DefaultTweeningButtons.push_back(go.image->gameObject());
}

void BuildRating(engine::GameObject& root) {
  ui::PopupFrame f;
  auto* p = Frame<PopupRating>(root, "POPUP_RATING_TITLE", 520, f);
  engine::Vector2 body = BodySize(f);
  ui::MakeText(f.body, "Message", Lang("POPUP_RATING_DESC"), ui::TextRole::Body, body);
  // A small empty rect, kept in the popup as a position and drawing nothing itself.
  p->PosChar = ui::MakeRect(f.panel, "PosChar", {10, 10}, {0, 300});
  ui::ButtonParts rate = ui::MakeButton(f.panel, "ButtonRate", ui::ButtonKind::Primary, Lang("POPUP_RATING_BUTTON"),
                                        {0, f.buttonRowY}, ui::layout::kSingleButtonSize);
  OnClick(rate.button, p, &PopupRating::OnPressRating);
  p->DefaultTweeningButtons.push_back(rate.image->gameObject());
}

}  // namespace

// ---------------------------------------------------------------- hot news

std::string PopupHotNews::RewardedKey(int version) { return "HotNews_" + std::to_string(version) + "_Rewarded"; }

// The mark belongs to one news version: version 3 is looked up as "HotNews_3_Rewarded", so a new
// version can pay again. Without a table, version 0 is asked for.
bool PopupHotNews::IsRewarded() {
  const ServerDataTable* t = ServerDataTable::Existing();
  return engine::ObscuredPrefs::GetBool(RewardedKey(t ? t->HotNewsVersion : 0), false);
}

void PopupHotNews::Start() {
  const ServerDataTable* t = ServerDataTable::Instance();
  int coins = t ? t->HotNewsRewardCoinValue : 0;
  // An amount of 0 counts as no reward, so the press neither sets the mark nor opens a reward
  // popup.
  enableReward = !IsRewarded() && coins != 0;
  if (auto* text = TextRewardValue.Get()) {
    text->SetText(std::to_string(coins));
    // The parent holds the coin icon as well as the number, so both are hidden together.
    if (auto* label = text->gameObject()->parent()) label->SetActive(enableReward);
  }
  auto name = t ? t->HotNewsImageFileName() : std::nullopt;
  // A picture already on disk is shown at once. No name, no file, a failed read or a failed decode
  // all fall through to the task below.
  if (name) {
    const std::string path = engine::DataFolder::PathOf(*name);
    if (engine::Files::IsFile(path)) {
      if (auto bytes = engine::Files::ReadBytes(path)) {
        if (engine::Texture2D tex = Decode(*bytes)) {
          Show(tex);
          return;
        }
      }
    }
  }
  StartTask(WaitForPicture());
}

// Starts a download only when none is running, then looks once a frame until the table holds a
// picture. If the download brings none, the loop goes on waiting for as long as the task runs.
engine::Task<> PopupHotNews::WaitForPicture() {
  ServerDataTable* t = ServerDataTable::Instance();
  if (t && !t->IsDownloadingHotNewsImage) co_await t->DownloadHotNewsImage();
  while (true) {
    t = ServerDataTable::Existing();  // read again after every wait
    if (t && t->HotNewsThumbTexture) break;
    co_await engine::NextFrame();
  }
  Show(Decode(*t->HotNewsThumbTexture));
}

// The popup owns the texture it shows and destroys the former one on replacement. The comparison
// keeps it from destroying a texture that is handed in a second time.
void PopupHotNews::Show(engine::Texture2D texture) {
  if (texture_ && !(texture_ == texture)) texture_.Destroy();
  texture_ = texture;
  if (auto* img = ThumbnailImage.Get()) img->SetTexture(texture_.id());
}

// The texture is released here, before the base class does its own clean-up.
void PopupHotNews::OnDestroy() {
  if (texture_) texture_.Destroy();
  Popup::OnDestroy();
}

// Everything the press needs, including the popup's name, is copied before OnEventClose, so the
// steps after it don't depend on the popup's fields.
void PopupHotNews::OnEventPressLink() {
  const ServerDataTable* t = ServerDataTable::Instance();
  const int version = t ? t->HotNewsVersion : 0;
  const int coins = t ? t->HotNewsRewardCoinValue : 0;
  const std::string link = t ? t->HotNewsLinkUrl : std::string();
  const bool reward = enableReward;
  enableReward = false;  // one press, one reward
  const std::string name = PopupName();
  OnEventClose();
  if (reward) {
    // Granted and saved first; the reward popup only shows it.
    engine::ObscuredPrefs::SetBool(RewardedKey(version), true);
    if (PlayerDataManager* p = PlayerDataManager::Instance()) {
      p->RewardServerItem(ServerItemIndex::Coin, coins, ItemEarnedBy::HotNewsReward, "RewardByCrossPromotion", name, 0,
                          false);
    }
    // Written after both the mark and the grant, so one save covers the two.
    engine::ObscuredPrefs::Save();
    OpenRewardPopup(ServerItemIndex::Coin, coins);
  }
  // Runs with or without a reward; later presses still open the link.
  OpenUrl(link);
}

// ---------------------------------------------------------------- fan page

void PopupLikfeFanpage::Start() {
  // One mark for good, with no version in its key: the fan page pays a single time.
  enableReward = !engine::ObscuredPrefs::GetBool(kClickedKey, false);
  if (auto* o = ObjReward.Get()) o->SetActive(enableReward);
  if (!enableReward) {
    if (auto* text = TextButton.Get()) {
      // With the reward label hidden, the text leaves the place the builder gave it beside the
      // icon.
      static_cast<engine::RectTransform*>(text->transform())->SetAnchoredPositionX(kButtonTextXWithoutReward);
    }
  }
}

// Only the rewarded press closes the popup. Once the reward is taken, a press just opens the page
// and the popup stays.
void PopupLikfeFanpage::OnEventPressLink() {
  if (enableReward) {
    enableReward = false;
    engine::ObscuredPrefs::SetBool(kClickedKey, true);
    // The marker is hidden only in the lobby scene, and only if a callback for it was set.
    if (PlayerDataHooks::Current().flow->IsLobbyScene() && hideLobbyRewardMarker) hideLobbyRewardMarker();
    if (PlayerDataManager* p = PlayerDataManager::Instance()) {
      p->RewardServerItem(ServerItemIndex::SoftCoin, kRewardSoftCoins, ItemEarnedBy::Fanpange_Reward, "RewardByFanPage",
                          "RewardByFanPage", 0, false);
    }
    engine::ObscuredPrefs::Save();
    OnEventClose();
    OpenRewardPopup(ServerItemIndex::SoftCoin, kRewardSoftCoins);
  }
  OpenUrl(ServerSettings::Current().fan_page);
}

// ---------------------------------------------------------------- rating

std::string PopupRating::StoreURL() {
  // The bundle id is appended with nothing between, so the setting must end where the id begins.
  // An empty setting gives an empty address, which OpenUrl refuses.
  const std::string& page = ServerSettings::Current().store_page;
  return page.empty() ? std::string() : page + MarketVersionChecker::kBundleId;
}

void PopupRating::OnPressRating() {
  OnEventClose();
  // The in-app review needs both callbacks set and the first to answer true; in every other case
  // the store page is opened.
  if (isEnableAndroidInAppReview && isEnableAndroidInAppReview() && launchAndroidInAppReview) {
    launchAndroidInAppReview();
  } else {
    OpenUrl(StoreURL());
  }
}

// Must run before any of these popups is created. Each list entry repeats the template name its
// builder is registered under, so the two strings have to be changed together.
void RegisterOnlinePopupTemplates() {
  engine::Templates::Register("PopupHotNews", BuildHotNews);
  engine::Templates::Register("PopupLikeFanPage", BuildFanPage);
  engine::Templates::Register("PopupRating", BuildRating);
  engine::Templates::Register("PopupCrossPromotion", BuildCrossPromotion);
  AddPopupListEntry(PopupType::PopupCrossPromotion, "PopupCrossPromotion");
  AddPopupListEntry(PopupType::PopupHotNews, "PopupHotNews");
  AddPopupListEntry(PopupType::PopupLikeFanPage, "PopupLikeFanPage");
  AddPopupListEntry(PopupType::PopupRating, "PopupRating");
}

}  // namespace oak

/*
 * Builds the object trees of the shared popups, the alert strip and the reward sparks, and keeps
 * the table that tells the popup manager which template serves which popup type.
 * RegisterCommonPopupTemplates fills the table with the common entries and registers a builder
 * under each template name; other screens add theirs through AddPopupListEntry. A popup builder
 * adds the popup's component to the root it is given, lays out a frame, stores the widgets the
 * component needs later and binds the buttons. The table is one static list shared by all of
 * these, and the popup list template copies it at the moment it is built, so later entries do not
 * reach that copy.
 */
#include "shell/popup_templates.h"

#include <utility>
#include <vector>

#include "data/localizing_string_manager.h"
#include "engine/core/engine.h"
#include "engine/pool/templates.h"
#include "engine/tween/ui_tweener.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "shell/popup_common.h"
#include "shell/popup_delete_account.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/simple_alert.h"
#include "shell/ui_overlay_effect_manager.h"
#include "shell/ui_style.h"

namespace oak {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace L = ui::layout;

std::string Lang(const char* key) { return LocalizingStringManager::Lang(key); }

// The list the "PopupList" template builds: the common popups, then whatever other screens add.
std::vector<std::pair<PopupType, std::string>>& ListEntries() {
  // Created on first use, so other files can add entries whatever the order of static
  // initialisation.
  static std::vector<std::pair<PopupType, std::string>> entries;
  return entries;
}

void DefaultEntries() {
  auto& e = ListEntries();
  // This also runs on every engine reset, so entries added by other screens are dropped then and
  // have to be added again.
  e.clear();
  // The alarm and app-quit templates are registered below but have no entry here, so this default
  // table does not lead to them by type.
  e.emplace_back(PopupType::PopupCommonYesNo, popup_template::kCommonYesNo);
  e.emplace_back(PopupType::PopupCommonInfo, popup_template::kCommonInfo);
  e.emplace_back(PopupType::PopupConnectionLost, popup_template::kConnectionLost);
  e.emplace_back(PopupType::PopupInAppPurchaseFailed, popup_template::kPurchaseFailed);
  e.emplace_back(PopupType::PopupAdLoading, popup_template::kAdLoading);
  e.emplace_back(PopupType::PopupRewardItems, popup_template::kRewardItems);
  e.emplace_back(PopupType::PopupDeleteAccount, popup_template::kDeleteAccount);
}

// Button clicks reach the popup through a handle: a click on a popup being destroyed does nothing.
template <class P, class Fn>
void OnClick(engine::Button* button, P* popup, Fn fn) {
  // A null button is accepted and simply gets no listener.
  if (!button) return;
  engine::Ref<P> ref(popup);
  button->onClick.Add([ref, fn] {
    if (P* p = ref.Get(); p && !p->IsPendingDestroy()) (p->*fn)();
  });
}

// Takes the popup as its base class. OnEventClose is virtual, so the close button still runs the
// override of the actual popup.
void CommonFrame(GameObject& root, Popup* p, ui::PopupFrame& f) {
  p->MainView = f.mainView;
  if (f.close) {
    OnClick(f.close, p, &Popup::OnEventClose);
    p->CloseTweeningButtons.push_back(f.close->gameObject());
  }
}

engine::Text* BodyText(const ui::PopupFrame& f, const std::string& text) {
  // The message box takes its size from the frame's body, so a different popup height in the spec
  // carries over to the text.
  auto* rt = static_cast<engine::RectTransform*>(f.body->transform());
  return ui::MakeText(f.body, "Message", text, ui::TextRole::Body, rt->sizeDelta());
}

// A title, a message and one button: the info and alarm popups and their variants.
template <class P>
void BuildOneButtonPopup(GameObject& root, const char* titleKey, const char* messageKey, ui::ButtonKind kind) {
  // P must offer TextTitle, TextMessage and TextButton on top of Popup; the handles stored there
  // let the opener replace the texts.
  auto* p = root.Add<P>();
  ui::PopupFrameSpec spec;
  spec.height = 440;
  spec.title = Lang(titleKey);
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  CommonFrame(root, p, f);
  p->TextTitle = f.title;
  // A null message key leaves the message empty, for popups whose text is supplied when they open.
  p->TextMessage = BodyText(f, messageKey ? Lang(messageKey) : std::string());
  Vector2 size = L::kSingleButtonSize;
  // Measured up from the panel's lower edge: with a height of 440 that edge is at -220, then come
  // the padding and half the button's height, since the position is that of the button's centre.
  ui::ButtonParts ok = ui::MakeButton(f.panel, "ButtonOK", kind, Lang("BUTTON_OK"),
                                      {0, -spec.height * 0.5f + L::kPadding + size.y * 0.5f}, size);
  p->TextButton = ok.label;
  OnClick(ok.button, static_cast<Popup*>(p), &Popup::OnEventOK);
  p->DefaultTweeningButtons.push_back(ok.image->gameObject());
}

void BuildYesNo(GameObject& root) {
  auto* p = root.Add<PopupCommonYesNo>();
  ui::PopupFrameSpec spec;
  spec.height = 460;
  spec.title = Lang("POPUP_COMMON_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  CommonFrame(root, p, f);
  p->TextTitle = f.title;
  p->TextMessage = BodyText(f, std::string());
  // Of two places in the row, index 0 is the left one and index 1 the right one.
  ui::ButtonParts no = ui::MakeButton(f.panel, "ButtonNo", ui::ButtonKind::Secondary, Lang("BUTTON_NO"),
                                      ui::ButtonRowPosition(0, 2, f.buttonRowY));
  ui::ButtonParts yes = ui::MakeButton(f.panel, "ButtonYes", ui::ButtonKind::Primary, Lang("BUTTON_YES"),
                                       ui::ButtonRowPosition(1, 2, f.buttonRowY));
  p->TextButtonNo = no.label;
  p->TextButtonYes = yes.label;
  OnClick(yes.button, static_cast<Popup*>(p), &Popup::OnEventOK);
  // No and the frame's close button run the same handler, so both count as closing.
  OnClick(no.button, static_cast<Popup*>(p), &Popup::OnEventClose);
  p->DefaultTweeningButtons.push_back(no.image->gameObject());
  p->DefaultTweeningButtons.push_back(yes.image->gameObject());
}

void BuildAppQuit(GameObject& root) {
  auto* p = root.Add<PopupAppQuit>();
  ui::PopupFrameSpec spec;
  spec.height = 440;
  spec.title = Lang("POPUP_ANDROID_GAME_QUIT_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  if (f.close) {
    OnClick(f.close, static_cast<Popup*>(p), &Popup::OnEventClose);
    p->CloseTweeningButtons.push_back(f.close->gameObject());
  }
  // The message is fixed, so unlike in the other popups no handle to it is kept.
  BodyText(f, Lang("POPUP_ANDROID_GAME_QUIT_DESC"));
  ui::ButtonParts cancel = ui::MakeButton(f.panel, "ButtonCancel", ui::ButtonKind::Secondary, Lang("BUTTON_CANCEL"),
                                          ui::ButtonRowPosition(0, 2, f.buttonRowY));
  ui::ButtonParts quit = ui::MakeButton(f.panel, "ButtonQuit", ui::ButtonKind::Danger, Lang("BUTTON_QUIT"),
                                        ui::ButtonRowPosition(1, 2, f.buttonRowY));
  OnClick(cancel.button, static_cast<Popup*>(p), &Popup::OnEventClose);
  // Bound with the popup's own type because it calls PopupAppQuit's version of OnEventOK; Cancel
  // needs only the base close.
  OnClick(quit.button, p, &PopupAppQuit::OnEventOK);
  p->DefaultTweeningButtons = {cancel.image->gameObject(), quit.image->gameObject()};
}

void BuildAdLoading(GameObject& root) {
  auto* p = root.Add<PopupAdLoading>();
  ui::PopupFrameSpec spec;
  spec.height = 420;
  // No button row: the frame's close button is the only one this popup can have.
  spec.buttonRow = false;
  spec.title = Lang("POPUP_AD_LOADING_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  CommonFrame(root, p, f);
  engine::Image* spin = ui::MakeImage(f.body, "Spinner", "ui_spinner", {120, 120}, {0, 40});
  // Radial fill suits a part-circle spinner. The builder sets no motion; the image is handed to
  // the component through p->spinner.
  spin->SetType(engine::ImageType::Filled);
  spin->SetFillMethod(engine::FillMethod::Radial360);
  spin->SetFillOrigin(2);
  spin->SetRaycastTarget(false);
  p->spinner = spin;
  ui::MakeText(f.body, "Message", Lang("POPUP_AD_LOADING_DESC"), ui::TextRole::Body, {spec.width - 2 * L::kPadding, 60},
               {0, -70});
  p->tweeningObjects.push_back({0.25f, 0.26f, spin->gameObject()});
}

void BuildRewardItems(GameObject& root) {
  auto* p = root.Add<PopupRewardItems>();
  ui::PopupFrameSpec spec;
  spec.width = L::kPanelWideWidth;
  spec.height = 600;
  // Without a close button, Claim is the only button bound here, and it ends in OnEventClose. That
  // is why CommonFrame is not used and MainView is set directly.
  spec.closeButton = false;
  spec.title = Lang("POPUP_REWARD_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;

  auto* bodyRt = static_cast<engine::RectTransform*>(f.body->transform());
  Vector2 body = bodyRt->sizeDelta();
  // The support message sits in a well at the top of the body; the rows fill the rest.
  engine::Image* well =
      ui::MakeImage(f.body, "UserCSRewardPanel", ui::sprite::kInset, {body.x, 96}, {0, body.y * 0.5f - 48}, true);
  well->SetRaycastTarget(false);
  p->ObjUserCSRewardPanel = well->gameObject();
  p->TextUserCSRewardMessage =
      ui::MakeText(well->gameObject(), "Message", std::string(), ui::TextRole::Small, {body.x - 24, 88});
  // Starts hidden, so a reward without a support message shows no empty panel.
  well->gameObject()->SetActive(false);

  // The rows take what the well leaves. The well covers the top 96 units; this area is 104 shorter
  // than the body and centred 52 lower, so its bottom meets the body's bottom and a gap of 8 stays
  // under the well.
  GameObject* rows = ui::MakeRect(f.body, "Rows", {body.x, body.y - 104}, {0, -52});
  // Both rows, and the slots inside them, are left at the default position; this builder does not
  // spread them out.
  GameObject* g1 = ui::MakeRect(rows, "Group1", {body.x, 136});
  GameObject* g2 = ui::MakeRect(rows, "Group2", {body.x, 136});
  p->group1 = g1;
  p->group2 = g2;
  for (int i = 0; i < PopupRewardItems::kSlots; ++i) {
    // Slots 0 to 5 go into the first row and 6 to 11 into the second. The index i also names the
    // slot in rewardItemViews, so the order must agree with the item and count arrays of the
    // component.
    GameObject* row = i < PopupRewardItems::kRowSlots ? g1 : g2;
    GameObject* slot = ui::MakeRect(row, "Item" + std::to_string(i), {L::kIconSize, 136});
    auto* view = slot->Add<ItemRewardView>();
    view->rewardIcon = ui::MakeIcon(slot, "Icon", "icon_coin", {0, 20});
    view->rewardCount = ui::MakeText(slot, "Count", "x0", ui::TextRole::Counter, {L::kIconSize + 40, 40}, {0, -50});
    p->rewardItemViews[i] = view;
    p->ListTweenObjects.push_back(slot);
  }
  Vector2 size = L::kSingleButtonSize;
  ui::ButtonParts claim = ui::MakeButton(f.panel, "ButtonClaim", ui::ButtonKind::Primary, Lang("BUTTON_CLAIM"),
                                         {0, -spec.height * 0.5f + L::kPadding + size.y * 0.5f}, size);
  OnClick(claim.button, p, &PopupRewardItems::OnPressClaim);
  p->DefaultTweeningButtons.push_back(claim.image->gameObject());
}

void BuildDeleteAccount(GameObject& root) {
  auto* p = root.Add<PopupDeleteAccount>();
  ui::PopupFrameSpec spec;
  spec.height = 560;
  spec.title = Lang("POPUP_DELETEACCOUNT_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  CommonFrame(root, p, f);
  auto* bodyRt = static_cast<engine::RectTransform*>(f.body->transform());
  Vector2 body = bodyRt->sizeDelta();
  Vector2 bodyPos = bodyRt->anchoredPosition();
  const char* texts[3] = {"POPUP_DELETEACCOUNT_STEP1_DESC", "POPUP_DELETEACCOUNT_STEP2_DESC",
                          "POPUP_DELETEACCOUNT_STEP3_DESC"};
  // The three steps are laid over the same panel area and pushed in order, so stepNodes[0] is step
  // 1. They are all left active here; showing one at a time is not done by the builder.
  for (int s = 0; s < 3; ++s) {
    GameObject* node = ui::MakeStretched(f.panel, "Step" + std::to_string(s + 1));
    p->stepNodes.push_back(node);
    // Step 2 gives up 96 units of text height for the input box. Its text centre moves up by half
    // of that, 48, which keeps the top edge level with the other steps, where the shift is 0.
    float textH = s == 1 ? body.y - 96 : body.y;
    ui::MakeText(node, "Message", Lang(texts[s]), ui::TextRole::Body, {body.x, textH},
                 {bodyPos.x, bodyPos.y + (body.y - textH) * 0.5f});
    ui::ButtonParts cancel = ui::MakeButton(node, "ButtonCancel", ui::ButtonKind::Secondary, Lang("BUTTON_CANCEL"),
                                            ui::ButtonRowPosition(0, 2, f.buttonRowY));
    OnClick(cancel.button, static_cast<Popup*>(p), &Popup::OnEventClose);
    Vector2 right = ui::ButtonRowPosition(1, 2, f.buttonRowY);
    if (s == 0) {
      ui::ButtonParts next = ui::MakeButton(node, "ButtonNext", ui::ButtonKind::Danger, Lang("BUTTON_NEXT"), right);
      OnClick(next.button, p, &PopupDeleteAccount::OnClickNextStep_1);
    } else if (s == 1) {
      // The box is 80 high with its centre 40 above the body's lower edge, so it rests on that
      // edge. Of the 96 units freed above, 16 remain as a gap to the text.
      engine::Image* box = ui::MakeImage(node, "Input", ui::sprite::kInset, {body.x - 80, 80},
                                         {0, bodyPos.y - body.y * 0.5f + 40}, true);
      auto* field = box->gameObject()->Add<engine::InputField>();
      // The typed text is 30 narrower than its box, leaving 15 free on each side.
      engine::Text* typed = ui::MakeText(box->gameObject(), "Text", "", ui::TextRole::Body, {body.x - 110, 70});
      typed->SetFont(ui::font::kBold);
      field->SetTextComponent(typed);
      field->SetCharacterLimit(16);
      p->inputField = field;
      // The edit can end when the popup is already gone, so the listener holds a handle, as the
      // buttons do.
      engine::Ref<PopupDeleteAccount> ref(p);
      field->onEndEdit.Add([ref](const std::string&) {
        if (PopupDeleteAccount* d = ref.Get()) d->OnEndEditInputField();
      });
      ui::ButtonParts live =
          ui::MakeButton(node, "ButtonConfirm", ui::ButtonKind::Danger, Lang("BUTTON_CONFIRM"), right);
      ui::ButtonParts dim =
          ui::MakeButton(node, "ButtonConfirmDim", ui::ButtonKind::Disabled, Lang("BUTTON_CONFIRM"), right);
      // The dimmed one takes the tap, so a premature press tells the player why.
      dim.button->SetInteractable(true);
      // The live and the dimmed button share one place and one handler. OnClickNextStep_2
      // therefore cannot tell which was pressed and has to judge the input itself.
      OnClick(live.button, p, &PopupDeleteAccount::OnClickNextStep_2);
      OnClick(dim.button, p, &PopupDeleteAccount::OnClickNextStep_2);
      // Both are handed to the component so that it can swap one for the other; if both stayed
      // visible they would overlap.
      p->step2YesBtn = live.image->gameObject();
      p->step2YesDimBtn = dim.image->gameObject();
    } else {
      ui::ButtonParts del = ui::MakeButton(node, "ButtonDelete", ui::ButtonKind::Danger, Lang("BUTTON_DELETE"), right);
      OnClick(del.button, p, &PopupDeleteAccount::OnClickNextStep_3);
    }
  }
}

void BuildSimpleAlert(GameObject& root) {
  engine::RectTransform* rt = engine::EnsureRectTransform(&root);
  rt->SetSizeDelta({560, 84});
  auto* cg = root.Add<engine::CanvasGroup>();
  // Neither the group nor the background takes raycasts, so the alert never blocks the controls
  // under it.
  cg->SetBlocksRaycasts(false);
  auto* bg = root.Add<engine::Image>();
  bg->SetSprite("ui_panel_dark");
  bg->SetType(engine::ImageType::Sliced);
  bg->SetRaycastTarget(false);
  auto* alert = root.Add<UIAlert>();
  alert->cg = cg;
  alert->txtDesc = ui::MakeText(&root, "Text", "", ui::TextRole::Small, {536, 76});
  alert->txtDesc->SetColor(ui::palette::kTextLight);
}

// Stars bursting out of the middle of the screen and fading.
void BuildRibbonFireworks(GameObject& root) {
  engine::RectTransform* rt = engine::EnsureRectTransform(&root);
  // Anchors at opposite corners with a zero size delta make the root cover its whole parent.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  const engine::Color colors[4] = {ui::palette::kCoin, ui::palette::kSeasonCoin, ui::palette::kSoftCoin,
                                   ui::Hex(0x4fc3f7)};
  for (int i = 0; i < 12; ++i) {
    // Twelve stars share a full turn, 30 degrees apart, and the radius cycles through 220, 280 and
    // 340 so they do not land on one circle. Star 3, for example, has angle 90 degrees and radius
    // 220 and flies from (0, 240) to (0, 460).
    float a = 6.2831853f * static_cast<float>(i) / 12.0f;
    float r = 220 + 60 * static_cast<float>(i % 3);
    engine::Image* star = ui::MakeIcon(&root, "Spark" + std::to_string(i), "spark", {0, 240}, 56);
    star->SetColor(colors[i % 4]);
    GameObject* go = star->gameObject();
    auto* move = go->Add<engine::TweenPosition>();
    // The same point at which the icon was created, so a star waiting out its delay does not jump
    // when the move begins.
    move->from = {0, 240, 0};
    move->to = {r * std::cos(a), 240 + r * std::sin(a), 0};
    move->duration = 0.9f;
    // Staggers the stars in four groups, at 0, 0.05, 0.1 and 0.15 seconds.
    move->delay = 0.05f * static_cast<float>(i % 4);
    move->ease = engine::Ease::OutCubic;
    auto* fade = go->Add<engine::TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->duration = 0.8f;
    // 0.9 is the duration of the move, so each star starts to fade as it arrives and the two
    // numbers must change together. The last group begins fading at 1.05 seconds and is gone at
    // 1.85.
    fade->delay = 0.9f + move->delay;
  }
}

}  // namespace

void AddPopupListEntry(PopupType type, const std::string& templateName) {
  // The first entry for a type wins and later ones are ignored. Registering twice is harmless, but
  // a common popup cannot be replaced this way. Entries added before the first
  // RegisterCommonPopupTemplates call are lost, because that call clears the table.
  for (auto& e : ListEntries()) {
    if (e.first == type) return;
  }
  ListEntries().emplace_back(type, templateName);
}

void RegisterCommonPopupTemplates() {
  // Keeps the reset hook from being added twice. Later calls leave the table as it is and only
  // register the templates again.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::Engine::AddResetHook(DefaultEntries);
    // The hook runs only on a reset, so the first filling has to be done by hand.
    DefaultEntries();
  }
  engine::Templates::Register(PopupManager::kPopupListTemplate, [](GameObject& root) {
    auto* list = root.Add<PopupList>();
    // Reads the table when the list is built, not when this is registered. The two vectors are
    // parallel: a type and its template name share an index, so they must be filled together.
    for (auto& [type, name] : ListEntries()) {
      list->listPopupType.push_back(type);
      list->listPopupObject.push_back(name);
    }
  });
  engine::Templates::Register(popup_template::kCommonInfo, [](GameObject& root) {
    BuildOneButtonPopup<PopupCommonInfo>(root, "POPUP_COMMON_TITLE", nullptr, ui::ButtonKind::Primary);
  });
  engine::Templates::Register(popup_template::kCommonAlarm, [](GameObject& root) {
    BuildOneButtonPopup<PopupCommonAlarm>(root, "POPUP_COMMON_TITLE", nullptr, ui::ButtonKind::Primary);
  });
  // This and the purchase popup reuse the alarm component with fixed texts, so whoever creates
  // them by type only has to open them; the settings popup does so with a plain BaseOpen.
  engine::Templates::Register(popup_template::kConnectionLost, [](GameObject& root) {
    BuildOneButtonPopup<PopupCommonAlarm>(root, "POPUP_CONNECTION_LOST_TITLE", "POPUP_CONNECTION_LOST_DESC",
                                          ui::ButtonKind::Primary);
  });
  engine::Templates::Register(popup_template::kPurchaseFailed, [](GameObject& root) {
    BuildOneButtonPopup<PopupCommonAlarm>(root, "POPUP_PURCHASE_FAILED_TITLE", "POPUP_PURCHASE_FAILED_DESC",
                                          ui::ButtonKind::Primary);
  });
  engine::Templates::Register(popup_template::kCommonYesNo, BuildYesNo);
  engine::Templates::Register(popup_template::kAppQuit, BuildAppQuit);
  engine::Templates::Register(popup_template::kAdLoading, BuildAdLoading);
  engine::Templates::Register(popup_template::kRewardItems, BuildRewardItems);
  engine::Templates::Register(popup_template::kDeleteAccount, BuildDeleteAccount);
  engine::Templates::Register(SimpleAlert::kTemplate, BuildSimpleAlert);
  engine::Templates::Register(UIOverlayEffectManager::kRibbonFireworksTemplate, BuildRibbonFireworks);
}

}  // namespace oak

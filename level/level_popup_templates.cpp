/*
 * Builds the level popups, their goal icons and a few effects in code, and registers each builder
 * under a template name. RegisterLevelPopupTemplates is the entry point: it links popup types to
 * template names, sets what buying from a booster toggle does, then registers the builders. A
 * popup builder adds the popup component to the given root, lays out a frame, and stores handles
 * to the created parts in the component's fields. Buttons are wired through OnClick to the
 * component's methods, so the builders hold layout and the popup classes hold behaviour. Parts
 * that depend on the game's state are mostly created switched off.
 */
#include "level/level_popup_templates.h"

#include <memory>
#include <string>
#include <vector>

#include "data/booster_type.h"
#include "data/localizing_string_manager.h"
#include "data/server_data_table.h"
#include "engine/core/game_object.h"
#include "engine/pool/templates.h"
#include "engine/render/animator.h"
#include "engine/render/animator_controller.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_collect_block.h"
#include "level/popup_game_clear.h"
#include "level/popup_game_message.h"
#include "level/popup_game_over.h"
#include "level/popup_game_quit.h"
#include "level/popup_game_start.h"
#include "level/pre_booster_toggle.h"
#include "pieces/spawn_string_effect.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shell/ui_style.h"
#include "shop/popup_in_game_item_store.h"

namespace oak {

namespace {

using engine::GameObject;
using engine::Vector2;
namespace L = ui::layout;
namespace T = level_popup_template;

// The text is looked up when a builder runs, so a popup carries the language that was current when
// it was built.
std::string Lang(const char* key) { return LocalizingStringManager::Lang(key); }

// The cast is unchecked, so pass only objects whose transform is a RectTransform, such as those
// made by the ui helpers.
engine::RectTransform* Rt(GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

// Clicks reach the component through a handle: a click on one being destroyed does nothing.
template <class P, class Fn>
void OnClick(engine::Button* button, P* target, Fn fn) {
  // A missing button is accepted, so callers can pass an optional one without testing it first.
  if (!button) return;
  engine::Ref<P> ref(target);
  button->onClick.Add([ref, fn] {
    if (P* p = ref.Get(); p && !p->IsPendingDestroy()) (p->*fn)();
  });
}

// Makes an existing object clickable. The press feedback is a tint to 80% brightness, so it needs
// no separate pressed sprite.
engine::Button* AddButton(GameObject* go) {
  auto* b = go->Add<engine::Button>();
  engine::ColorBlock colors;
  colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
  colors.fadeDuration = ui::timing::kButtonFade;
  b->SetColors(colors);
  return b;
}

// A section heading on cream.
engine::Text* Heading(GameObject* parent, const std::string& text, float width, Vector2 pos) {
  engine::Text* t = ui::MakeText(parent, "Heading", text, ui::TextRole::Body, {width, 36}, pos);
  t->SetFont(ui::font::kBold);
  t->SetColor(ui::palette::kTextSecondary);
  return t;
}

// A well inset into the cream body.
GameObject* Well(GameObject* parent, const std::string& name, Vector2 size, Vector2 pos) {
  engine::Image* w = ui::MakeImage(parent, name, ui::sprite::kInset, size, pos, true);
  // The well is decoration only, so it must not take taps from the controls around it.
  w->SetRaycastTarget(false);
  return w->gameObject();
}

// Frames without a close button are left alone. The button goes into its own list,
// CloseTweeningButtons, so builders that later assign DefaultTweeningButtons as a whole don't lose
// it.
void CloseButton(const ui::PopupFrame& f, Popup* p) {
  if (!f.close) return;
  OnClick(f.close, p, &Popup::OnEventClose);
  p->CloseTweeningButtons.push_back(f.close->gameObject());
}

// ---------------------------------------------------------------- goal icons and rows

// A goal icon with its count under it, on cream.
void BuildStartCollect(GameObject& root) {
  // The slot and the icon share the centre y = 14, which leaves room for the count below them. The
  // tick overlaps the slot's lower right corner.
  engine::RectTransform* rt = engine::EnsureRectTransform(&root);
  rt->SetSizeDelta({110, 130});
  ui::MakeImage(&root, "Slot", "popup_goal_slot", {100, 100}, {0, 14}, true)->SetRaycastTarget(false);
  auto* w = root.Add<InGameUICollectBlock>();
  w->ImageTarget = ui::MakeIcon(&root, "ImageTarget", "", {0, 14}, 76);
  w->TextTargetCount = ui::MakeText(&root, "TextTargetCount", "", ui::TextRole::Counter, {110, 36}, {0, -52});
  engine::Image* tick = ui::MakeIcon(&root, "ObjCheck", "icon_check", {34, -20}, 40);
  w->ObjCheck = tick->gameObject();
  // The tick starts hidden; the component reaches it through ObjCheck.
  tick->gameObject()->SetActive(false);
}

void BuildGameOverRow(GameObject& root) {
  engine::RectTransform* rt = engine::EnsureRectTransform(&root);
  rt->SetSizeDelta({120, 140});
  ui::MakeImage(&root, "Slot", "popup_goal_slot", {104, 104}, {0, 16}, true)->SetRaycastTarget(false);
  // Same arrangement as the start popup's goal, slightly larger and driven by another component,
  // so a change to one layout doesn't carry over to the other.
  auto* row = root.Add<CollectBlockByGameOver>();
  row->ImageTarget = ui::MakeIcon(&root, "ImageTarget", "", {0, 16}, 80);
  row->TextTargetCount = ui::MakeText(&root, "TextTargetCount", "", ui::TextRole::Counter, {130, 36}, {0, -54});
  // Rich text lets the count carry markup, for example to colour a part of it.
  row->TextTargetCount->SetSupportRichText(true);
  engine::Image* tick = ui::MakeIcon(&root, "ObjCheck", "icon_check", {36, -20}, 42);
  row->ObjCheck = tick->gameObject();
  tick->gameObject()->SetActive(false);
}

void BuildOnlyIcon(GameObject& root) {
  // The smallest goal form: no slot, count or tick, so the component gets nothing but its image.
  engine::EnsureRectTransform(&root)->SetSizeDelta({96, 96});
  auto* c = root.Add<CollectBlockOnlyIcon>();
  c->ImageTarget = ui::MakeIcon(&root, "ImageTarget", "", {0, 0}, 84);
}

// ---------------------------------------------------------------- level start

void BuildPreBooster(GameObject* parent, PopupGameStart* popup, int slot, BoosterType type, Vector2 pos) {
  // The disc is both the picture and the click area. Count badge, plus and check share the corner
  // at {40, 40}, so showing more than one of them at once makes them overlap. The lock sits over
  // the booster's icon instead.
  engine::Image* disc = ui::MakeImage(parent, "PreBooster" + std::to_string(slot), "hud_booster_disc", {120, 120}, pos);
  auto* t = disc->gameObject()->Add<PreBoosterToggle>();
  t->slot = slot;
  t->boosterType = type;
  t->icon = ui::MakeIcon(disc->gameObject(), "Icon", InGameBoosterButton::IconSprite(type), {0, 0}, 80);
  engine::Image* badge = ui::MakeImage(disc->gameObject(), "Count", "hud_count_badge", {48, 48}, {40, 40});
  // Without this the badge would cover a corner of the disc and could take taps meant for the
  // toggle.
  badge->SetRaycastTarget(false);
  t->objCount = badge->gameObject();
  t->textCount = ui::MakeText(badge->gameObject(), "Text", "0", ui::TextRole::Counter, {48, 40});
  t->textCount->SetFontSize(24);
  t->textCount->SetColor(ui::palette::kTextLight);
  t->objBuy = ui::MakeIcon(disc->gameObject(), "Buy", "ui_plus", {40, 40}, 48)->gameObject();
  t->objCheck = ui::MakeIcon(disc->gameObject(), "Check", "icon_check", {40, 40}, 50)->gameObject();
  t->objCheck->SetActive(false);
  t->objLock = ui::MakeIcon(disc->gameObject(), "Lock", "icon_lock", {0, 0}, 60)->gameObject();
  t->objLock->SetActive(false);
  OnClick(AddButton(disc->gameObject()), t, &PreBoosterToggle::OnPress);
  // The slot is used as an index without a check, so it must lie within preBoosters.
  // BuildGameStart passes 0 to 2.
  popup->preBoosters[static_cast<size_t>(slot)] = t;
}

// Builds the popup shown before a level. Positions are counted down from the panel's top edge,
// with y = 0 in its middle: a height of 760 gives top = 380, so the goals heading at top - 96 lies
// at 284. Changing the height therefore moves the contents along with the edge, but doesn't spread
// them out.
void BuildGameStart(GameObject& root) {
  auto* p = root.Add<PopupGameStart>();
  ui::PopupFrameSpec spec;
  spec.height = 760;
  // The frame's standard button row is left out because this popup places a single Play button
  // itself.
  spec.buttonRow = false;
  spec.title = Lang("POPUP_GAME_START_LEVEL");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  CloseButton(f, p);
  // The level text is the frame's title, so writing to TextLevel replaces the heading set through
  // spec.title.
  p->TextLevel = f.title;
  const float top = spec.height * 0.5f;
  const float inner = spec.width - 2 * L::kPadding;

  Heading(f.panel, Lang("POPUP_GAME_START_GOALS"), inner, {0, top - 96});
  GameObject* goals = Well(f.panel, "Goals", {inner, 170}, {0, top - 200});
  // The list starts empty and 20 narrower than its well, so goal icons added to it keep a margin
  // of 10 on each side.
  p->TargetList = ui::MakeRect(goals, "TargetList", {inner - 20, 150});

  Heading(f.panel, Lang("POPUP_GAME_START_BOOSTERS"), inner, {0, top - 318});
  GameObject* boosters = ui::MakeRect(f.panel, "PreBoosters", {inner, 140}, {0, top - 410});
  const BoosterType types[3] = {BoosterType::PreRainbow, BoosterType::PreHBomb, BoosterType::PreSimpleBomb};
  // The offsets come out as -160, 0 and 160, which centres the row. The slot number follows the
  // order of types, so reordering that array changes which booster belongs to which slot.
  for (int i = 0; i < 3; ++i) BuildPreBooster(boosters, p, i, types[i], {(i - 1) * 160.0f, 0});

  // The season-event note (the text's grandparent is its frame).
  GameObject* noteFrame = ui::MakeRect(f.panel, "SeasonEventInfo", {inner, 64}, {0, top - 520});
  GameObject* noteWell = Well(noteFrame, "Well", {inner, 64}, {0, 0});
  p->TextSeasonEventInfo = ui::MakeText(noteWell, "Text", "", ui::TextRole::Small, {inner - 24, 56});
  // The note is switched off as a whole frame, which also hides the well and the text inside it.
  noteFrame->SetActive(false);

  Vector2 size = L::kSingleButtonSize;
  // Half the button's height is added because positions refer to centres: its lower edge ends up
  // kPadding above the panel's bottom edge.
  ui::ButtonParts play = ui::MakeButton(f.panel, "ButtonPlay", ui::ButtonKind::Primary, Lang("BUTTON_PLAY"),
                                        {0, -top + L::kPadding + size.y * 0.5f}, size);
  OnClick(play.button, static_cast<Popup*>(p), &Popup::OnEventOK);
  p->DefaultTweeningButtons.push_back(play.image->gameObject());

  // The winning streak: three reward slots under the panel.
  GameObject* streak =
      ui::MakeImage(f.mainView, "ObjWinningStreak", "popup_streak_box", {440, 130}, {0, -top - 90}, true)->gameObject();
  ui::MakeText(streak, "Title", Lang("POPUP_GAME_START_STREAK"), ui::TextRole::Small, {400, 30}, {0, 44});
  // The slots lie at x = -120, 0 and 120. The first two show the bomb icon and the last one the
  // rainbow.
  for (int i = 0; i < 3; ++i) {
    GameObject* slot = ui::MakeRect(streak, "Reward" + std::to_string(i), {96, 80}, {(i - 1) * 120.0f, -10});
    ui::MakeImage(slot, "ClearBg", "glow", {96, 96})->SetRaycastTarget(false);
    engine::Image* item =
        ui::MakeIcon(slot, "Item", i == 2 ? "icon_preboost_rainbow" : "icon_preboost_bomb", {0, 0}, 64);
    // The item icon and its slot are stored under the same index in two arrays, so the popup can
    // address the icon alone or the whole slot.
    p->ObjWinningStreakItemsInBoxImages[static_cast<size_t>(i)] = item->gameObject();
    engine::Image* check = ui::MakeIcon(slot, "icon_check", "icon_check", {28, -22}, 36);
    // The spark is a child of the check, so hiding the check hides the spark too, even when it has
    // been switched on.
    ui::MakeIcon(check->gameObject(), "FX", "spark", {0, 0}, 48)->gameObject()->SetActive(false);
    p->ObjWinningStreakRewardItems[static_cast<size_t>(i)] = slot;
  }
  streak->SetActive(false);
  p->ObjWinningStreak = streak;
  // Controllers are kept in a registry by name. The first build creates this one and later builds
  // reuse it, so the states aren't defined again each time the popup is made.
  if (!engine::AnimatorController::Find(PopupGameStart::kStreakBoxController)) {
    auto c = std::make_shared<engine::AnimatorController>(PopupGameStart::kStreakBoxController);
    // Idle loops. Clear and Fail play once for 0.8 and fall back to Idle, so the box is ready for
    // the next trigger without a reset.
    c->State("Idle", 1, true)
        .State("Clear", 0.8f, false, "Idle")
        .State("Fail", 0.8f, false, "Idle")
        .OnTrigger("", "Clear", "Clear")
        .OnTrigger("", "Fail", "Fail");
    engine::AnimatorController::Register(std::move(c));
  }
  auto* animator = streak->Add<engine::Animator>();
  animator->SetController(PopupGameStart::kStreakBoxController);
  p->AnimatorWinningStreak = animator;

  // The character beside the panel.
  GameObject* ch = ui::MakeRect(f.mainView, "PosCharRight", {240, 320}, {spec.width * 0.5f - 40, -top - 40});
  p->PosCharRight = ch;

  // The pre-game booster tutorial overlay.
  engine::Image* dim = ui::MakeImage(ui::MakeStretched(f.mainView, "TutorialDim"), "Dim", "white", {0, 0});
  // The anchors span the parent's corners and the size was given as zero, so the image fills its
  // holder at any screen size.
  Rt(dim->gameObject())->SetAnchors({0, 0}, {1, 1});
  dim->SetColor({0, 0, 0, 0.45f});
  // The handle goes to the stretched holder, not to the image, so switching it off takes the whole
  // layer away.
  p->preBoosterTutorialDim = dim->gameObject()->parent();
  engine::Image* speech =
      ui::MakeImage(f.mainView, "TutorialSpeech", "ui_popup_panel", {520, 130}, {0, top - 200}, true);
  ui::MakeText(speech->gameObject(), "Text", Lang("POPUP_GAME_START_BOOSTER_TUTORIAL"), ui::TextRole::Body, {480, 110});
  p->preBoosterTutorialSpeech = speech->gameObject();
  // The block is created after the dim and the speech, so it comes later among the siblings and
  // can receive a tap anywhere on the screen.
  engine::Image* block = ui::MakeImage(ui::MakeStretched(f.mainView, "TutorialTouchBlock"), "Block", "white", {0, 0});
  Rt(block->gameObject())->SetAnchors({0, 0}, {1, 1});
  // Fully transparent: it exists only to catch the tap that ends the tutorial.
  block->SetColor({0, 0, 0, 0});
  OnClick(AddButton(block->gameObject()), p, &PopupGameStart::OnEventTutorialClose);
  p->preBoosterTutorialTouchBlock = block->gameObject()->parent();
  // The three overlay parts are separate objects under the main view, so each has to be switched
  // on and off by itself.
  for (auto* o : {&p->preBoosterTutorialDim, &p->preBoosterTutorialSpeech, &p->preBoosterTutorialTouchBlock})
    (*o)->SetActive(false);
}

// ---------------------------------------------------------------- level clear

void BuildGameClear(GameObject& root) {
  // Unlike the start popup, this one stretches its own root and main view, and builds the frame on
  // a child. MainView therefore also holds the backdrop, the coins, the piggy bank and the
  // characters, while ObjGroupMainView covers just the framed panel and can be shown separately.
  auto* p = root.Add<PopupGameClear>();
  engine::RectTransform* rrt = engine::EnsureRectTransform(&root);
  rrt->SetAnchors({0, 0}, {1, 1});
  rrt->SetSizeDelta({0, 0});
  GameObject* view = ui::MakeStretched(&root, "MainView");
  p->MainView = view;

  // The backdrop: a tap speeds the show up.
  engine::Image* bg = ui::MakeImage(view, "ImageBG", "white", {0, 0});
  Rt(bg->gameObject())->SetAnchors({0, 0}, {1, 1});
  bg->SetColor({0.04f, 0.05f, 0.1f, 0.65f});
  p->ImageBG = bg;
  OnClick(AddButton(bg->gameObject()), p, &PopupGameClear::OnPressBackPanel);

  // The panel: title, the cheer, the score, the reward and the buttons, a little below the
  // middle so the stars above the ribbon clear the HUD's top bar.
  GameObject* panelRoot = ui::MakeStretched(view, "ObjGroupMainView");
  ui::PopupFrameSpec spec;
  spec.width = L::kPanelWideWidth;
  spec.height = 600;
  spec.buttonRow = false;
  spec.title = Lang("POPUP_GAME_CLEAR_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(*panelRoot, spec);
  CloseButton(f, p);
  p->ObjGroupMainView = panelRoot;
  // The drop moves only the frame. The coins and the piggy bank hang on the outer view, so they
  // add kDrop themselves to stay over the reward well. With height 600, top is 300 and wellY is 4,
  // which puts both groups at y = -36.
  constexpr float kDrop = -40;
  Rt(f.mainView)->SetAnchoredPosition({0, kDrop});
  const float top = spec.height * 0.5f;
  const float inner = spec.width - 2 * L::kPadding;
  // Three stars on the ribbon, the middle one raised.
  engine::Image* glow = ui::MakeIcon(f.panel, "Glow", "glow", {0, top + 70}, 300);
  glow->SetColor(ui::Hex(0xfff59d, 0.7f));
  glow->SetRaycastTarget(false);
  // With top = 300 the outer stars lie at x = -128 and 128, y = 358. The middle one is at y = 384
  // and drawn at 140 instead of 112.
  for (int i = 0; i < 3; ++i) {
    const float x = (i - 1) * 128.0f;
    const float y = top + 58 + (i == 1 ? 26.0f : 0.0f);
    p->ImageStars[static_cast<size_t>(i)] =
        ui::MakeIcon(f.panel, "Star" + std::to_string(i), "popup_star_big", {x, y}, i == 1 ? 140.0f : 112.0f);
  }
  // "Well done!" once the coins are in.
  engine::Text* cheer = ui::MakeText(f.panel, "ObjTextAnimator", Lang("POPUP_GAME_MESSAGE_CLEAR"), ui::TextRole::Title,
                                     {inner, 70}, {0, top - 92});
  cheer->SetFontSize(56);
  cheer->SetGradient(ui::Hex(0xffffff), ui::Hex(0xffca28));
  cheer->SetOutline(ui::palette::kTextOutline, 4);
  p->ObjTextAnimator = cheer->gameObject();
  // The label is aligned right and the score left, so they meet near the middle. The label's box
  // ends at x = -10 and the score's box begins at 0, so the gap stays the same however many digits
  // the score has.
  engine::Text* scoreLabel = Heading(f.panel, Lang("POPUP_GAME_CLEAR_SCORE"), 180, {-100, top - 158});
  scoreLabel->SetAlignment(engine::TextAlign::MiddleRight);
  p->TextScore = ui::MakeText(f.panel, "TextScore", "0", ui::TextRole::Title, {300, 54}, {150, top - 158});
  p->TextScore->SetAlignment(engine::TextAlign::MiddleLeft);
  p->TextScore->SetGradient(ui::Hex(0xffe082), ui::Hex(0xff8f00));
  Heading(f.panel, Lang("POPUP_GAME_CLEAR_REWARD"), inner, {0, top - 214});
  const float wellY = top - 296;
  // The well is left empty here; the coin and piggy bank groups are laid over the same spot from
  // outside the panel.
  Well(f.panel, "RewardWell", {inner, 120}, {0, wellY});

  // Both buttons share one parent, so the popup can show or hide them together. Their positions
  // are relative to this group, whose centre lies 124 above the panel's bottom edge.
  GameObject* buttons = ui::MakeRect(f.panel, "ObjButtonGroup", {inner, 200}, {0, -top + 124});
  p->ObjButtonGroup = buttons;
  ui::ButtonParts ad =
      ui::MakeButton(buttons, "ButtonAD", ui::ButtonKind::Secondary, Lang("POPUP_GAME_CLEAR_AD"), {0, 54}, {inner, 76});
  // The advert label is set to body size, as its button is lower than the main one.
  ad.label->SetFontSize(ui::font::kBody);
  OnClick(ad.button, p, &PopupGameClear::OnPressAD);
  p->ObjViewRewardedAd = ad.image->gameObject();
  ui::ButtonParts next = ui::MakeButton(buttons, "ButtonNext", ui::ButtonKind::Primary, Lang("BUTTON_NEXT"), {0, -44},
                                        L::kSingleButtonSize);
  OnClick(next.button, p, &PopupGameClear::OnPressNextLevel);
  p->TweenAnimationButtonNext = next.image->gameObject();

  // The coins, over the reward well (shown before the panel).
  GameObject* coins = ui::MakeRect(view, "ObjGroupCoin", {inner, 120}, {0, wellY + kDrop});
  ui::MakeImage(coins, "Back", ui::sprite::kInset, {inner, 120}, {0, 0}, true)->SetRaycastTarget(false);
  engine::Image* coinIcon = ui::MakeIcon(coins, "PositionToCoin", "icon_soft_coin", {-110, 0}, 92);
  // Both handles refer to the same icon, so moving or hiding it through one affects the other as
  // well.
  p->PositionToCoin = coinIcon->gameObject();
  p->ObjParentCoin = coinIcon->gameObject();
  p->TextGetCoin = ui::MakeText(coins, "TextGetCoin", "0", ui::TextRole::Title, {260, 70}, {60, 0});
  p->TextGetCoin->SetFontSize(56);
  p->TextGetCoin->SetGradient(ui::Hex(0xf1f8e9), ui::Hex(0x8bc34a));
  p->ObjGroupCoin = coins;

  // The season coins and the piggy bank (both off in this build; the places are kept).
  GameObject* season = ui::MakeRect(view, "ObjGroupSeasonEventCoin", {300, 90}, {0, -top - 60});
  ui::MakeIcon(season, "Icon", "icon_season_coin", {-80, 0}, 72);
  p->TextSeasonEventCoin = ui::MakeText(season, "Text", "0", ui::TextRole::Title, {160, 60}, {40, 0});
  p->ObjGroupSeasonEventCoin = season;
  // The piggy bank, over the reward well before the coins come: the normal or the full bank,
  // which the clear's jewels fly into, and what it holds.
  GameObject* piggy = ui::MakeRect(view, "ObjGroupPiggyBank", {inner, 120}, {0, wellY + kDrop});
  ui::MakeImage(piggy, "Back", ui::sprite::kInset, {inner, 120}, {0, 0}, true)->SetRaycastTarget(false);
  // One controller serves both banks, registered once by name like the streak box. No triggers are
  // declared, so nothing here leads out of Idle by itself. PiggyBank runs for 0.6 and
  // PiggyBank_Full for 0.9, and both then return to Idle.
  if (!engine::AnimatorController::Find(PopupGameClear::kPiggyBankController)) {
    auto c = std::make_shared<engine::AnimatorController>(PopupGameClear::kPiggyBankController);
    c->State("Idle", 1, true).State("PiggyBank", 0.6f, false, "Idle").State("PiggyBank_Full", 0.9f, false, "Idle");
    engine::AnimatorController::Register(std::move(c));
  }
  GameObject* bankParent = ui::MakeRect(piggy, "ObjParentPiggyBank", {100, 100}, {-110, 0});
  p->ObjParentPiggyBank = bankParent;
  // The jewel's target is the banks' common parent, so it stays the same whichever of the two
  // banks is visible.
  p->PositionPiggyBankToJewel = bankParent;
  GameObject* normal = ui::MakeIcon(bankParent, "ObjPiggyBankNormal", "offer_piggy_bank", {0, 0}, 96)->gameObject();
  GameObject* full = ui::MakeIcon(bankParent, "ObjPiggyBankFull", "offer_piggy_bank_full", {0, 0}, 96)->gameObject();
  p->ObjPiggyBankNormal = normal;
  p->ObjPiggyBankFull = full;
  // Each bank gets its own Animator, so the two play independently although they share the
  // controller. The pairs hold the address of the popup field to fill, which keeps bank and handle
  // together.
  for (auto [bank, slot] :
       {std::pair{normal, &p->AnimatorPiggyBankNormal}, std::pair{full, &p->AnimatorPiggyBankFull}}) {
    auto* a = bank->Add<engine::Animator>();
    a->SetController(PopupGameClear::kPiggyBankController);
    *slot = a;
  }
  p->TextPiggyBankJewel = ui::MakeText(piggy, "TextPiggyBankJewel", "0", ui::TextRole::Title, {260, 70}, {60, 0});
  p->TextPiggyBankJewel->SetFontSize(56);
  p->ObjGroupPiggyBank = piggy;

  // The two characters under the panel's corners.
  p->PosCharLeft = ui::MakeRect(view, "PosCharLeft", {240, 320}, {-240, -top - 150});
  p->PosCharRight = ui::MakeRect(view, "PosCharRight", {240, 320}, {240, -top - 150});
}

// ---------------------------------------------------------------- game over and its follow-ups

enum class OverKind { Plain, AdView, Streak };

// One builder serves three popups that share the PopupGameOver component. The kind picks the
// title, the description and the right-hand button. Plain and Streak differ in their texts alone;
// AdView offers a video where the others sell a continue.
void BuildGameOver(GameObject& root, OverKind kind) {
  auto* p = root.Add<PopupGameOver>();
  ui::PopupFrameSpec spec;
  spec.height = 640;
  const char* title = kind == OverKind::AdView   ? "POPUP_GAME_OVER_AD_TITLE"
                      : kind == OverKind::Streak ? "POPUP_GAME_OVER_STREAK_TITLE"
                                                 : "POPUP_GAME_OVER_TITLE";
  const char* desc = kind == OverKind::AdView   ? "POPUP_GAME_OVER_AD_DESC"
                     : kind == OverKind::Streak ? "POPUP_GAME_OVER_STREAK_DESC"
                                                : "POPUP_GAME_OVER_DESC";
  spec.title = Lang(title);
  // The button row stays enabled in this spec, so the buttons below take their height from
  // f.buttonRowY and need no arithmetic of their own.
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  CloseButton(f, p);
  p->TextTitle = f.title;
  const float top = spec.height * 0.5f;
  const float inner = spec.width - 2 * L::kPadding;
  p->TextDesc = ui::MakeText(f.panel, "TextDesc", Lang(desc), ui::TextRole::Body, {inner, 80}, {0, top - 110});
  Heading(f.panel, Lang("POPUP_GAME_OVER_GOALS"), inner, {0, top - 178});
  GameObject* goals = Well(f.panel, "Goals", {inner, 170}, {0, top - 282});
  // Rows are added to this list later. It has the same height as the start popup's list, 150, so a
  // row of 140 fits.
  p->TargetList = ui::MakeRect(goals, "TargetList", {inner - 20, 150});

  GameObject* noteFrame = ui::MakeRect(f.panel, "SeasonEventInfo", {inner, 56}, {0, top - 392});
  ui::MakeImage(noteFrame, "Well", ui::sprite::kInset, {inner, 56}, {0, 0}, true);
  p->TextSeasonEventInfo = ui::MakeText(noteFrame, "Text", "", ui::TextRole::Small, {inner - 24, 50});
  noteFrame->SetActive(false);

  ui::ButtonParts giveUp = ui::MakeButton(f.panel, "ButtonGiveUp", ui::ButtonKind::Danger, Lang("BUTTON_GIVE_UP"),
                                          ui::ButtonRowPosition(0, 2, f.buttonRowY));
  // Giving up takes the same path as the frame's close button, so both ways out must keep the same
  // meaning.
  OnClick(giveUp.button, static_cast<Popup*>(p), &Popup::OnEventClose);
  const Vector2 right = ui::ButtonRowPosition(1, 2, f.buttonRowY);
  // ObjContinueButton is set in both branches, but TextCostValue only in the paid one, because the
  // advert button carries no price.
  if (kind == OverKind::AdView) {
    ui::ButtonParts watch = ui::MakeButton(f.panel, "ButtonAD", ui::ButtonKind::Primary, Lang("BUTTON_WATCH"), right);
    OnClick(watch.button, p, &PopupGameOver::OnPressAD);
    p->ObjContinueButton = watch.image->gameObject();
    // The list is assigned as a whole, which replaces earlier entries. The close button isn't
    // affected, since it is kept in CloseTweeningButtons.
    p->DefaultTweeningButtons = {giveUp.image->gameObject(), watch.image->gameObject()};
  } else {
    ui::ButtonParts buy = ui::MakePriceButton(f.panel, "ButtonContinue", ui::ButtonKind::Primary, ServerItemIndex::Coin,
                                              ServerDataTable::PRICE_COIN_CONTINUE_GAME, right);
    OnClick(buy.button, static_cast<Popup*>(p), &Popup::OnEventOK);
    // The price label is kept so that the popup can change the shown cost after building.
    p->TextCostValue = buy.label;
    p->ObjContinueButton = buy.image->gameObject();
    // "+5" rides on the button's corner.
    engine::Image* badge = ui::MakeImage(buy.image->gameObject(), "Moves", "hud_count_badge", {64, 64}, {112, 40});
    engine::Text* plus = ui::MakeText(badge->gameObject(), "Text", "+5", ui::TextRole::Counter, {64, 40});
    plus->SetColor(ui::palette::kTextLight);
    plus->SetFontSize(24);
    p->DefaultTweeningButtons = {giveUp.image->gameObject(), buy.image->gameObject()};
  }
}

// ---------------------------------------------------------------- quit

void BuildGameQuit(GameObject& root) {
  auto* p = root.Add<PopupGameQuit>();
  ui::PopupFrameSpec spec;
  spec.height = 480;
  spec.title = Lang("POPUP_GAME_QUIT_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  CloseButton(f, p);
  const float top = spec.height * 0.5f;
  const float inner = spec.width - 2 * L::kPadding;
  // Heart, star and text are placed from the left edge of the inner area. The heart is 96 wide
  // with its centre 56 in, so 8 remain at the edge and it ends at 104. The description begins at
  // 125 and leaves 5 on the right, so the two don't touch at any panel width.
  engine::Image* heart = ui::MakeIcon(f.panel, "Heart", "icon_heart", {-inner * 0.5f + 56, top - 140}, 96);
  ui::MakeText(heart->gameObject(), "Minus", "-1", ui::TextRole::Title, {96, 50}, {0, -4});
  // The star has its own handle so that it can be shown separately from the heart, which the popup
  // keeps no reference to.
  p->ObjWinningStreakItem =
      ui::MakeIcon(f.panel, "ObjWinningStreakItem", "popup_star_big", {-inner * 0.5f + 56, top - 240}, 72)
          ->gameObject();
  p->TextDesc = ui::MakeText(f.panel, "TextDesc", Lang("POPUP_GAME_QUIT_HEART"), ui::TextRole::Body, {inner - 130, 140},
                             {60, top - 170});
  GameObject* noteFrame = ui::MakeRect(f.panel, "SeasonEventInfo", {inner, 56}, {0, top - 280});
  ui::MakeImage(noteFrame, "Well", ui::sprite::kInset, {inner, 56}, {0, 0}, true);
  p->TextSeasonEventInfo = ui::MakeText(noteFrame, "Text", "", ui::TextRole::Small, {inner - 24, 50});
  noteFrame->SetActive(false);
  ui::ButtonParts cancel = ui::MakeButton(f.panel, "ButtonCancel", ui::ButtonKind::Secondary, Lang("BUTTON_CANCEL"),
                                          ui::ButtonRowPosition(0, 2, f.buttonRowY));
  ui::ButtonParts quit = ui::MakeButton(f.panel, "ButtonQuit", ui::ButtonKind::Danger, Lang("BUTTON_QUIT"),
                                        ui::ButtonRowPosition(1, 2, f.buttonRowY));
  // Cancel is the close event and Quit is the OK event: agreeing here means leaving the level. In
  // the game-over popup it is the other way round, where OK means playing on.
  OnClick(cancel.button, static_cast<Popup*>(p), &Popup::OnEventClose);
  OnClick(quit.button, static_cast<Popup*>(p), &Popup::OnEventOK);
  p->DefaultTweeningButtons = {cancel.image->gameObject(), quit.image->gameObject()};
}

// ---------------------------------------------------------------- goal messages

template <class P>
P* BuildMessage(GameObject& root, const char* messageKey, float height) {
  // Shared layout of the short messages. P must be a Popup with the fields filled below, such as
  // ObjectMainView, BGRectTransform and TextMessage. There is no standard frame and thus no title
  // or close button; the root covers the screen and a dark panel sits in the middle.
  auto* p = root.Add<P>();
  p->ShowOpenCloseTweenEffect = false;
  p->UseClosingByBlocker = true;
  engine::RectTransform* rrt = engine::EnsureRectTransform(&root);
  rrt->SetAnchors({0, 0}, {1, 1});
  rrt->SetSizeDelta({0, 0});
  GameObject* view = ui::MakeStretched(&root, "MainView");
  p->MainView = view;
  GameObject* panel = ui::MakeRect(view, "ObjectMainView", {L::kPanelWideWidth, height});
  engine::Image* bg = ui::MakeImage(panel, "BG", "ui_panel_dark", {L::kPanelWideWidth, height}, {0, 0}, true);
  p->BGRectTransform = Rt(bg->gameObject());
  // The whole panel acts as the close button, because the message has no other control for it.
  OnClick(AddButton(bg->gameObject()), static_cast<Popup*>(p), &Popup::OnEventClose);
  p->ObjectMainView = panel;
  // The message hangs 56 below the panel's top edge: y = 94 for a height of 300 and y = 44 for
  // 200.
  p->TextMessage = ui::MakeText(panel, "TextMessage", Lang(messageKey), ui::TextRole::Title,
                                {L::kPanelWideWidth - 40, 70}, {0, height * 0.5f - 56});
  return p;
}

void BuildMessageStart(GameObject& root) {
  // BuildMessage has to run first, since the additions below are parented to the panel it stored
  // in ObjectMainView.
  auto* p = BuildMessage<PopupGameMessageStart>(root, "POPUP_GAME_MESSAGE_START", 300);
  GameObject* panel = p->ObjectMainView.Get();
  p->TargetList = ui::MakeRect(panel, "TargetList", {L::kPanelWideWidth - 40, 110}, {0, -20});
  // The panel is 300 high, so its lower edge is at -150. The button spans -145 to -235 and so
  // hangs below the panel, overlapping it by 5.
  ui::ButtonParts ad = ui::MakeButton(panel, "ObjAddMoveCountByAD", ui::ButtonKind::Primary,
                                      Lang("POPUP_GAME_MESSAGE_AD"), {0, -190}, {300, 90});
  OnClick(ad.button, p, &PopupGameMessageStart::OnPressButtonAddMoveCountByAD);
  p->ObjAddMoveCountByAD = ad.image->gameObject();
  p->TextTreasureCountForDailyBonusLevel = ui::MakeText(panel, "TreasureCount", "", ui::TextRole::Small, {200, 30});
}

// ---------------------------------------------------------------- short tutorial

// The picture of each tutorial: the pieces it is about on the board's cells.
struct TutorialPicture {
  std::vector<const char*> sprites;
};
// The order matters: BuildLiteTutorial turns entry n into ObjTutorailGroups[n], so inserting an
// entry in the middle shifts the index of those after it. A sprite name may repeat, as each one
// stands for one cell.
const TutorialPicture kPictures[] = {
    {{"chip_0", "chip_0", "chip_0"}},
    {{"chip_4", "chip_4", "chip_4", "chip_4"}},
    {{"chip_5", "chip_5", "chip_5", "chip_5", "chip_5"}},
    {{"UI/CollectIcon/J", "chip_1", "UI/CollectIcon/J"}},
    {{"UI/CollectIcon/B", "chip_2", "UI/CollectIcon/B"}},
    {{"UI/CollectIcon/N0D", "chip_3", "chip_3"}},
    {{"icon_booster_hammer", "chip_0"}},
};

void BuildLiteTutorial(GameObject& root) {
  auto* p = root.Add<PopupLiteTutorial>();
  ui::PopupFrameSpec spec;
  spec.height = 620;
  spec.buttonRow = false;
  spec.title = Lang("POPUP_LITE_TUTORIAL_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  CloseButton(f, p);
  const float top = spec.height * 0.5f;
  const float inner = spec.width - 2 * L::kPadding;
  GameObject* frame =
      ui::MakeImage(f.panel, "Picture", "tutorial_frame", {inner, 220}, {0, top - 170}, true)->gameObject();
  // All groups are built in the same place and switched off, so a picture appears once its group
  // is switched on. The name uses the list's size before the group is appended, which gives
  // Group0, Group1 and so on.
  for (const TutorialPicture& pic : kPictures) {
    GameObject* group = ui::MakeRect(frame, "Group" + std::to_string(p->ObjTutorailGroups.size()), {inner, 200});
    const int n = static_cast<int>(pic.sprites.size());
    // Centres the row for any number of cells. Four cells lie at -144, -48, 48 and 144; three lie
    // at -96, 0 and 96. The step of 96 leaves 12 between icons of 84.
    for (int i = 0; i < n; ++i)
      ui::MakeIcon(group, "Cell" + std::to_string(i), pic.sprites[static_cast<size_t>(i)],
                   {(i - (n - 1) * 0.5f) * 96.0f, 0}, 84);
    group->SetActive(false);
    p->ObjTutorailGroups.emplace_back(group);
  }
  // Title and description start empty and are reached through their handles, because one popup
  // serves all the pictures.
  p->TextTutorialTitle =
      ui::MakeText(f.panel, "TextTutorialTitle", "", ui::TextRole::Body, {inner, 40}, {0, top - 300});
  p->TextTutorialDesc = ui::MakeText(f.panel, "TextTutorialDesc", "", ui::TextRole::Body, {inner, 130}, {0, top - 360});
  Vector2 size = L::kSingleButtonSize;
  ui::ButtonParts ok = ui::MakeButton(f.panel, "ButtonOK", ui::ButtonKind::Primary, Lang("BUTTON_OK"),
                                      {0, -top + L::kPadding + size.y * 0.5f}, size);
  OnClick(ok.button, static_cast<Popup*>(p), &Popup::OnEventClose);
  p->DefaultTweeningButtons.push_back(ok.image->gameObject());
}

// ---------------------------------------------------------------- start-of-play effects

// A world-space effect: a sprite that swells and fades over its life.
void RegisterWorldEffect(const char* name, const char* sprite, float size, engine::Color tint) {
  // A name that is already registered is kept as it is, so repeated calls do no harm. The builder
  // stores the sprite pointer and not a copy of the text, so the caller has to pass a string that
  // lives as long as the template, such as a literal.
  if (engine::Templates::Has(name)) return;
  engine::Templates::Register(name, [sprite, size, tint](GameObject& root) {
    GameObject* child = GameObject::Create("Sprite", &root);
    auto* r = child->Add<engine::SpriteRenderer>(sprite);
    r->SetSortingLayerName("GameEffect");
    r->SetSortingOrder(30);
    r->SetColor(tint);
    const engine::Vector2 px = r->sprite().size();
    // Scales the sprite to the wanted width whatever its picture measures. For size 150 and a
    // sprite 300 wide, s is 0.5, so the effect grows from 0.3 to 0.65. A sprite without width uses
    // 1, which avoids dividing by zero.
    const float s = px.x > 0 ? size / px.x : 1;
    child->transform()->SetLocalScale({s * 0.6f, s * 0.6f, 1});
    engine::Tweens::Scale(child->transform(), s * 1.3f, 0.6f).SetEase(engine::Ease::OutCubic);
    // The fade waits until the growth is nearly over (0.5 of 0.6) and ends at 1.3. Nothing here
    // removes the object, so whoever spawns it must let it live that long to show the full fade.
    engine::Tweens::Fade(r, 0, 0.8f).SetDelay(0.5f);
  });
}

// The ring of a full piggy bank: a gold sparkle the clear popup lays over the bank.
void RegisterPiggyBankTing() {
  // The template name comes from SpawnStringEffect, so spawning by effect type and registering
  // here agree on it. A type without a name is skipped.
  const std::string& name = SpawnStringEffect::Get(SpawnStringEffectType::PiggyBankJewelTing);
  if (name.empty() || engine::Templates::Has(name)) return;
  engine::Templates::Register(name, [](GameObject& root) {
    // At 180 the sparkle is wider than the bank's icon of 96, so it shows around its edges. Unlike
    // the world effects it is a UI image, because it is laid over a popup.
    engine::EnsureRectTransform(&root)->SetSizeDelta({180, 180});
    auto* img = root.Add<engine::Image>();
    img->SetSprite("spark");
    img->SetColor(ui::Hex(0xffe082));
    img->SetRaycastTarget(false);
  });
}

}  // namespace

// Sets up all level popups. The common templates come first, as the popup list must exist before
// entries are added to it. The toggle handler and the entries are set on each call, while the
// builders are registered once.
void RegisterLevelPopupTemplates() {
  if (!engine::Templates::Has(PopupManager::kPopupListTemplate)) RegisterCommonPopupTemplates();
  // The start popup opens from the lobby as well as in a level: its toggles buy a booster the
  // player has none of through the booster purchase wherever it shows.
  PreBoosterToggle::onBuy = [](PreBoosterToggle& toggle) {
    PopupManager* pm = PopupManager::Instance();
    // Without a popup manager, or if the popup can't be created, the press has no effect.
    auto* popup = pm ? pm->Create<PopupPurchaseBooster>(PopupType::PopupPurchaseBooster).Get() : nullptr;
    if (!popup) return;
    popup->BaseOpen();
    // The purchase ends later, when the start popup may already be gone. The handle lets the
    // callback notice that, where the captured reference would dangle.
    engine::Ref<PreBoosterToggle> ref(&toggle);
    // Bought: the boosters are in the stock (and saved) before the toggle marks.
    popup->Open(toggle.boosterType, [ref](bool bought) {
      PreBoosterToggle* t = ref.Get();
      // A cancelled purchase leaves the toggle as it was.
      if (!t || !bought) return;
      t->MarkBooster();
      t->Refresh();
    });
  };
  AddPopupListEntry(PopupType::PopupGameStart, T::kGameStart);
  AddPopupListEntry(PopupType::PopupGameMessageStart, T::kGameMessageStart);
  AddPopupListEntry(PopupType::PopupGameOver, T::kGameOver);
  AddPopupListEntry(PopupType::PopupGameOverAdView, T::kGameOverAdView);
  AddPopupListEntry(PopupType::PopupWinningStreakGameOver, T::kWinningStreakGameOver);
  AddPopupListEntry(PopupType::PopupGameQuit, T::kGameQuit);
  AddPopupListEntry(PopupType::PopupLiteTutorial, T::kLiteTutorial);
  AddPopupListEntry(PopupType::PopupGameClear, T::kGameClear);
  // The first template stands for the whole batch: once kGameStart is registered, everything below
  // counts as done. Keep new templates after this line, and don't register kGameStart separately,
  // or the rest would be skipped.
  if (engine::Templates::Has(T::kGameStart)) return;
  engine::Templates::Register(T::kGameStart, BuildGameStart);
  engine::Templates::Register(T::kGameStartCollect, BuildStartCollect);
  engine::Templates::Register(T::kGameClear, BuildGameClear);
  // Templates take a builder with the root as its single argument, so small lambdas fix the kind
  // for each of the three variants.
  engine::Templates::Register(T::kGameOver, [](GameObject& root) { BuildGameOver(root, OverKind::Plain); });
  engine::Templates::Register(T::kGameOverAdView, [](GameObject& root) { BuildGameOver(root, OverKind::AdView); });
  engine::Templates::Register(T::kWinningStreakGameOver,
                              [](GameObject& root) { BuildGameOver(root, OverKind::Streak); });
  engine::Templates::Register(T::kGameOverRow, BuildGameOverRow);
  engine::Templates::Register(T::kGameQuit, BuildGameQuit);
  engine::Templates::Register(T::kGameMessageStart, BuildMessageStart);
  // The clear message uses the shared layout unchanged, at a height of 200, as it has no goal list
  // or button to fit in.
  engine::Templates::Register(T::kGameMessageClear, [](GameObject& root) {
    BuildMessage<PopupGameMessageClear>(root, "POPUP_GAME_MESSAGE_CLEAR", 200);
  });
  engine::Templates::Register(T::kOnlyIcon, BuildOnlyIcon);
  engine::Templates::Register(T::kLiteTutorial, BuildLiteTutorial);
  // The first argument is the name under which an effect is spawned, so it must match the spawning
  // side exactly. The number is the base width, which the animation takes from 60% to 130%: 150
  // runs from 90 to 195.
  RegisterWorldEffect("Eff_DB_booster", "glow", 150, ui::Hex(0xfff59d));
  RegisterWorldEffect("Eff_Collect_White", "spark", 70, ui::Hex(0xffffff));
  RegisterWorldEffect("Box", "popup_streak_box", 180, ui::Hex(0xffffff));
  RegisterPiggyBankTing();
}

}  // namespace oak

/*
 * Turns roles and kinds into concrete sprites, fonts, colours and sizes, and assembles buttons and
 * popup frames from them. The larger builders rest on the small ones: MakeRect places an object,
 * MakeImage and MakeText put a graphic on it, and the button builders add a Button to the image.
 * Positions are measured from the parent's centre with y upwards, so half sizes appear throughout
 * the arithmetic. The parts structs hand back pointers to objects owned by the UI tree, for
 * callers to adjust later.
 */
#include "shell/ui_style.h"

#include <algorithm>
#include <cstdlib>

#include "data/localizing_text.h"
#include "engine/ui/selectable.h"
#include "shell/utils.h"

namespace oak::ui {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

RectTransform* Rt(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

}  // namespace

// The return after the switch covers a value outside the enum, which then looks like a primary
// button.
const char* ButtonSprite(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Primary: return "ui_btn_primary";
    case ButtonKind::Secondary: return "ui_btn_secondary";
    case ButtonKind::Danger: return "ui_btn_danger";
    case ButtonKind::Disabled: return "ui_btn_disabled";
  }
  return "ui_btn_primary";
}

// Both unlimited-heart items share one icon. An item without an icon gives an empty view, so a
// caller can test for that.
std::string_view ItemIconSprite(ServerItemIndex index) {
  switch (index) {
    case ServerItemIndex::Coin: return "icon_coin";
    case ServerItemIndex::SoftCoin: return "icon_soft_coin";
    case ServerItemIndex::SeasonEventCoin: return "icon_season_coin";
    case ServerItemIndex::Heart: return "icon_heart";
    case ServerItemIndex::UnlimitHeartHour:
    case ServerItemIndex::UnlimitHeartMinute: return "icon_heart_unlimited";
    case ServerItemIndex::BoosterHammer: return "icon_booster_hammer";
    case ServerItemIndex::BoosterCandyPack: return "icon_booster_candy_pack";
    case ServerItemIndex::BoosterShuffle: return "icon_booster_shuffle";
    case ServerItemIndex::BoosterHBomb: return "icon_booster_hbomb";
    case ServerItemIndex::BoosterVBomb: return "icon_booster_vbomb";
    case ServerItemIndex::PreBoosterRainbow: return "icon_preboost_rainbow";
    case ServerItemIndex::PreBoosterHBomb: return "icon_preboost_hbomb";
    case ServerItemIndex::PreBoosterSimpleBomb: return "icon_preboost_bomb";
    case ServerItemIndex::SpinTicket: return "icon_spin_ticket";
    default: return {};
  }
}

std::string FormatNumber(long long value) { return Utils::GetCurrencyNumberString(static_cast<int64_t>(value)); }

GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 size, Vector2 pos) {
  GameObject* go = engine::CreateUIObject(name, parent);
  RectTransform* rt = Rt(go);
  // Both anchors are at the parent's centre, so `pos` is the offset of this object's centre from
  // it and `size` is its plain size.
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

GameObject* MakeStretched(GameObject* parent, const std::string& name, float inset) {
  GameObject* go = engine::CreateUIObject(name, parent);
  RectTransform* rt = Rt(go);
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({0.5f, 0.5f});
  // The size delta is taken off the parent's size, half on each side because the pivot is central.
  // An inset of 10 in a parent 720 wide gives 700, with 10 free left and right.
  rt->SetSizeDelta({-2 * inset, -2 * inset});
  rt->SetAnchoredPosition({0, 0});
  return go;
}

// Sets the shared defaults first, then the role's font, size and colour. Only Title and Button set
// an outline; the other roles leave the text's current outline as it is.
void StyleText(engine::Text& t, TextRole role) {
  t.SetAlignment(engine::TextAlign::MiddleCenter);
  t.SetWrap(true);
  t.SetRaycastTarget(false);
  switch (role) {
    case TextRole::Title:
      t.SetFontSize(font::kTitle);
      t.SetFont(font::kBold);
      t.SetColor(palette::kTextLight);
      t.SetOutline(palette::kTextOutline, 3);
      break;
    case TextRole::Body:
      t.SetFontSize(font::kBody);
      t.SetFont(font::kRegular);
      t.SetColor(palette::kTextOnCream);
      break;
    case TextRole::Button:
      t.SetFontSize(font::kButton);
      t.SetFont(font::kBold);
      t.SetColor(palette::kTextLight);
      t.SetOutline(engine::Color{0, 0, 0, 0.35f}, 2);
      break;
    case TextRole::Counter:
      t.SetFontSize(font::kCounter);
      t.SetFont(font::kBold);
      t.SetColor(palette::kTextOnCream);
      break;
    case TextRole::Small:
      t.SetFontSize(font::kSmall);
      t.SetFont(font::kRegular);
      t.SetColor(palette::kTextOnCream);
      break;
    case TextRole::Secondary:
      t.SetFontSize(font::kSmall);
      t.SetFont(font::kRegular);
      t.SetColor(palette::kTextSecondary);
      break;
  }
}

engine::Text* MakeText(GameObject* parent, const std::string& name, const std::string& text, TextRole role,
                       Vector2 size, Vector2 pos) {
  auto* t = MakeRect(parent, name, size, pos)->Add<engine::Text>();
  StyleText(*t, role);
  t->SetText(text);
  return t;
}

engine::Text* Keyed(engine::Text* text, const char* key) { return LocalizingText::Bind(text, key); }

engine::Image* MakeImage(GameObject* parent, const std::string& name, std::string_view sprite, Vector2 size,
                         Vector2 pos, bool sliced) {
  auto* img = MakeRect(parent, name, size, pos)->Add<engine::Image>();
  img->SetSprite(std::string(sprite));
  if (sliced) img->SetType(engine::ImageType::Sliced);
  return img;
}

engine::Image* MakeIcon(GameObject* parent, const std::string& name, std::string_view sprite, Vector2 pos, float size) {
  engine::Image* img = MakeImage(parent, name, sprite, {size, size}, pos);
  // The box is square, so keeping the aspect stops a sprite of another shape from being distorted.
  // With raycasts off, a tap on the icon reaches the button behind it.
  img->SetPreserveAspect(true);
  img->SetRaycastTarget(false);
  return img;
}

namespace {
// Either pointer may be null, so this also serves parts that have no label.
void ApplyKind(engine::Image* image, engine::Text* label, ButtonKind kind) {
  if (image) image->SetSprite(ButtonSprite(kind));
  if (label) label->SetColor(kind == ButtonKind::Disabled ? palette::kTextDisabled : palette::kTextLight);
}

// Image and Button share one object, so the visible sprite is also the tap area. The label is left
// to the caller, which must run ApplyKind once it exists.
ButtonParts ButtonBase(GameObject* parent, const std::string& name, ButtonKind kind, Vector2 pos, Vector2 size) {
  ButtonParts parts;
  parts.image = MakeImage(parent, name, ButtonSprite(kind), size, pos, true);
  parts.button = parts.image->gameObject()->Add<engine::Button>();
  engine::ColorBlock colors;
  colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
  colors.highlightedColor = {1, 1, 1, 1};
  colors.fadeDuration = timing::kButtonFade;
  parts.button->SetColors(colors);
  // A disabled kind also stops reacting to taps; the sprite alone would change only the look.
  parts.button->SetInteractable(kind != ButtonKind::Disabled);
  return parts;
}
}  // namespace

ButtonParts MakeButton(GameObject* parent, const std::string& name, ButtonKind kind, const std::string& label,
                       Vector2 pos, Vector2 size) {
  ButtonParts parts = ButtonBase(parent, name, kind, pos, size);
  parts.label = MakeText(parts.image->gameObject(), "Text", label, TextRole::Button, {size.x - 24, size.y - 8});
  // The text role gave the label its light colour, so a disabled button needs this pass to get the
  // disabled one.
  ApplyKind(parts.image, parts.label, kind);
  return parts;
}

ButtonParts MakePriceButton(GameObject* parent, const std::string& name, ButtonKind kind, ServerItemIndex currency,
                            long long amount, Vector2 pos, Vector2 size) {
  ButtonParts parts = ButtonBase(parent, name, kind, pos, size);
  // The icon and the amount are laid out from the left edge. For a size of 240 x 80 the icon is 48
  // wide with its centre at -76, and the text starts at -44 and is 148 wide, ending at 104, which
  // is 16 from the right edge. In general the text width is the button's width minus 0.6 of its
  // height minus 44, so a button must be wider than that to leave room for the amount.
  float icon = size.y * 0.6f;
  float left = -size.x * 0.5f + 20 + icon * 0.5f;
  parts.icon = MakeIcon(parts.image->gameObject(), "Icon", ItemIconSprite(currency), {left, 2}, icon);
  float textLeft = left + icon * 0.5f + 8;
  float textWidth = size.x * 0.5f - 16 - textLeft;
  parts.label = MakeText(parts.image->gameObject(), "Text", FormatNumber(amount), TextRole::Button,
                         {textWidth, size.y - 8}, {textLeft + textWidth * 0.5f, 0});
  ApplyKind(parts.image, parts.label, kind);
  return parts;
}

SideButtonParts MakeSideButton(GameObject* parent, const std::string& name, std::string_view iconSprite,
                               const std::string& caption, Vector2 pos) {
  SideButtonParts parts;
  const float size = layout::kSideButton;
  // The icon image itself carries the Button; the caption, timer and badge are its children and
  // move with it.
  parts.icon = MakeImage(parent, name, iconSprite, {size, size}, pos);
  GameObject* go = parts.icon->gameObject();
  parts.button = go->Add<engine::Button>();
  engine::ColorBlock colors;
  colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
  colors.fadeDuration = timing::kButtonFade;
  parts.button->SetColors(colors);
  // The caption's centre is 10 below the icon's lower edge and the timer's is 36 below it, so the
  // timer forms a second line under the caption.
  parts.caption = MakeText(go, "Caption", caption, TextRole::Small, {size + 48, 30}, {0, -size * 0.5f - 10});
  // Replaces the colour of the Small role and adds an outline, which that role does not set.
  parts.caption->SetColor(palette::kTextLight);
  parts.caption->SetOutline(palette::kTextOutline, 3);
  parts.timer = MakeText(go, "Timer", "", TextRole::Small, {size + 48, 28}, {0, -size * 0.5f - 36});
  parts.timer->SetColor(palette::kTextLight);
  parts.timer->SetOutline(palette::kTextOutline, 3);
  // The timer and the badge start hidden; the caller switches them on through the returned parts.
  parts.timer->gameObject()->SetActive(false);
  // The badge sits towards the upper right corner. For an icon of 100 its centre is at (36, 36)
  // and it reaches 54, which is 4 past the icon's edge.
  engine::Image* badge = MakeImage(go, "Badge", "ui_badge", {36, 36}, {size * 0.36f, size * 0.36f});
  badge->SetRaycastTarget(false);
  parts.badge = badge->gameObject();
  parts.badge->SetActive(false);
  return parts;
}

// Changes sprite, label colour and interactability together, so that the look and the behaviour of
// a button cannot drift apart. A price icon keeps its sprite.
void SetButtonKind(const ButtonParts& parts, ButtonKind kind) {
  ApplyKind(parts.image, parts.label, kind);
  if (parts.button) parts.button->SetInteractable(kind != ButtonKind::Disabled);
}

// Centres a row of `count` equal buttons on x = 0, with `index` running from 0 to count - 1. Two
// buttons 200 wide with a gap of 20, for example, take 420 in all and get the centres -110 and
// 110. Only the width of `size` is used.
Vector2 ButtonRowPosition(int index, int count, float rowY, Vector2 size) {
  float total = count * size.x + (count - 1) * layout::kButtonGap;
  float x = -total * 0.5f + size.x * 0.5f + index * (size.x + layout::kButtonGap);
  return {x, rowY};
}

// Lays the frame out from the top and the bottom towards the middle, and gives the body what is
// left between. With a height of 800, padding 30, ribbon 100, row gap 20 and buttons 90 high, for
// example, the body runs from 330 down to -260: 590 high with its centre at 35, and the button row
// is centred at -325.
PopupFrame BuildPopupFrame(GameObject& root, const PopupFrameSpec& spec) {
  PopupFrame f;
  RectTransform* rrt = engine::EnsureRectTransform(&root);
  rrt->SetAnchors({0, 0}, {1, 1});
  rrt->SetPivot({0.5f, 0.5f});
  rrt->SetSizeDelta({0, 0});
  rrt->SetAnchoredPosition({0, 0});

  f.mainView = MakeStretched(&root, "MainView");
  Vector2 size{spec.width, spec.height};
  // The shadow is a sibling of the panel with the same size, moved down by kShadowDrop, so only
  // its lower part shows beyond the panel.
  engine::Image* shadow = MakeImage(f.mainView, "Shadow", sprite::kShadow, size, {0, -layout::kShadowDrop}, true);
  shadow->SetRaycastTarget(false);
  engine::Image* panel = MakeImage(f.mainView, "Panel", sprite::kPanel, size, {0, 0}, true);
  f.panel = panel->gameObject();

  float top = spec.height * 0.5f;
  float bodyTop = top - layout::kPadding;
  {
    // The ribbon sits across the top edge, half of it above the panel.
    engine::Image* ribbon =
        MakeImage(f.panel, "Ribbon", sprite::kRibbon,
                  {spec.width - 2 * layout::kPadding + layout::kRibbonOverhang, layout::kRibbonHeight}, {0, top}, true);
    ribbon->SetRaycastTarget(false);
    // The title leaves the width of a close button free on both sides, so it stays centred and
    // clear of that button.
    f.title = MakeText(ribbon->gameObject(), "Title", spec.title, TextRole::Title,
                       {spec.width - 2 * layout::kPadding - 2 * layout::kCloseSize, layout::kRibbonHeight - 8}, {0, 2});
    // Half the ribbon hangs below the panel's top edge, so the body starts under that half plus a
    // gap.
    bodyTop = top - layout::kRibbonHeight * 0.5f - layout::kRowGap;
  }
  float bottom = -spec.height * 0.5f + layout::kPadding;
  float bodyBottom = bottom;
  if (spec.buttonRow) {
    // Set only when a button row is asked for. It is in the panel's coordinates and suits
    // ButtonRowPosition as rowY.
    f.buttonRowY = bottom + layout::kButtonSize.y * 0.5f;
    bodyBottom = bottom + layout::kButtonSize.y + layout::kRowGap;
  }
  // A frame too low for its ribbon and buttons gets a body of height 0, not a negative one.
  float bodyHeight = std::max(0.0f, bodyTop - bodyBottom);
  f.body =
      MakeRect(f.panel, "Body", {spec.width - 2 * layout::kPadding, bodyHeight}, {0, (bodyTop + bodyBottom) * 0.5f});

  if (spec.closeButton) {
    // The button overlaps the panel's upper right corner. With a size of 60 its centre is 18
    // inside the right edge and 6 below the top, so it sticks out 12 to the right and 24 above.
    engine::Image* close = MakeImage(f.panel, "Close", sprite::kClose, {layout::kCloseSize, layout::kCloseSize},
                                     {spec.width * 0.5f - layout::kCloseSize * 0.3f, top - layout::kCloseSize * 0.1f});
    f.close = close->gameObject()->Add<engine::Button>();
    engine::ColorBlock colors;
    colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
    colors.fadeDuration = timing::kButtonFade;
    f.close->SetColors(colors);
  }
  return f;
}

}  // namespace oak::ui

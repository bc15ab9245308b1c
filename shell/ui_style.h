#pragma once
// The one look of every screen and popup: palette, type sizes, popup anatomy and the builders
// that templates use to lay themselves out on the 720 x 1280 reference canvas. A popup template
// builds its frame with BuildPopupFrame and its buttons with MakeButton / MakePriceButton, so a
// change of the look is made here once.
#include <string>
#include <string_view>

#include "data/server_item_index.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace oak::ui {

constexpr engine::Color Hex(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

namespace palette {
constexpr engine::Color kLevelBackground = Hex(0x2b2f48);
constexpr engine::Color kSkyTop = Hex(0x8fd3ff);
constexpr engine::Color kSkyBottom = Hex(0xd8f1ff);
constexpr engine::Color kGrass = Hex(0x9ccc65);
constexpr engine::Color kPanelBody = Hex(0xfff6e0);
constexpr engine::Color kPanelOutline = Hex(0x8d5a2b);
constexpr engine::Color kShadow = Hex(0x000000, 0.35f);
constexpr engine::Color kRibbonTop = Hex(0xe8743b);
constexpr engine::Color kRibbonBottom = Hex(0xc4502a);
constexpr engine::Color kTextOnCream = Hex(0x5d3a1a);
constexpr engine::Color kTextSecondary = Hex(0x8d6e63);
constexpr engine::Color kTextLight = Hex(0xffffff);
constexpr engine::Color kTextOutline = Hex(0x4a2410);
constexpr engine::Color kTextDisabled = Hex(0xeeeeee);
constexpr engine::Color kCoin = Hex(0xffca28);
constexpr engine::Color kSoftCoin = Hex(0x8bc34a);
constexpr engine::Color kSeasonCoin = Hex(0xf06292);
constexpr engine::Color kHeart = Hex(0xe53935);
}  // namespace palette

// Type: DejaVu Sans; the bold ones use the font "bold".
namespace font {
constexpr int kTitle = 44;
constexpr int kBody = 30;
constexpr int kButton = 36;
constexpr int kCounter = 30;
constexpr int kSmall = 22;
constexpr const char* kRegular = "default";
constexpr const char* kBold = "bold";
}  // namespace font

// Popup anatomy, in reference-canvas units.
namespace layout {
constexpr float kPanelWidth = 600;
constexpr float kPanelWideWidth = 680;
constexpr float kPadding = 32;
constexpr float kRowGap = 24;
constexpr float kShadowDrop = 12;
constexpr float kRibbonHeight = 88;
constexpr float kRibbonOverhang = 40;  // the ribbon reaches past the panel on each side
constexpr float kCloseSize = 72;
constexpr float kIconSize = 96;
constexpr engine::Vector2 kButtonSize{260, 96};
constexpr engine::Vector2 kSingleButtonSize{360, 104};
constexpr float kButtonGap = 24;
constexpr float kSideButton = 112;
}  // namespace layout

// Open and close timings of the look; the popup framework's own slide timings come first.
namespace timing {
constexpr float kDimFadeIn = 0.2f;
constexpr float kButtonFade = 0.1f;
}  // namespace timing

enum class TextRole { Title, Body, Button, Counter, Small, Secondary };
enum class ButtonKind { Primary, Secondary, Danger, Disabled };

// The sprite of each piece of the look (recipes in assets/sprites.json).
namespace sprite {
constexpr const char* kPanel = "ui_popup_panel";
constexpr const char* kShadow = "ui_popup_shadow";
constexpr const char* kRibbon = "ui_ribbon";
constexpr const char* kClose = "ui_close";
constexpr const char* kInset = "ui_inset";
constexpr const char* kWhite = "white";
}  // namespace sprite
const char* ButtonSprite(ButtonKind kind);
// Icon of a reward item or currency; "" for an index the icon table has no entry for.
std::string_view ItemIconSprite(ServerItemIndex index);

// 12,580: invariant digits with grouping.
std::string FormatNumber(long long value);

// A UI object under `parent`, centred on the parent's centre at `pos`, of `size`.
engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, engine::Vector2 size,
                             engine::Vector2 pos = {0, 0});
// Stretched over the parent (with an inset on every side).
engine::GameObject* MakeStretched(engine::GameObject* parent, const std::string& name, float inset = 0);
// A text in a role's size, colour and face.
engine::Text* MakeText(engine::GameObject* parent, const std::string& name, const std::string& text, TextRole role,
                       engine::Vector2 size, engine::Vector2 pos = {0, 0});
void StyleText(engine::Text& text, TextRole role);
// Binds a text to a language key: it shows the key's text now and again after every change of
// language. Returns the text.
engine::Text* Keyed(engine::Text* text, const char* key);
engine::Image* MakeImage(engine::GameObject* parent, const std::string& name, std::string_view sprite,
                         engine::Vector2 size, engine::Vector2 pos = {0, 0}, bool sliced = false);
engine::Image* MakeIcon(engine::GameObject* parent, const std::string& name, std::string_view sprite,
                        engine::Vector2 pos = {0, 0}, float size = layout::kIconSize);

struct ButtonParts {
  engine::Button* button = nullptr;
  engine::Image* image = nullptr;
  engine::Text* label = nullptr;
  engine::Image* icon = nullptr;  // price buttons
};
ButtonParts MakeButton(engine::GameObject* parent, const std::string& name, ButtonKind kind, const std::string& label,
                       engine::Vector2 pos, engine::Vector2 size = layout::kButtonSize);
// The currency icon before the amount.
ButtonParts MakePriceButton(engine::GameObject* parent, const std::string& name, ButtonKind kind,
                            ServerItemIndex currency, long long amount, engine::Vector2 pos,
                            engine::Vector2 size = layout::kButtonSize);
// A screen's side button (the lobby's columns): a round icon of layout::kSideButton with its
// caption under it, a badge at its top-right corner and a countdown line under the caption
// (both hidden until used).
struct SideButtonParts {
  engine::Button* button = nullptr;
  engine::Image* icon = nullptr;
  engine::Text* caption = nullptr;
  engine::GameObject* badge = nullptr;
  engine::Text* timer = nullptr;
};
SideButtonParts MakeSideButton(engine::GameObject* parent, const std::string& name, std::string_view iconSprite,
                               const std::string& caption, engine::Vector2 pos);
// Changes a button's kind (sprite and label colour), e.g. to Disabled and back.
void SetButtonKind(const ButtonParts& parts, ButtonKind kind);

// What BuildPopupFrame makes inside a popup's root object:
//   root (stretched over the popup group)
//     MainView (stretched)
//       Shadow, Panel (nine-slice, centred)
//         Ribbon + Title      across the top edge
//         Body                the panel minus padding, ribbon and button row
//         Close               top-right corner (when asked for)
struct PopupFrameSpec {
  float width = layout::kPanelWidth;
  float height = 480;
  std::string title;
  bool closeButton = true;
  bool buttonRow = true;  // keeps room for a button row under the body
};
struct PopupFrame {
  engine::GameObject* mainView = nullptr;
  engine::GameObject* panel = nullptr;
  engine::Text* title = nullptr;
  engine::GameObject* body = nullptr;
  engine::Button* close = nullptr;
  float buttonRowY = 0;  // centre of the button row, in panel units from its centre
};
PopupFrame BuildPopupFrame(engine::GameObject& root, const PopupFrameSpec& spec);

// Places n buttons of `size` side by side, centred, at row y.
engine::Vector2 ButtonRowPosition(int index, int count, float rowY, engine::Vector2 size = layout::kButtonSize);

}  // namespace oak::ui

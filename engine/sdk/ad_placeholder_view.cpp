/*
 * Builds the full-screen placeholder ad as a tree of UI objects and keeps its countdown text
 * current. Create lays out backdrop, card, ribbon, labels and close button, and gives the two
 * callbacks to the buttons. The view neither measures time nor closes itself: taps leave through
 * the callbacks, and the owner passes the remaining time to SetRemaining. Each skinned piece falls
 * back to a plain colour on its own when its sprite is not found.
 */
#include "engine/sdk/ad_placeholder_view.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// The game's look (navy backdrop, cream card with a brown outline, orange ribbon, red close).
constexpr Color Rgb(uint32_t v, float a = 1) {
  // Splits 0xRRGGBB into channels of 0..1: for 0xe8743b the red byte is 0xe8, 232, which gives
  // about 0.91.
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, a};
}
constexpr Color kBackdrop = Rgb(0x2b2f48);
constexpr Color kCardBody = Rgb(0xfff6e0);
constexpr Color kCardOutline = Rgb(0x8d5a2b);
constexpr Color kRibbon = Rgb(0xe8743b);
constexpr Color kTextOnCream = Rgb(0x5d3a1a);
constexpr Color kTextSecondary = Rgb(0x8d6e63);
constexpr Color kWhite = Rgb(0xffffff);
constexpr Color kClose = Rgb(0xef5350);
constexpr Color kCountdown = Rgb(0x2e7d32);
// Sprites of the same look, used when the atlas has them.
constexpr const char* kPanelSprite = "ui_popup_panel";
constexpr const char* kRibbonSprite = "ui_ribbon";
constexpr const char* kCloseSprite = "ui_close";

// Both anchors are the same point, so `size` is the real size and `pos` is the offset of the
// object's centre from that point of the parent.
GameObject* Placed(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = CreateUIObject(name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

GameObject* Stretched(const char* name, GameObject* parent) {
  GameObject* go = CreateUIObject(name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  // Anchors on opposite corners with no size difference make the object cover its parent at
  // whatever size that has.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  return go;
}

// Images ignore taps unless asked. Here the backdrop, the card body and the close disc take them;
// labels never do.
Image* Quad(GameObject* go, Color c, bool hit = false) {
  auto* img = go->Add<Image>();
  img->SetColor(c);
  img->SetRaycastTarget(hit);
  return img;
}

// The look's sprite when the atlas has it (nine-sliced, untinted), else the plain colour.
bool Skin(Image* img, const char* sprite) {
  // The sprite has to be set first, because its size is what tells whether it was found. On a miss
  // the name is cleared and the colour given by Quad remains.
  img->SetSprite(sprite);
  if (!img->spriteSize()) {
    img->SetSprite("");
    return false;
  }
  img->SetType(ImageType::Sliced);
  img->SetColor({1, 1, 1, 1});
  return true;
}

Text* Label(GameObject* go, const std::string& s, int size, Color c) {
  auto* t = go->Add<Text>();
  t->SetSupportRichText(true);
  t->SetText(s);
  t->SetFontSize(size);
  t->SetColor(c);
  t->SetAlignment(TextAlign::MiddleCenter);
  t->SetWrap(true);
  t->SetRaycastTarget(false);
  return t;
}

}  // namespace

AdPlaceholderView* AdPlaceholderView::Create(bool rewarded, std::function<void()> onClose,
                                             std::function<void()> onClick) {
  GameObject* root = CreateUIObject("AdPlaceholder");
  if (!root) return nullptr;
  // Keeps the ad up across a scene load; its owner removes it by destroying the view's game
  // object.
  GameObject::DontDestroyOnLoad(root);
  auto* canvas = root->Add<Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  // Sizes below are in these 720 x 1280 units: the 612 wide card leaves 54 on each side.
  root->Add<CanvasScaler>()->SetReferenceResolution({720, 1280});
  root->Add<GraphicRaycaster>();
  auto* view = root->Add<AdPlaceholderView>();
  view->rewarded_ = rewarded;

  // The backdrop takes every tap that misses the card and the close button.
  Quad(Stretched("Backdrop", root), kBackdrop, true);

  // The outline is a larger square behind the body: 612 against 600 leaves a border of 6 all
  // round.
  GameObject* outline = Placed("Card", root, {0.5f, 0.5f}, {0, 0}, {612, 612});
  Image* outlineImage = Quad(outline, kCardOutline);
  GameObject* card = Placed("Body", outline, {0.5f, 0.5f}, {0, 0}, {600, 600});
  Image* cardImage = Quad(card, kCardBody, true);
  // A panel sprite draws its own outline.
  if (Skin(cardImage, kPanelSprite)) {
    static_cast<RectTransform*>(card->transform())->SetSizeDelta({612, 612});
    // Made transparent rather than removed, because the card body and the ribbon are its children.
    outlineImage->SetColor({0, 0, 0, 0});
  }
  view->body = card->Add<Button>();
  if (onClick) view->body->onClick.Add(std::move(onClick));

  // Centred on the card's top edge, so half its height stands above it, and at 680 wide it reaches
  // 34 past the outline on each side.
  GameObject* ribbon = Placed("Ribbon", outline, {0.5f, 1}, {0, 0}, {680, 88});
  Skin(Quad(ribbon, kRibbon), kRibbonSprite);
  view->title = Label(Placed("Title", ribbon, {0.5f, 0.5f}, {0, 0}, {640, 80}),
                      rewarded ? "<b>Rewarded video</b>" : "<b>Advertisement</b>", 44, kWhite);

  Label(Placed("Message", card, {0.5f, 1}, {0, -150}, {536, 150}),
        rewarded ? "Watch to the end to earn your reward." : "The game goes on when the ad ends.", 30, kTextOnCream);
  // Starts empty; the first SetRemaining fills it in.
  view->countdown = Label(Placed("Countdown", card, {0.5f, 0.5f}, {0, -40}, {536, 140}), "", 60, kCountdown);
  Label(Placed("Note", card, {0.5f, 0}, {0, 60}, {536, 60}),
        rewarded ? "Closing early gives no reward." : "Close it any time.", 22, kTextSecondary);

  // Close: X in a red disc at the top right, a 72 px touch area.
  GameObject* close = Placed("Close", root, {1, 1}, {-64, -64}, {72, 72});
  // The letter is added only for the plain disc.
  if (!Skin(Quad(close, kClose, true), kCloseSprite))
    Label(Placed("X", close, {0.5f, 0.5f}, {0, 0}, {72, 72}), "<b>X</b>", 40, kWhite);
  view->closeButton = close->Add<Button>();
  if (onClose) view->closeButton->onClick.Add(std::move(onClose));
  return view;
}

void AdPlaceholderView::SetRemaining(double seconds, bool rewardEarned) {
  // Rounded up, so 4.2 shows 5 and 0.3 still shows 1; 0 appears only when no time is left.
  const int whole = seconds > 0 ? static_cast<int>(std::ceil(seconds)) : 0;
  // Called every tick, but the text is rebuilt only when the whole second or the earned flag
  // changes.
  if (whole == shownSeconds_ && rewardEarned == shownEarned_) return;
  shownSeconds_ = whole;
  shownEarned_ = rewardEarned;
  Text* t = countdown.Get();
  if (!t) return;
  if (rewarded_) {
    t->SetText(rewardEarned ? "<b>Reward earned!</b>" : "<b>Reward in " + std::to_string(whole) + "</b>");
  } else {
    t->SetText("<b>Ends in " + std::to_string(whole) + "</b>");
  }
}

}  // namespace engine

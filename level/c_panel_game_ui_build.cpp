// The HUD's objects on the 720 x 1280 reference canvas, and the templates of its goal widgets,
// booster buttons and bought-item flights.
#include <string>

#include "data/localizing_string_manager.h"
#include "engine/core/game_object.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_collect_block.h"
#include "level/in_game_ui_orientation_variable.h"
#include "pieces/spawn_string_effect.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"

namespace oak {

namespace {

using engine::GameObject;
using engine::Vector2;

// The heights also place what hangs below or above the bars: the option button, the coin box and
// the two board anchors are offset by them, so changing a height moves those along.
constexpr float kTopBarHeight = 196;
constexpr float kBoosterBarHeight = 156;

// The cast is unchecked: the object must carry a RectTransform, as those from CreateUIObject do.
// An object from plain GameObject::Create does not belong here.
engine::RectTransform* Rt(GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

// A rect anchored to a point of its parent (0..1 on each axis), its pivot at that point.
GameObject* Anchored(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos) {
  GameObject* go = engine::CreateUIObject(name, parent);
  engine::RectTransform* rt = Rt(go);
  rt->SetAnchors(anchor, anchor);
  // With the pivot on the anchor, pos is the gap between matching edges: anchor {0.5, 1} with pos
  // {0, -12} centres the rect and puts its top edge 12 below the parent's top.
  rt->SetPivot(anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

// White bold digits with a dark outline: the HUD's numbers over its dark panels.
engine::Text* HudText(GameObject* parent, const std::string& name, const std::string& text, int size, Vector2 box,
                      Vector2 pos = {0, 0}) {
  engine::Text* t = ui::MakeText(parent, name, text, ui::TextRole::Counter, box, pos);
  t->SetFontSize(size);
  t->SetColor(ui::palette::kTextLight);
  t->SetOutline(ui::Hex(0x151a2c, 0.9f), 3);
  // Without wrapping, a number too wide for its box stays on one line instead of breaking into
  // two.
  t->SetWrap(false);
  return t;
}

// The text is returned so that a caller can change the tint, as the moves title does.
engine::Text* HudLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 box, Vector2 pos) {
  engine::Text* t = ui::MakeText(parent, name, text, ui::TextRole::Small, box, pos);
  t->SetFont(ui::font::kBold);
  t->SetColor(ui::Hex(0xc5cae9));
  t->SetWrap(false);
  return t;
}

// Template body for one goal widget. The parts are built as children and handed to the
// InGameUICollectBlock through its fields, so a part added here needs a field there to be reached.
void BuildCollectWidget(GameObject& root) {
  engine::RectTransform* rt = engine::EnsureRectTransform(&root);
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({92, 124});
  auto* w = root.Add<InGameUICollectBlock>();
  // Icon and count meet without overlapping: the 72 high icon centred on 16 ends at 16 - 36 = -20,
  // where the 40 high text centred on -40 begins.
  w->ImageTarget = ui::MakeIcon(&root, "ImageTarget", "", {0, 16}, 72);
  w->TextTargetCount = HudText(&root, "TextTargetCount", "0", 30, {92, 40}, {0, -40});
  engine::Image* tick = ui::MakeIcon(&root, "ObjCheck", "icon_check", {28, -8}, 38);
  w->ObjCheck = tick->gameObject();
  // Hidden in the template, so a new widget starts without its tick.
  tick->gameObject()->SetActive(false);
}

// Template body for one booster button. The disc image and the Button sit on the root itself, so
// the tap area is the 124 square; icon, badge, plus and lock are children on top of it.
void BuildBoosterButton(GameObject& root) {
  engine::RectTransform* rt = engine::EnsureRectTransform(&root);
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({124, 124});
  auto* disc = root.Add<engine::Image>();
  disc->SetSprite("hud_booster_disc");
  auto* b = root.Add<InGameBoosterButton>();
  auto* button = root.Add<engine::Button>();
  engine::ColorBlock colors;
  colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
  colors.fadeDuration = ui::timing::kButtonFade;
  button->SetColors(colors);
  b->button = button;
  // The click listener holds a Ref instead of the raw pointer and does nothing when Get() returns
  // null.
  engine::Ref<InGameBoosterButton> ref(b);
  button->onClick.Add([ref] {
    if (InGameBoosterButton* x = ref.Get()) x->OnPress();
  });
  // The hint pulses the holder, so the icon keeps its own place inside it.
  GameObject* holder = ui::MakeRect(&root, "IconHolder", {90, 90});
  b->itemImage = ui::MakeIcon(holder, "ItemImage", "", {0, 0}, 84);
  engine::Image* badge = ui::MakeImage(&root, "Count", "hud_count_badge", {50, 50}, {42, 42});
  // The badge reaches past the button's edge (42 + 25 = 67 against 62). With raycasts off it
  // neither widens the tap area nor comes between a tap and the disc.
  badge->SetRaycastTarget(false);
  b->objCount = badge->gameObject();
  b->textCount = HudText(badge->gameObject(), "Text", "0", 24, {50, 40});
  b->textCount->SetOutline(ui::Hex(0x7f1010), 2);
  // The plus takes exactly the badge's place, a 50 square centred on {42, 42}. With both active
  // they overlap completely, so a change to one position has to be made to the other.
  engine::Image* buy = ui::MakeIcon(&root, "Buy", "ui_plus", {42, 42}, 50);
  b->objBuy = buy->gameObject();
  engine::Image* lock = ui::MakeIcon(&root, "Lock", "icon_lock", {0, 0}, 64);
  b->objLock = lock->gameObject();
  lock->gameObject()->SetActive(false);
}

// A world-space flight object: the sprite sits on a child so the flight may scale the root
// from 0 to 1 whatever the sprite's pixel density.
void RegisterFlight(SpawnStringEffectType type, const std::string& name, const std::string& sprite, float scale) {
  // The type is bound to its template name before the check below, so the binding is made even
  // when the template is already registered.
  SpawnStringEffect::Register(static_cast<int>(type), name);
  if (engine::Templates::Has(name)) return;
  // Sprite and scale are captured by value because the body runs at spawn time, when the arguments
  // of this call are gone.
  engine::Templates::Register(name, [sprite, scale](GameObject& root) {
    GameObject* child = GameObject::Create("Sprite", &root);
    // The child's scale multiplies with the root's: while the flight has the root at 0.5, a child
    // at 120 is drawn at 60.
    child->transform()->SetLocalScale({scale, scale, 1});
    auto* r = child->Add<engine::SpriteRenderer>(sprite);
    r->SetSortingLayerName("GameEffect");
    r->SetSortingOrder(40);
  });
}

}  // namespace

// Can be called repeatedly: the Has() checks skip templates that are already there. Build() relies
// on this, since it calls here as well as the level scene.
void CPanelGameUI::RegisterContent() {
  if (!engine::Templates::Has(InGameUIOrientationVariable::kCollectTemplate))
    engine::Templates::Register(InGameUIOrientationVariable::kCollectTemplate, BuildCollectWidget);
  if (!engine::Templates::Has(InGameUIOrientationVariable::kBoosterTemplate))
    engine::Templates::Register(InGameUIOrientationVariable::kBoosterTemplate, BuildBoosterButton);
  using E = SpawnStringEffectType;
  RegisterFlight(E::SuccessBuy3Move, "SuccessBuy3Move", "fx_buy_3_moves", 1);
  RegisterFlight(E::SuccessBuy5Move, "SuccessBuy5Move", "fx_buy_5_moves", 1);
  // The booster icons need a child scale of 120 where the two move pictures take 1; a new flight
  // has to pick the one that suits its sprite.
  RegisterFlight(E::SuccessBuyMagicHammer, "SuccessBuyMagicHammer", "icon_booster_hammer", 120);
  RegisterFlight(E::SuccessBuyCandyPack, "SuccessBuyCandyPack", "icon_booster_candy_pack", 120);
  RegisterFlight(E::SuccessBuyBoosterHBomb, "SuccessBuyBoosterHBomb", "icon_booster_hbomb", 120);
  RegisterFlight(E::SuccessBuyBoosterVBomb, "SuccessBuyBoosterVBomb", "icon_booster_vbomb", 120);
  RegisterFlight(E::SuccessBuyBoosterShuffle, "SuccessBuyBoosterShuffle", "icon_booster_shuffle", 120);
}

void CPanelGameUI::Build() {
  // canvas_ doubles as the built flag. A second call ends here, so no widget is created twice and
  // the references keep pointing at the first set.
  if (canvas_) return;
  RegisterContent();
  GameObject* root = engine::CreateUIObject("HUD", gameObject());
  auto* canvas = root->Add<engine::Canvas>();
  canvas->SetSortingOrder(10);
  auto* scaler = root->Add<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({720, 1280});
  // A match of 1 takes the scale from the height alone: a screen 1920 pixels high gives 1920 /
  // 1280 = 1.5 whatever its width. The bars keep their share of the height, and only the room at
  // the sides varies.
  scaler->SetMatchWidthOrHeight(1);
  root->Add<engine::GraphicRaycaster>();  // the gear and the HUD's other buttons take taps
  canvas_ = root;

  // The board mask of digging levels, under everything else.
  engine::Image* mask = ui::MakeImage(ui::MakeStretched(root, "ObjBGMask"), "ImageBGMask", "", {0, 0});
  // Anchors in the parent's corners together with a size of 0 make the picture fill the parent at
  // any screen shape.
  Rt(mask->gameObject())->SetAnchors({0, 0}, {1, 1});
  mask->SetColor(ui::palette::kLevelBackground);
  // The picture covers the whole screen, so as a raycast target it could take taps meant for the
  // board.
  mask->SetRaycastTarget(false);
  ObjBGMask = mask->gameObject()->parent();
  ImageBGMask = mask;
  // Both references name the same image: enabling the mask sets the sprite through ImageBGMask,
  // disabling it goes through ImageGameMaskBG. What gets switched on and off is the parent,
  // ObjBGMask.
  ImageGameMaskBG = mask;
  ObjBGMask->SetActive(false);

  GameObject* layoutObj = ui::MakeStretched(root, "Portrait");
  auto* layout = layoutObj->Add<InGameUIOrientationPortrait>();
  // The layout component carries the references to the bars' widgets; the mask code reads the
  // board anchors through varPortrait.
  varPortrait = layout;

  // --- the top bar: goals | moves | score ---
  GameObject* info = Anchored(layoutObj, "PositionMainInfo", {0.5f, 1}, {704, kTopBarHeight}, {0, -12});
  layout->PositionMainInfo = Rt(info);
  ui::MakeImage(info, "Shadow", "ui_popup_shadow", {704, kTopBarHeight}, {0, -8}, true)->SetRaycastTarget(false);
  ui::MakeImage(info, "Panel", "hud_top_bar", {704, kTopBarHeight}, {0, 0}, true)->SetRaycastTarget(false);

  GameObject* goals = ui::MakeImage(info, "Goals", "hud_goal_well", {262, 160}, {-212, -4}, true)->gameObject();
  HudLabel(goals, "Title", LocalizingStringManager::Lang("HUD_GOALS"), {200, 26}, {0, 62});
  GameObject* divider = ui::MakeImage(goals, "ObjCollectDivider", "white", {220, 2}, {0, 46})->gameObject();
  divider->Get<engine::Image>()->SetColor(ui::Hex(0xffffff, 0.18f));
  layout->ObjCollectDivider = divider;
  layout->ObjCollectParent = ui::MakeRect(goals, "ObjCollectParent", {250, 124}, {0, -12});

  GameObject* score = ui::MakeImage(info, "Score", "hud_goal_well", {262, 160}, {212, -4}, true)->gameObject();
  HudLabel(score, "Title", LocalizingStringManager::Lang("HUD_SCORE"), {200, 26}, {0, 62});
  scoreText_ = HudText(score, "TextScore", "0", 38, {240, 48}, {0, 20});
  // The star gauge: three segments, one per threshold, with a star at the end of each.
  GameObject* gauge = ui::MakeImage(score, "StarGauge", "ui_bar", {222, 28}, {0, -38}, true)->gameObject();
  // 222 is the width of the gauge above, so a segment is 74 wide. The two numbers have to change
  // together.
  const float segW = 222.0f / 3.0f;
  for (int i = 0; i < 3; ++i) {
    // Positions count from the gauge's centre: the segments' middles fall on -74, 0 and 74. Each
    // is drawn 72 wide, which leaves a gap of 2 between neighbours.
    const float x = -111 + segW * (static_cast<float>(i) + 0.5f);
    engine::Image* seg = ui::MakeImage(gauge, "Gauge" + std::to_string(i), "ui_bar_fill", {segW - 2, 24}, {x, 0});
    seg->SetType(engine::ImageType::Filled);
    seg->SetFillMethod(engine::FillMethod::Horizontal);
    // Each segment has its own fill from 0 to 1, so progress towards one threshold leaves the
    // other two alone.
    seg->SetFillAmount(0);
    seg->SetRaycastTarget(false);
    layout->starGauges[static_cast<size_t>(i)] = seg;
    // The stars stand at the segments' ends, -37, 37 and 111. The last is pulled in by 14 to 97,
    // so its 44 wide icon passes the gauge's end by 8 instead of 22.
    const float sx = -111 + segW * static_cast<float>(i + 1) - (i == 2 ? 14.0f : 0.0f);
    engine::Image* fx = ui::MakeIcon(gauge, "FullStarEffect" + std::to_string(i), "glow", {sx, 2}, 76);
    // The glow is made before the star at the same spot, so the star is drawn over it.
    fx->gameObject()->SetActive(false);
    layout->FullStarEffects[static_cast<size_t>(i)] = fx->gameObject();
    layout->starIcons[static_cast<size_t>(i)] =
        ui::MakeIcon(gauge, "Star" + std::to_string(i), "hud_star_off", {sx, 2}, 44);
  }

  engine::Image* disc = ui::MakeIcon(info, "MoveDisc", "hud_moves_disc", {0, -26}, 176);
  layout->throwingTarget = disc->gameObject();
  HudLabel(disc->gameObject(), "Title", LocalizingStringManager::Lang("HUD_MOVES"), {140, 26}, {0, 42})
      ->SetColor(ui::Hex(0xfff3c4));
  layout->TextMoveCount = HudText(disc->gameObject(), "TextMoveCount", "0", 64, {160, 76}, {0, -8});
  layout->TextMoveCount->SetOutline(ui::Hex(0x1a237e), 4);
  // Centred 122 below the bar's middle, the 44 high pill runs from -100 to -144 and so hangs just
  // under the bar's lower edge at -98.
  engine::Image* levelPill = ui::MakeImage(info, "LevelPill", "ui_capsule", {168, 44}, {0, -122}, true);
  levelPill->SetRaycastTarget(false);
  layout->TextLevel = HudText(levelPill->gameObject(), "TextLevel", "", 24, {160, 36});

  // The option button (shown once the board has come in).
  ui::ButtonParts option =
      ui::MakeButton(layoutObj, "ObjOptionButton", ui::ButtonKind::Secondary, "", {0, 0}, {84, 84});
  {
    engine::RectTransform* ort = Rt(option.image->gameObject());
    ort->SetAnchors({0, 1}, {0, 1});
    // The pivot is the centre here, unlike in Anchored(), so the position below is that of the
    // button's middle. At 62 from the left an 84 wide button keeps a margin of 20; at 258 from the
    // top it starts at 216, 8 under the bar's end at 12 + 196 = 208.
    ort->SetPivot({0.5f, 0.5f});
    ort->SetAnchoredPosition({62, -kTopBarHeight - 62});
    ui::MakeIcon(option.image->gameObject(), "Icon", "icon_settings", {0, 0}, 56);
    // The manager is looked up on each tap and not captured, so a tap without one does nothing.
    option.button->onClick.Add([] {
      if (UIManager* ui = UIManager::Existing()) ui->OnPressLevelOptions();
    });
  }
  ObjOptionButton = option.image->gameObject();

  // The season-event coin box (shown only while an event runs).
  engine::Image* season = ui::MakeImage(layoutObj, "ObjSeasonEventCoin", "ui_capsule", {140, 52}, {0, 0}, true);
  {
    engine::RectTransform* srt = Rt(season->gameObject());
    srt->SetAnchors({1, 1}, {1, 1});
    srt->SetPivot({0.5f, 0.5f});
    srt->SetAnchoredPosition({-86, -kTopBarHeight - 56});
    ui::MakeIcon(season->gameObject(), "Icon", "icon_season_coin", {-40, 0}, 44);
    TextSeasonEventCountCount = HudText(season->gameObject(), "Count", "0", 26, {80, 40}, {20, 0});
  }
  ObjSeasonEventCoin = season->gameObject();

  // --- the booster bar ---
  GameObject* boosters = Anchored(layoutObj, "BoosterRoot", {0.5f, 0}, {660, kBoosterBarHeight}, {0, 18});
  ui::MakeImage(boosters, "Panel", "hud_top_bar", {660, kBoosterBarHeight - 24}, {0, -4}, true)
      ->SetRaycastTarget(false);
  layout->boosterRoot = Rt(boosters);

  // Where the board lies between the bars.
  layout->AnchorBoardPositionTop =
      Anchored(layoutObj, "AnchorBoardPositionTop", {0.5f, 1}, {0, 0}, {0, -kTopBarHeight - 24});
  // The anchors are points without size, 220 below the top and 180 above the bottom, which leaves
  // 1280 - 400 = 880 of the reference height between them. InitGameCameraMasking() reads their
  // positions for its opening.
  layout->AnchorBoardPositionBottom =
      Anchored(layoutObj, "AnchorBoardPositionBottom", {0.5f, 0}, {0, 0}, {0, kBoosterBarHeight + 24});

  // The notices of the level ("5 moves left!", "Shuffle!").
  noticeText_ = ui::MakeText(root, "TextNotice", "", ui::TextRole::Title, {680, 110}, {0, 0});
  noticeText_->SetFontSize(64);
  noticeText_->SetGradient(ui::Hex(0xffffff), ui::Hex(0xffca28));
  noticeText_->SetOutline(ui::Hex(0x4a2410), 5);
  noticeText_->gameObject()->SetActive(false);

  // The dim over the game while a booster is armed; the board still takes the booster's tap.
  engine::Image* dim = ui::MakeImage(ui::MakeStretched(root, "BoosterDim"), "Layer", "white", {0, 0});
  Rt(dim->gameObject())->SetAnchors({0, 0}, {1, 1});
  dim->SetColor({0, 0, 0, 0});
  dim->SetRaycastTarget(false);
  boosterDimLayer = dim;
  GameObject* info2 = Anchored(dim->gameObject(), "BoosterInfo", {0.5f, 1}, {600, 150}, {0, -40});
  ui::MakeImage(info2, "Panel", "ui_panel_dark", {600, 150}, {0, 0}, true)->SetRaycastTarget(false);
  boosterIcon = ui::MakeIcon(info2, "Icon", "", {-230, 0}, 104);
  // The texts are 420 wide around x = 50 and so begin at -160, which clears the icon's right edge
  // at -230 + 52 = -178.
  boosterTitle = HudText(info2, "Title", "", 36, {420, 48}, {50, 34});
  boosterDesc = ui::MakeText(info2, "Desc", "", ui::TextRole::Small, {420, 70}, {50, -26});
  boosterDesc->SetColor(ui::Hex(0xe8eaf6));
  // The three info widgets are switched apart from the dim: activating the dim alone shows the
  // dark panel without icon, title or text.
  boosterTitle->gameObject()->SetActive(false);
  boosterDesc->gameObject()->SetActive(false);
  boosterIcon->gameObject()->SetActive(false);
  dim->gameObject()->SetActive(false);
}

}  // namespace oak

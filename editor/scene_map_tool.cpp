/*
 * Builds the level editor's screen in code and keeps it in step with the level in MapData::main.
 * Buttons pass edits to the two managers or write to the level directly, and the managers answer
 * through callbacks set in Awake that redraw the parts concerned. The tab panel is not patched:
 * ShowTab clears it and draws it anew, or postpones that while an input is ending its edit. The
 * editor stays alive across scene changes, so StartTestPlay can keep a copy of the level, load the
 * game scene and have EndTestPlay put the copy back.
 */
#include "editor/scene_map_tool.h"

#include <algorithm>

#include "data/level_tokens.h"
#include "data/map_data.h"
#include "editor/map_tool_manager.h"
#include "editor/map_tool_top_menu.h"
#include "editor/map_tool_widgets.h"
#include "editor/scene_level_test_tool.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/game_main.h"
#include "shell/popup_manager.h"
#include "shell/popup_type.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "shell/ui_style.h"

namespace oak {
namespace {

using engine::GameObject;
using engine::Vector2;

// In canvas units from the centre of the screen. CellScreenPoint uses this and the scale too, so
// computed points stay on the drawn grid when either is changed.
constexpr Vector2 kGridCentre{-330, -44};
constexpr float kGridScale = 1.15f;
constexpr float kPanelLeft = 20;  // the palette panel spans x 20..620
constexpr float kPanelTop = 250;  // under the tab row
constexpr float kItemSize = 52;

// The goal keys the goal panel cycles through ("" clears the row).
const std::vector<std::string>& GoalKeys() {
  // The order is the order of the presses. The empty key comes first, so the step after the last
  // key clears the row, and so does a step from a key that is not in the list.
  static const std::vector<std::string> keys = {"", "N1", "N2", "N3", "N4", "N5", "N6", "B", "J", "O1", "O2.1", "RB"};
  return keys;
}

using editor_ui::Btn;
using editor_ui::ClearChildren;
using editor_ui::FindDeep;
using editor_ui::GoalTargetName;
using editor_ui::Label;

// A call on the current scene, if it is still there when the button is pressed.
std::function<void()> OnScene(void (*fn)(SceneMapTool&)) {
  // A plain function pointer takes only lambdas without captures, so a handler cannot hold on to a
  // scene; it is given the one that is current at the press.
  return [fn] {
    if (SceneMapTool* s = SceneMapTool::Current()) fn(*s);
  };
}

}  // namespace

// May be called repeatedly, because a scene name that already has a builder is skipped. Without an
// engine nothing is registered.
void SceneMapTool::Register() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // The game's scenes (the test play runs in "Game"), unless the program registered them already.
  if (!e->scenes().HasBuilder(SceneFirstLoad::kSceneName)) SceneFirstLoad::RegisterScenes();
  if (!e->scenes().HasBuilder(kSceneName)) e->scenes().Register(kSceneName, [](engine::Scene&) { Build(); });
  SceneLevelTestTool::Register();
}

void SceneMapTool::Build() {
  engine::Screen::SetSize(kWidth, kHeight);
  // The managers every screen shares (scene flow, popups, UI manager); the editor is the first
  // scene of the run, so the boot's own start (the title) is left out.
  SceneFirstLoad::Build();
  if (auto* boot = GameObject::FindFirstActive<SceneFirstLoad>()) GameObject::Destroy(boot->gameObject());

  GameObject* go = GameObject::Create("SceneMapTool");
  go->Add<SceneMapTool>();
}

// Creates the camera and the canvas, adds the two managers to this same object and connects their
// callbacks last, so a change raised while the grid and menus are being built does not reach a
// half-made screen.
void SceneMapTool::Awake() {
  SceneClass::Awake();
  current_ = this;
  // A test play loads the game scene while the editor has to stay: the kept copy of the level and
  // the callbacks that end the play live in this object.
  DontDestroyAtSceneChange = true;
  if (SceneControlManager* flow = SceneControlManager::Instance()) flow->SetFirstMapToolSet(this);
  // The popups are laid out for a portrait screen: on the editor's landscape window the whole
  // layout is fitted in (by its height) instead of following the width out of the window.
  if (PopupManager* pm = PopupManager::Existing())
    if (engine::CanvasScaler* scaler = pm->popupCanvasScaler.Get())
      scaler->SetScreenMatchMode(engine::ScreenMatchMode::Expand);

  // The camera goes off with the editor while a test play shows the level scene's own.
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->transform()->SetParent(gameObject()->transform(), false);
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->Add<engine::Camera>();
  cam->SetMain(true);
  cam->SetOrthographicSize(3.6f);
  cam->SetBackgroundColor(ui::palette::kLevelBackground);

  GameObject* root = engine::CreateUIObject("MapToolCanvas");
  root->transform()->SetParent(gameObject()->transform(), false);
  root->Add<engine::Canvas>()->SetSortingOrder(0);
  auto* scaler = root->Add<engine::CanvasScaler>();
  scaler->SetReferenceResolution({static_cast<float>(kWidth), static_cast<float>(kHeight)});
  root->Add<engine::GraphicRaycaster>();
  canvas = root;

  engine::Image* back = ui::MakeImage(root, "Background", ui::sprite::kWhite, {kWidth, kHeight});
  back->SetColor(ui::palette::kLevelBackground);
  back->SetRaycastTarget(false);

  auto* tool = gameObject()->Add<MapToolManager>();
  auto* top = gameObject()->Add<MapToolTopMenu>();
  GameObject* gridGo = ui::MakeRect(root, "Grid", {450, 450}, kGridCentre);
  // The scale sits on the grid object, so the cells and the section overlay are laid out in plain
  // cell units and grow together: 450 units show as 517.5.
  gridGo->transform()->SetLocalScale({kGridScale, kGridScale, 1});
  engine::Image* frame = gridGo->Add<engine::Image>();
  frame->SetSprite(ui::sprite::kWhite);
  frame->SetColor(ui::Hex(0x1d2033));
  frame->SetRaycastTarget(false);
  grid = gridGo;
  tool->BuildGrid(gridGo);
  // Made after BuildGrid, so the section areas and anchor buttons follow the cells in child order
  // and lie over them.
  sectionOverlay = ui::MakeRect(gridGo, "SectionOverlay", {450, 450});

  // Message line and the selected item under the grid.
  engine::Text* msg = Label(root, "TextMessageLog", "", {-300, -338}, {560, 30}, 18);
  tool->TextMessageLog = msg;
  engine::Image* sel = ui::MakeImage(root, "ImageSelectedItemInfo", ui::sprite::kWhite, {36, 36}, {-610, -334});
  sel->SetRaycastTarget(false);
  tool->ImageSelectedItemInfo = sel;
  tool->TextSelectedItemInfo =
      Label(root, "TextSelectedItemInfo", "", {-610, -334}, {36, 36}, 11, ui::palette::kTextOutline);
  sel->gameObject()->SetActive(false);

  BuildTopBar(root);
  BuildTabs(root);
  // The centre is the left and top edge moved by half the size: x 20 + 300 = 320 and y 250 - 280 =
  // -30, so the panel reaches from x 20 to 620 and from y 250 down to -310.
  GameObject* panel = ui::MakeRect(root, "TabPanel", {600, 560}, {kPanelLeft + 300, kPanelTop - 280});
  engine::Image* panelImg = panel->Add<engine::Image>();
  panelImg->SetSprite(ui::sprite::kPanel);
  panelImg->SetType(engine::ImageType::Sliced);
  panelImg->SetColor(ui::palette::kPanelBody);
  tabPanel = panel;
  BuildLayerMenu(root);
  BuildOptionMenu(root);

  // The manager callbacks hold this reference and not the bare pointer, so a call that comes after
  // the editor is destroyed finds null and does nothing.
  engine::Ref<SceneMapTool> self(this);
  tool->onSectionsChanged = [self] {
    if (SceneMapTool* s = self.Get()) s->RefreshSectionOverlay();
  };
  tool->onBoardRebuilt = [self] {
    SceneMapTool* s = self.Get();
    if (!s) return;
    s->RefreshTopBar();
    // Panels that show board data follow it (the drop lists, the colour weights, the goals).
    if (s->currentTab == MenuType::Direction || s->currentTab == MenuType::Drop || s->currentTab == MenuType::Mode)
      s->ShowTab(s->currentTab);
  };
  top->onChanged = [self] {
    SceneMapTool* s = self.Get();
    if (!s) return;
    s->RefreshTopBar();
    // The parameter panel follows the goal target.
    if (s->currentTab == MenuType::Mode) s->ShowTab(MenuType::Mode);
  };
  tool->onLayersChanged = [self] {
    if (SceneMapTool* s = self.Get()) s->RefreshLayerSwitches();
  };
  // What the level model asks of the editor.
  MapData::editorHooks.inEditor = [] { return SceneMapTool::Current() != nullptr; };
  MapData::editorHooks.boardDataLost = [](const std::string& title, const std::string& text) {
    if (PopupManager* pm = PopupManager::Existing()) pm->OpenCommonPopup(PopupType::PopupCommonInfo, title, text);
    if (MapData::main) {
      // The level number is carried across both resets, so the editor stays on the same level and
      // only its content starts afresh.
      int gid = MapData::main->gid;
      MapData::main->Reset();
      MapData::main->MapToolReset();
      MapData::main->gid = gid;
    }
  };
  // ChangeLevel is given no number, so the new level has to be in MapData::main before the manager
  // is told.
  MapData::editorHooks.changeLevel = [](int gid) {
    MapData::main = std::make_shared<MapData>(gid);
    if (MapToolManager* m = MapToolManager::Existing()) m->ChangeLevel();
  };
  // The level scene reports the end of a play here. OnSceneShow may end the same play as well; the
  // testPlaying flag lets just the first of the two take effect.
  GameMain::onEndTestGamePlay = [] {
    if (SceneMapTool* s = SceneMapTool::Current()) s->EndTestPlay();
  };
}

void SceneMapTool::OnDestroy() {
  // The hooks are static and belong to the current editor. An older instance destroyed after a new
  // one has taken over must not wipe the new one's hooks.
  if (current_.Get() == this) {
    MapData::editorHooks = {};
    GameMain::onEndTestGamePlay = nullptr;
  }
}

void SceneMapTool::Start() {
  ShowTab(MenuType::Slot);
  if (MapToolTopMenu* top = MapToolTopMenu::Existing()) top->WaitLoadData();
}

void SceneMapTool::Update() {
  // Carries out the redraw that ShowTab postponed. It waits for the mouse button to be released,
  // because a redraw between press and release would destroy the button or field being clicked.
  if (!panelDirty_ || engine::Input::GetMouseButton(0)) return;
  if (engine::EventSystem* es = engine::EventSystem::current())
    if (GameObject* sel = es->currentSelectedGameObject())
      if (auto* field = sel->Get<engine::InputField>(); field && field->isFocused()) return;
  ShowTab(currentTab);
}

engine::Task<> SceneMapTool::OnSceneShow() {
  // Shown again after a test play: the window is the editor's once more.
  engine::Screen::SetSize(kWidth, kHeight);
  engine::Screen::SetFullScreen(false);
  // The editor can be destroyed during the frame wait below, so after it the object is reached
  // through this reference and not through this.
  engine::Ref<SceneMapTool> self(this);
  // Covers a return to the editor on which the end callback has not run. The level must be put
  // back before ResetCurrentBoardData, or that call would work on the board the play has changed.
  if (testPlaying) EndTestPlay();
  if (MapToolManager* m = MapToolManager::Existing()) m->ResetCurrentBoardData();
  co_await engine::NextFrame();
  if (SceneMapTool* s = self.Get()) s->RefreshTopBar();
}

// Turns a canvas point measured from the centre into window pixels. The smaller of the two ratios
// is used for both axes: in a 1920 x 1200 window they are 1.5 and about 1.67, so {100, 0} lands at
// 960 + 150 = 1110, 600.
engine::Vector2 SceneMapTool::CanvasToScreen(engine::Vector2 p) {
  float sx = engine::Screen::width() / static_cast<float>(kWidth);
  float sy = engine::Screen::height() / static_cast<float>(kHeight);
  float s = std::min(sx, sy);
  return {engine::Screen::width() * 0.5f + p.x * s, engine::Screen::height() * 0.5f + p.y * s};
}

// Cell 4 is the middle of nine, so 4,4 falls on the grid centre: in a 1280 x 720 window that is
// 640 - 330 = 310 and 360 - 44 = 316. A higher y lies further up.
engine::Vector2 SceneMapTool::CellScreenPoint(int x, int y) {
  const float cell = MapToolManager::kCellSize * kGridScale;
  return CanvasToScreen({kGridCentre.x + (x - 4) * cell, kGridCentre.y + (y - 4) * cell});
}

// --- top bar ---

void SceneMapTool::BuildTopBar(GameObject* root) {
  GameObject* bar = ui::MakeRect(root, "TopMenu", {kWidth, 64}, {0, 328});
  engine::Image* img = bar->Add<engine::Image>();
  img->SetSprite(ui::sprite::kWhite);
  img->SetColor(ui::Hex(0x1d2033));
  // Turns a menu method without arguments into a press handler. The menu is looked up at the
  // press, and a press without one does nothing.
  auto top = [](void (MapToolTopMenu::*fn)()) {
    return [fn] {
      if (MapToolTopMenu* t = MapToolTopMenu::Existing()) (t->*fn)();
    };
  };
  const Vector2 small{40, 40};
  textEpisode = Label(bar, "TextEpisode", "", {-560, 0}, {130, 40}, 16);
  // The two episode buttons stop at the ends and do not wrap: this one at index 0, the next one at
  // MaxEpisode - 1.
  Btn(bar, "ButtonPrevEpisode", "<", {-480, 0}, {30, 40}, ui::ButtonKind::Secondary, [] {
    if (MapToolTopMenu* t = MapToolTopMenu::Existing(); t && t->episodeIndex > 0)
      t->OnSelectDropDownEpisode(t->episodeIndex - 1);
  });
  Btn(bar, "ButtonNextEpisode", ">", {-446, 0}, {30, 40}, ui::ButtonKind::Secondary, [] {
    if (MapToolTopMenu* t = MapToolTopMenu::Existing(); t && t->episodeIndex + 1 < MapData::MaxEpisode)
      t->OnSelectDropDownEpisode(t->episodeIndex + 1);
  });
  Btn(bar, "ButtonPrevLevel", "<", {-400, 0}, small, ui::ButtonKind::Secondary,
      top(&MapToolTopMenu::OnPressButtonPrevLevel));
  textLevel = Label(bar, "TextLevel", "", {-315, 0}, {120, 40}, 18);
  Btn(bar, "ButtonNextLevel", ">", {-230, 0}, small, ui::ButtonKind::Secondary,
      top(&MapToolTopMenu::OnPressButtonNextLevel));
  textMode = Label(bar, "TextMode", "", {-120, 0}, {150, 40}, 16);
  Btn(bar, "ButtonMode", "Mode", {-20, 0}, {60, 40}, ui::ButtonKind::Secondary, [] {
    if (!MapData::main) return;
    // A target's entry in the list is its value plus one, so the next target is at plus two:
    // target 3 asks for entry 5. Past entry 11 the button returns to entry 0.
    int next = static_cast<int>(MapData::main->target) + 2;  // entry of the next target
    if (MapToolTopMenu* t = MapToolTopMenu::Existing()) t->OnSelectDropDownGameMode(next > 11 ? 0 : next);
  });
  // The menu takes a list entry, and entry n stands for n + 1 moves. Going down from 20 moves
  // therefore asks for entry 18, which is 19 moves; the button stops at 1.
  Btn(bar, "ButtonMoveDown", "-", {30, 0}, {30, 40}, ui::ButtonKind::Secondary, [] {
    if (MapData::main && MapData::main->moveCount > 1)
      if (MapToolTopMenu* t = MapToolTopMenu::Existing()) t->OnSelectDropDownMoveCount(MapData::main->moveCount - 2);
  });
  textMoves = Label(bar, "TextMoves", "", {90, 0}, {90, 40}, 16);
  // The current count is itself the entry for one move more: 20 moves ask for entry 20, which is
  // 21. The button stops at 50.
  Btn(bar, "ButtonMoveUp", "+", {150, 0}, {30, 40}, ui::ButtonKind::Secondary, [] {
    if (MapData::main && MapData::main->moveCount < 50)
      if (MapToolTopMenu* t = MapToolTopMenu::Existing()) t->OnSelectDropDownMoveCount(MapData::main->moveCount);
  });
  BuildScorePanel(bar);
  // RefreshTopBar finds this button and ButtonPlay by their names to enable or grey them, so a new
  // name has to be changed there too.
  Btn(bar, "ButtonSaveMobile", "Save", {438, 0}, {64, 44}, ui::ButtonKind::Primary,
      top(&MapToolTopMenu::OnPressButtonSaveMobile));
  Btn(bar, "ButtonPlay", "Play", {506, 0}, {64, 44}, ui::ButtonKind::Primary,
      OnScene([](SceneMapTool& s) { s.StartTestPlay(); }));
  Btn(bar, "ButtonNewEpisode", "New Ep", {584, 0}, {76, 44}, ui::ButtonKind::Danger,
      top(&MapToolTopMenu::OnPressButtonNewEpisode));
  textGoals = Label(root, "TextGoals", "", {-420, 280}, {380, 30}, 16);
}

// Copies the state of the menu and the level into the bar; nothing is written back. It may run
// before the lists are filled or a level is set, so each index is checked against its list and a
// dash stands in for a missing entry.
void SceneMapTool::RefreshTopBar() {
  MapToolTopMenu* top = MapToolTopMenu::Existing();
  MapData* level = MapData::main.get();
  if (engine::Text* t = textEpisode.Get())
    t->SetText(top && top->episodeIndex < static_cast<int>(top->episodeEntries.size())
                   ? "Ep " + top->episodeEntries[top->episodeIndex]
                   : "Ep -");
  if (engine::Text* t = textLevel.Get()) {
    std::string entry =
        top && top->levelIndex < static_cast<int>(top->levelEntries.size()) ? top->levelEntries[top->levelIndex] : "-";
    t->SetText(entry + (level ? "  #" + std::to_string(level->gid) : ""));
  }
  // Without a level the texts below, the score inputs and the two buttons keep what they last
  // showed.
  if (!level) return;
  if (engine::Text* t = textMode.Get()) t->SetText(GoalTargetName(static_cast<int>(level->target)));
  if (engine::Text* t = textMoves.Get()) t->SetText(std::to_string(level->moveCount) + " MOVE");
  // The score inputs show the level's scores unless one is being typed in.
  for (int i = 0; i < 3; ++i)
    if (engine::InputField* f = InputTextScore[i].Get(); f && !f->isFocused())
      f->SetTextWithoutNotify(std::to_string(level->scorePoint[i]));
  if (GameObject* panel = ObjScorePanel.Get()) {
    MapToolTopMenu* bar = MapToolTopMenu::Existing();
    panel->SetActive(!bar || bar->scorePanelShown);
  }
  if (engine::Text* t = textGoals.Get()) {
    std::string goals = "Goals:";
    // Rows without a count are left out. Two goals read "Goals:  N1 x20  RB x3", and with none the
    // heading stands alone.
    for (const auto& g : level->collectBlocks)
      if (g.IsGoal() && g.count != 0) goals += "  " + g.blockType + " x" + std::to_string(g.count);
    t->SetText(goals);
  }
  for (const char* name : {"ButtonSaveMobile", "ButtonPlay"}) {
    if (GameObject* b = FindDeep(canvas.Get(), name)) {
      ui::ButtonParts parts;
      parts.button = b->Get<engine::Button>();
      parts.image = b->Get<engine::Image>();
      if (GameObject* l = FindDeep(b, "Text")) parts.label = l->Get<engine::Text>();
      // One answer decides both whether the button can be pressed and how it looks. Without a menu
      // both buttons are disabled.
      bool usable = top && top->SaveAndPlayUsable();
      if (parts.button) parts.button->SetInteractable(usable);
      ui::SetButtonKind(parts, usable ? ui::ButtonKind::Primary : ui::ButtonKind::Disabled);
    }
  }
}

// --- tabs and palettes ---

void SceneMapTool::BuildTabs(GameObject* root) {
  const MenuType tabs[] = {MenuType::Slot,    MenuType::Direction, MenuType::Block, MenuType::Obstacle,
                           MenuType::Collect, MenuType::Drop,      MenuType::Mode};
  // A step of 86 for buttons 82 wide leaves gaps of 4. The first centre is at x 63 and the last at
  // 579, so the row runs from 22 to 620, over the width of the panel.
  for (int i = 0; i < 7; ++i) {
    MenuType tab = tabs[i];
    Btn(root, std::string("Tab") + MenuTypeName(tab), MenuTypeName(tab), {kPanelLeft + 43 + i * 86.0f, 276}, {82, 40},
        ui::ButtonKind::Secondary, [tab] {
          if (SceneMapTool* s = SceneMapTool::Current()) s->ShowTab(tab);
        });
  }
}

// Draws the whole panel again even when the tab is already open, which is how edits become
// visible. The tab is stored before the early returns, so a postponed draw uses the latest
// request.
void SceneMapTool::ShowTab(MenuType tab) {
  currentTab = tab;
  GameObject* panel = tabPanel.Get();
  if (!panel) return;
  // Not from inside a field's edit end: the click that ended it may be on another field of this
  // panel, which must live on to take the typing. Drawn again once no field is being typed in.
  if (editor_ui::EndingInput()) {
    panelDirty_ = true;
    return;
  }
  panelDirty_ = false;
  ClearChildren(panel);
  for (MenuType t : {MenuType::Slot, MenuType::Direction, MenuType::Block, MenuType::Obstacle, MenuType::Collect,
                     MenuType::Drop, MenuType::Mode}) {
    if (GameObject* b = FindDeep(canvas.Get(), std::string("Tab") + MenuTypeName(t))) {
      ui::ButtonParts parts;
      parts.image = b->Get<engine::Image>();
      if (GameObject* l = FindDeep(b, "Text")) parts.label = l->Get<engine::Text>();
      // The button itself is left out of the parts: only colours change, and the open tab can
      // still be pressed.
      ui::SetButtonKind(parts, t == tab ? ui::ButtonKind::Primary : ui::ButtonKind::Secondary);
    }
  }
  Label(panel, "Title", MenuTypeName(tab), {0, 255}, {560, 36}, 24, ui::palette::kTextOnCream);
  MapToolManager* m = MapToolManager::Existing();
  // Leaving the Slot palette hides the section overlay.
  if (m && tab != MenuType::Slot) {
    // Both section panels are closed before the overlay is drawn, since the overlay asks the
    // manager which anchors to show.
    m->sections.HideMovingButton();
    m->sections.HideRotationButton();
    RefreshSectionOverlay();
  }
  if (tab == MenuType::Drop) {
    BuildDropPanel(panel);
    // This tab has no palette to choose from, so it is selected with an empty key in place of an
    // item.
    if (m) m->OnSelectItem(MenuType::Drop, "");
    return;
  }
  if (tab == MenuType::Mode) {
    // Two views: the goal rows, and the parameters the goal target needs.
    for (bool params : {false, true}) {
      Btn(panel, params ? "ModeViewParams" : "ModeViewGoals", params ? "Params" : "Goals",
          {params ? 250.0f : 180.0f, 255}, {66, 30},
          params == modeParamsShown ? ui::ButtonKind::Primary : ui::ButtonKind::Secondary, [params] {
            if (SceneMapTool* s = SceneMapTool::Current()) {
              // Kept in the scene and not in the panel, because the panel is destroyed by the
              // redraw on the next line and by later ones; the chosen view survives them.
              s->modeParamsShown = params;
              s->ShowTab(MenuType::Mode);
            }
          });
    }
    if (modeParamsShown)
      BuildModePanel(panel);
    else
      BuildGoalPanel(panel);
    if (m) m->OnSelectItem(MenuType::Mode, "");
    return;
  }
  BuildPalette(panel, tab);
}

// Lays the items out ten to a row with a step of 58: item 13 is column 3 of row 1, at x -261 + 174
// = -87 and y 205 - 58 = 147. Ten items of 52 reach from -287 to 287, inside the panel's 600. Slot
// and Direction add their settings below the last row.
void SceneMapTool::BuildPalette(GameObject* panel, MenuType tab) {
  const auto& items = PaletteItems(tab);
  const int perRow = 10;
  const float left = -261;
  float rowY = 205;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& key = items[i];
    // A key without a sprite is drawn as a grey square without a label and can still be chosen.
    const EditorSprite* sprite = FindEditorSprite(key);
    const int col = static_cast<int>(i) % perRow;
    const int row = static_cast<int>(i) / perRow;
    Vector2 pos{left + static_cast<float>(col) * 58.0f, rowY - static_cast<float>(row) * 58.0f};
    GameObject* item = ui::MakeRect(panel, key, {kItemSize, kItemSize}, pos);
    auto* img = item->Add<engine::Image>();
    img->SetSprite(sprite ? sprite->atlas : ui::sprite::kWhite);
    img->SetColor(sprite ? sprite->color : engine::Color{0.6f, 0.6f, 0.6f, 1});
    if (sprite && !sprite->label.empty()) {
      Label(item, "Text", sprite->label, {0, 0}, {kItemSize, kItemSize}, 13, ui::palette::kTextOutline);
    }
    auto* button = item->Add<engine::Button>();
    button->onClick.Add([tab, key] {
      MapToolManager* m = MapToolManager::Existing();
      if (!m) return;
      // The item is selected before the section panels and the redraw below, because
      // BuildGeneratorMenu chooses what to draw by the selected key.
      m->OnSelectItem(tab, key);
      SceneMapTool* s = SceneMapTool::Current();
      if (!s) return;
      // The section panels of the Slot palette open with their items.
      if (tab == MenuType::Slot) {
        if (key == "Moving") {
          m->sections.HideRotationButton();
          m->sections.ShowEnableMovingButton();
        } else if (key == "Rotation") {
          m->sections.HideMovingButton();
          m->sections.ShowEnableRotationButton();
        } else {
          m->sections.HideMovingButton();
          m->sections.HideRotationButton();
        }
        s->RefreshSectionOverlay();
      }
      if (tab == MenuType::Direction && (key == "G" || key == "GS")) s->ShowTab(MenuType::Direction);
    });
  }
  // Rounded up to whole rows: 23 items give 32 / 10 = 3 rows, and the settings then start at 205 -
  // 174 - 10 = 21.
  const int rows = (static_cast<int>(items.size()) + perRow - 1) / perRow;
  float below = rowY - static_cast<float>(rows) * 58.0f - 10;
  if (tab == MenuType::Slot) BuildSlotSettings(panel, below);
  if (tab == MenuType::Direction) BuildGeneratorMenu(panel, below);
}

void SceneMapTool::BuildSlotSettings(GameObject* panel, float top) {
  MapToolManager* m = MapToolManager::Existing();
  if (!m) return;
  SectionEditor& s = m->sections;
  static const char* dirNames[] = {"Right", "Up", "Left", "Down"};
  // Runs after an edit. A section panel that is open is shown again with the changed values, then
  // the info lines and the overlay are redrawn. The managers are looked up anew because this runs
  // long after the build.
  auto refresh = [] {
    if (SceneMapTool* sc = SceneMapTool::Current()) {
      if (MapToolManager* mm = MapToolManager::Existing()) {
        if (mm->sections.movingShown) mm->sections.ShowEnableMovingButton();
        if (mm->sections.rotationShown) mm->sections.ShowEnableRotationButton();
      }
      sc->ShowTab(MenuType::Slot);
      sc->RefreshSectionOverlay();
    }
  };
  // Wraps a change to the section settings into a press handler that applies it and then
  // refreshes. The change must come first, since the refresh reads the values.
  auto edit = [refresh](const std::function<void(SectionEditor&)>& fn) {
    return [fn, refresh] {
      if (MapToolManager* mm = MapToolManager::Existing()) fn(mm->sections);
      refresh();
    };
  };
  Label(panel, "MovingTitle", "Moving section", {-170, top}, {240, 30}, 18, ui::palette::kTextOnCream);
  // The clamp keeps the index inside the four names. Direction 0 with a count of 2 and a size of 3
  // by 4 reads "Right  d2  3x4".
  std::string line = std::string(dirNames[std::clamp(static_cast<int>(s.direction), 0, 3)]) + "  d" +
                     std::to_string(s.movingCount) + "  " + std::to_string(s.sizeWidth) + "x" +
                     std::to_string(s.sizeHeight);
  Label(panel, "MovingInfo", line, {-170, top - 30}, {240, 30}, 16, ui::palette::kTextSecondary);
  Btn(panel, "MovingDirection", "Dir", {-250, top - 70}, {60, 36}, ui::ButtonKind::Secondary,
      edit([](SectionEditor& e) {
        e.direction = static_cast<MovingDirection>((static_cast<int>(e.direction) + 1) % 4);
      }));
  // n % 8 + 1 runs through 1 to 8 and then starts again: 7 gives 8, and 8 gives 1.
  Btn(panel, "MovingCount", "d+", {-185, top - 70}, {60, 36}, ui::ButtonKind::Secondary,
      edit([](SectionEditor& e) { e.movingCount = e.movingCount % 8 + 1; }));
  // The same step with 9, so width and height run from 1 to 9, the number of cells along a side of
  // the board.
  Btn(panel, "MovingWidth", "w+", {-120, top - 70}, {60, 36}, ui::ButtonKind::Secondary,
      edit([](SectionEditor& e) { e.sizeWidth = e.sizeWidth % 9 + 1; }));
  Btn(panel, "MovingHeight", "h+", {-55, top - 70}, {60, 36}, ui::ButtonKind::Secondary,
      edit([](SectionEditor& e) { e.sizeHeight = e.sizeHeight % 9 + 1; }));
  Label(panel, "RotationTitle", "Rotating section", {150, top}, {240, 30}, 18, ui::palette::kTextOnCream);
  Label(panel, "RotationInfo",
        "size " + std::to_string(s.rotationSize) + (s.isClockwise ? "  clockwise" : "  counter-clockwise"),
        {150, top - 30}, {240, 30}, 16, ui::palette::kTextSecondary);
  // After 9 the size goes back to 2 and not to 1, as a single cell would look the same after a
  // turn.
  Btn(panel, "RotationSize", "s+", {90, top - 70}, {60, 36}, ui::ButtonKind::Secondary,
      edit([](SectionEditor& e) { e.rotationSize = e.rotationSize >= 9 ? 2 : e.rotationSize + 1; }));
  Btn(panel, "RotationClockwise", "turn", {160, top - 70}, {70, 36}, ui::ButtonKind::Secondary,
      edit([](SectionEditor& e) { e.isClockwise = !e.isClockwise; }));
}

// Draws one of three things by the selected key: the special menu for GS, the drop lists for G,
// and a hint for another key or when there is no manager or board.
void SceneMapTool::BuildGeneratorMenu(GameObject* panel, float top) {
  MapToolManager* m = MapToolManager::Existing();
  MapBoardData* b = MapToolManager::Board();
  if (m && b && m->SelectedSpriteKey == "GS") {
    BuildGeneratorSpecialMenu(panel, top);
    return;
  }
  if (!m || !b || m->SelectedSpriteKey != "G") {
    Label(panel, "GeneratorHint", "Choose G to edit the drop lists of the generators", {0, top - 10}, {560, 30}, 16,
          ui::palette::kTextSecondary);
    return;
  }
  Label(panel, "GeneratorTitle", "Drop lists (press an entry, then a chip or the keys 1-6)", {0, top}, {560, 30}, 16,
        ui::palette::kTextOnCream);
  const char* keys[] = {"RA", "N1", "N2", "N3", "N4", "N5", "N6"};
  for (int i = 0; i < 7; ++i) {
    std::string key = keys[i];
    const EditorSprite* sp = FindEditorSprite(key);
    GameObject* chip = ui::MakeRect(panel, "Drop" + key, {40, 40}, {-250 + i * 46.0f, top - 40});
    auto* img = chip->Add<engine::Image>();
    img->SetSprite(sp ? sp->atlas : ui::sprite::kWhite);
    img->SetColor(sp ? sp->color : engine::Color{0.85f, 0.85f, 0.85f, 1});
    if (!sp) Label(chip, "Text", key, {0, 0}, {40, 40}, 13, ui::palette::kTextOutline);
    // The chip goes to the manager, which knows the entry being edited; the redraw then shows the
    // result in the list.
    chip->Add<engine::Button>()->onClick.Add([key] {
      if (MapToolManager* mm = MapToolManager::Existing()) mm->OnPressSelectDropBlock(key);
      if (SceneMapTool* s = SceneMapTool::Current()) s->ShowTab(MenuType::Direction);
    });
  }
  // Just the first four generators get a row, however many the board has.
  int shown = std::min<int>(static_cast<int>(m->listGeneratorSlot.size()), 4);
  for (int g = 0; g < shown; ++g) {
    // Generators are numbered from 1 and the rows from 0. Lookups, labels and handlers below use
    // the number.
    int no = g + 1;
    MapToolSlot* slot = m->GetSlotFromGeneratorNo(no);
    float y = top - 90 - g * 40.0f;
    Label(panel, "GeneratorNo" + std::to_string(no), "G" + std::to_string(no), {-260, y}, {40, 30}, 16,
          no == m->selectedDropListGeneratorNo ? engine::Color{1, 0, 0, 1} : ui::Hex(0xfcba5a));
    // Null when the generator has no slot or its position has no list yet; its entries then show
    // as random.
    const MapDataGeneratorDrop* drop = slot ? b->dicGeneratorDropBlock.get(slot->boardPosition) : nullptr;
    for (int e = 0; e < MapToolManager::kDropEntries; ++e) {
      std::string key = "RA";
      if (drop && !drop->dropBlocks[e].IsRandom())
        key = GetChipJsonFormat(drop->dropBlocks[e].chipType, drop->dropBlocks[e].chipColor);
      // Both numbers must match, so one entry at most has the red frame. The generator's label
      // turns red by a separate selection.
      bool edited = m->editedDropGeneratorNo == no && m->editedDropEntry == e;
      GameObject* entry =
          ui::MakeRect(panel, "Entry" + std::to_string(no) + "_" + std::to_string(e), {34, 34}, {-210 + e * 38.0f, y});
      auto* frame = entry->Add<engine::Image>();
      frame->SetSprite(ui::sprite::kWhite);
      frame->SetColor(edited ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1});
      const EditorSprite* sp = FindEditorSprite(key);
      // A random entry stays an empty frame. The picture of 28 in a frame of 34 leaves a rim of 3,
      // so the red still shows around it.
      if (key != "RA" && sp) {
        engine::Image* pic = ui::MakeImage(entry, "Pic", sp->atlas, {28, 28});
        pic->SetColor(sp->color);
        pic->SetRaycastTarget(false);
      }
      entry->Add<engine::Button>()->onClick.Add([no, e] {
        if (MapToolManager* mm = MapToolManager::Existing()) mm->OnPressSelectGeneratorDropList(no, e);
        if (SceneMapTool* s = SceneMapTool::Current()) s->ShowTab(MenuType::Direction);
      });
    }
  }
}

// Edits the weight of each of the six colours. A press changes one weight and never adjusts the
// others, so the total can pass through values other than 100 on the way; the red total shows
// this.
void SceneMapTool::BuildDropPanel(GameObject* panel) {
  MapBoardData* b = MapToolManager::Board();
  if (!b) return;
  int total = 0;
  for (int c = 0; c < 6; ++c) {
    float y = 190 - c * 56.0f;
    int pct = b->dropBlockProb[c];
    total += pct;
    engine::Image* icon = ui::MakeIcon(panel, "Colour" + std::to_string(c), "chip_" + std::to_string(c), {-230, y}, 44);
    icon->SetAlpha(pct == 0 ? 0.2f : 1.0f);
    // Makes a handler for one step. The result is held between 0 and 100, so +10 on 95 gives 100.
    // The board is looked up at the press, and the redraw updates the total and the bars.
    auto change = [c](int delta) {
      return [c, delta] {
        if (MapBoardData* bb = MapToolManager::Board())
          bb->dropBlockProb[c] = std::clamp(bb->dropBlockProb[c] + delta, 0, 100);
        if (SceneMapTool* s = SceneMapTool::Current()) s->ShowTab(MenuType::Drop);
      };
    };
    Btn(panel, std::to_string(c) + "L", "-", {-160, y}, {44, 40}, ui::ButtonKind::Secondary, change(-1));
    Label(panel, "Prob" + std::to_string(c), std::to_string(pct), {-100, y}, {60, 40}, 20, ui::palette::kTextOnCream);
    Btn(panel, std::to_string(c) + "R", "+", {-40, y}, {44, 40}, ui::ButtonKind::Secondary, change(1));
    Btn(panel, std::to_string(c) + "T", "+10", {20, y}, {56, 40}, ui::ButtonKind::Secondary, change(10));
  }
  // The stacked bars show only for a total of exactly 100.
  engine::Text* t = Label(panel, "TextTotalProb", std::to_string(total) + "%", {180, 220}, {120, 40}, 26,
                          total == 100 ? ui::palette::kTextOnCream : engine::Color{0.9f, 0.1f, 0.1f, 1});
  (void)t;
  // Bars stack: each reaches the running total up to its colour; the longest is drawn first.
  int running[6];
  // Weights of 20, 30 and 50 give 20, 50 and 100; the zeros after them repeat the 100.
  for (int c = 0, sum = 0; c < 6; ++c) running[c] = (sum += b->dropBlockProb[c]);
  static const uint32_t tints[] = {0xe53935, 0xfb8c00, 0xfdd835, 0x43a047, 0x1e88e5, 0x8e24aa};
  for (int c = 5; c >= 0; --c) {
    // A colour with weight 0 would have the same height as the one before it and be hidden behind
    // it, so it is skipped.
    if (total != 100 || b->dropBlockProb[c] <= 0) continue;
    // 300 units stand for 100 percent. A running total of 50 gives a height of 150 and a centre at
    // 180 - 75 = 105, so the bars share their top edge at 180. Shorter bars cover the upper part
    // of longer ones, and what stays visible of each is the colour's own share.
    float h = 300.0f * running[c] / 100.0f;
    engine::Image* bar =
        ui::MakeImage(panel, "Graph" + std::to_string(c), ui::sprite::kWhite, {40, h}, {180, 180 - h * 0.5f});
    bar->SetColor(ui::Hex(tints[c]));
    bar->SetRaycastTarget(false);
  }
}

void SceneMapTool::BuildGoalPanel(GameObject* panel) {
  MapData* level = MapData::main.get();
  if (!level) return;
  Label(panel, "GoalsTitle", "Goals (key, count, auto count)", {0, 215}, {560, 30}, 18, ui::palette::kTextOnCream);
  for (int row = 0; row < MapData::MaxCollect; ++row) {
    float y = 170 - row * 60.0f;
    const MapDataCollectBlock& g = level->collectBlocks[row];
    // Moves the row to its next goal key. The level is read again at the press, because
    // MapData::main is replaced by a level change and after a test play.
    auto cycle = [row] {
      MapData* l = MapData::main.get();
      if (!l) return;
      const auto& keys = GoalKeys();
      auto it = std::find(keys.begin(), keys.end(), l->collectBlocks[row].blockType);
      // "O1" at index 9 goes to "O2.1" at 10, and "RB" at 11 gives 12 % 12 = 0, the empty key. An
      // unknown key also goes to 0.
      size_t next = it == keys.end() ? 0 : (static_cast<size_t>(it - keys.begin()) + 1) % keys.size();
      l->collectBlocks[row].blockType = keys[next];
      // A row without a key counts nothing, so its number goes too. Between two real keys the
      // count is kept.
      if (keys[next].empty()) l->collectBlocks[row].count = 0;
      // A rescue-friend goal shows the friends on the board.
      if (keys[next] == "RB")
        if (MapToolManager* mm = MapToolManager::Existing()) mm->ToggleShowRescueBearLayer(true);
      if (SceneMapTool* s = SceneMapTool::Current()) {
        s->ShowTab(MenuType::Mode);
        s->RefreshTopBar();
      }
    };
    auto count = [row](int delta) {
      return [row, delta] {
        MapData* l = MapData::main.get();
        // A row without a key ignores both count buttons, which keeps its count at the 0 set when
        // it was cleared.
        if (!l || l->collectBlocks[row].blockType.empty()) return;
        l->collectBlocks[row].count = std::max(0, l->collectBlocks[row].count + delta);
        if (SceneMapTool* s = SceneMapTool::Current()) {
          s->ShowTab(MenuType::Mode);
          s->RefreshTopBar();
        }
      };
    };
    Btn(panel, "GoalKey" + std::to_string(row), g.blockType.empty() ? "(none)" : g.blockType, {-200, y}, {120, 44},
        ui::ButtonKind::Secondary, cycle);
    Btn(panel, std::to_string(row) + "L", "-", {-100, y}, {44, 44}, ui::ButtonKind::Secondary, count(-1));
    Label(panel, "GoalCount" + std::to_string(row), std::to_string(g.count), {-40, y}, {70, 44}, 20,
          ui::palette::kTextOnCream);
    Btn(panel, std::to_string(row) + "R", "+", {20, y}, {44, 44}, ui::ButtonKind::Secondary, count(1));
    Btn(panel, "GoalAuto" + std::to_string(row), "Auto", {100, y}, {80, 44}, ui::ButtonKind::Primary, [row] {
      MapData* l = MapData::main.get();
      if (!l || l->collectBlocks[row].blockType.empty()) return;
      // Counts the goal's blocks on the current board. When there are none the row keeps its
      // number and is not set to 0.
      int n =
          MapToolManager::CountCollectOnBoard(l->CurrentMapBoardData(), l->collectBlocks[row].GetCollectBlockType());
      if (n != 0) l->collectBlocks[row].count = n;
      if (SceneMapTool* s = SceneMapTool::Current()) {
        s->ShowTab(MenuType::Mode);
        s->RefreshTopBar();
      }
    });
  }
}

// --- sections overlay ---

void SceneMapTool::RefreshSectionOverlay() {
  GameObject* overlay = sectionOverlay.Get();
  MapToolManager* m = MapToolManager::Existing();
  if (!overlay || !m) return;
  ClearChildren(overlay);
  const float cell = MapToolManager::kCellSize;
  auto place = [&](const SectionButton& b, bool rotation) {
    if (!(rotation ? m->RotationButtonShown(b) : m->MovingButtonShown(b))) return;
    // Moving anchors sit on their cell, rotation anchors on their centre cell or grid corner.
    float cx = (b.posX - 4) * cell, cy = (b.posY - 4) * cell;
    // Half a cell left and down puts the anchor on the lower left corner of its cell, the point
    // where four cells meet.
    if (rotation && b.isGrid) {
      cx -= cell * 0.5f;
      cy -= cell * 0.5f;
    }
    std::string name = std::string(rotation ? (b.isGrid ? "RotG" : "RotC") : "Move") + std::to_string(b.posX) + "_" +
                       std::to_string(b.posY);
    if (b.IsSelected) {
      // A rotating section is square and uses the width for both sides.
      Vector2 size =
          rotation ? Vector2{b.SizeWidth * cell, b.SizeWidth * cell} : Vector2{b.SizeWidth * cell, b.SizeHeight * cell};
      // The anchor of a moving section is its top left cell, and the area grows right and down
      // from there. For 3 by 2 the centre lies one cell to the right and half a cell down. A
      // rotation area is centred on its anchor.
      Vector2 centre = rotation ? Vector2{cx, cy}
                                : Vector2{cx + (b.SizeWidth - 1) * cell * 0.5f, cy - (b.SizeHeight - 1) * cell * 0.5f};
      if (rotation && b.isGrid) centre = {cx, cy};
      engine::Image* area = ui::MakeImage(overlay, name + "Area", ui::sprite::kWhite, size, centre);
      area->SetColor({0.26f, 0.65f, 0.96f, 0.3f});
      // The tint covers whole cells, which must still take the clicks.
      area->SetRaycastTarget(false);
    }
    GameObject* btn = ui::MakeRect(overlay, name, {18, 18}, {cx, cy});
    auto* img = btn->Add<engine::Image>();
    img->SetSprite("ui_capsule");
    img->SetColor(b.IsSelected ? engine::Color{0.1f, 0.5f, 1, 1} : engine::Color{1, 1, 1, 0.85f});
    // Copied out because b refers to an entry of a section list, and that entry may be gone by the
    // time the button is pressed.
    int x = b.posX, y = b.posY;
    bool onCorner = b.isGrid;
    btn->Add<engine::Button>()->onClick.Add([rotation, onCorner, x, y] {
      MapToolManager* mm = MapToolManager::Existing();
      if (!mm) return;
      if (rotation)
        mm->OnSelectRotationSlot(onCorner, x, y);
      else
        mm->OnSelectMovingSlot(x, y);
    });
  };
  for (const auto& b : m->sections.moving) place(b, false);
  for (const auto& b : m->sections.rotationCell) place(b, true);
  for (const auto& b : m->sections.rotationGrid) place(b, true);
}

// --- test play ---

void SceneMapTool::StartTestPlay() {
  MapToolTopMenu* top = MapToolTopMenu::Existing();
  MapToolManager* m = MapToolManager::Existing();
  SceneControlManager* flow = SceneControlManager::Instance();
  // The flag belongs to the conditions: a second start during a play would overwrite the kept
  // level with the one being played.
  if (!top || !m || !flow || !MapData::main || !top->SaveAndPlayUsable() || testPlaying) return;
  if (!top->CheckTestPlay()) return;
  m->InitTestGamePlay();
  // Play changes more of the level than the five copied grids (pieces, sections, moves): the
  // whole level is kept and put back when play hands back.
  beforeTestPlay = std::make_shared<MapData>(*MapData::main);
  // Set before the scene change, so whichever path ends the play finds the flag and puts the level
  // back.
  testPlaying = true;
  // The game gets its own window size; OnSceneShow sets the editor's size again on the way back.
  engine::Screen::SetSize(engine::Screen::kReferenceWidth, engine::Screen::kReferenceHeight);
  flow->LoadScene(SceneType::Game, SceneChangeEffect::Color, {0, 0, 0, 1});
}

void SceneMapTool::EndTestPlay() {
  if (!testPlaying) return;
  // Lowered first, so a second call for the same play returns at the top and does not end it
  // twice.
  testPlaying = false;
  // The manager ends its side first. The kept level is put in place after that, so it decides what
  // the editor goes on with.
  if (MapToolManager* m = MapToolManager::Existing()) m->EndTestGamePlay();
  if (beforeTestPlay) {
    // A fresh object: the level scene may still hold the one it played.
    MapData::main = std::make_shared<MapData>(*beforeTestPlay);
    beforeTestPlay.reset();
  }
}

// Hands the press to the scene, so this way in passes the same checks as the Play button.
void MapToolTopMenu::OnPressButtonGamePlay() {
  if (SceneMapTool* s = SceneMapTool::Current()) s->StartTestPlay();
}

}  // namespace oak

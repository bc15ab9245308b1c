// The editor screen's level panels beside the palettes: the star-score inputs of the top bar,
// the layer switches over the grid, the option panel under the palette, the Mode tab's
// parameter panel with the board lists, and the special-drop tables of the Direction palette.
#include <algorithm>

#include "data/level_tokens.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "data/special_drop_names.h"
#include "editor/map_tool_main_menu_mode.h"
#include "editor/map_tool_manager.h"
#include "editor/map_tool_top_menu.h"
#include "editor/map_tool_widgets.h"
#include "editor/scene_map_tool.h"
#include "engine/core/screen.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "shell/build_info.h"
#include "shell/scene_control_manager.h"

namespace oak {
namespace {

using editor_ui::Btn;
using editor_ui::Label;
using editor_ui::NumberInput;
using editor_ui::Switch;
using engine::GameObject;
using engine::Vector2;

// Colours a percentage total that differs from 100, both in the bring-down panel and in the
// special-drop table.
constexpr engine::Color kRed{0.9f, 0.1f, 0.1f, 1};

// Rebuilds a tab of the current scene (after a value the panel shows changed).
void ReShow(MenuType tab) {
  // Does nothing when no editor scene is alive. ShowTab rebuilds the panel, so the widget whose
  // callback led here may be replaced by this call; callers make it their last step.
  if (SceneMapTool* s = SceneMapTool::Current()) s->ShowTab(tab);
}

// A picture of a palette key in a panel row (a grey tile for a key without one).
void KeyPicture(GameObject* parent, const std::string& name, const std::string& key, Vector2 pos, float size,
                float alpha = 1) {
  // A null result means the key has no picture. The white sprite is then tinted grey below, and
  // the key itself becomes the text.
  const EditorSprite* sp = FindEditorSprite(key);
  engine::Image* img = ui::MakeImage(parent, name, sp ? sp->atlas : ui::sprite::kWhite, {size, size}, pos);
  engine::Color c = sp ? sp->color : engine::Color{0.7f, 0.7f, 0.7f, 1};
  // Scales the sprite's own opacity instead of replacing it: a colour at 0.5 drawn with alpha 0.2
  // ends at 0.1. The text added below is not dimmed.
  c.a *= alpha;
  img->SetColor(c);
  img->SetRaycastTarget(false);
  // A key without a picture is written out.
  std::string label = sp ? sp->label : key;
  if (!label.empty()) Label(img->gameObject(), "Text", label, {0, 0}, {size, size}, 11, ui::palette::kTextOutline);
}

}  // namespace

// --- top bar: star scores ---

void SceneMapTool::BuildScorePanel(GameObject* bar) {
  // Starts on, matching the panel below, which is built visible. The menu is looked up at each
  // press, so a press without one is ignored.
  Switch(bar, "ToggleScoreDetail", "", true, {186, 0}, {30, 40}, [](bool on) {
    if (MapToolTopMenu* t = MapToolTopMenu::Existing()) t->ToggleScoreDetailPanel(on);
  });
  GameObject* panel = ui::MakeRect(bar, "ObjScorePanel", {180, 44}, {292, 0});
  ObjScorePanel = panel;
  for (int i = 0; i < 3; ++i) {
    // The inputs start empty here and are kept in InputTextScore so that they can be filled later.
    // Their centres are -60, 0 and 60; at 56 wide they leave gaps of 4. The index is captured by
    // value, so an edit reports its own score.
    InputTextScore[i] = NumberInput(panel, "InputTextScore" + std::to_string(i), "", {-60.0f + i * 60.0f, 0}, {56, 34},
                                    14, [i](const std::string& text) {
                                      if (MapToolTopMenu* t = MapToolTopMenu::Existing())
                                        t->OnValueChangedInputScore(i, text);
                                    });
  }
}

// --- layer switches ---

void SceneMapTool::BuildLayerMenu(GameObject* root) {
  GameObject* group = ui::MakeRect(root, "ObjGroupLayerMenu", {420, 28}, {-400, 238});
  ObjGroupLayerMenu = group;
  struct Entry {
    const char* name;
    const char* label;
    void (MapToolManager::*toggle)(bool);
  };
  // The names are also the keys by which RefreshLayerSwitches finds the switches, so a rename must
  // be made in both places. The loop below counts to a literal 4 and must grow with this table.
  const Entry entries[] = {{"LayerDirection", "Arrows", &MapToolManager::ToggleShowDirectionLayer},
                           {"LayerMoving", "Moving", &MapToolManager::ToggleShowMovingLayer},
                           {"LayerRotation", "Rotation", &MapToolManager::ToggleShowRotationLayer},
                           {"LayerRescue", "Friends", &MapToolManager::ToggleShowRescueBearLayer}};
  for (int i = 0; i < 4; ++i) {
    // Copied out of the table because the callback outlives this method and its local array.
    auto fn = entries[i].toggle;
    // Centres run -157.5, -52.5, 52.5, 157.5, which leaves 5 between switches 100 wide. All start
    // on whatever the manager holds; RefreshLayerSwitches brings them in line with its flags.
    Switch(group, entries[i].name, entries[i].label, true, {-157.5f + i * 105.0f, 0}, {100, 28}, [fn](bool on) {
      if (MapToolManager* m = MapToolManager::Existing()) (m->*fn)(on);
    });
  }
}

// Copies the manager's layer flags onto the switches, the opposite direction to the callbacks set
// in BuildLayerMenu. Without a manager or a built group it leaves everything as it is.
void SceneMapTool::RefreshLayerSwitches() {
  MapToolManager* m = MapToolManager::Existing();
  GameObject* group = ObjGroupLayerMenu.Get();
  if (!m || !group) return;
  const std::pair<const char*, bool> shown[] = {{"LayerDirection", m->directionLayerShown},
                                                {"LayerMoving", m->movingLayerShown},
                                                {"LayerRotation", m->rotationLayerShown},
                                                {"LayerRescue", m->rescueLayerShown}};
  // Set without notifying, since the value comes from the manager: a normal change would call the
  // layer's toggle method again. A name that is not found under the group is skipped.
  for (auto [name, on] : shown)
    if (GameObject* go = editor_ui::FindDeep(group, name))
      if (auto* t = go->Get<engine::Toggle>()) t->SetIsOnWithoutNotify(on);
}

// --- option panel ---

bool SceneMapTool::OptionPanelStartsFolded(int width, int height, bool isTablet) {
  // Exactly 3:4 (height over width), compared in whole numbers.
  return isTablet || (width > 0 && height * 4 == width * 3);
}

void SceneMapTool::BuildOptionMenu(GameObject* root) {
  // The holder stays put and the view slides inside it. At offset 0 the view's left edge is at 320
  // - 300 = 20; at 640 it is at 660, past the right edge (640) of the 1280-wide canvas, so the
  // folded panel is wholly out of view.
  GameObject* holder = ui::MakeRect(root, "MapToolOptionMenu", {600, 40}, {320, -337});
  GameObject* view = ui::MakeRect(holder, "ViewPanel", {600, 40});
  engine::Image* back = view->Add<engine::Image>();
  back->SetSprite(ui::sprite::kWhite);
  back->SetColor(ui::Hex(0x1d2033));
  ViewPanel = view;
  // Turns a top-menu method into a button callback. The method pointer is captured by value and
  // the menu is looked up at the press, so no menu pointer is held between presses.
  auto top = [](void (MapToolTopMenu::*fn)()) {
    return [fn] {
      if (MapToolTopMenu* t = MapToolTopMenu::Existing()) (t->*fn)();
    };
  };
  const Vector2 size{64, 32};
  Btn(view, "ButtonLevelCopy", "Copy", {-260, 0}, size, ui::ButtonKind::Secondary,
      top(&MapToolTopMenu::OnPressLevelCopy));
  Btn(view, "ButtonLevelPaste", "Paste", {-192, 0}, size, ui::ButtonKind::Secondary,
      top(&MapToolTopMenu::OnPressLevelPaste));
  Btn(view, "ButtonAllBackTile", "All B2", {-124, 0}, size, ui::ButtonKind::Secondary, [] {
    if (MapToolManager* m = MapToolManager::Existing()) m->OnPressOptionAllBackTile();
  });
  Btn(view, "ButtonCheck", "Check", {-56, 0}, size, ui::ButtonKind::Secondary, [] {
    if (MapToolManager* m = MapToolManager::Existing()) m->CheckCollectCount(true);
  });
  // The level-test scene: its start screen takes a range of levels and loads the tables.
  Btn(view, "ButtonLevelTest", "Level test", {40, 0}, {96, 32}, ui::ButtonKind::Secondary, [] {
    if (SceneControlManager* flow = SceneControlManager::Existing())
      flow->LoadScene(SceneType::LevelTestTool, SceneChangeEffect::Color, {0, 0, 0, 0});
  });
  TextBuildNumber =
      Label(view, "TextBuildNumber", "build " + BuildVersion(), {200, 0}, {180, 32}, 14, ui::palette::kTextSecondary);

  // The switch stays on screen at the panel's left end; the panel slides out to the right.
  const PlayerDataManager* player = PlayerDataManager::Existing();
  // A 1024 x 768 screen gives 3072 on both sides of the comparison and folds; 1280 x 720 gives
  // 2880 against 3840 and stays open unless the player data reports a tablet. Missing player data
  // counts as no tablet.
  bool folded = OptionPanelStartsFolded(engine::Screen::width(), engine::Screen::height(), player && player->IsIPad);
  // The callback holds a Ref instead of a bare this and tests it at the press, so it does nothing
  // once the scene component is gone.
  engine::Ref<SceneMapTool> self(this);
  ToggleShowButton = Switch(root, "ToggleShowButton", "", !folded, {2, -337}, {30, 40}, [self](bool on) {
    if (SceneMapTool* s = self.Get()) s->OnPressShowButton(on);
  });
  // The starting position is set directly, without a slide, and must agree with the switch's
  // initial value of !folded above.
  optionTargetX = folded ? kOptionFoldedX : kOptionShownX;
  static_cast<engine::RectTransform*>(view->transform())->SetAnchoredPosition({optionTargetX, 0});
}

// Slides the panel from wherever it stands now, so a press in the middle of a slide turns it round
// without a jump.
void SceneMapTool::OnPressShowButton(bool on) {
  GameObject* view = ViewPanel.Get();
  if (!view) return;
  optionTargetX = on ? kOptionShownX : kOptionFoldedX;
  auto* rt = static_cast<engine::RectTransform*>(view->transform());
  // The running slide must end first, or two tweens would write the same x position with different
  // targets.
  engine::Tweens::Kill(rt);
  engine::Tweens::AnchorPosX(rt, optionTargetX, kOptionSlideSeconds);
}

// --- the Mode tab's parameter panel ---

void SceneMapTool::BuildModePanel(GameObject* panel) {
  MapData* level = MapData::main.get();
  if (!level) return;
  using Mode = MapToolMainMenuMode;
  // The level's goal target alone decides which parameters are built below.
  const Mode::SubMenu sub = Mode::SubMenuOf(level->target);
  Label(panel, "ModeTitle", std::string("Parameters of ") + editor_ui::GoalTargetName(static_cast<int>(level->target)),
        {0, 215}, {560, 30}, 18, ui::palette::kTextOnCream);
  switch (sub) {
    case Mode::SubMenu::BringDown: {
      Label(panel, "BringDownTitle", "Bring-down kinds (%)", {-150, 180}, {260, 26}, 16, ui::palette::kTextSecondary);
      for (int row = 0; row < MapData::MaxKindOfBringDown; ++row) {
        float y = 140 - row * 50.0f;
        int pct = level->dropBringDownProb[row];
        // Every kind shares the same picture key; a kind at 0 percent is dimmed to show that it is
        // not in use.
        KeyPicture(panel, "ImageBringDownObjs" + std::to_string(row), "N0D", {-250, y}, 38, pct == 0 ? 0.2f : 1.0f);
        Label(panel, "BringDownKind" + std::to_string(row), "kind " + std::to_string(row + 1), {-200, y}, {60, 30}, 14,
              ui::palette::kTextOnCream);
        // The handler receives the row and the side only through this string: "1L" is the minus
        // button of the second row, "1R" its plus button. The text passed must keep that form.
        auto press = [](const std::string& name) {
          return [name] { MapToolMainMenuMode::OnPressControlProbButton(name); };
        };
        Btn(panel, std::to_string(row) + "L", "-", {-150, y}, {36, 36}, ui::ButtonKind::Secondary,
            press(std::to_string(row) + "L"));
        NumberInput(panel, "InputBringDownProb" + std::to_string(row), std::to_string(pct), {-95, y}, {64, 34}, 16,
                    [row](const std::string& text) { MapToolMainMenuMode::OnChangedInputText(row, text); });
        Btn(panel, std::to_string(row) + "R", "+", {-40, y}, {36, 36}, ui::ButtonKind::Secondary,
            press(std::to_string(row) + "R"));
      }
      int total = Mode::BringDownTotal();
      Label(panel, "TextTotalProb", std::to_string(total) + "%", {150, 180}, {120, 30}, 22,
            total == 100 ? ui::palette::kTextOnCream : kRed);
      // Stacked bars, only for a total of exactly 100; the longest is drawn first.
      if (auto bars = Mode::BringDownBars()) {
        // Indexed by row, so there must be at least MaxKindOfBringDown colours here.
        static const uint32_t tints[] = {0x8d6e63, 0xffb74d, 0x4db6ac};
        // The bars share their top edge at 155 and overlap, so shorter ones drawn later cover the
        // upper part of longer ones. With values 0.5, 0.8 and 1 the heights are 80, 128 and 160,
        // leaving visible bands of 80, 48 and 32. Drawing in the other order would hide the
        // shorter bars.
        for (int row = MapData::MaxKindOfBringDown - 1; row >= 0; --row) {
          if ((*bars)[row] <= 0) continue;
          float h = 160.0f * (*bars)[row];
          engine::Image* bar =
              ui::MakeImage(panel, "Graph" + std::to_string(row), ui::sprite::kWhite, {40, h}, {150, 155 - h * 0.5f});
          bar->SetColor(ui::Hex(tints[row]));
          bar->SetRaycastTarget(false);
        }
      } else {
        engine::Image* group = ui::MakeImage(panel, "groupGraph", ui::sprite::kWhite, {40, 160}, {150, 75});
        group->SetColor({0.55f, 0.43f, 0.39f, 0.2f});
        group->SetRaycastTarget(false);
      }
      Label(panel, "KeepShowTitle", "Kept on the board", {-170, -20}, {200, 30}, 16, ui::palette::kTextOnCream);
      NumberInput(panel, "InputFieldBringDownKeepShowObject", std::to_string(level->keepShowBringDownObjectCount),
                  {-40, -20}, {64, 34}, 16,
                  [](const std::string& text) { MapToolMainMenuMode::OnValueChangeBringDownKeepShowObject(text); });
      break;
    }
    case Mode::SubMenu::RescueVS: {
      Label(panel, "BossThrowTitle", "Obstacles the boss throws (%)", {-100, 180}, {360, 26}, 16,
            ui::palette::kTextSecondary);
      // Both boss arrays are read with the same row, so bossThrowObsLists needs an entry for every
      // one in bossThrowObsProbs.
      for (int row = 0; row < static_cast<int>(level->bossThrowObsProbs.size()); ++row) {
        float y = 140 - row * 46.0f;
        int pct = level->bossThrowObsProbs[row];
        KeyPicture(panel, "ImageBossThrowObsBlocks" + std::to_string(row),
                   GetBlockJsonFormat(level->bossThrowObsLists[row]), {-250, y}, 38, pct == 0 ? 0.2f : 1.0f);
        Label(panel, "BossThrowName" + std::to_string(row), GetBlockJsonFormat(level->bossThrowObsLists[row]),
              {-185, y}, {80, 30}, 14, ui::palette::kTextOnCream);
        NumberInput(
            panel, "InputBossThrowObsProb" + std::to_string(row), std::to_string(pct), {-100, y}, {64, 34}, 16,
            [row](const std::string& text) { MapToolMainMenuMode::OnChangedBossThrowProbInputText(row, text); });
      }
      break;
    }
    case Mode::SubMenu::Digging: {
      Label(panel, "DiggingTitle", "Digging direction", {-150, 180}, {260, 26}, 16, ui::palette::kTextSecondary);
      static const char* names[] = {"1 Up", "2 Down", "3 Right", "4 Left"};
      // Directions are stored from 1 to 4, while the names are indexed from 0.
      for (int d = 1; d <= 4; ++d) {
        Switch(
            panel, "ToggleDiggingDirection" + std::to_string(d), names[d - 1], level->diggingScrollDirection == d,
            {-215 + (d - 1) * 110.0f, 145}, {104, 30},
            [d](bool on) {
              // A switch turned on chooses its direction; turning the chosen one off keeps it.
              if (on) MapToolMainMenuMode::OnValueChangedDiggingDirection(d);
              // The rebuild sets all four switches from diggingScrollDirection again. This clears
              // the one chosen before, and turns the current one back on if it was pressed off.
              ReShow(MenuType::Mode);
            },
            ui::palette::kTextOnCream);
      }
      // Starts lower than for Marigrove because the direction switches take the space above.
      BuildBoardList(panel, 95);
      break;
    }
    case Mode::SubMenu::Marigrove: BuildBoardList(panel, 180); break;
    case Mode::SubMenu::Bonus:
      Label(panel, "ModeHint", "Bonus levels keep no parameters of their own", {0, 150}, {560, 30}, 16,
            ui::palette::kTextSecondary);
      break;
    case Mode::SubMenu::None:
      Label(panel, "ModeHint", "This goal target needs no parameters; only Marigrove and digging levels hold boards",
            {0, 150}, {560, 30}, 14, ui::palette::kTextSecondary);
      break;
  }
}

void SceneMapTool::BuildBoardList(GameObject* panel, float top) {
  MapData* level = MapData::main.get();
  if (!level) return;
  const bool digging = level->target == GoalTarget::Digging;
  const std::string list = digging ? "DropDownSubLevelDigging" : "DropDownSubLevel";
  auto entries = MapToolMainMenuMode::SubLevelEntries();
  // The inner max keeps the upper bound from falling to -1 when there are no boards, which
  // std::clamp does not allow. The result indexes entries, so SubLevelEntries must list as many
  // boards as SubMapCount counts.
  const int current = std::clamp(level->currentBoardDataIndex, 0, std::max(0, level->SubMapCount() - 1));
  Label(panel, "BoardsTitle", "Boards (" + std::to_string(entries.size()) + ")", {-200, top}, {160, 28}, 16,
        ui::palette::kTextSecondary);
  Label(panel, "TextSubLevel", entries.empty() ? "-" : entries[current], {-40, top}, {140, 28}, 18,
        ui::palette::kTextOnCream);
  GameObject* listGo = ui::MakeRect(panel, list, {560, 200}, {0, top - 130});
  // Up to 20 entries around the current board, four rows of five.
  const int shown = std::min<int>(static_cast<int>(entries.size()), 20);
  // Keeps the window full near both ends. With 30 boards, current 15 shows 5 to 24, current 3
  // shows 0 to 19, and current 25 is held at 10 to 29.
  int first = std::clamp(current - shown / 2, 0, std::max(0, static_cast<int>(entries.size()) - shown));
  for (int k = 0; k < shown; ++k) {
    int i = first + k;
    const int column = k % 5, row = k / 5;  // five to a row
    Vector2 pos{-224 + static_cast<float>(column) * 112.0f, 75 - static_cast<float>(row) * 50.0f};
    // Name, text and callback use the board index i; k gives only the place in the window.
    Btn(listGo, "SubLevel" + std::to_string(i), entries[i], pos, {104, 40},
        i == current ? ui::ButtonKind::Primary : ui::ButtonKind::Secondary,
        [i] { MapToolMainMenuMode::OnSelectSubLevel(i); });
  }
  // The list is 200 high and centred at top - 130, so it ends at top - 230, exactly where these
  // 40-high buttons begin.
  const float y = top - 250;
  Btn(panel, "ButtonPrevSubLevel", "<", {-240, y}, {44, 40}, ui::ButtonKind::Secondary,
      [] { MapToolMainMenuMode::OnPressPrevSubLevel(); });
  Btn(panel, "ButtonNextSubLevel", ">", {-190, y}, {44, 40}, ui::ButtonKind::Secondary,
      [] { MapToolMainMenuMode::OnPressNextSubLevel(); });
  Btn(panel, "ButtonNewSubLevel", "New board", {-90, y}, {120, 40}, ui::ButtonKind::Primary,
      [] { MapToolMainMenuMode::OnPressNewSubLevel(); });
  Btn(panel, "ButtonRemoveSubLevel", "Remove board", {70, y}, {160, 40}, ui::ButtonKind::Danger,
      [] { MapToolMainMenuMode::OnPressRemoveSubLevel(); });
}

// --- the special-drop tables ---

void SceneMapTool::BuildGeneratorSpecialMenu(GameObject* panel, float top) {
  MapToolManager* m = MapToolManager::Existing();
  if (!m) return;
  const int count = static_cast<int>(m->listGeneratorSpecialSlot.size());
  // Leaving here also guarantees at least one generator for the window arithmetic below.
  if (count == 0) {
    Label(panel, "GeneratorSpecialHint", "Press GS on a cell to place a special-drop generator", {0, top - 10},
          {560, 30}, 16, ui::palette::kTextSecondary);
    return;
  }
  // Generator numbers start at 1. A selection left out of range, such as 5 when three remain, is
  // moved to the first before anything is drawn.
  if (m->selectedDropListGeneratorSpecialNo < 1 || m->selectedDropListGeneratorSpecialNo > count)
    m->OnSelectGeneratorSpecialDropListToHighlight(1);
  // Read after the correction above, which may change the selection.
  const int no = m->selectedDropListGeneratorSpecialNo;
  Label(panel, "GeneratorSpecialTitle", "Special drops (%) of", {-200, top}, {200, 28}, 16, ui::palette::kTextOnCream);
  // Seven generators at a time around the chosen one; the arrows step through all of them.
  auto choose = [](int g) {
    // The range is checked at the press against the list as it is then. At the ends the arrows
    // carry 0 or count + 1, which selects nothing; the tab is rebuilt all the same.
    return [g] {
      MapToolManager* mm = MapToolManager::Existing();
      if (mm && g >= 1 && g <= static_cast<int>(mm->listGeneratorSpecialSlot.size()))
        mm->OnSelectGeneratorSpecialDropListToHighlight(g);
      ReShow(MenuType::Direction);
    };
  };
  const int shown = std::min(count, 7);
  // With 10 generators and number 9 chosen, 9 - 3 = 6 is held at 4, so 4 to 10 are shown. With
  // seven or fewer the upper bound is 1 and all fit.
  const int first = std::clamp(no - shown / 2, 1, count - shown + 1);
  Btn(panel, "GSPrev", "<", {-75, top}, {30, 28}, ui::ButtonKind::Secondary, choose(no - 1));
  for (int k = 0; k < shown; ++k) {
    int g = first + k;
    Btn(panel, "GS" + std::to_string(g) + "List", "GS" + std::to_string(g), {-30 + k * 46.0f, top}, {44, 28},
        g == no ? ui::ButtonKind::Primary : ui::ButtonKind::Secondary, choose(g));
  }
  // Placed after the last button shown, so it moves left when there are fewer than seven.
  Btn(panel, "GSNext", ">", {-30 + shown * 46.0f, top}, {30, 28}, ui::ButtonKind::Secondary, choose(no + 1));
  // One row per name: six colours across, plain, line and bomb chips down, then the three others.
  GameObject* list =
      ui::MakeRect(panel, "GeneratorSpecialDropList" + std::to_string(no), {580, 240}, {0, top - 40 - 120});
  for (size_t i = 0; i < kSpecialDropNames.size(); ++i) {
    const std::string name(kSpecialDropNames[i]);
    // Index 14 lands in column 2 of row 2, at x -48 and y 8. The order of kSpecialDropNames
    // therefore decides the layout.
    int col = static_cast<int>(i) % 6, row = static_cast<int>(i) / 6;
    GameObject* item = ui::MakeRect(list, name, {92, 42}, {-240 + col * 96.0f, 100 - row * 46.0f});
    int pct = m->SpecialDropProb(no, name);
    KeyPicture(item, "Image", name, {-28, 0}, 34, pct == 0 ? 0.35f : 1.0f);
    // A weight of 0 appears as an empty input with a dimmed picture, and the callback turns empty
    // text back into "0". The generator number and name are captured by value, so an edit goes to
    // the generator this panel was built for.
    NumberInput(item, "Input", pct == 0 ? "" : std::to_string(pct), {18, 0}, {52, 32}, 15,
                [no, name](const std::string& text) {
                  MapToolManager* mm = MapToolManager::Existing();
                  if (!mm) return;
                  // An emptied row is a weight of 0.
                  mm->OnChangeItemsProb(no, name, text.empty() ? "0" : text);
                });
  }
  int total = m->SpecialDropTotal(no);
  // White writing needs a dark ground on the cream panel.
  engine::Image* ground = ui::MakeImage(list, "TotalGround", ui::sprite::kWhite, {160, 34}, {150, 100 - 4 * 46.0f});
  ground->SetColor(ui::Hex(0x1d2033));
  ground->SetRaycastTarget(false);
  // Sits in the fifth row, below the last names. White marks a total of exactly 100; a sum above
  // or below it turns red.
  Label(list, "TextTotalProb", "Total " + std::to_string(total), {150, 100 - 4 * 46.0f}, {160, 32}, 20,
        total == 100 ? engine::Color{1, 1, 1, 1} : kRed);
}

}  // namespace oak

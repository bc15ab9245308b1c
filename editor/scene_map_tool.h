#pragma once
// The level editor's scene ("MapTool", 1280 x 720): the boot scene's shared managers, then the
// editor's controller, the cell grid, the top bar, the palette tabs with their panels, the
// section overlay and the message line. The controller is kept while a test play runs in the
// level scene and shown again when the level hands back.
#include <array>
#include <memory>
#include <string>

#include "editor/map_tool_palette.h"
#include "engine/core/game_object.h"
#include "shell/scene_class.h"

namespace engine {
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace oak {

class MapData;

class SceneMapTool : public SceneClass {
 public:
  static constexpr const char* kSceneName = "MapTool";
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  // Registers the editor scene (and every scene of the game flow, for the test play).
  static void Register();
  static void Build();

  MenuType currentTab = MenuType::Slot;
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> tabPanel;
  engine::Ref<engine::GameObject> sectionOverlay;
  engine::Ref<engine::GameObject> grid;
  engine::Ref<engine::Text> textLevel, textEpisode, textMode, textMoves, textGoals;
  // The star scores typed in the top bar, in their panel (shown or hidden by its switch).
  engine::Ref<engine::GameObject> ObjScorePanel;
  std::array<engine::Ref<engine::InputField>, 3> InputTextScore;
  // The layer switches over the grid: arrows, moving sections, rotating sections, rescue friends.
  engine::Ref<engine::GameObject> ObjGroupLayerMenu;
  // The Mode tab shows the goal rows or the goal target's parameters.
  bool modeParamsShown = false;
  // The option panel: it slides between shown and folded under the palette.
  static constexpr float kOptionShownX = 0;
  static constexpr float kOptionFoldedX = 640;
  static constexpr float kOptionSlideSeconds = 0.5f;
  engine::Ref<engine::GameObject> ViewPanel;
  engine::Ref<engine::Toggle> ToggleShowButton;
  engine::Ref<engine::Text> TextBuildNumber;
  float optionTargetX = kOptionShownX;
  // A test play runs: on return the level is restored as it was before it.
  bool testPlaying = false;
  std::shared_ptr<MapData> beforeTestPlay;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  engine::Task<> OnSceneShow() override;

  // Opens a palette tab (rebuilds its panel).
  void ShowTab(MenuType tab);
  void RefreshTopBar();
  void RefreshLayerSwitches();
  // The option panel starts folded on a 4:3 screen or a tablet.
  static bool OptionPanelStartsFolded(int width, int height, bool isTablet);
  void OnPressShowButton(bool on);
  void RefreshSectionOverlay();
  // Starts the test play of the edited level in the level scene.
  void StartTestPlay();
  void EndTestPlay();

  // The cell object of (x, y) in screen pixels (for input-driven tests).
  static engine::Vector2 CellScreenPoint(int x, int y);
  static engine::Vector2 CanvasToScreen(engine::Vector2 canvasPos);

  static SceneMapTool* Current() { return current_.Get(); }

 private:
  void BuildTopBar(engine::GameObject* root);
  void BuildTabs(engine::GameObject* root);
  void BuildPalette(engine::GameObject* panel, MenuType tab);
  void BuildSlotSettings(engine::GameObject* panel, float top);
  void BuildGeneratorMenu(engine::GameObject* panel, float top);
  void BuildDropPanel(engine::GameObject* panel);
  void BuildGoalPanel(engine::GameObject* panel);
  void BuildModePanel(engine::GameObject* panel);
  void BuildBoardList(engine::GameObject* panel, float top);
  void BuildGeneratorSpecialMenu(engine::GameObject* panel, float top);
  void BuildLayerMenu(engine::GameObject* root);
  void BuildScorePanel(engine::GameObject* bar);
  void BuildOptionMenu(engine::GameObject* root);
  static inline engine::Ref<SceneMapTool> current_;
  bool panelDirty_ = false;
};

}  // namespace oak

#pragma once
// The level editor's controller: the 9 x 9 grid of editor cells over the current board of
// MapData::main, the palette choice in use, the generator lists, the number-chocolate order,
// the moving and rotating sections and the message line. Every editor panel reaches the others
// through it.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/map_board_data.h"
#include "editor/map_tool_palette.h"
#include "editor/map_tool_sections.h"
#include "editor/map_tool_slot.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_event_data.h"
#include "shell/mono_singleton.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace oak {

class MapData;

class MapToolManager : public MonoSingleton<MapToolManager> {
 public:
  static constexpr int BOARD_MAX_ROW = 9;
  static constexpr int BOARD_MAX_COL = 9;
  // Read by the analytics facade; nothing in the editor sets it.
  static inline bool IsMapTool = false;
  static constexpr float kCellSize = 50;
  static constexpr int kDropEntries = 7;

  std::array<MapToolSlot, 81> SlotsInfo;
  MenuType SelectedMenuType = MenuType::Slot;
  std::string SelectedSpriteKey;
  // Generator cells by grid index, in the order they were added; a generator's number is its
  // position plus 1.
  std::vector<int> listGeneratorSlot, listGeneratorSpecialSlot;
  int selectedDropListGeneratorNo = 0;
  int selectedDropListGeneratorSpecialNo = 0;
  // The drop entry being edited: generator number (0 none) and entry 0 to 6.
  int editedDropGeneratorNo = 0;
  int editedDropEntry = 0;
  bool isReadyNextRail = false;
  BoardPosition selectedRailPosition{-1, -1};
  engine::Ref<engine::GameObject> prevInputDownSlot;
  int CurrentSelectEpisodeIndex = 0;
  int CurrentSelectLevelIndex = 0;
  float tweenMessageTime = -1;
  engine::Color tweenMessageColor{1, 1, 1, 1};
  std::string messageText;
  // The selected-item box: red while a rail waits for its next cell or for a locked arrow.
  engine::Color selectedItemColor{1, 1, 1, 1};
  SectionEditor sections;

  engine::Ref<engine::Text> TextMessageLog;
  engine::Ref<engine::Image> ImageSelectedItemInfo;
  engine::Ref<engine::Text> TextSelectedItemInfo;
  // Run after the grid is rebuilt and after level-wide changes (the panels refresh).
  std::function<void()> onBoardRebuilt;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Builds the 81 cell objects under `parent` (cell "{y}x{x}", 50 units, row 0 at the bottom)
  // with their press and drag-enter handlers.
  void BuildGrid(engine::GameObject* parent);
  engine::GameObject* CellObject(int x, int y) const;

  // The board the grid shows (none when there is no level).
  static MapBoardData* Board();
  MapToolSlot& Slot(int x, int y) { return SlotsInfo[y * BOARD_MAX_COL + x]; }

  // --- palette ---
  void OnSelectItem(MenuType menuType, const std::string& key);
  // A press or drag entry on an object: edits the cell it names.
  void OnSelectSlot(engine::PointerEventData& e);
  void OnSelectSlot(engine::GameObject* target, engine::PointerButton button);

  // --- rebuilds ---
  void ResetCurrentBoardData();
  void Reset();
  void ChangeLevel() { Reset(); }
  void MapDataReset();

  // --- goals ---
  // The first goal that does not match the board, as the popup text; none when all match.
  std::optional<std::string> FindCollectMismatch() const;
  // Counts a goal's items on the current board as the check does.
  static int CountCollectOnBoard(const MapBoardData& board, CollectBlockType type);
  void CheckCollectCount(bool confirmSuccess);

  void SetMessageLog(const std::string& text);

  // --- generators ---
  int AddGeneratorList(MapToolSlot& slot);
  void RemoveGeneratorList(int number);
  void RefreshGeneratorList();
  MapToolSlot* GetSlotFromGeneratorNo(int number);
  void OnSelectGeneratorDropListToHighlight(int number);
  void OnSelectGeneratorSpecialDropListToHighlight(int number) { selectedDropListGeneratorSpecialNo = number; }
  int AddGeneratorSpecialList(MapToolSlot& slot);
  void RemoveGeneratorSpecialList(int number);
  void RefreshGeneratorSpecialList();
  MapToolSlot* GetSlotFromGeneratorSpecialNo(int number);
  // Drop lists: choosing an entry, then a drop key for it (the number keys 1 to 6 give "N1" to
  // "N6" while an entry is edited).
  void OnPressSelectGeneratorDropList(int generatorNo, int entry);
  void OnPressSelectDropBlock(const std::string& key);
  void SetSpecialDropProb(int generatorNo, const std::string& name, int percent);
  // A percentage typed into a special-drop row: a text that is no whole number of 0 to 100 is
  // refused with a message and the table keeps its entry. False when refused or not stored.
  bool OnChangeItemsProb(int generatorNo, const std::string& name, const std::string& text);
  // The percentage of one name in a special-drop generator's table (0 without one), and the
  // table's total (valid at exactly 100).
  int SpecialDropProb(int generatorNo, std::string_view name) const;
  int SpecialDropTotal(int generatorNo) const;

  // --- number chocolate ---
  int FindMaxInOrder() const;
  int AddNumberChocolateInOrder(MapToolSlot& slot);
  void DeleteNumberChocolateInOrder(MapToolSlot& slot);

  // --- options ---
  void OnPressOptionAllBackTile();

  // --- layer switches: what the grid shows; edits still reach the board while a layer is hidden ---
  bool directionLayerShown = true, movingLayerShown = true, rotationLayerShown = true, rescueLayerShown = true;
  void ToggleShowDirectionLayer(bool on);
  void ToggleShowMovingLayer(bool on);
  void ToggleShowRotationLayer(bool on);
  void ToggleShowRescueBearLayer(bool on);
  // Every switch back on (after each rebuild of the grid).
  void ResetLayerSwitches();
  // The overlay shows a section button only when its layer is shown.
  bool MovingButtonShown(const SectionButton& b) const { return movingLayerShown && b.drawn; }
  bool RotationButtonShown(const SectionButton& b) const { return rotationLayerShown && b.drawn; }
  // Run when a switch changes (the screen's switches follow).
  std::function<void()> onLayersChanged;

  // --- sections ---
  void OnSelectMovingSlot(int x, int y);
  void OnSelectRotationSlot(bool isGrid, int x, int y);
  // Redraws the section overlay from `sections`.
  std::function<void()> onSectionsChanged;

  // --- test play ---
  void InitTestGamePlay();
  void EndTestGamePlay();

 private:
  void EditSlot(MapToolSlot& slot, int x, int y);
  void ClearSlot(MapToolSlot& slot, int x, int y);
  void EditSlotFamily(MapToolSlot& slot, int x, int y);
  void EditDirectionFamily(MapToolSlot& slot, int x, int y);
  void EditRail(MapToolSlot& slot, int x, int y);
  void EditTutorial(MapToolSlot& slot, int x, int y);
  void EditChipFamily(MapToolSlot& slot, int x, int y);
  void EditObstacleFamily(MapToolSlot& slot, int x, int y);
  void EditCollectFamily(MapToolSlot& slot, int x, int y);
  void LoadSlotFromBoard(MapToolSlot& slot, const MapBoardData& b, int x, int y);
  void RefreshSelectedBox();
  std::array<engine::Ref<engine::GameObject>, 81> cells_;
  bool rebuilding_ = false;
};

}  // namespace oak

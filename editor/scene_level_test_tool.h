#pragma once
// The level-test scene ("LevelTestTool", 5), reached from the editor's option panel: its start
// screen takes the range of levels to test and the time scale to run them at, checks them, and
// loads the game tables; when the load ends it names the levels of the range the tables hold.
// Back returns to the editor.
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "shell/scene_class.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace oak {

class SceneLevelTestToolStart : public engine::Component {
 public:
  static inline int TestStartLevel = 1;
  static inline int TestEndLevel = 100;
  static inline float TestTimeScale = 3;
  static inline int TestPlayCount = 1;
  static inline int64_t TestStartUnixTime = 0;
  static inline engine::Ref<engine::GameObject> PrefabDoingLevelTestText;

  engine::Ref<engine::InputField> InputStartLevel, InputEndLevel, InputTimeScale;
  engine::Ref<engine::GameObject> ObjDoingLevelTestText;
  engine::Ref<engine::Text> TextStatus;
  // The table load started by the start button is under way.
  bool loading = false;

  void Start() override;
  void Update() override;
  // The three inputs: a whole number for the levels, a decimal for the time scale. Text that is
  // not one reads as 0, which the start button refuses.
  void OnEndEditStartLevel(const std::string& text);
  void OnEndEditEndLevel(const std::string& text);
  void OnEndEditTimeScale(const std::string& text);
  // Acts only when the first level is above 0, the last is not below it and the time scale is
  // above 0: the start time is taken, the loading indicator shown and the tables loaded.
  void OnPressStart();
  static bool RangeIsValid();

 private:
  void SetStatus(const std::string& text);
  void OnLoadDone();
};

class SceneLevelTestTool : public SceneClass {
 public:
  static constexpr const char* kSceneName = "LevelTestTool";
  static void Register();
  static void Build();
  static SceneLevelTestTool* Current() { return current_.Get(); }
  engine::Ref<SceneLevelTestToolStart> start;

  void Awake() override;
  engine::Task<> OnSceneShow() override;

 private:
  static inline engine::Ref<SceneLevelTestTool> current_;
};

}  // namespace oak

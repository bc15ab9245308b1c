/*
 * Runs a start screen for testing a range of levels: the inputs write static settings, Start
 * checks them and begins loading the tables, and a check in each frame's update notices the end of
 * the load and reports how many levels of the range were found. Because the settings are static
 * they outlive the scene, and a rebuilt screen opens with the last values. Register stores Build
 * as the scene's builder, and Build creates the canvas, the component and the buttons. The end of
 * a load is passed through the static GameDataLoadManager::IsDone, which must be lowered before a
 * load begins.
 */
#include "editor/scene_level_test_tool.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "data/game_data_load_manager.h"
#include "data/map_data.h"
#include "data/server_data_table.h"
#include "editor/map_tool_widgets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/platform/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "shell/scene_control_manager.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"

namespace oak {
namespace {

using editor_ui::Btn;
using editor_ui::Label;
using engine::GameObject;
using engine::Vector2;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The whole text as a number in range; none for anything else (blank, "3x", "1e99").
std::optional<long> WholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // strtol reports overflow through errno and leaves an old value there on success, so it is
  // cleared first.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // "3x" stops at the x, so end does not reach the terminator; "3 " is refused the same way, while
  // " 3" passes because strtol skips leading blanks. The bounds keep the later casts to int
  // lossless.
  if (errno != 0 || *end != '\0' || v < -1000000 || v > 1000000) return std::nullopt;
  return v;
}

std::optional<float> Decimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  // "1e99" overflows and sets errno, but "inf" and "nan" parse without an error, so finiteness
  // needs its own test.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// std::to_string writes six decimals: 3 gives "3.000000", which loses its zeros and then the point
// to become "3", and 1.5 becomes "1.5". The point stops the loop, so 10 stays "10".
std::string FormatScale(float v) {
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

engine::InputField* Field(GameObject* parent, const std::string& name, const std::string& label,
                          const std::string& text, float y, bool decimal,
                          const std::function<void(SceneLevelTestToolStart&, const std::string&)>& onEnd,
                          const engine::Ref<SceneLevelTestToolStart>& self) {
  Label(parent, name + "Label", label, {-120, y}, {220, 40}, 20, ui::palette::kTextOnCream);
  engine::InputField* f =
      editor_ui::NumberInput(parent, name, text, {110, y}, {160, 44}, 20, [self, onEnd](const std::string& t) {
        // The component is looked up when the edit ends, so an edit that ends after it is gone
        // changes nothing.
        if (SceneLevelTestToolStart* s = self.Get()) onEnd(*s, t);
      });
  if (decimal) f->SetContentType(engine::InputContentType::DecimalNumber);
  return f;
}

}  // namespace

// ---------------------------------------------------------------- the start screen

void SceneLevelTestToolStart::Start() {
  TestPlayCount = 1;
  PrefabDoingLevelTestText = ObjDoingLevelTestText;
  // Hidden until OnLoadDone has a range to show in it.
  if (GameObject* doing = ObjDoingLevelTestText.Get()) doing->SetActive(false);
}

void SceneLevelTestToolStart::OnEndEditStartLevel(const std::string& text) {
  auto v = WholeNumber(text);
  if (!v) engine::Log::Warning("[Level test] the first level \"" + text + "\" is not a whole number");
  TestStartLevel = static_cast<int>(v.value_or(0));
}

void SceneLevelTestToolStart::OnEndEditEndLevel(const std::string& text) {
  auto v = WholeNumber(text);
  if (!v) engine::Log::Warning("[Level test] the last level \"" + text + "\" is not a whole number");
  TestEndLevel = static_cast<int>(v.value_or(0));
}

void SceneLevelTestToolStart::OnEndEditTimeScale(const std::string& text) {
  auto v = Decimal(text);
  if (!v) engine::Log::Warning("[Level test] the time scale \"" + text + "\" is not a number");
  TestTimeScale = v.value_or(0);
}

// One test covers a 0 left by any of the three inputs: a last level of 0 fails because it is below
// a first level of at least 1.
bool SceneLevelTestToolStart::RangeIsValid() {
  return TestStartLevel > 0 && TestEndLevel >= TestStartLevel && TestTimeScale > 0;
}

void SceneLevelTestToolStart::SetStatus(const std::string& text) {
  if (engine::Text* t = TextStatus.Get()) t->SetText(text);
}

void SceneLevelTestToolStart::OnPressStart() {
  // A second press during a load would lower IsDone again and start another load.
  if (loading) return;
  if (!RangeIsValid()) {
    SetStatus("Levels from 1, the last not below the first, a time scale above 0");
    return;
  }
  TestStartUnixTime = engine::Clock::Current().UtcNowSeconds();
  if (UIManager* ui = UIManager::Existing()) ui->ShowLoading();
  // The tables the game would play: the cached or built-in ones, then any newer from the server.
  if (ServerDataTable* t = ServerDataTable::Instance()) t->LoadTableFromLocalFile();
  loading = true;
  SetStatus("Loading the game tables...");
  if (GameDataLoadManager* loader = GameDataLoadManager::Instance()) {
    // The flag is static and may still be true from an earlier load; left so, the next Update
    // would report the end before the new tables are in.
    GameDataLoadManager::IsDone = false;
    loader->StartLoadData();
  } else {
    // With no loader nothing would raise the flag, and the loading indicator would stay up.
    // Raising it here lets the next Update finish with the tables already held.
    GameDataLoadManager::IsDone = true;
  }
}

void SceneLevelTestToolStart::Update() {
  if (loading && GameDataLoadManager::IsDone) OnLoadDone();
}

void SceneLevelTestToolStart::OnLoadDone() {
  // Cleared first, so Update calls this once for a press although IsDone stays true.
  loading = false;
  if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
  int found = 0;
  // Both ends count: 5-7 looks up 5, 6 and 7, and the result is between 0 and 3.
  for (int gid = TestStartLevel; gid <= TestEndLevel; ++gid) found += MapData::dicServerGameData.count(gid) ? 1 : 0;
  const std::string range = std::to_string(TestStartLevel) + "-" + std::to_string(TestEndLevel);
  engine::Log::Info("[Level test] levels " + range + ": " + std::to_string(found) + " in the tables, time scale " +
                    FormatScale(TestTimeScale));
  SetStatus(found == 0 ? "No level of " + range + " is in the tables"
                       : std::to_string(found) + " of the levels " + range + " are in the tables");
  if (GameObject* doing = ObjDoingLevelTestText.Get()) {
    doing->SetActive(true);
    if (auto* t = doing->Get<engine::Text>())
      t->SetText("Level test " + range + " at x" + FormatScale(TestTimeScale) + ", run " +
                 std::to_string(TestPlayCount));
  }
}

// ---------------------------------------------------------------- the scene

void SceneLevelTestTool::Register() {
  engine::Engine* e = engine::Engine::Current();
  // A repeated call keeps the builder already registered.
  if (!e || e->scenes().HasBuilder(kSceneName)) return;
  e->scenes().Register(kSceneName, [](engine::Scene&) { Build(); });
}

void SceneLevelTestTool::Awake() {
  SceneClass::Awake();
  current_ = this;
}

engine::Task<> SceneLevelTestTool::OnSceneShow() {
  engine::Screen::SetSize(kWidth, kHeight);
  co_await engine::NextFrame();
}

void SceneLevelTestTool::Build() {
  GameObject* go = GameObject::Create("SceneLevelTestTool");
  auto* scene = go->Add<SceneLevelTestTool>();
  GameObject* root = engine::CreateUIObject("LevelTestCanvas");
  root->transform()->SetParent(go->transform(), false);
  root->Add<engine::Canvas>()->SetSortingOrder(0);
  // The reference size equals the window size set in OnSceneShow; the positions below are offsets
  // from the centre of their parent.
  root->Add<engine::CanvasScaler>()->SetReferenceResolution({static_cast<float>(kWidth), static_cast<float>(kHeight)});
  root->Add<engine::GraphicRaycaster>();
  engine::Image* back = ui::MakeImage(root, "Background", ui::sprite::kWhite, {kWidth, kHeight});
  back->SetColor(ui::palette::kLevelBackground);
  back->SetRaycastTarget(false);

  GameObject* panel = ui::MakeRect(root, "SceneLevelTestToolStart", {560, 460}, {0, 0});
  engine::Image* panelImg = panel->Add<engine::Image>();
  panelImg->SetSprite(ui::sprite::kPanel);
  panelImg->SetType(engine::ImageType::Sliced);
  panelImg->SetColor(ui::palette::kPanelBody);
  auto* start = panel->Add<SceneLevelTestToolStart>();
  scene->start = start;
  engine::Ref<SceneLevelTestToolStart> self(start);
  Label(panel, "Title", "Level test", {0, 190}, {500, 40}, 26, ui::palette::kTextOnCream);
  start->InputStartLevel = Field(
      panel, "InputStartLevel", "First level", std::to_string(SceneLevelTestToolStart::TestStartLevel), 120, false,
      [](SceneLevelTestToolStart& s, const std::string& t) { s.OnEndEditStartLevel(t); }, self);
  start->InputEndLevel = Field(
      panel, "InputEndLevel", "Last level", std::to_string(SceneLevelTestToolStart::TestEndLevel), 60, false,
      [](SceneLevelTestToolStart& s, const std::string& t) { s.OnEndEditEndLevel(t); }, self);
  start->InputTimeScale = Field(
      panel, "InputTimeScale", "Time scale", FormatScale(SceneLevelTestToolStart::TestTimeScale), 0, true,
      [](SceneLevelTestToolStart& s, const std::string& t) { s.OnEndEditTimeScale(t); }, self);
  start->TextStatus = Label(panel, "TextStatus", "", {0, -60}, {520, 36}, 16, ui::palette::kTextSecondary);
  engine::Text* doing = Label(panel, "ObjDoingLevelTestText", "", {0, -110}, {520, 36}, 18, ui::palette::kTextOnCream);
  // Start hides this object and copies the reference, so it must be filled in before the component
  // starts.
  start->ObjDoingLevelTestText = engine::Ref<GameObject>(doing->gameObject());
  Btn(panel, "ButtonBack", "Back", {-120, -180}, {180, 60}, ui::ButtonKind::Secondary, [] {
    if (SceneControlManager* flow = SceneControlManager::Existing())
      flow->LoadScene(SceneType::MapTool, SceneChangeEffect::Color, {0, 0, 0, 0});
  });
  Btn(panel, "ButtonStart", "Start", {120, -180}, {180, 60}, ui::ButtonKind::Primary, [self] {
    if (SceneLevelTestToolStart* s = self.Get()) s->OnPressStart();
  });
}

}  // namespace oak

#include "shell/scene_title.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "shell/build_info.h"
#include "shell/scene_backdrop.h"
#include "shell/scene_control_manager.h"
#include "shell/sound_sfx.h"
#include "shell/ui_nodes.h"
#include "shell/ui_style.h"

namespace oak {

void SceneTitle::Register() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || e->scenes().HasBuilder(kSceneName)) return;
  e->scenes().Register(kSceneName, [](engine::Scene&) { Build(); });
}

void SceneTitle::Build() {
  engine::GameObject* canvas = BuildSkyBackdrop(false);
  engine::GameObject* name = ui::Placed("GameName", canvas, {0.5f, 0.5f}, {0, 260}, {680, 160});
  engine::Text* title =
      ui::AddText(name, "Oakenfield", 96, ui::palette::kTextLight, engine::TextAlign::MiddleCenter, true);
  title->SetOutline(ui::palette::kTextOutline, 5);
  engine::GameObject* tag = ui::Placed("Tagline", canvas, {0.5f, 0.5f}, {0, 160}, {680, 60});
  ui::AddText(tag, "Match, build, bloom", 34, ui::palette::kTextOnCream);
  engine::GameObject* version = ui::Placed("Version", canvas, {0.5f, 0}, {0, 40}, {680, 40});
  ui::AddText(version, "v" + BuildVersion(), ui::font::kSmall, ui::palette::kTextOnCream);

  auto* controller = engine::GameObject::Create("SceneTitle")->Add<SceneTitle>();
  ui::ButtonParts start =
      ui::MakeButton(canvas, "Start", ui::ButtonKind::Primary, "Start", {0, -360}, ui::layout::kSingleButtonSize);
  engine::Ref<SceneTitle> self(controller);
  start.button->onClick.Add([self] {
    if (SceneTitle* t = self.Get()) t->OnPressStart();
  });
}

void SceneTitle::OnPressStart() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  if (SceneControlManager* m = SceneControlManager::Instance())
    m->LoadScene(SceneType::Lobby, SceneChangeEffect::Color, {0, 0, 0, 0});
}

}  // namespace oak

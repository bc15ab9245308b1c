#include "level/level_scene.h"

#include <cstdio>
#include <string>

#include "board/animation_assistant.h"
#include "board/animation_controller.h"
#include "board/board_content.h"
#include "board/board_manager.h"
#include "board/content_assistant.h"
#include "board/control_assistant.h"
#include "data/level_file.h"
#include "data/localizing_string_manager.h"
#include "data/map_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/pool/templates.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/level_popup_templates.h"
#include "pieces/booster.h"
#include "pieces/piece_content.h"
#include "pieces/spawn_string_effect.h"
#include "shell/ui_nodes.h"

namespace oak {

namespace {

constexpr int kPiecesPerColour = 12;

// Goal items that fly to the HUD: a small copy of the piece, one effect kind per colour.
// The template goes under the kind's own name in the effect table, which stays as it is.
void RegisterFlyingPiece(SpawnStringEffectType red, int colour) {
  const std::string& name = SpawnStringEffect::Get(ForColour(red, colour));
  if (name.empty() || engine::Templates::Has(name)) return;
  engine::Templates::Register(name, [colour](engine::GameObject& root) {
    auto* r = root.Add<engine::SpriteRenderer>("piece_" + std::to_string(colour));
    r->SetSortingLayerName("GameEffect");
    r->SetSortingOrder(5);
    root.transform()->SetLocalScale({0.6f, 0.6f, 1});
  });
}

// A short notice on the HUD while the effect object is out of its pool.
class HudNotice : public engine::Component {
 public:
  std::string text;
  void OnSpawned() override {
    if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->ShowNotice(text);
  }
  void OnDespawned() override {
    if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->ShowNotice("");
  }
};

void RegisterNotice(SpawnStringEffectType kind, const char* name, const char* key) {
  SpawnStringEffect::Register(static_cast<int>(kind), name);
  if (engine::Templates::Has(name)) return;
  engine::Templates::Register(
      name, [key](engine::GameObject& root) { root.Add<HudNotice>()->text = LocalizingStringManager::Lang(key); });
}

}  // namespace

void LevelScene::RegisterContent() {
  BoardContent::RegisterTemplates();
  for (int k = 0; k < kChipColourCount; ++k) {
    RegisterFlyingPiece(SpawnStringEffectType::CandyCollectTailBlockRed, k);  // a collected plain piece
    RegisterFlyingPiece(SpawnStringEffectType::CandyCollectTailRed, k);       // a special counted by a make goal
  }
  RegisterNotice(SpawnStringEffectType::TextEffect5Move, "TextEffect5Move", "HUD_NOTICE_5_MOVES_LEFT");
  RegisterNotice(SpawnStringEffectType::TextEffectShuffle, "TextEffectShuffle", "HUD_NOTICE_SHUFFLE");
  CPanelGameUI::RegisterContent();
  Booster::RegisterContent();
  // Last: the special pieces and effects fill every name still without a template.
  PieceContent::RegisterTemplates();
  RegisterLevelPopupTemplates();
}

void LevelScene::Build() {
  BuildContent();
  engine::GameObject::Create("LevelScene")->Add<LevelScene>();
}

void LevelScene::BuildContent() {
  RegisterContent();
  // Pools the game's pool scene has not made already live with this scene.
  engine::GameObject* pools = engine::GameObject::Create("Pools");
  BoardContent::CreatePools(pools, kPiecesPerColour);

  // One camera shows the board at one world unit per reference pixel.
  engine::GameObject* camObj = engine::GameObject::Create("Main Camera");
  camObj->transform()->SetPosition({0, 0, -10});
  auto* cam = camObj->Add<engine::Camera>();
  cam->SetMain(true);
  cam->SetOrthographicSize(static_cast<float>(engine::Screen::height()) / 2);
  cam->SetBackgroundColor({0.11f, 0.13f, 0.2f, 1});

  engine::GameObject* bgObj = engine::GameObject::Create("BG");
  auto* bg = bgObj->Add<engine::SpriteRenderer>("white");
  bg->SetSortingOrder(-100);
  bg->SetColor({0.16f, 0.19f, 0.28f, 1});
  // Covers the screen whatever the sprite's own size.
  const engine::Vector2 size = bg->sprite().size();
  if (size.x > 0 && size.y > 0) {
    bgObj->transform()->SetLocalScale({static_cast<float>(engine::Screen::width()) / size.x,
                                       static_cast<float>(engine::Screen::height()) / size.y, 1});
  }

  engine::GameObject* gmObj = engine::GameObject::Create("GameMain");
  auto* gm = gmObj->Add<GameMain>();
  gm->scene.UIGameCamera = cam;
  gm->scene.GameEffectCamera = cam;
  gm->scene.ImageBG = bg;

  engine::GameObject::Create("Board")->Add<BoardManager>();
  engine::GameObject* assist = engine::GameObject::Create("BoardAssistants");
  assist->Add<ContentAssistant>();
  assist->Add<AnimationAssistant>();
  assist->Add<ControlAssistant>()->controlCamera = cam;
  assist->Add<AnimationController>();

  engine::GameObject* hud = engine::GameObject::Create("HUD");
  hud->Add<CPanelGameUI>();
  // The HUD draws with the level's camera, so the popups and the currency bar (drawn by cameras
  // of greater depth) show above it.
  ui::DrawWithCamera(hud->GetInChildren<engine::Canvas>(true), cam);
}

void LevelScene::CreateBoardPools(engine::GameObject* parent) { BoardContent::CreatePools(parent, kPiecesPerColour); }

void LevelScene::Register() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || e->scenes().HasBuilder(kSceneName)) return;
  e->scenes().Register(kSceneName, [](engine::Scene&) { Build(); });
}

bool LevelScene::LoadBuiltInLevelAsMain(int gid) {
  std::optional<LevelFile> file = LoadBuiltInLevel(gid);
  if (!file) {
    engine::Log::Error("[Level] built-in level " + std::to_string(gid) + " cannot be read");
    return false;
  }
  MapData::main = std::make_shared<MapData>(file->ToMapData());
  return true;
}

std::shared_ptr<MapData> LevelScene::MakeLevel(int gid) {
  if (MapData::dicServerGameData.count(gid)) return std::make_shared<MapData>(gid);
  std::optional<LevelFile> file = LoadBuiltInLevel(gid);
  if (!file) {
    engine::Log::Error("[Level] there is no level " + std::to_string(gid));
    return nullptr;
  }
  return std::make_shared<MapData>(file->ToMapData());
}

void LevelScene::Start() {
  GameMain* gm = GameMain::main.Get();
  if (!gm || !MapData::main) {
    engine::Log::Error("[Level] the level scene has no level to start");
    return;
  }
  gm->StartProto(MapData::main);
}

}  // namespace oak

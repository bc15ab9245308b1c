// The boosters' looks (the select ring on an armed button, the refused-cell mark, the hammer's
// swing and the candy pack's drop) and the hooks that connect them to the HUD's buttons, the
// start popup's toggles and the item store.
#include <string>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_booster_button.h"
#include "pieces/booster.h"
#include "pieces/booster_candy_pack.h"
#include "pieces/booster_magic_hammer.h"
#include "shell/ui_style.h"
#include "shop/popup_in_game_item_store.h"

namespace oak {

namespace {

using engine::GameObject;

// Registers a template that builds one sprite scaled to `size` wide. The builder stores the
// `sprite` pointer and not a copy of the text, so callers must pass a string that lives as long as
// the template, such as a literal.
void WorldSprite(const char* name, const char* sprite, float size, engine::Color tint, int order) {
  if (engine::Templates::Has(name)) return;
  engine::Templates::Register(name, [sprite, size, tint, order](GameObject& root) {
    GameObject* child = GameObject::Create("Sprite", &root);
    auto* r = child->Add<engine::SpriteRenderer>(sprite);
    r->SetSortingLayerName("GameEffect");
    r->SetSortingOrder(order);
    r->SetColor(tint);
    const engine::Vector2 px = r->sprite().size();
    // One factor for both axes keeps the proportions: a picture 220 wide with size 110 gets 0.5. A
    // picture without width keeps scale 1, which avoids a division by zero.
    const float s = px.x > 0 ? size / px.x : 1;
    child->transform()->SetLocalScale({s, s, 1});
  });
}

void BuildSelectRing(GameObject& root) {
  engine::EnsureRectTransform(&root)->SetSizeDelta({150, 150});
  engine::Image* ring = ui::MakeImage(&root, "Ring", "special_ring", {150, 150});
  ring->SetColor(ui::Hex(0xffeb3b));
  // The ring lies over the button's area, and presses must still reach the button, since a second
  // press cancels the booster.
  ring->SetRaycastTarget(false);
}

}  // namespace

void Booster::RegisterContent() {
  // A template already registered under the name is kept, so calling this again is harmless.
  if (!engine::Templates::Has(kSelectEffect)) engine::Templates::Register(kSelectEffect, BuildSelectRing);
  WorldSprite(kSelectFail, "glow", 110, ui::Hex(0xe53935), 45);
  WorldSprite(BoosterMagicHammer::kAnimation, "icon_booster_hammer", 110, {1, 1, 1, 1}, 50);
  WorldSprite(BoosterCandyPack::kAnimation, "icon_booster_candy_pack", 110, {1, 1, 1, 1}, 50);
  Install();
}

void Booster::Install() {
  InGameBoosterButton::useBooster = [](InGameBoosterButton& button, bool isTutorial) {
    ButtonBooster* host = ButtonBooster::Of(button);
    if (!host) return;
    if (isTutorial) {
      // Calls the booster directly because UseBoosterInterface always passes false for the
      // tutorial flag.
      if (Booster* b = host->booster.Get()) b->UseBooster(true);
      return;
    }
    host->UseBoosterInterface();
  };
  PopupInGameItemStoreNew::showPurchasedBooster = [](int spawnEffect, BoosterType type, int count) {
    if (CPanelGameUI* hud = CPanelGameUI::Instance())
      hud->ShowGrantedBoosterFlight(static_cast<SpawnStringEffectType>(spawnEffect), type, count);
  };
}

}  // namespace oak

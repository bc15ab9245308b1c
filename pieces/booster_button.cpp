/*
 * Connects a UI button's click to a page or a message. Hook adds one click handler, from Awake or
 * from AddTo, and OnClick reads `type` and `value` at the time of the click, so they may be set
 * after hooking.
 */
#include "pieces/booster_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "shell/ui_server.h"

namespace oak {

void BoosterButton::Awake() { Hook(); }

void BoosterButton::Hook() {
  // Awake and AddTo may both get here; a second handler would run each click twice.
  if (hooked_) return;
  if (!button) button = engine::Ref<engine::Button>(gameObject()->Get<engine::Button>());
  engine::Button* b = button.Get();
  if (!b) {
    engine::Log::Warning("[Booster] a booster button without a button on '" + gameObject()->name() + "'");
    return;
  }
  // Set only once a button is found, so a failed attempt can be repeated.
  hooked_ = true;
  engine::Ref<BoosterButton> self(this);
  b->onClick.Add([self] {
    if (BoosterButton* s = self.Get()) s->OnClick();
  });
}

bool BoosterButton::OnClick() {
  if (type == BoosterButtonType::Page) {
    UIServer* server = UIServer::main.Get();
    if (!server) {
      engine::Log::Info("[Booster] no UI pages to show '" + value + "' on");
      return false;
    }
    server->ShowPage(value);
    return true;
  }
  // No receiver required: a message nobody takes is dropped.
  return gameObject()->SendMessage(value);
}

BoosterButton* BoosterButton::AddTo(engine::Button* b, BoosterButtonType type, std::string value) {
  if (!b) return nullptr;
  auto* bb = b->gameObject()->Add<BoosterButton>();
  bb->button = engine::Ref<engine::Button>(b);
  bb->type = type;
  bb->value = std::move(value);
  bb->Hook();
  return bb;
}

}  // namespace oak

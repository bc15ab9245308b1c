/*
 * Shows a short text that animates and then destroys itself. ShowAlert copies the template under a
 * canvas and places it before calling Init, which takes the current position as the start of the
 * rise: from yPos 40 the text climbs to 190.
 */
#include "shell/simple_alert.h"

#include "engine/core/log.h"
#include "engine/pool/templates.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"

namespace oak {

void UIAlert::Init(const std::string& text) {
  if (txtDesc) txtDesc->SetText(text);
  if (cg) cg->SetAlpha(1);
  engine::Transform* tr = transform();
  engine::Sequence seq = engine::Tweens::CreateSequence(this);
  seq.Append(engine::Tweens::LocalMoveY(tr, tr->localPosition().y + 150, 1.35f));
  // Joined to the move, the fade runs from 0.5 s to 1.0 s; the object stays until the move ends at
  // 1.35 s.
  if (engine::CanvasGroup* g = cg.Get()) seq.Join(engine::Tweens::Fade(g, 0, 0.5f).SetDelay(0.5f));
  engine::Ref<engine::GameObject> go(gameObject());
  seq.OnComplete([go] {
    if (go) engine::GameObject::Destroy(go.Get());
  });
}

engine::Ref<UIAlert> SimpleAlert::ShowAlert(engine::Transform* transform, const std::string& text, float yPos) {
  engine::Canvas* canvas = transform ? engine::Canvas::FindNearest(transform->gameObject()) : nullptr;
  if (!canvas) {
    engine::Log::Warning("[Alert] no canvas above the alert's place: '" + text + "' is not shown");
    return {};
  }
  engine::Ref<engine::GameObject> go = engine::Templates::Instantiate(originPrefab, canvas->gameObject(), true);
  if (!go) return {};
  go->transform()->SetLocalScale({1, 1, 1});
  go->transform()->SetLocalPosition({0, yPos, 0});
  UIAlert* alert = go->Get<UIAlert>();
  if (!alert) return {};
  alert->Init(text);
  return engine::Ref<UIAlert>(alert);
}

}  // namespace oak

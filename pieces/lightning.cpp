/*
 * Draws a bolt whose bend points are thrown about at random while its ends follow two transforms.
 * CreateLightning sets the fields that Start then uses to prepare the line. Update refreshes the
 * ends every frame but the bends only at the set frequency, and Shape turns both into line points.
 * Losing an end leads to Remove, which starts the fade.
 */
#include "pieces/lightning.h"

#include <algorithm>

#include "board/board_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/pool/templates.h"
#include "engine/render/line_renderer.h"

namespace oak {

Lightning* Lightning::CreateLightning(int bend, engine::Transform* start, engine::Transform* end, engine::Color color) {
  // The content store's items are its templates.
  engine::GameObject* go = engine::Templates::Instantiate("Lightning").Get();
  Lightning* l = go ? go->Get<Lightning>() : nullptr;
  if (!l) {
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  BoardManager* bm = BoardManager::main.Get();
  if (engine::GameObject* group = bm ? bm->slotGroup.Get() : nullptr) go->SetParent(group, false);
  engine::Vector3 p = go->transform()->localPosition();
  p.z -= 1;  // in front of the pieces
  go->transform()->SetLocalPosition(p);
  // bendPoint holds kMaxBend entries and the loops over it run up to bend, so a larger value would
  // write past its end.
  l->bend = std::clamp(bend, 0, kMaxBend);
  l->start = start;
  l->end = end;
  l->color = color;
  return l;
}

void Lightning::Start() {
  bendPoint.fill({});
  engine::LineRenderer* r = line.Get();
  if (!r) r = gameObject()->Get<engine::LineRenderer>();
  line = r;
  if (!r) return;
  r->SetColors(color, color);
  r->SetPositionCount(bend + 2);
  r->SetSortingLayerName(sortingLayer);
  r->SetSortingOrder(sortingOrder);
  r->SetUseWorldSpace(true);
}

void Lightning::Update() {
  const engine::Transform* s = start.Get();
  const engine::Transform* e = end.Get();
  if (!s || !e || !s->gameObject()->activeInHierarchy() || !e->gameObject()->activeInHierarchy()) {
    Remove();
    return;
  }
  if (destroing) return;
  a = s->position();
  b = e->position();
  distance = engine::Vector3::Distance(a, b);
  const float now = static_cast<float>(engine::Time::time());
  // At frequency 20 the bends change at most every 0.05 seconds. The starting lastTime of -100
  // lets the first frame through; a frequency of 0 leaves the bolt straight.
  if (frequency > 0 && now > lastTime + 1.0f / frequency) {
    lastTime = now;
    engine::Random& rng = engine::Random::Global();
    for (int i = 0; i < bend; ++i) {
      const float r1 = rng.Value(), r2 = rng.Value();
      // Each offset is at most a tenth of the bolt's length: with distance 4 and a draw of 0.75 it
      // is 4 * 0.5 * 0.1 = 0.2.
      bendPoint[i] = {distance * (2 * r1 - 1) * 0.1f, distance * (2 * r2 - 1) * 0.1f, 0};
    }
  }
  Shape();
}

void Lightning::Shape() {
  engine::LineRenderer* r = line.Get();
  if (!r) return;
  if (r->positionCount() != bend + 2) r->SetPositionCount(bend + 2);
  r->SetPosition(0, a);
  for (int i = 1; i <= bend; ++i) {
    // Bends are spread evenly before their offset: two of them sit at 1/3 and 2/3 of the way.
    r->SetPosition(i, a + (b - a) * (static_cast<float>(i) / static_cast<float>(bend + 1)) + bendPoint[i - 1]);
  }
  r->SetPosition(bend + 1, b);
}

void Lightning::Remove() {
  // Update calls this every frame once an end is gone; the flag lets only the first call start a
  // fade.
  if (destroing) return;
  destroing = true;
  StartTask(FadeOut());
}

engine::Task<> Lightning::FadeOut() {
  float left = kFadeSeconds;
  while (left > 0) {
    left -= static_cast<float>(engine::Time::deltaTime());
    if (engine::LineRenderer* r = line.Get()) {
      engine::Color c = color;
      // Scaled from the untouched color, so the fade is linear: with 0.05 of 0.2 seconds left, a
      // quarter of the alpha remains.
      c.a *= std::max(0.0f, left / kFadeSeconds);
      r->SetColors(c, c);
    }
    co_await engine::NextFrame();
  }
  engine::GameObject::Destroy(gameObject());
}

}  // namespace oak

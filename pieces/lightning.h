#pragma once
// A jagged bolt between two transforms, re-shaped a few times a second; drawn while a piece
// teleports from one cell to another. It fades out and removes itself once either end is gone
// or inactive, or when told to.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace oak {

class Lightning : public engine::Component {
 public:
  static constexpr int kMaxBend = 8;
  static constexpr float kFadeSeconds = 0.2f;

  engine::Vector3 a{}, b{};
  int bend = 2;
  std::array<engine::Vector3, kMaxBend> bendPoint{};
  engine::Color color = engine::Color::white();
  bool destroing = false;
  float distance = 0;
  engine::Ref<engine::Transform> end;
  float frequency = 20;
  float lastTime = -100;
  engine::Ref<engine::LineRenderer> line;
  std::string sortingLayer = "GameEffect";
  int sortingOrder = 0;
  engine::Ref<engine::Transform> start;

  // A bolt of `bend` bend points (at most kMaxBend) between the two transforms, under the
  // board's cell group; none without the "Lightning" template.
  static Lightning* CreateLightning(int bend, engine::Transform* start, engine::Transform* end, engine::Color color);

  void Start() override;
  void Update() override;
  // Fades out once, then destroys the object.
  void Remove();

 private:
  engine::Task<> FadeOut();
  void Shape();
};

}  // namespace oak

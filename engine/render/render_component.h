#pragma once
// Base of everything a camera draws in the world: sprite, line and trail renderers, particle
// systems. Carries the sorting (layer by name or id, order) and an animation overlay (tint and
// scale) that animator stand-ins set without touching the renderer's own colour or the
// transform. Renderers register themselves from construction to destruction; the camera pass
// takes the active and enabled ones.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_registry.h"

namespace engine {

struct CameraView;

class RenderComponent : public Component {
 public:
  RenderComponent();
  RenderComponent(const RenderComponent& other);
  ~RenderComponent() override;

  int sortingLayerID() const { return sortingLayerID_; }
  // An unknown id falls back to "Default".
  void SetSortingLayerID(int id);
  const std::string& sortingLayerName() const;
  // An unknown name falls back to "Default" with a log line (once per name).
  void SetSortingLayerName(std::string_view name);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Set by Animator, Animation and SkeletonAnimation on the renderers of their object tree.
  Color animationTint() const { return animTint_; }
  float animationScale() const { return animScale_; }
  void SetAnimationOverlay(Color tint, float scale) {
    animTint_ = tint;
    animScale_ = scale;
  }

  uint64_t creationSerial() const { return entry_.serial(); }
  // Turns this renderer into draw commands for one camera.
  virtual void EmitDraws(const CameraView& view, DrawList& out) = 0;

  static const std::vector<RenderComponent*>& Registered() { return RenderRegistry<RenderComponent>::All(); }

 private:
  int sortingLayerID_ = 0;
  int sortingOrder_ = 0;
  Color animTint_{1, 1, 1, 1};
  float animScale_ = 1;
  RenderRegistry<RenderComponent>::Entry entry_{this};  // a copy is listed anew
};

// Emits a Sprite (or, with an empty name, a Solid) command for a quad in world space: the
// quad is `local` (units) in the frame origin + x * axisX + y * axisY. False when culled.
bool EmitWorldQuad(const CameraView& view, DrawList& out, std::string_view sprite, Vector3 origin, Vector2 axisX,
                   Vector2 axisY, Rect local, Color color, Rect uv = {0, 0, 1, 1});

// Colour product, channel by channel.
inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine

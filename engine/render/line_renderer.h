#pragma once
// A polyline through positions (world space, or the object's local space), with a width that
// runs from startWidth to endWidth and a colour from startColor to endColor along its length.
#include <vector>

#include "engine/render/render_component.h"

namespace engine {

class LineRenderer : public RenderComponent {
 public:
  LineRenderer() = default;
  ENGINE_CLONEABLE(LineRenderer)

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // New points start at zero; negative counts clamp to 0.
  void SetPositionCount(int n);
  // Out-of-range indexes are ignored (and read as zero).
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points);
  const std::vector<Vector3>& positions() const { return positions_; }

  Color startColor() const { return startColor_; }
  Color endColor() const { return endColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  void SetEndColor(Color c) { endColor_ = c; }
  void SetColors(Color start, Color end) {
    startColor_ = start;
    endColor_ = end;
  }
  float startWidth() const { return startWidth_; }
  float endWidth() const { return endWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  void SetEndWidth(float w) { endWidth_ = w; }
  void SetWidth(float w) { startWidth_ = endWidth_ = w; }
  float widthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
  bool useWorldSpace() const { return worldSpace_; }
  void SetUseWorldSpace(bool w) { worldSpace_ = w; }

  void EmitDraws(const CameraView& view, DrawList& out) override;

 protected:
  // Shared by the trail: draws `points` (world space) with the line's widths and colours.
  void EmitPolyline(const CameraView& view, DrawList& out, const std::vector<Vector3>& world, bool local);

  std::vector<Vector3> positions_;
  Color startColor_{1, 1, 1, 1}, endColor_{1, 1, 1, 1};
  float startWidth_ = 0.1f, endWidth_ = 0.1f, widthMultiplier_ = 1;
  bool worldSpace_ = true;
};

}  // namespace engine

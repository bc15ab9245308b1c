#pragma once
// A line that follows its object: each frame it adds the object's position (when it moved more
// than minVertexDistance) and drops the points older than `time` seconds. Setting time to 0
// clears the trail at once (what a teleport does before restoring the time).
#include <vector>

#include "engine/render/line_renderer.h"

namespace engine {

class TrailRenderer : public LineRenderer {
 public:
  TrailRenderer() = default;
  ENGINE_CLONEABLE(TrailRenderer)

  float time() const { return time_; }
  void SetTime(float seconds);
  float minVertexDistance() const { return minDistance_; }
  void SetMinVertexDistance(float d) { minDistance_ = d < 0 ? 0 : d; }
  bool emitting() const { return emitting_; }
  void SetEmitting(bool e) { emitting_ = e; }
  void Clear();
  // Points alive now, oldest first.
  int pointCount() const { return static_cast<int>(points_.size()); }

  void LateUpdate() override;
  void EmitDraws(const CameraView& view, DrawList& out) override;

 private:
  struct Point {
    Vector3 pos;
    double born;
  };
  std::vector<Point> points_;
  std::vector<Vector3> scratch_;
  float time_ = 0.5f, minDistance_ = 0.05f;
  bool emitting_ = true;
};

}  // namespace engine

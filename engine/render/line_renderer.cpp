/*
 * Draws polylines for lines and trails as Line commands in screen pixels. LineRenderer holds
 * points set by its owner, while TrailRenderer records its object's positions in LateUpdate and
 * drops them as they age. Both end in EmitPolyline, which projects the points into storage taken
 * from the view's frame; the commands point into that storage rather than owning a copy.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera_view.h"
#include "engine/render/render_frame.h"
#include "engine/render/trail_renderer.h"

namespace engine {

void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index >= 0 && index < positionCount()) positions_[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[index] : Vector3{};
}

void LineRenderer::SetPositions(const std::vector<Vector3>& points) { positions_ = points; }

void LineRenderer::EmitDraws(const CameraView& view, DrawList& out) {
  EmitPolyline(view, out, positions_, !worldSpace_);
}

void LineRenderer::EmitPolyline(const CameraView& view, DrawList& out, const std::vector<Vector3>& pts, bool local) {
  int n = static_cast<int>(pts.size());
  if (n < 2 || !view.frame) return;
  const Transform* t = transform();
  Color tint = animationTint();
  // One command per segment: width and colour step along the line.
  Vector2* screen = view.frame->AllocPoints(n);
  for (int i = 0; i < n; ++i) screen[i] = view.ToDraw(local && t ? t->TransformPoint(pts[i]) : pts[i]);
  // A line of constant colour and width fits in one command; otherwise every segment needs its
  // own.
  bool uniform = startColor_ == endColor_ && startWidth_ == endWidth_;
  if (uniform) {
    Color c = Multiply(startColor_, tint);
    if (c.a <= 0) return;
    DrawCommand& cmd = out.Add();
    cmd.kind = DrawCommand::Kind::Line;
    cmd.points = screen;
    cmd.pointCount = n;
    cmd.lineWidth = view.UnitsToPixels(startWidth_ * widthMultiplier_);
    cmd.color = c;
    return;
  }
  for (int i = 0; i + 1 < n; ++i) {
    // Each segment takes the value at its middle, counted by point index and not by length: three
    // points give 0.25 and 0.75. The early return for n < 2 keeps the divisor above zero.
    float f = (i + 0.5f) / static_cast<float>(n - 1);
    Color c = Multiply(Color::Lerp(startColor_, endColor_, f), tint);
    if (c.a <= 0) continue;
    DrawCommand& cmd = out.Add();
    cmd.kind = DrawCommand::Kind::Line;
    // Neighbouring segments share the projected point between them, so nothing is copied.
    cmd.points = screen + i;
    cmd.pointCount = 2;
    cmd.lineWidth = view.UnitsToPixels(Lerp(startWidth_, endWidth_, f) * widthMultiplier_);
    cmd.color = c;
  }
}

void TrailRenderer::SetTime(float seconds) {
  time_ = seconds < 0 ? 0 : seconds;
  if (time_ <= 0) points_.clear();
}

void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::LateUpdate() {
  double now = Time::timeAsDouble();
  // Runs before the emitting check, so a trail that has stopped emitting still fades out point by
  // point.
  std::erase_if(points_, [&](const Point& p) { return now - p.born >= time_; });
  if (!emitting_ || time_ <= 0 || !transform()) return;
  Vector3 pos = transform()->position();
  if (points_.empty() || Vector3::Distance(points_.back().pos, pos) >= minDistance_)
    points_.push_back({pos, now});
  else
    points_.back().born = now;  // the head follows the object
}

void TrailRenderer::EmitDraws(const CameraView& view, DrawList& out) {
  scratch_.clear();
  // Newest first, so the start colour and width are at the object.
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) scratch_.push_back(it->pos);
  // Trail points are already world positions, so the object's transform must not be applied again.
  EmitPolyline(view, out, scratch_, false);
}

}  // namespace engine

#pragma once
// Pushes a rectangle away from one screen edge by that edge's safe-area inset (in canvas units,
// times the shared margin ratio), or with `extend` stretches it by the inset keeping its far
// edge in place. Top and bottom work when the component is created, left and right one frame
// after it starts.
#include "engine/core/component.h"
#include "engine/task/task.h"

namespace oak {

enum class SafeAreaEdge { Top = 0, Bottom = 1, Left = 2, Right = 3 };

class SafeAreaEdgeMargin : public engine::Component {
 public:
  bool extend = false;
  bool IsExtend() const { return extend; }
  // The margin applied, in canvas units.
  float margin() const { return margin_; }

  // Pixels to canvas units for this edge: the enclosing canvas's scaler and size decide.
  float CanvasUnitsPerPixel() const;
  void ApplyMargin();

 protected:
  explicit SafeAreaEdgeMargin(SafeAreaEdge edge) : edge_(edge) {}
  SafeAreaEdge edge_;
  float margin_ = 0;
};

class SafeAreaTopMargin : public SafeAreaEdgeMargin {
 public:
  SafeAreaTopMargin() : SafeAreaEdgeMargin(SafeAreaEdge::Top) {}
  float MarginTop() const { return margin_; }
  void Awake() override { ApplyMargin(); }
};

class SafeAreaBottomMargin : public SafeAreaEdgeMargin {
 public:
  SafeAreaBottomMargin() : SafeAreaEdgeMargin(SafeAreaEdge::Bottom) {}
  float MarginBottom() const { return margin_; }
  void Awake() override { ApplyMargin(); }
};

class SafeAreaLeftMargin : public SafeAreaEdgeMargin {
 public:
  SafeAreaLeftMargin() : SafeAreaEdgeMargin(SafeAreaEdge::Left) {}
  float MarginLeft() const { return margin_; }
  void Start() override;
};

class SafeAreaRightMargin : public SafeAreaEdgeMargin {
 public:
  SafeAreaRightMargin() : SafeAreaEdgeMargin(SafeAreaEdge::Right) {}
  float MarginRight() const { return margin_; }
  void Start() override;
};

}  // namespace oak

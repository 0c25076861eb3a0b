// Moves an object along a smooth curve through its nodes (a uniform Catmull-Rom spline),
// each stretch between neighbouring nodes taking the same share of the run.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/color.h"
#include "fx/tween.h"

class TweenMovePath : public Tween {
 public:
  std::vector<glm::vec3> nodes;  // at least two
  // Turn the object about z so its x axis points along the path.
  bool lookForward = false;
  // Editor display only.
  bool IsDebug = false;
  eng::Color gizmoColor = eng::Color::White();

  // Rebuilds the control points from `nodes` and puts the object on the first one (the
  // mirrored lead-in point, so it stands off the path until the tween first plays).
  void SetPath();
  const std::vector<glm::vec3>& GetPath() const { return path; }
  // The point at progress p (clamped to 0..1); the first node without control points.
  glm::vec3 PointAt(float p) const;

  void Start() override;
  void Apply(float percent) override;

 private:
  std::vector<glm::vec3> path;
};

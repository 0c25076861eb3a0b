// Transform of an object: local position/rotation/scale plus rectangle layout.
#pragma once

#include <glm/glm.hpp>

#include "engine/watched.h"

namespace eng {

class Object;

// A rectangle in a transform's local space: x/y of the lower-left corner, then size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// Rotation is kept as Euler angles in degrees (z faces the viewer; it is the
// only one the 2D renderer draws). The rectangle fields follow the usual UI
// layout model: anchors are fractions of the parent rectangle, the pivot is a
// fraction of this one, and the size is the anchored span plus sizeDelta.
class Transform {
 public:
  explicit Transform(Object* owner) : owner_(owner) {}

  Object* object() const { return owner_; }
  Transform* parent() const;

  // For a rectangle transform the stored value is the anchored position, so a
  // child follows its parent's rectangle when that changes size.
  glm::vec3 localPosition() const;
  void SetLocalPosition(const glm::vec3& p);
  // Written whole (`localScale = {2, 2, 1}`, not `localScale.x = 2`): whole writes are what
  // marks the object changed for the next frame's drawing.
  Watched<glm::vec3> localEulerAngles{glm::vec3(0.f)};
  Watched<glm::vec3> localScale{glm::vec3(1.f)};

  Watched<glm::vec2> anchorMin{glm::vec2(0.5f, 0.5f)};
  Watched<glm::vec2> anchorMax{glm::vec2(0.5f, 0.5f)};
  Watched<glm::vec2> pivot{glm::vec2(0.5f, 0.5f)};
  Watched<glm::vec2> sizeDelta{glm::vec2(100.f, 100.f)};
  // Plain transforms ignore anchors; UI objects are rectangle transforms.
  Watched<bool> isRect = false;
  void SetLocalRotationZ(float degrees) {
    glm::vec3 e = localEulerAngles;
    e.z = degrees;
    localEulerAngles = e;
  }
  // The draw serial of the last change to this transform's own values.
  uint32_t changedAt() const {
    return LatestStamp(localEulerAngles.stamp(), localScale.stamp(), anchorMin.stamp(), anchorMax.stamp(),
                       pivot.stamp(), sizeDelta.stamp(), isRect.stamp(), stored_.stamp(), z_.stamp());
  }

  glm::mat4 LocalMatrix() const;
  // LocalMatrix() and rect() for a caller that already holds the parent's rect() (null at a
  // root), so a walk down the tree does not climb back up for every object.
  glm::mat4 LocalMatrixIn(const Rect* parentRect) const;
  Rect RectIn(const Rect* parentRect) const;
  glm::mat4 WorldMatrix() const;
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::vec3 lossyScale() const;
  float worldRotationZ() const;
  // World rotation as Euler angles in degrees, in the convention of localEulerAngles
  // (z, then y, then x: R = Rz * Ry * Rx). Under parents turned about z only it is the
  // local angles with the parents' z added, unwrapped (370 stays 370); otherwise each
  // angle comes from the world orientation, within -180..180.
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& world);
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  // Rectangle layout.
  Rect rect() const;
  glm::vec2 size() const;
  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(const glm::vec2& p);
  glm::vec2 offsetMin() const;
  glm::vec2 offsetMax() const;
  void SetOffsetMin(const glm::vec2& v);
  void SetOffsetMax(const glm::vec2& v);
  void SetSizeWithCurrentAnchors(const glm::vec2& size);
  // Stretch to fill the parent (anchors 0..1, zero offsets).
  void StretchToParent();

 private:
  glm::vec2 ParentSize() const;
  glm::vec2 AnchorReference() const;
  glm::vec2 AnchorReferenceIn(const Rect* parentRect) const;
  glm::vec2 SizeIn(const Rect* parentRect) const;
  Object* owner_;
  Watched<glm::vec2> stored_{glm::vec2(0.f)};
  Watched<float> z_ = 0.f;
};

}  // namespace eng

// Transform maths and rectangle layout.
#include "engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include "engine/object.h"

namespace eng {

Transform* Transform::parent() const {
  Object* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

glm::vec3 Transform::localPosition() const {
  glm::vec2 ref = AnchorReference();
  return {ref.x + stored_.x, ref.y + stored_.y, z_};
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  glm::vec2 ref = AnchorReference();
  // Only the offset from the anchor reference is kept: with the reference at x = 50, a local x of
  // 80 is stored as 30.
  stored_ = glm::vec2(p) - ref;
  z_ = p.z;
}

glm::mat4 Transform::LocalMatrix() const {
  const Transform* p = parent();
  if (!p || !isRect) return LocalMatrixIn(nullptr);  // the anchors only matter to a rectangle
  const Rect pr = p->rect();
  return LocalMatrixIn(&pr);
}

glm::mat4 Transform::LocalMatrixIn(const Rect* parentRect) const {
  glm::vec2 ref = AnchorReferenceIn(parentRect);
  // Each glm call multiplies on the right, so a point is scaled first, then turned about x, y and
  // z, and moved last. RotationOf must keep the same order.
  glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(ref.x + stored_.x, ref.y + stored_.y, z_));
  if (localEulerAngles.z != 0.f) m = glm::rotate(m, glm::radians(localEulerAngles.z), {0, 0, 1});
  if (localEulerAngles.y != 0.f) m = glm::rotate(m, glm::radians(localEulerAngles.y), {0, 1, 0});
  if (localEulerAngles.x != 0.f) m = glm::rotate(m, glm::radians(localEulerAngles.x), {1, 0, 0});
  return glm::scale(m, localScale);
}

glm::mat4 Transform::WorldMatrix() const {
  const Transform* p = parent();
  return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::position() const { return glm::vec3(WorldMatrix()[3]); }

void Transform::SetPosition(const glm::vec3& world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

// Multiplies the scales axis by axis and ignores rotation, so it is not exact when a turned child
// sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale.value() : localScale.value();
}

// A plain sum of z angles, never wrapped: 350 under a parent at 20 gives 370.
float Transform::worldRotationZ() const {
  const Transform* p = parent();
  return (p ? p->worldRotationZ() : 0.f) + localEulerAngles.z;
}

namespace {

// The rotation part of the chain above `t` turns about z only.
bool TurnsAboutZOnly(const Transform* t) {
  // Callers pass the parent, not the transform itself: parent z turns stand to the left of the
  // local Rz and merge with it, whatever the local x and y are. A null start (a root) gives true.
  for (; t; t = t->parent())
    if (t->localEulerAngles.x != 0.f || t->localEulerAngles.y != 0.f) return false;
  return true;
}

glm::mat3 RotationOf(const glm::vec3& eulerDeg) {
  const glm::vec3 r = glm::radians(eulerDeg);
  return glm::mat3(glm::eulerAngleZYX(r.z, r.y, r.x));
}

glm::mat3 WorldRotation(const Transform* t) {
  glm::mat3 m(1.f);
  // Walking upwards, each ancestor's rotation goes on the left, so the root's is applied last.
  for (; t; t = t->parent()) m = RotationOf(t->localEulerAngles) * m;
  return m;
}

glm::vec3 AnglesOf(const glm::mat3& m) {
  float z = 0, y = 0, x = 0;
  glm::extractEulerAngleZYX(glm::mat4(m), z, y, x);
  return glm::degrees(glm::vec3(x, y, z));
}

}  // namespace

glm::vec3 Transform::eulerAngles() const {
  const Transform* p = parent();
  if (TurnsAboutZOnly(p)) return localEulerAngles + glm::vec3(0.f, 0.f, p ? p->worldRotationZ() : 0.f);
  return AnglesOf(WorldRotation(this));
}

void Transform::SetEulerAngles(const glm::vec3& world) {
  const Transform* p = parent();
  if (TurnsAboutZOnly(p)) {
    localEulerAngles = world - glm::vec3(0.f, 0.f, p ? p->worldRotationZ() : 0.f);
    return;
  }
  // Solves parent * local = world for local; the transpose of a pure rotation is its inverse, and
  // WorldRotation leaves scale out so that this holds.
  localEulerAngles = AnglesOf(glm::transpose(WorldRotation(p)) * RotationOf(world));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(WorldMatrix() * glm::vec4(local, 1.f));
}

// Needs an invertible world matrix, so no scale in the chain may be zero. SetPosition relies on
// this through the parent.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.f));
}

glm::vec2 Transform::ParentSize() const {
  const Transform* p = parent();
  return p ? p->size() : glm::vec2(0.f);
}

// With a parent 400 wide, anchors 0.25 to 0.75 and sizeDelta.x 20, the width is 400 * 0.5 + 20 =
// 220. At a root the parent size is zero and sizeDelta alone counts.
glm::vec2 Transform::size() const { return ParentSize() * (anchorMax - anchorMin) + sizeDelta; }

glm::vec2 Transform::SizeIn(const Rect* parentRect) const {
  const glm::vec2 parentSize = parentRect ? glm::vec2(parentRect->width, parentRect->height) : glm::vec2(0.f);
  return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

Rect Transform::rect() const {
  glm::vec2 s = size();
  // The pivot is the local origin: a width of 100 with pivot 0.25 runs from x = -25 to 75.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect Transform::RectIn(const Rect* parentRect) const {
  glm::vec2 s = SizeIn(parentRect);
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The point in the parent's local space that anchoredPosition is measured from.
glm::vec2 Transform::AnchorReference() const {
  const Transform* p = parent();
  if (!p || !isRect) return glm::vec2(0.f);
  const Rect pr = p->rect();
  return AnchorReferenceIn(&pr);
}

glm::vec2 Transform::AnchorReferenceIn(const Rect* parentRect) const {
  if (!parentRect || !isRect) return glm::vec2(0.f);
  const Rect& pr = *parentRect;
  // The pivot picks the point between the two anchors: anchors 0 to 1 with pivot 0.25 give 0.25,
  // which in a parent running from -100 to 100 is x = -50.
  glm::vec2 a = anchorMin + (anchorMax - anchorMin) * pivot;
  return pr.min() + a * glm::vec2(pr.width, pr.height);
}

glm::vec2 Transform::anchoredPosition() const { return stored_; }

void Transform::SetAnchoredPosition(const glm::vec2& p) { stored_ = p; }

// The pivot terms cancel out, leaving the distance from the lower-left anchor to this rectangle's
// lower-left corner; offsetMax does the same for the upper right.
glm::vec2 Transform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
glm::vec2 Transform::offsetMax() const { return anchoredPosition() + sizeDelta * (glm::vec2(1.f) - pivot); }

void Transform::SetOffsetMin(const glm::vec2& v) {
  glm::vec2 delta = v - offsetMin();
  glm::vec2 anchored = anchoredPosition();
  sizeDelta -= delta;
  // Keeps the opposite corner still. Raising offsetMin by 20 at pivot 0.5 takes 20 off sizeDelta
  // and moves the position by 10, so offsetMax does not change.
  SetAnchoredPosition(anchored + delta * (glm::vec2(1.f) - pivot));
}

void Transform::SetOffsetMax(const glm::vec2& v) {
  glm::vec2 delta = v - offsetMax();
  glm::vec2 anchored = anchoredPosition();
  sizeDelta += delta;
  SetAnchoredPosition(anchored + delta * pivot);
}

void Transform::SetSizeWithCurrentAnchors(const glm::vec2& s) {
  glm::vec2 anchored = anchoredPosition();
  // size() solved for sizeDelta: asking for 300 in a parent 400 wide with anchors 0 to 1 stores
  // -100.
  sizeDelta = s - ParentSize() * (anchorMax - anchorMin);
  SetAnchoredPosition(anchored);
}

void Transform::StretchToParent() {
  // Without this flag AnchorReference returns zero and the anchors set below would not place the
  // rectangle.
  isRect = true;
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  sizeDelta = {0.f, 0.f};
  SetAnchoredPosition({0.f, 0.f});
}

}  // namespace eng

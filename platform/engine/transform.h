#pragma once
// Position, rotation and scale of a game object in its parent's space, and the hierarchy.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Engine {

class Transform : public Component {
 public:
  Transform() = default;

  // Local pose.
  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); }
  Vector3 localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { localRotation_ = QuaternionFromEuler(e); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }

  // World pose.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return EulerFromQuaternion(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(QuaternionFromEuler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q) { SetPosition(p); SetRotation(q); }

  Matrix4x4 localMatrix() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

  void Translate(const Vector3& d, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& worldPoint, const Vector3& up = {0, 1, 0});

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Keeps the world pose by default.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child by name, or by a path of names separated by '/'; inactive children count.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* other) const;
  // Path of names from the root, separated by '/'.
  std::string GetPath() const;

  virtual bool isRect() const { return false; }

 protected:
  bool HasLifecycle() const override { return false; }
  // Hook for rect transforms, whose local position depends on the parent's rect.
  virtual void OnParentChanged() {}

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};

 private:
  friend class GameObject;
  friend class Context;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// Layout rectangle of user-interface elements: anchors in the parent's rect, a pivot, a
// position of the pivot relative to the anchors and a size relative to them.
class RectTransform : public Transform {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const Vector2& v) { KeepPosition([&] { anchorMin_ = v; }); }
  void SetAnchorMax(const Vector2& v) { KeepPosition([&] { anchorMax_ = v; }); }
  void SetAnchors(const Vector2& mn, const Vector2& mx) { anchorMin_ = mn; anchorMax_ = mx; }
  void SetPivot(const Vector2& v) { pivot_ = v; }
  void SetAnchoredPosition(const Vector2& v) { anchoredPosition_ = v; }
  void SetSizeDelta(const Vector2& v) { sizeDelta_ = v; }
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localZ_}; }
  void SetAnchoredPosition3D(const Vector3& v) { anchoredPosition_ = {v.x, v.y}; localZ_ = v.z; }
  // Set the size along one axis (0 x, 1 y) as seen in the rect.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The element's rectangle in its own space (pivot at the origin).
  Rect rect() const;
  Vector2 size() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;

  Vector3 localPosition() const override;
  void SetLocalPosition(const Vector3& p) override;
  bool isRect() const override { return true; }

  // The root canvas sets its own size directly.
  void SetDrivenSize(const Vector2& size) { drivenSize_ = size; hasDrivenSize_ = true; }
  void ClearDrivenSize() { hasDrivenSize_ = false; }

 private:
  Vector2 AnchorReference() const;
  template <class F>
  void KeepPosition(F&& f) { f(); }
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  float localZ_ = 0;
  Vector2 drivenSize_{0, 0};
  bool hasDrivenSize_ = false;
};

}  // namespace Engine

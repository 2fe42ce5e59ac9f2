#pragma once
// Position, rotation and scale of a game object in its parent's space, and the hierarchy.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Engine {

// Same bits (so -0 and 0 differ, as they do once stored): setters skip only true no-ops.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class Transform : public Component {
 public:
  static constexpr uint32_t kKind = kKindTransform;
  Transform() { AddKind(kKind); }
  ~Transform() override;

  // Local pose.
  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(const Vector3& p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Moved();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    Quaternion n = glm::normalize(q);
    if (SameBits(n, localRotation_)) return;
    localRotation_ = n;
    Moved();
  }
  Vector3 localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(QuaternionFromEuler(e)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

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

  bool isRect() const { return IsKind(kKindRectTransform); }

  // Components in this subtree that follow its moves (colliders, while registered): each adds
  // itself once on its own transform. Moves of a subtree holding any are reported to the
  // context's observers (SceneObserver::TransformMoved).
  void AddTracked(int delta);
  int trackedBelow() const { return trackedBelow_; }
  bool movedPending() const { return movedPending_; }
  void ClearMoved() { movedPending_ = false; }

 protected:
  bool HasLifecycle() const override { return false; }
  // Hook for rect transforms, whose local position depends on the parent's rect.
  virtual void OnParentChanged() {}
  void Moved() {
    poseStamp_ = poseClock_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (trackedBelow_ > 0 && !movedPending_) NotifyMoved();
  }

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};

 private:
  friend class GameObject;
  friend class Context;
  void NotifyMoved();
  // The world matrix composed from the local ones, root last, as every caller computed it.
  Matrix4x4 ComposeWorld() const;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  int trackedBelow_ = 0;
  bool movedPending_ = false;
  // Every pose change takes a new stamp from one clock; the world matrix of a child is kept with
  // the clock's value when it was composed and holds while no transform up the chain has a newer
  // stamp. Kept only for transforms whose world matrix is asked for, so idle ones cost a stamp.
  struct WorldMemo {
    uint64_t stamp = 0;
    Matrix4x4 matrix{1.0f};
  };
  static inline std::atomic<uint64_t> poseClock_{1};
  uint64_t poseStamp_ = 0;
  mutable std::unique_ptr<WorldMemo> world_;
};

// Layout rectangle of user-interface elements: anchors in the parent's rect, a pivot, a
// position of the pivot relative to the anchors and a size relative to them. Changes to what
// sets its size (anchors, pivot, size delta, scale) are reported to the context's observers, so
// the layout is only redone where something changed.
class RectTransform : public Transform {
 public:
  static constexpr uint32_t kKind = kKindRectTransform;
  RectTransform() { AddKind(kKind); }

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const Vector2& v) { SetAnchors(v, anchorMax_); }
  void SetAnchorMax(const Vector2& v) { SetAnchors(anchorMin_, v); }
  void SetAnchors(const Vector2& mn, const Vector2& mx) {
    if (SameBits(mn, anchorMin_) && SameBits(mx, anchorMax_)) return;
    anchorMin_ = mn;
    anchorMax_ = mx;
    Resized();
  }
  void SetPivot(const Vector2& v) {
    if (SameBits(v, pivot_)) return;
    pivot_ = v;
    Resized();
  }
  void SetAnchoredPosition(const Vector2& v) {
    if (SameBits(v, anchoredPosition_)) return;
    anchoredPosition_ = v;
    Moved();
  }
  void SetSizeDelta(const Vector2& v) {
    if (SameBits(v, sizeDelta_)) return;
    sizeDelta_ = v;
    Resized();
  }
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localZ_}; }
  void SetAnchoredPosition3D(const Vector3& v) {
    if (SameBits(Vector2(v.x, v.y), anchoredPosition_) && SameBits(v.z, localZ_)) return;
    anchoredPosition_ = {v.x, v.y};
    localZ_ = v.z;
    Moved();
  }
  // Set the size along one axis (0 x, 1 y) as seen in the rect.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The element's rectangle in its own space (pivot at the origin).
  Rect rect() const;
  Vector2 size() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;

  Vector3 localPosition() const override;
  void SetLocalPosition(const Vector3& p) override;

  // The root canvas sets its own size directly.
  void SetDrivenSize(const Vector2& size) {
    if (hasDrivenSize_ && SameBits(size, drivenSize_)) return;
    drivenSize_ = size;
    hasDrivenSize_ = true;
    Resized();
  }
  void ClearDrivenSize() {
    if (!hasDrivenSize_) return;
    hasDrivenSize_ = false;
    Resized();
  }

 private:
  friend class Transform;
  Vector2 AnchorReference() const;
  const RectTransform* parentRect() const {
    Transform* p = parent();
    return p && p->isRect() ? static_cast<const RectTransform*>(p) : nullptr;
  }
  // A size input changed: the layout and anything following the pose hear of it.
  void Resized();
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

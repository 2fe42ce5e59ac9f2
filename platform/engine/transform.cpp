/*
 * World poses are worked out by walking up the parent chain, and world setters convert into the
 * parent's space and end in the local setters. Those take a new stamp through Moved, which lets
 * localToWorldMatrix tell whether its kept matrix still holds. Moves, resizes and hierarchy
 * changes are also passed to the current context's observers. Rect transforms feed the same path,
 * but derive their local position from anchors and the parent's rect.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/context.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace Engine {

namespace {
// Does nothing when there is no current context, so transforms can be changed or destroyed without
// one.
template <class F>
void TellObservers(F&& f) {
  if (Context* ctx = Context::CurrentOrNull())
    for (SceneObserver* o : ctx->observers()) f(*o);
}
}  // namespace

// A pending move means observers were handed this pointer and may still hold it. A RectTransform's
// own part is already destroyed by now.
Transform::~Transform() {
  if (movedPending_) TellObservers([this](SceneObserver& o) { o.TransformGone(this); });
}

void Transform::SetLocalScale(const Vector3& s) {
  if (SameBits(s, localScale_)) return;
  localScale_ = s;
  Moved();
  // Scale does not enter size(), but the layout is told of it as well.
  if (isRect()) TellObservers([this](SceneObserver& o) { o.RectResized(static_cast<RectTransform*>(this)); });
}

// Each count covers the whole subtree, so one collider on a grandchild adds 1 there, on its parent
// and on the root. Moving any of the three then gets reported.
void Transform::AddTracked(int delta) {
  for (Transform* t = this; t; t = t->parent_) t->trackedBelow_ += delta;
}

// The flag is set before the observers run, so further moves stay silent until ClearMoved.
void Transform::NotifyMoved() {
  movedPending_ = true;
  TellObservers([this](SceneObserver& o) { o.TransformMoved(this); });
}

// Children place themselves by this rect without taking stamps of their own; the stamp taken here
// is what outdates their kept world matrices.
void RectTransform::Resized() {
  Moved();
  TellObservers([this](SceneObserver& o) { o.RectResized(this); });
}

// A point is scaled first, then rotated, then moved. localPosition() is virtual, so a rect's
// anchors are taken into account.
Matrix4x4 Transform::localMatrix() const {
  Matrix4x4 m = glm::translate(Matrix4x4(1.0f), localPosition());
  m *= glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  return m;
}

// Keep the multiplication order: float products depend on grouping, and the cache check compares
// results bit for bit.
Matrix4x4 Transform::ComposeWorld() const {
  Matrix4x4 m = localMatrix();
  for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  // A root's matrix is its local one: nothing to keep.
  if (!parent_) return localMatrix();
  uint64_t newest = poseStamp_;
  for (const Transform* p = parent_; p; p = p->parent_) newest = std::max(newest, p->poseStamp_);
  // The clock holds the last stamp given out, so an equal stamp is already in the matrix. With a
  // matrix kept at 10, a parent moved at 11 fails this test and forces a recompute.
  if (world_ && newest <= world_->stamp) {
    Context* ctx = Context::CurrentOrNull();
    if (ctx && ctx->options().verifyCaches) {
      Matrix4x4 fresh = ComposeWorld();
      if (std::memcmp(&fresh, &world_->matrix, sizeof fresh) != 0) {
        Debug::LogError("World matrix of '" + GetPath() + "' is stale: a pose changed without a stamp");
        std::abort();
      }
    }
    return world_->matrix;
  }
  if (!world_) world_ = std::make_unique<WorldMemo>();
  // Read the clock first: a change made while composing gets a newer stamp than this.
  world_->stamp = poseClock_.load(std::memory_order_relaxed);
  world_->matrix = ComposeWorld();
  return world_->matrix;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Goes through the parent's matrix, so asking for a position does not make this transform keep one
// of its own.
Vector3 Transform::position() const {
  if (!parent_) return localPosition();
  return parent_->TransformPoint(localPosition());
}

void Transform::SetPosition(const Vector3& p) {
  if (!parent_) SetLocalPosition(p);
  else SetLocalPosition(parent_->InverseTransformPoint(p));
}

// Built from the rotations alone, so scale up the chain cannot distort it.
Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

// World rotation is parent times local, so the parent's part is undone on the left.
void Transform::SetRotation(const Quaternion& q) {
  if (!parent_) SetLocalRotation(q);
  else SetLocalRotation(glm::inverse(parent_->rotation()) * q);
}

// A per-axis product that ignores rotation: under a parent scaled (2,1,1), a child turned 90
// degrees about z still reports (2,1,1), though its y axis is the one stretched.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

// Directions are only rotated and keep their length; the vector versions below also apply scale,
// and their w of 0 leaves out translation.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f)); }

// A local move follows this transform's axes but is measured in world units, whatever the scale.
void Transform::Translate(const Vector3& d, bool worldSpace) {
  if (worldSpace) SetPosition(position() + d);
  else SetPosition(position() + TransformDirection(d));
}

void Transform::Rotate(const Vector3& e, bool worldSpace) {
  Quaternion r = QuaternionFromEuler(e);
  // Multiplying on the left turns about the world axes, on the right about the transform's own.
  if (worldSpace) SetRotation(r * rotation());
  else SetLocalRotation(localRotation_ * r);
}

// Swings the offset from the point, then turns the transform equally. From (3,0,0), 180 degrees
// about y around (1,0,0) turns the offset (2,0,0) into (-2,0,0) and ends at (-1,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
  Vector3 f = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (glm::dot(f, f) < 1e-12f) return;
  SetRotation(LookRotation(f, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  GameObject* g = gameObject();
  bool wasActive = g->activeInHierarchy();
  // The world pose must be read before the links change, since it is derived from the old chain.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  Transform* old = parent_;
  Context* ctx = Context::CurrentOrNull();
  if (ctx) {
    ctx->StructureChanged();
    // Observers hear of the change twice: here with the old parent still linked, and again once
    // the new pose is set.
    for (SceneObserver* o : ctx->observers()) o->HierarchyChanged(this);
  }
  if (old) {
    auto& ch = old->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    if (trackedBelow_ > 0) old->AddTracked(-trackedBelow_);
  }
  // The new ancestors may all have older stamps than the kept matrix, so Moved is called below
  // even though no local value has changed yet.
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    if (trackedBelow_ > 0) newParent->AddTracked(trackedBelow_);
  }
  if (ctx) {
    // Scene root lists are affected only when either end is a root or the scenes differ.
    if (!old || !newParent || old->gameObject()->scene() != newParent->gameObject()->scene()) ctx->ReparentRoot(g, old, newParent);
  }
  OnParentChanged();
  // The world pose follows the new parent.
  Moved();
  if (worldPositionStays) {
    SetRotation(worldRot);
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
    // Divides out the new parent's scale: world 6 under a parent of 2 gives local 3. An axis where
    // the parent is 0 takes the world value as it is.
    SetLocalScale(Vector3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                          ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    SetPosition(worldPos);
  }
  if (ctx)
    for (SceneObserver* o : ctx->observers()) o->HierarchyChanged(this);
  // Activation is compared last, when parent and pose are final; an active object put under an
  // inactive parent is deactivated here.
  bool nowActive = g->activeInHierarchy();
  if (ctx) {
    if (!wasActive && nowActive) ctx->ActivateTree(g);
    else if (wasActive && !nowActive) ctx->DeactivateTree(g);
  }
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto& ch = parent_->children_;
    return static_cast<int>(std::find(ch.begin(), ch.end(), this) - ch.begin());
  }
  if (Scene* s = gameObject()->scene()) {
    auto& r = s->GetRootGameObjects();
    return static_cast<int>(std::find(r.begin(), r.end(), gameObject()) - r.begin());
  }
  return 0;
}

// The index counts after removal: in A B C, moving A to 1 gives B A C, and 5 is clamped to 2,
// giving B C A. Order does not affect the pose, so no stamp is taken.
void Transform::SetSiblingIndex(int index) {
  if (Context* ctx = Context::CurrentOrNull()) {
    ctx->StructureChanged();
    for (SceneObserver* o : ctx->observers()) o->HierarchyChanged(this);
  }
  if (!parent_) {
    Scene* s = gameObject()->scene();
    if (!s) return;
    auto& r = const_cast<std::vector<GameObject*>&>(s->GetRootGameObjects());
    r.erase(std::remove(r.begin(), r.end(), gameObject()), r.end());
    index = std::clamp(index, 0, static_cast<int>(r.size()));
    r.insert(r.begin() + index, gameObject());
    return;
  }
  auto& ch = parent_->children_;
  ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  index = std::clamp(index, 0, static_cast<int>(ch.size()));
  ch.insert(ch.begin() + index, this);
}

// Far beyond a real child count; the clamp brings it to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Empty parts are skipped, so "A//B" equals "A/B" and an empty path returns this transform. The
// first child with a matching name is taken without backtracking: if only a second A holds B, the
// result is null.
Transform* Transform::Find(const std::string& path) const {
  const Transform* t = this;
  size_t start = 0;
  while (t && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const Transform* next = nullptr;
      for (Transform* c : t->children_)
        if (c->gameObject()->name() == part) { next = c; break; }
      t = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself; null gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

std::string Transform::GetPath() const {
  std::string p = gameObject()->name();
  for (const Transform* t = parent_; t; t = t->parent_) p = t->gameObject()->name() + "/" + p;
  return p;
}

// ---- rect transform -------------------------------------------------------------------------

Vector2 RectTransform::size() const {
  if (hasDrivenSize_) return drivenSize_;
  Vector2 parentSize(0);
  if (const RectTransform* pr = parentRect()) parentSize = pr->size();
  // With a parent 200 wide, anchors 0 to 1 and a delta of -20 give 180; with equal anchors the
  // delta is the size.
  return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// The point in the parent's rect that anchoredPosition is measured from. For a parent spanning
// -100 to 100, anchors 0 to 1 and a pivot of 0.25 give -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
  const RectTransform* pr = parentRect();
  if (!pr) return {0, 0};
  Rect r = pr->rect();
  Vector2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return r.min() + r.size() * a;
}

Vector3 RectTransform::localPosition() const {
  // SetLocalPosition must branch on this same condition, or a position written to one store would
  // be read from the other.
  if (hasDrivenSize_ && !parentRect()) return localPosition_;
  Vector2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, localZ_};
}

void RectTransform::SetLocalPosition(const Vector3& p) {
  if (hasDrivenSize_ && !parentRect()) {
    Transform::SetLocalPosition(p);
    return;
  }
  Vector2 a = Vector2(p.x, p.y) - AnchorReference();
  SetAnchoredPosition3D({a.x, a.y, p.z});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
  Vector2 parentSize(0);
  if (const RectTransform* pr = parentRect()) parentSize = pr->size();
  int a = axis == 0 ? 0 : 1;
  Vector2 sd = sizeDelta_;
  // Solves size() for the delta: 150 wanted in a parent of 200 with anchors 0 to 1 gives -50.
  // While a driven size is set, size() ignores it.
  sd[a] = value - parentSize[a] * (anchorMax_[a] - anchorMin_[a]);
  SetSizeDelta(sd);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  Matrix4x4 m = localToWorldMatrix();
  Vector3 local[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(local[i], 1.0f));
}

}  // namespace Engine

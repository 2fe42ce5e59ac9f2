/*
 * Moves a content rect under a viewport by drag, wheel, inertia and edge spring, always by
 * changing the content's anchored position. UpdateBounds measures both rects in the view's space,
 * CalculateOffset tells from those cached bounds how far the content must move to cover the view
 * again, and SetContentAnchoredPosition applies a result and measures anew. The pointer handlers
 * act as events arrive; LateUpdate then springs or coasts while no drag is on, derives a velocity
 * from a drag, and raises onValueChanged. Bounds must be refreshed before they are used, since a
 * layout pass or other code may have moved either rect.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"

namespace Engine {

namespace {
// Damped part of an overshoot, sign kept: it grows ever more slowly and stays below viewSize. 100
// past the edge of a 200 wide view gives (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target` (the usual smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the elasticity is set to 0.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // An overshoot ends the motion exactly on the target with velocity 0. The division needs dt
  // above 0, which LateUpdate checks before calling.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (viewport) return viewport.get();
  return gameObject()->rectTransform();
}

bool ScrollRect::LocalPoint(Vector2 screen, Vector2& out) const {
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), screen, out);
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  if (!view) return;
  Rect vr = view->rect();
  viewBounds_ = {vr.min(), vr.max()};
  if (!content) {
    contentBounds_ = {};
    return;
  }
  Vector3 corners[4];
  // World corners carry the content's own scale and rotation into the view's space, so the result
  // is the axis-aligned box around it.
  content->GetWorldCorners(corners);
  Vector2 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
  for (auto& c : corners) {
    Vector2 p = Vec2(view->InverseTransformPoint(c));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Vector2 size = mx - mn, center = (mn + mx) * 0.5f;
  Vector2 excess = viewBounds_.size() - size;
  Vector2 pivot = content->pivot();
  for (int a = 0; a < 2; ++a)
    if (excess[a] > 0) {
      // With pivot x 0, a 60 wide content at 0..60 in a 100 wide view has its center moved from 30
      // to 50 and counts as 0..100: the left edge stays put.
      center[a] -= excess[a] * (pivot[a] - 0.5f);
      size[a] = viewBounds_.size()[a];
    }
  contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Correction to add, once the content has moved by `delta`, so that it covers the view again; 0 on
// axes that do not scroll. A view of 0..100 with content at 10..210 gives -10. UpdateBounds makes
// the content at least view-sized, so a gap can open on only one side of an axis; the small
// tolerance ignores rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0);
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min + delta, mx = contentBounds_.max + delta;
  for (int a = 0; a < 2; ++a) {
    if (!(a == 0 ? horizontal : vertical)) continue;
    float maxOffset = viewBounds_.max[a] - mx[a];
    float minOffset = viewBounds_.min[a] - mn[a];
    if (minOffset < -0.001f) offset[a] = minOffset;
    else if (maxOffset > 0.001f) offset[a] = maxOffset;
  }
  return offset;
}

// Needs a content, which the callers check. An axis that does not scroll keeps its current
// position whatever `p` says.
void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  Vector2 cur = content->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    content->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

// Makes the next LateUpdate record the state without raising onValueChanged.
void ScrollRect::OnEnable() { hasPrev_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vector2(0);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  // A press stops coasting content even if no drag follows.
  velocity_ = Vector2(0);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  UpdateBounds();
  // From the press, so the drag threshold's distance is not lost.
  pointerStartLocal_ = Vector2(0);
  LocalPoint(e.pressPosition, pointerStartLocal_);
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!LocalPoint(e.position, local)) return;
  UpdateBounds();
  // Measured from the start of the drag, not from the last event, so edge resistance does not add
  // up from event to event.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  // The bounds belong to the current anchored position, so the planned move is passed as a
  // difference from it.
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    // The offset has just put the content back on the edge; taking off the damped part lets it
    // pass the edge by that much, about 43 for a pull of 100 in a 200 wide view.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  delta.y *= -1;  // wheel up shows what is above
  // With a single scrolling axis the stronger wheel direction drives it: a delta of (3, 1) scrolls
  // a vertical view by 3.
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  // Elastic content may pass the edge here; LateUpdate pulls it back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  UpdateBounds();
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2(0));
  // A frame without elapsed time moves nothing, as the steps below divide by dt, but changes are
  // still reported.
  if (dt > 0) {
    if (!dragging_ && (offset != Vector2(0) || velocity_ != Vector2(0))) {
      Vector2 position = content->anchoredPosition();
      for (int a = 0; a < 2; ++a) {
        if (movementType == MovementType::Elastic && offset[a] != 0) {
          float speed = velocity_[a];
          // The target is the position at which the offset would be 0. `speed` goes in and comes
          // back by reference.
          position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
          if (std::fabs(speed) < 1) speed = 0;
          velocity_[a] = speed;
        } else if (inertia) {
          // The power makes the decay independent of frame rate: at 0.135, a speed of 1000 is 135
          // after one second, however many frames that took. Speeds below 1 are cut to 0 so that
          // coasting ends.
          velocity_[a] *= std::pow(decelerationRate, dt);
          if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
          position[a] += velocity_[a] * dt;
        } else {
          velocity_[a] = 0;
        }
      }
      if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      Vector2 newVelocity = (content->anchoredPosition() - prevPosition_) / dt;
      // Blends in only part of the new speed, 20% at a dt of 0.02, so one uneven frame does not
      // decide the speed at release. From a dt of 0.1 up it replaces the old value.
      velocity_ = velocity_ + (newVelocity - velocity_) * Mathf::Clamp01(dt * 10);
    }
  }
  bool changed = !hasPrev_ || viewBounds_.min != prevViewBounds_.min || viewBounds_.max != prevViewBounds_.max ||
                 contentBounds_.min != prevContentBounds_.min || contentBounds_.max != prevContentBounds_.max ||
                 content->anchoredPosition() != prevPosition_;
  if (changed) {
    bool first = !hasPrev_;
    // Recorded before the listeners run, so content moved by one of them counts as a change in the
    // next LateUpdate.
    UpdatePrevData();
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::UpdatePrevData() {
  prevPosition_ = content ? content->anchoredPosition() : Vector2(0);
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
  hasPrev_ = true;
}

float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
  // Content that fits has no range to divide by, so the result is just one end or the other.
  if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
  // Content 300 wide in a 100 wide view, starting 50 left of it, gives 50 / 200 = 0.25.
  return (viewBounds_.min.x - contentBounds_.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
  if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
  return (viewBounds_.min.y - contentBounds_.min.y) / (cs - vs);
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

// Reverse of the getters: with 200 hidden, a value of 0.25 puts the content's min edge 50 before
// the view's. `value` is not limited to 0..1, and a shift of 0.01 or less is skipped.
void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
  if (!content) return;
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  float contentMin = viewBounds_.min[axis] - value * hidden;
  // Move the content in the view's space by the difference, through its anchored position.
  float shift = contentMin - contentBounds_.min[axis];
  if (std::fabs(shift) > 0.01f) {
    RectTransform* view = viewRect();
    // The shift is in the view's space but the anchored position is in that of the content's
    // parent, so it is converted by way of world space.
    Vector3 worldShift = view->TransformVector(axis == 0 ? Vector3(shift, 0, 0) : Vector3(0, shift, 0));
    Vector3 localShift = content->parent() ? content->parent()->InverseTransformVector(worldShift) : worldShift;
    content->SetAnchoredPosition(content->anchoredPosition() + Vector2(localShift));
    // Otherwise leftover speed would carry the content away from the position just set.
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalizedPositionAxis(p.x, 0);
  SetNormalizedPositionAxis(p.y, 1);
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::ScrollRect, "Engine.ScrollRect")

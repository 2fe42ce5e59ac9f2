/*
 * Turns pointer and wheel events into movement of `content`, with the handlers taking input and
 * LateUpdate adding spring, inertia and change reports. The public fields are read at the moment
 * of use, so a new setting counts from the next event or frame. The private bounds are a cache
 * shared by these steps.
 */
#pragma once
// A scroll view: content dragged inside a viewport, with elastic or clamped edges and inertia.
#include "platform/ui/enum_field.h"
#include "platform/ui/event_system.h"

namespace Engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  // Unrestricted lets content leave the view, Elastic lets it pass an edge and springs it back,
  // Clamped stops it there.
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's rect
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Smoothing time of the spring in seconds, used by Elastic only; smaller returns faster.
  float elasticity = 0.1f;
  // When off, a drag builds up no velocity and content stops on release, apart from the elastic
  // spring.
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  float scrollSensitivity = 1;
  // Raised from LateUpdate with the normalized position, not directly by the setters.
  Event<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  // In anchored position units per second. While dragging with inertia on, LateUpdate blends it
  // towards the drag's own speed.
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2(0); }
  bool dragging() const { return dragging_; }

  // 0 shows the content's left / bottom edge, 1 its right / top edge.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float v);

  RectTransform* viewRect() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  template <class D>
  static void Describe(D& d) {
    d.Field("content", &ScrollRect::content);
    d.Field("viewport", &ScrollRect::viewport);
    d.Field("horizontal", &ScrollRect::horizontal);
    d.Field("vertical", &ScrollRect::vertical);
    d.Field("movementType", &ScrollRect::movementType);
    d.Field("elasticity", &ScrollRect::elasticity);
    d.Field("inertia", &ScrollRect::inertia);
    d.Field("decelerationRate", &ScrollRect::decelerationRate);
    d.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    d.Field("onValueChanged", &ScrollRect::onValueChanged);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds2 {
    Vector2 min{0}, max{0};
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
  };
  // Content and view bounds in the viewport's local space.
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  void SetNormalizedPositionAxis(float v, int axis);
  void UpdatePrevData();
  bool LocalPoint(Vector2 screen, Vector2& out) const;

  Bounds2 viewBounds_, contentBounds_;
  Vector2 velocity_{0};
  bool dragging_ = false;
  // Pointer (in the view's space) and content position at the start of the drag; OnDrag adds the
  // pointer's travel to the second.
  Vector2 pointerStartLocal_{0};
  Vector2 contentStartPosition_{0};
  Vector2 prevPosition_{0};
  Bounds2 prevContentBounds_, prevViewBounds_;
  // False until LateUpdate has recorded the prev values since the last enable.
  bool hasPrev_ = false;
};

}  // namespace Engine

// Names stand in the order of the enum's values.
ENGINE_ENUM_FIELD_NAMES(Engine::ScrollRect::MovementType, "Unrestricted", "Elastic", "Clamped")

#pragma once
// Clipping of a subtree to an element's rect. Both clip to the axis-aligned screen rectangle of
// the element; Mask also hides the points outside it from ray casts and may hide its own graphic.
#include "platform/engine/engine.h"

namespace Engine {

class Mask : public Component {
 public:
  static constexpr uint32_t kKind = kKindMask;
  Mask() { AddKind(kKind); }
  bool showMaskGraphic = true;
  bool MaskEnabled() const { return isActiveAndEnabled(); }

  template <class D>
  static void Describe(D& d) { d.Field("showMaskGraphic", &Mask::showMaskGraphic); }
};

class RectMask2D : public Component {
 public:
  static constexpr uint32_t kKind = kKindRectMask2D;
  RectMask2D() { AddKind(kKind); }
  // Shrinks the clip (left, bottom, right, top), in rect units.
  Vector4 padding{0};

  template <class D>
  static void Describe(D& d) { d.Field("padding", &RectMask2D::padding); }
};

}  // namespace Engine

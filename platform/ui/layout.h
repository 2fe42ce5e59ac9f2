#pragma once
// Automatic layout: elements report min / preferred / flexible sizes, groups place their children
// in rows, columns or grids, fitters size an element to its preferred size. After LateUpdate the
// UI system lays out what changed since the last pass (see LayoutRebuilder); a pass whose own
// results change something runs again the next frame, until nothing moves.
#include <vector>

#include "platform/ui/enum_field.h"
#include "platform/engine/engine.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/text.h"

namespace Engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  template <class D>
  static void Describe(D& d) {
    d.Field("left", &RectOffset::left);
    d.Field("right", &RectOffset::right);
    d.Field("top", &RectOffset::top);
    d.Field("bottom", &RectOffset::bottom);
  }
};

// Overrides the sizes an element reports (values below 0 leave them to the other components).
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  static constexpr uint32_t kKind = kKindLayoutElement;
  LayoutElement() { AddKind(kKind); }
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;

  bool ignoreLayout() const override { return ignoreLayout_; }
  float minWidth() const override { return minWidth_; }
  float preferredWidth() const override { return preferredWidth_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }

  template <class D>
  static void Describe(D& d) {
    d.Field("ignoreLayout", &LayoutElement::ignoreLayout_);
    d.Field("minWidth", &LayoutElement::minWidth_);
    d.Field("minHeight", &LayoutElement::minHeight_);
    d.Field("preferredWidth", &LayoutElement::preferredWidth_);
    d.Field("preferredHeight", &LayoutElement::preferredHeight_);
    d.Field("flexibleWidth", &LayoutElement::flexibleWidth_);
    d.Field("flexibleHeight", &LayoutElement::flexibleHeight_);
    d.Field("layoutPriority", &LayoutElement::layoutPriority_);
  }

 protected:
  bool HasLifecycle() const override { return false; }
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
 public:
  static constexpr uint32_t kKind = kKindLayoutGroup;
  LayoutGroup() { AddKind(kKind); }
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  float minWidth() const override { return total_[0].x; }
  float preferredWidth() const override { return total_[0].y; }
  float flexibleWidth() const override { return total_[0].z; }
  float minHeight() const override { return total_[1].x; }
  float preferredHeight() const override { return total_[1].y; }
  float flexibleHeight() const override { return total_[1].z; }
  void CalculateLayoutInputHorizontal() override;

  RectTransform* rectTransform() const { return gameObject()->rectTransform(); }
  // Active children that take part in the layout, in sibling order.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

  template <class D>
  static void Describe(D& d) {
    d.Field("padding", &LayoutGroup::padding);
    d.Field("childAlignment", &LayoutGroup::childAlignment);
  }

 protected:
  bool HasLifecycle() const override { return false; }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // 0 left / bottom ... 1 right / top along an axis, from childAlignment (y counted from the top).
  float GetAlignmentOnAxis(int axis) const;
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // Places a child along an axis: `pos` from the left / top edge, `size` its size on that axis.
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
  void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scale);

  std::vector<RectTransform*> rectChildren_;
  Vector3 total_[2] = {Vector3(0), Vector3(0)};  // min, preferred, flexible per axis
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

  template <class D>
  static void Describe(D& d) {
    LayoutGroup::Describe(d);
    d.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    d.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    d.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    d.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    d.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    d.Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth);
    d.Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight);
    d.Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
  }

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  template <class D>
  static void Describe(D& d) {
    LayoutGroup::Describe(d);
    d.Field("startCorner", &GridLayoutGroup::startCorner);
    d.Field("startAxis", &GridLayoutGroup::startAxis);
    d.Field("cellSize", &GridLayoutGroup::cellSize);
    d.Field("spacing", &GridLayoutGroup::spacing);
    d.Field("constraint", &GridLayoutGroup::constraint);
    d.Field("constraintCount", &GridLayoutGroup::constraintCount);
  }

 private:
  void SetCellsAlongAxis(int axis);
};

// Sizes its own rect to the min or preferred size its components report.
class ContentSizeFitter : public Component, public ILayoutSelfController {
 public:
  static constexpr uint32_t kKind = kKindContentSizeFitter;
  ContentSizeFitter() { AddKind(kKind); }
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  template <class D>
  static void Describe(D& d) {
    d.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    d.Field("verticalFit", &ContentSizeFitter::verticalFit);
  }

 protected:
  bool HasLifecycle() const override { return false; }

 private:
  void HandleSelfFittingAlongAxis(int axis);
};

// Keeps a rect at a width / height ratio.
class AspectRatioFitter : public Component, public ILayoutSelfController {
 public:
  static constexpr uint32_t kKind = kKindAspectRatioFitter;
  AspectRatioFitter() { AddKind(kKind); }
  enum class AspectMode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  template <class D>
  static void Describe(D& d) {
    d.Field("aspectMode", &AspectRatioFitter::aspectMode);
    d.Field("aspectRatio", &AspectRatioFitter::aspectRatio);
  }

 protected:
  bool HasLifecycle() const override { return false; }
};

namespace LayoutUtility {
// Largest value reported by the element's components (highest layout priority wins).
float GetMinSize(RectTransform* rect, int axis);
float GetPreferredSize(RectTransform* rect, int axis);
float GetFlexibleSize(RectTransform* rect, int axis);
inline float GetMinWidth(RectTransform* r) { return GetMinSize(r, 0); }
inline float GetMinHeight(RectTransform* r) { return GetMinSize(r, 1); }
inline float GetPreferredWidth(RectTransform* r) { return GetPreferredSize(r, 0); }
inline float GetPreferredHeight(RectTransform* r) { return GetPreferredSize(r, 1); }
inline float GetFlexibleWidth(RectTransform* r) { return GetFlexibleSize(r, 0); }
inline float GetFlexibleHeight(RectTransform* r) { return GetFlexibleSize(r, 1); }
}  // namespace LayoutUtility

class LayoutRebuilder {
 public:
  // Lays out the subtree of `rect` now: sizes bottom-up, then rects top-down, width before height.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // Has the next pass lay out the element and whatever its sizes feed: the highest run of
  // layout groups above it, and everything below. Rect, hierarchy, active and enabled changes
  // and a graphic's SetLayoutDirty call this already; a layout component's fields changed by hand
  // after it was first laid out need it.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // The layout root `MarkLayoutForRebuild(t)` would redo.
  static Transform* LayoutRootOf(Transform* t);
  // Lays out the subtree of `t` as a pass over its whole canvas would: sizes always, rects only
  // when `placeRects` (a full pass places rects only along rect transforms from the canvas down).
  static void RebuildSubtree(Transform* t, bool placeRects);
};

// The layout interfaces of a component, by its kind flags (no cast): null when it has none.
namespace LayoutParts {
ILayoutElement* Element(Component* c);
ILayoutController* Controller(Component* c);
bool IsSelfController(const Component* c);
ILayoutIgnorer* Ignorer(Component* c);
// Components whose presence or state can change a layout.
constexpr uint32_t kKinds = kKindImage | kKindText | kKindLayoutElement | kKindLayoutGroup | kKindContentSizeFitter |
                            kKindAspectRatioFitter | kKindCanvas | kKindCanvasScaler;
}  // namespace LayoutParts

}  // namespace Engine

ENGINE_ENUM_FIELD_NAMES(Engine::GridLayoutGroup::Corner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight")
ENGINE_ENUM_FIELD_NAMES(Engine::GridLayoutGroup::Axis, "Horizontal", "Vertical")
ENGINE_ENUM_FIELD_NAMES(Engine::GridLayoutGroup::Constraint, "Flexible", "FixedColumnCount", "FixedRowCount")
ENGINE_ENUM_FIELD_NAMES(Engine::ContentSizeFitter::FitMode, "Unconstrained", "MinSize", "PreferredSize")
ENGINE_ENUM_FIELD_NAMES(Engine::AspectRatioFitter::AspectMode, "None", "WidthControlsHeight", "HeightControlsWidth",
                        "FitInParent", "EnvelopeParent")

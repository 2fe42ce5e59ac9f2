/*
 * Runs layout passes over a tree of objects and implements the groups and fitters that take part
 * in them. A pass measures widths bottom-up and places them top-down, then does the same for
 * heights, so heights can depend on settled widths. While measuring, a group collects its children
 * and stores its totals; while placing, it reads both back and writes the children's rects.
 * Components are reached through their kind bits, and GetLayoutProperty settles which component on
 * an object decides a size. Because the steps share the state kept in the group, they must run in
 * that order.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace Engine {

namespace LayoutParts {
// The kind bits take the place of a dynamic_cast. Casting through the concrete class lets the
// compiler adjust the pointer to the interface base. A component whose kind is not tested here is
// left out of measuring.
ILayoutElement* Element(Component* c) {
  uint32_t k = c->kinds();
  if (k & kKindImage) return static_cast<Image*>(c);
  if (k & kKindText) return static_cast<Text*>(c);
  if (k & kKindLayoutElement) return static_cast<LayoutElement*>(c);
  if (k & kKindLayoutGroup) return static_cast<LayoutGroup*>(c);
  return nullptr;
}
ILayoutController* Controller(Component* c) {
  uint32_t k = c->kinds();
  if (k & kKindLayoutGroup) return static_cast<LayoutGroup*>(c);
  if (k & kKindContentSizeFitter) return static_cast<ContentSizeFitter*>(c);
  if (k & kKindAspectRatioFitter) return static_cast<AspectRatioFitter*>(c);
  return nullptr;
}
bool IsSelfController(const Component* c) { return c->IsKind(kKindContentSizeFitter | kKindAspectRatioFitter); }
ILayoutIgnorer* Ignorer(Component* c) {
  return c->IsKind(kKindLayoutElement) ? static_cast<LayoutElement*>(c) : nullptr;
}
}  // namespace LayoutParts

namespace {

// Inside a pass every object visited is active in the hierarchy, so the enabled flag decides.
bool IsLive(Component* c, bool objectActive) {
  // False for objectActive does not mean the object is inactive; it means the caller does not
  // know, so the hierarchy is asked.
  return !c->IsDestroyRequested() && c->enabled() && (objectActive || c->gameObject()->activeInHierarchy());
}

bool IgnoresLayout(GameObject* g, bool objectActive) {
  for (auto& c : g->components())
    if (ILayoutIgnorer* i = LayoutParts::Ignorer(c.get()); i && IsLive(c.get(), objectActive) && i->ignoreLayout())
      return true;
  return false;
}

// The highest priority wins and a tie takes the larger value. A negative value means no opinion
// and is skipped before its priority counts: values 30, 50 and -1 at priorities 0, 0 and 1 give
// 50, but with 10 in place of -1 the result is 10.
template <class F>
float GetLayoutProperty(RectTransform* rect, F&& property, float defaultValue) {
  if (!rect) return 0;
  float value = defaultValue;
  int maxPriority = INT_MIN;
  GameObject* g = rect->gameObject();
  bool active = g->activeInHierarchy();
  for (auto& c : g->components()) {
    ILayoutElement* e = LayoutParts::Element(c.get());
    if (!e || !IsLive(c.get(), active)) continue;
    float prop = property(e);
    if (prop < 0) continue;
    int priority = e->layoutPriority();
    if (priority > maxPriority) {
      value = prop;
      maxPriority = priority;
    } else if (priority == maxPriority && prop > value) {
      value = prop;
    }
  }
  return value;
}

// Sizes bottom-up: children report before their parents.
void Calculate(GameObject* g, int axis) {
  // Checking only the object's own flag is enough: the rebuild entry points have checked the
  // hierarchy above the root, and the recursion stops at the first inactive object.
  if (!g->activeSelf()) return;
  for (Transform* child : g->transform()->children()) Calculate(child->gameObject(), axis);
  const auto& comps = g->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    ILayoutElement* e = LayoutParts::Element(c);
    if (!e || !IsLive(c, true)) continue;
    if (axis == 0) e->CalculateLayoutInputHorizontal();
    else e->CalculateLayoutInputVertical();
  }
}

// Rects top-down: an object's own fitters, then its groups, then its children.
void Control(GameObject* g, int axis) {
  // Unlike Calculate, this also stops at an object without a rect transform, so nothing below such
  // an object is placed.
  if (!g->activeSelf() || !g->rectTransform()) return;
  // Which controllers take part is settled before any of them runs.
  ILayoutController* own[8];
  // Up to eight controllers of each sort sit on the stack, and the vectors take the overflow. The
  // vectors run after their arrays, which keeps component order.
  ILayoutController* groups[8];
  std::vector<ILayoutController*> moreOwn, moreGroups;
  size_t nOwn = 0, nGroups = 0;
  for (auto& comp : g->components()) {
    Component* c = comp.get();
    ILayoutController* l = LayoutParts::Controller(c);
    if (!l || !IsLive(c, true)) continue;
    if (LayoutParts::IsSelfController(c)) {
      if (nOwn < 8) own[nOwn++] = l;
      else moreOwn.push_back(l);
    } else {
      if (nGroups < 8) groups[nGroups++] = l;
      else moreGroups.push_back(l);
    }
  }
  auto run = [axis](ILayoutController* l) { axis == 0 ? l->SetLayoutHorizontal() : l->SetLayoutVertical(); };
  // Fitters run first because a group places its children by this object's own rect, which a
  // fitter may just have resized.
  for (size_t i = 0; i < nOwn; ++i) run(own[i]);
  for (ILayoutController* l : moreOwn) run(l);
  for (size_t i = 0; i < nGroups; ++i) run(groups[i]);
  for (ILayoutController* l : moreGroups) run(l);
  // Children come last, so a nested group sees the size its parent group has just given it.
  for (Transform* child : g->transform()->children()) Control(child->gameObject(), axis);
}

// Nothing here tells whether the object is active, so IsLive gets false and looks it up.
bool HasLiveLayoutGroup(GameObject* g) {
  for (auto& c : g->components())
    if (c->IsKind(kKindLayoutGroup) && IsLive(c.get(), false)) return true;
  return false;
}

}  // namespace

namespace LayoutUtility {
float GetMinSize(RectTransform* rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minWidth(); }, 0)
                   : GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minHeight(); }, 0);
}
// Never less than the minimum: a minimum of 80 with a preferred size of 50 gives 80.
float GetPreferredSize(RectTransform* rect, int axis) {
  if (axis == 0)
    return std::max(GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minWidth(); }, 0),
                    GetLayoutProperty(rect, [](ILayoutElement* e) { return e->preferredWidth(); }, 0));
  return std::max(GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minHeight(); }, 0),
                  GetLayoutProperty(rect, [](ILayoutElement* e) { return e->preferredHeight(); }, 0));
}
float GetFlexibleSize(RectTransform* rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                   : GetLayoutProperty(rect, [](ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}
}  // namespace LayoutUtility

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect) return;
  GameObject* g = rect->gameObject();
  // Under an inactive object no component takes part, so nothing would change.
  if (!g->activeInHierarchy()) return;
  // The horizontal axis is finished, placing included, before heights are measured. A grid without
  // a fixed count, for one, derives its rows from the width its rect has by then.
  Calculate(g, 0);
  Control(g, 0);
  Calculate(g, 1);
  Control(g, 1);
}

// With placeRects false only the measured sizes are refreshed and this code moves no rect, so
// heights are measured against the widths the rects already have.
void LayoutRebuilder::RebuildSubtree(Transform* t, bool placeRects) {
  if (!t) return;
  GameObject* g = t->gameObject();
  if (!g->activeInHierarchy()) return;
  Calculate(g, 0);
  if (placeRects) Control(g, 0);
  Calculate(g, 1);
  if (placeRects) Control(g, 1);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  if (Context* ctx = Context::CurrentOrNull())
    if (UISystem* ui = ctx->Find<UISystem>()) ui->MarkLayout(rect);
}

// Returns the topmost object to rebuild for a change in t. For panel > group A > group B > label,
// a change in the label climbs through B to A and stops at the panel, which has no group. A group
// above such a gap is not reached. Null comes back as null.
Transform* LayoutRebuilder::LayoutRootOf(Transform* t) {
  // A group sizes itself from its children, so a change climbs the run of groups above it.
  Transform* root = t;
  if (!t || !t->isRect()) return root;
  for (Transform* p = t->parent(); p && p->isRect() && HasLiveLayoutGroup(p->gameObject()); p = p->parent()) root = p;
  return root;
}

// ---- LayoutGroup ------------------------------------------------------------------------------

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // The later steps of the pass reuse this list without rebuilding it, so this step has to run
  // before them. A child added, hidden or set to ignore layout afterwards is noticed at the next
  // measuring.
  rectChildren_.clear();
  bool active = gameObject()->activeInHierarchy();
  for (Transform* t : transform()->children()) {
    GameObject* g = t->gameObject();
    // A skipped child takes up no space and the group leaves its rect alone.
    if (!g->activeSelf() || !t->isRect() || IgnoresLayout(g, active)) continue;
    rectChildren_.push_back(static_cast<RectTransform*>(t));
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  // Stored per axis as x minimum, y preferred, z flexible; SetChildrenAlongAxis reads them back in
  // that order.
  total_[axis] = {totalMin, totalPreferred, totalFlexible};
}

// The alignment value counts row by row through a 3 by 3 table, so the remainder is the column and
// the quotient the row. Value 5 gives 1 across (right edge) and 0.5 down (middle).
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Shares out the space left over by alignment. With a width of 200, padding 10 on both sides,
// content 100 and alignment 0.5, the surplus is 80 and the start is 10 + 40 = 50. Content that is
// too large makes the surplus negative, so unless alignment is 0 the start moves back into the
// padding or beyond.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  float available = rectTransform()->rect().size()[axis];
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
  SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

// Moves the child and keeps its size, which sizeDelta gives directly once both anchors meet in one
// point.
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
  if (!rect) return;
  rect->SetAnchors({0, 1}, {0, 1});
  Vector2 p = rect->anchoredPosition();
  float size = rect->sizeDelta()[axis];
  p[axis] = axis == 0 ? pos + size * rect->pivot()[axis] : -pos - size * (1 - rect->pivot()[axis]);
  rect->SetAnchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scale) {
  if (!rect) return;
  // Children are placed from the group's top-left corner.
  rect->SetAnchors({0, 1}, {0, 1});
  Vector2 sd = rect->sizeDelta();
  // A negative size keeps the child's own; groups pass -1 for children they do not control.
  if (size >= 0) sd[axis] = size;
  rect->SetSizeDelta(sd);
  float s = sd[axis];
  Vector2 p = rect->anchoredPosition();
  // The position is that of the pivot, with y pointing up, while pos counts from the left or top
  // edge. For y, pos 10, size 40, pivot 0.25 and scale 0.5 give -10 - 40 * 0.75 * 0.5 = -25.
  p[axis] = axis == 0 ? pos + s * rect->pivot()[axis] * scale : -pos - s * (1 - rect->pivot()[axis]) * scale;
  rect->SetAnchoredPosition(p);
}

// ---- Horizontal and vertical groups -----------------------------------------------------------

namespace {
// A child whose size is not controlled reports its current size as both minimum and preferred, so
// it is never squeezed. Forced expansion still gives it a flexible share, which widens the slot
// around it and not the child.
void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& mn, float& pref, float& flex) {
  if (!controlSize) {
    mn = child->sizeDelta()[axis];
    pref = mn;
    flex = 0;
  } else {
    mn = LayoutUtility::GetMinSize(child, axis);
    pref = LayoutUtility::GetPreferredSize(child, axis);
    flex = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (forceExpand) flex = std::max(flex, 1.0f);
}
}  // namespace

// Adds the children up along the stacking axis and takes the largest across it. With padding 20 in
// total, spacing 5 and preferred widths 40, 50 and 60, a row comes to 20 + 45 + 55 + 65 - 5 = 180.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True on the axis across the stacking direction: the height of a horizontal group and the width
  // of a vertical one.
  bool alongOtherAxis = isVertical ^ (axis == 1);
  for (RectTransform* child : rectChildren_) {
    float mn, pref, flex;
    GetChildSizes(child, axis, controlSize, forceExpand, mn, pref, flex);
    if (useScale) {
      float k = child->localScale()[axis];
      mn *= k;
      pref *= k;
      flex *= k;
    }
    if (alongOtherAxis) {
      totalMin = std::max(mn + combinedPadding, totalMin);
      totalPreferred = std::max(pref + combinedPadding, totalPreferred);
      totalFlexible = std::max(flex, totalFlexible);
    } else {
      totalMin += mn + spacing;
      totalPreferred += pref + spacing;
      totalFlexible += flex;
    }
  }
  // The loop adds a spacing after each child, so the one after the last comes off. An empty group
  // added none and reports just its padding.
  if (!alongOtherAxis && !rectChildren_.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  // Keeps the divisor of the min-to-preferred blend in SetChildrenAlongAxis from going negative.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  float size = rectTransform()->rect().size()[axis];
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  int n = static_cast<int>(rectChildren_.size());
  // Reversing changes only which child gets which slot; slots are still handed out from the left
  // or top.
  auto childAt = [&](int i) { return rectChildren_[static_cast<size_t>(reverseArrangement ? n - 1 - i : i)]; };
  if (alongOtherAxis) {
    float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    for (int i = 0; i < n; ++i) {
      RectTransform* child = childAt(i);
      float mn, pref, flex;
      GetChildSizes(child, axis, controlSize, forceExpand, mn, pref, flex);
      float scale = useScale ? child->localScale()[axis] : 1.0f;
      // A flexible child fills the inner size, while others stop at their preferred size. With an
      // inner size of 180, minimum 20 and preferred 50, the result is 180 or 50. The minimum holds
      // even when the group is smaller than that.
      float required = Mathf::Clamp(innerSize, mn, flex > 0 ? size : pref);
      float start = GetStartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, start, required, scale);
      } else {
        // The child keeps its size and is aligned within its slot: a slot of 100, a child of 60
        // and alignment 0.5 shift it by 20.
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxisWithScale(child, axis, start + offsetInCell, -1, scale);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float itemFlexibleMultiplier = 0;
  float totalMin = total_[axis].x, totalPreferred = total_[axis].y, totalFlexible = total_[axis].z;
  float surplus = size - totalPreferred;
  // Spare room either moves the whole run by alignment, when nothing is flexible, or is divided
  // among the flexible children. Size 300 against preferred 200 with flexible weights 1 and 3
  // gives 25 per unit, so the children grow by 25 and 75.
  if (surplus > 0) {
    if (totalFlexible == 0)
      pos = GetStartOffset(axis, totalPreferred - (axis == 0 ? padding.horizontal() : padding.vertical()));
    else if (totalFlexible > 0)
      itemFlexibleMultiplier = surplus / totalFlexible;
  }
  float minMaxLerp = 0;
  // Below the preferred total, all children shrink by the same fraction of their range. Size 150
  // between totals of 100 and 200 gives 0.5, halfway from minimum to preferred. Under the minimum
  // it stays 0 and the children overflow. Equal totals skip the division, which would be by zero.
  if (totalMin != totalPreferred) minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
  for (int i = 0; i < n; ++i) {
    RectTransform* child = childAt(i);
    float mn, pref, flex;
    GetChildSizes(child, axis, controlSize, forceExpand, mn, pref, flex);
    float scale = useScale ? child->localScale()[axis] : 1.0f;
    float childSize = Mathf::LerpUnclamped(mn, pref, minMaxLerp) + flex * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, -1, scale);
    }
    // Advances by the slot and not by the child's own size, so an uncontrolled child does not
    // disturb those after it.
    pos += childSize * scale + spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base call fills rectChildren_, which CalcAlongAxis then loops over.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- Grid -------------------------------------------------------------------------------------

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(rectChildren_.size());
  int minColumns, preferredColumns;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount;
  } else if (constraint == Constraint::FixedRowCount) {
    // Rounds up to whole columns; the 0.001 stops a quotient a hair above a whole number from
    // adding one. In 3 rows, 7 cells need 3 columns and 6 need 2.
    minColumns = preferredColumns = Mathf::CeilToInt(count / static_cast<float>(std::max(1, constraintCount)) - 0.001f);
  } else {
    // With no fixed count a single column is the least, and the preferred shape is close to a
    // square: 10 cells ask for 4 columns.
    minColumns = 1;
    preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(count)));
  }
  float h = static_cast<float>(padding.horizontal());
  SetLayoutInputForAxis(h + (cellSize.x + spacing.x) * minColumns - spacing.x,
                        h + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int count = static_cast<int>(rectChildren_.size());
  int minRows;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = Mathf::CeilToInt(count / static_cast<float>(std::max(1, constraintCount)) - 0.001f);
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = constraintCount;
  } else {
    float width = rectTransform()->rect().width;
    // One spacing is added because n cells have only n - 1 gaps. Width 230, padding 20, cell 50
    // and spacing 10 give 220 / 60, so 3 columns fit, and 7 cells need 3 rows. The 0.001 lets an
    // exact fit survive rounding.
    int cellCountX = std::max(1, Mathf::FloorToInt((width - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
    minRows = Mathf::CeilToInt(count / static_cast<float>(cellCountX));
  }
  float space = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  int count = static_cast<int>(rectChildren_.size());
  // The horizontal step only sizes the cells. Positions on both axes wait for the vertical step,
  // since the column count and the start corner can depend on the height too.
  if (axis == 0) {
    for (RectTransform* r : rectChildren_) {
      r->SetAnchors({0, 1}, {0, 1});
      r->SetSizeDelta(cellSize);
    }
    return;
  }
  // Has to come before the clamps below: std::clamp needs an upper bound no smaller than its lower
  // bound of 1.
  if (count == 0) return;
  Vector2 size = rectTransform()->rect().size();
  int cellCountX = 1, cellCountY = 1;
  int k = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = k;
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = k;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    // If a cell and its spacing take up no room, any number fits. INT_MAX stands for that and
    // avoids the division; the clamps below bring it down to the cells present.
    cellCountX = cellSize.x + spacing.x <= 0
                     ? INT_MAX
                     : std::max(1, Mathf::FloorToInt((size.x - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
    cellCountY = cellSize.y + spacing.y <= 0
                     ? INT_MAX
                     : std::max(1, Mathf::FloorToInt((size.y - padding.vertical() + spacing.y + 0.001f) / (cellSize.y + spacing.y)));
  }
  // The remainder selects filling from the right and the quotient filling from the bottom, so
  // corner value 3 does both.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int perMain, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perMain = cellCountX;
    // Counts the columns and rows in use, not those that would fit, so that alignment applies to
    // the occupied block. Two cells with room for five across give a block of 2 by 1.
    actualX = std::clamp(cellCountX, 1, count);
    actualY = std::clamp(cellCountY, 1, Mathf::CeilToInt(count / static_cast<float>(perMain)));
  } else {
    perMain = cellCountY;
    actualY = std::clamp(cellCountY, 1, count);
    actualX = std::clamp(cellCountX, 1, Mathf::CeilToInt(count / static_cast<float>(perMain)));
  }
  Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y);
  Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < count; ++i) {
    int px, py;
    if (startAxis == Axis::Horizontal) {
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    // Mirrors the column within the occupied block. With 3 columns, cell 3 falls in column 0 of
    // row 1 and moves to column 2, so that row fills from the right.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(rectChildren_[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
    SetChildAlongAxis(rectChildren_[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
  }
}

// ---- Fitters ----------------------------------------------------------------------------------

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
  FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  RectTransform* rt = gameObject()->rectTransform();
  if (fit == FitMode::Unconstrained || !rt) return;
  // Asks the layout elements on this same object, such as a group measured just before. If none of
  // them offers a size, the result is 0 and the rect collapses on this axis.
  float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { HandleSelfFittingAlongAxis(0); }
void ContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

// The work waits for the vertical step, when the horizontal one has settled the width.
void AspectRatioFitter::SetLayoutHorizontal() {}

void AspectRatioFitter::SetLayoutVertical() {
  RectTransform* rt = gameObject()->rectTransform();
  // A ratio of zero or less leaves the rect as it is and keeps the divisions below from dividing
  // by zero.
  if (!rt || aspectRatio <= 0) return;
  switch (aspectMode) {
    case AspectMode::None:
      break;
    case AspectMode::WidthControlsHeight:
      rt->SetSizeWithCurrentAnchors(1, rt->rect().width / aspectRatio);
      break;
    case AspectMode::HeightControlsWidth:
      rt->SetSizeWithCurrentAnchors(0, rt->rect().height * aspectRatio);
      break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      Transform* p = rt->parent();
      auto* parent = p && p->isRect() ? static_cast<RectTransform*>(p) : nullptr;
      if (!parent) break;
      Vector2 ps = parent->rect().size();
      Vector2 size(ps.x, ps.x / aspectRatio);
      bool fit = aspectMode == AspectMode::FitInParent;
      // The first guess takes the parent's full width, and this line switches to the full height
      // where the mode calls for it. For a 200 by 100 parent and ratio 1 the guess is 200 by 200:
      // FitInParent finds it too tall and takes 100 by 100, while EnvelopeParent keeps it because
      // it covers the parent.
      if ((ps.y < size.y) == fit) size = {ps.y * aspectRatio, ps.y};
      rt->SetAnchors({0, 0}, {1, 1});
      rt->SetAnchoredPosition({0, 0});
      // With the anchors stretched over the parent, sizeDelta is the difference from the parent's
      // size: 100 by 100 in a 200 by 100 parent gives (-100, 0).
      rt->SetSizeDelta(size - ps);
      break;
    }
  }
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::LayoutElement, "Engine.LayoutElement")
ENGINE_REGISTER_COMPONENT(Engine::HorizontalLayoutGroup, "Engine.HorizontalLayoutGroup")
ENGINE_REGISTER_COMPONENT(Engine::VerticalLayoutGroup, "Engine.VerticalLayoutGroup")
ENGINE_REGISTER_COMPONENT(Engine::GridLayoutGroup, "Engine.GridLayoutGroup")
ENGINE_REGISTER_COMPONENT(Engine::ContentSizeFitter, "Engine.ContentSizeFitter")
ENGINE_REGISTER_COMPONENT(Engine::AspectRatioFitter, "Engine.AspectRatioFitter")

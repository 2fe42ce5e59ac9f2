/*
 * Keeps the enabled canvases sized to the screen, laid out, drawn and ray-cast. Canvases join the
 * UISystem in OnEnable and leave in OnDisable; scene changes mark layout work as pending and the
 * draw order as stale. Before Update the root rects are refreshed and events processed; in
 * LateUpdate the rects are refreshed again and the pending subtrees laid out. Drawing and ray
 * casting share one draw list: a flattened walk of the hierarchy is kept between calls, and alpha,
 * clips and depths are computed from it on each use. With verifyCaches on, both layout and draw
 * order are checked against a full recomputation.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/device/screen.h"
#include "platform/render/overlay.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/mask.h"
#include "platform/engine/log.h"

namespace Engine {

// ---- Canvas -----------------------------------------------------------------------------------

namespace {
// Looks at the component's own enabled flag, not at whether the object is active, so a canvas on
// an inactive ancestor still counts as being above.
Canvas* EnabledCanvasOn(const GameObject* g) {
  for (const auto& c : g->components())
    if (c->IsKind(kKindCanvas) && c->enabled() && !c->IsDestroyRequested()) return static_cast<Canvas*>(c.get());
  return nullptr;
}
}  // namespace

// Depends only on the ancestors: disabling the one canvas above a nested canvas turns the nested
// one into a root.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (EnabledCanvasOn(t->gameObject())) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Climbs to the top without stopping, so the last canvas found, the outermost, wins. With none
  // above, the canvas is its own root.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = EnabledCanvasOn(t->gameObject())) root = c;
  return root;
}

// A nested canvas without overrideSorting takes the order of the nearest enabled canvas above,
// which may itself inherit. Under a root with order 5, a nested canvas with sortingOrder 9 gives
// 5, or 9 once it overrides.
int Canvas::EffectiveSortingOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = EnabledCanvasOn(t->gameObject())) return c->EffectiveSortingOrder();
  return sortingOrder;
}

// Makes one world unit one screen pixel. On a 1080x1920 screen with scale 0.5 the rect becomes
// 2160x3840 units, and the local scale of 0.5 brings it back to 1080x1920 pixels, centred on the
// screen. Nested canvases are left alone.
void Canvas::UpdateRootRect() {
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas()) return;
  Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  CanvasScaler* scaler = nullptr;
  for (const auto& c : gameObject()->components())
    if (c->IsKind(kKindCanvasScaler) && !c->IsDestroyRequested()) {
      scaler = static_cast<CanvasScaler*>(c.get());
      break;
    }
  // Without a scaler, or with a disabled one, the scale factor set last stays in force.
  // SetScaleFactor turns anything not above zero into 1, so the division below is never by zero.
  if (scaler && scaler->enabled()) SetScaleFactor(scaler->ComputeScale(screen));
  float s = scaleFactor_;
  rt->SetPivot({0.5f, 0.5f});
  rt->SetDrivenSize(screen / s);
  rt->SetRotation(QuaternionIdentity());
  rt->SetLocalScale({s, s, s});
  rt->SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
}

void Canvas::ForceUpdateCanvases() {
  if (auto* ctx = Context::CurrentOrNull()) ctx->Get<UISystem>().UpdateLayout();
}

// The canvas must be in the list before layout is marked and run, since UpdateLayout sizes only
// listed canvases.
void Canvas::OnEnable() {
  UISystem::Get().AddCanvas(this);
  UpdateRootRect();
  // What it covers is laid out under it from now on.
  UISystem::Get().MarkLayout(transform());
}

void Canvas::OnDisable() {
  // Either lookup can come back null, and then there is no list to leave.
  if (auto* ctx = Context::CurrentOrNull())
    if (auto* ui = ctx->Find<UISystem>()) ui->RemoveCanvas(this);
  // Gives up the size that UpdateRootRect imposed while this was a root.
  if (RectTransform* rt = rectTransform()) rt->ClearDrivenSize();
}

// ---- CanvasScaler -----------------------------------------------------------------------------

float CanvasScaler::ComputeScale(Vector2 screen) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
    case ScaleMode::ConstantPhysicalSize:
      return scaleFactor > 0 ? scaleFactor : 1.0f;
    case ScaleMode::ScaleWithScreenSize:
      break;
  }
  // A zero size would put a zero into log2 or a divisor below, so such input falls back to a scale
  // of 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    // With the default 1080x1920 reference and a 2160x1920 screen, sx is 2 and sy is 1. Expand
    // picks 1, giving a 2160x1920 canvas that is nowhere smaller than the reference; Shrink picks
    // 2, giving 1080x960, nowhere larger.
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blend in log space so that matching halfway treats doubling and halving alike.
  float w = Mathf::Clamp01(matchWidthOrHeight);
  // For sx = 2, sy = 0.5 and w = 0.5 the logs 1 and -1 cancel and the scale is 1, where a plain
  // average would give 1.25.
  float logScale = (1 - w) * std::log2(sx) + w * std::log2(sy);
  return std::pow(2.0f, logScale);
}

// Does nothing on a nested canvas, whose scale comes from the root above it.
void CanvasScaler::Handle() {
  if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) c->UpdateRootRect();
}

// ---- CanvasGroup ------------------------------------------------------------------------------

namespace {
// Calls f for each enabled group from the object upwards. A group with ignoreParentGroups ends the
// climb only after its whole object is done, so other groups on that object still count. A null
// object visits nothing, which leaves the callers with their starting values: alpha 1 and true.
template <class F>
void VisitGroups(const GameObject* g, F&& f) {
  for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (const auto& c : t->gameObject()->components()) {
      if (!c->IsKind(kKindCanvasGroup) || c->IsDestroyRequested() || !c->enabled()) continue;
      auto* cg = static_cast<CanvasGroup*>(c.get());
      f(cg);
      if (cg->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

// Alphas multiply: a 0.5 group inside another 0.5 group gives 0.25.
float CanvasGroup::GroupAlpha(const GameObject* g) {
  float a = 1;
  VisitGroups(g, [&](CanvasGroup* cg) { a *= cg->alpha; });
  return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* g) {
  bool ok = true;
  VisitGroups(g, [&](CanvasGroup* cg) { ok = ok && cg->interactable; });
  return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject* g) {
  bool ok = true;
  VisitGroups(g, [&](CanvasGroup* cg) { ok = ok && cg->blocksRaycasts; });
  return ok;
}

// ---- RectTransformUtility ---------------------------------------------------------------------

namespace RectTransformUtility {

// On failure localPoint is left as it was, so callers have to test the result before using it.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& localPoint) {
  if (!rect) return false;
  Matrix4x4 m = rect->localToWorldMatrix();
  // The screen ray runs along z; meet it with the rect's plane, then go to local space.
  Vector3 origin(m[3]);
  // The w of 0 makes this a direction, so the matrix's translation does not affect it.
  Vector3 normal = glm::normalize(Vector3(m * Vector4(0, 0, 1, 0)));
  // A rect seen edge-on has no single meeting point with the ray, and the division by normal.z
  // would blow up.
  if (std::fabs(normal.z) < 1e-6f) return false;
  // Solves normal · (p - origin) = 0 for z. For an unrotated rect the normal is (0, 0, 1), so z is
  // simply origin.z.
  float z = origin.z - (normal.x * (screenPoint.x - origin.x) + normal.y * (screenPoint.y - origin.y)) / normal.z;
  Vector4 local = glm::inverse(m) * Vector4(screenPoint.x, screenPoint.y, z, 1);
  localPoint = {local.x, local.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
  Vector2 p;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, p)) return false;
  Rect r = rect->rect();
  // All four edges count as inside, so a point on the shared edge of two touching rects is in
  // both.
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

Vector2 WorldToScreenPoint(const Vector3& worldPoint) { return {worldPoint.x, worldPoint.y}; }

// Takes the extremes of all four corners because rotation can make any of them the outermost. A
// 100x100 square turned by 45 degrees gives a box about 141 wide.
Rect ScreenRect(const RectTransform* rect) {
  Vector3 c[4];
  rect->GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 ScreenCenter(const RectTransform* rect) {
  // Starts from the middle of the rect, not the transform's position, which lies at the pivot.
  Rect r = rect->rect();
  Vector3 w = rect->TransformPoint({r.center().x, r.center().y, 0});
  return {w.x, w.y};
}

}  // namespace RectTransformUtility

// ---- UISystem ---------------------------------------------------------------------------------

namespace {

// Forwards ray casts to the UISystem that owns it, so the reference stays valid as long as the
// raycaster does.
class GraphicRaycaster : public BaseRaycaster {
 public:
  explicit GraphicRaycaster(UISystem& ui) : ui_(ui) {}
  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override {
    ui_.RaycastGraphics(data.position, results, this);
  }
  int priority() const override { return 1000; }
  bool isUI() const override { return true; }

 private:
  UISystem& ui_;
};

// Rects that do not overlap give zero width or height rather than a negative one. Spans 0..10 and
// 20..30 start at 20 with width 0, which Draw then skips.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Clip rectangle of a mask component on the object, if any.
bool MaskRect(const GameObject* g, Rect& out) {
  RectTransform* rt = g->rectTransform();
  if (!rt) return false;
  for (const auto& c : g->components()) {
    // The first enabled RectMask2D decides and a Mask on the same object is then not consulted,
    // because only RectMask2D carries padding.
    if (!c->IsKind(kKindRectMask2D) || c->IsDestroyRequested() || !c->enabled()) continue;
    auto* m = static_cast<RectMask2D*>(c.get());
    Rect r = RectTransformUtility::ScreenRect(rt);
    Vector3 s = rt->lossyScale();
    // Padding is in the rect's own units, so it is scaled to pixels: x and y move the near edges,
    // z and w pull in the far ones. A 100 pixel wide rect at scale 2 with x = 10 and z = 20 starts
    // 20 pixels later and is 40 wide.
    r.x += m->padding.x * s.x;
    r.y += m->padding.y * s.y;
    r.width -= (m->padding.x + m->padding.z) * s.x;
    r.height -= (m->padding.y + m->padding.w) * s.y;
    r.width = std::max(0.0f, r.width);
    r.height = std::max(0.0f, r.height);
    out = r;
    return true;
  }
  for (const auto& c : g->components()) {
    if (!c->IsKind(kKindMask) || c->IsDestroyRequested() || !c->enabled()) continue;
    out = RectTransformUtility::ScreenRect(rt);
    return true;
  }
  return false;
}

// Order of an object in the loaded scenes' hierarchies: a path of indices.
std::vector<int> HierarchyKey(const GameObject* g) {
  std::vector<int> key;
  const Transform* t = g->transform();
  // Collected from the object upwards and reversed at the end, so the scene comes first. The
  // second child of the third root in the first scene gives {0, 2, 1}. Vectors compare element by
  // element with a prefix first, so a parent sorts before its descendants.
  while (t->parent()) {
    key.push_back(t->GetSiblingIndex());
    t = t->parent();
  }
  const GameObject* root = t->gameObject();
  int rootIndex = 0;
  int sceneIndex = 0;
  auto scenes = Context::Current().LoadedScenes();
  for (size_t i = 0; i < scenes.size(); ++i) {
    const auto& roots = scenes[i]->GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), root);
    if (it != roots.end()) {
      sceneIndex = static_cast<int>(i);
      rootIndex = static_cast<int>(it - roots.begin());
      break;
    }
  }
  key.push_back(rootIndex);
  key.push_back(sceneIndex);
  std::reverse(key.begin(), key.end());
  return key;
}

// What a parent hands down to its children during the draw walk. The clip has meaning only while
// clipped is true.
struct WalkState {
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;
  Rect clip;
};

void ApplyGroup(WalkState& st, const CanvasGroup* cg) {
  // Starts over from this group's own values, dropping what was inherited; the clip is not a group
  // matter and stays.
  if (cg->ignoreParentGroups) {
    st.alpha = cg->alpha;
    st.blocks = cg->blocksRaycasts;
  } else {
    st.alpha *= cg->alpha;
    st.blocks = st.blocks && cg->blocksRaycasts;
  }
}

// What a drawing canvas starts from: the groups above it (its own included) and the masks above
// it, which still clip an overriding nested canvas.
WalkState StartState(const GameObject* g) {
  WalkState start;
  start.alpha = CanvasGroup::GroupAlpha(g);
  start.blocks = CanvasGroup::GroupsBlockRaycasts(g);
  // Begins at the parent: a mask on the canvas's own object is applied by the walk itself, after
  // that object's graphics. The own groups, by contrast, are already in the values above, so the
  // walk skips them at the top level.
  for (Transform* t = g->transform()->parent(); t; t = t->parent()) {
    Rect r;
    if (MaskRect(t->gameObject(), r)) {
      start.clip = start.clipped ? Intersect(start.clip, r) : r;
      start.clipped = true;
    }
  }
  return start;
}

}  // namespace

UISystem::UISystem(Context& ctx) : ctx_(ctx) {
  raycaster_ = std::make_unique<GraphicRaycaster>(*this);
  ctx_.Get<RaycasterRegistry>().Add(raycaster_.get());
  ctx_.AddObserver(this);
  overlayId_ = ctx_.Get<OverlayRegistry>().Add(kOverlayOrder, [this](Painter& p) { Draw(p); });
  // Root rects are refreshed before events are processed, so that pointer hits are tested against
  // the current screen size.
  hooks_.push_back(ctx_.AddFrameHook(FramePhase::BeforeUpdate, 0, [this] {
    for (auto& e : canvases_)
      if (e.canvas->isRootCanvas()) e.canvas->UpdateRootRect();
    EventSystem* es = EventSystem::current();
    if (es && es->isActiveAndEnabled()) es->Process();
  }));
  hooks_.push_back(ctx_.AddFrameHook(FramePhase::LateUpdate, 1000, [this] { UpdateLayout(); }));
}

// The hooks, the overlay callback and the registries all hold pointers to this object or its
// raycaster, so each registration has to be undone here.
UISystem::~UISystem() {
  ctx_.RemoveObserver(this);
  for (int h : hooks_) ctx_.RemoveFrameHook(h);
  if (auto* o = ctx_.Find<OverlayRegistry>()) o->Remove(overlayId_);
  if (auto* r = ctx_.Find<RaycasterRegistry>()) r->Remove(raycaster_.get());
}

// Adding a canvas twice keeps its first entry and position.
void UISystem::AddCanvas(Canvas* c) {
  for (auto& e : canvases_)
    if (e.canvas == c) return;
  canvases_.push_back({c, nextOrder_++});
  SceneChanged();
}

void UISystem::RemoveCanvas(Canvas* c) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [c](const Entry& e) { return e.canvas == c; }),
                  canvases_.end());
  SceneChanged();
  // Its subtree may now fall under another canvas or under none, so the layout around it has to be
  // looked at again.
  MarkLayout(c->transform());
}

std::vector<Canvas*> UISystem::SortedDrawRoots() const {
  struct Item {
    Canvas* canvas;
    int order;
    std::vector<int> key;
  };
  std::vector<Item> items;
  for (const auto& e : canvases_) {
    Canvas* c = e.canvas;
    // A nested canvas that does not override is left out here because its root's walk draws it.
    if (!c->isActiveAndEnabled() || c->renderMode == RenderMode::WorldSpace) continue;
    if (!c->isRootCanvas() && !c->overrideSorting) continue;
    items.push_back({c, c->EffectiveSortingOrder(), HierarchyKey(c->gameObject())});
  }
  // Lower sorting orders are drawn first, then hierarchy order decides. Canvases on the same
  // object have equal keys, and the stable sort keeps those in the order they were enabled.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  for (auto& i : items) out.push_back(i.canvas);
  return out;
}

// ---- layout -----------------------------------------------------------------------------------

void UISystem::MarkLayout(Transform* t) {
  if (!t || t->gameObject()->isAsset()) return;
  // Many changes to one transform within a frame leave a single mark. The set serves only for this
  // test and is not dereferenced; the pass reads the Refs in pending_.
  if (!pendingSeen_.insert(t).second) return;
  pending_.emplace_back(t);
}

void UISystem::ClearPendingSeen() {
  // Clearing walks every bucket: after a big burst (a scene load) start small again.
  if (pendingSeen_.bucket_count() > 64) std::unordered_set<const void*>().swap(pendingSeen_);
  else pendingSeen_.clear();
}

void UISystem::HierarchyChanged(Transform* t) {
  SceneChanged();
  MarkLayout(t);
  // The parent is marked too, since a layout group on it may have to rearrange its other children.
  if (Transform* p = t->parent()) MarkLayout(p);
}

void UISystem::ComponentChanged(Component* c) {
  SceneChanged();
  // Any component change makes the draw order stale, but only the kinds that take part in layout
  // cost a layout pass.
  if (c->IsKind(LayoutParts::kKinds)) MarkLayout(c->transform());
}

namespace {
// The canvas a full pass would lay `t` out under (the top-most enabled canvas above it), or null.
Canvas* CoveringRootCanvas(Transform* t) {
  Canvas* root = nullptr;
  // Starts at t itself, so a canvas on t counts, and the outermost one wins.
  for (Transform* a = t; a; a = a->parent())
    if (Canvas* c = EnabledCanvasOn(a->gameObject())) root = c;
  return root;
}

// A full pass places rects from the canvas down only while every object on the way is a rect.
bool RectsAllTheWay(Transform* t, const Canvas* canvas) {
  for (Transform* a = t; a; a = a->parent()) {
    if (!a->isRect()) return false;
    if (a == canvas->transform()) return true;
  }
  return false;
}
}  // namespace

void UISystem::RunLayoutPass() {
  if (pending_.empty()) return;
  std::vector<Ref<Transform>> marks;
  // Takes the marks out before any layout runs. Marks made during the pass go into the emptied
  // list and wait for the next one, and the loop below never walks a vector that is growing.
  marks.swap(pending_);
  ClearPendingSeen();
  std::vector<Transform*> roots;
  std::unordered_set<const Transform*> rootSet;
  for (auto& m : marks) {
    Transform* t = m.get();
    // The transform may have been destroyed since it was marked.
    if (!t) continue;
    Transform* r = LayoutRebuilder::LayoutRootOf(t);
    // Marks on several elements of one layout group share a root, which is then rebuilt once.
    if (rootSet.insert(r).second) roots.push_back(r);
  }
  for (Transform* r : roots) {
    bool covered = false;
    // If both A and a descendant B are roots, rebuilding A already covers B, so B is skipped. It
    // takes the whole set to see this, hence the separate loop.
    for (Transform* a = r->parent(); a && !covered; a = a->parent()) covered = rootSet.count(a) > 0;
    if (covered) continue;  // laid out with the root above it
    if (!r->gameObject()->activeInHierarchy()) continue;
    Canvas* canvas = CoveringRootCanvas(r);
    if (!canvas || !canvas->rectTransform()) continue;
    LayoutRebuilder::RebuildSubtree(r, RectsAllTheWay(r, canvas));
    ++layoutPasses_;
  }
}

void UISystem::UpdateLayout() {
  // Sizes come from the top, so the root rects are settled first, and resize marks they raise are
  // picked up by the pass right below.
  for (auto& e : canvases_) {
    Canvas* c = e.canvas;
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    c->UpdateRootRect();
  }
  RunLayoutPass();
  // With marks still waiting, a full pass could rightly move things, so the check would report a
  // false error.
  if (ctx_.options().verifyCaches && pending_.empty()) VerifyLayout();
}

// Records every rect, forces a full rebuild and compares bit for bit, so even the smallest float
// drift counts as a missed mark and aborts.
void UISystem::VerifyLayout() {
  // A pass over every canvas must find nothing left to change.
  struct Seen {
    Ref<Transform> t;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vector3 local, scale;
  };
  std::vector<Seen> before;
  std::vector<RectTransform*> roots;
  for (auto& e : canvases_) {
    Canvas* c = e.canvas;
    if (!c->isActiveAndEnabled() || !c->isRootCanvas() || !c->rectTransform()) continue;
    roots.push_back(c->rectTransform());
    GameObject::VisitSubtree(c->gameObject(), true, [&](GameObject* g) {
      Transform* t = g->transform();
      Seen s{Ref<Transform>(t), {}, {}, {}, {}, {}, t->localPosition(), t->localScale()};
      if (RectTransform* rt = g->rectTransform()) {
        s.anchorMin = rt->anchorMin();
        s.anchorMax = rt->anchorMax();
        s.pivot = rt->pivot();
        s.anchored = rt->anchoredPosition();
        s.sizeDelta = rt->sizeDelta();
      }
      before.push_back(s);
      return true;
    });
  }
  for (RectTransform* rt : roots) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  for (const Seen& s : before) {
    Transform* t = s.t.get();
    // Objects that did not survive the rebuild have nothing to compare.
    if (!t) continue;
    bool same = SameBits(s.local, t->localPosition()) && SameBits(s.scale, t->localScale());
    if (RectTransform* rt = t->gameObject()->rectTransform())
      same = same && SameBits(s.anchorMin, rt->anchorMin()) && SameBits(s.anchorMax, rt->anchorMax()) &&
             SameBits(s.pivot, rt->pivot()) && SameBits(s.anchored, rt->anchoredPosition()) &&
             SameBits(s.sizeDelta, rt->sizeDelta());
    if (!same) {
      Debug::LogError("Layout is stale: a full pass moves '" + t->GetPath() + "', so a change did not mark it");
      std::abort();
    }
  }
  // The check's own pass found nothing to do: nothing is left waiting.
  pending_.clear();
  ClearPendingSeen();
}

// ---- draw order -------------------------------------------------------------------------------

bool UISystem::DrawOrderCurrent() const {
  if (drawOrderStale_ || drawOrderVersion_ != ctx_.structureVersion()) return false;
  if (canvasesSeen_.size() != canvases_.size()) return false;
  for (size_t i = 0; i < canvases_.size(); ++i) {
    const CanvasSeen& s = canvasesSeen_[i];
    const Canvas* c = canvases_[i].canvas;
    if (s.canvas != c || s.sortingOrder != c->sortingOrder || s.overrideSorting != c->overrideSorting ||
        s.renderMode != c->renderMode)
      return false;
  }
  return true;
}

// Flattens each drawn canvas into nodes, parents before children, that point by index range into
// shared lists. Active and enabled states are baked in, so a change to them must reach the stale
// flag or the structure version. Alpha, clips and mask settings are deliberately not stored here,
// since EvaluateDrawList reads them anew.
void UISystem::RebuildDrawOrder() {
  ++drawOrderBuilds_;
  walkRoots_.clear();
  walkNodes_.clear();
  walkGraphics_.clear();
  walkGroups_.clear();
  walkMasks_.clear();
  canvasesSeen_.clear();
  for (const auto& e : canvases_)
    canvasesSeen_.push_back({e.canvas, e.canvas->sortingOrder, e.canvas->overrideSorting, e.canvas->renderMode});
  for (Canvas* root : SortedDrawRoots()) {
    WalkRoot wr{root, root->EffectiveSortingOrder(), static_cast<uint32_t>(walkNodes_.size()), 0};
    auto walk = [&](auto&& self, GameObject* obj, int level) -> void {
      // An inactive object hides its whole subtree, so the walk does not go below it.
      if (!obj->activeSelf()) return;
      WalkNode node{obj, level, static_cast<uint32_t>(walkGraphics_.size()), 0, static_cast<uint32_t>(walkGroups_.size()), 0,
                    static_cast<uint32_t>(walkMasks_.size()), 0, false};
      for (const auto& comp : obj->components()) {
        Component* c = comp.get();
        if (!c->enabled() || c->IsDestroyRequested()) continue;
        uint32_t k = c->kinds();
        if (k & kKindGraphic) {
          walkGraphics_.push_back(static_cast<Graphic*>(c));
        } else if (k & kKindCanvasGroup) {
          if (level > 0) walkGroups_.push_back(static_cast<CanvasGroup*>(c));  // the root's are read above it
        } else if (k & kKindMask) {
          node.clips = true;
          walkMasks_.push_back(static_cast<Mask*>(c));
        } else if (k & kKindRectMask2D) {
          node.clips = true;
        } else if ((k & kKindCanvas) && level > 0 && static_cast<Canvas*>(c)->overrideSorting) {
          // Drawn on its own, in its own order.
          walkGraphics_.resize(node.firstGraphic);
          walkGroups_.resize(node.firstGroup);
          walkMasks_.resize(node.firstMask);
          return;
        }
      }
      node.graphicCount = static_cast<uint32_t>(walkGraphics_.size()) - node.firstGraphic;
      node.groupCount = static_cast<uint32_t>(walkGroups_.size()) - node.firstGroup;
      node.maskCount = static_cast<uint32_t>(walkMasks_.size()) - node.firstMask;
      walkNodes_.push_back(node);
      for (Transform* child : obj->transform()->children()) self(self, child->gameObject(), level + 1);
    };
    walk(walk, root->gameObject(), 0);
    wr.nodeCount = static_cast<uint32_t>(walkNodes_.size()) - wr.firstNode;
    walkRoots_.push_back(wr);
  }
  drawOrderVersion_ = ctx_.structureVersion();
  drawOrderStale_ = false;
}

// Runs over the kept nodes without recursion. The slot states[level] holds the state of the latest
// node at that level, and since parents come first, states[level - 1] is always the node's own
// parent. For levels 0, 1, 2, 1 the last node reads slot 0 and ignores what level 2 left behind.
void UISystem::EvaluateDrawList(std::vector<DrawItem>& out) {
  out.clear();
  int depth = 0;
  std::vector<WalkState> states;
  for (const WalkRoot& wr : walkRoots_) {
    WalkState start = StartState(wr.canvas->gameObject());
    for (uint32_t n = wr.firstNode; n < wr.firstNode + wr.nodeCount; ++n) {
      const WalkNode& node = walkNodes_[n];
      WalkState st = node.level == 0 ? start : states[static_cast<size_t>(node.level - 1)];
      // An object's own groups act on its own graphics, so they are applied before the items are
      // made.
      for (uint32_t i = node.firstGroup; i < node.firstGroup + node.groupCount; ++i) ApplyGroup(st, walkGroups_[i]);
      bool hideOwn = false;
      for (uint32_t i = node.firstMask; i < node.firstMask + node.maskCount; ++i)
        if (!walkMasks_[i]->showMaskGraphic) hideOwn = true;
      for (uint32_t i = node.firstGraphic; i < node.firstGraphic + node.graphicCount; ++i) {
        DrawItem item;
        item.graphic = walkGraphics_[i];
        item.canvas = wr.canvas;
        item.sortingOrder = wr.sortingOrder;
        // Counts on across canvases, so a higher depth is always drawn later within the frame.
        item.depth = depth++;
        item.clipped = st.clipped && item.graphic->maskable;
        item.clip = st.clip;
        // A hidden mask graphic stays in the list with alpha 0: Draw skips it, but it can still be
        // hit by ray casts.
        item.alpha = hideOwn ? 0.0f : st.alpha;
        item.blocksRaycasts = st.blocks;
        item.graphic->depth_ = item.depth;
        out.push_back(item);
      }
      Rect r;
      // Applied after the object's own items, so a mask clips its descendants and not its own
      // graphic.
      if (node.clips && MaskRect(node.object, r)) {
        st.clip = st.clipped ? Intersect(st.clip, r) : r;
        st.clipped = true;
      }
      if (states.size() <= static_cast<size_t>(node.level)) states.resize(static_cast<size_t>(node.level) + 1);
      states[static_cast<size_t>(node.level)] = st;
    }
  }
}

// Must give exactly what RebuildDrawOrder and EvaluateDrawList give together, so a change of rules
// there has to be repeated here. It tests types by dynamic_cast instead of kind bits, and leaves
// each graphic's depth_ untouched.
std::vector<DrawItem> UISystem::WalkDrawListFresh() {
  std::vector<DrawItem> out;
  int depth = 0;
  for (Canvas* root : SortedDrawRoots()) {
    WalkState start = StartState(root->gameObject());
    int order = root->EffectiveSortingOrder();
    // The state is passed by value, so what one child adds never reaches its siblings.
    auto walk = [&](auto&& self, GameObject* obj, WalkState st, bool isRoot) -> void {
      if (!obj->activeSelf()) return;
      bool hideOwn = false, masks = false;
      size_t firstGraphic = out.size();
      for (const auto& comp : obj->components()) {
        Component* c = comp.get();
        if (!c->enabled() || c->IsDestroyRequested()) continue;
        if (auto* gr = dynamic_cast<Graphic*>(c)) {
          DrawItem item;
          item.graphic = gr;
          item.canvas = root;
          item.sortingOrder = order;
          out.push_back(item);
        } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) {
          if (!isRoot) ApplyGroup(st, cg);
        } else if (auto* m = dynamic_cast<Mask*>(c)) {
          masks = true;
          if (!m->showMaskGraphic) hideOwn = true;
        } else if (dynamic_cast<RectMask2D*>(c)) {
          masks = true;
        } else if (auto* cv = dynamic_cast<Canvas*>(c); cv && !isRoot && cv->overrideSorting) {
          out.resize(firstGraphic);
          return;
        }
      }
      for (size_t i = firstGraphic; i < out.size(); ++i) {
        DrawItem& item = out[i];
        item.depth = depth++;
        item.clipped = st.clipped && item.graphic->maskable;
        item.clip = st.clip;
        item.alpha = hideOwn ? 0.0f : st.alpha;
        item.blocksRaycasts = st.blocks;
      }
      Rect r;
      if (masks && MaskRect(obj, r)) {
        st.clip = st.clipped ? Intersect(st.clip, r) : r;
        st.clipped = true;
      }
      for (Transform* child : obj->transform()->children()) self(self, child->gameObject(), st, false);
    };
    walk(walk, root->gameObject(), start, true);
  }
  return out;
}

// The returned reference is to drawList_, which the next call refills; BuildDrawList hands out a
// copy for callers that keep it.
const std::vector<DrawItem>& UISystem::CurrentDrawList() {
  if (!DrawOrderCurrent()) RebuildDrawOrder();
  EvaluateDrawList(drawList_);
  if (ctx_.options().verifyCaches) {
    std::vector<DrawItem> fresh = WalkDrawListFresh();
    bool same = fresh.size() == drawList_.size();
    for (size_t i = 0; same && i < fresh.size(); ++i) {
      const DrawItem &a = fresh[i], &b = drawList_[i];
      same = a.graphic == b.graphic && a.canvas == b.canvas && a.sortingOrder == b.sortingOrder && a.depth == b.depth &&
             a.clipped == b.clipped && SameBits(a.clip, b.clip) && SameBits(a.alpha, b.alpha) &&
             a.blocksRaycasts == b.blocksRaycasts;
    }
    if (!same) {
      Debug::LogError("UI draw order is stale: a walk from scratch finds " + std::to_string(fresh.size()) +
                      " graphics where the kept one finds " + std::to_string(drawList_.size()));
      std::abort();
    }
  }
  return drawList_;
}

std::vector<DrawItem> UISystem::BuildDrawList() { return CurrentDrawList(); }

// World space is already screen pixels, so vertices need only the local-to-world matrix and no
// projection.
void UISystem::Draw(Painter& painter) {
  const std::vector<DrawItem>& items = CurrentDrawList();
  std::vector<PaintVertex> verts;
  std::vector<uint32_t> indices;
  for (const DrawItem& item : items) {
    Graphic* g = item.graphic;
    Color tint = g->canvasRendererColor();
    float alpha = item.alpha * tint.a;
    if (alpha <= 0) continue;
    // An empty clip would let nothing through, so the mesh is not even fetched.
    if (item.clipped && (item.clip.width <= 0 || item.clip.height <= 0)) continue;
    const VertexHelper& mesh = g->GetMesh();
    if (mesh.indices().empty()) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    Matrix4x4 m = rt->localToWorldMatrix();
    verts.clear();
    verts.reserve(mesh.vertices().size());
    for (const UIVertex& v : mesh.vertices()) {
      Vector4 p = m * Vector4(v.position, 1);
      Color c(v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * alpha);
      verts.push_back({{p.x, p.y}, v.uv0, c});
    }
    indices.assign(mesh.indices().begin(), mesh.indices().end());
    // Every skip comes before this point, so each pushed clip is popped again.
    if (item.clipped) painter.PushClip(item.clip);
    painter.DrawTriangles(verts, indices, g->mainTexture());
    if (item.clipped) painter.PopClip();
  }
}

// Walks the list backwards, so what was drawn last is hit first. Hits are added to whatever out
// already holds, and the walk goes on past the first hit.
void UISystem::RaycastGraphics(Vector2 point, std::vector<RaycastResult>& out, BaseRaycaster* module) {
  const std::vector<DrawItem>& items = CurrentDrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget || !it->blocksRaycasts || !g->isActiveAndEnabled()) continue;
    // A graphic cannot be hit where a mask cuts it away, even if the point is inside its rect.
    if (it->clipped && !it->clip.Contains(point)) continue;
    if (!g->Raycast(point)) continue;
    RaycastResult r;
    r.gameObject.Reset(g->gameObject());
    r.module = module;
    r.sortingOrder = it->sortingOrder;
    r.depth = it->depth;
    r.screenPosition = point;
    r.worldPosition = {point.x, point.y, 0};
    r.worldNormal = {0, 0, -1};
    out.push_back(r);
  }
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Canvas, "Engine.Canvas")
ENGINE_REGISTER_COMPONENT(Engine::CanvasScaler, "Engine.CanvasScaler")
ENGINE_REGISTER_COMPONENT(Engine::CanvasGroup, "Engine.CanvasGroup")

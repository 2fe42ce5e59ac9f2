#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/render/overlay.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/mask.h"

namespace Engine {

// ---- Canvas -----------------------------------------------------------------------------------

namespace {
Canvas* EnabledCanvasOn(const GameObject* g) {
  for (Canvas* c : g->GetComponents<Canvas>())
    if (c->enabled()) return c;
  return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (EnabledCanvasOn(t->gameObject())) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = EnabledCanvasOn(t->gameObject())) root = c;
  return root;
}

int Canvas::EffectiveSortingOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = EnabledCanvasOn(t->gameObject())) return c->EffectiveSortingOrder();
  return sortingOrder;
}

void Canvas::UpdateRootRect() {
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas()) return;
  Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) SetScaleFactor(scaler->ComputeScale(screen));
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

void Canvas::OnEnable() {
  UISystem::Get().AddCanvas(this);
  UpdateRootRect();
}

void Canvas::OnDisable() {
  if (auto* ctx = Context::CurrentOrNull())
    if (auto* ui = ctx->Find<UISystem>()) ui->RemoveCanvas(this);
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
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blend in log space so that matching halfway treats doubling and halving alike.
  float w = Mathf::Clamp01(matchWidthOrHeight);
  float logScale = (1 - w) * std::log2(sx) + w * std::log2(sy);
  return std::pow(2.0f, logScale);
}

void CanvasScaler::Handle() {
  if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) c->UpdateRootRect();
}

// ---- CanvasGroup ------------------------------------------------------------------------------

namespace {
template <class F>
void VisitGroups(const GameObject* g, F&& f) {
  for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* cg : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!cg->enabled()) continue;
      f(cg);
      if (cg->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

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

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& localPoint) {
  if (!rect) return false;
  Matrix4x4 m = rect->localToWorldMatrix();
  // The screen ray runs along z; meet it with the rect's plane, then go to local space.
  Vector3 origin(m[3]);
  Vector3 normal = glm::normalize(Vector3(m * Vector4(0, 0, 1, 0)));
  if (std::fabs(normal.z) < 1e-6f) return false;
  float z = origin.z - (normal.x * (screenPoint.x - origin.x) + normal.y * (screenPoint.y - origin.y)) / normal.z;
  Vector4 local = glm::inverse(m) * Vector4(screenPoint.x, screenPoint.y, z, 1);
  localPoint = {local.x, local.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
  Vector2 p;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, p)) return false;
  Rect r = rect->rect();
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

Vector2 WorldToScreenPoint(const Vector3& worldPoint) { return {worldPoint.x, worldPoint.y}; }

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
  Rect r = rect->rect();
  Vector3 w = rect->TransformPoint({r.center().x, r.center().y, 0});
  return {w.x, w.y};
}

}  // namespace RectTransformUtility

// ---- UISystem ---------------------------------------------------------------------------------

namespace {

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

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Clip rectangle of a mask component on the object, if any.
bool MaskRect(const GameObject* g, Rect& out) {
  RectTransform* rt = g->rectTransform();
  if (!rt) return false;
  for (auto* m : g->GetComponents<RectMask2D>()) {
    if (!m->enabled()) continue;
    Rect r = RectTransformUtility::ScreenRect(rt);
    Vector3 s = rt->lossyScale();
    r.x += m->padding.x * s.x;
    r.y += m->padding.y * s.y;
    r.width -= (m->padding.x + m->padding.z) * s.x;
    r.height -= (m->padding.y + m->padding.w) * s.y;
    r.width = std::max(0.0f, r.width);
    r.height = std::max(0.0f, r.height);
    out = r;
    return true;
  }
  for (auto* m : g->GetComponents<Mask>()) {
    if (!m->enabled()) continue;
    out = RectTransformUtility::ScreenRect(rt);
    return true;
  }
  return false;
}

// Order of an object in the loaded scenes' hierarchies: a path of indices.
std::vector<int> HierarchyKey(const GameObject* g) {
  std::vector<int> key;
  const Transform* t = g->transform();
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

struct WalkState {
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;
  Rect clip;
};

}  // namespace

UISystem::UISystem(Context& ctx) : ctx_(ctx) {
  raycaster_ = std::make_unique<GraphicRaycaster>(*this);
  ctx_.Get<RaycasterRegistry>().Add(raycaster_.get());
  overlayId_ = ctx_.Get<OverlayRegistry>().Add(kOverlayOrder, [this](Painter& p) { Draw(p); });
  hooks_.push_back(ctx_.AddFrameHook(FramePhase::BeforeUpdate, 0, [this] {
    for (auto& e : canvases_)
      if (e.canvas->isRootCanvas()) e.canvas->UpdateRootRect();
    EventSystem* es = EventSystem::current();
    if (es && es->isActiveAndEnabled()) es->Process();
  }));
  hooks_.push_back(ctx_.AddFrameHook(FramePhase::LateUpdate, 1000, [this] { UpdateLayout(); }));
}

UISystem::~UISystem() {
  for (int h : hooks_) ctx_.RemoveFrameHook(h);
  if (auto* o = ctx_.Find<OverlayRegistry>()) o->Remove(overlayId_);
  if (auto* r = ctx_.Find<RaycasterRegistry>()) r->Remove(raycaster_.get());
}

void UISystem::AddCanvas(Canvas* c) {
  for (auto& e : canvases_)
    if (e.canvas == c) return;
  canvases_.push_back({c, nextOrder_++});
}

void UISystem::RemoveCanvas(Canvas* c) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [c](const Entry& e) { return e.canvas == c; }),
                  canvases_.end());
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
    if (!c->isActiveAndEnabled() || c->renderMode == RenderMode::WorldSpace) continue;
    if (!c->isRootCanvas() && !c->overrideSorting) continue;
    items.push_back({c, c->EffectiveSortingOrder(), HierarchyKey(c->gameObject())});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  for (auto& i : items) out.push_back(i.canvas);
  return out;
}

void UISystem::UpdateLayout() {
  for (auto& e : canvases_) {
    Canvas* c = e.canvas;
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    c->UpdateRootRect();
    if (RectTransform* rt = c->rectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  }
}

std::vector<DrawItem> UISystem::BuildDrawList() {
  std::vector<DrawItem> out;
  int depth = 0;
  for (Canvas* root : SortedDrawRoots()) {
    WalkState start;
    const GameObject* g = root->gameObject();
    start.alpha = CanvasGroup::GroupAlpha(g);
    start.blocks = CanvasGroup::GroupsBlockRaycasts(g);
    // Masks above an overriding nested canvas still clip it.
    for (Transform* t = g->transform()->parent(); t; t = t->parent()) {
      Rect r;
      if (MaskRect(t->gameObject(), r)) {
        start.clip = start.clipped ? Intersect(start.clip, r) : r;
        start.clipped = true;
      }
    }
    int order = root->EffectiveSortingOrder();
    // The root's own groups are already in `start`; the walk applies groups of the objects below it.
    auto walk = [&](auto&& self, GameObject* obj, WalkState st, bool isRoot) -> void {
      if (!obj->activeSelf()) return;
      // One pass over the components: this runs for every element on every draw and ray cast.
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
          if (isRoot) continue;  // the root's groups are in `start`
          if (cg->ignoreParentGroups) {
            st.alpha = cg->alpha;
            st.blocks = cg->blocksRaycasts;
          } else {
            st.alpha *= cg->alpha;
            st.blocks = st.blocks && cg->blocksRaycasts;
          }
        } else if (auto* m = dynamic_cast<Mask*>(c)) {
          masks = true;
          if (!m->showMaskGraphic) hideOwn = true;
        } else if (dynamic_cast<RectMask2D*>(c)) {
          masks = true;
        } else if (auto* cv = dynamic_cast<Canvas*>(c); cv && !isRoot && cv->overrideSorting) {
          out.resize(firstGraphic);  // drawn on its own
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
        item.graphic->depth_ = item.depth;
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

void UISystem::Draw(Painter& painter) {
  std::vector<DrawItem> items = BuildDrawList();
  std::vector<PaintVertex> verts;
  std::vector<uint32_t> indices;
  for (const DrawItem& item : items) {
    Graphic* g = item.graphic;
    Color tint = g->canvasRendererColor();
    float alpha = item.alpha * tint.a;
    if (alpha <= 0) continue;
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
    if (item.clipped) painter.PushClip(item.clip);
    painter.DrawTriangles(verts, indices, g->mainTexture());
    if (item.clipped) painter.PopClip();
  }
}

void UISystem::RaycastGraphics(Vector2 point, std::vector<RaycastResult>& out, BaseRaycaster* module) {
  std::vector<DrawItem> items = BuildDrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget || !it->blocksRaycasts || !g->isActiveAndEnabled()) continue;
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

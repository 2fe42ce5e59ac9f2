/*
 * Builds, caches and hit-tests the mesh of a UI element, and runs its colour fades. Setters only
 * mark the mesh dirty; GetMesh rebuilds it when it is next needed, by calling OnPopulateMesh and
 * then the mesh modifiers. Fades change the separate renderer colour in Update, so they cause no
 * rebuild.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"

namespace Engine {

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
  int start = currentVertCount();
  for (int i = 0; i < 4; ++i) AddVert(quad[i]);
  // The two triangles share the diagonal from vertex 0 to vertex 2. Adding start lets quads be
  // appended to a mesh that already has vertices.
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddQuad(const Vector2& mn, const Vector2& mx, const Color& color, const Vector2& uvMin,
                           const Vector2& uvMax) {
  UIVertex q[4];
  q[0] = {{mn.x, mn.y, 0}, color, {uvMin.x, uvMin.y}};
  q[1] = {{mn.x, mx.y, 0}, color, {uvMin.x, uvMax.y}};
  q[2] = {{mx.x, mx.y, 0}, color, {uvMax.x, uvMax.y}};
  q[3] = {{mx.x, mn.y, 0}, color, {uvMax.x, uvMin.y}};
  AddUIVertexQuad(q);
}

// The search begins at the graphic's own object, and a disabled canvas or one about to be
// destroyed is passed over.
Canvas* Graphic::canvas() const {
  for (Transform* t = transform(); t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (c->IsKind(kKindCanvas) && c->enabled() && !c->IsDestroyRequested()) return static_cast<Canvas*>(c.get());
  return nullptr;
}

void Graphic::SetLayoutDirty() {
  layoutDirty_ = true;
  // rectTransform() goes through the game object, so without one only the flag is set.
  if (gameObject()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  vh.AddQuad(r.min(), r.max(), color_, {0, 0}, {1, 1});
}

Rect Graphic::GetPixelAdjustedRect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect{};
}

void Graphic::OnEnable() { SetAllDirty(); }
void Graphic::OnDisable() { depth_ = -1; }

void Graphic::Update() {
  if (!fading_) return;
  const Clock& clock = Context::Current().clock();
  fadeElapsed_ += static_cast<float>(fadeIgnoreTimeScale_ ? clock.unscaledDeltaTime : clock.deltaTime);
  float t = fadeDuration_ > 0 ? Mathf::Clamp01(fadeElapsed_ / fadeDuration_) : 1.0f;
  Color c = Color::Lerp(fadeFrom_, fadeTo_, t);
  // Channels that are not fading keep their present value, even if it was set during the fade. A 2
  // second fade is at t = 0.25 after half a second.
  Color out = rendererColor_;
  if (fadeRGB_) { out.r = c.r; out.g = c.g; out.b = c.b; }
  if (fadeAlpha_) out.a = c.a;
  rendererColor_ = out;
  if (t >= 1) fading_ = false;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (!useRGB && !useAlpha) return;
  Color to = target;
  if (!useRGB) { to.r = rendererColor_.r; to.g = rendererColor_.g; to.b = rendererColor_.b; }
  if (!useAlpha) to.a = rendererColor_.a;
  // Update does not advance a fade on an inactive graphic, so the target is applied at once there.
  if (duration <= 0 || !isActiveAndEnabled()) {
    rendererColor_ = to;
    fading_ = false;
    return;
  }
  fading_ = true;
  fadeIgnoreTimeScale_ = ignoreTimeScale;
  // Starting from the current colour lets a new fade take over a running one without a jump.
  fadeFrom_ = rendererColor_;
  fadeTo_ = to;
  fadeDuration_ = duration;
  fadeElapsed_ = 0;
  fadeAlpha_ = useAlpha;
  fadeRGB_ = useRGB;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, local)) return false;
  Rect r = rt->rect();
  // Padding moves the edges inwards: with xMin 0 and a left padding of 10, hits begin at x = 10,
  // and with -10 they begin at -10.
  float x0 = r.xMin() + raycastPadding.x, y0 = r.yMin() + raycastPadding.y;
  float x1 = r.xMax() - raycastPadding.z, y1 = r.yMax() - raycastPadding.w;
  return local.x >= x0 && local.x <= x1 && local.y >= y0 && local.y <= y1;
}

void Graphic::Rebuild() {
  VertexHelper vh;
  OnPopulateMesh(vh);
  // Modifiers run in component order, each working on the result of the one before.
  for (auto& c : gameObject()->components()) {
    if (c->IsDestroyRequested() || !c->isActiveAndEnabled()) continue;
    if (auto* m = dynamic_cast<IMeshModifier*>(c.get())) m->ModifyMesh(vh);
  }
  mesh_ = std::move(vh);
  verticesDirty_ = false;
  if (RectTransform* rt = rectTransform()) lastRect_ = rt->rect();
}

const VertexHelper& Graphic::GetMesh() {
  RectTransform* rt = rectTransform();
  // Comparing with the rect of the last build catches a resize that nobody marked as dirty.
  if (verticesDirty_ || MeshStale() || (rt && !(rt->rect() == lastRect_))) Rebuild();
  return mesh_;
}

}  // namespace Engine

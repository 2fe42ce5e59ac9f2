/*
 * Builds the meshes of sprite and raw texture elements. Image picks a generator by type: a plain
 * quad, a nine-part grid that keeps its borders, or a partial fill. These work in rect-local units
 * and map positions to the sprite's part of its texture through OuterUV. DrawingRect fits the rect
 * to the sprite's aspect ratio and is shared by drawing and the alpha hit test, so both agree on
 * where the picture is. RawImage draws one quad with a uv rectangle of its own.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace Engine {

namespace {
constexpr float kReferencePixelsPerUnit = 100;

// The sprite's uv rectangle in its texture (origin bottom left).
void OuterUV(const Sprite* s, Vector2& uvMin, Vector2& uvMax) {
  // Without a usable texture the full uv range is returned, which also avoids a division by zero.
  if (!s || !s->texture || s->texture->width() == 0 || s->texture->height() == 0) {
    uvMin = {0, 0};
    uvMax = {1, 1};
    return;
  }
  float w = static_cast<float>(s->texture->width()), h = static_cast<float>(s->texture->height());
  // In a texture 256 wide, a sprite at x 64 with width 64 gets u from 0.25 to 0.5.
  uvMin = {s->rect.x / w, s->rect.y / h};
  uvMax = {(s->rect.x + s->rect.width) / w, (s->rect.y + s->rect.height) / h};
}

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return a + (b - a) * t; }

// Where a ray from `c` at `angle` (radians) leaves the rect.
Vector2 RayExit(const Rect& r, Vector2 c, float angle) {
  // The direction has length 1, so t is a distance. The smallest t over the edges the ray heads
  // for is the first one it meets.
  Vector2 d(std::cos(angle), std::sin(angle));
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
  // If no edge was found or the exit lies behind the start, the start point itself is returned.
  if (t > 1e29f || t < 0) t = 0;
  return c + d * t;
}
}  // namespace

// Sprite pixels per rect unit. A sprite with 200 pixels per unit and a multiplier of 1 gives 2, so
// 200 of its pixels cover 100 units.
float Image::pixelsPerUnit() const {
  float spritePpu = sprite_ ? sprite_->pixelsPerUnit : kReferencePixelsPerUnit;
  if (spritePpu <= 0) spritePpu = kReferencePixelsPerUnit;
  return spritePpu / kReferencePixelsPerUnit * pixelsPerUnitMultiplier_;
}

const Texture2D* Image::mainTexture() const {
  auto s = overrideSprite();
  return s ? s->texture.get() : nullptr;
}

void Image::SetNativeSize() {
  auto s = overrideSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  float ppu = pixelsPerUnit();
  // Bringing the anchors together makes sizeDelta the element's full size, not an addition to a
  // stretched one.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({s->rect.width / ppu, s->rect.height / ppu});
}

float Image::preferredWidth() const {
  auto s = overrideSprite();
  if (!s) return 0;
  // A stretchable sprite asks only for room for its borders: 10 left and 10 right at one pixel per
  // unit give 20.
  if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border.x + s->border.z) / pixelsPerUnit();
  return s->rect.width / pixelsPerUnit();
}

float Image::preferredHeight() const {
  auto s = overrideSprite();
  if (!s) return 0;
  if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border.y + s->border.w) / pixelsPerUnit();
  return s->rect.height / pixelsPerUnit();
}

Rect Image::DrawingRect(bool keepAspect) const {
  Rect r = GetPixelAdjustedRect();
  auto s = overrideSprite();
  if (!keepAspect || !s || s->rect.width <= 0 || s->rect.height <= 0 || r.width <= 0 || r.height <= 0) return r;
  float spriteRatio = s->rect.width / s->rect.height;
  float rectRatio = r.width / r.height;
  Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f);
  // A 200 by 100 sprite in a 100 by 100 rect has ratio 2 against 1, so the height becomes 50. A
  // pivot of 0.5 then puts half of the spare 50 below it.
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  auto s = overrideSprite();
  switch (type_) {
    case Type::Simple:
      GenerateSimple(vh, preserveAspect_);
      break;
    case Type::Sliced:
    case Type::Tiled:  // drawn as sliced: our sprites are generated to stretch
      if (s && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0)) GenerateSliced(vh);
      else GenerateSimple(vh, false);
      break;
    case Type::Filled:
      GenerateFilled(vh, preserveAspect_);
      break;
  }
}

void Image::GenerateSimple(VertexHelper& vh, bool keepAspect) {
  Rect r = DrawingRect(keepAspect);
  Vector2 uv0, uv1;
  OuterUV(overrideSprite().get(), uv0, uv1);
  vh.AddQuad(r.min(), r.max(), color_, uv0, uv1);
}

void Image::GenerateSliced(VertexHelper& vh) {
  auto s = overrideSprite();
  Rect r = GetPixelAdjustedRect();
  Vector2 uvMin, uvMax;
  OuterUV(s.get(), uvMin, uvMax);
  float ppu = pixelsPerUnit();
  Vector4 b = s->border / ppu;  // left, bottom, right, top in rect units
  // Borders larger than the rect shrink in proportion.
  for (int axis = 0; axis < 2; ++axis) {
    float size = axis == 0 ? r.width : r.height;
    float sum = axis == 0 ? b.x + b.z : b.y + b.w;
    // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, so opposite borders meet
    // and do not overlap.
    if (sum > size && sum > 0) {
      float k = size / sum;
      if (axis == 0) { b.x *= k; b.z *= k; }
      else { b.y *= k; b.w *= k; }
    }
  }
  float tw = static_cast<float>(s->texture ? s->texture->width() : 1);
  float th = static_cast<float>(s->texture ? s->texture->height() : 1);
  float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
  // The uv cuts use the sprite's own border, not the shrunk one, so a narrow rect squeezes the
  // corners instead of cropping them.
  float us[4] = {uvMin.x, uvMin.x + s->border.x / tw, uvMax.x - s->border.z / tw, uvMax.x};
  float vs[4] = {uvMin.y, uvMin.y + s->border.y / th, uvMax.y - s->border.w / th, uvMax.y};
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      // Cells without area are left out, such as those of a missing border or a centre squeezed to
      // nothing.
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      vh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, color_, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
    }
}

void Image::GenerateFilled(VertexHelper& vh, bool keepAspect) {
  if (fillAmount_ <= 0.001f) return;
  Rect r = DrawingRect(keepAspect);
  Vector2 uv0, uv1;
  OuterUV(overrideSprite().get(), uv0, uv1);
  auto uvAt = [&](Vector2 p) {
    // A rect without width or height divides by 1 here, which keeps the uvs finite.
    Vector2 t((p.x - r.x) / (r.width != 0 ? r.width : 1), (p.y - r.y) / (r.height != 0 ? r.height : 1));
    return Lerp2(uv0, uv1, t);
  };
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Vector2 mn = r.min(), mx = r.max();
    int a = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    float len = (mx[a] - mn[a]) * fillAmount_;
    // Origin 1 fills from the right or top: a rect from 0 to 200 filled to 0.25 covers 150 to 200.
    // Taking uvs at the cut corners reveals part of the picture instead of squashing it.
    if (fillOrigin_ == 1) mn[a] = mx[a] - len;
    else mx[a] = mn[a] + len;
    vh.AddQuad(mn, mx, color_, uvAt(mn), uvAt(mx));
    return;
  }
  // Radial fills: a fan from the centre of rotation, clipped by the rect.
  Vector2 center;
  float start = 0, range = 0;  // degrees, counter-clockwise positive
  const float deg = Mathf::Deg2Rad;
  // The mask keeps the origin within 0 to 3, the range of the tables below.
  int o = fillOrigin_ & 3;
  if (fillMethod_ == FillMethod::Radial360) {
    center = r.center();
    range = 360;
    static const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    start = starts[o];
  } else if (fillMethod_ == FillMethod::Radial180) {
    range = 180;
    // The fan turns about the middle of an edge: bottom, left, top, right. From the bottom, a
    // clockwise fill starts at 180 degrees and passes 90 on its way to 0, covering the area above.
    const Vector2 centers[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()},
                                {r.xMax(), r.center().y}};
    static const float cwStarts[4] = {180, 90, 0, -90};
    center = centers[o];
    start = cwStarts[o];
  } else {
    range = 90;
    // A quarter fill turns about a corner, in the order bottom left, top left, top right, bottom
    // right.
    const Vector2 centers[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    static const float cwStarts[4] = {90, 0, -90, 180};
    center = centers[o];
    start = cwStarts[o];
  }
  float sweep = range * fillAmount_;
  float dir = fillClockwise_ ? -1.0f : 1.0f;
  // Counter-clockwise quarter and half fills run from the other end of their range.
  if (!fillClockwise_ && range < 360) start -= range;
  // Boundary points: the sweep's ends and every rect corner strictly inside it.
  std::vector<float> angles{0.0f, sweep};
  // Without a vertex at a corner, the triangle spanning it would cut that corner off.
  const Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  for (const Vector2& c : corners) {
    Vector2 d = c - center;
    // In a quarter fill one corner is the centre itself and has no direction.
    if (glm::dot(d, d) < 1e-8f) continue;
    float a = std::atan2(d.y, d.x) / deg;
    // Measures the corner from the start in the direction of the fill. For a clockwise fill of a
    // square from -90, the top left corner at 135 gives -225, which wraps to 135.
    float rel = (a - start) * dir;
    rel = std::fmod(rel, 360.0f);
    if (rel < 0) rel += 360;
    // The margin keeps out corners that coincide with either end of the sweep, which would add
    // triangles without area.
    if (rel > 0.001f && rel < sweep - 0.001f) angles.push_back(rel);
  }
  // The fan joins neighbouring points, so they must be in sweep order.
  std::sort(angles.begin(), angles.end());
  int ci = vh.currentVertCount();
  vh.AddVert(Vec3(center), color_, uvAt(center));
  for (float rel : angles) {
    Vector2 p = RayExit(r, center, (start + dir * rel) * deg);
    vh.AddVert(Vec3(p), color_, uvAt(p));
  }
  int n = static_cast<int>(angles.size());
  for (int i = 0; i + 1 < n; ++i) vh.AddTriangle(ci, ci + 1 + i, ci + 2 + i);
}

bool Image::Raycast(Vector2 screenPoint) const {
  if (!Graphic::Raycast(screenPoint)) return false;
  // A threshold of zero or less makes the whole padded rect count, with no look at the pixels.
  if (alphaHitTestMinimumThreshold <= 0) return true;
  auto s = overrideSprite();
  if (!s || !s->texture) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, local)) return false;
  Rect r = DrawingRect(preserveAspect_);
  if (r.width <= 0 || r.height <= 0) return false;
  Vector2 t((local.x - r.x) / r.width, (local.y - r.y) / r.height);
  if (t.x < 0 || t.y < 0 || t.x > 1 || t.y > 1) return false;
  // Scaling by the width less one keeps t = 1 on the last pixel: a sprite at x 10 with width 32
  // gives 41, not 42.
  int px = static_cast<int>(s->rect.x + t.x * (s->rect.width - 1));
  int py = static_cast<int>(s->rect.y + t.y * (s->rect.height - 1));
  return s->texture->GetPixel(px, py).a >= alphaHitTestMinimumThreshold;
}

// ---- RawImage ---------------------------------------------------------------------------------

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || !rt) return;
  rt->SetAnchorMax(rt->anchorMin());
  // The size follows the part shown: half the width of a 200 pixel texture gives 100 units.
  rt->SetSizeDelta({texture_->width() * uvRect_.width, texture_->height() * uvRect_.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  vh.AddQuad(r.min(), r.max(), color_, uvRect_.min(), uvRect_.max());
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Image, "Engine.Image")
ENGINE_REGISTER_COMPONENT(Engine::RawImage, "Engine.RawImage")

#include "platform/render/software_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

constexpr int kSub = 256;           // sub-pixel steps per pixel
constexpr float kGuard = 8192.0f;   // vertices further off the target are clipped first

inline uint8_t Byte(float v) {
  v = v <= 0 ? 0 : (v >= 1 ? 1 : v);
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

struct Texel {
  float r, g, b, a;
};

Texel Sample(const Texture2D& t, float u, float v) {
  const int tw = t.width(), th = t.height();
  const auto& px = t.pixels();
  float fx = u * tw - 0.5f, fy = (1.0f - v) * th - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float ax = fx - x0, ay = fy - y0;
  int x1 = std::clamp(x0 + 1, 0, tw - 1), y1 = std::clamp(y0 + 1, 0, th - 1);
  x0 = std::clamp(x0, 0, tw - 1);
  y0 = std::clamp(y0, 0, th - 1);
  const uint8_t* p00 = &px[(static_cast<size_t>(y0) * tw + x0) * 4];
  const uint8_t* p10 = &px[(static_cast<size_t>(y0) * tw + x1) * 4];
  const uint8_t* p01 = &px[(static_cast<size_t>(y1) * tw + x0) * 4];
  const uint8_t* p11 = &px[(static_cast<size_t>(y1) * tw + x1) * 4];
  float w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
  // Colours are weighted by alpha so transparent texels do not bleed their colour in.
  float a = (p00[3] * w00 + p10[3] * w10 + p01[3] * w01 + p11[3] * w11) * (1.0f / 255.0f);
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [&](int c) {
    return (p00[c] * p00[3] * w00 + p10[c] * p10[3] * w10 + p01[c] * p01[3] * w01 + p11[c] * p11[3] * w11) *
           (1.0f / (255.0f * 255.0f)) / a;
  };
  return {ch(0), ch(1), ch(2), a};
}

inline void Blend(uint8_t* d, float r, float g, float b, float a) {
  if (a >= 0.999f) {
    d[0] = Byte(r);
    d[1] = Byte(g);
    d[2] = Byte(b);
    d[3] = 255;
    return;
  }
  if (a <= 0.0f) return;
  float ia = 1.0f - a;
  d[0] = Byte(r * a + d[0] * (1.0f / 255.0f) * ia);
  d[1] = Byte(g * a + d[1] * (1.0f / 255.0f) * ia);
  d[2] = Byte(b * a + d[2] * (1.0f / 255.0f) * ia);
  d[3] = Byte(a + d[3] * (1.0f / 255.0f) * ia);
}

// Sutherland-Hodgman against one axis-aligned limit.
template <class In>
void ClipAxis(std::vector<PaintVertex>& poly, In inside, float limit, int axis) {
  std::vector<PaintVertex> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const PaintVertex& a = poly[i];
    const PaintVertex& b = poly[(i + 1) % poly.size()];
    bool ia = inside(a.position[axis]), ib = inside(b.position[axis]);
    if (ia) out.push_back(a);
    if (ia != ib) {
      float t = (limit - a.position[axis]) / (b.position[axis] - a.position[axis]);
      PaintVertex v;
      v.position = a.position + (b.position - a.position) * t;
      v.uv = a.uv + (b.uv - a.uv) * t;
      v.color = Color::LerpUnclamped(a.color, b.color, t);
      out.push_back(v);
    }
  }
  poly.swap(out);
}

}  // namespace

SoftwarePainter::SoftwarePainter(Texture2D& target) : target_(target) {}

void SoftwarePainter::Clear(const Color& c) {
  uint8_t px[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
  auto& p = target_.pixels();
  if (p.empty()) return;
  std::memcpy(p.data(), px, 4);
  // Doubling copies fill the buffer quickly.
  size_t filled = 4;
  while (filled < p.size()) {
    size_t n = std::min(filled, p.size() - filled);
    std::memcpy(p.data() + filled, p.data(), n);
    filled += n;
  }
}

void SoftwarePainter::PushClip(const Rect& r) {
  IRect cur = clip();
  IRect n{static_cast<int>(std::ceil(r.x - 0.5f)), static_cast<int>(std::ceil(r.y - 0.5f)),
          static_cast<int>(std::ceil(r.xMax() - 0.5f)), static_cast<int>(std::ceil(r.yMax() - 0.5f))};
  n.x0 = std::max(n.x0, cur.x0);
  n.y0 = std::max(n.y0, cur.y0);
  n.x1 = std::min(n.x1, cur.x1);
  n.y1 = std::min(n.y1, cur.y1);
  if (n.x1 < n.x0) n.x1 = n.x0;
  if (n.y1 < n.y0) n.y1 = n.y0;
  clips_.push_back(n);
}

void SoftwarePainter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void SoftwarePainter::DrawTriangles(const std::vector<PaintVertex>& v, const std::vector<uint32_t>& idx,
                                    const Texture2D* tex) {
  if (tex && (tex->width() <= 0 || tex->height() <= 0 || tex->pixels().size() < size_t(tex->width()) * tex->height() * 4))
    tex = nullptr;
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
    const PaintVertex& a = v[idx[i]];
    const PaintVertex& b = v[idx[i + 1]];
    const PaintVertex& c = v[idx[i + 2]];
    auto far = [&](const PaintVertex& p) {
      return !(p.position.x > -kGuard && p.position.x < w + kGuard && p.position.y > -kGuard && p.position.y < h + kGuard);
    };
    if (!far(a) && !far(b) && !far(c)) {
      Triangle(a, b, c, tex);
      continue;
    }
    // Huge or non-finite coordinates: cut the triangle down to the guard band first.
    std::vector<PaintVertex> poly{a, b, c};
    for (auto& p : poly)
      if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y)) poly.clear();
    if (poly.empty()) continue;
    ClipAxis(poly, [](float x) { return x >= -kGuard; }, -kGuard, 0);
    if (poly.size() >= 3) ClipAxis(poly, [&](float x) { return x <= w + kGuard; }, w + kGuard, 0);
    if (poly.size() >= 3) ClipAxis(poly, [](float y) { return y >= -kGuard; }, -kGuard, 1);
    if (poly.size() >= 3) ClipAxis(poly, [&](float y) { return y <= h + kGuard; }, h + kGuard, 1);
    for (size_t k = 1; k + 1 < poly.size(); ++k) Triangle(poly[0], poly[k], poly[k + 1], tex);
  }
}

void SoftwarePainter::Triangle(const PaintVertex& pa, const PaintVertex& pb, const PaintVertex& pc, const Texture2D* tex) {
  const PaintVertex* v0 = &pa;
  const PaintVertex* v1 = &pb;
  const PaintVertex* v2 = &pc;
  auto fx = [](float f) { return static_cast<int64_t>(std::llround(static_cast<double>(f) * kSub)); };
  int64_t x0 = fx(v0->position.x), y0 = fx(v0->position.y);
  int64_t x1 = fx(v1->position.x), y1 = fx(v1->position.y);
  int64_t x2 = fx(v2->position.x), y2 = fx(v2->position.y);
  int64_t area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
  if (area == 0) return;
  if (area < 0) {
    std::swap(v1, v2);
    std::swap(x1, x2);
    std::swap(y1, y2);
    area = -area;
  }
  IRect cl = clip();
  int minX = static_cast<int>(std::max<int64_t>(cl.x0, (std::min({x0, x1, x2})) / kSub - 1));
  int maxX = static_cast<int>(std::min<int64_t>(cl.x1 - 1, (std::max({x0, x1, x2})) / kSub + 1));
  int minY = static_cast<int>(std::max<int64_t>(cl.y0, (std::min({y0, y1, y2})) / kSub - 1));
  int maxY = static_cast<int>(std::min<int64_t>(cl.y1 - 1, (std::max({y0, y1, y2})) / kSub + 1));
  if (minX > maxX || minY > maxY) return;
  ++triangles_;

  // Edge functions; an edge owns the pixels exactly on it when it runs up (or left when flat),
  // so of two triangles sharing an edge only one draws them.
  struct Edge {
    int64_t ax, ay, bx, by;
    int64_t bias;
    int64_t At(int64_t px, int64_t py) const { return (bx - ax) * (py - ay) - (by - ay) * (px - ax) + bias; }
    int64_t StepX() const { return -(by - ay) * kSub; }
    int64_t StepY() const { return (bx - ax) * kSub; }
  };
  auto edge = [](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    int64_t dx = bx - ax, dy = by - ay;
    bool owned = dy > 0 || (dy == 0 && dx < 0);
    return Edge{ax, ay, bx, by, owned ? 0 : -1};
  };
  Edge e0 = edge(x1, y1, x2, y2);  // opposite v0
  Edge e1 = edge(x2, y2, x0, y0);  // opposite v1
  Edge e2 = edge(x0, y0, x1, y1);  // opposite v2

  const Color& c0 = v0->color;
  const Color& c1 = v1->color;
  const Color& c2 = v2->color;
  const bool flat = !tex && c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g && c0.b == c1.b &&
                    c0.b == c2.b && c0.a == c1.a && c0.a == c2.a;
  const float invArea = 1.0f / static_cast<float>(area);
  const int W = width(), H = height();
  uint8_t* pixels = target_.pixels().data();
  uint8_t flatPx[4] = {Byte(c0.r), Byte(c0.g), Byte(c0.b), 255};
  const bool flatOpaque = flat && c0.a >= 0.999f;
  if (flat && c0.a <= 0.0f) return;

  int64_t px0 = static_cast<int64_t>(minX) * kSub + kSub / 2;
  int64_t py = static_cast<int64_t>(minY) * kSub + kSub / 2;
  int64_t r0 = e0.At(px0, py), r1 = e1.At(px0, py), r2 = e2.At(px0, py);
  const int64_t sx0 = e0.StepX(), sx1 = e1.StepX(), sx2 = e2.StepX();
  const int64_t sy0 = e0.StepY(), sy1 = e1.StepY(), sy2 = e2.StepY();
  for (int y = minY; y <= maxY; ++y, r0 += sy0, r1 += sy1, r2 += sy2) {
    int64_t w0 = r0, w1 = r1, w2 = r2;
    uint8_t* row = pixels + static_cast<size_t>(H - 1 - y) * W * 4;
    bool entered = false;
    for (int x = minX; x <= maxX; ++x, w0 += sx0, w1 += sx1, w2 += sx2) {
      if ((w0 | w1 | w2) < 0) {
        if (entered) break;  // convex: the span has ended
        continue;
      }
      entered = true;
      uint8_t* d = row + static_cast<size_t>(x) * 4;
      if (flatOpaque) {
        std::memcpy(d, flatPx, 4);
        continue;
      }
      if (flat) {
        Blend(d, c0.r, c0.g, c0.b, c0.a);
        continue;
      }
      // The bias only decides ownership; leave it out of the weights.
      float l0 = static_cast<float>(w0 - e0.bias) * invArea;
      float l1 = static_cast<float>(w1 - e1.bias) * invArea;
      float l2 = 1.0f - l0 - l1;
      float r = c0.r * l0 + c1.r * l1 + c2.r * l2;
      float g = c0.g * l0 + c1.g * l1 + c2.g * l2;
      float b = c0.b * l0 + c1.b * l1 + c2.b * l2;
      float a = c0.a * l0 + c1.a * l1 + c2.a * l2;
      if (tex) {
        float u = v0->uv.x * l0 + v1->uv.x * l1 + v2->uv.x * l2;
        float v = v0->uv.y * l0 + v1->uv.y * l1 + v2->uv.y * l2;
        Texel t = Sample(*tex, u, v);
        r *= t.r;
        g *= t.g;
        b *= t.b;
        a *= t.a;
      }
      Blend(d, r, g, b, a);
    }
  }
}

}  // namespace Engine

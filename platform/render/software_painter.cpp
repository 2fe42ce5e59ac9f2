#include "platform/render/software_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/render/software_painter_kernels.h"
#include "platform/render/software_painter_workers.h"

namespace Engine {

namespace {

using PaintKernels::Column;
using PaintKernels::Tap;

constexpr int kSub = 256;           // sub-pixel steps per pixel
constexpr float kGuard = 8192.0f;   // vertices further off the target are clipped first
// Draws covering fewer pixels than this are not worth waking the workers for.
constexpr int64_t kParallelPixels = 24 * 1024;
constexpr int kMinBandRows = 8;
// A band of rows that every draw of a held frame passes over before the next band: about what
// stays in a core's own cache.
constexpr int64_t kCacheBandBytes = 128 * 1024;

inline uint8_t Byte(float v) {
  v = v <= 0 ? 0 : (v >= 1 ? 1 : v);
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

inline int64_t Fix(float f) { return static_cast<int64_t>(std::llround(static_cast<double>(f) * kSub)); }

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Along a row an edge function goes r, r + s, r + 2s...: the first step where it is at least
// zero (s > 0, r < 0) and the last (s < 0, r >= 0). A float quotient, then checked exactly.
inline int64_t FirstInside(int64_t r, int64_t s) {
  int64_t k = static_cast<int64_t>(static_cast<double>(-r) / static_cast<double>(s));
  while (r + k * s < 0) ++k;
  while (k > 0 && r + (k - 1) * s >= 0) --k;
  return k;
}
inline int64_t LastInside(int64_t r, int64_t s) {
  int64_t k = static_cast<int64_t>(static_cast<double>(r) / static_cast<double>(-s));
  while (k > 0 && r + k * s < 0) --k;
  while (r + (k + 1) * s >= 0) ++k;
  return k;
}

inline bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
inline bool InUnit(const Color& c) {
  return c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a >= 0 && c.a <= 1;
}
inline uint32_t Packed(const uint8_t (&px)[4]) {
  uint32_t v;
  std::memcpy(&v, px, 4);
  return v;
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

// Edge functions in sub-pixel steps; an edge owns the pixels exactly on it when it runs up (or
// left when flat), so of two triangles sharing an edge only one draws them.
struct Edge {
  int64_t ax, ay, bx, by;
  int64_t bias;
  int64_t At(int64_t px, int64_t py) const { return (bx - ax) * (py - ay) - (by - ay) * (px - ax) + bias; }
  int64_t StepX() const { return -(by - ay) * kSub; }
  int64_t StepY() const { return (bx - ax) * kSub; }
  static Edge Of(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    int64_t dx = bx - ax, dy = by - ay;
    bool owned = dy > 0 || (dy == 0 && dx < 0);
    return Edge{ax, ay, bx, by, owned ? 0 : -1};
  }
};

// A triangle made ready to draw: counter-clockwise, its edges, and its box within the clip.
struct TriSetup {
  const PaintVertex* v[3];
  Edge e[3];  // e[i] is opposite v[i]
  int64_t area = 0;
  int minX = 0, maxX = -1, minY = 0, maxY = -1;

  // False when the triangle has no area or lies outside the clip.
  bool Make(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, const SoftwarePainter::IRect& cl) {
    v[0] = &a;
    v[1] = &b;
    v[2] = &c;
    int64_t x0 = Fix(a.position.x), y0 = Fix(a.position.y);
    int64_t x1 = Fix(b.position.x), y1 = Fix(b.position.y);
    int64_t x2 = Fix(c.position.x), y2 = Fix(c.position.y);
    area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    if (area == 0) return false;
    if (area < 0) {
      std::swap(v[1], v[2]);
      std::swap(x1, x2);
      std::swap(y1, y2);
      area = -area;
    }
    minX = static_cast<int>(std::max<int64_t>(cl.x0, (std::min({x0, x1, x2})) / kSub - 1));
    maxX = static_cast<int>(std::min<int64_t>(cl.x1 - 1, (std::max({x0, x1, x2})) / kSub + 1));
    minY = static_cast<int>(std::max<int64_t>(cl.y0, (std::min({y0, y1, y2})) / kSub - 1));
    maxY = static_cast<int>(std::min<int64_t>(cl.y1 - 1, (std::max({y0, y1, y2})) / kSub + 1));
    if (minX > maxX || minY > maxY) return false;
    e[0] = Edge::Of(x1, y1, x2, y2);
    e[1] = Edge::Of(x2, y2, x0, y0);
    e[2] = Edge::Of(x0, y0, x1, y1);
    return true;
  }
  bool Flat(const Texture2D* tex) const {
    return !tex && SameColor(v[0]->color, v[1]->color) && SameColor(v[0]->color, v[2]->color);
  }
};

// One pixel of a triangle from its weights (the bias left out): colour and texture interpolated
// in float, as the reference draws every pixel.
inline void ShadePixel(uint8_t* d, const TriSetup& t, int64_t w0, int64_t w1, float invArea, const Texture2D* tex) {
  const Color& c0 = t.v[0]->color;
  const Color& c1 = t.v[1]->color;
  const Color& c2 = t.v[2]->color;
  float l0 = static_cast<float>(w0) * invArea;
  float l1 = static_cast<float>(w1) * invArea;
  float l2 = 1.0f - l0 - l1;
  float r = c0.r * l0 + c1.r * l1 + c2.r * l2;
  float g = c0.g * l0 + c1.g * l1 + c2.g * l2;
  float b = c0.b * l0 + c1.b * l1 + c2.b * l2;
  float a = c0.a * l0 + c1.a * l1 + c2.a * l2;
  if (tex) {
    float u = t.v[0]->uv.x * l0 + t.v[1]->uv.x * l1 + t.v[2]->uv.x * l2;
    float v = t.v[0]->uv.y * l0 + t.v[1]->uv.y * l1 + t.v[2]->uv.y * l2;
    Texel s = Sample(*tex, u, v);
    r *= s.r;
    g *= s.g;
    b *= s.b;
    a *= s.a;
  }
  Blend(d, r, g, b, a);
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

bool Far(const PaintVertex& p, float w, float h) {
  return !(p.position.x > -kGuard && p.position.x < w + kGuard && p.position.y > -kGuard && p.position.y < h + kGuard);
}

// Triangles with a vertex far off the target (or not finite) cut down to the guard band; `emit`
// gets the pieces.
template <class Emit>
void GuardClip(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, float w, float h, Emit emit) {
  std::vector<PaintVertex> poly{a, b, c};
  for (auto& p : poly)
    if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y)) return;
  ClipAxis(poly, [](float x) { return x >= -kGuard; }, -kGuard, 0);
  if (poly.size() >= 3) ClipAxis(poly, [&](float x) { return x <= w + kGuard; }, w + kGuard, 0);
  if (poly.size() >= 3) ClipAxis(poly, [](float y) { return y >= -kGuard; }, -kGuard, 1);
  if (poly.size() >= 3) ClipAxis(poly, [&](float y) { return y <= h + kGuard; }, h + kGuard, 1);
  for (size_t k = 1; k + 1 < poly.size(); ++k) emit(poly[0], poly[k], poly[k + 1]);
}

// What each row of a texture holds, worked out once per change of its pixels: the texels that
// are not clear ([first, end)) and whether all of them are opaque. Lets a textured span leave
// out what draws nothing and skip the blend where nothing shows through.
struct TexelRows {
  int id = 0;
  uint64_t version = 0;
  int w = 0, h = 0;
  const uint8_t* data = nullptr;
  std::vector<int32_t> first, end;
  std::vector<uint8_t> opaque;
  std::vector<uint8_t> uniform;  // not clear anywhere, and every texel the same
  bool allOpaque = true;
};

std::shared_ptr<const TexelRows> RowsOf(const Texture2D& t) {
  // Textures by instance id; entries held by a frame's draws outlive a clean-up.
  thread_local std::unordered_map<int, std::shared_ptr<const TexelRows>> known;
  const uint8_t* data = t.pixels().data();
  auto it = known.find(t.GetInstanceID());
  if (it != known.end() && it->second->version == t.version() && it->second->w == t.width() &&
      it->second->h == t.height() && it->second->data == data)
    return it->second;
  if (known.size() > 4096) known.clear();
  auto r = std::make_shared<TexelRows>();
  r->id = t.GetInstanceID();
  r->version = t.version();
  r->w = t.width();
  r->h = t.height();
  r->data = data;
  r->first.resize(r->h);
  r->end.resize(r->h);
  r->opaque.resize(r->h);
  r->uniform.resize(r->h);
  for (int y = 0; y < r->h; ++y) {
    const uint8_t* row = data + static_cast<size_t>(y) * r->w * 4;
    int a = 0, b = r->w;
    while (a < b && row[a * 4 + 3] == 0) ++a;
    while (b > a && row[(b - 1) * 4 + 3] == 0) --b;
    bool full = a == 0 && b == r->w;
    for (int x = a; full && x < b; ++x) full = row[x * 4 + 3] == 255;
    bool same = a == 0 && b == r->w && row[3] != 0;
    for (int x = 1; same && x < b; ++x) same = std::memcmp(row, row + x * 4, 4) == 0;
    r->first[y] = a;
    r->end[y] = b;
    r->opaque[y] = full;
    r->uniform[y] = same;
    r->allOpaque = r->allOpaque && full;
  }
  known[r->id] = r;
  return r;
}

}  // namespace

// ---- the fast path's draws -------------------------------------------------------------------

// The draws of one call, made ready on the calling thread, then drawn row by row (possibly by
// several threads, each over its own rows, in the order given).
struct SoftwarePainter::Batch {
  enum class Kind : uint8_t { Fill, Blend, Textured, Triangle };
  struct Quad {
    IRect px;  // pixels covered
    Kind kind;
    const Texture2D* tex = nullptr;
    std::shared_ptr<const TexelRows> texelRows;
    uint32_t fill = 0;
    PaintKernels::FlatSource flat{};
    PaintKernels::Tint tint{};
    size_t columns = 0;  // first of px.x1 - px.x0 columns
    int lo = 0, hi = 0;  // texel columns they read: j from lo to hi, and j + 1
    int64_t ya = 0, yb = 0;  // sub-pixel rows of the quad's bottom and top edges
    double vBottom = 0, vTop = 0;
  };
  struct Tri {
    const Texture2D* tex;
    size_t verts;  // its three vertices in `verts`, in the setup's order
    TriSetup setup;
    float invArea;
    bool flat, flatOpaque;
    uint32_t fill;
    PaintKernels::FlatSource flatSource;
  };
  struct Draw {
    Kind kind;
    size_t index;
  };

  uint8_t* pixels = nullptr;
  int W = 0, H = 0;
  std::vector<Draw> draws;
  std::vector<Quad> quads;
  std::vector<Tri> tris;
  // Kept by value: guard-clipped pieces do not outlive the call that makes them.
  std::vector<PaintVertex> verts;
  std::vector<Column> columns;
  int y0 = 0, y1 = 0;  // rows any draw touches
  int64_t pixelsCovered = 0;

  void Reset(Texture2D& target) {
    pixels = target.pixels().data();
    W = target.width();
    H = target.height();
    draws.clear();
    quads.clear();
    tris.clear();
    verts.clear();
    columns.clear();
    y0 = H;
    y1 = 0;
    pixelsCovered = 0;
  }
  void Rows(int from, int to, int64_t area) {
    y0 = std::min(y0, from);
    y1 = std::max(y1, to);
    pixelsCovered += area;
  }
  uint8_t* Row(int y) const { return pixels + static_cast<size_t>(H - 1 - y) * W * 4; }
  // An opaque draw over `r` (the last one in): earlier draws that lie within it cannot show.
  void Cover(const IRect& r) {
    auto inside = [&](const Draw& d) {
      if (d.kind == Kind::Triangle) {
        const TriSetup& t = tris[d.index].setup;
        return t.minX >= r.x0 && t.maxX < r.x1 && t.minY >= r.y0 && t.maxY < r.y1;
      }
      const IRect& p = quads[d.index].px;
      return p.x0 >= r.x0 && p.x1 <= r.x1 && p.y0 >= r.y0 && p.y1 <= r.y1;
    };
    auto last = draws.end() - 1;
    draws.erase(std::remove_if(draws.begin(), last, inside), last);
  }
  // Once every draw is in: the triangles point at their own copies.
  void Seal() {
    for (Tri& t : tris)
      for (int k = 0; k < 3; ++k) t.setup.v[k] = &verts[t.verts + k];
  }

  // Rows [from, to) in bands that stay in the cache.
  void DrawBands(int from, int to) const {
    const int band = static_cast<int>(std::clamp<int64_t>(kCacheBandBytes / (static_cast<int64_t>(W) * 4 + 1), 4, 256));
    for (int y = from; y < to; y += band) DrawRows(y, std::min(to, y + band));
  }

  void DrawRows(int from, int to) const {
    for (const Draw& d : draws) {
      if (d.kind == Kind::Triangle) DrawTri(tris[d.index], from, to);
      else DrawQuad(quads[d.index], from, to);
    }
  }

  void DrawQuad(const Quad& q, int from, int to) const {
    const int ys = std::max(from, q.px.y0), ye = std::min(to, q.px.y1);
    if (q.kind == Kind::Fill) {
      for (int y = ys; y < ye; ++y) PaintKernels::FillSpan(Row(y), q.px.x0, q.px.x1, q.fill);
      return;
    }
    if (q.kind == Kind::Blend) {
      for (int y = ys; y < ye; ++y) PaintKernels::BlendSpan(Row(y), q.px.x0, q.px.x1, q.flat);
      return;
    }
    const int tw = q.tex->width(), th = q.tex->height();
    const uint8_t* texels = q.tex->pixels().data();
    thread_local std::vector<uint16_t> row;
    row.resize(static_cast<size_t>(q.hi - q.lo + 2) * 4 + 8);
    const double span = static_cast<double>(q.yb - q.ya);
    for (int y = ys; y < ye; ++y) {
      // v at the pixel centre, then the texel rows it falls between (rows of texels from the top).
      double s = (static_cast<double>(y) * kSub + kSub / 2 - static_cast<double>(q.ya)) / span;
      double v = q.vBottom + (q.vTop - q.vBottom) * s;
      Tap r = PaintKernels::TapAt((1.0 - v) * th - 0.5, th);
      const size_t top = static_cast<size_t>(std::max(r.j, 0)), bottom = static_cast<size_t>(std::min(r.j + 1, th - 1));
      // The texels of these two rows that are not clear; a bottom row of no weight reads nothing.
      const TexelRows& tr = *q.texelRows;
      int a = tr.first[top], b = tr.end[top];
      bool opaque = q.tint.opaque && tr.opaque[top];
      if (r.w1) {
        a = std::min(a, tr.first[bottom]);
        b = std::max(b, tr.end[bottom]);
        opaque = opaque && tr.opaque[bottom];
      }
      if (a >= b) continue;
      if (tr.uniform[top] && (!r.w1 || tr.uniform[bottom])) {
        // One colour all along the row (a gradient, say): worked out once, then filled or blended.
        PaintKernels::FlatSource f = PaintKernels::TexelSource(texels + top * tw * 4, texels + bottom * tw * 4, r.w0,
                                                              r.w1, q.tint);
        if (opaque) PaintKernels::FillSpan(Row(y), q.px.x0, q.px.x1, PaintKernels::Opaque(f));
        else PaintKernels::BlendSpan(Row(y), q.px.x0, q.px.x1, f);
        continue;
      }
      // Columns reading only clear texels leave their pixels as they are. Texel columns run one
      // way along the span, so those are at its ends.
      const Column* cols = &columns[q.columns];
      auto reads = [&](int i) {
        const int j = cols[i].at / 4 + q.lo;
        return j + 1 >= a && j < b;
      };
      int i0 = 0, i1 = q.px.x1 - q.px.x0;
      while (i0 < i1 && !reads(i0)) ++i0;
      while (i1 > i0 && !reads(i1 - 1)) --i1;
      if (i0 >= i1) continue;
      const int ja = cols[i0].at / 4 + q.lo, jb = cols[i1 - 1].at / 4 + q.lo;
      const int lo = std::min(ja, jb), hi = std::max(ja, jb);
      PaintKernels::PremultipliedRow(texels + top * tw * 4, texels + bottom * tw * 4, tw, r.w0, r.w1, lo, hi + 1,
                                     row.data() + (lo - q.lo) * 4);
      if (opaque)
        PaintKernels::OpaqueTexturedSpan(Row(y), q.px.x0 + i0, q.px.x0 + i1, cols + i0, row.data(), q.tint);
      else
        PaintKernels::TexturedSpan(Row(y), q.px.x0 + i0, q.px.x0 + i1, cols + i0, row.data(), q.tint);
    }
  }

  void DrawTri(const Tri& t, int from, int to) const {
    const TriSetup& s = t.setup;
    const int ys = std::max(from, s.minY), ye = std::min(to, s.maxY + 1);
    const Edge& e0 = s.e[0];
    const Edge& e1 = s.e[1];
    const Edge& e2 = s.e[2];
    const int64_t sx[3] = {e0.StepX(), e1.StepX(), e2.StepX()};
    const int64_t px0 = static_cast<int64_t>(s.minX) * kSub + kSub / 2;
    for (int y = ys; y < ye; ++y) {
      const int64_t py = static_cast<int64_t>(y) * kSub + kSub / 2;
      const int64_t r[3] = {e0.At(px0, py), e1.At(px0, py), e2.At(px0, py)};
      // The span where all three edge functions are at least zero, found from each edge.
      int64_t first = 0, last = s.maxX - s.minX;
      for (int k = 0; k < 3 && first <= last; ++k) {
        if (sx[k] > 0) {
          if (r[k] < 0) first = std::max(first, FirstInside(r[k], sx[k]));
        } else if (sx[k] < 0) {
          if (r[k] < 0) last = -1;
          else last = std::min(last, LastInside(r[k], sx[k]));
        } else if (r[k] < 0) {
          last = -1;
        }
      }
      if (first > last) continue;
      const int xs = s.minX + static_cast<int>(first), xe = s.minX + static_cast<int>(last) + 1;
      uint8_t* rowPx = Row(y);
      if (t.flatOpaque) {
        PaintKernels::FillSpan(rowPx, xs, xe, t.fill);
        continue;
      }
      if (t.flat) {
        PaintKernels::BlendSpan(rowPx, xs, xe, t.flatSource);
        continue;
      }
      int64_t w0 = r[0] + first * sx[0] - e0.bias, w1 = r[1] + first * sx[1] - e1.bias;
      for (int x = xs; x < xe; ++x, w0 += sx[0], w1 += sx[1])
        ShadePixel(rowPx + static_cast<size_t>(x) * 4, s, w0, w1, t.invArea, t.tex);
    }
  }
};

// ---- painter -----------------------------------------------------------------------------------

SoftwarePainter::SoftwarePainter(Texture2D& target, Path path) : target_(target), path_(path) {}

SoftwarePainter::~SoftwarePainter() { EndFrame(); }

namespace {
// Held frames' batches, kept with their capacity: a frame reuses the last one's.
std::vector<std::unique_ptr<SoftwarePainter::Batch>>& SparePool() {
  thread_local std::vector<std::unique_ptr<SoftwarePainter::Batch>> pool;
  return pool;
}


// Textures let go while some painter holds a frame that may read them.
struct Kept {
  std::mutex m;
  int holding = 0;
  std::vector<std::shared_ptr<const Texture2D>> textures;
};
Kept& KeptTextures() {
  static Kept k;
  return k;
}
}  // namespace

void SoftwarePainter::KeepWhileHeld(std::shared_ptr<const Texture2D> texture) {
  Kept& k = KeptTextures();
  std::lock_guard<std::mutex> lock(k.m);
  if (k.holding > 0) k.textures.push_back(std::move(texture));
}

void SoftwarePainter::BeginFrame() {
  if (path_ != Path::Fast || held_) return;
  {
    Kept& k = KeptTextures();
    std::lock_guard<std::mutex> lock(k.m);
    ++k.holding;
  }
  auto& pool = SparePool();
  if (pool.empty()) pool.push_back(std::make_unique<Batch>());
  held_ = pool.back().release();
  pool.pop_back();
  held_->Reset(target_);
}

void SoftwarePainter::EndFrame() {
  if (!held_) return;
  Batch* b = held_;
  held_ = nullptr;
  Paint(*b);
  SparePool().emplace_back(b);
  std::vector<std::shared_ptr<const Texture2D>> done;
  Kept& k = KeptTextures();
  std::lock_guard<std::mutex> lock(k.m);
  if (--k.holding == 0) done.swap(k.textures);
}

void SoftwarePainter::SetThreads(int n) { PaintWorkers::Get().SetThreads(n); }
int SoftwarePainter::threads() { return PaintWorkers::Get().threads(); }

void SoftwarePainter::Clear(const Color& c) {
  uint8_t px[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
  auto& p = target_.pixels();
  if (p.empty()) return;
  if (held_) {
    // Whatever the frame drew so far is covered: only the fill is left to draw.
    held_->Reset(target_);
    Batch::Quad q;
    q.px = {0, 0, width(), height()};
    q.kind = Batch::Kind::Fill;
    q.fill = Packed(px);
    held_->Rows(0, height(), static_cast<int64_t>(width()) * height());
    held_->draws.push_back({q.kind, held_->quads.size()});
    held_->quads.push_back(q);
    return;
  }
  if (path_ == Path::Fast && static_cast<int64_t>(width()) * height() >= kParallelPixels) {
    const uint32_t v = Packed(px);
    const int H = height(), W = width(), bands = std::max(1, std::min(H / kMinBandRows, threads() * 2));
    PaintWorkers::Get().Run(bands, [&](int b) {
      int from = H * b / bands, to = H * (b + 1) / bands;
      PaintKernels::FillSpan(p.data() + static_cast<size_t>(from) * W * 4, 0, (to - from) * W, v);
    });
    return;
  }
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
  if (path_ == Path::Fast) {
    FastTriangles(v, idx, tex);
    return;
  }
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
    const PaintVertex& a = v[idx[i]];
    const PaintVertex& b = v[idx[i + 1]];
    const PaintVertex& c = v[idx[i + 2]];
    if (!Far(a, w, h) && !Far(b, w, h) && !Far(c, w, h)) {
      ReferenceTriangle(a, b, c, tex);
      continue;
    }
    // Huge or non-finite coordinates: cut the triangle down to the guard band first.
    GuardClip(a, b, c, w, h, [&](const PaintVertex& p, const PaintVertex& q, const PaintVertex& r) {
      ReferenceTriangle(p, q, r, tex);
    });
  }
}

void SoftwarePainter::ReferenceTriangle(const PaintVertex& pa, const PaintVertex& pb, const PaintVertex& pc,
                                        const Texture2D* tex) {
  TriSetup s;
  if (!s.Make(pa, pb, pc, clip())) return;
  ++triangles_;
  const Color& c0 = s.v[0]->color;
  const bool flat = s.Flat(tex);
  const float invArea = 1.0f / static_cast<float>(s.area);
  const int W = width(), H = height();
  uint8_t* pixels = target_.pixels().data();
  uint8_t flatPx[4] = {Byte(c0.r), Byte(c0.g), Byte(c0.b), 255};
  const bool flatOpaque = flat && c0.a >= 0.999f;
  if (flat && c0.a <= 0.0f) return;

  const Edge& e0 = s.e[0];
  const Edge& e1 = s.e[1];
  const Edge& e2 = s.e[2];
  int64_t px0 = static_cast<int64_t>(s.minX) * kSub + kSub / 2;
  int64_t py = static_cast<int64_t>(s.minY) * kSub + kSub / 2;
  int64_t r0 = e0.At(px0, py), r1 = e1.At(px0, py), r2 = e2.At(px0, py);
  const int64_t sx0 = e0.StepX(), sx1 = e1.StepX(), sx2 = e2.StepX();
  const int64_t sy0 = e0.StepY(), sy1 = e1.StepY(), sy2 = e2.StepY();
  for (int y = s.minY; y <= s.maxY; ++y, r0 += sy0, r1 += sy1, r2 += sy2) {
    int64_t w0 = r0, w1 = r1, w2 = r2;
    uint8_t* row = pixels + static_cast<size_t>(H - 1 - y) * W * 4;
    bool entered = false;
    for (int x = s.minX; x <= s.maxX; ++x, w0 += sx0, w1 += sx1, w2 += sx2) {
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
      ShadePixel(d, s, w0 - e0.bias, w1 - e1.bias, invArea, tex);
    }
  }
}

void SoftwarePainter::FastTriangles(const std::vector<PaintVertex>& v, const std::vector<uint32_t>& idx,
                                    const Texture2D* tex) {
  // Reused between calls; named through a reference so the workers see this thread's batch.
  thread_local Batch scratch;
  Batch& batch = held_ ? *held_ : scratch;
  if (!held_) batch.Reset(target_);
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  auto valid = [&](size_t i) { return idx[i] < v.size() && idx[i + 1] < v.size() && idx[i + 2] < v.size(); };
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (!valid(i)) continue;
    const PaintVertex& a = v[idx[i]];
    const PaintVertex& b = v[idx[i + 1]];
    const PaintVertex& c = v[idx[i + 2]];
    if (Far(a, w, h) || Far(b, w, h) || Far(c, w, h)) {
      GuardClip(a, b, c, w, h, [&](const PaintVertex& p, const PaintVertex& q, const PaintVertex& r) {
        AddTriangle(p, q, r, tex, batch);
      });
      continue;
    }
    // Two triangles that make an axis-aligned rectangle are drawn as one quad.
    if (i + 5 < idx.size() && valid(i + 3)) {
      const PaintVertex* six[6] = {&a, &b, &c, &v[idx[i + 3]], &v[idx[i + 4]], &v[idx[i + 5]]};
      if (!Far(*six[3], w, h) && !Far(*six[4], w, h) && !Far(*six[5], w, h) && AddQuad(six, tex, batch)) {
        i += 3;
        continue;
      }
    }
    AddTriangle(a, b, c, tex, batch);
  }
  if (!held_) Paint(batch);
}

void SoftwarePainter::Paint(Batch& batch) {
  if (batch.draws.empty()) return;
  batch.Seal();
  const int rows = batch.y1 - batch.y0;
  const int workers = threads();
  if (workers <= 1 || batch.pixelsCovered < kParallelPixels || rows < 2 * kMinBandRows) {
    batch.DrawBands(batch.y0, batch.y1);
    return;
  }
  // Small bands, so a thread the system puts aside holds up few rows.
  const int bands = std::max(1, std::min(rows / kMinBandRows, workers * 4));
  const int y0 = batch.y0;
  PaintWorkers::Get().Run(bands, [&](int k) { batch.DrawBands(y0 + rows * k / bands, y0 + rows * (k + 1) / bands); });
}

bool SoftwarePainter::AddQuad(const PaintVertex* const (&t)[6], const Texture2D* tex, Batch& batch) {
  int64_t X[6], Y[6];
  for (int k = 0; k < 6; ++k) {
    X[k] = Fix(t[k]->position.x);
    Y[k] = Fix(t[k]->position.y);
  }
  const int64_t xa = *std::min_element(X, X + 6), xb = *std::max_element(X, X + 6);
  const int64_t ya = *std::min_element(Y, Y + 6), yb = *std::max_element(Y, Y + 6);
  if (xa == xb || ya == yb) return false;
  // Corner codes: bit 0 right, bit 1 top.
  int code[6];
  for (int k = 0; k < 6; ++k) {
    if ((X[k] != xa && X[k] != xb) || (Y[k] != ya && Y[k] != yb)) return false;
    code[k] = (X[k] == xb ? 1 : 0) | (Y[k] == yb ? 2 : 0);
  }
  // Each triangle has three corners, and they share the diagonal: the corner each leaves out is
  // opposite the other's.
  auto missing = [&](int o) {
    if (code[o] == code[o + 1] || code[o] == code[o + 2] || code[o + 1] == code[o + 2]) return -1;
    return 6 - code[o] - code[o + 1] - code[o + 2];
  };
  const int m0 = missing(0), m1 = missing(3);
  if (m0 < 0 || m1 < 0 || (m0 ^ m1) != 3) return false;
  // One colour; the texture runs along the axes (u with x, v with y).
  const Color& c = t[0]->color;
  if (!InUnit(c)) return false;
  float u[2] = {0, 0}, vv[2] = {0, 0};
  bool uSet[2] = {false, false}, vSet[2] = {false, false};
  for (int k = 0; k < 6; ++k) {
    if (!SameColor(t[k]->color, c)) return false;
    if (!tex) continue;
    const int cx = code[k] & 1, cy = code[k] >> 1;
    const float tu = t[k]->uv.x, tv = t[k]->uv.y;
    if (!std::isfinite(tu) || !std::isfinite(tv)) return false;
    if (!uSet[cx]) u[cx] = tu, uSet[cx] = true;
    else if (u[cx] != tu) return false;
    if (!vSet[cy]) vv[cy] = tv, vSet[cy] = true;
    else if (vv[cy] != tv) return false;
  }

  // Pixel centres inside: left and bottom edges exclusive, right and top inclusive (the two
  // triangles' edge rule together).
  const IRect cl = clip();
  IRect px;
  px.x0 = static_cast<int>(std::max<int64_t>(cl.x0, FloorDiv(xa - kSub / 2, kSub) + 1));
  px.x1 = static_cast<int>(std::min<int64_t>(cl.x1, FloorDiv(xb - kSub / 2, kSub) + 1));
  px.y0 = static_cast<int>(std::max<int64_t>(cl.y0, FloorDiv(ya - kSub / 2, kSub) + 1));
  px.y1 = static_cast<int>(std::min<int64_t>(cl.y1, FloorDiv(yb - kSub / 2, kSub) + 1));
  if (px.x0 >= px.x1 || px.y0 >= px.y1) return true;
  triangles_ += 2;
  if (c.a <= 0.0f) return true;  // leaves every pixel as it is

  Batch::Quad q;
  q.px = px;
  q.tex = tex;
  if (!tex) {
    if (c.a >= 0.999f) {
      const uint8_t fill[4] = {Byte(c.r), Byte(c.g), Byte(c.b), 255};
      q.kind = Batch::Kind::Fill;
      q.fill = Packed(fill);
    } else {
      q.kind = Batch::Kind::Blend;
      q.flat = PaintKernels::FlatOf(c.r, c.g, c.b, c.a);
    }
  } else {
    q.kind = Batch::Kind::Textured;
    q.tint = PaintKernels::TintOf(c.r, c.g, c.b, c.a);
    q.texelRows = RowsOf(*tex);
    const int tw = tex->width();
    q.columns = batch.columns.size();
    q.lo = tw;
    q.hi = -1;
    const double span = static_cast<double>(xb - xa);
    thread_local std::vector<Tap> taps;
    taps.clear();
    for (int x = px.x0; x < px.x1; ++x) {
      double s = (static_cast<double>(x) * kSub + kSub / 2 - static_cast<double>(xa)) / span;
      double uu = u[0] + (static_cast<double>(u[1]) - u[0]) * s;
      Tap tap = PaintKernels::TapAt(uu * tw - 0.5, tw);
      q.lo = std::min(q.lo, tap.j);
      q.hi = std::max(q.hi, tap.j);
      taps.push_back(tap);
    }
    for (const Tap& tap : taps) batch.columns.push_back(PaintKernels::ColumnOf(tap, q.lo));
    q.ya = ya;
    q.yb = yb;
    q.vBottom = vv[0];
    q.vTop = vv[1];
  }
  batch.Rows(px.y0, px.y1, static_cast<int64_t>(px.x1 - px.x0) * (px.y1 - px.y0));
  const bool opaque = q.kind == Batch::Kind::Fill ||
                      (q.kind == Batch::Kind::Textured && q.tint.opaque && q.texelRows->allOpaque);
  batch.draws.push_back({q.kind, batch.quads.size()});
  batch.quads.push_back(q);
  // Large opaque quads (backgrounds, full-screen panels) hide what was drawn under them.
  if (opaque && static_cast<int64_t>(px.x1 - px.x0) * (px.y1 - px.y0) * 8 >= static_cast<int64_t>(batch.W) * batch.H)
    batch.Cover(px);
  return true;
}

void SoftwarePainter::AddTriangle(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c,
                                  const Texture2D* tex, Batch& batch) {
  const size_t first = batch.verts.size();
  TriSetup probe;
  if (!probe.Make(a, b, c, clip())) return;
  ++triangles_;
  const Color& c0 = probe.v[0]->color;
  Batch::Tri t;
  t.tex = tex;
  t.flat = probe.Flat(tex);
  if (t.flat && c0.a <= 0.0f) return;
  t.flatOpaque = t.flat && c0.a >= 0.999f;
  const uint8_t fill[4] = {Byte(c0.r), Byte(c0.g), Byte(c0.b), 255};
  t.fill = Packed(fill);
  // Blended flat colours go through the integer span only when in range; others per pixel.
  if (t.flat && !t.flatOpaque && !InUnit(c0)) t.flat = false;
  if (t.flat && !t.flatOpaque) t.flatSource = PaintKernels::FlatOf(c0.r, c0.g, c0.b, c0.a);
  t.invArea = 1.0f / static_cast<float>(probe.area);
  t.verts = first;
  for (int k = 0; k < 3; ++k) batch.verts.push_back(*probe.v[k]);
  t.setup = probe;
  batch.Rows(probe.minY, probe.maxY + 1,
             static_cast<int64_t>(probe.maxX - probe.minX + 1) * (probe.maxY - probe.minY + 1) / 2);
  batch.draws.push_back({Batch::Kind::Triangle, batch.tris.size()});
  batch.tris.push_back(t);
}

}  // namespace Engine

/*
 * Turns cameras, renderers and particles into flat triangles in screen pixels and hands them to a
 * Painter. Triangles are drawn in order, later over earlier, so much of the work is sorting.
 * RenderFrame draws texture cameras, then screen cameras, then overlays; for each camera
 * RenderCamera collects Groups of projected triangles, orders them and sends them through a
 * Batcher. Components are held as raw pointers and must be removed before they are destroyed.
 * Screen reads take the presented frame when it can be read back, or else a picture rendered
 * offscreen and kept for the frame.
 */
#include "platform/render/render_service.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/device/screen.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/overlay.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/software_painter.h"
#include "platform/runner/game_app.h"
#include "platform/runner/script_runner.h"
#include "platform/ui/ui_script.h"

namespace Engine {

namespace {

// Adding an item twice has no effect, so it is not drawn twice.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Layers outside 0..31 are refused because shifting by them is undefined. The unsigned cast keeps
// the shift free of sign bits for a mask such as -1.
bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u); }

// The camera's view of the world, worked out once per draw.
struct View {
  Vector3 pos{0};
  Quaternion invRot{1, 0, 0, 0};
  Vector3 fwd{0, 0, 1};
  bool ortho = false;
  // size is half the height of an orthographic view in world units; tanHalf is the tangent of half
  // the vertical field of view.
  float size = 5, aspect = 1, tanHalf = 1, nearZ = 0.3f, farZ = 1000;
  Rect px;

  static View Of(const Camera& c) {
    View v;
    const Transform* t = c.transform();
    v.pos = t->position();
    Quaternion rot = t->rotation();
    v.invRot = glm::inverse(rot);
    v.fwd = rot * Vector3(0, 0, 1);
    v.ortho = c.orthographic;
    // Project and PixelsPerUnit divide by the size, so zero is replaced by a tiny value.
    v.size = c.orthographicSize != 0 ? c.orthographicSize : 1e-6f;
    v.aspect = c.aspect();
    v.tanHalf = std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
    v.nearZ = c.nearClipPlane;
    v.farZ = c.farClipPlane;
    v.px = c.pixelRect();
    return v;
  }
  // In view space the camera sits at the origin looking along +z, so z is the depth used for
  // clipping and sorting.
  Vector3 ToView(const Vector3& w) const { return invRot * (w - pos); }
  // Scales to -1..1 across the view, then to pixels. Orthographic with size 5, aspect 2 and an 800
  // by 400 rectangle at the origin, the point (5, 2.5) gives 0.5 on both axes and lands on pixel
  // (600, 300).
  Vector2 Project(const Vector3& v) const {
    float nx, ny;
    if (ortho) {
      nx = v.x / (size * aspect);
      ny = v.y / size;
    } else {
      // Keeps the division finite for points at or behind the eye. Such points have no meaningful
      // place on screen, so callers drop or clip them first.
      float z = std::max(v.z, 1e-6f);
      nx = v.x / (z * tanHalf * aspect);
      ny = v.y / (z * tanHalf);
    }
    return {px.x + (nx * 0.5f + 0.5f) * px.width, px.y + (ny * 0.5f + 0.5f) * px.height};
  }
  // An orthographic size of 5 in a view 600 pixels high gives 60 pixels per unit. In perspective
  // the scale shrinks with depth.
  float PixelsPerUnit(float z) const {
    if (ortho) return px.height / (2 * size);
    return px.height / (2 * std::max(z, 1e-6f) * tanHalf);
  }
  // Whether a face with this world normal at this point looks at the camera.
  bool Faces(const Vector3& n, const Vector3& at) const {
    // In perspective the line of sight differs from point to point, so the test uses the ray to
    // the face and not the camera's forward direction.
    return ortho ? glm::dot(n, fwd) < 0 : glm::dot(n, at - pos) < 0;
  }
};

// A corner before projection. Clipping has to happen in view space, where position, texture
// coordinates and colour can be cut at the same fraction.
struct VVert {
  Vector3 view;
  Vector2 uv;
  Color color;
};

// A projected triangle ready for the painter; depth is the mean view depth of its corners and
// serves for sorting.
struct Tri {
  PaintVertex v[3];
  float depth;
  const Texture2D* tex;
};

// Cuts a view-space polygon to the near and far planes.
void ClipDepth(std::vector<VVert>& poly, float nearZ, float farZ) {
  // Walks the polygon's edges, keeps the corners on the wanted side and adds a point where an edge
  // crosses the limit. Each cut can add one corner, so a triangle may leave with five.
  auto cut = [&](float limit, bool keepAbove) {
    std::vector<VVert> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const VVert& a = poly[i];
      const VVert& b = poly[(i + 1) % poly.size()];
      bool ia = keepAbove ? a.view.z >= limit : a.view.z <= limit;
      bool ib = keepAbove ? b.view.z >= limit : b.view.z <= limit;
      if (ia) out.push_back(a);
      if (ia != ib) {
        // The ends lie on different sides, so the divisor is not zero. A limit of 0.3 between
        // depths 0.1 and 0.5 gives t = 0.2 / 0.4 = 0.5.
        float t = (limit - a.view.z) / (b.view.z - a.view.z);
        out.push_back({a.view + (b.view - a.view) * t, a.uv + (b.uv - a.uv) * t, Color::LerpUnclamped(a.color, b.color, t)});
      }
    }
    poly.swap(out);
  };
  cut(nearZ, true);
  if (poly.size() >= 3) cut(farZ, false);
}

// One thing to draw in order: a renderer's triangles (sorted far to near inside) and, for
// outlines, the edges drawn over them.
struct Group {
  std::vector<Tri> tris;
  std::vector<Tri> over;
  Bounds world;
  // Starts inside out, so the first Extend sets both corners to its point.
  Vector2 lo{1e30f}, hi{-1e30f};
  float key = 0;  // view depth of the centre
  int order = 0;
  int seq = 0;
  void Extend(const Vector2& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
};

// Adds a triangle to the group, cut to the depth range if needed. Parts beyond the sides of the
// view are kept and left to the painter's clip rectangle.
void EmitTri(Group& g, const View& view, const VVert (&in)[3], const Texture2D* tex) {
  bool inside = true;
  for (auto& v : in)
    if (v.view.z < view.nearZ || v.view.z > view.farZ) inside = false;
  auto push = [&](const VVert& a, const VVert& b, const VVert& c) {
    Tri t;
    const VVert* src[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
      t.v[k].position = view.Project(src[k]->view);
      t.v[k].uv = src[k]->uv;
      t.v[k].color = src[k]->color;
      g.Extend(t.v[k].position);
    }
    t.depth = (a.view.z + b.view.z + c.view.z) / 3.0f;
    t.tex = tex;
    g.tris.push_back(t);
  };
  if (inside) {
    push(in[0], in[1], in[2]);
    return;
  }
  std::vector<VVert> poly{in[0], in[1], in[2]};
  ClipDepth(poly, view.nearZ, view.farZ);
  // The cut polygon is convex, so a fan from its first corner covers it: five corners give three
  // triangles, and fewer than three give none.
  for (size_t k = 1; k + 1 < poly.size(); ++k) push(poly[0], poly[k], poly[k + 1]);
}

// A screen-space quad along a segment, `w0`/`w1` pixels wide at its ends.
void SegmentQuad(std::vector<Tri>& out, Vector2 a, Vector2 b, float w0, float w1, Color c0, Color c1, float depth,
                 const Texture2D* tex = nullptr) {
  Vector2 d = b - a;
  float len = glm::length(d);
  // A segment this short has no usable direction to normalize.
  if (len < 1e-4f) return;
  d /= len;
  // The direction turned by a quarter, so the quad reaches half the width to each side of the
  // segment.
  Vector2 n(-d.y, d.x);
  PaintVertex p0{a + n * (w0 * 0.5f), {0, 1}, c0}, p1{a - n * (w0 * 0.5f), {0, 0}, c0};
  PaintVertex p2{b - n * (w1 * 0.5f), {1, 0}, c1}, p3{b + n * (w1 * 0.5f), {1, 1}, c1};
  out.push_back({{p0, p1, p2}, depth, tex});
  out.push_back({{p0, p2, p3}, depth, tex});
}

// Draws triangles in runs that share a texture, so painters get few large calls.
class Batcher {
 public:
  explicit Batcher(Painter& p) : painter_(p) {}
  ~Batcher() { Flush(); }
  void Add(const Tri& t) {
    // The held triangles belong to the previous texture, so they must go out before tex_ changes.
    if (t.tex != tex_) Flush();
    tex_ = t.tex;
    for (auto& v : t.v) {
      indices_.push_back(static_cast<uint32_t>(vertices_.size()));
      vertices_.push_back(v);
    }
    // Counts over the batcher's whole life; Flush does not reset it, so the total can be read
    // after the last flush.
    ++count_;
  }
  void Flush() {
    if (!indices_.empty()) painter_.DrawTriangles(vertices_, indices_, tex_);
    vertices_.clear();
    indices_.clear();
  }
  int count() const { return count_; }

 private:
  Painter& painter_;
  const Texture2D* tex_ = nullptr;
  std::vector<PaintVertex> vertices_;
  std::vector<uint32_t> indices_;
  int count_ = 0;
};

// Adds each light's share to the ambient colour. Light directions point away from the light, hence
// the minus sign, and surfaces turned away get nothing. Ambient 0.2 plus a white light of
// intensity 1 at 60 degrees gives 0.7. The sum can pass 1, so the caller clamps it.
Color Lighting(const std::vector<Light*>& lights, const Color& ambient, const Vector3& n) {
  Vector3 sum(ambient.r, ambient.g, ambient.b);
  for (Light* l : lights) {
    float d = std::max(0.0f, glm::dot(n, -l->direction()));
    sum += Vector3(l->color.r, l->color.g, l->color.b) * (l->intensity * d);
  }
  return {sum.x, sum.y, sum.z, 1};
}

// A hard shadow of a caster on the surface right under it: the caster's points carried along the
// light onto that surface's plane, drawn as the outline around them (a convex hull), a touch
// above the surface. Nothing when no collider lies under the caster or the light runs level.
bool BuildShadow(Group& g, const View& view, const Renderer& caster, const std::vector<Vector3>& world,
                 const Vector3& lightDir, const Color& colour) {
  // Light that is level or points upwards reaches no surface below, and the division by lightDir.y
  // further down would blow up.
  if (lightDir.y > -1e-3f || world.empty()) return false;
  Bounds b = caster.bounds();
  // From just inside its base, so a caster resting on a thin surface still finds it; the caster's
  // own colliders (and those of what it carries) do not count.
  Vector3 base(b.center.x, b.min().y + 0.01f, b.center.z);
  // Climbs to the nearest ancestor with a collider, or to the root if there is none, so that hits
  // on anything below that point can be ignored.
  const Transform* self = caster.transform();
  while (self->parent() && !self->gameObject()->GetComponent<Collider>()) self = self->parent();
  const RaycastHit* under = nullptr;
  // The ray is 2 units long, so a caster higher than that above a surface gets no shadow. The hits
  // are searched for the nearest one and need not come sorted.
  auto hits = Physics::RaycastAll(Ray(base, Vector3(0, -1, 0)), 2.0f);
  for (const RaycastHit& h : hits)
    if (!h.collider->transform()->IsChildOf(self) && (!under || h.distance < under->distance)) under = &h;
  if (!under) return false;
  // On a flat surface the lift also puts the shadow's box above that of the surface, which lets
  // Order place the shadow after it.
  const float y0 = under->point.y + 0.0015f;
  std::vector<Vector2> pts;
  pts.reserve(world.size());
  for (const Vector3& p : world) {
    // Steps along the light until the height reaches y0: a point 2 above the plane with light
    // (0.6, -0.8, 0) gives t = 2.5 and moves 1.5 along x. Points already below the plane give a
    // negative t and stay where they are.
    float t = (p.y - y0) / -lightDir.y;
    Vector3 q = p + lightDir * std::max(0.0f, t);
    pts.push_back({q.x, q.z});
  }
  // Monotone chain hull of the carried points.
  std::sort(pts.begin(), pts.end(), [](const Vector2& a, const Vector2& c) { return a.x < c.x || (a.x == c.x && a.y < c.y); });
  // unique removes neighbours only, so it depends on the sort before it.
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return false;
  auto cross = [](const Vector2& o, const Vector2& a, const Vector2& c) {
    return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x);
  };
  // The lower and upper chains together can hold nearly two entries per point while the hull is
  // being built.
  std::vector<Vector2> hull(2 * pts.size());
  size_t k = 0;
  // Builds the lower chain from left to right, popping points that would make a right turn or lie
  // on a straight line.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Builds the upper chain from right to left. The limit t keeps its pops from eating into the
  // finished lower chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The upper chain ends on the starting point again, so that repeated entry is cut off.
  hull.resize(k - 1);
  if (hull.size() < 3) return false;
  Bounds area(Vector3(hull[0].x, y0, hull[0].y), Vector3(0));
  for (const Vector2& h : hull) area.Encapsulate(Vector3(h.x, y0, h.y));
  g.world = area;
  g.key = view.ToView(area.center).z;
  // The fan's triangles do not overlap, so the translucent colour is laid down once and the shadow
  // stays even.
  for (size_t i = 1; i + 1 < hull.size(); ++i) {
    VVert vv[3] = {{view.ToView(Vector3(hull[0].x, y0, hull[0].y)), Vector2(0), colour},
                   {view.ToView(Vector3(hull[i].x, y0, hull[i].y)), Vector2(0), colour},
                   {view.ToView(Vector3(hull[i + 1].x, y0, hull[i + 1].y)), Vector2(0), colour}};
    EmitTri(g, view, vv, nullptr);
  }
  return !g.tris.empty();
}

Color Clamp01(const Color& c) {
  return {Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a)};
}

// Collects every edge with the number of faces touching it and how many of those face the camera,
// then draws the silhouette edges into g.over. It uses world positions for facing and view
// positions for projection, both indexed like the mesh's vertices.
void BuildOutline(Group& g, const View& view, const Material& mat, const std::vector<Vector3>& world,
                  const std::vector<Vector3>& viewPts, const std::vector<int>& tris, bool flipped) {
  // Edges keyed by their end points, so faces that do not share vertices still meet.
  struct EdgeInfo {
    int a, b;
    int faces = 0, front = 0;
  };
  auto quant = [](const Vector3& p) {
    // Rounds to a ten-thousandth of a unit, so 0.5 and 0.50001 both become 5000 and count as the
    // same point.
    return std::array<int64_t, 3>{std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
  };
  std::map<std::pair<std::array<int64_t, 3>, std::array<int64_t, 3>>, EdgeInfo> edges;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    int ids[3] = {tris[i], tris[i + 1], tris[i + 2]};
    Vector3 n = glm::cross(world[ids[1]] - world[ids[0]], world[ids[2]] - world[ids[0]]);
    if (flipped) n = -n;
    // A face without area has no facing and would distort the counts of its edges.
    if (glm::dot(n, n) <= 0) continue;
    bool front = view.Faces(n, world[ids[0]]);
    for (int k = 0; k < 3; ++k) {
      int a = ids[k], b = ids[(k + 1) % 3];
      auto qa = quant(world[a]), qb = quant(world[b]);
      // Neighbouring faces run along a shared edge in opposite directions; sorting the end points
      // gives both the same key.
      auto key = qa < qb ? std::make_pair(qa, qb) : std::make_pair(qb, qa);
      auto& e = edges[key];
      if (e.faces == 0) {
        e.a = a;
        e.b = b;
      }
      e.faces++;
      if (front) e.front++;
    }
  }
  static const int outlineColorId = Shader::PropertyToID("_OutlineColor");
  static const int extrusionId = Shader::PropertyToID("_OutlineExtrusion");
  static const int widthId = Shader::PropertyToID("_OutlineWidth");
  Color c = mat.HasProperty(outlineColorId) ? mat.GetColor(outlineColorId) : mat.color();
  float w = mat.HasProperty(extrusionId) ? mat.GetFloat(extrusionId) : (mat.HasProperty(widthId) ? mat.GetFloat(widthId) : 1.0f);
  // The width is limited to 0.3..10 and scaled with the view height: a width of 1 is 3 pixels at
  // 960 high and 1.5 at 480 or less.
  float px = std::clamp(w, 0.3f, 10.0f) * 3.0f * std::max(0.5f, view.px.height / 960.0f);
  bool dotted = mat.shader()->dotted();
  for (auto& [key, e] : edges) {
    // An edge counts when it borders a single face seen from the front, or lies between front and
    // back faces. On a box, the edge between two visible sides has front 2 of 2 and is left out,
    // as is the diagonal inside a side.
    bool silhouette = (e.faces == 1 && e.front == 1) || (e.faces >= 2 && e.front > 0 && e.front < e.faces);
    if (!silhouette) continue;
    Vector3 va = viewPts[e.a], vb = viewPts[e.b];
    // An edge that reaches in front of the near plane is dropped whole, not cut.
    if (va.z < view.nearZ || vb.z < view.nearZ) continue;
    Vector2 sa = view.Project(va), sb = view.Project(vb);
    float depth = std::min(va.z, vb.z);
    if (!dotted) {
      // Lengthened by half the width so corners close.
      Vector2 d = sb - sa;
      float len = glm::length(d);
      if (len < 1e-3f) continue;
      d *= (px * 0.5f) / len;
      SegmentQuad(g.over, sa - d, sb + d, px, px, c, c, depth);
    } else {
      float len = glm::length(sb - sa);
      float dash = px * 2.5f;
      // Dashes and gaps are equally long. With px = 3 a dash is 7.5 pixels and the next ones start
      // at 15 and 30; the last is cut at the end of the edge.
      for (float s = 0; s < len; s += dash * 2) {
        float e1 = std::min(len, s + dash);
        SegmentQuad(g.over, sa + (sb - sa) * (s / len), sa + (sb - sa) * (e1 / len), px, px, c, c, depth);
      }
    }
    g.Extend(sa);
    g.Extend(sb);
  }
}

// Draw order of two renderers from their world boxes: when a plane between the boxes exists,
// the one on the camera's side of it is drawn later. 0 when the boxes give no answer.
int Order(const Group& a, const Group& b, const View& view) {
  // Tries the three axes in both directions and takes the answer from the widest gap. If a ends at
  // y = 1 and b starts at y = 1.2, a camera at y = 5 is on b's side of the plane at 1.1, so the
  // result is -1 and a is drawn first.
  const Vector3 amin = a.world.min(), amax = a.world.max(), bmin = b.world.min(), bmax = b.world.max();
  const float tol = 1e-3f;
  int best = 0;
  float bestGap = -1e30f;
  for (int k = 0; k < 3; ++k) {
    for (int side = 0; side < 2; ++side) {
      // side 0: b above a along k; side 1: a above b.
      float gap = side == 0 ? bmin[k] - amax[k] : amin[k] - bmax[k];
      // Overlaps of up to tol count as touching, so an object resting on a floor still gets an
      // order despite rounding.
      if (gap < -tol || gap <= bestGap) continue;
      float plane = side == 0 ? (amax[k] + bmin[k]) * 0.5f : (bmax[k] + amin[k]) * 0.5f;
      bool viewerAbove;
      if (view.ortho) {
        // A view running parallel to the separating plane sees neither box in front of the other
        // along this axis.
        if (std::fabs(view.fwd[k]) < 1e-5f) continue;
        viewerAbove = view.fwd[k] < 0;
      } else {
        if (std::fabs(view.pos[k] - plane) < 1e-6f) continue;
        viewerAbove = view.pos[k] > plane;
      }
      // The box above the plane is nearer when the viewer is above it too.
      bool bNearer = (side == 0) == viewerAbove;
      bestGap = gap;
      best = bNearer ? -1 : 1;  // -1: a first
    }
  }
  return best;
}

// Orders groups of one sorting band: plane tests between overlapping ones, then far to near.
std::vector<int> OrderGroups(const std::vector<Group>& groups, const std::vector<int>& band, const View& view) {
  // A topological sort: after[i] lists the groups that must follow i, and indeg[i] counts those
  // still to come before it. Indices here are places in band, not in groups. Comparing all pairs
  // costs the square of the band's size.
  const size_t n = band.size();
  std::vector<std::vector<int>> after(n);
  std::vector<int> indeg(n, 0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const Group& a = groups[band[i]];
      const Group& b = groups[band[j]];
      // Groups that do not overlap on screen cannot cover each other, so they put no constraint on
      // the order.
      if (a.hi.x <= b.lo.x || b.hi.x <= a.lo.x || a.hi.y <= b.lo.y || b.hi.y <= a.lo.y) continue;
      int o = Order(a, b, view);
      if (o < 0) {
        after[i].push_back(static_cast<int>(j));
        indeg[j]++;
      } else if (o > 0) {
        after[j].push_back(static_cast<int>(i));
        indeg[i]++;
      }
    }
  std::vector<int> out;
  out.reserve(n);
  std::vector<char> done(n, 0);
  for (size_t step = 0; step < n; ++step) {
    // The farthest ready group; when a cycle leaves none ready, the farthest left.
    int pick = -1;
    for (int pass = 0; pass < 2 && pick < 0; ++pass)
      for (size_t i = 0; i < n; ++i) {
        if (done[i] || (pass == 0 && indeg[i] > 0)) continue;
        // Equal depths fall back to the lower seq, which keeps the order the same from frame to
        // frame while registration does not change.
        if (pick < 0 || groups[band[i]].key > groups[band[pick]].key ||
            (groups[band[i]].key == groups[band[pick]].key && groups[band[i]].seq < groups[band[pick]].seq))
          pick = static_cast<int>(i);
      }
    done[pick] = 1;
    out.push_back(band[pick]);
    // May also lower the count of a group drawn early to break a cycle; that does no harm, as done
    // is tested first.
    for (int k : after[pick]) indeg[k]--;
  }
  return out;
}

}  // namespace

// ---- service --------------------------------------------------------------------------------------

RenderService::RenderService(Context& ctx) : ctx_(ctx) {
  hook_ = ctx_.AddFrameHook(FramePhase::Render, 0, [this] { OnRenderPhase(); });
}

// The hook captures this, so it must be gone before the service is.
RenderService::~RenderService() { ctx_.RemoveFrameHook(hook_); }

void RenderService::Add(Camera* c) { AddOnce(cameras_, c); }
void RenderService::Remove(Camera* c) { RemoveFrom(cameras_, c); }
void RenderService::Add(Renderer* r) { AddOnce(renderers_, r); }
void RenderService::Remove(Renderer* r) { RemoveFrom(renderers_, r); }
void RenderService::Add(Light* l) { AddOnce(lights_, l); }
void RenderService::Remove(Light* l) { RemoveFrom(lights_, l); }
void RenderService::Add(ParticleSystem* p) { AddOnce(particles_, p); }
void RenderService::Remove(ParticleSystem* p) { RemoveFrom(particles_, p); }

void RenderService::OnRenderPhase() {
  // Without a painter to present to, nothing is drawn here; ReadScreenPixels then renders
  // offscreen on demand.
  if (!present_) return;
  RenderFrame(*present_);
  presentedFrame_ = ctx_.frameCount();
}

const Texture2D* RenderService::particleTexture() {
  // Built on first use and kept, so the returned pointer stays valid as long as the service lives.
  if (!dot_) {
    const int n = 32;
    dot_ = std::make_unique<Texture2D>(n, n, Color::clear());
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Maps pixel centres to -1..1, so x = 0 gives -0.96875 and the dot is symmetric.
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        float a = Mathf::Clamp01(1.0f - d);
        // Eases the fall-off at the rim and the centre: a = 0.5 stays 0.5, and the slope is zero
        // at 0 and 1.
        dot_->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
      }
    dot_->Apply();
  }
  return dot_.get();
}

void RenderService::RenderFrame(Painter& target) {
  // Guards against drawing from within drawing, such as an overlay that reads the screen; the
  // inner call returns without drawing.
  if (inRender_) return;
  inRender_ = true;
  stats_ = {};
  stats_.frame = ctx_.frameCount();
  // Render textures are drawn the way the frame is (a reference frame draws them by the
  // reference path too).
  const auto* soft = dynamic_cast<const SoftwarePainter*>(&target);
  texturePath_ = soft ? soft->path() : SoftwarePainter::Path::Fast;
  target.Clear(Color::black());
  std::vector<Camera*> cams;
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // Texture cameras go first, so screen cameras can show this frame's images and not the previous
  // ones.
  for (Camera* c : cams)
    if (c->targetTexture) RenderToTexture(*c);
  for (Camera* c : cams)
    if (!c->targetTexture) RenderCamera(*c, target, true);
  ctx_.Get<OverlayRegistry>().DrawAll(target);
  lastFrame_ = ctx_.frameCount();
  inRender_ = false;
}

void RenderService::RenderToTexture(Camera& cam) {
  auto rt = cam.targetTexture;
  if (!rt) return;
  const auto& d = rt->descriptor();
  // The descriptor may have changed since the last draw. Resizing also clears the texture;
  // otherwise its pixels remain, and a camera that clears nothing draws over them.
  if (rt->width() != d.width || rt->height() != d.height) {
    rt->Resize(d.width, d.height);
    rt->Fill(Color::clear());
  }
  SoftwarePainter p(*rt, texturePath_);
  RenderCamera(cam, p, false);
  rt->Apply();
  rt->drawCount++;
}

void RenderService::RenderCamera(Camera& cam, Painter& target, bool isScreen) {
  const View view = View::Of(cam);
  // Returns before the clip is pushed. Past PushClip there must be no early return, or the target
  // would keep this camera's clip.
  if (view.px.width <= 0 || view.px.height <= 0) return;
  stats_.cameras++;
  target.PushClip(view.px);

  // Background.
  if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
    Color bg = cam.backgroundColor;
    // The screen's background is made opaque, while a render texture keeps the alpha the camera
    // asks for.
    if (isScreen) bg.a = 1;
    // Clear fills the whole target, so it is used only when the view covers all of it. A smaller
    // view gets a quad of its own size, which leaves other cameras' areas alone.
    bool whole = view.px.x <= 0 && view.px.y <= 0 && view.px.xMax() >= target.width() && view.px.yMax() >= target.height();
    if (whole) {
      target.Clear(bg);
    } else {
      Rect r = view.px;
      std::vector<PaintVertex> q{{{r.x, r.y}, {0, 0}, bg}, {{r.xMax(), r.y}, {1, 0}, bg},
                                 {{r.xMax(), r.yMax()}, {1, 1}, bg}, {{r.x, r.yMax()}, {0, 1}, bg}};
      target.DrawTriangles(q, {0, 1, 2, 0, 2, 3}, nullptr);
    }
  }

  std::vector<Light*> lights;
  for (Light* l : lights_)
    if (l->isActiveAndEnabled() && l->type == LightType::Directional && InMask(l->cullingMask, l->gameObject()->layer()))
      lights.push_back(l);
  const Color ambient = ambientLight;
  // Lights that cast shadows (the first one draws them).
  const Light* shadowLight = nullptr;
  for (Light* l : lights)
    if (l->shadows != LightShadows::None) {
      shadowLight = l;
      break;
    }

  std::vector<Group> meshes;
  std::vector<Group> flats;  // sprites, lines and particles, drawn after the meshes
  // Shared by the mesh renderers in the loop so that each does not allocate anew; their contents
  // belong to the current renderer.
  std::vector<Vector3> world, viewPts;
  int seq = 0;
  const int64_t frame = ctx_.frameCount();

  for (Renderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    GameObject* go = r->gameObject();
    if (!InMask(cam.cullingMask, go->layer())) continue;

    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      auto* filter = go->GetComponent<MeshFilter>();
      Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
      if (!mesh || mesh->vertices.empty() || mesh->subMeshCount() == 0) continue;
      const auto& mats = mr->sharedMaterials();
      if (mats.empty()) continue;
      Matrix4x4 m = go->transform()->localToWorldMatrix();
      // A mirroring scale such as (-1, 1, 1) has a negative determinant and reverses the winding,
      // so the normals computed from it must be turned round.
      bool flipped = glm::determinant(glm::mat3(m)) < 0;
      world.resize(mesh->vertices.size());
      viewPts.resize(mesh->vertices.size());
      for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        world[i] = Vector3(m * Vector4(mesh->vertices[i], 1));
        viewPts[i] = view.ToView(world[i]);
      }
      // Coordinates are used only when there is one per vertex, which keeps the lookups below in
      // range.
      const bool hasUv = mesh->uv.size() == mesh->vertices.size();
      Group g;
      g.world = mr->bounds();
      g.order = r->sortingOrder;
      g.seq = seq++;
      g.key = view.ToView(g.world.center).z;
      // Extra materials draw the last submesh again.
      size_t passes = std::max(mats.size(), static_cast<size_t>(mesh->subMeshCount()));
      // One material per submesh: two materials on a single submesh draw it twice, while three
      // submeshes with two materials draw the first two.
      for (size_t mi = 0; mi < passes && mi < mats.size(); ++mi) {
        const Material* mat = mats[mi].get();
        if (!mat) continue;
        const auto& tris = mesh->GetTriangles(std::min(static_cast<int>(mi), mesh->subMeshCount() - 1));
        const Shader* sh = mat->shader();
        // An outline material adds edges to g.over and does not fill triangles; a mask shader
        // draws nothing.
        if (sh->outline()) {
          if (!sh->outlineMask()) BuildOutline(g, view, *mat, world, viewPts, tris, flipped);
          continue;
        }
        Color base = mat->color();
        if (mat->HasProperty(Material::kOpacityId())) base.a *= mat->GetFloat(Material::kOpacityId());
        if (base.a <= 1.0f / 512) continue;
        static const int cullId = Shader::PropertyToID("_Cull");
        const bool twoSided = mat->HasProperty(cullId) && mat->GetFloat(cullId) == 0;
        const Texture2D* tex = mat->mainTexture().get();
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
          int ia = tris[i], ib = tris[i + 1], ic = tris[i + 2];
          // Lighting uses the face normal worked out here, so a triangle has one flat shade and
          // the mesh's own normals are not read.
          Vector3 n = glm::cross(world[ib] - world[ia], world[ic] - world[ia]);
          float len = glm::length(n);
          if (len <= 0) continue;
          n /= len;
          if (flipped) n = -n;
          if (!view.Faces(n, world[ia])) {
            if (!twoSided) continue;
            // The back of a two-sided face is lit as a surface turned toward the viewer.
            n = -n;
          }
          Color c = base;
          if (sh->lit()) {
            Color l = Lighting(lights, ambient, n);
            c = Clamp01({base.r * l.r, base.g * l.g, base.b * l.b, base.a});
          }
          VVert vv[3] = {{viewPts[ia], hasUv ? mesh->uv[ia] : Vector2(0), c},
                         {viewPts[ib], hasUv ? mesh->uv[ib] : Vector2(0), c},
                         {viewPts[ic], hasUv ? mesh->uv[ic] : Vector2(0), c}};
          EmitTri(g, view, vv, tex);
        }
      }
      // With no triangle or edge left, the renderer is not marked visible and casts no shadow.
      if (g.tris.empty() && g.over.empty()) continue;
      std::stable_sort(g.tris.begin(), g.tris.end(), [](const Tri& a, const Tri& b) { return a.depth > b.depth; });
      r->MarkVisible(frame);
      if (shadowLight && r->shadowCastingMode != ShadowCastingMode::Off) {
        // The shadow is a group of its own, so the ordering can put it between the surface below
        // and the caster.
        Group shadow;
        shadow.order = r->sortingOrder;
        shadow.seq = seq++;
        Color dark(0, 0, 0, 0.4f);
        if (BuildShadow(shadow, view, *r, world, shadowLight->direction(), dark)) meshes.push_back(std::move(shadow));
      }
      meshes.push_back(std::move(g));
      continue;
    }

    if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
      if (!sr->sprite || !sr->sprite->texture) continue;
      const Sprite& s = *sr->sprite;
      const Texture2D* tex = s.texture.get();
      Color c = sr->color;
      if (auto m = sr->sharedMaterial()) {
        Color mc = m->color();
        c = {c.r * mc.r, c.g * mc.g, c.b * mc.b, c.a * mc.a};
      }
      if (c.a <= 1.0f / 512) continue;
      // From texture pixels to world units: 64 pixels at 32 per unit make 2 units, and a pivot of
      // 0.5 puts the edges at -1 and 1.
      Vector2 size = Vector2(s.rect.width, s.rect.height) / s.pixelsPerUnit;
      float x0 = -s.pivot.x * size.x, x1 = x0 + size.x, y0 = -s.pivot.y * size.y, y1 = y0 + size.y;
      // Swapping the positions but not the texture coordinates mirrors the image while the quad
      // covers the same area.
      if (sr->flipX) std::swap(x0, x1);
      if (sr->flipY) std::swap(y0, y1);
      float tw = static_cast<float>(std::max(1, tex->width())), th = static_cast<float>(std::max(1, tex->height()));
      // The sprite's rectangle as fractions of the texture; the limit of 1 above avoids dividing
      // by an empty texture's size.
      float u0 = s.rect.x / tw, u1 = (s.rect.x + s.rect.width) / tw, v0 = s.rect.y / th, v1 = (s.rect.y + s.rect.height) / th;
      const Transform* t = go->transform();
      VVert q[4] = {{view.ToView(t->TransformPoint({x0, y0, 0})), {u0, v0}, c},
                    {view.ToView(t->TransformPoint({x1, y0, 0})), {u1, v0}, c},
                    {view.ToView(t->TransformPoint({x1, y1, 0})), {u1, v1}, c},
                    {view.ToView(t->TransformPoint({x0, y1, 0})), {u0, v1}, c}};
      Group g;
      g.order = sr->sortingOrder;
      g.seq = seq++;
      // Opposite corners average to the depth of the quad's centre.
      g.key = (q[0].view.z + q[2].view.z) * 0.5f;
      VVert a[3] = {q[0], q[1], q[2]}, b[3] = {q[0], q[2], q[3]};
      EmitTri(g, view, a, tex);
      EmitTri(g, view, b, tex);
      if (g.tris.empty()) continue;
      r->MarkVisible(frame);
      flats.push_back(std::move(g));
      continue;
    }

    if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
      auto pts = lr->WorldPositions();
      if (pts.size() < 2) continue;
      if (lr->loop) pts.push_back(pts.front());
      Color mc = lr->sharedMaterial() ? lr->sharedMaterial()->color() : Color::white();
      // Distance travelled up to each point, so colour and width change with length and not with
      // point count. Segments of length 1 and 3 give the fractions 0, 0.25 and 1.
      std::vector<float> along(pts.size(), 0);
      for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
      // Falls back to 1 when all points coincide, to avoid dividing by zero.
      float total = along.back() > 0 ? along.back() : 1;
      Group g;
      g.order = lr->sortingOrder;
      g.seq = seq++;
      float depthSum = 0;
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vector3 a = view.ToView(pts[i]), b = view.ToView(pts[i + 1]);
        if (a.z < view.nearZ || b.z < view.nearZ) continue;
        float t0 = along[i] / total, t1 = along[i + 1] / total;
        auto colorAt = [&](float t) {
          Color c = Color::Lerp(lr->startColor, lr->endColor, t);
          return Color(c.r * mc.r, c.g * mc.g, c.b * mc.b, c.a * mc.a);
        };
        auto widthAt = [&](float t, float z) {
          return Mathf::LerpUnclamped(lr->startWidth, lr->endWidth, t) * lr->widthMultiplier * view.PixelsPerUnit(z);
        };
        Vector2 sa = view.Project(a), sb = view.Project(b);
        // Each end gets its own width from its own depth, so a line narrows with distance in
        // perspective.
        SegmentQuad(g.tris, sa, sb, widthAt(t0, a.z), widthAt(t1, b.z), colorAt(t0), colorAt(t1), (a.z + b.z) * 0.5f);
        g.Extend(sa);
        g.Extend(sb);
        depthSum += (a.z + b.z) * 0.5f;
      }
      if (g.tris.empty()) continue;
      g.key = depthSum / static_cast<float>(g.tris.size() / 2);
      r->MarkVisible(frame);
      flats.push_back(std::move(g));
      continue;
    }
  }

  for (ParticleSystem* ps : particles_) {
    if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
    if (!InMask(cam.cullingMask, ps->gameObject()->layer())) continue;
    const Texture2D* tex = ps->texture ? ps->texture.get() : particleTexture();
    Group g;
    g.order = ps->sortingOrder;
    g.seq = seq++;
    float depthSum = 0;
    for (const auto& p : ps->particles()) {
      Vector3 v = view.ToView(ps->ParticleWorldPosition(p));
      // A particle is kept or dropped whole by its centre, not cut at the planes.
      if (v.z < view.nearZ || v.z > view.farZ) continue;
      Vector2 s = view.Project(v);
      // The square is built in screen pixels around the projected centre, so it faces the camera
      // without any rotation.
      float half = ps->ParticleSize(p) * view.PixelsPerUnit(v.z) * 0.5f;
      Color c = ps->ParticleColor(p);
      if (half < 0.05f || c.a <= 1.0f / 512) continue;
      PaintVertex q0{{s.x - half, s.y - half}, {0, 0}, c}, q1{{s.x + half, s.y - half}, {1, 0}, c};
      PaintVertex q2{{s.x + half, s.y + half}, {1, 1}, c}, q3{{s.x - half, s.y + half}, {0, 1}, c};
      g.tris.push_back({{q0, q1, q2}, v.z, tex});
      g.tris.push_back({{q0, q2, q3}, v.z, tex});
      depthSum += v.z;
    }
    if (g.tris.empty()) continue;
    std::stable_sort(g.tris.begin(), g.tris.end(), [](const Tri& a, const Tri& b) { return a.depth > b.depth; });
    // Each particle adds two triangles, so half their number is the particle count and the key is
    // the mean depth.
    g.key = depthSum / static_cast<float>(g.tris.size() / 2);
    flats.push_back(std::move(g));
  }

  // Meshes: by sorting order, then plane tests and depth within each order.
  Batcher batch(target);
  // Sorts indices instead of groups, which stay in place because OrderGroups refers to them by
  // position.
  std::vector<int> idx(meshes.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return meshes[a].order < meshes[b].order; });
  for (size_t s = 0; s < idx.size();) {
    size_t e = s;
    while (e < idx.size() && meshes[idx[e]].order == meshes[idx[s]].order) ++e;
    // A run of equal sorting order. Plane tests work within it alone, so the sorting order
    // overrules depth.
    std::vector<int> band(idx.begin() + s, idx.begin() + e);
    for (int gi : OrderGroups(meshes, band, view)) {
      for (auto& t : meshes[gi].tris) batch.Add(t);
      // Edges follow the fill of their own group, so a nearer group drawn later still covers them.
      for (auto& t : meshes[gi].over) batch.Add(t);
    }
    s = e;
  }
  // Counts groups, so a shadow adds one of its own.
  stats_.renderers += static_cast<int>(meshes.size() + flats.size());

  // Sprites, lines and particles: by sorting order, then far to near.
  std::stable_sort(flats.begin(), flats.end(), [](const Group& a, const Group& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.key > b.key;
  });
  for (auto& g : flats)
    for (auto& t : g.tris) batch.Add(t);
  // Has to come before PopClip. Left to the batcher's destructor, the last run would be drawn
  // after this camera's clip is gone.
  batch.Flush();
  stats_.triangles += batch.count();
  target.PopClip();
}

std::shared_ptr<Texture2D> RenderService::RenderOffscreen(int w, int h) {
  auto tex = std::make_shared<Texture2D>(std::max(1, w), std::max(1, h), Color::black());
  // Cameras follow the screen size; draw at the asked size and put it back afterwards.
  int sw = Screen::width(), sh = Screen::height();
  bool resize = sw != tex->width() || sh != tex->height();
  if (resize) Screen::SetSize(tex->width(), tex->height());
  SoftwarePainter p(*tex);
  // During another RenderFrame this call returns at once and the texture stays black.
  RenderFrame(p);
  if (resize) Screen::SetSize(sw, sh);
  tex->Apply();
  return tex;
}

bool RenderService::ReadScreenPixels(const Rect& source, Texture2D& dest, int destX, int destY) {
  if (present_ && readback_) {
    // The window shows the frame drawn at the end of this one's render phase: draw it now if
    // that has not come yet.
    if (presentedFrame_ != ctx_.frameCount()) {
      RenderFrame(*present_);
      presentedFrame_ = ctx_.frameCount();
    }
    return readback_(source, dest, destX, destY);
  }
  const int sw = Screen::width(), sh = Screen::height();
  // Several reads within a frame share one offscreen picture; a new frame or another screen size
  // renders it again.
  if (!offscreen_ || offscreenFrame_ != ctx_.frameCount() || offscreen_->width() != sw || offscreen_->height() != sh) {
    offscreen_ = RenderOffscreen(sw, sh);
    offscreenFrame_ = ctx_.frameCount();
  }
  return CopyScreenRect(*offscreen_, source, dest, destX, destY);
}

// Copies a rectangle given with its origin at the bottom left, cut to both textures. It returns
// false only for a rectangle less than one pixel wide or high, so true does not mean that pixels
// overlapped.
bool CopyScreenRect(const Texture2D& src, const Rect& source, Texture2D& dest, int destX, int destY) {
  int sx0 = static_cast<int>(std::floor(source.x)), sy0 = static_cast<int>(std::floor(source.y));
  int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  if (w <= 0 || h <= 0) return false;
  for (int row = 0; row < h; ++row) {
    int sy = sy0 + row, dy = destY + row;
    if (sy < 0 || sy >= src.height() || dy < 0 || dy >= dest.height()) continue;
    // Limits the columns to those that exist in both textures. With source.x = -5, a width of 20
    // and destX = 0, copying starts at source column 0 and lands at destination column 5.
    int x0 = std::max({0, sx0, sx0 + (0 - destX)});
    int x1 = std::min({src.width(), sx0 + w, sx0 + (dest.width() - destX)});
    if (x1 <= x0) continue;
    // Rows are stored from the top down with four bytes per pixel, while sy counts from the
    // bottom, hence the height - 1 - sy.
    const uint8_t* from = &src.pixels()[(static_cast<size_t>(src.height() - 1 - sy) * src.width() + x0) * 4];
    uint8_t* to = &dest.pixels()[(static_cast<size_t>(dest.height() - 1 - dy) * dest.width() + (destX + x0 - sx0)) * 4];
    std::memcpy(to, from, static_cast<size_t>(x1 - x0) * 4);
  }
  return true;
}

std::shared_ptr<Texture2D> RenderService::CaptureScreen() {
  auto tex = std::make_shared<Texture2D>(Screen::width(), Screen::height(), Color::black());
  if (!ReadScreenPixels({0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())}, *tex, 0, 0))
    return nullptr;
  tex->Apply();
  return tex;
}

bool RenderService::SaveScreenshot(const std::string& file) {
  auto tex = CaptureScreen();
  return tex && tex->SavePng(file);
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
  RenderService::Get().ReadScreenPixels(source, *this, destX, destY);
}

namespace {
// Where a world object appears: the middle of what it draws (or its position) seen through the
// top-most screen camera that draws its layer; nothing when it is behind that camera or off screen.
std::optional<Vector2> WorldObjectOnScreen(GameObject* g) {
  Camera* camera = nullptr;
  for (Camera* c : Camera::allCameras()) {
    // Skips cameras that draw to textures or not this layer. Among the rest the greatest depth
    // wins, since it is drawn last; on a tie the first stays.
    if (c->targetTexture || !(c->cullingMask & (1 << g->layer()))) continue;
    if (!camera || c->depth > camera->depth) camera = c;
  }
  if (!camera) return std::nullopt;
  Vector3 world = g->transform()->position();
  // Prefers the object's own enabled renderer, then one found among its children, and keeps the
  // plain position if there is neither.
  if (auto* r = g->GetComponent<Renderer>(); r && r->enabled()) world = r->bounds().center;
  else if (auto* child = g->GetComponentInChildren<Renderer>()) world = child->bounds().center;
  Vector3 p = camera->WorldToScreenPoint(world);
  // The right and top limits are exclusive: on a screen 800 wide, x = 799.9 counts and x = 800
  // does not.
  if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= Screen::width() || p.y >= Screen::height()) return std::nullopt;
  return Vector2(p.x, p.y);
}

// Runs during static initialization and only stores callbacks; the service is looked up when a
// screenshot is asked for.
const bool g_hooks = [] {
  UIScript::RegisterLocator(WorldObjectOnScreen);
  GameApp::SetScreenshotter([](const std::string& file) { return RenderService::Get().SaveScreenshot(file); });
  // shot FILE.png: a picture of the screen as it is now.
  ScriptRunner::Register("shot", [](ScriptRunner&, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() != 1) return "expected one file name";
    const std::string& file = words[0];
    // Five characters is the shortest name with something before the ending, so a.png passes and
    // .png alone does not. The comparison is case-sensitive.
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) return "the file name must end in .png";
    if (!GameApp::Screenshot(file)) return "could not write " + file;
    return {};
  });
  return true;
}();
}  // namespace

}  // namespace Engine

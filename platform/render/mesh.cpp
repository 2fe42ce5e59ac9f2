/*
 * Stores mesh data, derives bounds and normals from it, and makes meshes from built-in shapes or
 * JSON files. SetTriangles checks indices against the vertices present at that moment, so vertices
 * must be filled in first; RecalculateNormals later uses the same indices without checking them.
 * The shape makers write vertices through Builder, whose Finish hands over the triangles and
 * measures the bounds. A loader registered during static initialization tries the built-in names
 * before it looks for a file.
 */
#include "platform/render/mesh.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/json/json_limits.h"

namespace Engine {

// The Asset base is default-constructed, not copied; from it only the name is carried over by
// hand. The vectors are copied by value, so editing one mesh leaves the other alone.
Mesh::Mesh(const Mesh& o)
    : Asset(), vertices(o.vertices), normals(o.normals), uv(o.uv), bounds(o.bounds), channels_(o.channels_),
      submeshes_(o.submeshes_) {
  name = o.name;
}

namespace {
bool ValidChannel(int c) { return c >= 0 && c < Mesh::kChannels; }
}  // namespace

// Channel 0 goes to the two-component uv list; the other channels hold four components, with the
// missing ones padded with 0. An invalid channel is ignored.
void Mesh::SetUVs(int channel, const std::vector<Vector2>& values) {
  if (!ValidChannel(channel)) return;
  if (channel == 0) { uv = values; return; }
  auto& ch = channels_[channel];
  ch.clear();
  for (auto& v : values) ch.push_back({v.x, v.y, 0, 0});
}

void Mesh::SetUVs(int channel, const std::vector<Vector3>& values) {
  if (!ValidChannel(channel)) return;
  // Channel 0 has room for two components, so z is dropped here and reads back as 0.
  if (channel == 0) {
    uv.clear();
    for (auto& v : values) uv.push_back({v.x, v.y});
    return;
  }
  auto& ch = channels_[channel];
  ch.clear();
  for (auto& v : values) ch.push_back({v.x, v.y, v.z, 0});
}

void Mesh::SetUVs(int channel, const std::vector<Vector4>& values) {
  if (!ValidChannel(channel)) return;
  if (channel == 0) {
    uv.clear();
    for (auto& v : values) uv.push_back({v.x, v.y});
    return;
  }
  channels_[channel] = values;
}

void Mesh::GetUVs(int channel, std::vector<Vector2>& out) const {
  // Cleared before the channel test, so an invalid channel yields an empty list and not the
  // caller's old values.
  out.clear();
  if (!ValidChannel(channel)) return;
  if (channel == 0) { out = uv; return; }
  for (auto& v : channels_[channel]) out.push_back({v.x, v.y});
}

void Mesh::GetUVs(int channel, std::vector<Vector3>& out) const {
  out.clear();
  if (!ValidChannel(channel)) return;
  if (channel == 0) {
    for (auto& v : uv) out.push_back({v.x, v.y, 0});
    return;
  }
  for (auto& v : channels_[channel]) out.push_back({v.x, v.y, v.z});
}

void Mesh::GetUVs(int channel, std::vector<Vector4>& out) const {
  out.clear();
  if (!ValidChannel(channel)) return;
  if (channel == 0) {
    for (auto& v : uv) out.push_back({v.x, v.y, 0, 0});
    return;
  }
  out = channels_[channel];
}

std::vector<Vector3> Mesh::uv4() const {
  std::vector<Vector3> out;
  GetUVs(3, out);
  return out;
}

bool Mesh::HasUVs(int channel) const {
  if (!ValidChannel(channel)) return false;
  return channel == 0 ? !uv.empty() : !channels_[channel].empty();
}

// Growing adds empty submeshes, shrinking discards the last ones, and a negative count acts as 0.
void Mesh::SetSubMeshCount(int count) { submeshes_.resize(std::max(0, count)); }

// Replaces one submesh and grows the list when needed: setting submesh 2 on a mesh without any
// also creates empty submeshes 0 and 1. A negative submesh is ignored.
void Mesh::SetTriangles(const std::vector<int>& tris, int submesh) {
  if (submesh < 0) return;
  if (submesh >= subMeshCount()) SetSubMeshCount(submesh + 1);
  // Whole triangles with indices inside the vertex list only; a broken index would read
  // past the vertices when drawn.
  std::vector<int> kept;
  kept.reserve(tris.size());
  bool dropped = false;
  // The bound i + 2 leaves out one or two trailing indices: 7 indices give two triangles, and the
  // leftover one is reported below.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    int a = tris[i], b = tris[i + 1], c = tris[i + 2];
    int n = vertexCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      dropped = true;
      continue;
    }
    kept.insert(kept.end(), {a, b, c});
  }
  if (dropped || tris.size() % 3 != 0)
    Debug::LogError("Mesh '" + name + "': triangles with indices outside the vertex list were dropped");
  submeshes_[submesh] = std::move(kept);
}

// An index out of range gives a shared empty list instead of failing. The reference points into
// the submesh list, so do not hold it across a call that resizes that list.
const std::vector<int>& Mesh::GetTriangles(int submesh) const {
  static const std::vector<int> empty;
  if (submesh < 0 || submesh >= subMeshCount()) return empty;
  return submeshes_[submesh];
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds();
    return;
  }
  // Starting from the first vertex, not from zero, keeps the origin out of the box of a mesh that
  // lies away from it. Corners (-1, 0, 0) and (3, 2, 0) give centre (1, 1, 0) and size (4, 2, 0).
  Vector3 lo = vertices[0], hi = vertices[0];
  for (auto& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds = Bounds((lo + hi) * 0.5f, hi - lo);
}

// Sums the unit normals of the faces around each vertex and normalizes the sum, so a large face
// weighs no more than a small one. Vertices that faces do not share keep their flat face normal.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0));
  for (auto& s : submeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      Vector3 a = vertices[s[i]], b = vertices[s[i + 1]], c = vertices[s[i + 2]];
      Vector3 n = glm::cross(b - a, c - a);
      float len = glm::length(n);
      // A triangle without area has no direction, and dividing by its length would spread NaN to
      // its vertices.
      if (len <= 0) continue;
      n /= len;
      normals[s[i]] += n;
      normals[s[i + 1]] += n;
      normals[s[i + 2]] += n;
    }
  for (auto& n : normals) {
    float len = glm::length(n);
    // A vertex that no face uses, or whose face normals cancel out, points up instead of being
    // divided by zero.
    n = len > 0 ? n / len : Vector3(0, 1, 0);
  }
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  for (auto& c : channels_) c.clear();
  submeshes_.clear();
  bounds = Bounds();
}

// ---- built-in shapes --------------------------------------------------------------------------

namespace {

// Vertices go straight into the mesh while triangles wait in tris. Finish must follow the last
// Add, because SetTriangles drops indices beyond the current vertex count.
struct Builder {
  Mesh& m;
  std::vector<int> tris;
  int Add(Vector3 p, Vector3 n, Vector2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
    return m.vertexCount() - 1;
  }
  // A triangle wound so that its face normal agrees with `outward`.
  void Tri(int a, int b, int c, Vector3 outward) {
    Vector3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    // Swapping two corners reverses the winding, so callers may pass corners in either order as
    // long as outward is right.
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    tris.insert(tris.end(), {a, b, c});
  }
  // A rectangle seen from outside: `right` and `up` span it, the texture upright on it.
  void Face(Vector3 centre, Vector3 normal, Vector3 right, Vector3 up) {
    // Each face gets four vertices of its own, so neighbouring faces can keep different normals
    // and texture corners at a shared edge.
    int i0 = Add(centre - right * 0.5f - up * 0.5f, normal, {0, 0});
    int i1 = Add(centre + right * 0.5f - up * 0.5f, normal, {1, 0});
    int i2 = Add(centre + right * 0.5f + up * 0.5f, normal, {1, 1});
    int i3 = Add(centre - right * 0.5f + up * 0.5f, normal, {0, 1});
    Tri(i0, i2, i1, normal);
    Tri(i0, i3, i2, normal);
  }
  void Finish() {
    m.SetTriangles(tris);
    m.RecalculateBounds();
  }
};

void MakeBox(Mesh& m) {
  Builder b{m, {}};
  const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  b.Face(-Z * 0.5f, -Z, X, Y);  // front, toward a camera looking along +z
  b.Face(Z * 0.5f, Z, -X, Y);
  b.Face(X * 0.5f, X, Z, Y);
  b.Face(-X * 0.5f, -X, -Z, Y);
  b.Face(Y * 0.5f, Y, X, Z);
  b.Face(-Y * 0.5f, -Y, X, -Z);
  b.Finish();
}

void MakeQuad(Mesh& m) {
  Builder b{m, {}};
  b.Face(Vector3(0), Vector3(0, 0, -1), Vector3(1, 0, 0), Vector3(0, 1, 0));
  b.Finish();
}

// An 11 by 11 grid of vertices from -5 to 5 on x and z, joined into 100 squares of two triangles
// each.
void MakePlane(Mesh& m) {
  Builder b{m, {}};
  const int n = 10;
  for (int zi = 0; zi <= n; ++zi)
    for (int xi = 0; xi <= n; ++xi)
      b.Add({-5.0f + xi, 0, -5.0f + zi}, {0, 1, 0}, {xi / float(n), zi / float(n)});
  for (int zi = 0; zi < n; ++zi)
    for (int xi = 0; xi < n; ++xi) {
      // A row holds n + 1 = 11 vertices, so the next row lies 11 further on: xi = 0, zi = 1 gives
      // i0 = 11, i1 = 12, i2 = 23, i3 = 22.
      int i0 = zi * (n + 1) + xi, i1 = i0 + 1, i2 = i0 + n + 2, i3 = i0 + n + 1;
      b.Tri(i0, i1, i2, {0, 1, 0});
      b.Tri(i0, i2, i3, {0, 1, 0});
    }
  b.Finish();
}

void MakeCylinder(Mesh& m) {
  Builder b{m, {}};
  const int seg = 20;
  const float r = 0.5f;
  for (int i = 0; i < seg; ++i) {
    float a0 = 2 * Mathf::PI * i / seg, a1 = 2 * Mathf::PI * (i + 1) / seg;
    Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
    // The two edges of a side panel have different normals, so their middle direction decides the
    // winding of both triangles.
    Vector3 mid = glm::normalize(d0 + d1);
    // Panels do not share vertices. The last one thus ends at u = 1, where reusing the first
    // panel's vertices would run the texture back to 0.
    int v0 = b.Add(d0 * r + Vector3(0, -1, 0), d0, {i / float(seg), 0});
    int v1 = b.Add(d1 * r + Vector3(0, -1, 0), d1, {(i + 1) / float(seg), 0});
    int v2 = b.Add(d1 * r + Vector3(0, 1, 0), d1, {(i + 1) / float(seg), 1});
    int v3 = b.Add(d0 * r + Vector3(0, 1, 0), d0, {i / float(seg), 1});
    b.Tri(v0, v1, v2, mid);
    b.Tri(v0, v2, v3, mid);
  }
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap == 0 ? 1.0f : -1.0f;
    Vector3 n(0, y, 0);
    // The caps need their own vertices, since their normals are vertical while those of the side
    // are horizontal.
    int centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i < seg; ++i) {
      float a0 = 2 * Mathf::PI * i / seg, a1 = 2 * Mathf::PI * (i + 1) / seg;
      int p0 = b.Add({std::cos(a0) * r, y, std::sin(a0) * r}, n, {0.5f + std::cos(a0) * 0.5f, 0.5f + std::sin(a0) * 0.5f});
      int p1 = b.Add({std::cos(a1) * r, y, std::sin(a1) * r}, n, {0.5f + std::cos(a1) * 0.5f, 0.5f + std::sin(a1) * 0.5f});
      b.Tri(centre, p0, p1, n);
    }
  }
  b.Finish();
}

// Lays out 13 rings of 17 vertices. The first and last vertex of a ring share a position but carry
// u = 0 and u = 1, which closes the texture seam.
void MakeSphere(Mesh& m) {
  Builder b{m, {}};
  const int rings = 12, seg = 16;
  for (int ri = 0; ri <= rings; ++ri) {
    float phi = Mathf::PI * ri / rings;
    for (int si = 0; si <= seg; ++si) {
      float th = 2 * Mathf::PI * si / seg;
      Vector3 d(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
      b.Add(d * 0.5f, d, {si / float(seg), 1 - ri / float(rings)});
    }
  }
  for (int ri = 0; ri < rings; ++ri)
    for (int si = 0; si < seg; ++si) {
      int i0 = ri * (seg + 1) + si, i1 = i0 + 1, i2 = i0 + seg + 2, i3 = i0 + seg + 1;
      Vector3 out = glm::normalize(m.vertices[i0] + m.vertices[i1] + m.vertices[i2] + m.vertices[i3] + Vector3(1e-6f));
      // At the top pole i0 and i1 coincide, and at the bottom pole i2 and i3 do, so each polar
      // cell keeps one triangle and skips the one without area.
      if (ri != 0) b.Tri(i0, i1, i2, out);
      if (ri != rings - 1) b.Tri(i0, i2, i3, out);
    }
  b.Finish();
}

// Mesh files: {"vertices": [[x, y, z], ...], "normals": [...], "uv": [[u, v], ...],
//              "triangles": [i, ...] or "submeshes": [[i, ...], ...]}
std::shared_ptr<Asset> LoadMeshFile(const std::string& path) {
  // Built-in names win over a file of the same name.
  if (Mesh::IsBuiltinName(path)) {
    auto m = Mesh::CreateBuiltin(path);
    return m;
  }
  std::string file = Resources::FindFile(path, ".json");
  if (file.empty()) return nullptr;
  nlohmann::json j = JsonLimits::ParseFile(file, nullptr, JsonLimits::kMaxContentBytes);
  auto fail = [&](const std::string& why) -> std::shared_ptr<Asset> {
    Debug::LogError("Content error: " + file + ": " + why);
    return nullptr;
  };
  if (!j.is_object() || !j.contains("vertices") || !j["vertices"].is_array()) return fail("a mesh needs \"vertices\"");
  auto m = std::make_shared<Mesh>();
  // Missing components become 0, so [1, 2] reads as (1, 2, 0). A bare number in place of an array
  // throws and ends in the catch below.
  auto vec3 = [](const nlohmann::json& a) {
    return Vector3(a.size() > 0 ? a[0].get<float>() : 0, a.size() > 1 ? a[1].get<float>() : 0, a.size() > 2 ? a[2].get<float>() : 0);
  };
  try {
    // Vertices must be read before the triangles, or SetTriangles would drop all indices as out of
    // range.
    for (auto& v : j["vertices"]) m->vertices.push_back(vec3(v));
    if (j.contains("normals"))
      for (auto& v : j["normals"]) m->normals.push_back(vec3(v));
    if (j.contains("uv"))
      for (auto& v : j["uv"]) m->uv.push_back({v.at(0).get<float>(), v.at(1).get<float>()});
    // When both keys are present, submeshes wins and triangles is ignored.
    if (j.contains("submeshes")) {
      int i = 0;
      for (auto& s : j["submeshes"]) m->SetTriangles(s.get<std::vector<int>>(), i++);
    } else if (j.contains("triangles")) {
      m->SetTriangles(j["triangles"].get<std::vector<int>>());
    }
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("bad mesh data: ") + e.what());
  }
  // Normals are used only when there is one per vertex; a missing or short list is replaced by
  // computed ones.
  if (m->normals.size() != m->vertices.size()) m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

const bool g_meshLoader = [] {
  Resources::RegisterLoader(typeid(Mesh), LoadMeshFile);
  return true;
}();

}  // namespace

// Must list the same names as CreateBuiltin, because the loader asks here first and then returns
// what CreateBuiltin gives, null included.
bool Mesh::IsBuiltinName(const std::string& n) {
  return n == "box" || n == "cube" || n == "quad" || n == "plane" || n == "cylinder" || n == "sphere";
}

std::shared_ptr<Mesh> Mesh::CreateBuiltin(const std::string& n) {
  auto m = std::make_shared<Mesh>();
  if (n == "box" || n == "cube") MakeBox(*m);
  else if (n == "quad") MakeQuad(*m);
  else if (n == "plane") MakePlane(*m);
  else if (n == "cylinder") MakeCylinder(*m);
  else if (n == "sphere") MakeSphere(*m);
  else return nullptr;
  m->name = n;
  return m;
}

}  // namespace Engine

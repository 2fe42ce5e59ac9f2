#pragma once
// Triangle meshes: positions, normals, texture coordinates (several channels) and submeshes.
// Front faces wind so that cross(b - a, c - a) points out of the surface.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"

namespace Engine {

class Mesh : public Asset {
 public:
  Mesh() = default;
  // A copy with its own data (a filter's `mesh()` instance).
  Mesh(const Mesh& other);

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;  // channel 0
  Bounds bounds;

  int vertexCount() const { return static_cast<int>(vertices.size()); }

  // Texture-coordinate channels 0..7; channel 3 carries the outline's smoothed normals.
  static constexpr int kChannels = 8;
  void SetUVs(int channel, const std::vector<Vector2>& values);
  void SetUVs(int channel, const std::vector<Vector3>& values);
  void SetUVs(int channel, const std::vector<Vector4>& values);
  void GetUVs(int channel, std::vector<Vector2>& out) const;
  void GetUVs(int channel, std::vector<Vector3>& out) const;
  void GetUVs(int channel, std::vector<Vector4>& out) const;
  // The fourth channel as three-component values (empty when never set).
  std::vector<Vector3> uv4() const;
  bool HasUVs(int channel) const;

  // Submeshes: each a list of vertex indices, three per triangle.
  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  void SetSubMeshCount(int count);
  void SetTriangles(const std::vector<int>& triangles, int submesh);
  const std::vector<int>& GetTriangles(int submesh) const;
  // All triangles of every submesh, in submesh order.
  std::vector<int> triangles() const;
  // Replaces everything with one submesh.
  void SetTriangles(const std::vector<int>& all) { SetSubMeshCount(1); SetTriangles(all, 0); }

  void RecalculateBounds();
  void RecalculateNormals();
  void Clear();

  // Built-in shapes: "box" (alias "cube"; 1 unit, centred), "quad" (1 unit in x-y facing -z),
  // "plane" (10 units in x-z facing +y), "cylinder" (radius 0.5, height 2), "sphere" (radius 0.5).
  static std::shared_ptr<Mesh> CreateBuiltin(const std::string& name);
  static bool IsBuiltinName(const std::string& name);

 private:
  std::array<std::vector<Vector4>, kChannels> channels_;  // channel 0 lives in `uv`
  std::vector<std::vector<int>> submeshes_;
};

}  // namespace Engine

/*
 * Draws an outline by adding two private material copies to the renderers below this object. Awake
 * collects the renderers, copies the materials and prepares the meshes; OnEnable appends the
 * copies and starts the colour pulse, and OnDisable undoes both. Mesh preparation changes the
 * shared mesh itself, so a list common to the outlines records which meshes have had it. The
 * setters only raise needsUpdate, and the next Update passes the values on to the fill material.
 */
#include "room/my_outline.h"

#include <algorithm>

namespace Scripts {

using namespace Engine;

namespace {
// Gives each outline its own copy, so pulsing one does not recolour the loaded material. A
// material that fails to load gives null, and OnEnable then leaves it out.
std::shared_ptr<Material> CopyOf(const char* path, const char* name) {
  auto source = Resources::Load<Material>(path);
  if (!source) {
    Debug::LogWarning(std::string("MyOutline: no material ") + path);
    return nullptr;
  }
  auto copy = std::make_shared<Material>(*source);
  copy->name = name;
  copy->resourcePath.clear();
  return copy;
}

// The comparison is exact, without tolerance, so only vertices with identical coordinates are
// grouped.
bool SamePosition(const Vector3& a, const Vector3& b) { return glm::all(glm::equal(a, b)); }
}  // namespace

// Weak pointers keep this list from holding meshes alive; IsRegistered drops the expired ones.
std::vector<std::weak_ptr<Mesh>>& MyOutline::registeredMeshes() {
  static std::vector<std::weak_ptr<Mesh>> meshes;
  return meshes;
}

bool MyOutline::IsRegistered(const std::shared_ptr<Mesh>& mesh) {
  auto& all = registeredMeshes();
  all.erase(std::remove_if(all.begin(), all.end(), [](const std::weak_ptr<Mesh>& w) { return w.expired(); }), all.end());
  for (auto& w : all)
    if (w.lock() == mesh) return true;
  return false;
}

void MyOutline::Awake() {
  renderers.clear();
  for (Renderer* r : GetComponentsInChildren<Renderer>(true)) renderers.emplace_back(r);
  outlineMaskMaterial = CopyOf("Materials/DottedOutlineMask", "OutlineMask (Instance)");
  outlineFillMaterial = CopyOf("Materials/DottedOutline2", "OutlineFill (Instance)");
  // This has to run while the renderers still carry just their own materials, because
  // CombineSubmeshes compares their number with the submesh count.
  LoadSmoothNormals();
  needsUpdate = true;
}

void MyOutline::OnEnable() {
  for (auto& r : renderers) {
    if (!r) continue;
    auto mats = r->sharedMaterials();
    if (outlineMaskMaterial) mats.push_back(outlineMaskMaterial);
    if (outlineFillMaterial) mats.push_back(outlineFillMaterial);
    r->SetMaterials(mats);
  }
  Tween::Kill(this);
  // Green to red and back, one second each way, for as long as the outline shows.
  Ref<MyOutline> self(this);
  Color from = outlineColor;
  _tweener = Tween::To([from] { return from; },
                       [self](Color c) {
                         // The tween may outlive the component or its material, so both are
                         // checked at each step.
                         if (self && self->outlineFillMaterial) self->outlineFillMaterial->SetColor("_OutlineColor", c);
                       },
                       Color(1, 0, 0, 1), 1.0f)
                 .From(from)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Yoyo)
                 .SetUpdate(true)
                 .SetTarget(this);
}

void MyOutline::OnDisable() {
  for (auto& r : renderers) {
    if (!r) continue;
    std::vector<std::shared_ptr<Material>> mats;
    // Removal goes by identity, not by position, so a material that was swapped in while the
    // outline showed is kept.
    for (auto& m : r->sharedMaterials())
      if (m != outlineMaskMaterial && m != outlineFillMaterial) mats.push_back(m);
    r->SetMaterials(mats);
  }
  _tweener.Kill();
}

void MyOutline::OnDestroy() {
  _tweener.Kill();
  outlineMaskMaterial.reset();
  outlineFillMaterial.reset();
}

void MyOutline::Update() {
  if (!needsUpdate) return;
  needsUpdate = false;
  UpdateMaterialProperties();
}

void MyOutline::UpdateMaterialProperties() {
  if (!outlineFillMaterial) return;
  // A running pulse overwrites this colour at its next step; a new outlineColor becomes the start
  // of the pulse at the next OnEnable.
  outlineFillMaterial->SetColor("_OutlineColor", outlineColor);
  outlineFillMaterial->SetFloat("_OutlineExtrusion", outlineWidth);
}

void MyOutline::Bake() {
  std::vector<std::shared_ptr<Mesh>> seen;
  for (MeshFilter* f : GetComponentsInChildren<MeshFilter>(true)) {
    auto mesh = f->sharedMesh;
    if (!mesh || std::find(seen.begin(), seen.end(), mesh) != seen.end()) continue;
    seen.push_back(mesh);
    // Keys and values are pushed in pairs, and LoadSmoothNormals relies on their sharing an index.
    bakeKeys.push_back(mesh);
    bakeValues.push_back(SmoothNormals(*mesh));
  }
}

void MyOutline::LoadSmoothNormals() {
  for (MeshFilter* f : GetComponentsInChildren<MeshFilter>(true)) {
    auto mesh = f->sharedMesh;
    if (!mesh || IsRegistered(mesh)) continue;
    // Without this entry, a mesh used by two filters would get a second submesh with the full set
    // of triangles.
    registeredMeshes().push_back(mesh);
    auto baked = std::find(bakeKeys.begin(), bakeKeys.end(), mesh);
    std::vector<Vector3> smooth;
    size_t index = static_cast<size_t>(baked - bakeKeys.begin());
    if (baked != bakeKeys.end() && index < bakeValues.size()) smooth = bakeValues[index];
    else smooth = SmoothNormals(*mesh);
    mesh->SetUVs(3, smooth);
    if (auto* r = f->gameObject()->GetComponent<Renderer>()) CombineSubmeshes(*mesh, r->sharedMaterials());
  }
  // The engine has no skinned meshes: nothing further to prepare.
}

std::vector<Vector3> MyOutline::SmoothNormals(const Mesh& mesh) {
  // A vertex alone at its position keeps its own normal; vertices beyond the end of the normals
  // get zero.
  std::vector<Vector3> smooth = mesh.normals;
  smooth.resize(mesh.vertices.size(), Vector3(0));
  std::vector<bool> done(mesh.vertices.size(), false);
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    if (done[i]) continue;
    std::vector<size_t> group;
    for (size_t j = i; j < mesh.vertices.size(); ++j)
      if (!done[j] && SamePosition(mesh.vertices[i], mesh.vertices[j])) group.push_back(j);
    if (group.size() == 1) {
      done[i] = true;
      continue;
    }
    Vector3 sum(0);
    for (size_t j : group) sum += j < mesh.normals.size() ? mesh.normals[j] : Vector3(0);
    // Three faces meeting at a cube corner sum to (1, 1, 1), so each of its vertices gets about
    // 0.577 on each axis. Opposite normals cancel out and stay zero, since a zero vector cannot be
    // normalised.
    Vector3 n = glm::length(sum) > 0 ? glm::normalize(sum) : sum;
    for (size_t j : group) {
      smooth[j] = n;
      done[j] = true;
    }
  }
  return smooth;
}

void MyOutline::CombineSubmeshes(Mesh& mesh, const std::vector<std::shared_ptr<Material>>& materials) {
  int count = mesh.subMeshCount();
  if (count == 1 || count > static_cast<int>(materials.size())) return;
  std::vector<int> all = mesh.triangles();
  mesh.SetSubMeshCount(count + 1);
  // With three submeshes and three materials, the full set becomes submesh 3, which lines up with
  // the first appended outline material.
  mesh.SetTriangles(all, count);
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::MyOutline, "_Scripts.MyOutline")

/*
 * Gives renderers their own materials and meshes on request, and works out the world-space boxes
 * around what they draw. Enabling a renderer adds it to the render service and disabling removes
 * it. Mesh and sprite boxes come from transformed local bounds, while a line's box comes from its
 * points and width.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_service.h"

namespace Engine {

namespace {
std::shared_ptr<Material> OwnCopy(const std::shared_ptr<Material>& m) {
  if (!m || m->isRuntime()) return m;
  auto copy = std::make_shared<Material>(*m);
  copy->name = m->name + " (Instance)";
  return copy;
}

Bounds WorldBox(const Transform* t, const Bounds& local) {
  Matrix4x4 m = t->localToWorldMatrix();
  Vector3 lo = local.min(), hi = local.max();
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 is binary 101, so it takes hi.x, lo.y and hi.z. All eight
    // are needed because rotation can make a different corner the outermost.
    Vector3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    Vector3 w = Vector3(m * Vector4(c, 1));
    if (first) {
      out = Bounds(w, Vector3(0));
      first = false;
    } else {
      out.Encapsulate(w);
    }
  }
  return out;
}
}  // namespace

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) materials_.push_back(std::move(m));
  else materials_[0] = std::move(m);
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  // The copy goes back into the slot, so sharedMaterial() returns it from then on and other
  // holders keep the original.
  materials_[0] = OwnCopy(materials_[0]);
  return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (auto& m : materials_) m = OwnCopy(m);
  return materials_;
}

void Renderer::OnEnable() { RenderService::Get().Add(this); }
void Renderer::OnDisable() { RenderService::Get().Remove(this); }

int64_t Renderer::lastRenderedFrame() {
  Context* ctx = Context::CurrentOrNull();
  auto* rs = ctx ? ctx->Find<RenderService>() : nullptr;
  // With 0 here, isVisible() is true for a renderer marked in any positive frame.
  return rs ? rs->lastRenderedFrame() : 0;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (sharedMesh && !sharedMesh->resourcePath.empty()) {
    auto copy = std::make_shared<Mesh>(*sharedMesh);
    copy->name = sharedMesh->name + " Instance";
    sharedMesh = copy;
  }
  return sharedMesh;
}

Bounds MeshRenderer::bounds() const {
  auto* f = GetComponent<MeshFilter>();
  // Without a mesh the box has no size and sits at the transform's position.
  if (!f || !f->sharedMesh) return Bounds(transform()->position(), Vector3(0));
  return WorldBox(transform(), f->sharedMesh->bounds);
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite) return Bounds(transform()->position(), Vector3(0));
  return WorldBox(transform(), sprite->bounds());
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  for (auto& p : positions_) out.push_back(transform()->TransformPoint(p));
  return out;
}

Bounds LineRenderer::bounds() const {
  auto pts = WorldPositions();
  if (pts.empty()) return Bounds(transform()->position(), Vector3(0));
  Bounds b(pts[0], Vector3(0));
  for (auto& p : pts) b.Encapsulate(p);
  float w = std::max(startWidth, endWidth) * widthMultiplier;
  // The strip turns to face the camera, so its width can extend along any axis. Half the wider end
  // is added to each extent: widths 0.1 and 0.3 with multiplier 2 give w = 0.6 and add 0.3.
  b.extents += Vector3(w * 0.5f);
  return b;
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::MeshFilter, "Engine.MeshFilter")
ENGINE_REGISTER_COMPONENT(Engine::MeshRenderer, "Engine.MeshRenderer")
ENGINE_REGISTER_COMPONENT(Engine::SpriteRenderer, "Engine.SpriteRenderer")
ENGINE_REGISTER_COMPONENT(Engine::LineRenderer, "Engine.LineRenderer")

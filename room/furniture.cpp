/*
 * Hides a furniture piece on waking, after caching its box collider, and later trades that box for
 * a mesh collider.
 */
#include "room/furniture.h"

namespace Scripts::Decor {

void Furniture::Awake() {
  col.Reset(GetComponent<Engine::BoxCollider>());
  gameObject()->SetActive(false);
}

void Furniture::ReplaceBoxColliderToMeshCollider() {
  if (col) Engine::Destroy(col.get());
  // Col() is null from here on, so measure the box before the swap.
  col.Reset();
  mesh.Reset(gameObject()->AddComponent<Engine::MeshCollider>());
}

}  // namespace Scripts::Decor

ENGINE_REGISTER_COMPONENT(Scripts::Decor::Furniture, "_Scripts.Decor.Furniture")

/*
 * Controls how a guided item looks and whether rays can hit it: hidden until popped, faint and
 * without a collider while held, and, on the ghost copy, fully transparent with a green outline to
 * mark the spot.
 */
#include "room/decor_stuff.h"

#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "room/my_outline.h"

namespace Scripts {

using namespace Engine;

DecorStuff::DecorStuff() : opacity(Shader::PropertyToID("_Opacity")) {}

void DecorStuff::Awake() {
  col.Reset(GetComponent<BoxCollider>());
  rend.Reset(GetComponent<MeshRenderer>());
  outline.Reset(GetComponent<MyOutline>());
  // Items stay hidden until their box pops them.
  gameObject()->SetActive(false);
}

void DecorStuff::Update() { handPos = ConvertPos(col.get()); }

Vector3 DecorStuff::ConvertPos(const BoxCollider* decor) {
  if (!decor) return Vector3(0);
  return decor->transform()->TransformPoint(decor->center());
}

void DecorStuff::BlurObject(float alpha) {
  if (!rend) return;
  for (auto& m : rend->materials())
    if (m) m->SetFloat(opacity, alpha);
}

void DecorStuff::SelectedObject(bool select) {
  // With its collider off, the held item doesn't block the drag's own ray to the spot.
  if (col) col->SetEnabled(!select);
  BlurObject(select ? 0.6f : 1.0f);
  int layer = LayerMask::NameToLayer(select ? "Decor" : "Default");
  if (layer >= 0) gameObject()->SetLayer(layer);
  selected = select;
}

void DecorStuff::TargetInit() {
  // The first activation runs the creation hook, which hides the object again.
  gameObject()->SetActive(true);
  gameObject()->SetActive(true);
  // Must follow the activation, which runs Awake and so fills rend and outline.
  BlurObject(0);
  gameObject()->SetTag("target");
  // The drag's ray mask includes this layer, so the ray can hit the ghost.
  int layer = LayerMask::NameToLayer("Decor");
  if (layer >= 0) gameObject()->SetLayer(layer);
  if (outline) {
    outline->SetOutlineColor(Color(0, 1, 0, 1));
    outline->SetOutlineWidth(1);
  }
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::DecorStuff, "_Scripts.DecorStuff")

/*
 * Remembers where an item started, follows its collider's centre each frame, and changes layer and
 * opacity when picked up; the state is set separately by the drag code.
 */
#include "room/trash_stuff.h"

#include "platform/physics/physics.h"
#include "platform/render/material.h"

namespace Scripts {

using namespace Engine;

void TrashStuff::Awake() {
  // Read before any drag, as a rejected item is put back here.
  oriPos = transform()->position();
  col.Reset(GetComponent<BoxCollider>());
  rend.Reset(GetComponent<MeshRenderer>());
  opacity = Shader::PropertyToID("_Opacity");
  if (col) handPos = col->bounds().center;
}

void TrashStuff::Update() {
  if (col) handPos = col->bounds().center;
}

void TrashStuff::Selected(bool selected) {
  int layer = LayerMask::NameToLayer(selected ? "Trash" : "Default");
  // An undefined layer name gives a negative index; the item then keeps its layer.
  if (layer >= 0) gameObject()->SetLayer(layer);
  if (rend)
    if (auto m = rend->material()) m->SetFloat(opacity, selected ? BlurAlpha : NormalAlpha);
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::TrashStuff, "_Scripts.TrashStuff")

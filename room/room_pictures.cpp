// The rooms' pictures for the offers and the HUD's target hint, and the pictures of the furniture
// options on the option bar, drawn from the templates by QA script commands:
//   roomshot TEMPLATE old|new FILE.png [SIZE]
//   optionshot TEMPLATE PATH FILE.png [SIZE]
// "old" is the room as it is entered (old stuff, old furniture, old floor and walls), "new" the
// room in its target design (the target furniture and materials, what the delivery boxes hold).
// An option shot is the one piece at PATH in the template, seen as the room's camera sees it.
// Only what draws is copied, far from the scene, and seen by a camera of its own.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content/content_loader.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/runner/script_runner.h"
#include "room/decor_box.h"
#include "room/decor_box_for_free_style.h"
#include "room/free_room.h"
#include "room/furniture.h"
#include "room/furniture_box.h"
#include "room/material_change.h"
#include "room/material_object.h"
#include "room/pin.h"
#include "room/room.h"
#include "room/wooden_box.h"

namespace Scripts {

using namespace Engine;

namespace {

const Vector3 kAway(1000, 0, 0);

bool Drawn(const GameObject* g, bool target, const Room& room) {
  if (g->GetComponent<Pin>() || g->GetComponent<Camera>()) return false;
  // Boxes come and go during play; free-style decor has no place of its own until it is put down.
  if (g->GetComponent<Decor::FurnitureBox>() || g->GetComponent<Decor::DecorBox>() ||
      g->GetComponent<FreeRoom::DecorBoxForFreeStyle>())
    return false;
  if (g->GetComponent<FreeRoom::Draggable>()) return false;
  if (g->GetComponent<Nolu::WoodenBox>()) return !target;
  const std::string& tag = g->tag();
  if (g->GetComponent<Decor::Furniture>()) {
    // A slot's option stands in the target when it is a target; a box's content always arrives.
    Transform* parent = g->transform()->parent();
    bool inSlot = parent && (parent->gameObject()->CompareTag("furniture") || parent->gameObject()->CompareTag("material"));
    return target && (!inSlot || room.CheckFurniture(g));
  }
  if (tag == "trash" || tag == "box_trash" || tag == "trash_interior" || tag == "trash_furniture") return !target;
  return true;
}

// Copies the drawing parts of `src` under `dst`, as the room shows them in that state.
void CopyVisible(const GameObject* src, Transform* dst, bool target, const Room& room) {
  for (Transform* t : src->transform()->children()) {
    GameObject* g = t->gameObject();
    if (!g->activeSelf() && !g->GetComponent<Decor::Furniture>()) continue;
    if (!Drawn(g, target, room)) continue;
    GameObject* copy = GameObject::Create(g->name());
    copy->SetLayer(g->layer());
    copy->transform()->SetParent(dst, false);
    copy->transform()->SetLocalPosition(t->localPosition());
    copy->transform()->SetLocalRotation(t->localRotation());
    copy->transform()->SetLocalScale(t->localScale());
    if (auto* f = g->GetComponent<MeshFilter>()) copy->AddComponent<MeshFilter>()->SetMesh(f->sharedMesh);
    if (auto* r = g->GetComponent<MeshRenderer>()) {
      auto* mr = copy->AddComponent<MeshRenderer>();
      mr->SetSharedMaterials(r->sharedMaterials());
      mr->sortingOrder = r->sortingOrder;
      // A surface in the target design wears its target material.
      if (target && g->GetComponent<Decor::MaterialChange>() && t->parent())
        for (Transform* option : t->parent()->children())
          if (auto* m = option->gameObject()->GetComponent<Decor::MaterialObject>())
            for (auto& wanted : room.ListMaterial())
              if (MaterialsEqual(m->material, wanted)) mr->SetSharedMaterial(m->material);
    }
    if (auto* s = g->GetComponent<SpriteRenderer>()) {
      auto* sr = copy->AddComponent<SpriteRenderer>();
      sr->sprite = s->sprite;
      sr->color = s->color;
    }
    CopyVisible(g, copy->transform(), target, room);
  }
}

// Copies every drawing part below `src`, whatever the room state.
void CopyParts(const GameObject* src, Transform* dst) {
  for (Transform* t : src->transform()->children()) {
    GameObject* g = t->gameObject();
    if (!g->activeSelf() || g->GetComponent<Pin>()) continue;
    GameObject* copy = GameObject::Create(g->name());
    copy->transform()->SetParent(dst, false);
    copy->transform()->SetLocalPosition(t->localPosition());
    copy->transform()->SetLocalRotation(t->localRotation());
    copy->transform()->SetLocalScale(t->localScale());
    if (auto* f = g->GetComponent<MeshFilter>()) copy->AddComponent<MeshFilter>()->SetMesh(f->sharedMesh);
    if (auto* r = g->GetComponent<MeshRenderer>()) copy->AddComponent<MeshRenderer>()->SetSharedMaterials(r->sharedMaterials());
    CopyParts(g, copy->transform());
  }
}

// Draws what stands under `root` with a transparent background into a square PNG; `center` and
// `halfHeight` frame it for a camera looking along +z.
std::string Shoot(Vector3 center, float halfHeight, const std::string& file, int size) {
  GameObject* camObj = GameObject::Create("ShotCamera");
  camObj->transform()->SetPosition(center + Vector3(0, 0, -10));
  Camera* cam = camObj->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = halfHeight;
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = 30;
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0, 0, 0, 0);
  cam->cullingMask = ~((1 << 13) | (1 << 14));
  auto texture = std::make_shared<RenderTexture>(size, size);
  cam->targetTexture = texture;
  GameObject* lightObj = GameObject::Create("ShotLight");
  lightObj->transform()->SetEulerAngles({38, 12, 0});
  Light* light = lightObj->AddComponent<Light>();
  light->intensity = 0.85f;
  cam->Render();
  bool saved = texture->SavePng(file);
  DestroyImmediate(lightObj);
  DestroyImmediate(camObj);
  return saved ? std::string() : "could not write " + file;
}

std::string OptionShot(const std::string& templatePath, const std::string& path, const std::string& file, int size) {
  GameObject* tmpl = ContentLoader::LoadTemplate(templatePath);
  if (!tmpl) return "no template \"" + templatePath + "\"";
  Transform* piece = tmpl->transform()->Find(path);
  if (!piece) return "no \"" + path + "\" in \"" + templatePath + "\"";
  GameObject* root = GameObject::Create("OptionShot");
  root->transform()->SetPosition(kAway);
  root->transform()->SetRotation(tmpl->transform()->rotation());
  GameObject* holder = GameObject::Create(piece->gameObject()->name());
  holder->transform()->SetParent(root->transform(), false);
  holder->transform()->SetLocalRotation(piece->localRotation());
  holder->transform()->SetLocalScale(piece->localScale());
  CopyParts(piece->gameObject(), holder->transform());
  bool any = false;
  Bounds box;
  std::vector<Transform*> open{root->transform()};
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    for (Transform* c : t->children()) open.push_back(c);
    auto* r = t->gameObject()->GetComponent<MeshRenderer>();
    if (!r) continue;
    Bounds b = r->bounds();
    if (!any) box = b;
    box.Encapsulate(b.min());
    box.Encapsulate(b.max());
    any = true;
  }
  std::string error;
  if (!any) error = "\"" + path + "\" draws nothing";
  else error = Shoot(box.center, std::max(box.extents.x, box.extents.y) * 1.08f, file, size);
  DestroyImmediate(root);
  return error;
}

std::string RoomShot(const std::string& templatePath, bool target, const std::string& file, int size) {
  GameObject* tmpl = ContentLoader::LoadTemplate(templatePath);
  if (!tmpl) return "no template \"" + templatePath + "\"";
  Room* room = tmpl->GetComponent<Room>();
  if (!room) return "\"" + templatePath + "\" is not a room";
  GameObject* root = GameObject::Create("RoomShot");
  root->transform()->SetPosition(kAway);
  root->transform()->SetRotation(tmpl->transform()->rotation());
  CopyVisible(tmpl, root->transform(), target, *room);

  // Framed like the game's cameras see the room, a little wider so nothing is cut.
  float diagonal = 2;
  if (Transform* old = tmpl->transform()->Find("OldRoom"))
    if (auto* box = old->gameObject()->GetComponent<BoxCollider>())
      diagonal = std::sqrt(box->size().x * box->size().x + box->size().z * box->size().z);
  std::string error = Shoot(kAway + Vector3(0, 0.3f, 0), diagonal * 0.6f, file, size);
  DestroyImmediate(root);
  return error;
}

const bool g_command = [] {
  ScriptRunner::Register("roomshot", [](ScriptRunner&, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() < 3 || (words[1] != "old" && words[1] != "new")) return "expected: roomshot TEMPLATE old|new FILE.png [SIZE]";
    int size = words.size() > 3 ? std::atoi(words[3].c_str()) : 512;
    if (size < 16 || size > 4096) return "size out of range";
    return RoomShot(words[0], words[1] == "new", words[2], size);
  });
  ScriptRunner::Register("optionshot", [](ScriptRunner&, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() < 3) return "expected: optionshot TEMPLATE PATH FILE.png [SIZE]";
    int size = words.size() > 3 ? std::atoi(words[3].c_str()) : 160;
    if (size < 16 || size > 4096) return "size out of range";
    return OptionShot(words[0], words[1], words[2], size);
  });
  return true;
}();

}  // namespace

}  // namespace Scripts

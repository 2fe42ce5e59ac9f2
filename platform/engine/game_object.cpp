/*
 * Builds objects that own their components, switches them on and off, and searches the loaded
 * scenes for them. Attachment, activation of a tree and destruction are handed to the current
 * Context, after the code here has updated the object's own fields. The searches share one
 * pattern: scene by scene, root by root, then VisitSubtree depth first, so results come in
 * hierarchy order. Lookups by name and tag skip an inactive object together with everything below
 * it.
 */
#include "platform/engine/game_object.h"

#include <sstream>

#include "platform/engine/context.h"
#include "platform/engine/log.h"
#include "platform/engine/type_registry.h"

namespace Engine {

GameObject::GameObject(const std::string& name, bool rect) : name_(name) {
  std::unique_ptr<Transform> t = rect ? std::unique_ptr<Transform>(new RectTransform()) : std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  // The move empties t, so the raw pointer has to be taken first. components_ owns the transform
  // as its first entry, and transform_ is only a shortcut to it.
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, bool rect, Scene* scene) {
  return Context::Current().NewGameObject(name, rect, scene, false);
}

void GameObject::SetLayer(int l) {
  if (layer_ == l) return;
  layer_ = l;
  // Without a context the layer still changes, but nobody is told.
  if (Context* ctx = Context::CurrentOrNull())
    for (SceneObserver* o : ctx->observers()) o->LayerChanged(this);
}

bool GameObject::activeInHierarchy() const {
  if (isAsset_) return false;
  // The walk starts at this object itself, so one inactive ancestor makes the answer false even
  // while activeSelf_ stays true.
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // The state in the hierarchy is sampled before and after the flag changes, because only a real
  // change may start or stop the tree. Under an inactive parent both samples are false: the flag
  // is stored and observers hear of it, but neither ActivateTree nor DeactivateTree runs.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  Context* ctx = Context::CurrentOrNull();
  if (!ctx) return;
  ctx->StructureChanged();
  for (SceneObserver* o : ctx->observers()) o->HierarchyChanged(transform_);
  if (!was && now) ctx->ActivateTree(this);
  else if (was && !now) ctx->DeactivateTree(this);
}

void GameObject::Attach(std::unique_ptr<Component> c, const std::type_info* type) {
  // Must come before the move below, which leaves c empty.
  if (type) ComponentAccess::SetTypeInfo(c.get(), TypeRegistry::Get().FindByType(*type));
  Context::Current().AttachComponent(this, std::move(c));
}

Component* GameObject::AddComponent(const std::string& typeName) {
  const TypeInfo* info = TypeRegistry::Get().FindByName(typeName);
  // A registered type without a create function cannot be built by name, so it is reported like an
  // unknown one.
  if (!info || !info->create) {
    Debug::LogError("AddComponent: unknown component type '" + typeName + "'");
    return nullptr;
  }
  auto c = info->create();
  Component* raw = c.get();
  ComponentAccess::SetTypeInfo(raw, info);
  Context::Current().AttachComponent(this, std::move(c));
  return raw;
}

// "/A//B/" gives "A" and "B", while "/" gives an empty list, so callers must check before reading
// the first part.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char ch : path) {
    if (ch == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
  Context& ctx = Context::Current();
  bool isPath = nameOrPath.find('/') != std::string::npos;
  if (isPath) {
    // "/Canvas/Home" matches only when Canvas is a scene root; "Canvas/Home" may begin at any
    // object the walk reaches.
    bool rooted = !nameOrPath.empty() && nameOrPath[0] == '/';
    auto parts = SplitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    GameObject* found = nullptr;
    for (Scene* s : ctx.LoadedScenes()) {
      for (GameObject* root : s->GetRootGameObjects()) {
        auto tryFrom = [&](GameObject* start) -> GameObject* {
          if (start->name() != parts[0]) return nullptr;
          Transform* t = start->transform();
          for (size_t i = 1; i < parts.size() && t; ++i) {
            Transform* next = nullptr;
            // Only the first child with the wanted name is followed; a later sibling of the same
            // name is not tried.
            for (Transform* c : t->children())
              if (c->gameObject()->name() == parts[i]) { next = c; break; }
            t = next;
          }
          // The descent itself ignores active flags. This one check covers them all, since
          // activeInHierarchy looks at each ancestor again.
          return (t && t->gameObject()->activeInHierarchy()) ? t->gameObject() : nullptr;
        };
        if (rooted) {
          if ((found = tryFrom(root))) return found;
        } else {
          VisitSubtree(root, false, [&](GameObject* g) {
            found = tryFrom(g);
            // Stopping at the first hit matters: the next visit would overwrite found, possibly
            // with null.
            return found == nullptr;
          });
          if (found) return found;
        }
      }
    }
    return nullptr;
  }
  for (Scene* s : ctx.LoadedScenes())
    for (GameObject* root : s->GetRootGameObjects()) {
      GameObject* found = nullptr;
      VisitSubtree(root, false, [&](GameObject* g) {
        if (g->name() == nameOrPath) found = g;
        return found == nullptr;
      });
      if (found) return found;
    }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  // Collects the full list first, so the cost is a walk over the loaded scenes even when the first
  // object matches.
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (Scene* s : Context::Current().LoadedScenes())
    for (GameObject* root : s->GetRootGameObjects())
      VisitSubtree(root, false, [&](GameObject* g) {
        if (g->tag() == tag) out.push_back(g);
        return true;
      });
  return out;
}

std::vector<Component*> FindComponents(const std::type_info&, bool includeInactive, bool (*match)(Component*)) {
  std::vector<Component*> out;
  for (Scene* s : Context::Current().LoadedScenes())
    for (GameObject* root : s->GetRootGameObjects())
      GameObject::VisitSubtree(root, includeInactive, [&](GameObject* g) {
        for (auto& c : g->components())
          if (match(c.get()))
            out.push_back(c.get());
        return true;
      });
  return out;
}

void Destroy(Object* object, float delay) {
  if (!object) return;
  Context& ctx = Context::Current();
  // A negative delay counts as none.
  if (delay > 0) ctx.DestroyAfter(object, delay);
  else ctx.RequestDestroy(object);
}

// The cast selects the Object overload; without it the call would pick this function again and
// never end.
void Destroy(GameObject* object, float delay) { Destroy(static_cast<Object*>(object), delay); }

void DestroyImmediate(Object* object) { Context::Current().DestroyNow(object); }

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Transform* root = object->transform()->root();
  // A child is refused with a warning and stays in its scene.
  if (root != object->transform()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  Context& ctx = Context::Current();
  ctx.MoveToScene(object, ctx.dontDestroyOnLoadScene());
}

}  // namespace Engine

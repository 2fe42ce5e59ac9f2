#pragma once
// Game objects: a name, tag, layer, active flag, a transform and components.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"

namespace Engine {

class GameObject final : public Object {
 public:
  // Creates an object at the root of the active scene (or of `scene`), active, with a transform
  // (a rect transform when `rect`).
  static GameObject* Create(const std::string& name = "New Game Object", bool rect = false, Scene* scene = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }
  std::string GetName() const override { return name_; }
  const std::string& tag() const { return tag_; }
  void SetTag(const std::string& t) { tag_ = t; }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  RectTransform* rectTransform() const {
    return transform_->isRect() ? static_cast<RectTransform*>(transform_) : nullptr;
  }
  Scene* scene() const { return scene_; }
  // Templates loaded as assets are never active in a scene; they are only copied.
  bool isAsset() const { return isAsset_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), &typeid(T));
    return raw;
  }
  // Adds a component of a registered type by its full name; null (and an error log) when unknown.
  Component* AddComponent(const std::string& typeName);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (!MayBe<T>(c.get())) continue;
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (!MayBe<T>(c.get())) continue;
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    }
    return out;
  }
  template <class T>
  bool TryGetComponent(T*& out) const { out = GetComponent<T>(); return out != nullptr; }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(const_cast<GameObject*>(this), includeInactive, [&](GameObject* g) {
      if (!found) found = g->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree(const_cast<GameObject*>(this), includeInactive, [&](GameObject* g) {
      for (T* t : g->GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Active object by name, or by a path of names ("Canvas/Home/Play"), over the loaded scenes.
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  // Depth-first walk of the object and its children; `visit` returns false to stop.
  template <class F>
  static bool VisitSubtree(GameObject* g, bool includeInactive, F&& visit) {
    if (!includeInactive && !g->activeSelf_) return true;
    if (!visit(g)) return false;
    for (Transform* child : g->transform_->children())
      if (!VisitSubtree(child->gameObject(), includeInactive, visit)) return false;
    return true;
  }

 private:
  // Classes with a kind bit (`static constexpr uint32_t kKind`) are told apart by the bit
  // before the cast: the lookups walking many objects then cast only the candidates.
  template <class T>
  static bool MayBe(const Component* c) {
    if constexpr (requires { T::kKind; }) return c->IsKind(T::kKind);
    else return true;
  }
  friend class Context;
  friend class Transform;
  friend class TypeRegistry;
  friend class ContentLoader;
  GameObject(const std::string& name, bool rect);
  void Attach(std::unique_ptr<Component> c, const std::type_info* type);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool isAsset_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// Engine functions on objects.
// Asks for destruction at the end of the frame (after `delay` seconds of game time when given).
void Destroy(Object* object, float delay = 0);
void Destroy(GameObject* object, float delay = 0);
// Removes at once; for teardown and editor-like tools only.
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);
// A copy of a tree with every field copied and references inside it pointing into the copy,
// built inactive so nothing in it has woken; `copied` receives the new components.
GameObject* CopyHierarchyAsleep(const GameObject* original, Scene* scene, bool asset,
                                std::vector<Component*>* copied = nullptr);
// Names of a path "A/B/C" (empty parts dropped).
std::vector<std::string> SplitPath(const std::string& path);
// A deep copy of a template (or live object) with references inside it pointing into the copy.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(originalComponent->gameObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

// All components of type T in the loaded scenes, in scene and hierarchy order.
std::vector<Component*> FindComponents(const std::type_info& type, bool includeInactive,
                                       bool (*match)(Component*));
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : FindComponents(typeid(T), includeInactive, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; }))
    out.push_back(static_cast<T*>(dynamic_cast<T*>(c)));
  return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  auto all = FindObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

// Component templates that need the full GameObject.
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const { return gameObject_->GetComponentsInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace Engine

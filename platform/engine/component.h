#pragma once
// Components: the pieces of behaviour and data attached to game objects, with the lifecycle
// hooks the engine calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace Engine {

class GameObject;
class Transform;
class Context;
struct TypeInfo;

// What a component is, for the engine's per-frame walks over many components: they test a bit
// instead of casting. Set by the constructors of the classes named.
enum ComponentKind : uint32_t {
  kKindTransform = 1u << 0,
  kKindRectTransform = 1u << 1,
  kKindCollider = 1u << 2,
  kKindGraphic = 1u << 3,
  kKindImage = 1u << 4,
  kKindText = 1u << 5,
  kKindCanvas = 1u << 6,
  kKindCanvasScaler = 1u << 7,
  kKindCanvasGroup = 1u << 8,
  kKindMask = 1u << 9,
  kKindRectMask2D = 1u << 10,
  kKindLayoutElement = 1u << 11,   // the LayoutElement component
  kKindLayoutGroup = 1u << 12,
  kKindContentSizeFitter = 1u << 13,
  kKindAspectRatioFitter = 1u << 14,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  std::string GetName() const override;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  // Enabled flag of the component itself; the hooks run only while it and its object are active.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Routines owned by this component. Starting one runs it at once up to its first wait.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Registered type information (null for types that were never registered).
  const TypeInfo* typeInfo() const { return typeInfo_; }
  // Full dotted type name as registered ("_Scripts.Manager"), or the C++ name.
  std::string TypeName() const;

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  uint32_t kinds() const { return kinds_; }
  bool IsKind(uint32_t kind) const { return (kinds_ & kind) != 0; }

 protected:
  void AddKind(uint32_t kind) { kinds_ |= kind; }

  // Lifecycle hooks, in the engine's order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Called after a template copy received its fields (before Awake); for derived state.
  virtual void OnAfterDeserialize() {}

  // Plain data components (transforms, colliders) take no part in the frame.
  virtual bool HasLifecycle() const { return true; }
  // Components with lifecycle hooks but no Update or LateUpdate of their own (colliders, canvases,
  // masks) stay out of the per-frame update calls, so a thousand of them cost nothing a frame.
  virtual bool HasFrameUpdate() const { return true; }

 private:
  friend class GameObject;
  friend class Context;
  friend class TypeRegistry;
  friend struct ComponentAccess;

  GameObject* gameObject_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  uint32_t kinds_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool inUpdateList_ = false;
  std::vector<std::weak_ptr<RoutineState>> routines_;
};

// Lets engine code call the protected hooks.
struct ComponentAccess {
  static void Awake(Component* c) { c->Awake(); }
  static void OnEnable(Component* c) { c->OnEnable(); }
  static void Start(Component* c) { c->Start(); }
  static void Update(Component* c) { c->Update(); }
  static void LateUpdate(Component* c) { c->LateUpdate(); }
  static void OnDisable(Component* c) { c->OnDisable(); }
  static void OnDestroy(Component* c) { c->OnDestroy(); }
  static void OnApplicationPause(Component* c, bool p) { c->OnApplicationPause(p); }
  static void OnApplicationFocus(Component* c, bool f) { c->OnApplicationFocus(f); }
  static void OnApplicationQuit(Component* c) { c->OnApplicationQuit(); }
  static void OnAfterDeserialize(Component* c) { c->OnAfterDeserialize(); }
  static bool HasLifecycle(const Component* c) { return c->HasLifecycle(); }
  static bool HasFrameUpdate(const Component* c) { return c->HasFrameUpdate(); }
  static void SetTypeInfo(Component* c, const TypeInfo* t) { c->typeInfo_ = t; }
};

}  // namespace Engine

#pragma once
// Scene-wide single instances: found in the loaded scenes, created on demand (room content excepted),
// duplicates refused.
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/engine/engine.h"

namespace SingletonDetail {
// Full dotted name of a registered component type ("_Scripts.Manager").
std::string FullName(const std::type_info& type);
}  // namespace SingletonDetail

template <class T>
class Singleton : public Engine::Component {
 public:
  // A type that belongs to a room's own content sets this false: a read from a room without one
  // then gets null, instead of a stray empty instance that outlives the room and stands in for
  // the next room's real one.
  static constexpr bool kCreateOnDemand = true;

  // The registered instance, found in the loaded scenes or created when there is none (null
  // for the types that are never created on demand).
  static T* instance() {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (!Registered()) {
      auto found = Engine::FindObjectsOfType<T>();
      if (!found.empty()) Registered().Reset(found.front());
      if (found.size() > 1) {
        Engine::Debug::LogError("[Singleton] More than one singleton instance found!");
      } else if (found.empty() && T::kCreateOnDemand) {
        Engine::GameObject* g = Engine::GameObject::Create(SingletonDetail::FullName(typeid(T)) + " (Singleton)");
        T* created = g->AddComponent<T>();
        static_cast<Singleton<T>*>(created)->createdOnDemand_ = true;
        Registered().Reset(created);
        if (DontDestroyOnLoadEnabled()) Engine::DontDestroyOnLoad(g);
      }
    }
    return Registered().get();
  }
  // Replaces the registered instance, only while one is registered.
  static void set_instance(T* value) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (Registered()) Registered().Reset(value);
  }
  // The registered instance without searching or creating (null when there is none).
  static T* registered() { return Registered().get(); }

  static bool& DontDestroyOnLoadEnabled() {
    static bool enabled = true;
    return enabled;
  }
  static bool applicationIsQuitting() { return Quitting(); }

  virtual void KeepAlive(bool alive) { DontDestroyOnLoadEnabled() = alive; }

 protected:
  // The creation hook: register, or refuse a duplicate.
  void Awake() override {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    T* self = static_cast<T*>(this);
    if (!Registered()) {
      Registered().Reset(self);
      if (DontDestroyOnLoadEnabled()) Engine::DontDestroyOnLoad(gameObject());
    } else if (Registered().get() != self) {
      auto* current = static_cast<Singleton<T>*>(Registered().get());
      if (current->createdOnDemand_ && !createdOnDemand_) {
        // An instance made by a read before the scene's own one arrived gives way to it, so
        // that it cannot later refuse (and destroy) the real one together with its object.
        Engine::Destroy(current->gameObject());
        Registered().Reset(self);
        if (DontDestroyOnLoadEnabled()) Engine::DontDestroyOnLoad(gameObject());
        return;
      }
      Engine::Debug::LogWarning("[Singleton] Duplicate instance of " + SingletonDetail::FullName(typeid(T)) +
                                " detected. Destroying new instance.");
      Engine::Destroy(gameObject());
    }
  }
  void OnApplicationQuit() override { Quitting() = true; }
  void OnDestroy() override {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (Registered().get() == static_cast<T*>(this)) Registered().Reset();
  }

 private:
  static Engine::Ref<T>& Registered() {
    static Engine::Ref<T> r;
    return r;
  }
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
  }
  static bool& Quitting() {
    static bool q = false;
    return q;
  }
  bool createdOnDemand_ = false;
};

namespace Nolu {

// The minigame's lighter base: found by a search and cached, never created.
template <class T>
class Singleton : public Engine::Component {
 public:
  static T* instance() {
    if (!Cache()) {
      Cache().Reset(Engine::FindObjectOfType<T>());
    }
    return Cache().get();
  }

 protected:
  // Editor-time tidy-up of the object's name; nothing on a device.
  virtual void OnValidate() {}

 private:
  static Engine::Ref<T>& Cache() {
    static Engine::Ref<T> r;
    return r;
  }
};

}  // namespace Nolu

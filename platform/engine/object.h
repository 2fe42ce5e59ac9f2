#pragma once
// Base of every engine object (game objects, components, assets) and the handles that
// read as null once their target is destroyed.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class Object;

// Shared between an object and every handle to it; cleared when the object is destroyed.
struct Life {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  const std::shared_ptr<Life>& life() const { return life_; }
  // True once Destroy has been asked for (the object still lives until the end of the frame).
  bool IsDestroyRequested() const { return destroyRequested_; }

  virtual std::string GetName() const { return {}; }

  // An id taken now for an object made later: a template built on first use answers to the id
  // its references were stored under before it existed.
  static int ReserveInstanceId();

 protected:
  void MarkDestroyRequested() { destroyRequested_ = true; }
  void ClearLife() { if (life_) life_->object = nullptr; }
  friend class Context;
  friend class GameObject;
  template <class T>
  friend class TemplateRef;
  void AdoptInstanceId(int id) { instanceId_ = id; }

 private:
  int instanceId_;
  std::shared_ptr<Life> life_;
  bool destroyRequested_ = false;
};

// A handle to an engine object. It reads as null once the object is destroyed, so
// "when X exists" is simply `if (x)`.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : life_(o.life_), ptr_(o.ptr_) {}

  void Reset(T* p = nullptr) {
    if (p) {
      life_ = static_cast<const Object*>(p)->life();
      ptr_ = p;
    } else {
      life_.reset();
      ptr_ = nullptr;
    }
  }

  T* get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  // Same target (both destroyed counts as equal to null).
  template <class U>
  bool operator==(const Ref<U>& o) const { return static_cast<const void*>(get()) == static_cast<const void*>(o.get()); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  // The raw target even after destruction; only for identity (maps, logs), never dereference.
  const void* identity() const { return ptr_; }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<Life> life_;
  T* ptr_ = nullptr;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace Engine

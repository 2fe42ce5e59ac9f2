#pragma once
// Editor-bindable events: calls bound in content (target object, method, optional argument)
// plus listeners added at run time.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/type_registry.h"

namespace Engine {

struct PersistentCall {
  Ref<Object> target;  // a component, or a game object for its built-in methods
  const MethodInfo* method = nullptr;
  MethodArg arg;        // the bound argument; empty to pass the event's own value
  bool hasArg = false;
};

// Calls a bound method; returns false when the target is gone.
bool InvokePersistent(const PersistentCall& call, const MethodArg& dynamicArg);
// Reads [{"target": path, "method": name, "component": type?, "arg": value?}, ...].
void ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& calls, ReadContext& ctx);
void ClonePersistentCalls(const std::vector<PersistentCall>& s, std::vector<PersistentCall>& d, CloneContext& ctx);

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == id) { listeners_.erase(it); return; }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  int persistentCount() const { return static_cast<int>(persistent.size()); }

  // Bound calls first, then run-time listeners, each in the order added.
  void Invoke(Args... args) {
    MethodArg dyn = DynamicArg(args...);
    auto calls = persistent;
    for (const auto& c : calls) InvokePersistent(c, dyn);
    auto copy = listeners_;
    for (auto& l : copy)
      if (l.second) l.second(args...);
  }

  std::vector<PersistentCall> persistent;

 private:
  static MethodArg DynamicArg() { return {}; }
  template <class A>
  static MethodArg DynamicArg(const A& a) {
    if constexpr (std::is_same_v<A, bool>) return a;
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) return static_cast<int>(a);
    else if constexpr (std::is_floating_point_v<A>) return static_cast<float>(a);
    else if constexpr (std::is_convertible_v<A, std::string>) return std::string(a);
    else return {};
  }
  template <class A, class B, class... Rest>
  static MethodArg DynamicArg(const A& a, const B&, const Rest&...) { return DynamicArg(a); }

  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

template <class... Args>
struct FieldCodec<Event<Args...>> {
  static void Read(const Json& j, Event<Args...>& v, ReadContext& ctx) {
    v.persistent.clear();
    if (j.is_null()) return;
    ReadPersistentCalls(j, v.persistent, ctx);
  }
  static OrderedJson Write(const Event<Args...>&, WriteContext&) { return OrderedJson::object(); }
  static void Clone(const Event<Args...>& s, Event<Args...>& d, CloneContext& ctx) {
    ClonePersistentCalls(s.persistent, d.persistent, ctx);
  }
};

}  // namespace Engine

#pragma once
// A reference to a template resource ("@Rooms/Room1") that is built on first use, not when the
// file that names it is read: a list of many rooms costs nothing until one is entered.
#include <string>
#include <typeinfo>

#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/type_registry.h"

namespace Engine {

template <class T>
class TemplateRef {
 public:
  TemplateRef() = default;
  // `path` is the resource path without the '@' ("Rooms/Room1").
  explicit TemplateRef(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  // The template's T, built now if it is not yet (null, with the reason logged, when it
  // cannot be built).
  T* get() const {
    if (T* t = built_.get()) return t;
    if (path_.empty()) return nullptr;
    GameObject* root = Resources::LoadTemplate(path_);
    if (!root) return nullptr;
    T* found = nullptr;
    if constexpr (std::is_same_v<T, GameObject>) found = root;
    else found = root->GetComponent<T>();
    if (!found) {
      Debug::LogError("Content error: template '" + path_ + "' has no " + typeid(T).name());
      return nullptr;
    }
    static_cast<Object*>(found)->AdoptInstanceId(Resources::TemplateInstanceId(path_));
    built_.Reset(found);
    return found;
  }
  T* operator->() const { return get(); }
  // True when it names a template (whether built yet or not).
  explicit operator bool() const { return !path_.empty(); }
  // True while the template is built.
  bool loaded() const { return static_cast<bool>(built_); }
  // Drops the built template and what only it used; the next get() builds it again.
  void Unload() const {
    if (!built_) return;
    built_.Reset();
    Resources::UnloadTemplate(path_);
  }
  // The id stored for it: the template's own, which it keeps whether built yet or not.
  int instanceId() const { return path_.empty() ? 0 : Resources::TemplateInstanceId(path_); }

 private:
  std::string path_;
  mutable Ref<T> built_;
};

template <class T>
struct FieldCodec<TemplateRef<T>> {
  static void Read(const Json& j, TemplateRef<T>& v, ReadContext& ctx) {
    v = TemplateRef<T>();
    if (j.is_null()) return;
    if (ctx.lenient() && j.is_object()) return;
    if (!j.is_string()) ctx.Fail("expected a template reference (\"@Path\")");
    std::string path = j.get<std::string>();
    if (path.empty()) return;
    if (path[0] != '@') ctx.Fail("a template reference starts with '@': '" + path + "'");
    path = path.substr(1);
    // Only the file is looked for now; a template that cannot be built says so when entered.
    if (Resources::FindFile(path, ".json").empty()) ctx.Fail("template '" + path + "' not found under Resources");
    v = TemplateRef<T>(path);
  }
  static OrderedJson Write(const TemplateRef<T>& v, WriteContext&) {
    OrderedJson o = OrderedJson::object();
    o["instanceID"] = v.instanceId();
    return o;
  }
  static void Clone(const TemplateRef<T>& s, TemplateRef<T>& d, CloneContext&) { d = s; }
};

}  // namespace Engine

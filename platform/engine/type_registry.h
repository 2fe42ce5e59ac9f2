/*
 * Describes C++ types at run time, so content files, the JSON writer and template copies can
 * handle fields without knowing the types. DescribeType passes a RecordBuilder to a type's
 * Describe, which turns member pointers into type-erased read, clone and write functions;
 * RegisterComponent copies that description and adds a name and a factory. The functions hand over
 * to the FieldCodec chosen by the field's type, and codecs for lists and records call further
 * codecs. Codecs for object references only queue their work, so RunDeferred must run after the
 * objects exist and before the filled values move in memory.
 */
#pragma once
// Registered component types with their editor-set fields and bindable methods.
//
// A component declares its fields once, beside its class:
//
//   class Room : public Engine::Component {
//    public:
//     int price = 0;
//     template <class D> static void Describe(D& d) {
//       d.Field("price", &Room::price);
//       d.Method("Open", &Room::Open);
//     }
//   };
//   ENGINE_REGISTER_COMPONENT(Scripts::Room, "_Scripts.Room")
//
// Content files fill those fields, template copies copy them, and the JSON serialiser writes
// them. A derived class calls its base's Describe first. Plain records (structs held in fields)
// declare `Describe` the same way and need no registration.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/curve.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace Engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class ReadContext;
class CloneContext;
class WriteContext;

// Argument of a bound method call (from content or from an event's own value).
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Object*>;
// Says what a content argument is converted to when the call is read. None and Object take no
// value from content.
enum class ArgKind { None, Int, Float, Bool, String, Object };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  // Functions made by RecordBuilder cast the target without a check, so it must be an object of
  // the type the method was declared for. The argument may be of another kind; the Arg helpers
  // convert it.
  std::function<void(Object*, const MethodArg&)> invoke;
};

// One field with its type erased. The void pointers are cast straight back to the described type,
// so they must hold the address of that object. Template copies pass Component pointers, which
// requires Component to lie at the start of the class.
struct FieldInfo {
  std::string name;
  std::function<void(void*, const Json&, ReadContext&)> read;
  std::function<void(const void*, void*, CloneContext&)> clone;
  std::function<OrderedJson(const void*, WriteContext&)> write;
};

struct TypeInfo {
  std::string name;
  const std::type_info* cppType = nullptr;
  // Empty in descriptions from DescribeType; RegisterComponent fills it, and Instantiate leaves
  // out a component whose description has none.
  std::function<std::unique_ptr<Component>()> create;  // components only
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  const FieldInfo* FindField(const std::string& n) const;
  const MethodInfo* FindMethod(const std::string& n) const;
};

// Thrown only inside content reading; the loader turns it into one clear error.
struct ContentError {
  std::string message;
};

// Where a value is being read from, for resolving references and naming errors.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  std::string file;
  std::string objectPath;
  std::string field;

  // References inside the file are resolved once every object of the file exists.
  void Defer(std::function<void(ReadContext&)> fn) { deferred_.push_back({file, objectPath, field, std::move(fn)}); }
  void RunDeferred();
  // Object at a path inside the file ("Root/Child"), or a template resource ("@Rooms/Room1").
  virtual GameObject* ResolveObject(const std::string& path) = 0;
  // Record text read by the JSON serialiser: unknown fields are skipped and object
  // references ({"instanceID": n}) are not read back.
  virtual bool lenient() const { return false; }
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  // The position is stored beside the work because the reader has moved on to other fields by the
  // time the work runs.
  struct Deferred {
    std::string file, objectPath, field;
    std::function<void(ReadContext&)> fn;
  };
  std::vector<Deferred> deferred_;
};

// Maps the objects of a copied tree to their copies.
class CloneContext {
 public:
  std::unordered_map<const Object*, Object*> map;
  // An object outside the copied tree maps to itself, so original and copy go on sharing it, while
  // references inside the tree move to the copies. Null stays null.
  Object* Map(Object* o) const {
    if (!o) return nullptr;
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

class WriteContext {
 public:
  bool prettyFloats = true;
};

// Value codecs. Each supported field type has Read, Write and Clone.
template <class V, class = void>
struct FieldCodec;

namespace detail {
OrderedJson FloatToJson(float f);
float JsonToFloat(const Json& j, ReadContext& ctx);
int JsonToInt(const Json& j, ReadContext& ctx);
Object* ResolveRefTarget(GameObject* g, const std::type_info& want, bool wantGameObject, bool wantTransform,
                         Component* (*pick)(GameObject*));
}  // namespace detail

// Record descriptions (plain serialisable structs).
template <class T>
struct RecordBuilder {
  std::vector<FieldInfo>* fields;
  // Null means that methods are not wanted; AddMethod then does nothing.
  std::vector<MethodInfo>* methods = nullptr;
  // The member may come from a base class C, so a base's Describe works on a builder for the
  // derived T. A type V without a FieldCodec fails to compile here.
  template <class V, class C>
  RecordBuilder& Field(const std::string& name, V C::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](void* o, const Json& j, ReadContext& ctx) { FieldCodec<V>::Read(j, static_cast<T*>(o)->*member, ctx); };
    f.clone = [member](const void* s, void* d, CloneContext& ctx) {
      FieldCodec<V>::Clone(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, ctx);
    };
    f.write = [member](const void* o, WriteContext& ctx) { return FieldCodec<V>::Write(static_cast<const T*>(o)->*member, ctx); };
    // A repeated name replaces the earlier entry in place. A derived class that calls its base's
    // Describe first can thus redefine a field, and the field keeps its position in the written
    // order.
    for (auto& existing : *fields)
      if (existing.name == name) { existing = std::move(f); return *this; }
    fields->push_back(std::move(f));
    return *this;
  }
  // There is one overload per supported signature. The ArgKind recorded with it decides how a
  // content argument is parsed, and the Arg helpers convert the value that arrives at call time.
  template <class C>
  RecordBuilder& Method(const std::string& name, void (C::*m)()) {
    return AddMethod(name, ArgKind::None, [m](Object* o, const MethodArg&) { (Cast(o)->*m)(); });
  }
  template <class C>
  RecordBuilder& Method(const std::string& name, void (C::*m)(int)) {
    return AddMethod(name, ArgKind::Int, [m](Object* o, const MethodArg& a) { (Cast(o)->*m)(ArgInt(a)); });
  }
  template <class C>
  RecordBuilder& Method(const std::string& name, void (C::*m)(float)) {
    return AddMethod(name, ArgKind::Float, [m](Object* o, const MethodArg& a) { (Cast(o)->*m)(ArgFloat(a)); });
  }
  template <class C>
  RecordBuilder& Method(const std::string& name, void (C::*m)(bool)) {
    return AddMethod(name, ArgKind::Bool, [m](Object* o, const MethodArg& a) { (Cast(o)->*m)(ArgBool(a)); });
  }
  template <class C>
  RecordBuilder& Method(const std::string& name, void (C::*m)(const std::string&)) {
    return AddMethod(name, ArgKind::String, [m](Object* o, const MethodArg& a) { (Cast(o)->*m)(ArgString(a)); });
  }
  template <class C>
  RecordBuilder& Method(const std::string& name, void (C::*m)(std::string)) {
    return AddMethod(name, ArgKind::String, [m](Object* o, const MethodArg& a) { (Cast(o)->*m)(ArgString(a)); });
  }

  // Converts instead of failing, as an event's own value may differ in kind from the parameter. A
  // float loses its fraction, so 2.7 gives 2; text, an object or no argument gives 0.
  static int ArgInt(const MethodArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    return 0;
  }
  // Takes floats and ints; the other kinds, bool included, give 0.
  static float ArgFloat(const MethodArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return 0;
  }
  // A non-zero int is true; a float, a text or an empty argument gives false.
  static bool ArgBool(const MethodArg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    return false;
  }
  static std::string ArgString(const MethodArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
  }

 private:
  // The pointer arrives as Object and goes down through Component to T. The compile-time branch
  // lets the builder also be instantiated for records, for which that cast would not compile.
  static T* Cast(Object* o) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(o));
    else return nullptr;
  }
  RecordBuilder& AddMethod(const std::string& name, ArgKind kind, std::function<void(Object*, const MethodArg&)> fn) {
    if (!methods) return *this;
    for (auto& existing : *methods)
      if (existing.name == name) { existing = {name, kind, std::move(fn)}; return *this; }
    methods->push_back({name, kind, std::move(fn)});
    return *this;
  }
};

// Also true when Describe is inherited. The test uses the builder for T itself, so Describe must
// accept RecordBuilder<T>.
template <class T>
concept HasDescribe = requires(RecordBuilder<T>& b) { T::Describe(b); };

// Field list of a record or component type, built once from its Describe.
template <class T>
const TypeInfo& DescribeType() {
  // Built on first use and kept for the rest of the run, so references to it stay valid. name and
  // create stay unset, and a type without Describe gets empty lists.
  static const TypeInfo info = [] {
    TypeInfo t;
    t.cppType = &typeid(T);
    if constexpr (HasDescribe<T>) {
      RecordBuilder<T> b{&t.fields, &t.methods};
      T::Describe(b);
    }
    return t;
  }();
  return info;
}

class TypeRegistry {
 public:
  static TypeRegistry& Get();

  // T needs a default constructor. The description is copied first, because name and create belong
  // to the registration and the cached DescribeType object is const.
  template <class T>
  void RegisterComponent(const std::string& name) {
    const TypeInfo& described = DescribeType<T>();
    auto info = std::make_unique<TypeInfo>(described);
    info->name = name;
    info->cppType = &typeid(T);
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    Add(std::move(info));
  }

  const TypeInfo* FindByName(const std::string& name) const;
  const TypeInfo* FindByType(const std::type_info& type) const;
  std::vector<const TypeInfo*> All() const;

  // Names of the object's layers and tags; content may add to them.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, const std::string& name);

 private:
  void Add(std::unique_ptr<TypeInfo> info);
  // Owns the descriptions; byType_ points at the same objects.
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// The constant's initialiser does the registration, so it runs with the file's static
// initialisation. Use it at namespace scope, at most once per line.
#define ENGINE_REGISTER_COMPONENT(Type, Name)                                       \
  namespace {                                                                       \
  const bool ENGINE_CONCAT(engine_registered_, __LINE__) = [] {                     \
    ::Engine::TypeRegistry::Get().RegisterComponent<Type>(Name);                    \
    return true;                                                                    \
  }();                                                                              \
  }

// Reads the declared fields of a record or component from a JSON object; unknown names fail.
void ReadFields(const TypeInfo& info, void* obj, const Json& j, ReadContext& ctx,
                const std::vector<std::string>& reserved = {});
void CloneFields(const TypeInfo& info, const void* src, void* dst, CloneContext& ctx);
OrderedJson WriteFields(const TypeInfo& info, const void* obj, WriteContext& ctx);

// ---- codecs -------------------------------------------------------------------------------

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_same_v<V, bool>>> {
  // Integers count as well, with non-zero meaning true; a number written as a float, even 1.0,
  // fails.
  static void Read(const Json& j, V& v, ReadContext& ctx) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int>() != 0;
    else ctx.Fail("expected true or false");
  }
  static OrderedJson Write(const V& v, WriteContext&) { return v; }
  static void Clone(const V& s, V& d, CloneContext&) { d = s; }
};

// bool is excluded because it is an integral type too and would match both this specialisation and
// the one above.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static void Read(const Json& j, V& v, ReadContext& ctx) { v = static_cast<V>(detail::JsonToInt(j, ctx)); }
  static OrderedJson Write(const V& v, WriteContext&) { return v; }
  static void Clone(const V& s, V& d, CloneContext&) { d = s; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static void Read(const Json& j, V& v, ReadContext& ctx) { v = static_cast<V>(detail::JsonToFloat(j, ctx)); }
  static OrderedJson Write(const V& v, WriteContext&) {
    // Only float needs the shortest-text treatment; a double is written as it stands.
    if constexpr (std::is_same_v<V, float>) return detail::FloatToJson(v);
    else return v;
  }
  static void Clone(const V& s, V& d, CloneContext&) { d = s; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
  // Enums are stored by number, so renumbering the enumerators changes the meaning of existing
  // content. A name given as text is rejected.
  static void Read(const Json& j, V& v, ReadContext& ctx) { v = static_cast<V>(detail::JsonToInt(j, ctx)); }
  static OrderedJson Write(const V& v, WriteContext&) { return static_cast<long long>(v); }
  static void Clone(const V& s, V& d, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext& ctx) {
    // Null and numbers fail here; nothing is turned into text.
    if (!j.is_string()) ctx.Fail("expected a text");
    v = j.get<std::string>();
  }
  static OrderedJson Write(const std::string& v, WriteContext&) { return v; }
  static void Clone(const std::string& s, std::string& d, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<Vector2> {
  static void Read(const Json& j, Vector2& v, ReadContext& ctx);
  static OrderedJson Write(const Vector2& v, WriteContext&);
  static void Clone(const Vector2& s, Vector2& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Vector3> {
  static void Read(const Json& j, Vector3& v, ReadContext& ctx);
  static OrderedJson Write(const Vector3& v, WriteContext&);
  static void Clone(const Vector3& s, Vector3& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Vector4> {
  static void Read(const Json& j, Vector4& v, ReadContext& ctx);
  static OrderedJson Write(const Vector4& v, WriteContext&);
  static void Clone(const Vector4& s, Vector4& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Vector2Int> {
  static void Read(const Json& j, Vector2Int& v, ReadContext& ctx);
  static OrderedJson Write(const Vector2Int& v, WriteContext&);
  static void Clone(const Vector2Int& s, Vector2Int& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Vector3Int> {
  static void Read(const Json& j, Vector3Int& v, ReadContext& ctx);
  static OrderedJson Write(const Vector3Int& v, WriteContext&);
  static void Clone(const Vector3Int& s, Vector3Int& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Quaternion> {
  // Euler degrees [x, y, z] or a quaternion {x, y, z, w}.
  static void Read(const Json& j, Quaternion& v, ReadContext& ctx);
  static OrderedJson Write(const Quaternion& v, WriteContext&);
  static void Clone(const Quaternion& s, Quaternion& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Color> {
  // [r, g, b, a], {r, g, b, a} or "#RRGGBB(AA)".
  static void Read(const Json& j, Color& v, ReadContext& ctx);
  static OrderedJson Write(const Color& v, WriteContext&);
  static void Clone(const Color& s, Color& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Rect> {
  static void Read(const Json& j, Rect& v, ReadContext& ctx);
  static OrderedJson Write(const Rect& v, WriteContext&);
  static void Clone(const Rect& s, Rect& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<AnimationCurve> {
  // [[time, value], ...] or [{time, value, inTangent, outTangent}, ...].
  static void Read(const Json& j, AnimationCurve& v, ReadContext& ctx);
  static OrderedJson Write(const AnimationCurve& v, WriteContext&);
  static void Clone(const AnimationCurve& s, AnimationCurve& d, CloneContext&) { d = s; }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static void Read(const Json& j, std::vector<E>& v, ReadContext& ctx) {
    if (j.is_null()) { v.clear(); return; }
    if (!j.is_array()) ctx.Fail("expected a list");
    v.clear();
    v.resize(j.size());  // sized first: deferred references point at stable elements
    // Elements are read under their own index, so an error names "items[2]"; base is put back for
    // the fields that follow.
    std::string base = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field = base + "[" + std::to_string(i) + "]";
      FieldCodec<E>::Read(j[i], v[i], ctx);
    }
    ctx.field = base;
  }
  static OrderedJson Write(const std::vector<E>& v, WriteContext& ctx) {
    OrderedJson a = OrderedJson::array();
    for (const auto& e : v) a.push_back(FieldCodec<E>::Write(e, ctx));
    return a;
  }
  static void Clone(const std::vector<E>& s, std::vector<E>& d, CloneContext& ctx) {
    d.clear();
    d.resize(s.size());
    // Goes element by element so that references inside the list are mapped to the copied tree;
    // assigning the vector would keep them on the originals.
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<E>::Clone(s[i], d[i], ctx);
  }
};

// References to objects and components.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
    // Cleared first, so null, an empty path or a skipped lenient value leaves an empty reference
    // and no old target.
    v.Reset();
    if (j.is_null()) return;
    if (ctx.lenient() && j.is_object()) return;
    if (!j.is_string()) ctx.Fail("expected a reference path");
    std::string path = j.get<std::string>();
    if (path.empty()) return;
    // The callback writes through this raw pointer later, so the field must stay at the same
    // address until RunDeferred has finished.
    Ref<T>* target = &v;
    ctx.Defer([target, path](ReadContext& c) {
      GameObject* g = c.ResolveObject(path);
      if (!g) c.Fail("reference '" + path + "' not found");
      T* found = nullptr;
      // A path names a game object. That object itself is the result for GameObject and Object
      // references; for other types the component is fetched from it.
      if constexpr (std::is_same_v<T, GameObject>) found = g;
      else if constexpr (std::is_same_v<T, Object>) found = g;
      else found = g->GetComponent<T>();
      if (!found) c.Fail("reference '" + path + "' has no " + typeid(T).name());
      target->Reset(found);
    });
  }
  static OrderedJson Write(const Ref<T>& v, WriteContext&) {
    OrderedJson o = OrderedJson::object();
    // An empty reference is written as 0.
    o["instanceID"] = v ? static_cast<const Object*>(v.get())->GetInstanceID() : 0;
    return o;
  }
  static void Clone(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) {
    T* p = s.get();
    if (!p) { d.Reset(); return; }
    // Map takes a mutable Object, hence the const_cast. A target inside the copied tree turns into
    // its copy, which was created from the same type, so the cast back to T finds it.
    Object* mapped = ctx.Map(const_cast<Object*>(static_cast<const Object*>(p)));
    d.Reset(static_cast<T*>(dynamic_cast<T*>(mapped)));
  }
};

// Assets shared by reference (sprites, materials, clips...): read by resource path.
class Asset;
std::shared_ptr<Asset> LoadAssetForField(const std::type_info& type, const std::string& path, ReadContext& ctx);

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
    v.reset();
    if (j.is_null()) return;
    if (ctx.lenient() && j.is_object()) return;
    if (!j.is_string()) ctx.Fail("expected a resource path");
    std::string path = j.get<std::string>();
    if (path.empty()) return;
    // Loaded at once and not deferred, because it depends on no object of the file being read.
    // LoadAssetForField already fails on a missing resource, so null here means that the resource
    // has another type.
    v = std::dynamic_pointer_cast<T>(LoadAssetForField(typeid(T), path, ctx));
    if (!v) ctx.Fail("resource '" + path + "' is not a " + typeid(T).name());
  }
  static OrderedJson Write(const std::shared_ptr<T>& v, WriteContext&) {
    OrderedJson o = OrderedJson::object();
    o["instanceID"] = v ? static_cast<const Object*>(v.get())->GetInstanceID() : 0;
    return o;
  }
  // Only the pointer is copied, so original and copy share one asset.
  static void Clone(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, CloneContext&) { d = s; }
};

// Plain records with their own Describe.
template <class T>
struct FieldCodec<T, std::enable_if_t<HasDescribe<T> && !std::is_base_of_v<Object, T>>> {
  static void Read(const Json& j, T& v, ReadContext& ctx) {
    // Null leaves the record as it is, unlike a list or a reference, which null clears. Fields
    // without a key likewise keep their current values.
    if (j.is_null()) return;
    if (!j.is_object()) ctx.Fail("expected an object");
    ReadFields(DescribeType<T>(), &v, j, ctx);
  }
  static OrderedJson Write(const T& v, WriteContext& ctx) { return WriteFields(DescribeType<T>(), &v, ctx); }
  // Copies field by field and not by assignment, so nested references are mapped; members that
  // Describe does not list are not copied.
  static void Clone(const T& s, T& d, CloneContext& ctx) { CloneFields(DescribeType<T>(), &s, &d, ctx); }
};

}  // namespace Engine

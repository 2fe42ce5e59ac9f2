/*
 * Implements the non-template half of the type registry: it looks up component descriptions,
 * fills, writes and copies fields through them, and clones object trees. Reading walks a JSON
 * object, finds the FieldInfo for a key and lets its codec write into the object, while
 * ReadContext tracks where the value came from. References and bound calls are queued and finish
 * in RunDeferred, once the objects they name exist. Instantiate builds a sleeping copy of the
 * tree, then copies fields with old objects mapped to new ones, and sets the copy's active flag
 * last. Layer names are shared state behind one mutex.
 */
#include "platform/engine/type_registry.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "platform/engine/asset.h"
#include "platform/engine/context.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"

namespace Engine {

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

// Joins the known parts from the outside in, for example "shop.json: object 'Root/Door': field
// 'price': expected a number". It must not return: readers such as JsonToFloat end with this call
// and have no value to give back.
void ReadContext::Fail(const std::string& what) const {
  std::string msg = file.empty() ? std::string("content") : file;
  if (!objectPath.empty()) msg += ": object '" + objectPath + "'";
  if (!field.empty()) msg += ": field '" + field + "'";
  msg += ": " + what;
  throw ContentError{msg};
}

void ReadContext::RunDeferred() {
  // Deferred work may defer more (records inside resolved references do not, but be safe).
  while (!deferred_.empty()) {
    // Takes the queue over before running it, because a callback may call Defer and push to
    // deferred_, which would invalidate a loop over that same vector. New entries land in the
    // emptied queue and run in the next round.
    auto batch = std::move(deferred_);
    deferred_.clear();
    for (auto& d : batch) {
      // Puts back the position saved by Defer, so a failure in the callback names the field that
      // holds the reference and not the one read last.
      file = d.file;
      objectPath = d.objectPath;
      field = d.field;
      d.fn(*this);
    }
  }
}

TypeRegistry& TypeRegistry::Get() {
  // Built on the first call, so registration objects in other source files can use it during
  // static initialisation, whose order between files is not fixed.
  static TypeRegistry r;
  return r;
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  const TypeInfo* raw = info.get();
  // byType_ only borrows the pointer; byName_ owns the description. A type registered under two
  // names can be found by both, and FindByType then gives the later one.
  byType_[std::type_index(*info->cppType)] = raw;
  byName_[info->name] = std::move(info);
}

const TypeInfo* TypeRegistry::FindByName(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindByType(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

namespace {
std::mutex g_layerMutex;
std::string g_layerNames[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
}  // namespace

// Returns the first matching index, so "Water" gives 4 with the names above. An empty name gives
// -1, or it would match a layer that has no name.
int TypeRegistry::NameToLayer(const std::string& name) {
  std::lock_guard lock(g_layerMutex);
  for (int i = 0; i < 32; ++i)
    if (g_layerNames[i] == name && !name.empty()) return i;
  return -1;
}

std::string TypeRegistry::LayerToName(int layer) {
  std::lock_guard lock(g_layerMutex);
  return layer >= 0 && layer < 32 ? g_layerNames[layer] : std::string();
}

void TypeRegistry::SetLayerName(int layer, const std::string& name) {
  std::lock_guard lock(g_layerMutex);
  if (layer >= 0 && layer < 32) g_layerNames[layer] = name;
}

// ---- fields ---------------------------------------------------------------------------------

void ReadFields(const TypeInfo& info, void* obj, const Json& j, ReadContext& ctx, const std::vector<std::string>& reserved) {
  // The loop follows the JSON keys and not the declared fields, so a field without a key keeps its
  // current value. With base "rooms[2]" and key "price" the context names "rooms[2].price"; base
  // is put back at the end for the caller's next value.
  std::string base = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    bool skip = false;
    for (auto& r : reserved)
      if (r == key) skip = true;
    if (skip) continue;
    const FieldInfo* f = info.FindField(key);
    ctx.field = base.empty() ? key : base + "." + key;
    if (!f) {
      if (ctx.lenient()) continue;
      ctx.Fail("unknown field" + (info.name.empty() ? std::string() : " of " + info.name));
    }
    f->read(obj, it.value(), ctx);
  }
  ctx.field = base;
}

void CloneFields(const TypeInfo& info, const void* src, void* dst, CloneContext& ctx) {
  for (auto& f : info.fields) f.clone(src, dst, ctx);
}

OrderedJson WriteFields(const TypeInfo& info, const void* obj, WriteContext& ctx) {
  OrderedJson o = OrderedJson::object();
  for (auto& f : info.fields) o[f.name] = f.write(obj, ctx);
  return o;
}

namespace detail {

OrderedJson FloatToJson(float f) {
  if (!std::isfinite(f)) return 0.0;
  // Shortest text that reads back as the same float, so 0.1f is written as 0.1.
  char buf[32];
  // Widening 0.1f straight to double would print as 0.10000000149011612. to_chars gives the
  // shortest text, "0.1", and strtod turns that into the double nearest to 0.1, which JSON writes
  // as 0.1 again.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
  return d;
}

float JsonToFloat(const Json& j, ReadContext& ctx) {
  if (j.is_number()) return j.get<float>();
  if (j.is_boolean()) return j.get<bool>() ? 1.0f : 0.0f;
  ctx.Fail("expected a number");
}

int JsonToInt(const Json& j, ReadContext& ctx) {
  if (j.is_number_integer()) return j.get<int>();
  // A float is taken when it has no fraction: 3.0 gives 3, while 3.5 fails instead of being
  // rounded.
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (d != std::floor(d)) ctx.Fail("expected a whole number");
    return static_cast<int>(d);
  }
  if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
  ctx.Fail("expected a whole number");
}

}  // namespace detail

namespace {
float Num(const Json& j, ReadContext& ctx) { return detail::JsonToFloat(j, ctx); }

// Reads N floats into out[0] to out[N-1]. Callers pass the address of a type's first member, so
// its members must lie one after another in the order of names. A list must have exactly N
// entries; an object may leave keys out, and those components keep what out held before.
template <int N>
void ReadVec(const Json& j, float* out, const char* const* names, ReadContext& ctx) {
  if (j.is_array()) {
    if (j.size() != N) ctx.Fail("expected " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) out[i] = Num(j[static_cast<size_t>(i)], ctx);
    return;
  }
  if (j.is_object()) {
    for (int i = 0; i < N; ++i)
      if (j.contains(names[i])) out[i] = Num(j[names[i]], ctx);
    return;
  }
  ctx.Fail("expected a list of " + std::to_string(N) + " numbers");
}
const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
}  // namespace

void FieldCodec<Vector2>::Read(const Json& j, Vector2& v, ReadContext& ctx) { ReadVec<2>(j, &v.x, kXYZW, ctx); }
OrderedJson FieldCodec<Vector2>::Write(const Vector2& v, WriteContext&) {
  OrderedJson o;
  o["x"] = detail::FloatToJson(v.x);
  o["y"] = detail::FloatToJson(v.y);
  return o;
}
void FieldCodec<Vector3>::Read(const Json& j, Vector3& v, ReadContext& ctx) { ReadVec<3>(j, &v.x, kXYZW, ctx); }
OrderedJson FieldCodec<Vector3>::Write(const Vector3& v, WriteContext&) {
  OrderedJson o;
  o["x"] = detail::FloatToJson(v.x);
  o["y"] = detail::FloatToJson(v.y);
  o["z"] = detail::FloatToJson(v.z);
  return o;
}
void FieldCodec<Vector4>::Read(const Json& j, Vector4& v, ReadContext& ctx) { ReadVec<4>(j, &v.x, kXYZW, ctx); }
OrderedJson FieldCodec<Vector4>::Write(const Vector4& v, WriteContext&) {
  OrderedJson o;
  o["x"] = detail::FloatToJson(v.x);
  o["y"] = detail::FloatToJson(v.y);
  o["z"] = detail::FloatToJson(v.z);
  o["w"] = detail::FloatToJson(v.w);
  return o;
}
void FieldCodec<Vector2Int>::Read(const Json& j, Vector2Int& v, ReadContext& ctx) {
  // Read through floats that start at 0, so a key left out of an object gives 0 here, where
  // Vector2 keeps its old value. The casts cut toward zero: [2.9, -2.9] becomes (2, -2).
  float f[2] = {0, 0};
  ReadVec<2>(j, f, kXYZW, ctx);
  v = {static_cast<int>(f[0]), static_cast<int>(f[1])};
}
OrderedJson FieldCodec<Vector2Int>::Write(const Vector2Int& v, WriteContext&) {
  OrderedJson o;
  o["x"] = v.x;
  o["y"] = v.y;
  return o;
}
void FieldCodec<Vector3Int>::Read(const Json& j, Vector3Int& v, ReadContext& ctx) {
  float f[3] = {0, 0, 0};
  ReadVec<3>(j, f, kXYZW, ctx);
  v = {static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2])};
}
OrderedJson FieldCodec<Vector3Int>::Write(const Vector3Int& v, WriteContext&) {
  OrderedJson o;
  o["x"] = v.x;
  o["y"] = v.y;
  o["z"] = v.z;
  return o;
}
void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& v, ReadContext& ctx) {
  if (j.is_array() && j.size() == 3) {
    Vector3 e;
    ReadVec<3>(j, &e.x, kXYZW, ctx);
    v = QuaternionFromEuler(e);
    return;
  }
  // Starts from the identity rotation, so an object may name only some of the parts.
  float f[4] = {0, 0, 0, 1};
  ReadVec<4>(j, f, kXYZW, ctx);
  // The constructor takes w first, hence f[3] leads. Normalising turns {"y": 1, "w": 1} into y = w
  // = 0.7071, a turn of 90 degrees about y.
  v = glm::normalize(Quaternion(f[3], f[0], f[1], f[2]));
}
OrderedJson FieldCodec<Quaternion>::Write(const Quaternion& v, WriteContext&) {
  OrderedJson o;
  o["x"] = detail::FloatToJson(v.x);
  o["y"] = detail::FloatToJson(v.y);
  o["z"] = detail::FloatToJson(v.z);
  o["w"] = detail::FloatToJson(v.w);
  return o;
}
void FieldCodec<Color>::Read(const Json& j, Color& v, ReadContext& ctx) {
  if (j.is_string()) {
    if (!Color::TryParseHtml(j.get<std::string>(), v)) ctx.Fail("expected a colour like \"#RRGGBB\"");
    return;
  }
  // Three numbers mean an opaque colour with alpha 1. They have to be caught here, as the
  // four-number read below would reject them. An object without "a" instead keeps the alpha
  // already in v.
  if (j.is_array() && j.size() == 3) {
    float f[3];
    ReadVec<3>(j, f, kRGBA, ctx);
    v = {f[0], f[1], f[2], 1};
    return;
  }
  ReadVec<4>(j, &v.r, kRGBA, ctx);
}
OrderedJson FieldCodec<Color>::Write(const Color& v, WriteContext&) {
  OrderedJson o;
  o["r"] = detail::FloatToJson(v.r);
  o["g"] = detail::FloatToJson(v.g);
  o["b"] = detail::FloatToJson(v.b);
  o["a"] = detail::FloatToJson(v.a);
  return o;
}
void FieldCodec<Rect>::Read(const Json& j, Rect& v, ReadContext& ctx) {
  const char* const names[] = {"x", "y", "width", "height"};
  ReadVec<4>(j, &v.x, names, ctx);
}
OrderedJson FieldCodec<Rect>::Write(const Rect& v, WriteContext&) {
  OrderedJson o;
  o["x"] = detail::FloatToJson(v.x);
  o["y"] = detail::FloatToJson(v.y);
  o["width"] = detail::FloatToJson(v.width);
  o["height"] = detail::FloatToJson(v.height);
  return o;
}
void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& v, ReadContext& ctx) {
  v = AnimationCurve();
  if (j.is_null()) return;
  if (!j.is_array()) ctx.Fail("expected a list of keys");
  for (auto& k : j) {
    Keyframe key;
    if (k.is_array()) {
      if (k.size() < 2) ctx.Fail("a key needs time and value");
      key.time = Num(k[0], ctx);
      key.value = Num(k[1], ctx);
      // Tangents are read only as a pair: a list of two or three entries leaves both at the
      // Keyframe defaults, and entries after the fourth are ignored.
      if (k.size() >= 4) {
        key.inTangent = Num(k[2], ctx);
        key.outTangent = Num(k[3], ctx);
      }
    } else if (k.is_object()) {
      // A missing part is read as 0, so {"time": 2} is a key at time 2 with value 0.
      key.time = Num(k.value("time", Json(0)), ctx);
      key.value = Num(k.value("value", Json(0)), ctx);
      key.inTangent = Num(k.value("inTangent", Json(0)), ctx);
      key.outTangent = Num(k.value("outTangent", Json(0)), ctx);
    } else {
      ctx.Fail("a key is [time, value] or an object");
    }
    v.keys().push_back(key);
  }
}
OrderedJson FieldCodec<AnimationCurve>::Write(const AnimationCurve& v, WriteContext&) {
  OrderedJson a = OrderedJson::array();
  for (auto& k : v.keys())
    a.push_back({{"time", detail::FloatToJson(k.time)}, {"value", detail::FloatToJson(k.value)},
                 {"inTangent", detail::FloatToJson(k.inTangent)}, {"outTangent", detail::FloatToJson(k.outTangent)}});
  return a;
}

std::shared_ptr<Asset> LoadAssetForField(const std::type_info& type, const std::string& path, ReadContext& ctx) {
  auto a = Resources::LoadAny(type, path);
  if (!a) ctx.Fail("resource '" + path + "' not found");
  return a;
}

// ---- bound calls ----------------------------------------------------------------------------

namespace {
const MethodInfo* GameObjectMethod(const std::string& name) {
  static const MethodInfo setActive{"SetActive", ArgKind::Bool, [](Object* o, const MethodArg& a) {
                                      if (auto* g = dynamic_cast<GameObject*>(o)) g->SetActive(RecordBuilder<int>::ArgBool(a));
                                    }};
  if (name == "SetActive") return &setActive;
  return nullptr;
}

// Converts a content argument once, while reading, to the kind the method expects. Bool is strict:
// 1 is rejected, though a bool field would accept it. The None and Object kinds give an empty
// argument.
MethodArg ArgFromJson(const Json& j, ArgKind kind, ReadContext& ctx) {
  switch (kind) {
    case ArgKind::Int: return detail::JsonToInt(j, ctx);
    case ArgKind::Float: return detail::JsonToFloat(j, ctx);
    case ArgKind::Bool:
      if (!j.is_boolean()) ctx.Fail("expected true or false as the argument");
      return j.get<bool>();
    case ArgKind::String:
      if (!j.is_string()) ctx.Fail("expected a text as the argument");
      return j.get<std::string>();
    default: return {};
  }
}
}  // namespace

bool InvokePersistent(const PersistentCall& call, const MethodArg& dynamicArg) {
  Object* o = call.target.get();
  if (!o || !call.method) return false;
  // An argument fixed in content wins over the value the event passes along. Target and method
  // must belong together, which is why ReadPersistentCalls sets both from the same object.
  call.method->invoke(o, call.hasArg ? call.arg : dynamicArg);
  return true;
}

void ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& calls, ReadContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list of calls");
  // Sized before the loop because each deferred callback keeps a pointer to its slot. The vector
  // must not be resized or moved from until RunDeferred has finished.
  calls.resize(j.size());
  std::string base = ctx.field;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& c = j[i];
    ctx.field = base + "[" + std::to_string(i) + "]";
    if (!c.is_object() || !c.contains("target") || !c.contains("method")) ctx.Fail("a call needs target and method");
    std::string path = c["target"].get<std::string>();
    std::string method = c["method"].get<std::string>();
    std::string component = c.value("component", std::string());
    bool hasArg = c.contains("arg");
    Json arg = hasArg ? c["arg"] : Json();
    PersistentCall* slot = &calls[i];
    // Captures copies of the strings and the argument, so the callback does not depend on the JSON
    // document still being there when it runs.
    ctx.Defer([slot, path, method, component, hasArg, arg](ReadContext& rc) {
      GameObject* g = rc.ResolveObject(path);
      if (!g) rc.Fail("call target '" + path + "' not found");
      // Without a component name the game object's own methods are tried first, then its
      // components in order, and the first match wins. "SetActive" alone therefore goes to the
      // game object. A call that names "GameObject" ends here if the method is unknown.
      if (component.empty() || component == "GameObject") {
        if (const MethodInfo* m = GameObjectMethod(method)) {
          slot->target.Reset(g);
          slot->method = m;
          slot->hasArg = hasArg;
          if (hasArg) slot->arg = ArgFromJson(arg, m->arg, rc);
          return;
        }
        if (component == "GameObject") rc.Fail("unknown game object method '" + method + "'");
      }
      for (auto& comp : g->components()) {
        const TypeInfo* t = comp->typeInfo() ? comp->typeInfo() : TypeRegistry::Get().FindByType(typeid(*comp));
        if (!t) continue;
        if (!component.empty() && t->name != component) continue;
        if (const MethodInfo* m = t->FindMethod(method)) {
          slot->target.Reset(comp.get());
          slot->method = m;
          slot->hasArg = hasArg;
          if (hasArg) slot->arg = ArgFromJson(arg, m->arg, rc);
          return;
        }
      }
      rc.Fail("no method '" + method + "' on '" + path + "'" + (component.empty() ? "" : " (" + component + ")"));
    });
  }
  ctx.field = base;
}

void ClonePersistentCalls(const std::vector<PersistentCall>& s, std::vector<PersistentCall>& d, CloneContext& ctx) {
  // The assignment brings method and argument along; only the targets need work. Map sends a
  // target inside the copied tree to its copy and leaves an outside one alone, so the map must be
  // complete before this runs.
  d = s;
  for (auto& c : d) {
    Object* t = c.target.get();
    c.target.Reset(ctx.Map(t));
  }
}

// ---- instantiate ----------------------------------------------------------------------------

namespace {

// Copies structure and flags but no declared fields: it creates the game object, fills its
// transform, attaches fresh components and recurses into the children. The objects go into map and
// the component pairs into pairs, parents before children, for the field pass in
// CopyHierarchyAsleep.
GameObject* CloneTree(const GameObject* src, Transform* parent, CloneContext& map, std::vector<std::pair<const Component*, Component*>>& pairs,
                      Scene* scene, bool asset) {
  Context& ctx = Context::Current();
  GameObject* g = ctx.NewGameObject(src->name(), src->transform()->isRect(), scene, asset);
  // Built inactive so no component wakes before every field is copied.
  g->SetActive(false);
  g->SetTag(src->tag());
  g->SetLayer(src->layer());
  map.map[src] = g;
  Transform* st = src->transform();
  Transform* dt = g->transform();
  map.map[st] = dt;
  if (parent) dt->SetParent(parent, false);
  if (st->isRect()) {
    auto* sr = static_cast<RectTransform*>(st);
    auto* dr = static_cast<RectTransform*>(dt);
    dr->SetAnchors(sr->anchorMin(), sr->anchorMax());
    dr->SetPivot(sr->pivot());
    dr->SetSizeDelta(sr->sizeDelta());
    dr->SetAnchoredPosition3D(sr->anchoredPosition3D());
  } else {
    dt->SetLocalPosition(st->localPosition());
  }
  dt->SetLocalRotation(st->localRotation());
  dt->SetLocalScale(st->localScale());
  for (auto& c : src->components()) {
    if (c.get() == st) continue;
    const TypeInfo* info = c->typeInfo() ? c->typeInfo() : TypeRegistry::Get().FindByType(typeid(*c));
    if (!info || !info->create) {
      Debug::LogError("Instantiate: component of unregistered type " + std::string(typeid(*c).name()) + " on '" +
                      src->name() + "' is not copied");
      continue;
    }
    auto copy = info->create();
    Component* raw = copy.get();
    // CopyHierarchyAsleep reads the description back from the copy, so it has to be set here.
    ComponentAccess::SetTypeInfo(raw, info);
    raw->SetEnabled(c->enabled());
    ctx.AttachComponent(g, std::move(copy));
    map.map[c.get()] = raw;
    pairs.push_back({c.get(), raw});
  }
  // Under the inactive root copy, children take their own flag without waking.
  if (parent) g->SetActive(src->activeSelf());
  for (Transform* child : st->children()) CloneTree(child->gameObject(), dt, map, pairs, scene, asset);
  return g;
}

}  // namespace

GameObject* CopyHierarchyAsleep(const GameObject* original, Scene* scene, bool asset, std::vector<Component*>* copied) {
  CloneContext map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject* copy = CloneTree(original, nullptr, map, pairs, scene, asset);
  // Runs as a second pass over the finished tree. A reference may point to a component further
  // down, and Map would return the original for an object not yet copied.
  for (auto& [s, d] : pairs) CloneFields(*d->typeInfo(), s, d, map);
  if (copied)
    for (auto& [s, d] : pairs) copied->push_back(d);
  return copy;
}

namespace {
GameObject* InstantiateAt(const GameObject* original, Transform* parent, bool worldPositionStays, const Vector3* position,
                          const Quaternion* rotation) {
  if (!original) {
    Debug::LogError("The Object you want to instantiate is null.");
    return nullptr;
  }
  Context& ctx = Context::Current();
  Scene* scene = parent ? parent->gameObject()->scene() : ctx.activeScene();
  std::vector<Component*> copied;
  GameObject* copy = CopyHierarchyAsleep(original, scene, false, &copied);
  for (Component* c : copied) ComponentAccess::OnAfterDeserialize(c);
  // With an explicit position the old world place need not be kept, as SetPosition overwrites it
  // next. Placement comes before activation, so Awake already sees the final parent and position.
  if (parent) copy->transform()->SetParent(parent, position ? false : worldPositionStays);
  if (position) copy->transform()->SetPosition(*position);
  if (rotation) copy->transform()->SetRotation(*rotation);
  copy->SetActive(original->activeSelf());  // wakes the copy: Awake and OnEnable run here, at once
  return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  return InstantiateAt(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return InstantiateAt(original, parent, false, &position, &rotation);
}

}  // namespace Engine

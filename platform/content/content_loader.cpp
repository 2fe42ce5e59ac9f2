/*
 * Turns JSON text into game objects in three stages: parse within limits, build the whole tree
 * asleep, then wake it. ContentBuild carries the state of one file, and BuildFile drives it and
 * destroys the roots if anything throws. Scenes wait in the pending maps between LoadSceneInto and
 * WakeScene, while templates stay in a cache that belongs to one context at a time. Building can
 * re-enter the loader, since an instance or an "@" reference loads another template in the middle
 * of a file.
 */
#include "platform/content/content_loader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/device/application.h"
#include "platform/json/json_limits.h"

namespace Engine {

namespace {

// `ok` tells an unreadable file from an empty one, as both return an empty string. Binary mode
// keeps the bytes as they are on disk.
std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ok = false;
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  ok = true;
  return ss.str();
}

// Gives the short name used in error messages. A file outside the content folder, whose relative
// path would start with "..", keeps the path it came with.
std::string Relative(const std::string& file) {
  std::error_code ec;
  auto rel = std::filesystem::relative(file, Application::contentPath(), ec);
  if (ec || rel.empty() || rel.string().rfind("..", 0) == 0) return file;
  return rel.string();
}

// Template roots cached per context: keyed by the context's address and resource path.
struct TemplateCache {
  std::mutex mutex;
  // Only compared with the current context, never followed. When it differs, LoadTemplate empties
  // the whole cache, so roots of one context are not handed to another.
  const Context* owner = nullptr;
  // An entry can outlive its object: LoadTemplate tests the ref and builds the template again when
  // it is empty.
  std::map<std::string, Ref<GameObject>> roots;
};
TemplateCache& Templates() {
  static TemplateCache c;
  return c;
}

}  // namespace

// One file being read.
struct ContentBuild : public ReadContext {
  Scene* scene = nullptr;
  bool asset = false;
  std::vector<GameObject*> roots;
  // Runs parallel to `roots`: Build pushes to both together. The roots themselves stay inactive
  // during the build, so the flag the file asks for is kept here until the wake.
  std::vector<bool> rootActive;

  // Walks a path such as "Canvas/Home/Play" from the roots of this file. Roots that share the
  // first name are tried in turn, but below a root only the first child with the right name is
  // followed, without going back to a later sibling. Returns null when nothing matches.
  GameObject* ResolveObject(const std::string& path) override {
    if (!path.empty() && path[0] == '@') return ContentLoader::LoadTemplate(path.substr(1));
    std::vector<std::string> parts = SplitPath(path);
    if (parts.empty()) return nullptr;
    for (GameObject* r : roots) {
      if (r->name() != parts[0]) continue;
      Transform* t = r->transform();
      for (size_t i = 1; i < parts.size() && t; ++i) {
        Transform* next = nullptr;
        for (Transform* c : t->children())
          if (c->gameObject()->name() == parts[i]) {
            next = c;
            break;
          }
        t = next;
      }
      if (t) return t->gameObject();
    }
    return nullptr;
  }

  // Keys that are absent leave the transform alone, so an instance keeps the values of its
  // template. "rect" takes precedence: when it is present, "position" is not read, while
  // "rotation" and "scale" apply in both cases.
  static void ReadTransform(const Json& j, GameObject* g, ReadContext& ctx) {
    Transform* t = g->transform();
    auto read3 = [&](const char* key, Vector3& v) {
      if (!j.contains(key)) return false;
      ctx.field = key;
      FieldCodec<Vector3>::Read(j[key], v, ctx);
      ctx.field.clear();
      return true;
    };
    Vector3 v;
    if (j.contains("rect")) {
      auto* rt = g->rectTransform();
      if (!rt) ctx.Fail("'rect' on an object without a rect transform");
      const Json& r = j["rect"];
      if (!r.is_object()) ctx.Fail("'rect' must be an object");
      for (auto it = r.begin(); it != r.end(); ++it) {
        ctx.field = "rect." + it.key();
        Vector2 v2;
        if (it.key() == "z") {
          // Depth is a single number, unlike the other rect keys. The full position is read back
          // first so that x and y survive the change of z.
          Vector3 p = rt->anchoredPosition3D();
          p.z = detail::JsonToFloat(it.value(), ctx);
          rt->SetAnchoredPosition3D(p);
          continue;
        }
        FieldCodec<Vector2>::Read(it.value(), v2, ctx);
        // Each anchor is set along with the current value of the other, so the two keys work in
        // either order or alone.
        if (it.key() == "anchorMin") rt->SetAnchors(v2, rt->anchorMax());
        else if (it.key() == "anchorMax") rt->SetAnchors(rt->anchorMin(), v2);
        else if (it.key() == "pivot") rt->SetPivot(v2);
        else if (it.key() == "anchoredPosition") rt->SetAnchoredPosition(v2);
        else if (it.key() == "sizeDelta") rt->SetSizeDelta(v2);
        else ctx.Fail("unknown rect key");
      }
      ctx.field.clear();
    } else if (read3("position", v)) {
      t->SetLocalPosition(v);
    }
    if (read3("rotation", v)) t->SetLocalEulerAngles(v);
    if (read3("scale", v)) t->SetLocalScale(v);
  }

  // Accepts 0 to 31 or a layer name. Names from project.json are known only after
  // LoadProjectSettings, which is why the loading functions that build objects call it first. Fail
  // leaves by exception, so no return follows the last one.
  static int ReadLayer(const Json& j, ReadContext& ctx) {
    if (j.is_number_integer()) {
      int l = j.get<int>();
      if (l < 0 || l > 31) ctx.Fail("layer must be 0..31");
      return l;
    }
    if (j.is_string()) {
      int l = TypeRegistry::NameToLayer(j.get<std::string>());
      if (l < 0) ctx.Fail("unknown layer '" + j.get<std::string>() + "'");
      return l;
    }
    ctx.Fail("layer must be a number or a name");
  }

  void ReadComponents(const Json& list, GameObject* g) {
    if (!list.is_array()) Fail("'components' must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& c = list[i];
      // Kept up to date for the error message: first the list position, then the type name once it
      // is known.
      field = "components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) Fail("a component needs a \"type\"");
      std::string type = c["type"].get<std::string>();
      const TypeInfo* info = TypeRegistry::Get().FindByName(type);
      if (!info || !info->create) Fail("unknown component type '" + type + "'");
      auto comp = info->create();
      // Taken before the unique_ptr is moved away by AttachComponent; `built` needs the pointer
      // afterwards.
      Component* raw = comp.get();
      ComponentAccess::SetTypeInfo(raw, info);
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean()) Fail("'enabled' must be true or false");
        raw->SetEnabled(c["enabled"].get<bool>());
      }
      // Fields are read before the component is attached; the object is asleep anyway.
      field = type;
      ReadFields(*info, raw, c, *this, {"type", "enabled"});
      field.clear();
      Context::Current().AttachComponent(g, std::move(comp));
      built.push_back(raw);
    }
  }

  // Applies the keys of `j` to an existing object (used for plain objects and for instances).
  void Apply(const Json& j, GameObject* g, bool isRoot) {
    // The name goes first because the path on the next line contains it, and errors further down
    // report that path.
    if (j.contains("name")) g->SetName(j["name"].get<std::string>());
    objectPath = g->transform()->GetPath();
    if (j.contains("tag")) g->SetTag(j["tag"].get<std::string>());
    if (j.contains("layer")) g->SetLayer(ReadLayer(j["layer"], *this));
    ReadTransform(j, g, *this);
    if (j.contains("components")) ReadComponents(j["components"], g);
    if (j.contains("children")) {
      const Json& ch = j["children"];
      if (!ch.is_array()) Fail("'children' must be a list");
      for (const Json& c : ch) Build(c, g->transform());
      // Building the children moved objectPath to theirs; it is set back so that later errors name
      // this object.
      objectPath = g->transform()->GetPath();
    }
    // Runs after the children are built, so an override path can also reach a child added by the
    // same object.
    if (j.contains("overrides")) ApplyOverrides(j["overrides"], g);
    // Without an "active" key, an instance takes the flag its template has and a plain object is
    // active.
    bool active = j.value("active", instanceActive.count(g) ? instanceActive[g] : true);
    if (j.contains("active") && !j["active"].is_boolean()) Fail("'active' must be true or false");
    // back() is the entry of this root, since children built in between are not roots and push
    // nothing.
    if (isRoot) rootActive.back() = active;
    else g->SetActive(active);
  }

  // Entries are applied in order and each path is looked up when its turn comes, so after one
  // entry renames an object, later entries must use the new name. An empty path means the instance
  // itself.
  void ApplyOverrides(const Json& list, GameObject* g) {
    if (!list.is_array()) Fail("'overrides' must be a list");
    for (const Json& o : list) {
      std::string p = o.value("path", std::string());
      Transform* t = p.empty() ? g->transform() : g->transform()->Find(p);
      if (!t) Fail("override path '" + p + "' not found");
      GameObject* target = t->gameObject();
      objectPath = target->transform()->GetPath();
      if (o.contains("name")) target->SetName(o["name"].get<std::string>());
      // The flag of `g` itself is left to Apply, which sets it from the "active" key of the object
      // after the overrides.
      if (o.contains("active") && target != g) target->SetActive(o["active"].get<bool>());
      ReadTransform(o, target, *this);
      if (o.contains("component")) {
        std::string type = o["component"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Get().FindByName(type);
        if (!info) Fail("unknown component type '" + type + "'");
        Component* comp = nullptr;
        // Matches the exact type and stops at the first, so a second component of the same type on
        // one object cannot be reached.
        for (auto& c : target->components())
          if (c->typeInfo() == info) {
            comp = c.get();
            break;
          }
        if (!comp) Fail("no " + type + " to override");
        field = type;
        if (o.contains("enabled")) comp->SetEnabled(o["enabled"].get<bool>());
        if (o.contains("fields")) ReadFields(*info, comp, o["fields"], *this);
        field.clear();
      }
      if (o.contains("components")) ReadComponents(o["components"], target);
    }
  }

  // Creates one object, or copies a template for "instance", then lets Apply read its keys; Apply
  // calls back here for the children. A null parent marks a root.
  GameObject* Build(const Json& j, Transform* parent) {
    if (!j.is_object()) Fail("an object must be a JSON object");
    Context& ctx = Context::Current();
    GameObject* g = nullptr;
    bool isRoot = parent == nullptr;
    if (j.contains("instance")) {
      std::string path = j["instance"].get<std::string>();
      GameObject* tmpl = ContentLoader::LoadTemplate(path);
      if (!tmpl) Fail("template '" + path + "' not found");
      g = CopyTemplate(tmpl);
      // The copy is asleep, so its own flag no longer tells what the template had; Apply looks it
      // up here.
      instanceActive[g] = tmpl->activeSelf();
    } else {
      bool rect = j.contains("rect") || j.value("ui", false);
      g = ctx.NewGameObject(j.value("name", std::string("GameObject")), rect, scene, asset);
      // Put to sleep before anything is attached, so that components and children added below do
      // not start to run.
      if (isRoot) g->SetActive(false);
    }
    if (parent) {
      g->transform()->SetParent(parent, false);
    } else {
      roots.push_back(g);
      rootActive.push_back(true);
    }
    Apply(j, g, isRoot);
    return g;
  }

  // A copy of a template built asleep: no lifecycle until the file's roots wake.
  GameObject* CopyTemplate(GameObject* tmpl) { return CopyHierarchyAsleep(tmpl, scene, asset, &built); }

  std::map<GameObject*, bool> instanceActive;
  // Components that get OnAfterDeserialize at the end, both those read from the file and those
  // CopyHierarchyAsleep reports.
  std::vector<Component*> built;
};

namespace {

// Builds a whole file or nothing. The deferred work waits until the last object exists, and
// OnAfterDeserialize comes after it, so those calls see the finished file. On failure the error is
// logged, the roots are destroyed and the list is emptied, leaving no pointers to them.
bool BuildFile(ContentBuild& b, const Json& doc) {
  try {
    if (doc.is_object() && doc.contains("objects")) {
      const Json& list = doc["objects"];
      if (!list.is_array()) b.Fail("'objects' must be a list");
      for (const Json& o : list) b.Build(o, nullptr);
    } else if (doc.is_object()) {
      b.Build(doc, nullptr);
    } else {
      b.Fail("expected an object or {\"objects\": [...]}");
    }
    b.objectPath.clear();
    b.field.clear();
    b.RunDeferred();
    for (Component* c : b.built) ComponentAccess::OnAfterDeserialize(c);
    return true;
  } catch (const ContentError& e) {
    Debug::LogError("Content error: " + e.message);
  } catch (const std::exception& e) {
    Debug::LogError("Content error: " + b.file + ": " + e.what());
  }
  // Nothing half-built stays behind.
  for (GameObject* r : b.roots) Context::Current().DestroyNow(r);
  b.roots.clear();
  return false;
}

bool ParseFile(const std::string& file, Json& out, const std::string& label) {
  bool ok = false;
  std::string text = ReadFile(file, ok);
  if (!ok) {
    Debug::LogError("Content error: " + label + ": cannot read the file");
    return false;
  }
  std::string why;
  out = JsonLimits::Parse<Json>(text, &why, JsonLimits::kMaxContentBytes);
  if (out.is_discarded()) {
    Debug::LogError("Content error: " + label + ": " + (why == "it is not valid JSON" ? "not valid JSON" : why));
    return false;
  }
  return true;
}

}  // namespace

// Leaves `roots` and the pending maps untouched on failure. On success the scene has an entry in
// both maps until WakeScene takes it.
bool ContentLoader::LoadSceneInto(const std::string& file, Scene* scene, std::vector<GameObject*>* roots) {
  LoadProjectSettings();
  Json doc;
  std::string label = Relative(file);
  if (!ParseFile(file, doc, label)) return false;
  ContentBuild b;
  b.file = label;
  b.scene = scene;
  if (!BuildFile(b, doc)) return false;
  if (roots) *roots = b.roots;
  // Remember the authored flags; the roots stay asleep until woken.
  pendingActive_[scene] = b.rootActive;
  pendingRoots_[scene] = b.roots;
  return true;
}

std::map<Scene*, std::vector<bool>> ContentLoader::pendingActive_;
std::map<Scene*, std::vector<GameObject*>> ContentLoader::pendingRoots_;

void ContentLoader::WakeScene(Scene* scene) {
  // Both lists are copied out and erased before the wake, so code that runs during it finds no
  // entry for this scene. A second call, or a scene with nothing pending, wakes an empty list.
  auto roots = pendingRoots_[scene];
  auto active = pendingActive_[scene];
  pendingRoots_.erase(scene);
  pendingActive_.erase(scene);
  WakeRoots(roots, active);
}

void ContentLoader::WakeRoots(const std::vector<GameObject*>& roots, const std::vector<bool>& active) {
  // Every root takes its flag first, so a wake that searches the scene sees all of it.
  std::vector<Ref<GameObject>> refs;
  for (size_t i = 0; i < roots.size(); ++i) {
    // Held as refs because waking one root may destroy a later one; the second loop skips those
    // that are gone.
    refs.emplace_back(roots[i]);
    roots[i]->activeSelf_ = i < active.size() ? active[i] : true;
  }
  for (auto& r : refs)
    if (r && r->activeInHierarchy()) Context::Current().ActivateTree(r.get());
}

// Builds outside any scene, as an asset, and without the cache: each call makes a new root. A file
// in the scene form is accepted too if its "objects" list has one entry; with two or none,
// whatever was built is destroyed.
GameObject* ContentLoader::LoadTemplateFile(const std::string& file) {
  LoadProjectSettings();
  Json doc;
  std::string label = Relative(file);
  if (!ParseFile(file, doc, label)) return nullptr;
  ContentBuild b;
  b.file = label;
  b.asset = true;
  if (!BuildFile(b, doc)) return nullptr;
  if (b.roots.size() != 1) {
    Debug::LogError("Content error: " + label + ": a template holds exactly one root object");
    for (GameObject* r : b.roots) Context::Current().DestroyNow(r);
    return nullptr;
  }
  // Written straight to the field, not through SetActive, so the template takes its flag without
  // waking.
  b.roots[0]->activeSelf_ = b.rootActive[0];
  return b.roots[0];
}

GameObject* ContentLoader::LoadTemplate(const std::string& resourcePath) {
  TemplateCache& cache = Templates();
  Context* ctx = &Context::Current();
  {
    std::lock_guard lock(cache.mutex);
    if (cache.owner != ctx) {
      cache.roots.clear();
      cache.owner = ctx;
    }
    auto it = cache.roots.find(resourcePath);
    if (it != cache.roots.end() && it->second) return it->second.get();
  }
  // The lock is released here on purpose: building may load nested templates through this same
  // function, and locking a std::mutex twice on one thread would hang.
  std::string file = Resources::FindFile(resourcePath, ".json");
  if (file.empty()) {
    Debug::LogError("Content error: template '" + resourcePath + "' not found under Resources");
    return nullptr;
  }
  GameObject* root = LoadTemplateFile(file);
  if (root) {
    std::lock_guard lock(cache.mutex);
    cache.roots[resourcePath] = Ref<GameObject>(root);
  }
  return root;
}

// The entry goes at once and the object later, so a load in the same frame builds a new root
// instead of finding the one about to be destroyed. Does nothing if the cache belongs to another
// context.
void ContentLoader::UnloadTemplate(const std::string& resourcePath) {
  TemplateCache& cache = Templates();
  Ref<GameObject> root;
  {
    std::lock_guard lock(cache.mutex);
    if (cache.owner != &Context::Current()) return;
    auto it = cache.roots.find(resourcePath);
    if (it == cache.roots.end()) return;
    root = it->second;
    cache.roots.erase(it);
  }
  // At the end of the frame, like any destroy: whatever still reads it this frame may.
  if (root) Destroy(root.get());
}

// Unlike LoadSceneInto, this wakes the roots before it returns. An empty list means the text
// failed to parse or build, or held no objects.
std::vector<GameObject*> ContentLoader::LoadSceneText(const std::string& text, const std::string& label) {
  LoadProjectSettings();
  std::string why;
  Json doc = JsonLimits::Parse<Json>(text, &why, JsonLimits::kMaxContentBytes);
  if (doc.is_discarded()) {
    Debug::LogError("Content error: " + label + ": " + (why == "it is not valid JSON" ? "not valid JSON" : why));
    return {};
  }
  ContentBuild b;
  b.file = label;
  b.scene = Context::Current().activeScene();
  if (!BuildFile(b, doc)) return {};
  WakeRoots(b.roots, b.rootActive);
  return b.roots;
}

// Here ContentBuild serves only as the reading context. It has no roots, so an object path finds
// nothing, while "@" references still load templates. On failure `obj` may be partly filled, and
// the caller has to drop it, as RegisterRecordAsset does.
bool ContentLoader::ReadRecordAsset(const std::string& path, const TypeInfo& info, void* obj) {
  std::string file = Resources::FindFile(path, ".json");
  if (file.empty()) {
    Debug::LogError("Content error: resource '" + path + "' not found");
    return false;
  }
  Json doc;
  std::string label = Relative(file);
  if (!ParseFile(file, doc, label)) return false;
  ContentBuild b;
  b.file = label;
  try {
    if (!doc.is_object()) b.Fail("a record asset is a JSON object");
    ReadFields(info, obj, doc, b);
    b.RunDeferred();
    return true;
  } catch (const ContentError& e) {
    Debug::LogError("Content error: " + e.message);
    return false;
  }
}

void ContentLoader::LoadProjectSettings() {
  // Read once per content folder: tests switch folders within one process.
  static std::mutex mutex;
  static std::string loadedFor;
  std::lock_guard lock(mutex);
  const std::string& content = Application::contentPath();
  if (loadedFor == content) return;
  // Set before the file is read, so a missing or broken project.json is tried once and its error
  // is not logged again on every load.
  loadedFor = content;
  std::string file = content + "/project.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  Json doc;
  if (!ParseFile(file, doc, "project.json")) return;
  if (doc.contains("layers") && doc["layers"].is_object())
    for (auto it = doc["layers"].begin(); it != doc["layers"].end(); ++it)
      TypeRegistry::SetLayerName(std::stoi(it.key()), it.value().get<std::string>());
}

namespace {
// Runs during static initialization and hands Resources its way into the template cache.
const bool g_templateLoaderSet = [] {
  Resources::SetTemplateLoader([](const std::string& path) { return ContentLoader::LoadTemplate(path); });
  Resources::SetTemplateUnloader([](const std::string& path) { ContentLoader::UnloadTemplate(path); });
  return true;
}();
}  // namespace

}  // namespace Engine

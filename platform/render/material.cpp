/*
 * Keeps one table of shaders and property ids, stores material values under those ids, and builds
 * materials from JSON files. A loader registered at static initialisation finds the file, checks
 * its keys, and then feeds each value through the same setters game code uses. A ContentError
 * raised on the way is logged and the load returns null, so a half-read material never reaches the
 * caller. The table has its own mutex, but a material's property maps have none.
 */
#include "platform/render/material.h"

#include <fstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/device/application.h"
#include "platform/engine/log.h"
#include "platform/engine/type_registry.h"
#include "platform/json/json_limits.h"

namespace Engine {

// ---- shaders and property ids -------------------------------------------------------------------

namespace {
struct ShaderTable {
  std::mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<Shader>> shaders;
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};
// Built on first use, so static initialisers elsewhere can look up shaders and ids whatever order
// the files are initialised in.
ShaderTable& Table() {
  static ShaderTable t;
  return t;
}
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

Shader::Shader(std::string n) : name_(std::move(n)) {
  // Traits depend on the name alone and are case-sensitive. "Unlit" is matched without a slash, so
  // "UnlitGlow" is unlit too, and "Mask" counts only together with "Outline".
  lit_ = !(StartsWith(name_, "Unlit") || StartsWith(name_, "UI/") || StartsWith(name_, "Sprites/"));
  outline_ = name_.find("Outline") != std::string::npos;
  outlineMask_ = outline_ && name_.find("Mask") != std::string::npos;
  dotted_ = name_.find("Dotted") != std::string::npos;
}

Shader* Shader::Find(const std::string& name) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.shaders.find(name);
  if (it != t.shaders.end()) return it->second.get();
  // The constructor is private, so make_unique cannot reach it. The table owns the object on the
  // heap, which keeps the returned pointer valid when the map grows.
  auto* s = new Shader(name);
  t.shaders.emplace(name, std::unique_ptr<Shader>(s));
  return s;
}

int Shader::PropertyToID(const std::string& name) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  // An id is the name's position plus one: the first name gets 1 and sits in names[0]. Names must
  // only be appended, or ids already handed out would change meaning.
  int id = static_cast<int>(t.names.size()) + 1;
  t.ids.emplace(name, id);
  t.names.push_back(name);
  return id;
}

const std::string& Shader::IDToProperty(int id) {
  static const std::string none;
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  if (id < 1 || id > static_cast<int>(t.names.size())) return none;
  return t.names[id - 1];
}

// ---- materials ----------------------------------------------------------------------------------

int Material::kColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}
int Material::kMainTexId() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}
int Material::kOpacityId() {
  static const int id = Shader::PropertyToID("_Opacity");
  return id;
}

Material::Material() : shader_(Shader::Find("Standard")) { colors_[kColorId()] = Color::white(); }

// Delegating first gives the white main colour; SetShader then turns a null shader into
// "Standard".
Material::Material(Shader* shader) : Material() { SetShader(shader); }

// The Asset base starts fresh and only the name is carried over, so the copy does not take the
// source's resourcePath and counts as a runtime material. Textures are shared, not duplicated.
Material::Material(const Material& o)
    : Asset(), renderQueue(o.renderQueue), shader_(o.shader_), floats_(o.floats_), colors_(o.colors_), textures_(o.textures_) {
  name = o.name;
}

bool Material::HasProperty(int id) const {
  return floats_.count(id) || colors_.count(id) || textures_.count(id);
}

float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(int id) const {
  auto it = colors_.find(id);
  // A colour that was never set reads as clear, not white; only the main colour gets a white
  // default, in the constructor.
  return it == colors_.end() ? Color::clear() : it->second;
}

std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::CopyPropertiesFromMaterial(const Material& o) {
  shader_ = o.shader_;
  floats_ = o.floats_;
  colors_ = o.colors_;
  textures_ = o.textures_;
  renderQueue = o.renderQueue;
}

bool MaterialsEqual(const Material* a, const Material* b) {
  if (!a || !b) return a == b;
  if (a->shader() != b->shader()) return false;
  Vector4 d = a->color().ToVector() - b->color().ToVector();
  // A difference of 0.000009 in one channel squares to 8.1e-11 and still counts as equal; 0.00002
  // squares to 4e-10 and does not. The negated test also makes a NaN colour unequal.
  if (!(glm::dot(d, d) < 9.9999994e-11f)) return false;
  return a->mainTexture().get() == b->mainTexture().get();
}

// ---- material files -------------------------------------------------------------------------------
//
// content/Resources/<path>.json:
//   {"shader": "Standard", "color": [r, g, b, a] | "#RRGGBB", "mainTexture": "Textures/Wood",
//    "renderQueue": 2000, "floats": {"_Opacity": 1}, "colors": {"_OutlineColor": [..]},
//    "textures": {"_Mask": "Textures/Dots"}}

namespace {

// Files are named from the content folder, as the content loader names them.
std::string ContentLabel(const std::string& file) {
  const std::string& root = Application::contentPath();
  if (!root.empty() && file.rfind(root, 0) == 0) {
    // With root "/data/content", the file "/data/content/Resources/A.json" becomes
    // "Resources/A.json"; slashes left at the front are dropped.
    std::string rest = file.substr(root.size());
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    return rest;
  }
  return file;
}

class FileReadContext : public ReadContext {
 public:
  // A material file has no scene objects to refer to, so every reference resolves to null.
  GameObject* ResolveObject(const std::string&) override { return nullptr; }
};

std::shared_ptr<Asset> LoadMaterialFile(const std::string& path) {
  std::string file = Resources::FindFile(path, ".json");
  // A missing file gives null without an error logged here, unlike a file with bad content.
  if (file.empty()) return nullptr;
  Json j = JsonLimits::ParseFile<Json>(file, nullptr, JsonLimits::kMaxContentBytes);
  FileReadContext ctx;
  ctx.file = ContentLabel(file);
  auto texture = [&](const Json& v) -> std::shared_ptr<Texture2D> {
    if (!v.is_string()) ctx.Fail("expected a texture resource path");
    auto t = Resources::Load<Texture2D>(v.get<std::string>());
    if (!t) ctx.Fail("texture '" + v.get<std::string>() + "' not found");
    return t;
  };
  try {
    if (!j.is_object()) ctx.Fail("a material file is a JSON object");
    static const std::vector<std::string> known = {"shader", "color", "mainTexture", "renderQueue", "floats", "colors", "textures"};
    // Unknown keys reject the whole file, so a misspelt "colour" is reported instead of silently
    // leaving the default. A new top-level key must be added to this list as well as read below.
    for (auto& [key, value] : j.items())
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        ctx.field = key;
        ctx.Fail("unknown field");
      }
    auto m = std::make_shared<Material>();
    if (j.contains("shader")) {
      ctx.field = "shader";
      if (!j["shader"].is_string()) ctx.Fail("expected a shader name");
      m->SetShader(Shader::Find(j["shader"].get<std::string>()));
    }
    if (j.contains("color")) {
      ctx.field = "color";
      Color c;
      FieldCodec<Color>::Read(j["color"], c, ctx);
      m->SetColor(c);
    }
    if (j.contains("mainTexture")) {
      ctx.field = "mainTexture";
      m->SetMainTexture(texture(j["mainTexture"]));
    }
    if (j.contains("renderQueue")) {
      ctx.field = "renderQueue";
      m->renderQueue = detail::JsonToInt(j["renderQueue"], ctx);
    }
    // The groups come after the main fields, so "_Color" under "colors" replaces "color", and
    // "_MainTex" under "textures" replaces "mainTexture". The first letter of the group picks the
    // value type, and ctx.field holds a path such as "floats._Opacity" for errors.
    for (const char* group : {"floats", "colors", "textures"}) {
      if (!j.contains(group)) continue;
      ctx.field = group;
      if (!j[group].is_object()) ctx.Fail("expected an object of named values");
      for (auto& [key, value] : j[group].items()) {
        ctx.field = std::string(group) + "." + key;
        if (group[0] == 'f') {
          m->SetFloat(key, detail::JsonToFloat(value, ctx));
        } else if (group[0] == 'c') {
          Color c;
          FieldCodec<Color>::Read(value, c, ctx);
          m->SetColor(key, c);
        } else {
          m->SetTexture(key, texture(value));
        }
      }
    }
    return m;
  } catch (const ContentError& e) {
    Debug::LogError("Content error: " + e.message);
    return nullptr;
  }
}

// The variable exists for its initialiser, which registers the loader before any code asks for a
// material by path.
const bool g_materialLoader = [] {
  Resources::RegisterLoader(typeid(Material), LoadMaterialFile);
  return true;
}();

}  // namespace

}  // namespace Engine

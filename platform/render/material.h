#pragma once
// Shaders (named, one object per name) and materials: a shader, a main colour and texture, and
// named float, colour and texture properties.
//
// How the flat renderer reads a material:
//   "_Color" (main colour) times "_MainTex" (main texture), alpha times "_Opacity" when set.
//   Shaders whose name starts with "Unlit", "UI/" or "Sprites/" are not lit; every other shader
//   gets the directional lights plus ambient. A float "_Cull" of 0 draws both faces.
//   A shader whose name contains "Outline" draws the mesh's silhouette edges instead: "Mask" in
//   the name draws nothing (it only hides the inside in a real pipeline); otherwise the edges
//   take "_OutlineColor", their width in pixels "_OutlineExtrusion" (or "_OutlineWidth") times 2,
//   dashed when the name contains "Dotted".
#include <map>
#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/render/texture.h"

namespace Engine {

class Shader {
 public:
  // The shader of that name; the same object for the same name for the whole run.
  static Shader* Find(const std::string& name);
  // Whole-number ids of property names (stable for the run).
  static int PropertyToID(const std::string& name);
  static const std::string& IDToProperty(int id);

  const std::string& name() const { return name_; }
  bool lit() const { return lit_; }
  bool outline() const { return outline_; }
  bool outlineMask() const { return outlineMask_; }
  bool dotted() const { return dotted_; }

 private:
  explicit Shader(std::string name);
  std::string name_;
  bool lit_ = true, outline_ = false, outlineMask_ = false, dotted_ = false;
};

class Material : public Asset {
 public:
  Material();
  explicit Material(Shader* shader);
  // A copy with its own properties (instances, "new Material(source)").
  Material(const Material& source);

  Shader* shader() const { return shader_; }
  void SetShader(Shader* s) { shader_ = s ? s : Shader::Find("Standard"); }

  // Main colour ("_Color") and main texture ("_MainTex").
  Color color() const { return GetColor(kColorId()); }
  void SetColor(const Color& c) { SetColor(kColorId(), c); }
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTexId()); }
  void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture(kMainTexId(), std::move(t)); }

  bool HasProperty(const std::string& name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const;
  float GetFloat(const std::string& name) const { return GetFloat(Shader::PropertyToID(name)); }
  float GetFloat(int id) const;
  void SetFloat(const std::string& name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetFloat(int id, float v) { floats_[id] = v; }
  int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
  void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
  Color GetColor(const std::string& name) const { return GetColor(Shader::PropertyToID(name)); }
  Color GetColor(int id) const;
  void SetColor(const std::string& name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
  void SetColor(int id, const Color& c) { colors_[id] = c; }
  std::shared_ptr<Texture2D> GetTexture(const std::string& name) const { return GetTexture(Shader::PropertyToID(name)); }
  std::shared_ptr<Texture2D> GetTexture(int id) const;
  void SetTexture(const std::string& name, std::shared_ptr<Texture2D> t) { SetTexture(Shader::PropertyToID(name), std::move(t)); }
  void SetTexture(int id, std::shared_ptr<Texture2D> t) { textures_[id] = std::move(t); }

  // Copies every property of another material (the shader too).
  void CopyPropertiesFromMaterial(const Material& other);

  int renderQueue = 2000;

  // Made at run time (a copy, an instance, `new Material`) rather than loaded from content.
  bool isRuntime() const { return resourcePath.empty(); }

  static int kColorId();
  static int kMainTexId();
  static int kOpacityId();

 private:
  Shader* shader_;
  std::map<int, float> floats_;
  std::map<int, Color> colors_;
  std::map<int, std::shared_ptr<Texture2D>> textures_;
};

// The game's material equality: the same shader object, main colours whose squared RGBA
// distance is below 9.9999994e-11, and the same main texture object (both absent counts as the
// same). Two absent materials are equal; one absent one is not.
bool MaterialsEqual(const Material* a, const Material* b);
inline bool MaterialsEqual(const std::shared_ptr<Material>& a, const std::shared_ptr<Material>& b) {
  return MaterialsEqual(a.get(), b.get());
}

}  // namespace Engine

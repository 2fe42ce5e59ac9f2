#pragma once
// Assets: shared, loaded by resource path, released when nothing uses them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/engine/object.h"

namespace Engine {

class GameObject;

class Asset : public Object {
 public:
  std::string name;
  std::string resourcePath;
  std::string GetName() const override { return name; }
};

// Resources under content/Resources, addressed by path without extension ("Level/level_price2").
class Resources {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& path)>;

  // Each asset kind registers how it is loaded (materials, sprites, clips, record assets...).
  static void RegisterLoader(const std::type_info& type, Loader loader);
  // Derived kinds found through a base kind's loader (a Texture2D through Texture, say).
  static void RegisterAlias(const std::type_info& type, const std::type_info& loaderType);

  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(LoadAny(typeid(T), path));
  }
  static std::shared_ptr<Asset> LoadAny(const std::type_info& type, const std::string& path);
  // A template object (an object tree kept as an asset, copied by Instantiate).
  static GameObject* LoadTemplate(const std::string& path);
  using TemplateLoader = std::function<GameObject*(const std::string& path)>;
  static void SetTemplateLoader(TemplateLoader loader);
  // Drops a built template, so that what only it used can be freed; the next load builds it anew.
  static void UnloadTemplate(const std::string& path);
  using TemplateUnloader = std::function<void(const std::string& path)>;
  static void SetTemplateUnloader(TemplateUnloader unloader);
  // The instance id that references to a template's root stand for, built or not (one per path).
  static int TemplateInstanceId(const std::string& path);

  // Drops cached assets nobody else holds; returns how many were released.
  static int UnloadUnusedAssets();
  static size_t cachedCount();
  // Forgets everything (a new engine context starts clean).
  static void Reset();
  // Full file path of a resource with the given extension, or empty when it does not exist.
  static std::string FindFile(const std::string& path, const std::string& extension);

 private:
  struct State;
  static State& state();
};

}  // namespace Engine

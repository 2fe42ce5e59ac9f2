#pragma once
// Builds scenes and templates from the JSON files under content/.
//
// A file is either a scene ({"objects": [object, ...]}) or a template (one object). An object:
//   {"name": "Play", "tag": "Untagged", "layer": "UI" | 5, "active": true,
//    "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//    "rect": {"anchorMin": [..], "anchorMax": [..], "pivot": [..], "anchoredPosition": [..], "sizeDelta": [..]},
//    "components": [{"type": "_Scripts.Manager", "enabled": true, <fields>...}],
//    "children": [object, ...],
//    "instance": "UI/Button",            // a copy of a template file, then the keys above apply
//    "overrides": [{"path": "Label", "name": .., "active": .., "component": "Engine.Text", "fields": {..}}]}
// References are paths of object names inside the same file ("Canvas/Home/Play"), or
// "@Path" for a template resource. Bad content throws nothing into the game: the loader logs
// one error naming the file, the object path and the field, and builds nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {

class ContentLoader {
 public:
  // Reads a scene file into `scene`. Roots are built asleep; call WakeScene to run Awake/OnEnable.
  static bool LoadSceneInto(const std::string& file, Scene* scene, std::vector<GameObject*>* roots = nullptr);
  // Wakes the roots built by LoadSceneInto for `scene`, with their authored active flags.
  static void WakeScene(Scene* scene);
  // Sets the authored active flags of the roots and wakes them in order.
  static void WakeRoots(const std::vector<GameObject*>& roots, const std::vector<bool>& active);
  // Template resource ("Rooms/Room1" under content/Resources), built once per context and cached.
  static GameObject* LoadTemplate(const std::string& resourcePath);
  // Forgets a built template and destroys it at the end of the frame; the next load builds it anew.
  static void UnloadTemplate(const std::string& resourcePath);
  // Builds a template from a file path (tests use this for fixtures).
  static GameObject* LoadTemplateFile(const std::string& file);
  // Builds objects from JSON text into the active scene, awake (tests and tools).
  static std::vector<GameObject*> LoadSceneText(const std::string& text, const std::string& label);

  // Plain record assets (an asset class with Describe) loaded from "<path>.json".
  template <class T>
  static void RegisterRecordAsset() {
    Resources::RegisterLoader(typeid(T), [](const std::string& path) -> std::shared_ptr<Asset> {
      auto a = std::make_shared<T>();
      if (!ReadRecordAsset(path, DescribeType<T>(), a.get())) return nullptr;
      return a;
    });
  }
  static bool ReadRecordAsset(const std::string& path, const TypeInfo& info, void* obj);

  // Layer names from content/project.json ({"layers": {"8": "Trash"}}), read once.
  static void LoadProjectSettings();

 private:
  friend struct ContentBuild;
  static std::map<Scene*, std::vector<bool>> pendingActive_;
  static std::map<Scene*, std::vector<GameObject*>> pendingRoots_;
};

#define ENGINE_REGISTER_RECORD_ASSET(Type)                                   \
  namespace {                                                               \
  const bool ENGINE_CONCAT(engine_asset_, __LINE__) = [] {                  \
    ::Engine::ContentLoader::RegisterRecordAsset<Type>();                   \
    return true;                                                            \
  }();                                                                      \
  }

}  // namespace Engine

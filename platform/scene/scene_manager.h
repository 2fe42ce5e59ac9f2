#pragma once
// Scene loading by build index or name, single or additive, with activation held until the
// caller allows it; unloading with a notification.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {

enum class LoadSceneMode { Single, Additive };

class SceneLoadOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done_; }
  float progress() const override { return progress_; }
  // While false, the load stops at 0.9; once set, the scene activates on a later frame.
  bool allowSceneActivation = true;
  int priority = 0;
  Scene* scene() const { return scene_; }
  // Called on the main thread when the operation finishes.
  std::function<void()> completed;

 private:
  friend class SceneManager;
  std::string file;
  std::string name;
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool unload = false;
  int stage = 0;
  int64_t readyFrame = -1;
  int64_t requestFrame = 0;
  bool done_ = false;
  float progress_ = 0;
  Scene* scene_ = nullptr;
};

class SceneManager : public Service {
 public:
  explicit SceneManager(Context& ctx);
  ~SceneManager() override;

  static SceneManager& Get() { return Context::Current().Get<SceneManager>(); }

  // The build list from content/build.json; read on first use.
  int sceneCountInBuildSettings();
  std::string SceneNameAt(int buildIndex);
  int BuildIndexOf(const std::string& name);

  // Null (with an error in the log) for a scene that is not in the build list.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads and activates at once (start-up and tests).
  Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoadOperation> UnloadSceneAsync(const std::string& name);
  std::shared_ptr<SceneLoadOperation> UnloadSceneAsync(Scene* scene);

  Scene* GetActiveScene() const;
  Scene* GetSceneByName(const std::string& name) const;
  int sceneCount() const;

  // Called with each scene after it was unloaded, and after each load activated.
  int AddSceneUnloaded(std::function<void(const std::string& name, int buildIndex)> fn);
  void RemoveSceneUnloaded(int id);
  int AddSceneLoaded(std::function<void(Scene*, LoadSceneMode)> fn);
  void RemoveSceneLoaded(int id);

  // Frames a load spends reading before it reports 0.9 (kept small; content is read from disk).
  int loadFrames = 2;
  // Frames an unload takes before the scene is gone (one here; a device may take longer).
  int unloadFrames = 1;

 private:
  void ReadBuildList();
  void Tick();
  void Activate(SceneLoadOperation& op);
  void Unload(Scene* s);
  std::shared_ptr<SceneLoadOperation> Start(int buildIndex, LoadSceneMode mode);

  Context& ctx_;
  bool buildListRead_ = false;
  std::vector<std::string> buildFiles_;
  std::vector<std::string> buildNames_;
  std::vector<std::shared_ptr<SceneLoadOperation>> ops_;
  std::vector<std::pair<int, std::function<void(const std::string&, int)>>> unloaded_;
  std::vector<std::pair<int, std::function<void(Scene*, LoadSceneMode)>>> loaded_;
  int nextId_ = 1;
  int hook_ = 0;
};

}  // namespace Engine

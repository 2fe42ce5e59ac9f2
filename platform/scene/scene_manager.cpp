/*
 * Loads and unloads scenes through a queue of operations that a hook at the start of each frame
 * moves forward. An asynchronous load waits a few frames, builds its scene in one go, then
 * activates it on a later frame once the caller allows it. The synchronous load takes the same
 * build and activation steps within one call. Activation in single mode unloads the other scenes
 * before the new one wakes, and listeners hear of both events. Scenes are found through a build
 * list read once, on first need.
 */
#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/content/content_loader.h"
#include "platform/device/application.h"
#include "platform/json/json_limits.h"

namespace Engine {

SceneManager::SceneManager(Context& ctx) : ctx_(ctx) {
  hook_ = ctx_.AddFrameHook(FramePhase::FrameStart, 50, [this] { Tick(); });
}

// The hook captured `this`, so it must not outlive the manager.
SceneManager::~SceneManager() { ctx_.RemoveFrameHook(hook_); }

void SceneManager::ReadBuildList() {
  if (buildListRead_) return;
  // Set before the read, so a missing or broken list is reported once and then stays empty instead
  // of being read again on every call.
  buildListRead_ = true;
  std::string file = Application::contentPath() + "/build.json";
  std::string why;
  Json doc = JsonLimits::ParseFile<Json>(file, &why, JsonLimits::kMaxContentBytes);
  if (why == "it cannot be opened") {
    Debug::LogError("Scene build list not found: " + file);
    return;
  }
  if (doc.is_discarded() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    Debug::LogError("Scene build list is not valid: " + file);
    return;
  }
  // The two lists run in parallel, and the position in them is the build index. An entry
  // Levels/Home gives the file Levels/Home.json under the content path and the name Home.
  for (auto& s : doc["scenes"]) {
    std::string path = s.get<std::string>();
    buildFiles_.push_back(Application::contentPath() + "/" + path + ".json");
    buildNames_.push_back(std::filesystem::path(path).filename().string());
  }
}

int SceneManager::sceneCountInBuildSettings() {
  ReadBuildList();
  return static_cast<int>(buildFiles_.size());
}

std::string SceneManager::SceneNameAt(int i) {
  ReadBuildList();
  return i >= 0 && i < static_cast<int>(buildNames_.size()) ? buildNames_[static_cast<size_t>(i)] : std::string();
}

// With duplicate names the first entry wins; the later one can be reached only by index.
int SceneManager::BuildIndexOf(const std::string& name) {
  ReadBuildList();
  for (size_t i = 0; i < buildNames_.size(); ++i)
    if (buildNames_[i] == name) return static_cast<int>(i);
  return -1;
}

// The index must already be checked against the build list, as both callers do. This only queues
// the request; no scene exists until Tick builds it.
std::shared_ptr<SceneLoadOperation> SceneManager::Start(int buildIndex, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->file = buildFiles_[static_cast<size_t>(buildIndex)];
  op->name = buildNames_[static_cast<size_t>(buildIndex)];
  op->buildIndex = buildIndex;
  op->mode = mode;
  op->requestFrame = ctx_.frameCount();
  ops_.push_back(op);
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  ReadBuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildFiles_.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it has not been added to the build settings.");
    return nullptr;
  }
  return Start(buildIndex, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings.");
    return nullptr;
  }
  return Start(index, mode);
}

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  auto op = LoadSceneAsync(buildIndex, mode);
  if (!op) return nullptr;
  // Taken out of the queue because the load is finished here; otherwise Tick would build the same
  // scene a second time.
  ops_.erase(std::remove(ops_.begin(), ops_.end(), op), ops_.end());
  Scene* s = ctx_.CreateScene(op->name, op->file, op->buildIndex);
  op->scene_ = s;
  if (!ContentLoader::LoadSceneInto(op->file, s)) {
    // Drops the partly built scene directly, so the unload listeners are not told of a scene that
    // never became active.
    ctx_.UnloadSceneNow(s);
    return nullptr;
  }
  Activate(*op);
  return s;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings.");
    return nullptr;
  }
  return LoadScene(index, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  Scene* s = ctx_.FindScene(name);
  if (!s) {
    Debug::LogError("Scene to unload is invalid: " + name);
    return nullptr;
  }
  return UnloadSceneAsync(s);
}

std::shared_ptr<SceneLoadOperation> SceneManager::UnloadSceneAsync(Scene* s) {
  if (!s) return nullptr;
  // One unload per scene: asking again while it runs gives the running one.
  for (auto& pending : ops_)
    if (pending->unload && pending->scene_ == s && !pending->done_) return pending;
  auto op = std::make_shared<SceneLoadOperation>();
  op->unload = true;
  op->scene_ = s;
  op->name = s->name();
  op->buildIndex = s->buildIndex();
  op->requestFrame = ctx_.frameCount();
  ops_.push_back(op);
  return op;
}

void SceneManager::Tick() {
  // Works on a copy, since callbacks and listeners run from this loop may queue more operations
  // and change `ops_`.
  auto ops = ops_;
  for (auto& op : ops) {
    if (op->done_) continue;
    int64_t frame = ctx_.frameCount();
    if (frame <= op->requestFrame) continue;  // work starts on the frame after the request
    if (op->unload) {
      if (frame - op->requestFrame < unloadFrames) continue;
      // A load may have replaced the scene meanwhile: then there is nothing left to unload.
      auto loaded = ctx_.LoadedScenes();
      if (std::find(loaded.begin(), loaded.end(), op->scene_) != loaded.end()) Unload(op->scene_);
      op->progress_ = 1;
      op->done_ = true;
      if (op->completed) op->completed();
      continue;
    }
    if (op->stage == 0) {
      // Reading: the scene is built asleep over the first frames.
      int elapsed = static_cast<int>(frame - op->requestFrame);
      // With loadFrames at 2 and a request in frame 10, frame 11 reports 0.9 * 1 / 3 = 0.3, frame
      // 12 builds the scene and reports 0.9, and frame 13 is the earliest activation. The actual
      // reading all happens in frame 12.
      if (elapsed < loadFrames) {
        op->progress_ = 0.9f * static_cast<float>(elapsed) / static_cast<float>(loadFrames + 1);
        continue;
      }
      Scene* s = ctx_.CreateScene(op->name, op->file, op->buildIndex);
      op->scene_ = s;
      if (!ContentLoader::LoadSceneInto(op->file, s)) {
        ctx_.UnloadSceneNow(s);
        // A failed load also ends as done with progress 1, so a null scene is what tells it from a
        // successful one.
        op->scene_ = nullptr;
        op->progress_ = 1;
        op->done_ = true;
        continue;
      }
      op->progress_ = 0.9f;
      op->stage = 1;
      op->readyFrame = frame;
      continue;
    }
    // The wait past readyFrame lets the caller see 0.9 for at least a frame. While activation is
    // held back, the operation stays queued at this stage.
    if (op->stage == 1 && op->allowSceneActivation && frame > op->readyFrame) {
      Activate(*op);
      if (op->completed) op->completed();
    }
  }
  ops_.erase(std::remove_if(ops_.begin(), ops_.end(), [](auto& o) { return o->done_; }), ops_.end());
}

// Order matters: the old scenes are gone and the new one is active before its objects wake, and
// the load listeners run last, when the operation already reads as done.
void SceneManager::Activate(SceneLoadOperation& op) {
  Scene* s = op.scene_;
  ctx_.MarkSceneLoaded(s);
  if (op.mode == LoadSceneMode::Single) {
    for (Scene* other : ctx_.LoadedScenes())
      if (other != s && other != ctx_.dontDestroyOnLoadScene()) Unload(other);
    ctx_.SetActiveScene(s);
  }
  // An additive load leaves the active scene as it was: objects made meanwhile go there.
  ContentLoader::WakeScene(s);
  op.progress_ = 1;
  op.done_ = true;
  // Iterates over a copy so that a listener may add or remove listeners; one removed during the
  // loop is still called this time.
  auto listeners = loaded_;
  for (auto& [id, fn] : listeners) fn(s, op.mode);
}

void SceneManager::Unload(Scene* s) {
  // Name and index are read first because the scene must not be touched after it is unloaded;
  // listeners get these values instead of a pointer.
  std::string name = s->name();
  int index = s->buildIndex();
  ctx_.UnloadSceneNow(s);
  auto listeners = unloaded_;
  for (auto& [id, fn] : listeners) fn(name, index);
}

Scene* SceneManager::GetActiveScene() const { return ctx_.activeScene(); }
Scene* SceneManager::GetSceneByName(const std::string& name) const { return ctx_.FindScene(name); }
int SceneManager::sceneCount() const { return static_cast<int>(ctx_.LoadedScenes().size()) - 1; }

// Both listener lists draw ids from one counter, so an id is unique across them but must go to the
// matching Remove method; an id not in that list is ignored.
int SceneManager::AddSceneUnloaded(std::function<void(const std::string&, int)> fn) {
  unloaded_.push_back({nextId_, std::move(fn)});
  return nextId_++;
}
void SceneManager::RemoveSceneUnloaded(int id) {
  unloaded_.erase(std::remove_if(unloaded_.begin(), unloaded_.end(), [id](auto& p) { return p.first == id; }), unloaded_.end());
}
int SceneManager::AddSceneLoaded(std::function<void(Scene*, LoadSceneMode)> fn) {
  loaded_.push_back({nextId_, std::move(fn)});
  return nextId_++;
}
void SceneManager::RemoveSceneLoaded(int id) {
  loaded_.erase(std::remove_if(loaded_.begin(), loaded_.end(), [id](auto& p) { return p.first == id; }), loaded_.end());
}

}  // namespace Engine

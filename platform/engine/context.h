#pragma once
// One engine world: objects, scenes, clocks, routines and the services (tweens, preferences,
// scene manager, input...). Tests make a fresh one each; the game makes one for the run.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

namespace Engine {

struct ContextOptions {
  bool headless = true;
  // Empty: in-memory preferences and a temporary data folder are used by tests.
  std::string dataDir;
  bool inMemoryPrefs = true;
  uint64_t seed = 0;  // 0: seeded from the clock
  // Caches kept over the objects (the UI's layout and draw order, the physics world's boxes) are
  // checked against a full rebuild wherever they are used, and a difference stops the process.
  // On when RR_VERIFY_CACHES is set in the environment (the test suites set it).
  bool verifyCaches = DefaultVerifyCaches();
  static bool DefaultVerifyCaches();
};

// Told of the changes that caches built over the objects depend on. Services register one.
class SceneObserver {
 public:
  virtual ~SceneObserver() = default;
  // A rect's size inputs changed: anchors, pivot, size delta, scale or its driven size.
  virtual void RectResized(RectTransform*) {}
  // `t` changed parent, sibling order or active flag (its parent's children changed with it).
  virtual void HierarchyChanged(Transform*) {}
  // A component was added, enabled, disabled or asked to be destroyed (and again when it goes).
  virtual void ComponentChanged(Component*) {}
  // The pose of `t` (and so of its subtree) changed; said once until `t->ClearMoved()`. Only for
  // subtrees holding tracked components (Transform::AddTracked).
  virtual void TransformMoved(Transform*) {}
  // `t` is being destroyed while a move was still pending.
  virtual void TransformGone(Transform*) {}
  // An object's layer changed.
  virtual void LayerChanged(GameObject*) {}
};

class PrefsStore;

// Services hang off the context and live as long as it does.
class Service {
 public:
  virtual ~Service() = default;
};

// BeforeUpdate runs after the Start calls and before Update (the interface's pointer events).
enum class FramePhase { FrameStart, AfterRoutines, LateUpdate, Render, FrameEnd, BeforeUpdate };

// Results from worker threads come back to the main thread through this queue.
class MainThreadQueue {
 public:
  void Post(std::function<void()> fn);
  std::vector<std::function<void()>> Take();
  void Close();
  bool closed() const { return closed_; }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> items_;
  std::atomic<bool> closed_{false};
};

class Context {
 public:
  explicit Context(ContextOptions options = {});
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  static Context& Current();
  static Context* CurrentOrNull();

  const ContextOptions& options() const { return options_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  // Runs one frame whose real length is `unscaledDelta` seconds.
  void Step(double unscaledDelta);
  // Frames at a fixed step until `seconds` of unscaled time have passed.
  void RunFor(double seconds, double step = 1.0 / 60.0);
  // Frames until `pred` holds or `maxSeconds` of unscaled time have passed; true when it held.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds, double step = 1.0 / 60.0);
  int64_t frameCount() const { return clock_.frameCount; }
  bool inFrame() const { return inFrame_; }

  // Application events, delivered to every live component.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  // Quit requested by the game (desktop loop or runner reads it).
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Services, created on first use.
  template <class T>
  T& Get() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it != services_.end()) return *static_cast<T*>(it->second.get());
    auto created = std::make_unique<T>(*this);
    T& ref = *created;
    services_[std::type_index(typeid(T))] = std::move(created);
    serviceOrder_.push_back(std::type_index(typeid(T)));
    return ref;
  }
  template <class T>
  T* Find() {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Per-frame hooks of the services, in `order` within their phase.
  int AddFrameHook(FramePhase phase, int order, std::function<void()> fn);
  void RemoveFrameHook(int id);

  MainThreadQueue& mainThread() { return *mainThread_; }
  std::shared_ptr<MainThreadQueue> mainThreadShared() { return mainThread_; }

  // The preferences store of this world (a file in the data folder, or memory for tests).
  PrefsStore& prefs() { return *prefs_; }

  std::mt19937_64& rng() { return rng_; }
  void Seed(uint64_t seed) { rng_.seed(seed); }

  // Scenes.
  Scene* CreateScene(const std::string& name, const std::string& path, int buildIndex);
  Scene* activeScene() const { return activeScene_; }
  void SetActiveScene(Scene* s) { activeScene_ = s; }
  Scene* dontDestroyOnLoadScene() { return ddolScene_; }
  // Loaded scenes in load order, the keep-alive scene last.
  std::vector<Scene*> LoadedScenes() const;
  Scene* FindScene(const std::string& name) const;
  // Destroys every object of the scene at once and forgets it.
  void UnloadSceneNow(Scene* s);
  void MarkSceneLoaded(Scene* s) {
    s->isLoaded_ = true;
    StructureChanged();
  }

  // Object lifetime; used by GameObject and the free functions.
  GameObject* NewGameObject(const std::string& name, bool rect, Scene* scene, bool asset);
  void AttachComponent(GameObject* g, std::unique_ptr<Component> c);
  void RequestDestroy(Object* o);
  void DestroyNow(Object* o);
  void ActivateTree(GameObject* g);   // runs Awake/OnEnable where the tree became active
  void DeactivateTree(GameObject* g); // runs OnDisable and stops routines
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void MoveToScene(GameObject* g, Scene* s);
  void ReparentRoot(GameObject* g, Transform* oldParent, Transform* newParent);
  // Awake + OnEnable for a freshly built, active tree (instantiate, scene activation).
  void AwakeTree(GameObject* g);

  RoutineHandle StartRoutine(Component* owner, Routine r);
  void StopRoutine(const RoutineHandle& h);
  void StopRoutinesOf(Component* owner);
  size_t liveRoutineCount() const { return routines_.size(); }

  // Delayed destroy (Destroy with a delay).
  void DestroyAfter(Object* o, double seconds);

  size_t liveObjectCount() const { return objects_.size(); }

  void AddObserver(SceneObserver* o);
  void RemoveObserver(SceneObserver* o);
  const std::vector<SceneObserver*>& observers() const { return observers_; }
  // Goes up whenever objects or components appear, go, change order, parent or enabled state.
  uint64_t structureVersion() const { return structureVersion_; }
  void StructureChanged() { ++structureVersion_; }

 private:
  void RunStarts();
  void RunUpdates(bool late);
  void RunRoutines(bool endOfFrame);
  void ResumeRoutine(RoutineState& s);
  void RunHooks(FramePhase phase);
  void ProcessDestroyQueue();
  void DestroyGameObjectNow(GameObject* g);
  void DestroyComponentNow(Component* c);
  void CallEnable(Component* c);
  void CallDisable(Component* c);
  void Detach(GameObject* g);

  ContextOptions options_;
  Context* previous_ = nullptr;
  Clock clock_;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  bool tearingDown_ = false;

  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* ddolScene_ = nullptr;
  Scene* assetScene_ = nullptr;
  int nextSceneHandle_ = 1;

  std::vector<Ref<Component>> updateList_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<RoutineHandle> routines_;
  uint64_t nextRoutineOrder_ = 1;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<std::pair<double, Ref<Object>>> delayedDestroys_;

  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  std::vector<std::type_index> serviceOrder_;
  struct Hook {
    int id;
    FramePhase phase;
    int order;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  std::shared_ptr<MainThreadQueue> mainThread_;
  std::vector<SceneObserver*> observers_;
  uint64_t structureVersion_ = 1;
  std::mt19937_64 rng_;
  std::unique_ptr<PrefsStore> prefs_;
};

// Random numbers from the current context's seeded source.
namespace Random {
// Whole number in [min, max); min when max <= min.
int Range(int min, int max);
// Float in [min, max], both ends included.
float Range(float min, float max);
float value();
void InitState(uint64_t seed);
}  // namespace Random

}  // namespace Engine

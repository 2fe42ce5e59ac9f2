#include "platform/engine/context.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/engine/asset.h"
#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/prefs_store.h"

namespace Engine {

namespace {
Context* g_current = nullptr;
// Waits are mostly written in float seconds (0.3f is 0.30000001): a microsecond of slack lets
// them end on the frame that reaches them instead of one frame late.
constexpr double kWaitSlack = 1e-6;
std::atomic<int64_t> g_frameForLog{0};
}  // namespace

// ---- main-thread queue ----------------------------------------------------------------------

void MainThreadQueue::Post(std::function<void()> fn) {
  if (closed_) return;
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(fn));
}

std::vector<std::function<void()>> MainThreadQueue::Take() {
  std::lock_guard lock(mutex_);
  std::vector<std::function<void()>> out;
  out.swap(items_);
  return out;
}

void MainThreadQueue::Close() {
  closed_ = true;
  std::lock_guard lock(mutex_);
  items_.clear();
}

// ---- context --------------------------------------------------------------------------------

Context::Context(ContextOptions options) : options_(std::move(options)), mainThread_(std::make_shared<MainThreadQueue>()) {
  previous_ = g_current;
  g_current = this;
  uint64_t seed = options_.seed;
  if (seed == 0) seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  rng_.seed(seed);
  Resources::Reset();
  Scene* first = CreateScene("Untitled", "", -1);
  first->isLoaded_ = true;
  activeScene_ = first;
  ddolScene_ = CreateScene("DontDestroyOnLoad", "", -1);
  ddolScene_->isLoaded_ = true;
  ddolScene_->dontDestroyOnLoad_ = true;
  assetScene_ = CreateScene("(templates)", "", -1);
  g_frameForLog = 0;
  LogCapture::Get().SetFrameSource([] { return g_frameForLog.load(); });
  if (options_.inMemoryPrefs || options_.dataDir.empty()) prefs_ = PrefsStore::InMemory();
  else prefs_ = PrefsStore::OpenFile(options_.dataDir + "/" + kPrefsFileName);
  PlayerPrefs::SetStore(prefs_.get());
}

Context::~Context() {
  tearingDown_ = true;
  mainThread_->Close();
  // Objects first, so their OnDestroy still finds the services.
  for (auto& s : scenes_) {
    auto roots = s->roots_;
    for (GameObject* g : roots) DestroyGameObjectNow(g);
  }
  routines_.clear();
  hooks_.clear();
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
  objects_.clear();
  Resources::Reset();
  PlayerPrefs::SetStore(nullptr);
  prefs_.reset();
  g_current = previous_;
  if (g_current) PlayerPrefs::SetStore(g_current->prefs_.get());
  if (!g_current) LogCapture::Get().SetFrameSource(nullptr);
}

bool ContextOptions::DefaultVerifyCaches() {
  const char* v = std::getenv("RR_VERIFY_CACHES");
  return v && *v && std::string(v) != "0";
}

void Context::AddObserver(SceneObserver* o) {
  if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void Context::RemoveObserver(SceneObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

Context& Context::Current() { return *g_current; }
Context* Context::CurrentOrNull() { return g_current; }

void Context::Step(double dt) {
  if (dt < 0) dt = 0;
  inFrame_ = true;
  clock_.frameCount++;
  g_frameForLog = clock_.frameCount;
  clock_.unscaledDeltaTime = dt;
  clock_.deltaTime = std::min(dt, clock_.maximumDeltaTime) * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  clock_.unscaledTime += dt;
  clock_.realtimeSinceStartup += dt;

  for (auto& fn : mainThread_->Take()) fn();
  RunHooks(FramePhase::FrameStart);
  RunStarts();
  RunHooks(FramePhase::BeforeUpdate);
  RunUpdates(false);
  RunRoutines(false);
  RunHooks(FramePhase::AfterRoutines);
  RunUpdates(true);
  RunHooks(FramePhase::LateUpdate);
  RunHooks(FramePhase::Render);
  RunRoutines(true);

  if (!delayedDestroys_.empty()) {
    auto pending = std::move(delayedDestroys_);
    delayedDestroys_.clear();
    for (auto& [when, ref] : pending) {
      if (!ref) continue;
      if (clock_.time + kWaitSlack >= when) RequestDestroy(ref.get());
      else delayedDestroys_.push_back({when, ref});
    }
  }
  ProcessDestroyQueue();
  RunHooks(FramePhase::FrameEnd);
  inFrame_ = false;
}

void Context::RunFor(double seconds, double step) {
  double end = clock_.unscaledTime + seconds - 1e-9;
  while (clock_.unscaledTime < end && !quitRequested_) Step(step);
}

bool Context::RunUntil(const std::function<bool()>& pred, double maxSeconds, double step) {
  double end = clock_.unscaledTime + maxSeconds;
  while (!pred()) {
    if (clock_.unscaledTime >= end) return false;
    Step(step);
  }
  return true;
}

int Context::AddFrameHook(FramePhase phase, int order, std::function<void()> fn) {
  Hook h{nextHookId_++, phase, order, std::move(fn)};
  auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  hooks_.insert(pos, std::move(h));
  return nextHookId_ - 1;
}

void Context::RemoveFrameHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }), hooks_.end());
}

void Context::RunHooks(FramePhase phase) {
  // The hooks of the phase as it starts; one added meanwhile waits for the next frame, one
  // removed meanwhile no longer runs. Each is called through a copy, since a hook may add or
  // remove hooks (moving the others) while it runs.
  constexpr size_t kInline = 32;
  int near[kInline];
  size_t count = 0;
  std::vector<int> more;
  for (auto& h : hooks_)
    if (h.phase == phase) {
      if (count < kInline) near[count++] = h.id;
      else more.push_back(h.id);
    }
  auto run = [this](int id) {
    for (auto& h : hooks_)
      if (h.id == id) {
        std::function<void()> fn = h.fn;
        fn();
        return;
      }
  };
  for (size_t i = 0; i < count; ++i) run(near[i]);
  for (int id : more) run(id);
}

// ---- scenes ---------------------------------------------------------------------------------

Scene* Context::CreateScene(const std::string& name, const std::string& path, int buildIndex) {
  auto s = std::make_unique<Scene>();
  s->handle_ = nextSceneHandle_++;
  s->name_ = name;
  s->path_ = path;
  s->buildIndex_ = buildIndex;
  Scene* raw = s.get();
  scenes_.push_back(std::move(s));
  return raw;
}

std::vector<Scene*> Context::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->isLoaded_ && s.get() != ddolScene_ && s.get() != assetScene_) out.push_back(s.get());
  out.push_back(ddolScene_);
  return out;
}

Scene* Context::FindScene(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->isLoaded_ && s->name_ == name && s.get() != ddolScene_ && s.get() != assetScene_) return s.get();
  return nullptr;
}

void Context::UnloadSceneNow(Scene* s) {
  if (!s || s == ddolScene_ || s == assetScene_) return;
  auto roots = s->roots_;
  for (GameObject* g : roots) DestroyGameObjectNow(g);
  s->isLoaded_ = false;
  if (activeScene_ == s) {
    activeScene_ = nullptr;
    for (auto& other : scenes_)
      if (other->isLoaded_ && other.get() != s && other.get() != ddolScene_ && other.get() != assetScene_) {
        activeScene_ = other.get();
        break;
      }
  }
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; }), scenes_.end());
  if (!activeScene_) {
    // Keep somewhere for new objects to live.
    Scene* fresh = CreateScene("Untitled", "", -1);
    fresh->isLoaded_ = true;
    activeScene_ = fresh;
  }
}

void Context::MoveToScene(GameObject* g, Scene* s) {
  if (!g || !s || g->scene_ == s) return;
  StructureChanged();
  bool isRoot = g->transform_->parent() == nullptr;
  if (isRoot && g->scene_) {
    auto& r = g->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), g), r.end());
  }
  GameObject::VisitSubtree(g, true, [s](GameObject* x) {
    x->scene_ = s;
    return true;
  });
  if (isRoot) s->roots_.push_back(g);
}

void Context::ReparentRoot(GameObject* g, Transform* oldParent, Transform* newParent) {
  StructureChanged();
  if (!oldParent && g->scene_) {
    auto& r = g->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), g), r.end());
  }
  Scene* target = newParent ? newParent->gameObject()->scene_ : g->scene_;
  if (newParent && target != g->scene_) {
    GameObject::VisitSubtree(g, true, [target](GameObject* x) {
      x->scene_ = target;
      return true;
    });
  }
  if (!newParent && g->scene_) g->scene_->roots_.push_back(g);
}

// ---- objects --------------------------------------------------------------------------------

GameObject* Context::NewGameObject(const std::string& name, bool rect, Scene* scene, bool asset) {
  auto g = std::unique_ptr<GameObject>(new GameObject(name, rect));
  GameObject* raw = g.get();
  raw->isAsset_ = asset;
  raw->scene_ = asset ? assetScene_ : (scene ? scene : activeScene_);
  raw->scene_->roots_.push_back(raw);
  objects_[raw] = std::move(g);
  StructureChanged();
  return raw;
}

void Context::AttachComponent(GameObject* g, std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = g;
  g->components_.push_back(std::move(c));
  StructureChanged();
  for (SceneObserver* o : observers_) o->ComponentChanged(raw);
  if (!ComponentAccess::HasLifecycle(raw) || g->isAsset_) return;
  if (g->activeInHierarchy()) {
    raw->awoken_ = true;
    if (!raw->inUpdateList_ && ComponentAccess::HasFrameUpdate(raw)) {
      raw->inUpdateList_ = true;
      updateList_.emplace_back(raw);
    }
    ComponentAccess::Awake(raw);
    if (raw->enabled_ && !raw->enableCalled_ && !raw->IsDestroyRequested() && g->activeInHierarchy()) CallEnable(raw);
  }
}

void Context::CallEnable(Component* c) {
  c->enableCalled_ = true;
  ComponentAccess::OnEnable(c);
  if (!c->started_) pendingStart_.emplace_back(c);
}

void Context::CallDisable(Component* c) {
  c->enableCalled_ = false;
  ComponentAccess::OnDisable(c);
}

void Context::AwakeTree(GameObject* root) { ActivateTree(root); }

void Context::ActivateTree(GameObject* root) {
  if (root->isAsset_) return;
  // Collect first: Awake may create or reparent objects.
  std::vector<Ref<GameObject>> order;
  GameObject::VisitSubtree(root, false, [&](GameObject* g) {
    order.emplace_back(g);
    return true;
  });
  for (auto& ref : order) {
    GameObject* g = ref.get();
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      if (!g->activeInHierarchy()) break;
      Component* c = g->components_[i].get();
      if (!ComponentAccess::HasLifecycle(c)) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        if (!c->inUpdateList_ && ComponentAccess::HasFrameUpdate(c)) {
          c->inUpdateList_ = true;
          updateList_.emplace_back(c);
        }
        ComponentAccess::Awake(c);
      }
      if (c->enabled_ && !c->enableCalled_ && g->activeInHierarchy()) CallEnable(c);
    }
  }
}

void Context::DeactivateTree(GameObject* root) {
  std::vector<Ref<GameObject>> order;
  std::function<void(GameObject*, bool)> walk = [&](GameObject* g, bool isRoot) {
    if (!isRoot && !g->activeSelf_) return;
    order.emplace_back(g);
    for (Transform* t : g->transform_->children()) walk(t->gameObject(), false);
  };
  walk(root, true);
  for (auto& ref : order) {
    GameObject* g = ref.get();
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->enableCalled_) CallDisable(c);
      StopRoutinesOf(c);
    }
  }
}

void Context::EnableComponent(Component* c) {
  if (c->gameObject_ && c->gameObject_->activeInHierarchy() && c->awoken_ && !c->enableCalled_ &&
      ComponentAccess::HasLifecycle(c))
    CallEnable(c);
}

void Context::DisableComponent(Component* c) {
  if (c->enableCalled_) CallDisable(c);
}

void Context::RequestDestroy(Object* o) {
  if (!o || o->IsDestroyRequested()) return;
  if (auto* t = dynamic_cast<Transform*>(o)) {
    Debug::LogError("Can't destroy Transform component of '" + t->name() + "'. Destroy the game object instead.");
    return;
  }
  o->MarkDestroyRequested();
  StructureChanged();
  if (auto* c = dynamic_cast<Component*>(o))
    for (SceneObserver* obs : observers_) obs->ComponentChanged(c);
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    GameObject::VisitSubtree(g, true, [](GameObject* x) {
      x->MarkDestroyRequested();
      return true;
    });
  }
  destroyQueue_.emplace_back(o);
}

void Context::DestroyAfter(Object* o, double seconds) {
  if (seconds <= 0) {
    RequestDestroy(o);
    return;
  }
  delayedDestroys_.push_back({clock_.time + seconds, Ref<Object>(o)});
}

void Context::ProcessDestroyQueue() {
  while (!destroyQueue_.empty()) {
    auto batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    // Objects first; a component whose object went with it reads as gone afterwards.
    for (auto& ref : batch)
      if (auto* g = dynamic_cast<GameObject*>(ref.get())) DestroyGameObjectNow(g);
    for (auto& ref : batch)
      if (auto* c = dynamic_cast<Component*>(ref.get())) DestroyComponentNow(c);
  }
}

void Context::DestroyNow(Object* o) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    if (objects_.count(g)) DestroyGameObjectNow(g);
    return;
  }
  if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c)) return;
    DestroyComponentNow(c);
  }
}

void Context::DestroyComponentNow(Component* c) {
  GameObject* g = c->gameObject_;
  StructureChanged();
  for (SceneObserver* o : observers_) o->ComponentChanged(c);
  if (c->enableCalled_) CallDisable(c);
  StopRoutinesOf(c);
  if (c->awoken_) ComponentAccess::OnDestroy(c);
  c->ClearLife();
  auto& list = g->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      auto owned = std::move(*it);
      list.erase(it);
      break;
    }
}

void Context::DestroyGameObjectNow(GameObject* root) {
  std::vector<GameObject*> all;
  GameObject::VisitSubtree(root, true, [&](GameObject* g) {
    all.push_back(g);
    return true;
  });
  for (GameObject* g : all) g->MarkDestroyRequested();
  StructureChanged();
  for (SceneObserver* o : observers_) o->HierarchyChanged(root->transform_);
  // Disable and destroy hooks first, while every object of the tree still exists.
  bool wasActive = root->activeInHierarchy();
  for (GameObject* g : all) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (wasActive && c->enableCalled_) CallDisable(c);
      StopRoutinesOf(c);
    }
  }
  for (GameObject* g : all) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->enableCalled_) CallDisable(c);
      if (c->awoken_) {
        c->awoken_ = false;
        ComponentAccess::OnDestroy(c);
      }
    }
  }
  // Detach the root from its parent or scene.
  Transform* parent = root->transform_->parent_;
  if (parent) {
    auto& ch = parent->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), root->transform_), ch.end());
    root->transform_->parent_ = nullptr;
  } else if (root->scene_) {
    auto& r = root->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), root), r.end());
  }
  for (GameObject* g : all) {
    for (auto& c : g->components_) c->ClearLife();
    g->ClearLife();
  }
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* g = *it;
    g->transform_->children_.clear();
    g->transform_->parent_ = nullptr;
    objects_.erase(g);
  }
}

// ---- frame phases ---------------------------------------------------------------------------

void Context::RunStarts() {
  // New objects made by a Start also start before any Update of this frame.
  for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c || c->started_ || !c->enableCalled_ || !c->gameObject_->activeInHierarchy()) continue;
      c->started_ = true;
      ComponentAccess::Start(c);
    }
  }
}

void Context::RunUpdates(bool late) {
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i].get();
    if (!c || !c->started_ || !c->enableCalled_) continue;
    if (late) ComponentAccess::LateUpdate(c);
    else ComponentAccess::Update(c);
  }
  if (late) {
    updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(), [](const Ref<Component>& r) { return !r; }),
                      updateList_.end());
  }
}

// ---- routines -------------------------------------------------------------------------------

RoutineHandle Context::StartRoutine(Component* owner, Routine r) {
  if (!r.valid()) return nullptr;
  if (!owner || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the the game object '" +
                    (owner && owner->gameObject_ ? owner->gameObject_->name() : std::string("?")) + "' is inactive!");
    return nullptr;
  }
  auto st = std::make_shared<RoutineState>();
  st->context = this;
  st->owner = owner;
  st->ownerLife = owner->life();
  st->root = r.Release();
  st->root.promise().state = st.get();
  st->current = st->root;
  st->order = nextRoutineOrder_++;
  routines_.push_back(st);
  auto& mine = owner->routines_;
  mine.erase(std::remove_if(mine.begin(), mine.end(), [](const std::weak_ptr<RoutineState>& w) {
               auto s = w.lock();
               return !s || !s->IsRunning();
             }),
             mine.end());
  mine.push_back(st);
  ResumeRoutine(*st);
  return st;
}

void Context::ResumeRoutine(RoutineState& s) {
  if (!s.current || s.finished || s.stopped) return;
  s.running = true;
  s.wait = {};
  auto h = s.current;
  h.resume();
  s.running = false;
  if (s.stopWhenSuspended && !s.finished) s.stopped = true;
  if (s.finished || s.stopped) s.DestroyFrames();
}

void Context::StopRoutine(const RoutineHandle& h) {
  if (!h || !h->IsRunning()) return;
  if (h->running) {
    h->stopWhenSuspended = true;
    return;
  }
  h->stopped = true;
  h->DestroyFrames();
}

void Context::StopRoutinesOf(Component* owner) {
  auto list = owner->routines_;
  for (auto& w : list)
    if (auto s = w.lock()) StopRoutine(s);
}

void Context::RunRoutines(bool endOfFrame) {
  size_t n = routines_.size();
  int64_t frame = clock_.frameCount;
  for (size_t i = 0; i < n; ++i) {
    RoutineHandle s = routines_[i];
    if (!s->IsRunning() || s->running) continue;
    if (!s->ownerLife || !s->ownerLife->object) {
      StopRoutine(s);
      continue;
    }
    const RoutineWait& w = s->wait;
    bool ready = false;
    switch (w.kind) {
      case WaitKind::EndOfFrame: ready = endOfFrame && frame >= w.frame; break;
      case WaitKind::NextFrame: ready = !endOfFrame && frame > w.frame; break;
      case WaitKind::GameTime: ready = !endOfFrame && frame > w.frame && clock_.time + kWaitSlack >= w.target; break;
      case WaitKind::RealTime:
        ready = !endOfFrame && frame > w.frame && clock_.realtimeSinceStartup + kWaitSlack >= w.target;
        break;
      case WaitKind::Until: ready = !endOfFrame && frame > w.frame && (!w.predicate || w.predicate()); break;
      case WaitKind::While: ready = !endOfFrame && frame > w.frame && (!w.predicate || !w.predicate()); break;
      case WaitKind::None: ready = false; break;
    }
    if (ready) ResumeRoutine(*s);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineHandle& s) { return !s->IsRunning(); }),
                  routines_.end());
}

// ---- application events ---------------------------------------------------------------------

namespace {
template <class F>
void ForEachLiveComponent(Context& ctx, F&& f) {
  std::vector<Ref<Component>> all;
  for (Scene* s : ctx.LoadedScenes())
    for (GameObject* root : s->GetRootGameObjects())
      GameObject::VisitSubtree(root, false, [&](GameObject* g) {
        for (auto& c : g->components()) all.emplace_back(c.get());
        return true;
      });
  for (auto& r : all) {
    Component* c = r.get();
    if (c && c->awoken() && c->gameObject()->activeInHierarchy()) f(c);
  }
}
}  // namespace

void Context::SendApplicationPause(bool paused) {
  ForEachLiveComponent(*this, [paused](Component* c) { ComponentAccess::OnApplicationPause(c, paused); });
}

void Context::SendApplicationFocus(bool focused) {
  ForEachLiveComponent(*this, [focused](Component* c) { ComponentAccess::OnApplicationFocus(c, focused); });
}

void Context::SendApplicationQuit() {
  ForEachLiveComponent(*this, [](Component* c) { ComponentAccess::OnApplicationQuit(c); });
}

// ---- routine helpers ------------------------------------------------------------------------

namespace detail {
int64_t CurrentFrame(Context* ctx) { return ctx ? ctx->frameCount() : 0; }
double CurrentTime(Context* ctx, bool real) {
  if (!ctx) return 0;
  return real ? ctx->clock().realtimeSinceStartup : ctx->clock().time;
}
void ReportRoutineException(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Debug::LogError(std::string("Routine stopped by an exception: ") + ex.what());
  } catch (...) {
    Debug::LogError("Routine stopped by an exception");
  }
}
}  // namespace detail

// ---- time and random ------------------------------------------------------------------------

namespace Time {
float time() { return static_cast<float>(Context::Current().clock().time); }
float unscaledTime() { return static_cast<float>(Context::Current().clock().unscaledTime); }
float deltaTime() { return static_cast<float>(Context::Current().clock().deltaTime); }
float unscaledDeltaTime() { return static_cast<float>(Context::Current().clock().unscaledDeltaTime); }
float timeScale() { return static_cast<float>(Context::Current().clock().timeScale); }
void SetTimeScale(float scale) { Context::Current().clock().timeScale = std::max(0.0f, scale); }
int frameCount() { return static_cast<int>(Context::Current().clock().frameCount); }
float realtimeSinceStartup() { return static_cast<float>(Context::Current().clock().realtimeSinceStartup); }
double timeAsDouble() { return Context::Current().clock().time; }
double unscaledTimeAsDouble() { return Context::Current().clock().unscaledTime; }
double realtimeAsDouble() { return Context::Current().clock().realtimeSinceStartup; }
}  // namespace Time

namespace Random {
int Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(Context::Current().rng());
}
float Range(float min, float max) {
  // 24 random bits over [0, 1], both ends reachable.
  uint64_t bits = Context::Current().rng()() >> 40;
  float u = static_cast<float>(static_cast<double>(bits) / 16777215.0);
  return min + (max - min) * u;
}
float value() { return Range(0.0f, 1.0f); }
void InitState(uint64_t seed) { Context::Current().Seed(seed); }
}  // namespace Random

}  // namespace Engine

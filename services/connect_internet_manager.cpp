/*
 * Judges whether the device is online by resolving a list of host names, and repeats the check
 * while it is not. CheckInternet gathers the Wi-Fi state, hosts and resolver on the main thread,
 * runs IsOnline on a detached thread and posts the result back to Apply, which sets isOnline,
 * calls the matching callback and fires the matching event. The flag checking_ is raised before
 * the look-ups and lowered in Apply, so checks do not overlap. A failed check schedules Recheck;
 * FirstCheck and a regained focus start checks too.
 */
#include "services/connect_internet_manager.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <memory>
#include <thread>

#include "frame/my_time.h"
#include "platform/device/screen.h"
#include "platform/scene/scene_manager.h"

const char* ConnectInternetManager::WifiStatusName(WifiStatus s) {
  switch (s) {
    case WifiStatus::WIFI_STATE_DISABLING: return "WIFI_STATE_DISABLING";
    case WifiStatus::WIFI_STATE_DISABLED: return "WIFI_STATE_DISABLED";
    case WifiStatus::WIFI_STATE_ENABLING: return "WIFI_STATE_ENABLING";
    case WifiStatus::WIFI_STATE_ENABLED: return "WIFI_STATE_ENABLED";
    case WifiStatus::WIFI_STATE_UNKNOWN: return "WIFI_STATE_UNKNOWN";
  }
  // Reached only by a number outside the enumerators, such as an integer cast to WifiStatus.
  return "WIFI_STATE_UNKNOWN";
}

ConnectInternetManager::ConnectInternetManager() {
  using Engine::Application::NetworkReachability;
  android.apiLevel = [] { return 0; };
  // Only a local-area connection reads as enabled. On carrier data this gives WIFI_STATE_DISABLED,
  // while activeNetworkConnected below still gives true.
  android.wifiState = [] {
    return Engine::Application::internetReachability() == NetworkReachability::ReachableViaLocalAreaNetwork
               ? WifiStatus::WIFI_STATE_ENABLED
               : WifiStatus::WIFI_STATE_DISABLED;
  };
  android.activeNetworkConnected = [] {
    return Engine::Application::internetReachability() != NetworkReachability::NotReachable;
  };
}

void ConnectInternetManager::Awake() {
  if (instance && instance.get() != this) {
    // The object may carry other things; only this component goes.
    Engine::Destroy(this);
    return;
  }
  instance.Reset(this);
  Engine::DontDestroyOnLoad(gameObject());
  StartCoroutine(FirstCheck());
}

void ConnectInternetManager::OnDestroy() {
  // A duplicate removed in Awake also ends up here; the comparison keeps it from clearing the
  // reference to the surviving instance.
  if (instance.get() == this) instance.Reset();
}

Engine::Routine ConnectInternetManager::FirstCheck() {
  co_await Engine::RealSeconds{1};
  // CheckInternet sets isFirst, so if something else has already started a check during this
  // second, the automatic one is dropped.
  if (!isFirst) Check();
}

Engine::Routine ConnectInternetManager::Recheck(float seconds) {
  co_await Engine::Seconds{seconds};
  // The handle is dropped before the check, since CheckInternet stops a recheck that is still
  // running and would otherwise stop the very routine it is called from.
  recheck_.reset();
  Check();
}

// Regaining focus checks again at once instead of waiting for the recheck. The scene with build
// index 0 is left out, as is an instance that is not the registered one.
void ConnectInternetManager::OnApplicationFocus(bool focus) {
  if (!focus || instance.get() != this) return;
  Engine::Scene* active = Engine::SceneManager::Get().GetActiveScene();
  if (active && active->buildIndex() != 0) Check();
}

void ConnectInternetManager::Check() { CheckInternet(nullptr, nullptr); }

// A call made while a check is running returns without using its callbacks. Otherwise one of the
// two runs later from Apply, or before this method returns if the resolver answers at once.
void ConnectInternetManager::CheckInternet(std::function<void()> onConnected, std::function<void()> onDisconnect) {
  // One check at a time: the look-ups of the running one decide.
  if (checking_) return;
  // This check replaces the waiting one; if it fails too, Apply starts a fresh wait of
  // recheckSeconds.
  if (isFirst && recheck_ && recheck_->IsRunning()) {
    StopCoroutine(recheck_);
    recheck_.reset();
  }
  isFirst = true;
  WifiStatus wifi = DeviceWifiAndroidRequest();

  std::vector<std::string> hosts;
  // Without a clock the list stays empty, IsOnline returns false and the check ends as offline,
  // with a recheck scheduled.
  if (MyTime::instance) {
    for (int i = 0; i < 10; ++i) hosts.push_back(MyTime::instance->GetHostNameOrAddress(i));
  } else {
    Engine::Debug::LogWarning("No clock to take the host names from; the check finds no host");
  }
  // The resolver and the budget are copied here, on the main thread, so the worker does not read
  // fields that may change meanwhile.
  Engine::Web::Resolver resolver = Engine::Web::HostResolver::Get().resolver;
  double budget = lookupBudgetSeconds;
  checking_ = true;
  if (Engine::Web::AnswersAtOnce(resolver)) {
    std::vector<std::string> logs;
    bool reachable = IsOnline(hosts, resolver, logs);
    Apply(wifi, reachable, logs, onConnected, onDisconnect);
    return;
  }
  Engine::Ref<ConnectInternetManager> self(this);
  // Shared ownership keeps the queue alive until the detached thread has posted its result,
  // however late that is.
  std::shared_ptr<Engine::MainThreadQueue> main = Engine::Context::Current().mainThreadShared();
  auto work = [self, main, hosts = std::move(hosts), resolver = std::move(resolver), budget, wifi,
               onConnected = std::move(onConnected), onDisconnect = std::move(onDisconnect)]() mutable {
    std::vector<std::string> logs;
    bool reachable = false;
    // Whatever goes wrong here counts as offline; nothing leaves this thread.
    try {
      reachable = IsOnline(hosts, resolver, budget, logs);
    } catch (const std::exception& e) {
      reachable = false;
      logs.push_back(std::string("HAhahahahah: ") + e.what());
    } catch (...) {
      reachable = false;
      logs.push_back("HAhahahahah: unknown failure");
    }
    // Listeners and coroutines belong to the main thread, so the worker only posts. Whether the
    // component still exists is tested there, just before Apply.
    main->Post([self, wifi, reachable, logs = std::move(logs), onConnected = std::move(onConnected),
                onDisconnect = std::move(onDisconnect)] {
      if (self) self->Apply(wifi, reachable, logs, onConnected, onDisconnect);
    });
  };
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::exception& e) {
    Apply(wifi, false, {std::string("HAhahahahah: ") + e.what()}, onConnected, onDisconnect);
  }
}

bool ConnectInternetManager::IsOnline(const std::vector<std::string>& hosts, const Engine::Web::Resolver& resolver,
                                      std::vector<std::string>& logs) {
  for (const std::string& host : hosts) {
    Engine::Web::LookupResult r;
    // Caught for each host, so the failure text is logged with that host instead of ending the
    // whole check.
    try {
      r = resolver ? resolver(host) : Engine::Web::LookupResult{false, false, "no resolver"};
    } catch (const std::exception& e) {
      r.error = e.what();
    } catch (...) {
      r.error = "unknown look-up failure";
    }
    if (r.resolved) return true;
    logs.push_back("HAhahahahah: " + r.error);
  }
  return false;
}

bool ConnectInternetManager::IsOnline(const std::vector<std::string>& hosts, const Engine::Web::Resolver& resolver,
                                      double budgetSeconds, std::vector<std::string>& logs) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
  // One deadline covers all hosts together. With a budget of 5 seconds, a first host that fails
  // after 2 leaves 3 for the rest.
  auto deadline = start + budget;
  for (const std::string& host : hosts) {
    Engine::Web::LookupResult r = Engine::Web::ResolveBefore(resolver, host, deadline);
    if (r.resolved) return true;
    logs.push_back("HAhahahahah: " + r.error);
    // Tested only after a failure: a host that resolved has already returned true above, whatever
    // time it took.
    if (r.timedOut || Clock::now() - start > budget) {
      logs.push_back("Time Out!");
      return false;
    }
  }
  return false;
}

void ConnectInternetManager::Apply(WifiStatus wifi, bool reachable, const std::vector<std::string>& logs,
                                   const std::function<void()>& onConnected,
                                   const std::function<void()>& onDisconnect) {
  // Lowered before any callback runs, so a listener may start a new check from inside its own
  // call.
  checking_ = false;
  for (const std::string& line : logs) Engine::Debug::LogError(line);
  Engine::Debug::Log(std::string("wifiStatus: ") + WifiStatusName(wifi) +
                     "   isConnecting: " + (reachable ? "True" : "False"));
  // A Wi-Fi state of WIFI_STATE_DISABLING overrules a successful look-up. WIFI_STATE_DISABLED does
  // not: on carrier data with a resolved host the device counts as online.
  if (wifi != WifiStatus::WIFI_STATE_DISABLING && reachable) {
    isOnline = true;
    if (onConnected) onConnected();
    onConnectInternet.Invoke();
    return;
  }
  isOnline = false;
  if (onDisconnect) onDisconnect();
  onDisconnectInternet.Invoke();
  // A listener called above may already have caused another recheck to be scheduled; stopping it
  // keeps a single one waiting.
  if (recheck_ && recheck_->IsRunning()) StopCoroutine(recheck_);
  recheck_ = StartCoroutine(Recheck(recheckSeconds));
}

ConnectInternetManager::WifiStatus ConnectInternetManager::DeviceWifiAndroidRequest() {
  Engine::Debug::Log("API Level: " + std::to_string(getAPI_Level()));
  try {
    // An empty query is turned into an exception so that it shares the handling of a failing one:
    // an error line, then WIFI_STATE_DISABLED.
    if (!android.wifiState) throw std::runtime_error("no wifi service");
    return android.wifiState();
  } catch (const std::exception& e) {
    Engine::Debug::LogError(std::string("Android request exception: ") + e.what());
  } catch (...) {
    Engine::Debug::LogError("Android request exception: unknown failure");
  }
  return WifiStatus::WIFI_STATE_DISABLED;
}

int ConnectInternetManager::getAPI_Level() {
  try {
    return android.apiLevel ? android.apiLevel() : 0;
  } catch (...) {
    return 0;
  }
}

bool ConnectInternetManager::NetworkConnectionAndroidRequest() {
  try {
    if (!android.activeNetworkConnected) throw std::runtime_error("no connectivity service");
    return android.activeNetworkConnected();
  } catch (const std::exception& e) {
    Engine::Debug::LogError(std::string("Android request exception: ") + e.what());
  } catch (...) {
    Engine::Debug::LogError("Android request exception: unknown failure");
  }
  return false;
}

ENGINE_REGISTER_COMPONENT(ConnectInternetManager, "ConnectInternetManager")

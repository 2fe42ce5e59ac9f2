/*
 * Brings up analytics and remote configuration as a chain of asynchronous steps. Start checks the
 * dependencies, OnDependencies goes on to InitializeServices, and that starts the fetch and adds
 * the messaging listeners. FetchComplete activates the fetched values, then lets the facade read
 * them, and cross-promotion follows only if the facade's GetData returns true. The callbacks that
 * use this component hold a Ref and test it, because it may be destroyed while a step is pending.
 */
#include "services/remote_config.h"

#include <fstream>
#include <random>

#include "frame/clock_date_time.h"
#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "services/bridge_controller.h"

using Engine::Sdk::DependencyStatus;
using Zelvane::Bridge::BridgeController;

// The status stays at UnavailableOther until the dependency check reports.
RemoteConfig::RemoteConfig() : platform("android_"), dependencyStatus(DependencyStatus::UnavailableOther) {}

void RemoteConfig::Awake() {
  if (instance && instance.get() != this) {
    // A second copy removes itself. The instance tests in Start and OnDestroy keep it from running
    // another check or clearing the first copy's registration.
    Engine::Destroy(gameObject());
    return;
  }
  instance.Reset(this);
  Engine::DontDestroyOnLoad(gameObject());
}

void RemoteConfig::OnDestroy() {
  if (instance.get() != this) return;
  instance.Reset();
  // Found, not made: at shutdown the SDK may be gone already.
  if (auto* sdk = Engine::Context::Current().Find<Engine::Sdk::Analytics>()) {
    // Zero means the listener was never added, as when the dependency check has not succeeded.
    if (tokenListener_) sdk->RemoveTokenReceived(tokenListener_);
    if (messageListener_) sdk->RemoveMessageReceived(messageListener_);
  }
}

void RemoteConfig::Start() {
  if (instance.get() != this) return;
  Engine::Ref<RemoteConfig> self(this);
  Engine::Sdk::Analytics::Get().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
    if (self) self->OnDependencies(status);
  });
}

void RemoteConfig::OnDependencies(DependencyStatus status) {
  dependencyStatus = status;
  if (status == DependencyStatus::Available) {
    Engine::Sdk::Analytics::Get().LogEvent(Engine::Sdk::Analytics::EventAppOpen);
    // Raised before the fetch starts, so it tells that the SDK is usable, not that remote values
    // have arrived.
    if (BridgeController::instance) BridgeController::instance->isCheckFirebase = true;
    else Engine::Debug::LogWarning("Analytics is ready but there is no BridgeController to tell");
    InitializeServices();
    return;
  }
  Engine::Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                          Engine::Sdk::DependencyStatusName(status));
  // Any status other than Available ends the application.
  Engine::Application::Quit();
}

void RemoteConfig::InitializeServices() {
  Engine::Debug::LogWarning("Init Remote Config");
  auto& analytics = Engine::Sdk::Analytics::Get();
  analytics.SetAnalyticsCollectionEnabled(true);
  analytics.SetUserId(DeviceUniqueIdentifier());
  FetchDataAsync();
  Engine::Ref<RemoteConfig> self(this);
  tokenListener_ = analytics.AddTokenReceived([self](const std::string& token) {
    if (self) self->OnTokenReceived(token);
  });
  messageListener_ = analytics.AddMessageReceived([self](const Engine::Sdk::MessagingMessage& m) {
    if (self) self->OnMessageReceived(m);
  });
  Engine::Debug::Log("Init Listener Remote Config");
}

void RemoteConfig::FetchDataAsync() {
  Engine::Debug::Log("Fetching data...");
  Engine::Ref<RemoteConfig> self(this);
  Engine::Sdk::RemoteConfigSdk::Get().FetchAsync(0, [self](const Engine::Sdk::FetchTask& task) {
    if (self) self->FetchComplete(task);
  });
}

void RemoteConfig::FetchComplete(const Engine::Sdk::FetchTask& task) {
  // The task's flags only choose the log text; what happens next depends on `lastFetchStatus`
  // below.
  if (task.cancelled) Engine::Debug::Log("Fetch canceled.");
  else if (task.faulted) Engine::Debug::Log("Fetch encountered an error.");
  else Engine::Debug::Log("Fetch completed successfully!");
  auto& sdk = Engine::Sdk::RemoteConfigSdk::Get();
  const Engine::Sdk::ConfigInfo& info = sdk.Info();
  Engine::Debug::Log(Engine::Sdk::LastFetchStatusName(info.lastFetchStatus));
  switch (info.lastFetchStatus) {
    case Engine::Sdk::LastFetchStatus::Success: {
      Engine::Ref<RemoteConfig> self(this);
      // The values are read only once they are the active ones.
      sdk.ActivateAsync([self](bool) {
        if (!self) return;
        if (!BridgeController::instance) return;
        if (!BridgeController::instance->GetData(self->platform)) return;
        if (crossPromotionSetUp) crossPromotionSetUp(self->platform);
      });
      break;
    }
    case Engine::Sdk::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == Engine::Sdk::FetchFailureReason::Throttled) {
        // The end time comes as Unix seconds, which count in UTC, and is converted to local time
        // for the log.
        Engine::DateTime until =
            Engine::DeviceClock::Get().ToLocal(Engine::DateTime::FromUnixSeconds(info.throttledEndTimeUnix));
        Engine::Debug::Log("Fetch throttled until " + until.ToString("MM/dd/yyyy HH:mm:ss"));
      } else if (info.lastFetchFailureReason == Engine::Sdk::FetchFailureReason::Error) {
        Engine::Debug::Log("Fetch failed for unknown reason");
      }
      break;
    case Engine::Sdk::LastFetchStatus::Pending:
      Engine::Debug::Log("Latest Fetch call still pending.");
      break;
  }
}

void RemoteConfig::OnTokenReceived(const std::string& /*token*/) {
  // The token identifies the device to the messaging service; it stays out of the logs.
  Engine::Debug::Log("Received Registration Token");
}

void RemoteConfig::OnMessageReceived(const Engine::Sdk::MessagingMessage& message) {
  Engine::Debug::Log("Received a new message from: " + message.from);
}

std::string RemoteConfig::DeviceUniqueIdentifier() {
  std::string path = Engine::Application::persistentDataPath() + "/device_id";
  {
    std::ifstream in(path);
    std::string id;
    // Only a first line of exactly 32 lower-case hex digits is accepted. A missing, shortened or
    // altered file leads to a new identifier. The enclosing block closes the reader before the
    // same path is opened for writing.
    if (in && std::getline(in, id) && id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos)
      return id;
  }
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  // Each digit carries 4 bits, 128 in all; a draw of 26, for example, gives 26 % 16 = 10 and so
  // 'a'.
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  std::ofstream out(path, std::ios::trunc);
  // The id is returned even if the file can't be opened, but then the next call makes a different
  // one.
  if (out) out << id << '\n';
  return id;
}

ENGINE_REGISTER_COMPONENT(RemoteConfig, "RemoteConfig")

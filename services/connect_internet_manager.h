#pragma once
// Decides whether the device is online and tells its listeners after every check. The host-name
// look-ups run off the main thread within a budget of real time; their result is applied on the
// main thread (a stand-in resolver that answers at once is asked in the frame itself). One instance for the whole run, created on demand.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/web/host_lookup.h"

class ConnectInternetManager : public Engine::Component {
 public:
  enum class WifiStatus {
    WIFI_STATE_DISABLING = 0,
    WIFI_STATE_DISABLED = 1,
    WIFI_STATE_ENABLING = 2,
    WIFI_STATE_ENABLED = 3,
    WIFI_STATE_UNKNOWN = 4,
  };
  static const char* WifiStatusName(WifiStatus s);

  static inline Engine::Ref<ConnectInternetManager> instance;

  bool isBusy = false;
  bool isFirst = false;
  bool isOnline = false;
  Engine::Event<> onConnectInternet;
  Engine::Event<> onDisconnectInternet;

  // Seconds of real time the look-ups of one check may take together.
  double lookupBudgetSeconds = 5;
  // Seconds of game time before an offline check is repeated.
  float recheckSeconds = 15;

  // The Android system queries. Off Android there is no system to ask: the wifi state follows the
  // device's reachability and the system version reads 0. Tests put failing queries here.
  struct AndroidQueries {
    std::function<int()> apiLevel;
    std::function<WifiStatus()> wifiState;
    std::function<bool()> activeNetworkConnected;
  };
  AndroidQueries android;

  ConnectInternetManager();

  void Check();
  void CheckInternet(std::function<void()> onConnected, std::function<void()> onDisconnect);
  WifiStatus DeviceWifiAndroidRequest();
  int getAPI_Level();
  bool NetworkConnectionAndroidRequest();
  // A check is running (its look-ups have not answered yet).
  bool checking() const { return checking_; }

  // The look-ups of one check, for a worker thread: the hosts in order until one resolves, giving
  // up when the budget is spent. The lines the check logs go to `logs` (each an error line).
  static bool IsOnline(const std::vector<std::string>& hosts, const Engine::Web::Resolver& resolver,
                       double budgetSeconds, std::vector<std::string>& logs);
  // The same with a resolver that answers at once (a stand-in), asked on the calling thread.
  static bool IsOnline(const std::vector<std::string>& hosts, const Engine::Web::Resolver& resolver,
                       std::vector<std::string>& logs);

  template <class D>
  static void Describe(D& d) {
    d.Method("Check", &ConnectInternetManager::Check);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;

 private:
  Engine::Routine FirstCheck();
  Engine::Routine Recheck(float seconds);
  void Apply(WifiStatus wifi, bool reachable, const std::vector<std::string>& logs,
             const std::function<void()>& onConnected, const std::function<void()>& onDisconnect);

  bool checking_ = false;
  Engine::RoutineHandle recheck_;
};

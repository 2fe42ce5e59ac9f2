#pragma once
// Stand-in for the Android system services the game reaches from native code: the app's player
// class and its current activity, the vibrator, the wifi manager, the OS version and the
// launch-intent query of the package manager.
//
// The desktop build plays the phone: IsAndroid() is true unless RR_ANDROID=0, and the services
// behave as on a device without doing anything physical. Every vibrator call is recorded in the
// current engine world, where tests read it; nothing is logged and nothing rumbles.
//
// Settings: RR_ANDROID (0 = not an Android device), RR_ANDROID_SDK_INT (default 33),
// RR_ANDROID_WIFI_STATE (0 to 4, default 3 = enabled), RR_ANDROID_INSTALLED (comma-separated
// package names that have a launch intent).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/context.h"

namespace Sdk::Android {

// Whether the game runs as on an Android device.
bool IsAndroid();

struct VibrationRequest {
  enum class Kind { Timed, Default, Pattern, Cancel };
  Kind kind = Kind::Timed;
  int64_t milliseconds = 0;      // Timed
  std::vector<int64_t> pattern;  // Pattern: off, on, off, on... in milliseconds
  int repeat = -1;               // Pattern: index to repeat from, -1 none
  int64_t frame = 0;
  double time = 0;  // unscaled
};

// Wifi states as the wifi manager reports them.
constexpr int WIFI_STATE_DISABLING = 0;
constexpr int WIFI_STATE_DISABLED = 1;
constexpr int WIFI_STATE_ENABLING = 2;
constexpr int WIFI_STATE_ENABLED = 3;
constexpr int WIFI_STATE_UNKNOWN = 4;

// The device as one engine world sees it: what was asked of it and what it reports. Tests set
// the reported values; the game reaches them only through the classes below.
class Device : public Engine::Service {
 public:
  explicit Device(Engine::Context& ctx);

  const std::vector<VibrationRequest>& vibrations() const { return vibrations_; }
  void ClearVibrations() { vibrations_.clear(); }
  // Timed vibrations of exactly `milliseconds`.
  size_t CountVibrations(int64_t milliseconds) const;

  bool isAndroid = true;
  bool hasVibrator = true;
  int sdkInt = 33;
  int wifiState = WIFI_STATE_ENABLED;
  std::vector<std::string> installedPackages;

  void Record(VibrationRequest r);

 private:
  Engine::Context& ctx_;
  std::vector<VibrationRequest> vibrations_;
};

// The current world's device (made on first use from the settings above).
Device& CurrentDevice();

class SystemService {
 public:
  virtual ~SystemService() = default;
};

class Vibrator : public SystemService {
 public:
  bool hasVibrator() const;
  void vibrate(int64_t milliseconds);
  // The device's own short buzz.
  void vibrate();
  void vibrate(const std::vector<int64_t>& pattern, int repeat);
  void cancel();
};

class WifiManager : public SystemService {
 public:
  int getWifiState() const;
};

class Activity {
 public:
  // "vibrator" and "wifi"; null for any other service.
  SystemService* getSystemService(const std::string& name);
  // True when the package manager has a launch intent for the package (it is installed).
  bool hasLaunchIntentForPackage(const std::string& packageName) const;
};

// The app's player class; its static field "currentActivity" is the running activity.
class PlayerClass {
 public:
  Activity* GetStaticActivity(const std::string& fieldName) const;
};

// Null when IsAndroid() is false: there is no Java side to reach.
PlayerClass* FindPlayerClass();

// Build.VERSION.SDK_INT.
int SdkInt();

}  // namespace Sdk::Android

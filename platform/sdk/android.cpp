/*
 * Imitates the parts of the Android API that deal with vibration, Wi-Fi state and installed
 * packages, backed by one Device per engine context. Device reads its starting state from
 * environment variables. Callers go from FindPlayerClass to the activity and on to a system
 * service, and these objects keep no state: they look up the current Device on each call.
 * Vibration requests are recorded there for later inspection.
 */
#include "platform/sdk/android.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace Sdk::Android {

namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  // The whole text must be a decimal number: "33x" gives the fallback, not 33.
  return end && *end == '\0' ? static_cast<int>(n) : fallback;
}

}  // namespace

Device::Device(Engine::Context& ctx) : ctx_(ctx) {
  isAndroid = EnvInt("RR_ANDROID", 1) != 0;
  sdkInt = EnvInt("RR_ANDROID_SDK_INT", 33);
  // Values outside 0 to 4 go to the nearer end, so 9 becomes 4.
  wifiState = std::clamp(EnvInt("RR_ANDROID_WIFI_STATE", WIFI_STATE_ENABLED), 0, 4);
  if (const char* list = std::getenv("RR_ANDROID_INSTALLED")) {
    std::stringstream in(list);
    std::string item;
    // Empty items are dropped, so "a,,b" gives two packages. Spaces are kept and would stop a name
    // from matching.
    while (std::getline(in, item, ','))
      if (!item.empty()) installedPackages.push_back(item);
  }
}

size_t Device::CountVibrations(int64_t milliseconds) const {
  return static_cast<size_t>(std::count_if(vibrations_.begin(), vibrations_.end(), [&](const VibrationRequest& r) {
    // Pattern and default requests never count, whatever their length, because milliseconds has a
    // meaning just for the timed kind.
    return r.kind == VibrationRequest::Kind::Timed && r.milliseconds == milliseconds;
  }));
}

void Device::Record(VibrationRequest r) {
  // Frame and time are stamped here, so the vibrate overloads and cancel leave them unset.
  r.frame = ctx_.frameCount();
  r.time = ctx_.clock().unscaledTime;
  vibrations_.push_back(std::move(r));
}

Device& CurrentDevice() { return Engine::Context::Current().Get<Device>(); }

bool IsAndroid() { return CurrentDevice().isAndroid; }

bool Vibrator::hasVibrator() const { return CurrentDevice().hasVibrator; }

void Vibrator::vibrate(int64_t milliseconds) {
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Timed;
  r.milliseconds = milliseconds;
  CurrentDevice().Record(std::move(r));
}

void Vibrator::vibrate() {
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Default;
  CurrentDevice().Record(std::move(r));
}

void Vibrator::vibrate(const std::vector<int64_t>& pattern, int repeat) {
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Pattern;
  r.pattern = pattern;
  r.repeat = repeat;
  CurrentDevice().Record(std::move(r));
}

void Vibrator::cancel() {
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Cancel;
  CurrentDevice().Record(std::move(r));
}

int WifiManager::getWifiState() const { return CurrentDevice().wifiState; }

SystemService* Activity::getSystemService(const std::string& name) {
  // Shared static objects: callers get a pointer they must not delete, and an unknown service name
  // gives null.
  static Vibrator vibrator;
  static WifiManager wifi;
  if (name == "vibrator") return &vibrator;
  if (name == "wifi") return &wifi;
  return nullptr;
}

bool Activity::hasLaunchIntentForPackage(const std::string& packageName) const {
  const auto& list = CurrentDevice().installedPackages;
  return std::find(list.begin(), list.end(), packageName) != list.end();
}

Activity* PlayerClass::GetStaticActivity(const std::string& fieldName) const {
  static Activity activity;
  return fieldName == "currentActivity" ? &activity : nullptr;
}

PlayerClass* FindPlayerClass() {
  static PlayerClass player;
  // Null when the device is not Android, so callers must check before asking for the activity. The
  // flag is read on each call, so a change to isAndroid takes effect at once.
  return IsAndroid() ? &player : nullptr;
}

int SdkInt() { return CurrentDevice().sdkInt; }

}  // namespace Sdk::Android

#pragma once
// The Android vibrator, reached through the app's activity. Outside an Android device every
// operation does nothing.
#include <cstdint>
#include <vector>

namespace Sdk::Android {
class PlayerClass;
class Activity;
class Vibrator;
}  // namespace Sdk::Android

namespace Mirel {

enum class ImpactFeedbackStyle { Heavy = 0, Medium = 1, Light = 2, Rigid = 3, Soft = 4 };
enum class NotificationFeedbackStyle { Error = 0, Success = 1, Warning = 2 };

class Vibration {
 public:
  // The timed vibration of the sound manager; off when "IsOffVibration" is stored.
  static void Vibrate(int64_t milliseconds);

  // The older frame's operations; they read the switch through Mirel::Manager and do nothing
  // when there is none.
  static void Vibrate();
  static void Vibrate(const std::vector<int64_t>& pattern, int repeat);
  static bool HasVibrator();
  static void Cancel();
  static bool isAndroid();
  static void VibratePop();
  static void VibratePeek();
  static void VibrateNope();
  static void VibrateIOS(ImpactFeedbackStyle style);
  static void VibrateIOS(NotificationFeedbackStyle style);
  static void VibrateIOS_SelectionChanged();

  // Obtained at the first use on a device and kept for the run.
  static Sdk::Android::PlayerClass* unityPlayer;
  static Sdk::Android::Activity* currentActivity;
  static Sdk::Android::Vibrator* vibrator;

 private:
  static bool Handles();
  static bool OlderFrameAllows();
};

}  // namespace Mirel

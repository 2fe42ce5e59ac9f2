/*
 * Sends buzzes to the Android vibrator once the stored switch and the platform allow it. The timed
 * call asks VibrationOff, the untimed and pattern calls ask OlderFrameAllows, and the pop and peek
 * presets pass both because they end in the timed call. The vibrator is reached through Handles,
 * which keeps it in shared static pointers.
 */
#include "frame/mirel_vibration.h"

#include "frame/manager.h"
#include "frame/mirel_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/android.h"

namespace Mirel {

Sdk::Android::PlayerClass* Vibration::unityPlayer = nullptr;
Sdk::Android::Activity* Vibration::currentActivity = nullptr;
Sdk::Android::Vibrator* Vibration::vibrator = nullptr;

namespace {
// The player-data manager's stored switch; the same key read directly where there is none.
bool VibrationOff() {
  if (Scripts::Manager* m = Scripts::Manager::registered()) return m->IsOffVibration();
  return Engine::PlayerPrefs::GetInt("IsOffVibration", 0) != 0;
}
}  // namespace

bool Vibration::Handles() {
  // Each handle is obtained from the one before it. A failed step leaves `vibrator` null, so the
  // next call searches again.
  if (vibrator) return true;
  if (!isAndroid()) return false;
  unityPlayer = Sdk::Android::FindPlayerClass();
  if (unityPlayer) currentActivity = unityPlayer->GetStaticActivity("currentActivity");
  if (currentActivity) vibrator = dynamic_cast<Sdk::Android::Vibrator*>(currentActivity->getSystemService("vibrator"));
  return vibrator != nullptr;
}

bool Vibration::OlderFrameAllows() {
  Manager* m = Manager::instance();
  // No manager means not allowed, whereas VibrationOff falls back to the stored key, whose default
  // of 0 allows.
  return m && !m->IsOffVibration();
}

bool Vibration::isAndroid() { return Sdk::Android::IsAndroid(); }

bool Vibration::HasVibrator() { return isAndroid(); }

void Vibration::Vibrate(int64_t milliseconds) {
  if (VibrationOff()) return;
  if (!isAndroid()) return;
  if (Handles()) vibrator->vibrate(milliseconds);
}

void Vibration::Vibrate() {
  if (!OlderFrameAllows()) return;
  // Elsewhere the platform's own short buzz; a desktop has none.
  if (isAndroid() && Handles()) vibrator->vibrate();
}

void Vibration::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  if (!OlderFrameAllows()) return;
  if (isAndroid() && Handles()) vibrator->vibrate(pattern, repeat);
}

void Vibration::Cancel() {
  // The switch is not asked, so a running vibration can still be stopped after the player has
  // turned vibration off.
  if (isAndroid() && Handles()) vibrator->cancel();
}

void Vibration::VibratePop() {
  if (isAndroid() && OlderFrameAllows()) Vibrate(int64_t{50});
}

void Vibration::VibratePeek() {
  if (isAndroid() && OlderFrameAllows()) Vibrate(int64_t{100});
}

void Vibration::VibrateNope() {
  // The times alternate between waiting and buzzing: no wait, 50 ms on, 50 off, 50 on. The -1
  // means no repeat.
  if (isAndroid() && OlderFrameAllows()) Vibrate({0, 50, 50, 50}, -1);
}

void Vibration::VibrateIOS(ImpactFeedbackStyle) {}
void Vibration::VibrateIOS(NotificationFeedbackStyle) {}
void Vibration::VibrateIOS_SelectionChanged() {}

}  // namespace Mirel

#pragma once
// Calls from the end screen and the settings into screens and drivers that are still shells: the
// room cameras' zoom and reset, the treasure hunt, the daily bonus's day and the video-channel
// link. Each call is made once the operation exists; until then the fallback said beside it runs.
#include <functional>
#include <utility>

#include "platform/engine/engine.h"
#include "room/camera_controller.h"
#include "screens/ui_daily_bonus.h"
#include "screens/ui_treasure_hunt.h"
#include "services/bridge_controller.h"

namespace Scripts::UI::LaterCalls {

// The room cameras back to their default view, then `done`; with no zoom to run, `done` at once.
template <class C = CameraController>
void ZoomCameraToDefault(std::function<void()> done) {
  if constexpr (requires(C& c) { c.ZoomCameraToDefault(std::function<void()>{}); }) {
    if (C* cam = C::registered()) {
      cam->ZoomCameraToDefault(std::move(done));
      return;
    }
  }
  if (done) done();
}

// The room cameras snapped to their defaults; nothing to snap yet otherwise.
template <class C = CameraController>
void ResetCamera() {
  if constexpr (requires(C& c) { c.ResetCamera(); }) {
    if (C* cam = C::registered()) cam->ResetCamera();
  }
}

// Opens or closes the treasure hunt; false when there is no hunt to open or close.
template <class T = UITreaSureHunt>
bool DisplayPanelTreasureHunt(T* hunt, bool enable) {
  if constexpr (requires(T& t) { t.DisplayPanelTreasureHunt(true); }) {
    if (hunt) {
      hunt->DisplayPanelTreasureHunt(enable);
      return true;
    }
  }
  return false;
}

// Today is the first day of the bonus calendar and its reward is unclaimed. A calendar that
// does not tell its day is never on its first day.
template <class B = UIDailyBonus>
bool DailyBonusFirstDayOpen(B* bonus) {
  if (!bonus) return false;
  if constexpr (requires(B& b) { b.CurrentId(); }) {
    return bonus->CurrentId() == 0 && !bonus->IsClaimed();
  } else if constexpr (requires(B& b) { b.CurrentId + 0; }) {
    return bonus->CurrentId == 0 && !bonus->IsClaimed();
  } else {
    return false;
  }
}

// The maker's video channel; a warning while the facade cannot open it.
template <class F = Zelvane::Bridge::BridgeController>
void SubcribeYoutube(F* facade) {
  if constexpr (requires(F& f) { f.SubcribeYoutube(nullptr); }) {
    if (facade) facade->SubcribeYoutube(nullptr);
  } else {
    (void)facade;
    Engine::Debug::LogWarning("UISetting: the video-channel link is not available");
  }
}

}  // namespace Scripts::UI::LaterCalls

#pragma once
// Room play asks for interstitials through the services facade; without one (a scene of its own,
// tools) the next step follows at once, as it does when no advertisement is shown.
#include <functional>
#include <string>

#include "services/bridge_controller.h"

namespace Scripts {

inline void ShowInterstitial(const std::string& placement, std::function<void()> onClosed) {
  if (auto* bridge = Zelvane::Bridge::BridgeController::instance.get())
    bridge->ShowInterstitial(placement, std::move(onClosed), false);
  else if (onClosed)
    onClosed();
}

}  // namespace Scripts

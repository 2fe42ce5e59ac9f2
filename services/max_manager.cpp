#include "services/max_manager.h"

#include "services/bridge_controller.h"

using Zelvane::Bridge::BridgeController;

bool MaxManager::ShowInterstitial(const std::string& /*placement*/, std::function<void()> callbackInter) {
  if (callbackInter) callbackInter();
  return false;
}

void MaxManager::ShowRewarded(const std::string& /*placement*/, std::function<void()> /*callbackEarn*/,
                              std::function<void()> /*callbackFail*/) {
  Engine::Debug::Log("Can Show Reward: False");
}

void MaxManager::ShowBanner() {}

void MaxManager::HideBanner() {
  if (BridgeController::instance) BridgeController::instance->IsBannerShowing = false;
}

void MaxManager::ShowMRECsAds() {}

void MaxManager::HideMRECsAds() {
  if (BridgeController::instance) BridgeController::instance->IsMRECsShowing = false;
}

ENGINE_REGISTER_COMPONENT(MaxManager, "MaxManager")

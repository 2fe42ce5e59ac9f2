/*
 * Fetches the bridge facade once and asks the Admob wrapper, then AdsManager, to initialise if it
 * has not begun; a null wrapper is skipped without holding up the other one.
 */
#include "services/ads_start_up.h"

#include "services/admob_controller.h"
#include "services/bridge_controller.h"
#include "services/max_manager.h"

void AdsStartUp::Start() {
  Zelvane::Bridge::BridgeController* facade = Zelvane::Bridge::BridgeController::instance.get();
  if (!facade) {
    Engine::Debug::LogWarning("AdsStartUp: no services facade; the ad SDKs are not started");
    return;
  }
  if (facade->Admob && !facade->Admob->initStarted()) facade->Admob->InitializeAds();
  if (facade->AdsManager && !facade->AdsManager->initStarted()) facade->AdsManager->InitializedMax();
}

ENGINE_REGISTER_COMPONENT(AdsStartUp, "AdsStartUp")

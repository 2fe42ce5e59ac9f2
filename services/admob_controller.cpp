#include "services/admob_controller.h"

namespace OstraMobileAds {

void AdmobController::ShowInterAds(const std::string& /*placement*/, std::function<void()> onClose) {
  Engine::Debug::LogError("Interstitial ad is not ready yet.");
  if (onClose) onClose();
}

void AdmobController::LoadBanner() {}

void AdmobController::HideBanner() {}

}  // namespace OstraMobileAds

ENGINE_REGISTER_COMPONENT(OstraMobileAds::AdmobController, "OstraMobileAds.AdmobController")

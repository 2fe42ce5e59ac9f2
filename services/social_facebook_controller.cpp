/*
 * Starts the social SDK and signals app activation once it is initialized: at once if it already
 * is, otherwise from the init callback. Login and Share go through the same SDK singleton and do
 * no more with the outcome than log it.
 */
#include "services/social_facebook_controller.h"

#include "platform/sdk/social.h"

using Engine::Sdk::Social::LoginResult;
using Engine::Sdk::Social::ShareResult;
using Engine::Sdk::Social::SocialSdk;

namespace OstraMobileAds {

void FacebookController::Awake() {
  auto& sdk = SocialSdk::Get();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  // The SDK may call back after this component is destroyed, so both callbacks test this reference
  // before using it.
  Engine::Ref<FacebookController> self(this);
  sdk.Init([self] { if (self) self->InitCallback(); },
           [self](bool shown) { if (self) self->OnHideUnity(shown); });
}

void FacebookController::InitCallback() {
  auto& sdk = SocialSdk::Get();
  if (sdk.IsInitialized()) sdk.ActivateApp();
  else Engine::Debug::Log("Failed to Initialize the Facebook SDK");
}

void FacebookController::OnHideUnity(bool isGameShown) {
  // Coming back sets the time scale to 1, whatever it was before; hiding leaves it alone.
  if (isGameShown) Engine::Time::SetTimeScale(1);
}

void FacebookController::Login() {
  SocialSdk::Get().LogInWithPublishPermissions({}, [](const LoginResult&) {
    auto& sdk = SocialSdk::Get();
    // The SDK's login state decides, not the callback's result, so a failure and a cancel log the
    // same line.
    if (sdk.IsLoggedIn()) Engine::Debug::Log(sdk.CurrentUserId());
    else Engine::Debug::Log("Canceled Login");
  });
}

void FacebookController::Share() {
  SocialSdk::Get().ShareLink(shareContentUrl, "Kelvor Page messeage", "Here a link to website", "",
                             [](const ShareResult& result) {
                               // Tested before postId, so an empty id further down means a share
                               // that succeeded without one.
                               if (result.cancelled || !result.error.empty()) {
                                 Engine::Debug::Log("Share link Error: " + result.error);
                               } else if (result.postId.empty()) {
                                 Engine::Debug::Log("Share succeed");
                               } else {
                                 Engine::Debug::Log(result.postId);
                               }
                             });
}

}  // namespace OstraMobileAds

ENGINE_REGISTER_COMPONENT(OstraMobileAds::FacebookController, "OstraMobileAds.FacebookController")

/*
 * Turns configured addresses and a store link into calls to Application::OpenURL. Start builds the
 * store link from the app's own identifier; the page openers share Open, which logs a warning for
 * an empty address instead of opening it.
 */
#include "services/social_community_controller.h"

#include "platform/device/application.h"
#include "platform/web/link_opener.h"

namespace OstraMobileAds {

CommunityController::CommunityController() : iOSAppID("") {}

void CommunityController::Start() {
  url = "market://details?id={0}";
  url.replace(url.find("{0}"), 3, Engine::Application::identifier());
}

void CommunityController::Open(const std::string& address, const char* what) {
  if (address.empty()) {
    Engine::Debug::LogWarning(std::string("No address is set for ") + what);
    return;
  }
  Engine::Application::OpenURL(address);
}

void CommunityController::RateGame() {
  // Empty until Start has filled it, so an earlier call stops here.
  if (url.empty()) {
    Engine::Debug::LogWarning("Unable to open URL, invalid OS");
    return;
  }
  Engine::Application::OpenURL(url);
}

void CommunityController::OpenYoutube() { Open(urlYoutube, "the video channel"); }

void CommunityController::OpenFacebook() { Open(facebookPage, "the social page"); }

void CommunityController::OpenInstagram() { Open(instagramPage, "the photo page"); }

void CommunityController::MoreGame() {
  // Either part missing leads to Open's usual warning, not a half-built address.
  if (storeWebHost.empty() || developerAccount.empty()) {
    Open("", "the developer listing");
    return;
  }
  Open(storeWebHost + "/store/apps/developer?id=" + developerAccount, "the developer listing");
}

}  // namespace OstraMobileAds

ENGINE_REGISTER_COMPONENT(OstraMobileAds::CommunityController, "OstraMobileAds.CommunityController")

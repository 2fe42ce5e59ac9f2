#pragma once
// The store rating page and the maker's pages (video channel, social pages, developer listing),
// opened with the engine's link opener. Every address is configuration set in content.
#include <string>

#include "platform/engine/engine.h"

namespace OstraMobileAds {

class CommunityController : public Engine::Component {
 public:
  CommunityController();

  // Nothing sets it.
  static inline Engine::Ref<CommunityController> instance;

  // Nothing reads these six.
  std::string IOSRatingURI;
  std::string RatingURLAndroid;
  std::string iOSAppID;
  std::string urlYoutube;
  std::string urlFacebook;
  std::string urlInstagram;
  std::string urlWebsite;
  std::string urlMoregames;
  // The store rating link, made on the first frame.
  std::string url;

  // The maker's pages that the unused operations open.
  std::string facebookPage;
  std::string instagramPage;
  std::string storeWebHost;
  std::string developerAccount;

  void OpenFacebook();
  void OpenYoutube();
  void OpenInstagram();
  void RateGame();
  void MoreGame();

  template <class D>
  static void Describe(D& d) {
    d.Field("IOSRatingURI", &CommunityController::IOSRatingURI);
    d.Field("RatingURLAndroid", &CommunityController::RatingURLAndroid);
    d.Field("iOSAppID", &CommunityController::iOSAppID);
    d.Field("urlYoutube", &CommunityController::urlYoutube);
    d.Field("urlFacebook", &CommunityController::urlFacebook);
    d.Field("urlInstagram", &CommunityController::urlInstagram);
    d.Field("urlWebsite", &CommunityController::urlWebsite);
    d.Field("urlMoregames", &CommunityController::urlMoregames);
    d.Field("facebookPage", &CommunityController::facebookPage);
    d.Field("instagramPage", &CommunityController::instagramPage);
    d.Field("storeWebHost", &CommunityController::storeWebHost);
    d.Field("developerAccount", &CommunityController::developerAccount);
    d.Method("OpenFacebook", &CommunityController::OpenFacebook);
    d.Method("OpenYoutube", &CommunityController::OpenYoutube);
    d.Method("OpenInstagram", &CommunityController::OpenInstagram);
    d.Method("RateGame", &CommunityController::RateGame);
    d.Method("MoreGame", &CommunityController::MoreGame);
  }

 protected:
  void Start() override;

 private:
  static void Open(const std::string& address, const char* what);
};

}  // namespace OstraMobileAds

#pragma once
// The social network's SDK: started when the component is created; log-in and link sharing are
// kept for the publisher kit (nothing in the game calls them).
#include <string>

#include "platform/engine/engine.h"

namespace OstraMobileAds {

class FacebookController : public Engine::Component {
 public:
  void Login();
  void Share();

  // The page a share points at; configuration.
  std::string shareContentUrl;

  template <class D>
  static void Describe(D& d) {
    d.Field("shareContentUrl", &FacebookController::shareContentUrl);
    d.Method("Login", &FacebookController::Login);
    d.Method("Share", &FacebookController::Share);
  }

 protected:
  void Awake() override;

 private:
  void InitCallback();
  void OnHideUnity(bool isGameShown);
};

}  // namespace OstraMobileAds

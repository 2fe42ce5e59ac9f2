#pragma once
// Stand-in for the social network's SDK: initialisation with an initialised callback and a hide
// callback (the SDK's own screens cover the game and uncover it), app activation, log-in with
// publish permissions, sharing a link, and the logged-in user's id.
//
// Answers come on the main thread at a later frame (see analytics_delivery.h). The log-in and
// share screens cover the game while they are up: the hide callback hears false when one opens
// and true when it closes. Every call is recorded in the current engine world. Settings: the
// "social" section of sdk_settings.json, then the environment:
//   RR_SOCIAL_INIT     "ok" or "fail"
//   RR_SOCIAL_LOGIN    "ok", "cancel" or "error"
//   RR_SOCIAL_SHARE    "ok", "cancel" or "error"
//   RR_SOCIAL_USER_ID  id of the user who logs in
//   RR_SOCIAL_POST_ID  id of a shared post ("" for a share without one)
//   RR_SOCIAL_LATENCY  seconds before an answer
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/context.h"
#include "platform/sdk/analytics_delivery.h"

namespace Engine::Sdk::Social {

struct LoginResult {
  bool cancelled = false;
  std::string error;  // empty unless the log-in failed
  bool loggedIn = false;
  std::string userId;
};

struct ShareResult {
  bool cancelled = false;
  std::string error;
  std::string postId;
};

struct SocialSettings {
  bool initFails = false;
  std::string login = "ok";
  std::string share = "ok";
  std::string userId = "100000000000001";
  std::string postId = "100000000000001_200000000000002";
  double latency = 0.1;
};

class SocialSdk : public Service {
 public:
  explicit SocialSdk(Context& ctx);
  static SocialSdk& Get() { return Context::Current().Get<SocialSdk>(); }

  SocialSettings& settings() { return settings_; }

  bool IsInitialized() const { return initialized_; }
  // `onInitComplete` runs once the SDK has answered (initialised or not, see IsInitialized);
  // `onHideUnity` whenever the SDK's screens cover (false) or uncover (true) the game.
  void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideUnity);
  void ActivateApp();
  void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                   std::function<void(const LoginResult&)> callback);
  void ShareLink(const std::string& contentUrl, const std::string& contentTitle, const std::string& contentDescription,
                 const std::string& photoUrl, std::function<void(const ShareResult&)> callback);
  bool IsLoggedIn() const { return loggedIn_; }
  // The logged-in user's id; empty when nobody is logged in.
  const std::string& CurrentUserId() const { return userId_; }

  // Records for tests: "Init", "ActivateApp", "LogInWithPublishPermissions", "ShareLink <url>".
  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<std::string>& sharedLinks() const { return shared_; }
  // Covers or uncovers the game as the SDK's own screens would (a stand-in knob).
  void CoverGame(bool gameShown);

 private:
  SocialSettings settings_;
  DelayedDelivery delivery_;
  std::vector<std::string> calls_;
  std::vector<std::string> shared_;
  std::function<void(bool)> onHide_;
  bool initialized_ = false;
  bool loggedIn_ = false;
  std::string userId_;
};

}  // namespace Engine::Sdk::Social

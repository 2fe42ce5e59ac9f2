/*
 * Simulates a social network: each call's outcome is picked from the settings when the call is
 * made, and a delivery queue reports it after the configured latency. The constructor settles
 * those settings, with environment values placed over the settings section. Log-in and sharing
 * depend on the flag set by Init's delayed answer, so a call made before it arrives ends in an
 * error result and is not held back. Both also use the hide callback kept by Init, to cover the
 * game and uncover it before the caller hears the answer.
 */
#include "platform/sdk/social.h"

#include <cstdlib>

#include "platform/engine/log.h"

namespace Engine::Sdk::Social {

namespace {

// An empty environment variable counts as unset, and with neither source present the default
// already in `out` stands. The check comes last, so it covers whichever source won: "Cancel" with
// a capital is logged and becomes "ok".
void ReadOutcome(const nlohmann::json& s, const char* key, const char* env, std::string& out) {
  if (auto it = s.find(key); it != s.end() && it->is_string()) out = it->get<std::string>();
  if (std::string v = Env(env); !v.empty()) out = v;
  if (out != "ok" && out != "cancel" && out != "error") {
    Debug::LogWarning(std::string("Social SDK setting ") + key + " \"" + out + "\" is not ok, cancel or error; using ok");
    out = "ok";
  }
}

}  // namespace

SocialSdk::SocialSdk(Context& ctx) : delivery_(ctx) {
  nlohmann::json s = ReadSettingsSection("social");
  std::string init = "ok";
  if (auto it = s.find("init"); it != s.end() && it->is_string()) init = it->get<std::string>();
  if (std::string v = Env("RR_SOCIAL_INIT"); !v.empty()) init = v;
  settings_.initFails = init == "fail";
  ReadOutcome(s, "login", "RR_SOCIAL_LOGIN", settings_.login);
  ReadOutcome(s, "share", "RR_SOCIAL_SHARE", settings_.share);
  ReadSetting(s, "social", "user_id", 256, settings_.userId);
  ReadSetting(s, "social", "post_id", 256, settings_.postId);
  // Unlike the outcomes above, a variable that is set but empty replaces the id here.
  if (const char* v = std::getenv("RR_SOCIAL_USER_ID")) settings_.userId = v;
  if (const char* v = std::getenv("RR_SOCIAL_POST_ID")) settings_.postId = v;
  ReadSetting(s, "social", "latency", 0.0, kMaxSettingSeconds, settings_.latency);
  EnvSeconds("RR_SOCIAL_LATENCY", settings_.latency);
}

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) {
  calls_.push_back("Init");
  onHide_ = std::move(onHideUnity);
  delivery_.Schedule(settings_.latency, [this, onInitComplete = std::move(onInitComplete)] {
    // Set before the callback runs, so the callback can read IsInitialized or start a log-in
    // straight away.
    initialized_ = !settings_.initFails;
    if (onInitComplete) onInitComplete();
  });
}

void SocialSdk::ActivateApp() {
  calls_.push_back("ActivateApp");
  if (!initialized_) Debug::LogWarning("Social SDK: ActivateApp before the SDK is initialised");
}

void SocialSdk::CoverGame(bool gameShown) {
  delivery_.Schedule(0, [this, gameShown] {
    if (onHide_) onHide_(gameShown);
  });
}

void SocialSdk::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                            std::function<void(const LoginResult&)> callback) {
  std::string call = "LogInWithPublishPermissions";
  for (const auto& p : permissions) call += " " + p;
  calls_.push_back(call);
  LoginResult r;
  if (!initialized_) {
    r.error = "the SDK is not initialised";
  } else if (settings_.login == "cancel") {
    r.cancelled = true;
  } else if (settings_.login == "error") {
    r.error = "log-in failed";
  } else {
    r.loggedIn = true;
    r.userId = settings_.userId;
  }
  if (initialized_) CoverGame(false);
  // `covered` keeps the state from the time of the call. If initialisation finishes during the
  // wait, no uncover is sent for a screen that never opened.
  delivery_.Schedule(settings_.latency, [this, r, covered = initialized_, callback = std::move(callback)] {
    // A cancelled or failed log-in leaves an earlier user logged in.
    if (r.loggedIn) {
      loggedIn_ = true;
      userId_ = r.userId;
    }
    if (covered && onHide_) onHide_(true);
    if (callback) callback(r);
  });
}

void SocialSdk::ShareLink(const std::string& contentUrl, const std::string& /*contentTitle*/,
                          const std::string& /*contentDescription*/, const std::string& /*photoUrl*/,
                          std::function<void(const ShareResult&)> callback) {
  calls_.push_back("ShareLink " + contentUrl);
  ShareResult r;
  if (!initialized_) {
    r.error = "the SDK is not initialised";
  } else if (settings_.share == "cancel") {
    r.cancelled = true;
  } else if (settings_.share == "error") {
    r.error = "sharing failed";
  } else {
    r.postId = settings_.postId;
    shared_.push_back(contentUrl);
  }
  if (initialized_) CoverGame(false);
  delivery_.Schedule(settings_.latency, [this, r, covered = initialized_, callback = std::move(callback)] {
    if (covered && onHide_) onHide_(true);
    if (callback) callback(r);
  });
}

}  // namespace Engine::Sdk::Social

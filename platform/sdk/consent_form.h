#pragma once
// Stand-in for the second ad network's user-messaging consent SDK: the consent information is
// updated from request parameters, then a consent form is loaded and shown, and its dismissal
// is reported.
//
// The form is a dialog on a canvas of its own (the root object "Consent Form", drawn above
// everything) with a "Consent" and a "Do not consent" button; either choice dismisses it without
// an error. A windowed run waits for the player's click. A headless run dismisses the form by
// itself after a short delay, as the "dismiss" setting says, so scripted runs go through.
// Answers come on the main thread at a later frame, after their latency of real time. Without a
// network (the device reports no reachability) the update fails, as the real one does.
//
// Settings: the "consent" section of sdk_settings.json, then the environment:
//   RR_CONSENT_UPDATE         "ok" or "fail": whether updating the consent information succeeds
//   RR_CONSENT_LOAD           "ok" or "fail": whether the form loads
//   RR_CONSENT_SHOW           "ok" or "fail": whether the form can be shown (a failure ends it with an error)
//   RR_CONSENT_REQUIRED       "1" or "0": whether the update reports that consent is required
//   RR_CONSENT_LATENCY        seconds before an update or a load answers
//   RR_CONSENT_DISMISS        "accept", "decline", "error" or "manual": what a shown form meets
//                             (default: "accept" in headless runs, "manual" in a window)
//   RR_CONSENT_DISMISS_DELAY  seconds a headless run leaves the form up before that
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/analytics_delivery.h"

namespace Engine::Sdk::Consent {

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

// Error codes of FormError.
inline constexpr int kInternalError = 1;
inline constexpr int kNetworkError = 2;
inline constexpr int kInvalidOperation = 3;
inline constexpr int kDismissedWithError = 4;

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus s);

// What happens to a form once it is up.
enum class Dismissal { Accept, Decline, Error, Manual };
std::optional<Dismissal> ParseDismissal(const std::string& text);

struct ConsentSettings {
  bool updateFails = false;
  bool loadFails = false;
  bool showFails = false;
  bool required = true;
  double latency = 0.3;                // seconds of real time
  std::optional<Dismissal> dismiss;    // unset: Accept when headless, Manual with a window
  double dismissDelay = 0.8;           // seconds of real time, headless only
};

class ConsentForm;

class ConsentInformation : public Service {
 public:
  explicit ConsentInformation(Context& ctx);
  ~ConsentInformation() override;
  static ConsentInformation& Get() { return Context::Current().Get<ConsentInformation>(); }

  ConsentSettings& settings() { return settings_; }
  // What a shown form meets in this world (the setting, or the default for the backend).
  Dismissal dismissal() const;

  // Asks for the current consent requirements; `onUpdated` gets an error or none.
  void Update(const ConsentRequestParameters& parameters, std::function<void(std::optional<FormError>)> onUpdated);
  ConsentStatus consentStatus() const { return status_; }
  bool IsConsentFormAvailable() const { return updated_ && !settings_.loadFails; }
  // Loads the form; needs a successful update first. `onLoaded` gets the form or an error.
  void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded);

  // The form on screen, or null.
  ConsentForm* shownForm() const { return shown_.get(); }
  // Every call in order ("Update tagForUnderAgeOfConsent=false", "LoadForm", "Show", "Consent"...).
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  friend class ConsentForm;
  void Record(std::string call) { calls_.push_back(std::move(call)); }

  Context& ctx_;
  ConsentSettings settings_;
  DelayedDelivery delivery_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool updated_ = false;
  std::shared_ptr<ConsentForm> shown_;
  std::vector<std::string> calls_;
};

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  explicit ConsentForm(ConsentInformation& owner) : owner_(&owner) {}

  // Puts the dialog up; `onDismissed` gets none once the player has chosen, or the error that
  // kept the form from being shown or ended it. A form is shown once.
  void Show(std::function<void(std::optional<FormError>)> onDismissed);
  // The player's two answers (the dialog's buttons call these).
  void Consent();
  void DoNotConsent();

  bool showing() const { return open_; }
  // The dialog's root object while it is up.
  GameObject* dialog() const { return dialog_.get(); }

 private:
  void BuildDialog();
  void Dismiss(std::optional<FormError> error, const char* call);

  ConsentInformation* owner_;
  bool used_ = false;
  bool open_ = false;
  std::function<void(std::optional<FormError>)> onDismissed_;
  Ref<GameObject> dialog_;
};

}  // namespace Engine::Sdk::Consent

#pragma once
// The consent step of the first scene: once per install the player is asked for advertising
// consent through the second ad network's consent form. Whatever happens (consent recorded on
// an earlier run, the form answered, any failure on the way) the step ends by firing
// `consentCallback` exactly once; the scene binds the start-up loader to it.
#include "platform/engine/engine.h"
#include "platform/sdk/consent_form.h"

namespace Pindle {

class CMP : public Engine::Component {
 public:
  // Present once the form has been dismissed without an error; only its presence is read.
  static constexpr const char* kConsentKey = "googleconsent";

  Engine::Event<> consentCallback;

  template <class D>
  static void Describe(D& d) {
    d.Field("consentCallback", &CMP::consentCallback);
  }

  // The step has ended (the completion has fired).
  bool finished() const { return finished_; }

 protected:
  void Start() override;

 private:
  void OnUpdated(const std::optional<Engine::Sdk::Consent::FormError>& error);
  void OnLoaded(std::shared_ptr<Engine::Sdk::Consent::ConsentForm> form,
                const std::optional<Engine::Sdk::Consent::FormError>& error);
  void OnDismissed(const std::optional<Engine::Sdk::Consent::FormError>& error);
  void Finish();

  bool finished_ = false;
};

}  // namespace Pindle

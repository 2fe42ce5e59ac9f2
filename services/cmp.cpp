/*
 * Runs the consent step as a chain of SDK answers: Start requests an information update, OnUpdated
 * loads the form, OnLoaded shows it and OnDismissed records the outcome. Each stage either starts
 * the next one or calls Finish, so an error on the way still ends the step. A key stored by an
 * earlier run skips the whole chain.
 */
#include "services/cmp.h"

#include "platform/prefs/player_prefs.h"

namespace Pindle {

using Engine::Sdk::Consent::ConsentForm;
using Engine::Sdk::Consent::ConsentInformation;
using Engine::Sdk::Consent::ConsentRequestParameters;
using Engine::Sdk::Consent::FormError;

namespace {
std::string ErrorText(const FormError& e) { return e.message + " (code " + std::to_string(e.errorCode) + ")"; }
}  // namespace

void CMP::Start() {
  if (Engine::PlayerPrefs::HasKey(kConsentKey)) {
    Finish();
    return;
  }
  ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  // The answers may come after this object is gone; they then do nothing.
  Engine::Ref<CMP> self(this);
  ConsentInformation::Get().Update(request, [self](std::optional<FormError> error) {
    if (self) self->OnUpdated(error);
  });
}

void CMP::OnUpdated(const std::optional<FormError>& error) {
  if (error) {
    Engine::Debug::LogError("Consent information update failed: " + ErrorText(*error));
    Finish();
    return;
  }
  // The form is loaded whether or not consent is reported as required.
  Engine::Ref<CMP> self(this);
  ConsentInformation::Get().LoadForm([self](std::shared_ptr<ConsentForm> form, std::optional<FormError> loadError) {
    if (self) self->OnLoaded(std::move(form), loadError);
  });
}

// A missing form counts as a failure even without an error, because the form is dereferenced
// below.
void CMP::OnLoaded(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error) {
  if (error || !form) {
    Engine::Debug::LogError("Consent form failed to load: " +
                            (error ? ErrorText(*error) : std::string("no form was given")));
    Finish();
    return;
  }
  Engine::Ref<CMP> self(this);
  form->Show([self](std::optional<FormError> dismissError) {
    if (self) self->OnDismissed(dismissError);
  });
}

void CMP::OnDismissed(const std::optional<FormError>& error) {
  // Only a dismissal without an error writes the key; after a failure the next run goes through
  // the chain again.
  if (!error) Engine::PlayerPrefs::SetInt(kConsentKey, 1);
  else Engine::Debug::LogError("Consent form dismissed with an error: " + ErrorText(*error));
  Finish();
}

void CMP::Finish() {
  // Exactly once, whatever the SDK does after.
  if (finished_) return;
  // Set before Invoke, so a listener that reads finished() already sees the step as ended.
  finished_ = true;
  consentCallback.Invoke();
}

}  // namespace Pindle

ENGINE_REGISTER_COMPONENT(Pindle::CMP, "Pindle.CMP")

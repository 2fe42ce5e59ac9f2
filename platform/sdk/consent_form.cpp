/*
 * Simulates asking the player for ad consent, from a settings-driven update through a loaded form
 * to the dialog and its answer. A successful Update must come before LoadForm, which makes a
 * ConsentForm good for a single Show. ConsentInformation holds the status, the settings and the
 * form now on screen; the form reaches them through its owner pointer, so the information object
 * must outlive it. Button clicks, the timed dismissal and the loss of the dialog all end in
 * Dismiss, which closes the form and queues its report. Callbacks go through delivery_ instead of
 * running inside the call that caused them.
 */
#include "platform/sdk/consent_form.h"

#include <algorithm>
#include <cctype>

#include "platform/device/screen.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"

namespace Engine::Sdk::Consent {

namespace {

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, so the lambda takes an unsigned
  // char; where char is signed, bytes above 127 would otherwise arrive as negative numbers.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "ok"/"fail" settings: true when the step is to fail.
void ReadFailure(const nlohmann::json& section, const char* key, const char* env, bool& fails) {
  // An unrecognised word warns and leaves fails as it was, so the default still holds. A missing
  // key or a value that is not a string is passed over silently.
  if (auto it = section.find(key); it != section.end() && it->is_string()) {
    std::string v = Lower(it->get<std::string>());
    if (v == "ok" || v == "fail") fails = v == "fail";
    else Debug::LogWarning(std::string("consent settings: ") + key + " must be \"ok\" or \"fail\"");
  }
  // The environment is read second and so wins: "fail" in the section followed by OK in the
  // variable lowers to "ok" and sets fails to false. An empty variable changes nothing.
  if (std::string v = Lower(Env(env)); !v.empty()) {
    if (v == "ok" || v == "fail") fails = v == "fail";
    else Debug::LogWarning(std::string(env) + " must be ok or fail: " + v);
  }
}

// Makes a UI object under parent, positioned by its centre because the pivot is fixed at one half.
// With equal anchors, size is the element's own size; anchors from {0, 0} to {1, 1} with a zero
// size stretch it over the parent, as the shade does.
GameObject* Element(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                    Vector2 size) {
  GameObject* g = GameObject::Create(name, true);
  g->transform()->SetParent(parent->transform(), false);
  RectTransform* rt = g->rectTransform();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return g;
}

Text* Label(const std::string& name, GameObject* parent, Vector2 position, Vector2 size, const std::string& text,
            int fontSize, Color color, FontStyle style = FontStyle::Normal) {
  GameObject* g = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  Text* t = g->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetFontStyle(style);
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  t->SetColor(color);
  // A button's label lies over its image, so it must not catch the pointer; the click has to reach
  // the button.
  t->raycastTarget = false;
  return t;
}

// Returns null after a warning when the sprite cannot be generated. Callers then keep their plain
// Image, so the dialog still works without rounded corners.
std::shared_ptr<Sprite> RoundedSprite(const char* color) {
  std::string error;
  auto sprite = SpriteFactory::Generate(
      {{"shape", "roundedRect"}, {"size", {120, 120}}, {"radius", 36}, {"color", color}, {"border", "auto"}}, error);
  if (!sprite) Debug::LogWarning("consent form: " + error);
  return sprite;
}

Button* MakeButton(const std::string& name, GameObject* parent, Vector2 position, const std::string& text,
                   const char* fill, Color textColor) {
  GameObject* g = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {720, 130});
  Image* img = g->AddComponent<Image>();
  if (auto sprite = RoundedSprite(fill)) {
    img->SetSprite(sprite);
    img->SetType(Image::Type::Sliced);
  }
  Button* b = g->AddComponent<Button>();
  b->SetTargetGraphic(img);
  Label("Text", g, {0, 0}, {700, 120}, text, 46, textColor, FontStyle::Bold);
  return b;
}

// Tells the form when its dialog goes away without an answer (its scene was unloaded, say).
class DialogGuard : public Component {
 public:
  std::function<void()> onLost;

 protected:
  void OnDestroy() override {
    // The callback is moved out and cleared before it runs, so it fires at most once and does not
    // depend on this component's member while it works.
    auto lost = std::move(onLost);
    onLost = nullptr;
    if (lost) lost();
  }
};

}  // namespace

const char* ConsentStatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

// Case is ignored. An unknown word gives nullopt, which lets the caller warn and keep the value it
// has.
std::optional<Dismissal> ParseDismissal(const std::string& text) {
  std::string v = Lower(text);
  if (v == "accept") return Dismissal::Accept;
  if (v == "decline") return Dismissal::Decline;
  if (v == "error") return Dismissal::Error;
  if (v == "manual") return Dismissal::Manual;
  return std::nullopt;
}

ConsentInformation::ConsentInformation(Context& ctx) : ctx_(ctx), delivery_(ctx) {
  // Settings are taken from the section first and from the environment after it, so the order of
  // these reads decides which one wins.
  nlohmann::json s = ReadSettingsSection("consent");
  ReadFailure(s, "update", "RR_CONSENT_UPDATE", settings_.updateFails);
  ReadFailure(s, "load", "RR_CONSENT_LOAD", settings_.loadFails);
  ReadFailure(s, "show", "RR_CONSENT_SHOW", settings_.showFails);
  if (auto it = s.find("required"); it != s.end() && it->is_boolean()) settings_.required = it->get<bool>();
  // A non-empty value other than "0" counts as true; an empty one keeps the section's value or the
  // default.
  if (std::string v = Env("RR_CONSENT_REQUIRED"); !v.empty()) settings_.required = v != "0";
  ReadSetting(s, "consent", "latency", 0.0, kMaxSettingSeconds, settings_.latency);
  EnvSeconds("RR_CONSENT_LATENCY", settings_.latency);
  // With "decline" in the section and a misspelt word in the environment, the warning is logged
  // and Decline stays.
  auto dismissal = [this](const std::string& v, const std::string& where) {
    if (auto d = ParseDismissal(v)) settings_.dismiss = d;
    else Debug::LogWarning(where + ": unknown dismissal " + v + " (accept, decline, error or manual)");
  };
  if (auto it = s.find("dismiss"); it != s.end() && it->is_string()) dismissal(it->get<std::string>(), "consent settings");
  if (std::string v = Env("RR_CONSENT_DISMISS"); !v.empty()) dismissal(v, "RR_CONSENT_DISMISS");
  ReadSetting(s, "consent", "dismiss_delay", 0.0, kMaxSettingSeconds, settings_.dismissDelay);
  EnvSeconds("RR_CONSENT_DISMISS_DELAY", settings_.dismissDelay);
}

ConsentInformation::~ConsentInformation() = default;

Dismissal ConsentInformation::dismissal() const {
  // An explicit setting wins in either mode, so a windowed run can also dismiss itself and a
  // headless one can wait.
  if (settings_.dismiss) return *settings_.dismiss;
  return ctx_.options().headless ? Dismissal::Accept : Dismissal::Manual;
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(std::optional<FormError>)> onUpdated) {
  Record(std::string("Update tagForUnderAgeOfConsent=") + (parameters.tagForUnderAgeOfConsent ? "true" : "false"));
  // The result and the status are settled at the call, and latency delays just the callback.
  // consentStatus() can therefore show the new value before onUpdated runs.
  std::optional<FormError> error;
  // Being offline is tested before the configured failure, so it gives kNetworkError even when
  // updateFails is set.
  if (Application::internetReachability() == Application::NetworkReachability::NotReachable)
    error = FormError{kNetworkError, "Error making request: the device is offline."};
  else if (settings_.updateFails)
    error = FormError{kInternalError, "Consent information could not be updated."};
  // A failed update leaves updated_ and status_ alone, so a form can still be loaded after an
  // earlier success. Obtained survives later updates: a player who has answered is not put back to
  // Required.
  if (!error) {
    updated_ = true;
    if (status_ != ConsentStatus::Obtained)
      status_ = settings_.required ? ConsentStatus::Required : ConsentStatus::NotRequired;
  }
  delivery_.Schedule(settings_.latency, [error, onUpdated = std::move(onUpdated)] {
    if (onUpdated) onUpdated(error);
  });
}

void ConsentInformation::LoadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) {
  Record("LoadForm");
  // Exactly one of form and error ends up set. The form must live in a shared_ptr because Show
  // calls shared_from_this.
  std::shared_ptr<ConsentForm> form;
  std::optional<FormError> error;
  if (!updated_) error = FormError{kInvalidOperation, "The consent information has not been updated."};
  else if (settings_.loadFails) error = FormError{kInternalError, "The consent form could not be loaded."};
  else form = std::make_shared<ConsentForm>(*this);
  delivery_.Schedule(settings_.latency, [form, error, onLoaded = std::move(onLoaded)] {
    if (onLoaded) onLoaded(form, error);
  });
}

void ConsentForm::Show(std::function<void(std::optional<FormError>)> onDismissed) {
  ConsentInformation& info = *owner_;
  info.Record("Show");
  std::optional<FormError> refused;
  // The first reason that applies is reported. Calling Show again on the form that is up gives
  // "already been shown", since used_ is tested before shown_.
  if (used_) refused = FormError{kInvalidOperation, "This consent form has already been shown."};
  else if (info.shown_) refused = FormError{kInvalidOperation, "Another consent form is on screen."};
  else if (info.settings_.showFails) refused = FormError{kInternalError, "The consent form could not be presented."};
  // Set before the refusal is handled, so a refused attempt uses the form up too; another try
  // needs a new form from LoadForm.
  used_ = true;
  if (refused) {
    info.delivery_.Schedule(0, [refused, onDismissed = std::move(onDismissed)] {
      if (onDismissed) onDismissed(refused);
    });
    return;
  }
  onDismissed_ = std::move(onDismissed);
  // This reference keeps the form alive while it is up, even if the caller drops its own. The
  // timer, the buttons and the guard hold weak references and depend on it.
  info.shown_ = shared_from_this();
  BuildDialog();
  Dismissal d = info.dismissal();
  if (d == Dismissal::Manual) return;
  std::weak_ptr<ConsentForm> weak = weak_from_this();
  info.delivery_.Schedule(info.settings_.dismissDelay, [weak, d] {
    auto form = weak.lock();
    // The form may have been answered or lost during the delay; the timer then does nothing.
    if (!form || !form->showing()) return;
    if (d == Dismissal::Accept) form->Consent();
    else if (d == Dismissal::Decline) form->DoNotConsent();
    else form->Dismiss(FormError{kDismissedWithError, "The consent form was closed with an error."}, "DismissError");
  });
}

void ConsentForm::Consent() {
  if (!showing()) return;
  // The status changes before Dismiss queues the report, so onDismissed finds Obtained. The
  // showing() test above makes a second click, or a click after the timer, do nothing.
  owner_->status_ = ConsentStatus::Obtained;
  Dismiss(std::nullopt, "Consent");
}

void ConsentForm::DoNotConsent() {
  if (!showing()) return;
  // Declining is an answer too: the choice is recorded and the form does not come back.
  owner_->status_ = ConsentStatus::Obtained;
  Dismiss(std::nullopt, "DoNotConsent");
}

// Closes the form and queues its report. The status is left to the callers, so an ending by error
// keeps it as it was.
void ConsentForm::Dismiss(std::optional<FormError> error, const char* call) {
  ConsentInformation& info = *owner_;
  info.Record(call);
  // shown_ may hold the last reference to this form, and resetting it below would then destroy the
  // object in the middle of this method.
  std::shared_ptr<ConsentForm> keep = shared_from_this();
  open_ = false;
  if (GameObject* g = dialog_.get()) {
    // Destroying the dialog runs the guard's OnDestroy, so its callback is cleared first; an
    // answered form must not also be reported as lost.
    if (auto* guard = g->GetComponent<DialogGuard>()) guard->onLost = nullptr;
    Destroy(g);
  }
  dialog_.Reset();
  // Cleared before the report is queued, so the callback can show another form without being
  // refused.
  if (info.shown_.get() == this) info.shown_.reset();
  auto done = std::move(onDismissed_);
  onDismissed_ = nullptr;
  info.delivery_.Schedule(0, [error, done = std::move(done)] {
    if (done) done(error);
  });
}

void ConsentForm::BuildDialog() {
  GameObject* root = GameObject::Create("Consent Form", true);
  RectTransform* rt = root->rectTransform();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 30000;  // over every canvas of the game
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1080, 1920};
  scaler->matchWidthOrHeight = 0.5f;
  canvas->UpdateRootRect();
  // The buttons need an event system to receive clicks. One is added just when none is current,
  // and it sits on the root so that it goes away with the dialog.
  if (!EventSystem::current()) root->AddComponent<EventSystem>();

  // The dimmed game behind takes no taps while the form is up.
  GameObject* shade = Element("Shade", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  shade->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.6f));

  // The panel spans -560 to 560 from its centre, and the rows below must fit without overlap:
  // title 350 to 490, body -80 to 340, Consent -275 to -145, Do not consent -445 to -315.
  GameObject* dialog = Element("Dialog", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {920, 1120});
  Image* panel = dialog->AddComponent<Image>();
  if (auto sprite = RoundedSprite("#FFFFFF")) {
    panel->SetSprite(sprite);
    panel->SetType(Image::Type::Sliced);
  }
  const Color ink(0.13f, 0.15f, 0.2f, 1);
  Label("Title", dialog, {0, 420}, {820, 140}, "This app asks for your consent", 56, ink, FontStyle::Bold);
  Label("Body", dialog, {0, 130}, {800, 420},
        "Ads keep this game free. With your consent, our advertising partners may use data from this device, "
        "such as its advertising identifier, to choose the ads you see and to measure how they do.",
        38, Color(0.3f, 0.33f, 0.4f, 1));
  std::weak_ptr<ConsentForm> weak = weak_from_this();
  MakeButton("Consent", dialog, {0, -210}, "Consent", "#2F6FE4", Color::white())->onClick().AddListener([weak] {
    if (auto f = weak.lock()) f->Consent();
  });
  MakeButton("Do not consent", dialog, {0, -380}, "Do not consent", "#E6E9F0", ink)->onClick().AddListener([weak] {
    if (auto f = weak.lock()) f->DoNotConsent();
  });

  auto* guard = root->AddComponent<DialogGuard>();
  guard->onLost = [weak] {
    auto f = weak.lock();
    if (!f || !f->showing()) return;
    // The dialog is already being destroyed here, so the reference is dropped first; Dismiss then
    // finds no dialog and skips its own Destroy.
    f->dialog_.Reset();
    f->Dismiss(FormError{kDismissedWithError, "The consent form went away before an answer."}, "DismissError");
  };
  dialog_.Reset(root);
  // Set last, so showing() stays false until the whole tree and its guard exist.
  open_ = true;
}

}  // namespace Engine::Sdk::Consent

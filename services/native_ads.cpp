/*
 * Runs one view's load, apply and refresh cycle. LoadNativeAds starts a request whose callback
 * only stores the ad and raises `nativeAdLoaded`; Update picks that flag up once a screen wants
 * the view, and ApplyAd fills the widgets and schedules the next load. A failed request returns to
 * LoadNativeAds through a delayed retry. `isShowNativeAds` records the screen's wish, while
 * `nativeAdsIsShowing` records that the view was switched on.
 */
#include "services/native_ads.h"

#include <algorithm>
#include <cmath>

#include "platform/runner/screen_audit.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/bridge_controller.h"

using Zelvane::Bridge::BridgeController;

namespace Scripts {

namespace {

BridgeController* Facade() { return BridgeController::instance.get(); }

// Seconds double with each failure and level off at the sixth. The counter is raised before the
// call, so the first failure waits 2 s, the third 8 s, and the sixth and later ones 64 s.
float RetryDelay(int failures) { return static_cast<float>(std::pow(2.0, std::min(6, std::max(0, failures)))); }

// The views on screen, for the screen audit.
const bool g_audit = [] {
  Engine::ScreenAudit::AddAdSource([](std::vector<Engine::ScreenAudit::Ad>& out) {
    for (NativeAds* v : Engine::FindObjectsOfType<NativeAds>()) {
      Engine::GameObject* view = v->nativeAds.get();
      if (!view || !view->activeInHierarchy() || !view->rectTransform()) continue;
      out.push_back({"Native " + v->gameObject()->name(), Engine::RectTransformUtility::ScreenRect(view->rectTransform()),
                     Engine::Ref<Engine::GameObject>(view), false});
    }
  });
  return true;
}();

}  // namespace

NativeAds::NativeAds() : timed_(this) { idTest = Engine::Sdk::SecondNetwork::SampleNativeUnit; }

void NativeAds::Awake() {
  if (!instance) instance.Reset(this);
  ViewOn(false);
  isShowNativeAds = false;
  for (Engine::Text* t : {txtTitle.get(), txtDescription.get(), txtButton.get()})
    if (t) t->SetText("");
  for (Engine::RawImage* img : {rawMainImage.get(), rawIconImage.get()})
    if (img) img->SetTexture(nullptr);
  // Loading begins before any screen wants the view; an early ad waits in `nativeAdAdmob` until
  // DisplayNativeAds(true).
  LoadNativeAds();
}

void NativeAds::OnDestroy() {
  // The timed calls capture a raw pointer to this view, so none may stay pending after it is
  // destroyed.
  timed_.CancelAll();
  loader_.reset();
}

void NativeAds::ViewOn(bool on) {
  if (nativeAds) nativeAds->SetActive(on);
}

bool NativeAds::HasPicture() const {
  Engine::RawImage* img = isIconNative ? rawIconImage.get() : rawMainImage.get();
  return img && img->texture();
}

void NativeAds::LoadNativeAds() {
  BridgeController* f = Facade();
  if (!f) {
    Engine::Debug::LogWarning("NativeAds: no services facade; no native ad is asked for");
    return;
  }
  // No timer is set when this returns, so loading resumes only with another call to LoadNativeAds.
  if (!f->CanShowNative()) return;
  Engine::Debug::Log("request native ad");
  Engine::Sdk::SecondNetwork::Get();  // the loader talks to the network's SDK
  loader_ = std::make_shared<Engine::Sdk::SnNativeAdLoader>(adUnitId);
  Engine::Ref<NativeAds> self(this);
  loader_->OnAdFailedToLoad.AddListener([self](Engine::Sdk::SnLoadAdError e) {
    if (!self) return;
    Engine::Debug::Log("Native ad failed to load: " + e.Message);
    ++self->retryAttemptNative;
    NativeAds* raw = self.get();
    self->timed_.Invoke("LoadNativeAds", RetryDelay(self->retryAttemptNative), [raw] { raw->LoadNativeAds(); });
  });
  loader_->OnNativeAdLoaded.AddListener([self](std::shared_ptr<Engine::Sdk::SnNativeAd> ad) {
    if (!self) return;
    Engine::Debug::Log("Native ad loaded.");
    // Drops a retry that is still pending. The next refresh is scheduled in ApplyAd, not here, so
    // an ad that no screen wants does not lead to further requests.
    self->timed_.CancelAll();
    self->nativeAdAdmob = std::move(ad);
    self->nativeAdLoaded = true;
    self->retryAttemptNative = 0;
  });
  loader_->LoadAd(Engine::Sdk::SnAdRequest{});
  nativeAdLoaded = false;
}

void NativeAds::StopRequest() { timed_.CancelAll(); }

void NativeAds::Update() {
  if (!nativeAdLoaded || !isShowNativeAds) return;
  // Lowered before applying, so one loaded ad is applied once and not on every frame.
  nativeAdLoaded = false;
  ApplyAd();
}

void NativeAds::ApplyAd() {
  if (!nativeAdAdmob) return;
  auto images = nativeAdAdmob->GetImageTextures();
  // The first image goes to both widgets, and HasPicture then checks the one chosen by
  // `isIconNative`. Without images both textures become null, which leads to the branch that hides
  // the view.
  std::shared_ptr<Engine::Texture2D> picture = images.empty() ? nullptr : images.front();
  if (rawMainImage) rawMainImage->SetTexture(picture);
  if (rawIconImage) rawIconImage->SetTexture(picture);
  if (txtTitle) txtTitle->SetText(nativeAdAdmob->GetHeadlineText());
  if (txtDescription) txtDescription->SetText(nativeAdAdmob->GetBodyText());
  if (txtButton) txtButton->SetText(nativeAdAdmob->GetCallToActionText());
  if (nativeAdAdmob->RegisterCallToActionObject(nativeAds.get()))
    Engine::Debug::Log("Success to register action ad asset");
  else
    Engine::Debug::Log("Handle failure to register ad asset");
  if (isShowNativeAds && HasPicture()) {
    nativeAdsIsShowing = true;
    ViewOn(true);
  } else if (nativeAdsIsShowing) {
    // A refresh without a picture takes the view off rather than leave an empty card up.
    nativeAdsIsShowing = false;
    ViewOn(false);
  }
  Engine::Debug::Log("native ad store: " + nativeAdAdmob->GetPrice());
  BridgeController* f = Facade();
  NativeAds* raw = this;
  timed_.Invoke("LoadNativeAds", f ? f->TimeRefreshNative() : 15.0f, [raw] { raw->LoadNativeAds(); });
}

void NativeAds::DisplayNativeAds(bool enable) {
  ViewOn(false);
  BridgeController* f = Facade();
  if (!f || !f->CheckLevelShowAds(f->LevelShowAds())) return;
  if (!enable) {
    nativeAdsIsShowing = false;
    isShowNativeAds = false;
    ViewOn(false);
    return;
  }
  // Without a picture only the wish is recorded here; Update and ApplyAd switch the view on when
  // an ad arrives.
  isShowNativeAds = true;
  if (HasPicture()) {
    nativeAdsIsShowing = true;
    ViewOn(true);
  }
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::NativeAds, "_Scripts.NativeAds")

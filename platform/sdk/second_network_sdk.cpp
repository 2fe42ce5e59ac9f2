/*
 * Plays an ad network within one engine world: requests are recorded, given an outcome at once and
 * answered later through the delivery queue. A full-screen load hands out an ad object whose
 * Show() goes back to the network, which keeps one ad showing at a time and lets the placeholder
 * draw it. A banner view holds a box in the placeholder from its construction and turns it visible
 * when a load fills. Loads depend on the start flag, so Initialize must have been answered before
 * they are requested. Queued work refers to ads, views and loaders weakly, so it does not keep
 * them alive.
 */
#include "platform/sdk/second_network_sdk.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/sdk/ad_placeholder.h"
#include "platform/ui/graphic.h"

namespace Engine::Sdk {

namespace {

const Color kAccent{0.95f, 0.55f, 0.15f, 1};

// Get makes the placeholder if the world has none yet, so this is for the paths that are about to
// draw; clean-up paths use ExistingPlaceholder.
AdPlaceholder* Placeholder() {
  Context* c = Context::CurrentOrNull();
  return c ? &c->Get<AdPlaceholder>() : nullptr;
}

// During the world's end the placeholder may be gone already; never make it then.
AdPlaceholder* ExistingPlaceholder() {
  Context* c = Context::CurrentOrNull();
  return c ? c->Find<AdPlaceholder>() : nullptr;
}

Color Hue(float h) {
  h = h - std::floor(h);
  float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
  auto c = [](float v) { return std::clamp(v, 0.0f, 1.0f) * 0.75f + 0.15f; };
  return {c(r), c(g), c(b), 1};
}

// A picture of its own for each ad: a diagonal wash with a pale disc.
std::shared_ptr<Texture2D> MakePicture(int w, int h, float hue) {
  auto tex = std::make_shared<Texture2D>(w, h);
  Color a = Hue(hue), b = Hue(hue + 0.12f);
  // The disc scales with the shorter side: a 320 by 168 picture gets a centre at (224, 92.4) and a
  // radius of about 47 pixels.
  float cx = w * 0.7f, cy = h * 0.55f, radius = std::min(w, h) * 0.28f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The mean of two fractions that each stay below 1, so the wash runs from a in the first
      // corner almost to b in the opposite one.
      float t = (static_cast<float>(x) / w + static_cast<float>(y) / h) / 2;
      Color c = Color::Lerp(a, b, t);
      float dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy < radius * radius) c = Color::Lerp(c, Color::white(), 0.6f);
      tex->SetPixel(x, y, c);
    }
  tex->Apply();
  return tex;
}

// Tells the network when the app goes to the background and comes back.
class AppStateWatcher : public Component {
 protected:
  void OnApplicationPause(bool paused) override {
    if (SecondNetwork* sn = SecondNetwork::Find())
      sn->NotifyAppState(paused ? SnAppState::Background : SnAppState::Foreground);
  }
};

}  // namespace

const char* SnAppStateName(SnAppState s) { return s == SnAppState::Background ? "Background" : "Foreground"; }

std::string SnAdError::ToString() const {
  return "Code: " + std::to_string(Code) + ", Message: " + Message + ", Domain: " + Domain;
}

std::string SnResponseInfo::ToString() const {
  return "{ResponseId: " + ResponseId + ", Adapter: " + AdapterClassName + "}";
}

// Not virtual: called through an SnAdError reference, the base version runs and the response is
// left out.
std::string SnLoadAdError::ToString() const { return SnAdError::ToString() + ", Response: " + Response.ToString(); }

SecondNetwork* SecondNetwork::Find() {
  Context* c = Context::CurrentOrNull();
  return c ? c->Find<SecondNetwork>() : nullptr;
}

SecondNetwork::SecondNetwork(Context& ctx)
    : ctx_(ctx), outcomes_({"app_open", "interstitial", "banner", "native"}), delivery_(ctx) {
  nlohmann::json s = ReadSettingsSection("second_network");
  ReadSetting(s, "second_network", "init_latency", 0.0, kMaxSettingSeconds, settings_.initLatency);
  ReadSetting(s, "second_network", "collapse_after", 0.0, kMaxSettingSeconds, settings_.collapseAfter);
  ReadSetting(s, "second_network", "native_images", 0, kMaxNativeImages, settings_.nativeImages);
  // The environment is read after the settings section, so a valid value there has the last word.
  EnvSeconds("RR_SECOND_NETWORK_INIT_LATENCY", settings_.initLatency);
  if (std::string v = Env("RR_SECOND_NETWORK_NATIVE_IMAGES"); !v.empty()) {
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // The whole text must be a number in range: "3" is taken, while "3x", "-1" and "9" are warned
    // about and leave the earlier value. Text without digits fails too, because end then stays at
    // its first character.
    if (end && *end == '\0' && n >= 0 && n <= kMaxNativeImages) settings_.nativeImages = static_cast<int>(n);
    else Debug::LogWarning("RR_SECOND_NETWORK_NATIVE_IMAGES is not a count: " + v);
  }
  outcomes_.Read(s, "second_network", "RR_SECOND_NETWORK");
  hook_ = ctx_.AddFrameHook(FramePhase::FrameStart, -94, [this] { Tick(); });
}

// The hook's function captures this, so it must not outlive the service.
SecondNetwork::~SecondNetwork() { ctx_.RemoveFrameHook(hook_); }

// ---- start and app state ----------------------------------------------------------------------

void SecondNetwork::SetAppPauseOnBackground(bool pause) {
  calls_.push_back(std::string("SetAppPauseOnBackground ") + (pause ? "true" : "false"));
  pauseOnBackground_ = pause;
}

void SecondNetwork::SetRaiseAdEventsOnMainThread(bool raise) {
  calls_.push_back(std::string("SetRaiseAdEventsOnMainThread ") + (raise ? "true" : "false"));
  raiseOnMainThread_ = raise;
}

// SetRaiseAdEventsOnMainThread(true) has to come before this call to keep the warning away; the
// start itself goes on either way.
void SecondNetwork::Initialize(std::function<void(const SnInitializationStatus&)> onComplete) {
  calls_.push_back("Initialize");
  // The stand-in answers on the main thread either way; say so when the game did not ask for it.
  if (!raiseOnMainThread_)
    Debug::LogWarning("Second network: ad events are not asked for on the main thread");
  // Only the first call waits for the start latency. Later ones ask for no delay but still go
  // through the queue, so their callback does not run inside the call.
  double latency = initStarted_ ? 0 : settings_.initLatency;
  initStarted_ = true;
  Deliver(latency, [this, onComplete = std::move(onComplete)] {
    // Set before the callback, so that loads requested from inside it already count as started.
    initialized_ = true;
    if (onComplete) onComplete(SnInitializationStatus{});
  });
}

int SecondNetwork::AddAppStateListener(std::function<void(SnAppState)> fn) {
  // The watcher object is made with the first listener and shared by later ones. It must survive
  // scene changes, or pauses would stop being reported after the next scene load.
  if (!watcher_) {
    GameObject* g = GameObject::Create("Second Network App State");
    g->AddComponent<AppStateWatcher>();
    DontDestroyOnLoad(g);
    watcher_.Reset(g);
  }
  // Ids start at 1 and are not reused, so removing a stale id cannot take away another listener.
  int id = nextListener_++;
  appStateListeners_.emplace_back(id, std::move(fn));
  return id;
}

void SecondNetwork::RemoveAppStateListener(int id) {
  std::erase_if(appStateListeners_, [id](auto& l) { return l.first == id; });
}

void SecondNetwork::NotifyAppState(SnAppState state) {
  calls_.push_back(std::string("AppState ") + SnAppStateName(state));
  Deliver(0, [this, state] {
    // The list is read when the answer runs, not when the state changed. The copy lets a listener
    // add or remove listeners during the round; one removed by an earlier listener in the same
    // round is still called.
    auto copy = appStateListeners_;
    for (auto& [id, fn] : copy)
      if (fn) fn(state);
  });
}

// ---- loads ------------------------------------------------------------------------------------

size_t SecondNetwork::Record(const std::string& format, const std::string& unit, const SnAdRequest& request) {
  // The index is handed out rather than a pointer, because the vector may move its elements as it
  // grows while the load waits. An answeredAt of -1 marks a load that is still waiting.
  loads_.push_back({format, unit, Time::timeAsDouble(), -1, "", request});
  return loads_.size() - 1;
}

void SecondNetwork::Answer(size_t record, const std::string& outcome) {
  if (record < loads_.size()) {
    loads_[record].answeredAt = Time::timeAsDouble();
    loads_[record].outcome = outcome;
  }
}

LoadOutcome SecondNetwork::NextLoad(const std::string& format, bool& notStarted) {
  // Judged when the load is requested: one made before the start has finished fails even if the
  // start finishes before its answer. Such a load does not ask outcomes_ for an outcome.
  notStarted = !initialized_;
  return notStarted ? LoadOutcome::Error : outcomes_.NextLoad(format);
}

SnLoadAdError SecondNetwork::LoadError(LoadOutcome outcome, bool notStarted, int serial) {
  SnLoadAdError e;
  // An unfinished start takes precedence over the outcome passed in; otherwise whatever is not
  // NoFill is reported as a network error.
  if (notStarted) {
    e.Code = 0;
    e.Message = "The SDK has not finished its start.";
  } else if (outcome == LoadOutcome::NoFill) {
    e.Code = 3;
    e.Message = "No fill.";
  } else {
    e.Code = 2;
    e.Message = "Network error.";
  }
  e.Response.ResponseId = "sn-response-" + std::to_string(serial);
  return e;
}

SnAdValue SecondNetwork::PaidValue(const std::string& format) const {
  SnAdValue v;
  // Micros are millionths of the currency: a revenue of 0.0123 becomes 12300. Rounding matters,
  // since the product may land just below the whole number and a plain cast would lose one micro.
  v.Value = static_cast<int64_t>(std::llround(outcomes_.behaviour(format).revenue * 1e6));
  return v;
}

template <class Ad>
void SecondNetwork::LoadFullScreen(const std::string& format, const std::string& unit, const SnAdRequest& request,
                                   std::function<void(std::shared_ptr<Ad>, std::optional<SnLoadAdError>)> onLoaded) {
  // Record, outcome and serial are settled now and only the answer waits, so overlapping loads
  // take their outcomes in the order they were requested.
  size_t record = Record(format, unit, request);
  bool notStarted = false;
  LoadOutcome outcome = NextLoad(format, notStarted);
  int serial = ++serial_;
  Deliver(outcomes_.behaviour(format).latency, [this, unit, record, outcome, notStarted, serial,
                                                onLoaded = std::move(onLoaded)] {
    // Comes before the callback check, so that the record is completed for a load without a
    // callback too.
    Answer(record, notStarted ? "not_started" : LoadOutcomeName(outcome));
    if (!onLoaded) return;
    // The callback sees one of three pairs: no ad with an error, neither of the two, or an ad
    // without an error. A caller therefore cannot take a missing error for a loaded ad.
    if (notStarted || outcome == LoadOutcome::NoFill || outcome == LoadOutcome::Error)
      onLoaded(nullptr, LoadError(outcome, notStarted, serial));
    else if (outcome == LoadOutcome::Nothing)
      onLoaded(nullptr, std::nullopt);
    else
      onLoaded(std::make_shared<Ad>(unit, serial), std::nullopt);
  });
}

void SecondNetwork::LoadAppOpenAd(const std::string& unit, const SnAdRequest& request, AppOpenLoaded onLoaded) {
  calls_.push_back("LoadAppOpenAd " + unit);
  LoadFullScreen<SnAppOpenAd>("app_open", unit, request, std::move(onLoaded));
}

void SecondNetwork::LoadInterstitialAd(const std::string& unit, const SnAdRequest& request,
                                       InterstitialLoaded onLoaded) {
  calls_.push_back("LoadInterstitialAd " + unit);
  LoadFullScreen<SnInterstitialAd>("interstitial", unit, request, std::move(onLoaded));
}

std::vector<SecondNetwork::LoadRecord> SecondNetwork::LoadsOf(const std::string& format) const {
  std::vector<LoadRecord> out;
  for (auto& r : loads_)
    if (r.format == format) out.push_back(r);
  return out;
}

// ---- full-screen ads --------------------------------------------------------------------------

SnResponseInfo SnFullScreenAd::GetResponseInfo() const {
  SnResponseInfo r;
  r.ResponseId = "sn-response-" + std::to_string(serial_);
  return r;
}

void SnFullScreenAd::Show() {
  // shared_from_this needs an ad that is owned by a shared_ptr, as the loads create it. Without a
  // network in the current world the call does nothing and raises no event.
  if (SecondNetwork* sn = SecondNetwork::Find()) sn->ShowFullScreen(shared_from_this());
}

void SnFullScreenAd::Destroy() {
  if (destroyed_) return;
  // Set first, because queued events check this flag: after Destroy() no closed event follows,
  // even for an ad that was on the screen.
  destroyed_ = true;
  if (!showing_) return;
  showing_ = false;
  if (AdPlaceholder* p = ExistingPlaceholder()) p->RemoveFullScreen(screen_);
  // Frees the slot for the next ad, but only if this ad holds it. The slot may be the last owner
  // of this object, so no member may be touched afterwards.
  if (SecondNetwork* sn = SecondNetwork::Find(); sn && sn->showing_.get() == this) sn->showing_.reset();
}

void SecondNetwork::ShowFullScreen(const std::shared_ptr<SnFullScreenAd>& ad) {
  calls_.push_back("Show " + ad->format_ + " " + ad->unit_);
  std::weak_ptr<SnFullScreenAd> weak = ad;
  // Failures are queued like the other events, so a handler does not run inside Show(). An ad that
  // is already destroyed gets no event at all.
  auto fail = [this, weak](int code, const std::string& message) {
    SnAdError e;
    e.Code = code;
    e.Message = message;
    Deliver(0, [weak, e] {
      if (auto a = weak.lock(); a && !a->destroyed_) a->OnAdFullScreenContentFailed.Invoke(e);
    });
  };
  if (ad->destroyed_ || ad->shown_) {
    fail(5, "The ad has been shown already.");
    return;
  }
  // Checked before shown_ is set: an ad refused because another is showing stays unused and can be
  // shown later.
  if (showing_) {
    fail(6, "Another full-screen ad is showing.");
    return;
  }
  // Set before the outcome is known, so a display failure uses the ad up as well: the first Show()
  // reports code 4, and a second one code 5.
  ad->shown_ = true;
  if (outcomes_.NextShow(ad->format_, false) == ShowOutcome::DisplayFailure) {
    fail(4, "The ad could not be shown.");
    return;
  }
  // This strong reference keeps the ad alive while it is on the screen, even if the game drops its
  // own. Closing or Destroy() releases it.
  showing_ = ad;
  ad->showing_ = true;
  SnAdValue value = PaidValue(ad->format_);
  Deliver(0, [weak, value] {
    // The lock keeps the ad alive through all three events, and the flag is checked again after
    // each because a handler may call Destroy().
    auto a = weak.lock();
    if (!a || a->destroyed_) return;
    a->OnAdFullScreenContentOpened.Invoke();
    if (a->destroyed_) return;
    a->OnAdImpressionRecorded.Invoke();
    if (a->destroyed_) return;
    a->OnAdPaid.Invoke(value);
  });
  AdPlaceholder::FullScreenSpec spec;
  spec.network = "Second network";
  spec.format = ad->format_ == "app_open" ? "App open" : "Interstitial";
  spec.seconds = outcomes_.behaviour(ad->format_).showSeconds;
  spec.accent = kAccent;
  spec.onClosed = [this, weak] {
    auto a = weak.lock();
    // The comparison protects an ad that has taken the slot since. The slot is freed before the
    // closed event is queued, so a handler of that event can show the next ad straight away.
    if (showing_ == a) showing_.reset();
    if (!a) return;
    a->showing_ = false;
    Deliver(0, [weak] {
      if (auto b = weak.lock(); b && !b->destroyed_) b->OnAdFullScreenContentClosed.Invoke();
    });
  };
  spec.onClicked = [this, weak] {
    Deliver(0, [weak] {
      if (auto b = weak.lock(); b && !b->destroyed_) b->OnAdClicked.Invoke();
    });
  };
  ad->screen_ = Placeholder()->ShowFullScreen(std::move(spec));
}

// The check on showing_ comes first, so the placeholder is neither made nor pressed when this
// network has no ad up.
bool SecondNetwork::PressClose() { return showing_ && Placeholder()->PressClose(); }

// ---- banner views -----------------------------------------------------------------------------

SnAdSize SecondNetwork::PortraitAnchoredAdaptiveBannerSize(int widthDp) {
  SnAdSize s;
  s.Width = widthDp;
  // 15 percent of the width, kept between 50 and 90: a width of 360 gives 54, 320 gives 48 and is
  // raised to 50, and 720 gives 108 and is cut to 90.
  s.Height = std::clamp(static_cast<int>(std::lround(widthDp * 0.15)), 50, 90);
  s.Adaptive = true;
  return s;
}

int SecondNetwork::FullWidthDp() {
  // The reverse of the scaling in SnBannerView::Place: 1080 pixels at a density of 3 are 360
  // points.
  return static_cast<int>(std::lround(static_cast<float>(Engine::Screen::width()) / AdPlaceholder::Density()));
}

std::shared_ptr<SnBannerView> SecondNetwork::CreateBannerView(const std::string& unit, SnAdSize size,
                                                              SnAdPosition position) {
  calls_.push_back("CreateBannerView " + unit);
  auto view = std::make_shared<SnBannerView>(unit, size, position);
  std::erase_if(banners_, [](auto& w) { return w.expired(); });
  // Held weakly, so the caller must keep the returned view; once its last owner lets go, the
  // destructor takes the box away. Dead entries are dropped here to keep the list from growing.
  banners_.push_back(view);
  return view;
}

std::vector<std::shared_ptr<SnBannerView>> SecondNetwork::bannerViews() const {
  std::vector<std::shared_ptr<SnBannerView>> out;
  for (auto& w : banners_)
    if (auto v = w.lock(); v && !v->destroyed()) out.push_back(v);
  return out;
}

SnBannerView::SnBannerView(std::string unit, SnAdSize size, SnAdPosition position)
    : unit_(std::move(unit)), size_(size), position_(position) {
  AdPlaceholder::BoxSpec spec;
  spec.title = "Banner";
  spec.detail = "Second network ad - loading";
  spec.background = {0.3f, 0.22f, 0.12f, 1};
  spec.accent = kAccent;
  // The box id must be known before Place(), which moves that box. This is the one place where a
  // view may make the placeholder; its other methods only use an existing one.
  box_ = Placeholder()->AddBox(std::move(spec));
  Place();
}

SnBannerView::~SnBannerView() {
  if (!destroyed_)
    if (AdPlaceholder* p = ExistingPlaceholder()) p->RemoveBox(box_);
}

void SnBannerView::Place() {
  AdPlaceholder* p = ExistingPlaceholder();
  if (!p) return;
  // Sizes are in points and the box is in pixels, with y counted from the top. On a 1080 by 2400
  // screen of density 3, a bottom banner of 360 by 54 is 162 high at y 2238; expanded it takes 280
  // points, so 840 pixels at y 1560. Call this again whenever expanded_ changes.
  float d = AdPlaceholder::Density();
  float w = size_.Width * d;
  float h = static_cast<float>(expanded_ ? ExpandedHeightDp(size_.Height) : size_.Height) * d;
  float x = (static_cast<float>(Engine::Screen::width()) - w) / 2;
  float y = position_ == SnAdPosition::Bottom ? static_cast<float>(Engine::Screen::height()) - h : 0;
  p->SetBoxRect(box_, {x, y, w, h});
}

SnResponseInfo SnBannerView::GetResponseInfo() const {
  SnResponseInfo r;
  // The serial is that of the last load that filled; before the first one it is 0.
  r.ResponseId = "sn-banner-response-" + std::to_string(serial_);
  return r;
}

void SnBannerView::LoadAd(const SnAdRequest& request) {
  if (destroyed_) return;
  if (SecondNetwork* sn = SecondNetwork::Find()) sn->LoadBannerView(shared_from_this(), request);
}

void SnBannerView::Show() {
  if (destroyed_) return;
  visible_ = true;
  // Before a load has filled, only the wish is kept in visible_; the load's answer then reads it
  // and shows the box.
  if (AdPlaceholder* p = ExistingPlaceholder(); p && loaded_) p->SetBoxVisible(box_, true);
}

void SnBannerView::Hide() {
  if (destroyed_) return;
  visible_ = false;
  if (AdPlaceholder* p = ExistingPlaceholder()) p->SetBoxVisible(box_, false);
}

void SnBannerView::Destroy() {
  if (destroyed_) return;
  // Also silences a load still under way, whose answer checks this flag before it touches the
  // view.
  destroyed_ = true;
  if (AdPlaceholder* p = ExistingPlaceholder()) p->RemoveBox(box_);
}

bool SnBannerView::Collapse() {
  if (!expanded_ || destroyed_) return false;
  // Cleared before Place(), which picks the height from it. It also makes a second call return
  // false, so the closed event is queued once per expansion, whether the button or Tick() folds
  // the banner.
  expanded_ = false;
  Place();
  if (AdPlaceholder* p = ExistingPlaceholder()) p->SetBoxButton(box_, "", nullptr);
  if (SecondNetwork* sn = SecondNetwork::Find()) {
    std::weak_ptr<SnBannerView> weak = shared_from_this();
    sn->Deliver(0, [weak] {
      if (auto v = weak.lock(); v && !v->destroyed_) v->OnAdFullScreenContentClosed.Invoke();
    });
  }
  return true;
}

void SecondNetwork::LoadBannerView(const std::shared_ptr<SnBannerView>& view, const SnAdRequest& request) {
  calls_.push_back("LoadBanner " + view->unit_);
  // One load at a time for each view: an ignored request appears in calls() but gets no load
  // record and no event.
  if (view->loading_) {
    Debug::LogWarning("Second network: the banner view is loading already; the new load is ignored");
    return;
  }
  view->loading_ = true;
  size_t record = Record("banner", view->unit_, request);
  // Stays false for the sample unit of a started network: NextLoad is not called there, so that
  // load takes no outcome from outcomes_.
  bool notStarted = false;
  // The public sample unit always fills once the SDK has started.
  LoadOutcome outcome = view->unit_ == SampleBannerUnit && initialized_ ? LoadOutcome::Fill : NextLoad("banner", notStarted);
  // Only the presence of the extra counts; its value is not read.
  bool collapsible = request.Extras.count("collapsible") > 0;
  int serial = ++serial_;
  std::weak_ptr<SnBannerView> weak = view;
  SnAdValue value = PaidValue("banner");
  Deliver(outcomes_.behaviour("banner").latency, [this, weak, record, outcome, notStarted, collapsible, serial, value] {
    Answer(record, notStarted ? "not_started" : LoadOutcomeName(outcome));
    auto v = weak.lock();
    if (!v || v->destroyed_) return;
    // Cleared before the events, so that a handler may ask for the next load.
    v->loading_ = false;
    // A banner has no answer without ad or error: Nothing ends as a failed load with code 2.
    if (notStarted || outcome == LoadOutcome::NoFill || outcome == LoadOutcome::Error ||
        outcome == LoadOutcome::Nothing) {
      v->OnBannerAdLoadFailed.Invoke(LoadError(outcome, notStarted, serial));
      return;
    }
    v->loaded_ = true;
    v->serial_ = serial;
    v->expanded_ = collapsible;
    // Must come from the clock that Tick() reads, since the two times are compared there.
    v->expandedAt_ = ctx_.clock().realtimeSinceStartup;
    AdPlaceholder* p = Placeholder();
    p->SetBoxText(v->box_, collapsible ? "Collapsible banner" : "Banner",
                  "Second network ad #" + std::to_string(serial));
    v->Place();
    if (collapsible)
      p->SetBoxButton(v->box_, "v", [weak] {
        // Weak, so that the button's function in the placeholder does not keep the view alive.
        if (auto b = weak.lock()) b->Collapse();
      });
    if (v->visible_) p->SetBoxVisible(v->box_, true);
    v->OnBannerAdLoaded.Invoke();
    // A banner hidden at this moment has loaded but is not seen, so it reports no impression,
    // payment or opening. The flags are read again after each event because handlers may hide or
    // destroy the view.
    if (v->destroyed_ || !v->visible_) return;
    v->OnAdImpressionRecorded.Invoke();
    if (v->destroyed_) return;
    v->OnAdPaid.Invoke(value);
    if (v->destroyed_ || !collapsible) return;
    v->OnAdFullScreenContentOpened.Invoke();
  });
}

// ---- native ads -------------------------------------------------------------------------------

bool SnNativeAd::RegisterCallToActionObject(GameObject* object) {
  if (!object || object->IsDestroyRequested() || !object->GetComponent<Graphic>()) return false;
  clickTarget_.Reset(object);
  return true;
}

GameObject* SnNativeAd::callToActionObject() const { return clickTarget_.get(); }

void SnNativeAdLoader::LoadAd(const SnAdRequest& request) {
  if (SecondNetwork* sn = SecondNetwork::Find()) sn->LoadNative(shared_from_this(), request);
}

std::shared_ptr<SnNativeAd> SecondNetwork::MakeNativeAd(bool withImages) {
  auto ad = std::make_shared<SnNativeAd>();
  ad->serial_ = ++serial_;
  // Consecutive ads lie 0.173 apart on the colour circle and Hue() wraps the sum: ad 6 gets 1.038,
  // which counts as 0.038. The images of one ad are 0.31 apart and the icon is half a turn from
  // the first.
  float hue = static_cast<float>(ad->serial_) * 0.173f;
  // Without images the list stays empty and the icon null, while the texts are filled in all the
  // same; users of the ad must cope with both.
  if (withImages) {
    for (int i = 0; i < settings_.nativeImages; ++i) ad->images_.push_back(MakePicture(320, 168, hue + 0.31f * i));
    ad->icon_ = MakePicture(96, 96, hue + 0.5f);
  }
  ad->headline_ = "Stand-in app #" + std::to_string(ad->serial_);
  ad->body_ = "A native ad from the second network's stand-in.";
  ad->callToAction_ = "Install";
  ad->price_ = "Free";
  ad->store_ = "Store";
  ad->advertiser_ = "Stand-in Studio";
  return ad;
}

void SecondNetwork::LoadNative(const std::shared_ptr<SnNativeAdLoader>& loader, const SnAdRequest& request) {
  calls_.push_back("LoadNativeAd " + loader->unit());
  size_t record = Record("native", loader->unit(), request);
  bool notStarted = false;
  LoadOutcome outcome = NextLoad("native", notStarted);
  // The outcome has been drawn before it is overruled, because FillWithoutImage must still get
  // through for the sample unit. NoFill, for example, becomes Fill here.
  if (!notStarted && loader->unit() == SampleNativeUnit && outcome != LoadOutcome::FillWithoutImage)
    outcome = LoadOutcome::Fill;
  int serial = serial_ + 1;
  std::weak_ptr<SnNativeAdLoader> weak = loader;
  Deliver(outcomes_.behaviour("native").latency, [this, weak, record, outcome, notStarted, serial] {
    Answer(record, notStarted ? "not_started" : LoadOutcomeName(outcome));
    auto l = weak.lock();
    if (!l) return;
    if (!notStarted && (outcome == LoadOutcome::Fill || outcome == LoadOutcome::FillWithoutImage)) {
      l->OnNativeAdLoaded.Invoke(MakeNativeAd(outcome == LoadOutcome::Fill));
      return;
    }
    // The loader has one event for an ad and one for a failure, so Nothing is reported as an
    // error.
    l->OnAdFailedToLoad.Invoke(LoadError(outcome == LoadOutcome::Nothing ? LoadOutcome::Error : outcome, notStarted,
                                         serial));
  });
}

// ---- every frame ------------------------------------------------------------------------------

void SecondNetwork::Tick() {
  AdPlaceholder* p = ExistingPlaceholder();
  // Outside auto-close mode an expanded banner stays open until its button or a call to Collapse()
  // folds it.
  if (!p || p->settings().close != AdPlaceholder::CloseMode::Auto) return;
  double now = ctx_.clock().realtimeSinceStartup;
  // bannerViews() returns owning pointers, so a view cannot vanish during its turn. With a delay
  // of 3, a banner expanded at 10.0 folds on the first frame at 13.0 or later; the tiny margin
  // keeps rounding from putting that off by a frame.
  for (auto& v : bannerViews())
    if (v->expanded() && now + 1e-9 >= v->expandedAt_ + settings_.collapseAfter) v->Collapse();
}

}  // namespace Engine::Sdk

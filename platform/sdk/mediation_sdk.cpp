/*
 * Plays an ad mediation SDK with configured outcomes: loads and shows take their results from
 * outcomes_, and AdPlaceholder draws the ads. Full-screen units in full_ go from loading to ready
 * to showing and must be loaded again after a show, while banner and rectangle units in views_
 * stay in place and are reloaded by Tick. InitializeSdk needs a key and must have finished before
 * a load is requested, or that load fails. Results reach the game as events through Deliver, and
 * state is updated before the events are raised so that handlers may call back in.
 */
#include "platform/sdk/mediation_sdk.h"

#include "platform/device/screen.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/sdk/ad_placeholder.h"

namespace Engine::Sdk {

namespace {

// A code absent from this table is named by its number, so a new enumerator needs a row here to
// get a readable name.
constexpr std::pair<MediationErrorCode, const char*> kCodeNames[] = {
    {MediationErrorCode::Unspecified, "Unspecified"},
    {MediationErrorCode::NoFill, "NoFill"},
    {MediationErrorCode::AdLoadFailed, "AdLoadFailed"},
    {MediationErrorCode::AdDisplayFailed, "AdDisplayFailed"},
    {MediationErrorCode::NetworkError, "NetworkError"},
    {MediationErrorCode::NetworkTimeout, "NetworkTimeout"},
    {MediationErrorCode::NoNetwork, "NoNetwork"},
    {MediationErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {MediationErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {MediationErrorCode::DontKeepActivitiesEnabled, "DontKeepActivitiesEnabled"},
    {MediationErrorCode::InvalidAdUnitId, "InvalidAdUnitId"},
};

const char* FormatLabel(const std::string& format) {
  if (format == "interstitial") return "INTER";
  if (format == "rewarded") return "REWARDED";
  if (format == "app_open") return "APPOPEN";
  if (format == "banner") return "BANNER";
  if (format == "mrec") return "MREC";
  return "UNKNOWN";
}

const char* FormatTitle(const std::string& format) {
  if (format == "interstitial") return "Interstitial";
  if (format == "rewarded") return "Rewarded";
  if (format == "app_open") return "App open";
  if (format == "banner") return "Banner";
  // Also the answer for mrec, which has no test of its own.
  return "Medium rectangle";
}

// Meant for the full-screen formats: anything but interstitial and rewarded falls through to
// AppOpenAd.
const char* CallName(const std::string& format) {
  if (format == "interstitial") return "Interstitial";
  if (format == "rewarded") return "RewardedAd";
  return "AppOpenAd";
}

// The format is part of the key, so one unit id used as "banner/abc" and "mrec/abc" has two
// independent states.
std::string Key(const std::string& format, const std::string& unit) { return format + "/" + unit; }

const Color kAccent{0.18f, 0.42f, 0.86f, 1};

}  // namespace

std::string MediationErrorCodeName(MediationErrorCode code) {
  for (auto& [c, n] : kCodeNames)
    if (c == code) return n;
  return std::to_string(static_cast<int>(code));
}

Mediation::Mediation(Context& ctx)
    : ctx_(ctx), outcomes_({"interstitial", "rewarded", "app_open", "banner", "mrec"}), delivery_(ctx) {
  nlohmann::json s = ReadSettingsSection("mediation");
  ReadSetting(s, "mediation", "init_latency", 0.0, kMaxSettingSeconds, settings_.initLatency);
  // A refresh every frame would be a request storm.
  ReadSetting(s, "mediation", "banner_refresh", 1.0, kMaxSettingSeconds, settings_.bannerRefresh);
  ReadSetting(s, "mediation", "network", 64, settings_.network);
  // Read after the section, so the environment overrides it.
  EnvSeconds("RR_MEDIATION_INIT_LATENCY", settings_.initLatency);
  outcomes_.Read(s, "mediation", "RR_MEDIATION");
  // The hook captures this, so the destructor has to remove it.
  hook_ = ctx_.AddFrameHook(FramePhase::FrameStart, -95, [this] { Tick(); });
}

Mediation::~Mediation() { ctx_.RemoveFrameHook(hook_); }

// Stamps the load records. Banner refreshes run on realtimeSinceStartup instead, so the two kinds
// of time should not be compared.
double Mediation::GameTime() { return Time::timeAsDouble(); }

// ---- start ------------------------------------------------------------------------------------

void Mediation::SetSdkKey(const std::string& key) {
  calls_.push_back("SetSdkKey");
  key_ = key;
}

void Mediation::InitializeSdk() {
  calls_.push_back("InitializeSdk");
  // A repeated call is recorded but starts nothing. A call without a key leaves initStarted_
  // false, so a later one after SetSdkKey can still start the SDK.
  if (initStarted_) return;
  if (key_.empty()) {
    Debug::LogError("Mediation: no SDK key was given; the SDK does not start");
    return;
  }
  initStarted_ = true;
  Deliver(settings_.initLatency, [this] {
    // Set before the event so that a load made from its handler counts as initialised.
    initialized_ = true;
    OnSdkInitializedEvent.Invoke(MediationSdkConfiguration{});
  });
}

// ---- full-screen formats ----------------------------------------------------------------------

Mediation::FullScreenEvents& Mediation::EventsOf(const std::string& format) {
  // The result is a member of this object, not a temporary, which is why Show can capture the
  // reference in callbacks that run later. An unknown format falls back to Interstitial.
  if (format == "rewarded") return Rewarded;
  if (format == "app_open") return AppOpen;
  return Interstitial;
}

Mediation::ViewEvents& Mediation::ViewEventsOf(const std::string& format) { return format == "mrec" ? MRec : Banner; }

// Builds a snapshot, so a delivered event carries the values from the time it was made. The serial
// tells the fills of one unit apart: 3 for an interstitial gives the creative "interstitial-3".
// Show passes 0 for a unit that has no entry.
MediationAdInfo Mediation::Info(const std::string& format, const std::string& unit, int serial,
                                const std::string& placement) const {
  MediationAdInfo i;
  i.AdUnitIdentifier = unit;
  i.AdFormat = FormatLabel(format);
  i.NetworkName = settings_.network;
  i.NetworkPlacement = std::string("standin_") + format;
  i.Placement = placement;
  i.CreativeIdentifier = format + "-" + std::to_string(serial);
  i.Revenue = outcomes_.behaviour(format).revenue;
  return i;
}

MediationErrorInfo Mediation::Error(MediationErrorCode code, const std::string& message) {
  MediationErrorInfo e;
  e.Code = code;
  e.Message = message;
  // Joins name and text, as in "NoFill: No ad to show for this request".
  e.AdLoadFailureInfo = MediationErrorCodeName(code) + ": " + message;
  return e;
}

void Mediation::Load(const std::string& format, const std::string& unit) {
  calls_.push_back(std::string("Load") + CallName(format) + " " + unit);
  FullUnit& u = full_[Key(format, unit)];
  u.format = format;
  u.unit = unit;
  if (u.loading) {
    Debug::LogWarning("Mediation: " + unit + " is loading already; the new load is ignored");
    return;
  }
  // This return makes no load record and raises no event; the earlier loaded event already
  // announced the waiting ad.
  if (u.ready) return;  // an ad waits to be shown
  u.loading = true;
  // An index, since later loads can grow loads_ and move its elements before this one is answered.
  // Until then the record keeps -1 and an empty outcome.
  size_t record = loads_.size();
  loads_.push_back({format, unit, GameTime(), -1, ""});
  // Initialisation is judged when the load is requested. With an init latency of 0.5 s, a load
  // made at 0 s fails as not_initialized even if its answer comes at 1 s. Such a load takes no
  // outcome from outcomes_.
  bool init = initialized_;
  LoadOutcome outcome = init ? outcomes_.NextLoad(format) : LoadOutcome::Error;
  Deliver(outcomes_.behaviour(format).latency, [this, format, unit, record, outcome, init] {
    FullUnit& u = full_[Key(format, unit)];
    // Cleared before the events so that a failure handler can call Load again at once; otherwise
    // the retry would be ignored as already loading.
    u.loading = false;
    loads_[record].answeredAt = GameTime();
    loads_[record].outcome = init ? LoadOutcomeName(outcome) : "not_initialized";
    FullScreenEvents& ev = EventsOf(format);
    if (init && (outcome == LoadOutcome::Fill || outcome == LoadOutcome::FillWithoutImage)) {
      // FillWithoutImage counts as a fill too. ready and serial change before the event, so its
      // handler can show the ad straight away.
      u.ready = true;
      ++u.serial;
      ev.OnAdLoadedEvent.Invoke(unit, Info(format, unit, u.serial));
      return;
    }
    MediationErrorInfo e = !init ? Error(MediationErrorCode::Unspecified, "The SDK has not been initialised")
                           : outcome == LoadOutcome::NoFill
                               ? Error(MediationErrorCode::NoFill, "No ad to show for this request")
                               : Error(MediationErrorCode::NetworkError, "The ad request failed on the network");
    ev.OnAdLoadFailedEvent.Invoke(unit, e);
  });
}

bool Mediation::IsReady(const std::string& format, const std::string& unit) const {
  // Uses find, so asking about an unknown unit creates no entry.
  auto it = full_.find(Key(format, unit));
  return it != full_.end() && it->second.ready;
}

bool Mediation::IsShowing(const std::string& format) const {
  for (auto& [k, u] : full_)
    if (u.format == format && u.showing) return true;
  return false;
}

void Mediation::Show(const std::string& format, const std::string& unit, const std::string& placement) {
  calls_.push_back(std::string("Show") + CallName(format) + " " + unit + " " + placement);
  FullScreenEvents& ev = EventsOf(format);
  auto it = full_.find(Key(format, unit));
  int serial = it == full_.end() ? 0 : it->second.serial;
  // Built before the checks because a failed show reports the ad info as well.
  MediationAdInfo info = Info(format, unit, serial, placement);
  auto fail = [this, &ev, unit, info](MediationErrorCode code, const std::string& message) {
    MediationErrorInfo e = Error(code, message);
    Deliver(0, [&ev, unit, e, info] { ev.OnAdDisplayFailedEvent.Invoke(unit, e, info); });
  };
  // Readiness is tested first, so an unloaded unit reports FullscreenAdNotReady even while another
  // ad is up.
  if (it == full_.end() || !it->second.ready) {
    fail(MediationErrorCode::FullscreenAdNotReady, "No ad is ready to be shown");
    return;
  }
  // One full-screen ad may be up at a time across the full-screen formats. This refusal comes
  // before ready is cleared, so the waiting ad can be shown later without a new load.
  for (auto& [k, other] : full_)
    if (other.showing) {
      fail(MediationErrorCode::FullscreenAdAlreadyShowing, "Another full-screen ad is showing");
      return;
    }
  FullUnit& u = it->second;
  bool rewarded = format == "rewarded";
  // Taken after both checks, so a refused show uses up no outcome. From here the ad is spent: a
  // display failure also needs a new load.
  ShowOutcome outcome = outcomes_.NextShow(format, rewarded);
  u.ready = false;
  if (outcome == ShowOutcome::DisplayFailure) {
    fail(MediationErrorCode::AdDisplayFailed, "The ad could not be displayed");
    return;
  }
  const AdFormatBehaviour& b = outcomes_.behaviour(format);
  // Decides whether and when a reward is paid. Complete follows the format's settings: reward true
  // with rewardAfterClose false gives grants true and after false, so onRan pays. RewardAfterClose
  // makes both true for a rewarded ad, so onClosed pays. Other formats grant nothing, whatever the
  // outcome.
  bool grants = rewarded && (outcome == ShowOutcome::RewardBeforeClose || outcome == ShowOutcome::RewardAfterClose ||
                             (outcome == ShowOutcome::Complete && b.reward));
  bool after = outcome == ShowOutcome::RewardAfterClose || (outcome == ShowOutcome::Complete && b.rewardAfterClose);
  u.showing = true;
  // One delivery carries both events, which fixes their order: displayed, then revenue.
  Deliver(0, [&ev, unit, info] {
    ev.OnAdDisplayedEvent.Invoke(unit, info);
    ev.OnAdRevenuePaidEvent.Invoke(unit, info);
  });

  AdPlaceholder::FullScreenSpec spec;
  spec.network = "Mediation";
  spec.format = FormatTitle(format);
  spec.placement = placement;
  spec.seconds = b.showSeconds;
  spec.accent = kAccent;
  auto reward = [this, &ev, unit, info] {
    Deliver(0, [&ev, unit, info] { ev.OnAdReceivedRewardEvent.Invoke(unit, MediationReward{}, info); });
  };
  if (grants && !after) spec.onRan = reward;
  std::string key = Key(format, unit);
  spec.onClosed = [this, &ev, key, unit, info, grants, after, reward] {
    // Cleared at once, before the hidden event is queued, so a handler of that event can show the
    // next ad.
    full_[key].showing = false;
    full_[key].screen = 0;
    Deliver(0, [&ev, unit, info] { ev.OnAdHiddenEvent.Invoke(unit, info); });
    // A late reward is queued after the hidden event; a reward due before closing has already gone
    // through onRan.
    if (grants && after) reward();
  };
  spec.onClicked = [this, &ev, unit, info] {
    Deliver(0, [&ev, unit, info] { ev.OnAdClickedEvent.Invoke(unit, info); });
  };
  u.screen = AdPlaceholder::Get().ShowFullScreen(std::move(spec));
}

bool Mediation::PressClose() {
  // The press is passed on just while a full-screen ad of this object is up. With none, the result
  // is false and the placeholder is not touched.
  for (auto& [k, u] : full_)
    if (u.showing) return AdPlaceholder::Get().PressClose();
  return false;
}

// ---- banner and medium rectangle --------------------------------------------------------------

Mediation::ViewUnit* Mediation::FindView(const std::string& format, const std::string& unit) {
  auto it = views_.find(Key(format, unit));
  return it == views_.end() ? nullptr : &it->second;
}

Mediation::ViewUnit* Mediation::CreateView(const std::string& format, const std::string& unit, const Rect& rect) {
  // Creating a unit again moves its box and nothing else: the ad, its visibility and its refresh
  // timer stay, and no load starts.
  if (ViewUnit* existing = FindView(format, unit)) {
    AdPlaceholder::Get().SetBoxRect(existing->box, rect);
    return existing;
  }
  ViewUnit& v = views_[Key(format, unit)];
  v.format = format;
  v.unit = unit;
  AdPlaceholder::BoxSpec spec;
  spec.title = FormatTitle(format);
  spec.detail = "Mediation ad - loading";
  spec.rect = rect;
  spec.accent = kAccent;
  spec.background = format == "mrec" ? Color{0.22f, 0.3f, 0.45f, 1} : Color{0.5f, 0.5f, 0.5f, 1};
  if (format == "banner")
    if (auto it = bannerColours_.find(unit); it != bannerColours_.end()) spec.background = it->second;
  spec.onClicked = [this, format, unit] { ClickView(format, unit); };
  // The box must exist before the load is requested, because the answer writes its text into
  // v.box.
  v.box = AdPlaceholder::Get().AddBox(std::move(spec));
  LoadView(v);
  return &v;
}

void Mediation::CreateBanner(const std::string& unit, MediationBannerPosition position) {
  calls_.push_back("CreateBanner " + unit);
  float d = GetScreenDensity();
  float w = kMediationBannerWidthDp * d, h = kMediationBannerHeightDp * d;
  // Centres the banner: one 640 pixels wide on a 1080-pixel screen starts at x = 220. y counts
  // from the top, so a bottom banner begins at the screen height less its own.
  float x = (static_cast<float>(Engine::Screen::width()) - w) / 2;
  float y = position == MediationBannerPosition::BottomCenter ? static_cast<float>(Engine::Screen::height()) - h : 0;
  CreateView("banner", unit, {x, y, w, h});
}

void Mediation::CreateMRec(const std::string& unit, float x, float y) {
  calls_.push_back("CreateMRec " + unit);
  float d = GetScreenDensity();
  // Position and size are scaled by density. At a density of 2, x = 10 and y = 20 give a box at
  // {20, 40} of 600 by 500 pixels.
  CreateView("mrec", unit, {x * d, y * d, 300 * d, 250 * d});
}

void Mediation::SetBannerBackgroundColor(const std::string& unit, const Color& colour) {
  calls_.push_back("SetBannerBackgroundColor " + unit);
  // Kept even when the banner does not exist yet; CreateView looks here and uses the colour in
  // place of its default.
  bannerColours_[unit] = colour;
  if (ViewUnit* v = FindView("banner", unit)) AdPlaceholder::Get().SetBoxBackground(v->box, colour);
}

void Mediation::LoadView(ViewUnit& v) {
  // A request still open absorbs a second one without a record. loaded is not cleared for a new
  // request, so a refresh that fails keeps the previous ad in the box.
  if (v.loading) return;
  v.loading = true;
  size_t record = loads_.size();
  loads_.push_back({v.format, v.unit, GameTime(), -1, ""});
  // Judged at the request, as in Load. A view created before initialisation gets a failure, and
  // Tick does not retry it because it has never loaded.
  bool init = initialized_;
  LoadOutcome outcome = init ? outcomes_.NextLoad(v.format) : LoadOutcome::Error;
  std::string format = v.format, unit = v.unit;
  Deliver(outcomes_.behaviour(format).latency, [this, format, unit, record, outcome, init] {
    ViewUnit* v = FindView(format, unit);
    if (!v) return;
    v->loading = false;
    loads_[record].answeredAt = GameTime();
    loads_[record].outcome = init ? LoadOutcomeName(outcome) : "not_initialized";
    ViewEvents& ev = ViewEventsOf(format);
    if (init && (outcome == LoadOutcome::Fill || outcome == LoadOutcome::FillWithoutImage)) {
      v->loaded = true;
      // A new ad owes its own impression even if the previous one was counted.
      v->impressed = false;
      ++v->serial;
      AdPlaceholder::Get().SetBoxText(v->box, FormatTitle(format),
                                      "Mediation ad #" + std::to_string(v->serial) + " - " + settings_.network);
      ev.OnAdLoadedEvent.Invoke(unit, Info(format, unit, v->serial));
      // The handler may have shown this view, in which case SetViewVisible has already counted the
      // impression. The fresh lookup and the impressed test keep it from being counted twice.
      v = FindView(format, unit);
      if (v && v->visible && !v->impressed) CountImpression(*v);
      return;
    }
    MediationErrorInfo e = !init ? Error(MediationErrorCode::Unspecified, "The SDK has not been initialised")
                           : outcome == LoadOutcome::NoFill
                               ? Error(MediationErrorCode::NoFill, "No ad to show for this request")
                               : Error(MediationErrorCode::NetworkError, "The ad request failed on the network");
    ev.OnAdLoadFailedEvent.Invoke(unit, e);
  });
}

void Mediation::SetViewVisible(const std::string& format, const std::string& unit, bool visible) {
  calls_.push_back(std::string(visible ? "Show" : "Hide") + (format == "mrec" ? "MRec " : "Banner ") + unit);
  ViewUnit* v = FindView(format, unit);
  if (!v) return;
  v->visible = visible;
  AdPlaceholder::Get().SetBoxVisible(v->box, visible);
  if (visible) {
    // Showing restarts the full interval, so time spent hidden does not cause an immediate reload.
    // An ad that was hidden and shown again pays no second impression.
    v->nextRefresh = ctx_.clock().realtimeSinceStartup + settings_.bannerRefresh;
    if (v->loaded && !v->impressed) CountImpression(*v);
  }
}

void Mediation::SetAutoRefresh(const std::string& format, const std::string& unit, bool on) {
  if (ViewUnit* v = FindView(format, unit)) {
    v->autoRefresh = on;
    // Restarted whether refresh goes on or off, so switching it on waits a whole interval before
    // the first reload.
    v->nextRefresh = ctx_.clock().realtimeSinceStartup + settings_.bannerRefresh;
  }
}

void Mediation::CountImpression(ViewUnit& v) {
  // Marked now, ahead of the delivery, so a second trigger in between cannot pay twice. The info
  // is also fixed here, so a refresh in the meantime does not change its serial.
  v.impressed = true;
  std::string format = v.format, unit = v.unit;
  MediationAdInfo info = Info(format, unit, v.serial);
  Deliver(0, [this, format, unit, info] { ViewEventsOf(format).OnAdRevenuePaidEvent.Invoke(unit, info); });
}

void Mediation::ClickView(const std::string& format, const std::string& unit) {
  ViewUnit* v = FindView(format, unit);
  // A click before the first fill raises no event. Later ones give clicked and then expanded in
  // one delivery, with the collapse a second after.
  if (!v || !v->loaded) return;
  MediationAdInfo info = Info(format, unit, v->serial);
  Deliver(0, [this, format, unit, info] {
    ViewEventsOf(format).OnAdClickedEvent.Invoke(unit, info);
    ViewEventsOf(format).OnAdExpandedEvent.Invoke(unit, info);
  });
  // The advertiser's page closes again by itself.
  Deliver(1.0, [this, format, unit, info] { ViewEventsOf(format).OnAdCollapsedEvent.Invoke(unit, info); });
}

bool Mediation::ViewVisible(const std::string& format) const {
  for (auto& [k, v] : views_)
    if (v.format == format && v.visible) return true;
  return false;
}

// Returns 0 when no view of the format exists; with several, the first in the map's order is used.
int Mediation::ViewBox(const std::string& format) const {
  for (auto& [k, v] : views_)
    if (v.format == format) return v.box;
  return 0;
}

void Mediation::Tick() {
  double now = ctx_.clock().realtimeSinceStartup;
  for (auto& [k, v] : views_) {
    // Due views are those shown, set to refresh, filled at least once and with no request open.
    // The 1e-9 tolerance lets a clock that falls short of nextRefresh by rounding count as due.
    if (!v.visible || !v.autoRefresh || !v.loaded || v.loading || now + 1e-9 < v.nextRefresh) continue;
    // Counted from now, not from the missed deadline, so a long stall causes one reload: with a 10
    // s interval, a deadline of 40 and a clock at 55, the next is at 65. A reload that fails waits
    // the same interval.
    v.nextRefresh = now + settings_.bannerRefresh;
    LoadView(v);
  }
}

void Mediation::ShowMediationDebugger() {
  calls_.push_back("ShowMediationDebugger");
  Debug::Log("Mediation: the mediation debugger has nothing to show in this build");
}

void Mediation::ShowCreativeDebugger() {
  calls_.push_back("ShowCreativeDebugger");
  Debug::Log("Mediation: the creative debugger has nothing to show in this build");
}

float Mediation::GetScreenDensity() const { return AdPlaceholder::Density(); }
bool Mediation::IsTablet() const { return AdPlaceholder::IsTablet(); }

// Returns copies in request order; a load still waiting shows answeredAt -1 and an empty outcome.
std::vector<Mediation::LoadRecord> Mediation::LoadsOf(const std::string& format) const {
  std::vector<LoadRecord> out;
  for (auto& r : loads_)
    if (r.format == format) out.push_back(r);
  return out;
}

}  // namespace Engine::Sdk

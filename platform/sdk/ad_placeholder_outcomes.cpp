#include "platform/sdk/ad_placeholder_outcomes.h"

#include <cstdlib>

#include "platform/engine/context.h"
#include "platform/engine/log.h"
#include "platform/sdk/analytics_delivery.h"

namespace Engine::Sdk {

namespace {

// One table serves both directions, so a name that is written out parses back to the same value. A
// new outcome needs its row here, or it is reported under the fallback name and cannot be
// scripted.
constexpr std::pair<LoadOutcome, const char*> kLoadNames[] = {
    {LoadOutcome::Fill, "fill"},
    {LoadOutcome::NoFill, "no_fill"},
    {LoadOutcome::Error, "error"},
    {LoadOutcome::Nothing, "nothing"},
    {LoadOutcome::FillWithoutImage, "fill_without_image"},
};
constexpr std::pair<ShowOutcome, const char*> kShowNames[] = {
    {ShowOutcome::Complete, "complete"},
    {ShowOutcome::DisplayFailure, "display_failure"},
    {ShowOutcome::NoReward, "no_reward"},
    {ShowOutcome::RewardBeforeClose, "reward_before_close"},
    {ShowOutcome::RewardAfterClose, "reward_after_close"},
};

double Chance(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Applies the keys of one settings object to a behaviour; `where` names it in warnings
// ("mediation", "mediation.formats.banner"). Every number is brought into its range.
void ApplyJson(const nlohmann::json& j, const std::string& where, AdFormatBehaviour& b) {
  ReadSetting(j, where, "fill", 0.0, 1.0, b.fill);
  ReadSetting(j, where, "load_failure", 0.0, 1.0, b.loadFailure);
  ReadSetting(j, where, "display_failure", 0.0, 1.0, b.displayFailure);
  ReadSetting(j, where, "latency", 0.0, kMaxSettingSeconds, b.latency);
  ReadSetting(j, where, "show_seconds", 0.0, kMaxSettingSeconds, b.showSeconds);
  ReadSetting(j, where, "revenue", 0.0, kMaxImpressionRevenue, b.revenue);
  // A missing key or a value of another type, such as 1 for true, leaves the setting as it was.
  if (auto it = j.find("reward"); it != j.end() && it->is_boolean()) b.reward = it->get<bool>();
  if (auto it = j.find("reward_order"); it != j.end() && it->is_string()) {
    std::string order = it->get<std::string>();
    if (order == "after_close") b.rewardAfterClose = true;
    else if (order == "before_close") b.rewardAfterClose = false;
    else Debug::LogWarning("ad stand-in settings: reward_order is before_close or after_close, not " + order);
  }
}

// Returns false both for an unset variable and for an unusable one, and leaves out untouched in
// either case, so callers apply the value only on true.
bool EnvNumber(const std::string& name, double& out, bool chance) {
  std::string v = Env(name.c_str());
  if (v.empty()) return false;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  // The whole text has to be a number: 0.5s stops at the s and is refused. A negative amount is
  // refused too, while a chance outside its range is clamped instead, so 1.5 becomes 1.
  if (!end || *end != '\0' || (!chance && d < 0)) {
    Debug::LogWarning(name + " is not a usable number: " + v);
    return false;
  }
  out = chance ? Chance(d) : d;
  return true;
}

}  // namespace

const char* LoadOutcomeName(LoadOutcome o) {
  for (auto& [v, n] : kLoadNames)
    if (v == o) return n;
  return "fill";
}

std::optional<LoadOutcome> ParseLoadOutcome(std::string_view name) {
  for (auto& [v, n] : kLoadNames)
    if (name == n) return v;
  return std::nullopt;
}

const char* ShowOutcomeName(ShowOutcome o) {
  for (auto& [v, n] : kShowNames)
    if (v == o) return n;
  return "complete";
}

std::optional<ShowOutcome> ParseShowOutcome(std::string_view name) {
  for (auto& [v, n] : kShowNames)
    if (name == n) return v;
  return std::nullopt;
}

AdOutcomes::AdOutcomes(std::vector<std::string> formats) {
  for (auto& f : formats) behaviours_[f] = AdFormatBehaviour{};
}

// Asking for an unknown name adds it with the defaults, and Read accepts that name from then on.
// The reference leads to the stored entry, so writing through it changes later draws.
AdFormatBehaviour& AdOutcomes::behaviour(const std::string& format) { return behaviours_[format]; }

// Looks up without inserting and returns a copy, so changes to the result have no effect here.
AdFormatBehaviour AdOutcomes::behaviour(const std::string& format) const {
  auto it = behaviours_.find(format);
  return it == behaviours_.end() ? AdFormatBehaviour{} : it->second;
}

size_t AdOutcomes::queuedLoads(const std::string& format) const {
  auto it = loads_.find(format);
  return it == loads_.end() ? 0 : it->second.size();
}

// Later layers win: with fill 0.5 in the section, 0.8 for interstitial under formats and 0.2 in
// the environment, every format ends at 0.2. A section that is not an object is skipped and the
// environment still applies.
void AdOutcomes::Read(const nlohmann::json& section, const std::string& where, const std::string& envPrefix) {
  if (section.is_object()) {
    // The section's own keys hold for every format (all start from the same defaults); read once,
    // so that each warning is told once.
    if (!behaviours_.empty()) {
      // The whole behaviour is copied over each format, which replaces changes made to single
      // formats earlier; make those after Read.
      AdFormatBehaviour shared = behaviours_.begin()->second;
      ApplyJson(section, where, shared);
      for (auto& [name, b] : behaviours_) b = shared;
    }
    if (auto it = section.find("formats"); it != section.end() && it->is_object())
      for (auto& [name, j] : it->items()) {
        // Checked before the lookup by index below, which would otherwise create the misspelt
        // format.
        if (!behaviours_.count(name)) {
          Debug::LogWarning("ad stand-in settings: no format named " + name);
          continue;
        }
        if (j.is_object()) ApplyJson(j, where + ".formats." + name, behaviours_[name]);
      }
    // Generic over the parser and the queue map, because load and show outcomes are different
    // types. Entries are appended, so outcomes queued earlier are served first.
    auto readQueue = [&](const char* key, auto parse, auto& queues) {
      auto it = section.find(key);
      if (it == section.end() || !it->is_object()) return;
      for (auto& [name, list] : it->items()) {
        if (!list.is_array()) continue;
        // A queue only ever serves a format the network has.
        if (!behaviours_.count(name)) {
          Debug::LogWarning("ad stand-in settings: " + where + "." + key + " names no format " + name);
          continue;
        }
        for (auto& e : list) {
          // The limit counts what the queue already holds, not just this list. Reaching it ends
          // this format's list, and the next format is still read.
          if (queues[name].size() >= kMaxScriptedOutcomes) {
            Debug::LogWarning("ad stand-in settings: " + where + "." + key + "." + name + " scripts more than " +
                              std::to_string(kMaxScriptedOutcomes) + " outcomes; the rest are ignored");
            break;
          }
          // An entry that is not a string is treated like an unknown name: warned about and
          // skipped, while the rest of the list is kept.
          auto o = e.is_string() ? parse(e.template get<std::string>()) : std::nullopt;
          if (o) queues[name].push_back(*o);
          else Debug::LogWarning(std::string("ad stand-in settings: unknown outcome in ") + key + "." + name);
        }
      }
    };
    readQueue("load_outcomes", ParseLoadOutcome, loads_);
    readQueue("show_outcomes", ParseShowOutcome, shows_);
  }

  double v = 0;
  auto all = [&](auto&& set) {
    for (auto& [name, b] : behaviours_) set(b);
  };
  // Applied to each format, so a variable also overrides the values set under formats. The number
  // in v is consumed at once, before the next call reuses it.
  if (EnvNumber(envPrefix + "_FILL", v, true)) all([&](AdFormatBehaviour& b) { b.fill = v; });
  if (EnvNumber(envPrefix + "_LOAD_FAILURE", v, true)) all([&](AdFormatBehaviour& b) { b.loadFailure = v; });
  if (EnvNumber(envPrefix + "_DISPLAY_FAILURE", v, true)) all([&](AdFormatBehaviour& b) { b.displayFailure = v; });
  if (EnvNumber(envPrefix + "_LATENCY", v, false)) all([&](AdFormatBehaviour& b) { b.latency = v; });
  if (EnvNumber(envPrefix + "_SHOW_SECONDS", v, false)) all([&](AdFormatBehaviour& b) { b.showSeconds = v; });
  if (EnvNumber(envPrefix + "_REVENUE", v, false)) all([&](AdFormatBehaviour& b) { b.revenue = v; });
  if (std::string r = Env((envPrefix + "_REWARD").c_str()); !r.empty()) {
    // Just the exact texts 0 and false withhold the reward; any other non-empty value grants it.
    bool granted = r != "0" && r != "false";
    all([&](AdFormatBehaviour& b) { b.reward = granted; });
  }
  if (std::string r = Env((envPrefix + "_REWARD_ORDER").c_str()); !r.empty()) {
    if (r == "after_close" || r == "before_close")
      all([&](AdFormatBehaviour& b) { b.rewardAfterClose = r == "after_close"; });
    else
      Debug::LogWarning(envPrefix + "_REWARD_ORDER is before_close or after_close, not " + r);
  }
}

// A scripted outcome is used up by the call and takes no random number, so scripting a load also
// shifts which draws later calls receive.
LoadOutcome AdOutcomes::NextLoad(const std::string& format) {
  auto& q = loads_[format];
  if (!q.empty()) {
    LoadOutcome o = q.front();
    q.pop_front();
    return o;
  }
  const AdFormatBehaviour& b = behaviour(format);
  // The error is drawn first and the fill only among the loads that are left: with load_failure
  // 0.2 and fill 0.5, 20% fail, 40% find no ad and 40% fill. With a failure chance of 0 or a fill
  // of 1 the matching draw is skipped, so the default settings use no random numbers.
  if (b.loadFailure > 0 && Random::value() < b.loadFailure) return LoadOutcome::Error;
  if (b.fill < 1 && Random::value() >= b.fill) return LoadOutcome::NoFill;
  return LoadOutcome::Fill;
}

// The rewarded flag matters only once the queue is empty and the display has not failed; a
// scripted outcome is returned as it stands, whatever the flag says.
ShowOutcome AdOutcomes::NextShow(const std::string& format, bool rewarded) {
  auto& q = shows_[format];
  if (!q.empty()) {
    ShowOutcome o = q.front();
    q.pop_front();
    return o;
  }
  const AdFormatBehaviour& b = behaviour(format);
  if (b.displayFailure > 0 && Random::value() < b.displayFailure) return ShowOutcome::DisplayFailure;
  if (!rewarded) return ShowOutcome::Complete;
  // A rewarded ad resolves to an explicit reward outcome here, so for such an ad Complete can come
  // only from a script.
  if (!b.reward) return ShowOutcome::NoReward;
  return b.rewardAfterClose ? ShowOutcome::RewardAfterClose : ShowOutcome::RewardBeforeClose;
}

}  // namespace Engine::Sdk

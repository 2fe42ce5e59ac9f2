#pragma once
// How the two ad network stand-ins answer: per format the chance of a fill, of a load error and of
// a display failure, the latency of a load, how long a full-screen ad runs, whether a rewarded ad
// grants its reward and in which order against its close, and what an impression pays. A test or
// a settings file may also script the next outcomes of a format; scripted outcomes come first,
// then the chances are drawn from the world's seeded random source.
//
// Settings (a section of sdk_settings.json, keys optional; "formats" overrides per format):
//   {"latency": 0.5, "fill": 1, "load_failure": 0, "display_failure": 0, "show_seconds": 5,
//    "reward": true, "reward_order": "before_close" | "after_close", "revenue": 0.002,
//    "formats": {"interstitial": {"fill": 0.5, "revenue": 0.004}},
//    "load_outcomes": {"interstitial": ["no_fill", "no_fill", "fill"]},
//    "show_outcomes": {"rewarded": ["no_reward"]}}
// and the environment, PREFIX being RR_MEDIATION or RR_SECOND_NETWORK, for every format:
//   PREFIX_FILL, PREFIX_LOAD_FAILURE, PREFIX_DISPLAY_FAILURE (chances 0..1), PREFIX_LATENCY,
//   PREFIX_SHOW_SECONDS (seconds), PREFIX_REWARD (0 or 1), PREFIX_REWARD_ORDER, PREFIX_REVENUE.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::Sdk {

struct AdFormatBehaviour {
  double fill = 1;            // chance that a load fills
  double loadFailure = 0;     // chance that a load fails with a network error instead
  double displayFailure = 0;  // chance that a show fails
  double latency = 0.5;       // seconds of real time before a load answers
  double showSeconds = 5;     // seconds a full-screen ad runs before it can be closed
  bool reward = true;         // a rewarded ad grants its reward when it has run
  bool rewardAfterClose = false;  // the reward arrives after the close instead of before it
  double revenue = 0.002;     // what one impression pays, in currency units
};

enum class LoadOutcome {
  Fill,
  NoFill,
  Error,    // a network error
  Nothing,  // the answer carries neither an ad nor an error
  FillWithoutImage,  // native: an ad without any image
};
enum class ShowOutcome {
  Complete,          // runs; a rewarded ad grants as its behaviour says
  DisplayFailure,
  NoReward,          // runs and closes without a reward
  RewardBeforeClose,
  RewardAfterClose,
};

// Bounds of the settings: what one impression may pay, and how many outcomes one format may script.
constexpr double kMaxImpressionRevenue = 100;
constexpr size_t kMaxScriptedOutcomes = 1000;

const char* LoadOutcomeName(LoadOutcome o);
std::optional<LoadOutcome> ParseLoadOutcome(std::string_view name);
const char* ShowOutcomeName(ShowOutcome o);
std::optional<ShowOutcome> ParseShowOutcome(std::string_view name);

class AdOutcomes {
 public:
  // `formats` are the names a network knows ("interstitial", "rewarded", ...).
  explicit AdOutcomes(std::vector<std::string> formats);

  // Reads a settings section (named `where` in warnings) and then the environment variables under
  // `envPrefix`.
  void Read(const nlohmann::json& section, const std::string& where, const std::string& envPrefix);

  // The behaviour of one format (an unknown name gets the defaults).
  AdFormatBehaviour& behaviour(const std::string& format);
  AdFormatBehaviour behaviour(const std::string& format) const;
  // Changes every format at once.
  template <class F>
  void ForEach(F&& f) {
    for (auto& [name, b] : behaviours_) f(b);
  }

  void QueueLoad(const std::string& format, LoadOutcome o) { loads_[format].push_back(o); }
  void QueueShow(const std::string& format, ShowOutcome o) { shows_[format].push_back(o); }
  size_t queuedLoads(const std::string& format) const;

  // The next outcome: the scripted one when there is one, else a draw.
  LoadOutcome NextLoad(const std::string& format);
  ShowOutcome NextShow(const std::string& format, bool rewarded);

 private:
  std::map<std::string, AdFormatBehaviour> behaviours_;
  std::map<std::string, std::deque<LoadOutcome>> loads_;
  std::map<std::string, std::deque<ShowOutcome>> shows_;
};

}  // namespace Engine::Sdk

// Script commands that ask for ads the way the screens do, so a scripted run can show every
// placeholder before the screens that ask for them exist:
//   ad interstitial PLACEMENT   the facade's interstitial (its gates apply)
//   ad rewarded PLACEMENT       the facade's rewarded ad
//   ad app_open PLACEMENT       the second network's app-open ad
//   ad banner | ad hide_banner | ad collapsible | ad hide_collapsible | ad mrec | ad hide_mrec
//   ad native TYPE [SLOT...]    native views on (TYPE Main, Home, EndGame, InGame, Default)
//   ad native_off TYPE          native views off
//   ad close                    presses the close button of the full-screen ad on screen
//   ad level N                  stores the player's level (the ad gates read it)
#include <string>
#include <vector>

#include "platform/prefs/player_prefs.h"
#include "platform/runner/script_runner.h"
#include "platform/sdk/ad_placeholder.h"
#include "services/admob_controller.h"
#include "services/bridge_controller.h"
#include "services/native_ads_manager.h"

namespace {

bool ParseType(const std::string& name, Scripts::NativeAdsType& out) {
  const std::pair<const char*, Scripts::NativeAdsType> names[] = {
      {"Main", Scripts::NativeAdsType::Main},       {"Home", Scripts::NativeAdsType::Home},
      {"EndGame", Scripts::NativeAdsType::EndGame}, {"InGame", Scripts::NativeAdsType::InGame},
      {"Default", Scripts::NativeAdsType::Default}};
  for (auto& [n, t] : names)
    if (name == n) {
      out = t;
      return true;
    }
  return false;
}

std::string Ad(Engine::ScriptRunner&, const std::string& args) {
  auto words = Engine::SplitWords(args);
  if (words.empty()) return "expected: ad WHAT [ARGUMENTS]";
  const std::string& what = words[0];
  auto* facade = Zelvane::Bridge::BridgeController::instance.get();
  if (what == "close")
    return Engine::Sdk::AdPlaceholder::Get().PressClose() ? "" : "no full-screen ad shows a close button";
  if (what == "level") {
    if (words.size() != 2) return "expected: ad level N";
    try {
      Engine::PlayerPrefs::SetInt("PlayerData.Level", std::stoi(words[1]));
    } catch (...) {
      return "not a level: " + words[1];
    }
    return {};
  }
  if (what == "native" || what == "native_off") {
    Scripts::NativeAdsType type;
    if (words.size() < 2 || !ParseType(words[1], type)) return "expected: ad " + what + " TYPE [SLOT...]";
    auto* manager = Scripts::NativeAdsManager::registered();
    if (!manager) manager = Engine::FindObjectOfType<Scripts::NativeAdsManager>();
    if (!manager) return "no native ads manager in the loaded scenes";
    std::vector<int> slots;
    for (size_t i = 2; i < words.size(); ++i) slots.push_back(std::atoi(words[i].c_str()));
    manager->DisplayNativeAds(what == "native", type, slots);
    return {};
  }
  if (!facade) return "no services facade";
  std::string placement = words.size() > 1 ? words[1] : "";
  if (what == "interstitial") facade->ShowInterstitial(placement, nullptr, false);
  else if (what == "rewarded") facade->ShowRewarded(placement, nullptr);
  else if (what == "app_open") {
    if (!facade->Admob) return "no second network wrapper";
    facade->Admob->ShowAppOpenAd(placement);
  } else if (what == "banner") facade->ShowBanner();
  else if (what == "hide_banner") facade->HideBanner();
  else if (what == "collapsible") facade->ShowBannerCollapsible();
  else if (what == "hide_collapsible") facade->HideBannerCollapsible();
  else if (what == "mrec") facade->ShowMRECs();
  else if (what == "hide_mrec") facade->HideMRECs(false);
  else return "unknown ad command: " + what;
  return {};
}

const bool g_registered = [] {
  Engine::ScriptRunner::Register("ad", Ad);
  return true;
}();

}  // namespace

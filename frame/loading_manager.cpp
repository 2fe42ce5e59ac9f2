#include "frame/loading_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "frame/my_time.h"
#include "platform/device/screen.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "services/admob_controller.h"
#include "services/bridge_controller.h"
#include "services/connect_internet_manager.h"
#include "services/max_manager.h"
#include "services/remote_config.h"

using namespace Engine;
using Zelvane::Bridge::BridgeController;

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

bool AppOpenRequestDone(OstraMobileAds::AdmobController* admob) { return admob && admob->isDoneRequest(); }

}  // namespace

std::string LoadingManager::PercentText(float value) {
  // A single-precision value is first taken to its seven significant digits, then rounded to a
  // whole number with halves away from zero: 0.5f * 0.03f reads 1.5 and gives "2%".
  float hundred = value * 100.0f;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.6e", static_cast<double>(hundred));
  double shown = std::round(std::strtod(digits, nullptr));
  if (shown == 0) shown = 0;  // no "-0%"
  char out[32];
  std::snprintf(out, sizeof out, "%.0f%%", shown);
  return out;
}

void LoadingManager::Awake() {
  if (instance && instance.get() != this) {
    Destroy(this);
    return;
  }
  instance.Reset(this);
}

void LoadingManager::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void LoadingManager::Start() {
  Screen::SetSleepTimeout(Screen::NeverSleep);
  Application::SetTargetFrameRate(60);
  if (txtProgress) txtProgress->SetText("0%");
  if (progress) progress->SetValue(0.01f);
  if (progessValue) progessValue->SetFillAmount(0);
}

void LoadingManager::LoadScene() {
  // Bound to the consent step's single completion; a second call would load the game twice.
  if (loadStarted_) {
    Debug::LogWarning("LoadingManager: the game scene is already loading");
    return;
  }
  loadStarted_ = true;
  BridgeController* facade = BridgeController::instance.get();
  if (!facade) Debug::LogError("LoadingManager: no services facade; the advertising SDKs are not started");
  if (facade && facade->AdsManager) facade->AdsManager->InitializedMax();
  if (facade && facade->Admob) facade->Admob->InitializeAds();
  if (txtLoading) CoroutineTextLoading = StartCoroutine(TextLoading());
  StartCoroutine(LoadAsyncGame(1));
}

Routine LoadingManager::TextLoading() {
  static const char* const kTexts[] = {"Loading   ", "Loading.  ", "Loading.. ", "Loading..."};
  for (;;) {
    for (const char* text : kTexts) {
      if (txtLoading) txtLoading->SetText(text);
      co_await Seconds{0.6};
    }
  }
}

void LoadingManager::Show(float bar, float fill, const std::string& text) {
  if (progress) progress->SetValue(bar);
  if (progessValue) progessValue->SetFillAmount(fill);
  if (txtProgress) txtProgress->SetText(text);
}

Routine LoadingManager::LoadAsyncGame(int scene) {
  load_ = SceneManager::Get().LoadSceneAsync(scene, LoadSceneMode::Single);
  if (!load_) co_return;  // the engine has said why
  load_->allowSceneActivation = false;
  process0 = Random::Range(0.08f, 0.58f);

  // Opening phase: a steady rise to process0 whatever the load does meanwhile.
  for (int i = 0; i <= 100; ++i) {
    float value = process0 * std::min(static_cast<float>(i) * 0.01f, 1.0f);
    Show(std::max(value, 0.01f), value, PercentText(value));
    co_await Seconds{0.01};
  }

  // Loading phase: the real progress, which stops at 0.9 while the activation is held.
  for (;;) {
    float p = load_->progress();
    Show(p, p, PercentText(p));
    if (p >= 0.9f) break;
    co_await NextFrame{};
  }
  Show(0.99f, 0.99f, "100%");

  co_await Until{[] { return static_cast<bool>(ConnectInternetManager::instance); }};
  co_await Until{[] { return static_cast<bool>(RemoteConfig::instance); }};
  co_await Until{[] { return BridgeController::instance && BridgeController::instance->isCheckFirebase; }};
  // The look-ups of a check answer from another thread, after the frame that started it: read
  // `isOnline` only once the first check has answered, or a slow look-up on an online phone reads
  // as offline and the launch advertisement is skipped. Each check is bounded by its budget.
  co_await Until{[] {
    ConnectInternetManager* net = ConnectInternetManager::instance.get();
    return !net || (net->isFirst && !net->checking());
  }};

  BridgeController* facade = BridgeController::instance.get();
  bool online = ConnectInternetManager::instance && ConnectInternetManager::instance->isOnline;
  Debug::Log(std::string("isOnline: ") + TrueFalse(online));
  if (online && facade) {
    if (facade->_isDeviceTest) Debug::Log(std::string("ShowADSAOA: ") + TrueFalse(facade->CanShowAOA()));
    if (facade->CanShowAOA()) {
      co_await Until{[] { return BridgeController::instance && BridgeController::instance->Admob; }};
      int waits = 0;
      while (waits < kAppOpenWaits) {
        BridgeController* f = BridgeController::instance.get();
        OstraMobileAds::AdmobController* admob = f ? f->Admob.get() : nullptr;
        if (AppOpenRequestDone(admob)) {
          if (PlayerPrefs::GetInt("Amount_Open", 0) >= f->CountShowAOA()) admob->ShowAppOpenAd(kAppOpenPlacement);
          break;
        }
        co_await Seconds{0.01};
        ++waits;
      }
      if (waits >= kAppOpenWaits) Debug::Log("TIME OUT!");
    }
  }

  for (int i = 0; i < 10; ++i) {
    Show(1, 1, "100%");
    co_await Seconds{0.01};
  }
  Debug::Log("Active!");
  load_->allowSceneActivation = true;
}

ENGINE_REGISTER_COMPONENT(LoadingManager, "LoadingManager")

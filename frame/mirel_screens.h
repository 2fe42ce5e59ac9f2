#pragma once
// The older frame's screens: a hub that finds its screens among its children, the home screen,
// settings with three switches, and the win and lose screens with their advertisements. The
// screens' buttons are bound in content; every animation runs on unscaled time.
#include <functional>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace Mirel {

class UIHome;
class UISetting;
class UIWin;
class UILose;
class UIConnectionError;

class UIController : public Engine::Component {
 public:
  using Callback = std::function<void()>;

  // The first one created; later ones are neither registered nor destroyed.
  static UIController* instance() { return instance_.get(); }

  // Looked up among the children (inactive ones too) at each call.
  UIHome* uiHome() const;
  UISetting* uiSetting() const;
  UIWin* uiWin() const;
  UILose* uiLose() const;
  UIConnectionError* uiConnectionError() const;

  // A fade whose black shows the home screen and then runs `onDoneFadeIn`.
  void BackHomeFromInGame(Callback onDoneFadeIn = nullptr, Callback onDoneFadeOut = nullptr);

  template <class D>
  static void Describe(D& d) {
    d.Method("BackHomeFromInGame", &UIController::BackHomeBound);
  }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void BackHomeBound() { BackHomeFromInGame(); }
  static Engine::Ref<UIController> instance_;
};

class UIHome : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> pnlHome;

  void DisplayPanelHome(bool enable);
  void OnClickButtonPlay();
  void OnClickButtonSetting();

  template <class D>
  static void Describe(D& d) {
    d.Field("pnlHome", &UIHome::pnlHome);
    d.Method("DisplayPanelHome", &UIHome::DisplayPanelHome);
    d.Method("OnClickButtonPlay", &UIHome::OnClickButtonPlay);
    d.Method("OnClickButtonSetting", &UIHome::OnClickButtonSetting);
  }
};

class UISetting : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> pnlSetting;
  Engine::Ref<Engine::Transform> popUpSetting;
  Engine::Ref<Engine::RectTransform> toggleMusic;
  Engine::Ref<Engine::Image> bgSetMusic;
  Engine::Ref<Engine::RectTransform> toggleSound;
  Engine::Ref<Engine::Image> bgSetSound;
  Engine::Ref<Engine::RectTransform> toggleVibrate;
  Engine::Ref<Engine::Image> bgSetVibrate;
  std::shared_ptr<Engine::Sprite> sprBgOn;
  std::shared_ptr<Engine::Sprite> sprBgOff;

  // Knob x for a switch: -50 when muted or off, 50 otherwise.
  static constexpr float kKnobOff = -50;
  static constexpr float kKnobOn = 50;

  void DisplayPanelSetting(bool enable);
  void SetMusic();
  void SetSound();
  void SetVibrate();
  void OnClickButtonClose();
  void OnClickButtonYouTube();
  void OnClickButtonRateUs();

  template <class D>
  static void Describe(D& d) {
    d.Field("pnlSetting", &UISetting::pnlSetting);
    d.Field("popUpSetting", &UISetting::popUpSetting);
    d.Field("toggleMusic", &UISetting::toggleMusic);
    d.Field("bgSetMusic", &UISetting::bgSetMusic);
    d.Field("toggleSound", &UISetting::toggleSound);
    d.Field("bgSetSound", &UISetting::bgSetSound);
    d.Field("toggleVibrate", &UISetting::toggleVibrate);
    d.Field("bgSetVibrate", &UISetting::bgSetVibrate);
    d.Field("sprBgOn", &UISetting::sprBgOn);
    d.Field("sprBgOff", &UISetting::sprBgOff);
    d.Method("DisplayPanelSetting", &UISetting::DisplayPanelSetting);
    d.Method("SetMusic", &UISetting::SetMusic);
    d.Method("SetSound", &UISetting::SetSound);
    d.Method("SetVibrate", &UISetting::SetVibrate);
    d.Method("OnClickButtonClose", &UISetting::OnClickButtonClose);
    d.Method("OnClickButtonYouTube", &UISetting::OnClickButtonYouTube);
    d.Method("OnClickButtonRateUs", &UISetting::OnClickButtonRateUs);
  }

 private:
  // Places a switch at once (knob and picture) for its flag.
  void ShowSwitch(Engine::RectTransform* knob, Engine::Image* bg, bool off);
  // Moves a switch's knob to its new place (0.15 s, OutBack); the picture changes at once.
  void MoveSwitch(Engine::RectTransform* knob, Engine::Image* bg, bool off);
};

class UIWin : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> pnlWin;
  Engine::Ref<Engine::CanvasGroup> canvasGroup;
  Engine::Ref<Engine::ParticleSystem> effectFireWork;

  // Shown 1 s later, after the "win" interstitial: the level goes up by one (every seventh
  // level asks for a rating first).
  void DisplayPanelWin(bool enable);
  void OnClickButtonContinue();

  template <class D>
  static void Describe(D& d) {
    d.Field("pnlWin", &UIWin::pnlWin);
    d.Field("canvasGroup", &UIWin::canvasGroup);
    d.Field("effectFireWork", &UIWin::effectFireWork);
    d.Method("DisplayPanelWin", &UIWin::DisplayPanelWin);
    d.Method("OnClickButtonContinue", &UIWin::OnClickButtonContinue);
  }

 private:
  void ShowAfterAd();
};

class UILose : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> pnlLose;
  Engine::Ref<Engine::CanvasGroup> canvasGroup;

  // Shown 1 s later, after the "lose" interstitial.
  void DisplayPanelLose(bool enable);
  // A rewarded advertisement skips the level.
  void OnClickButtonWatchAds();
  void OnClickButtonRetry();

  template <class D>
  static void Describe(D& d) {
    d.Field("pnlLose", &UILose::pnlLose);
    d.Field("canvasGroup", &UILose::canvasGroup);
    d.Method("DisplayPanelLose", &UILose::DisplayPanelLose);
    d.Method("OnClickButtonWatchAds", &UILose::OnClickButtonWatchAds);
    d.Method("OnClickButtonRetry", &UILose::OnClickButtonRetry);
  }

 private:
  void ShowAfterAd();
};

}  // namespace Mirel

/*
 * Switches the home screen on and off and takes the player from it to room selection. The play
 * handler gives the cloud transition three steps: one hides home, the next opens room selection
 * and the last turns input back on. Input is off from the press until that last step, so a second
 * press can't start another transition meanwhile.
 */
#include "screens/ui_start.h"

#include "frame/audio_manager.h"
#include "frame/loading_screen.h"
#include "platform/tween/tween.h"
#include "screens/guide.h"
#include "screens/screen_util.h"
#include "screens/ui_controller.h"
#include "screens/ui_select_room.h"
#include "screens/ui_setting.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

template <class D>
void UIStart::Describe(D& d) {
  d.Field("bg", &UIStart::bg);
  d.Field("pnl", &UIStart::pnl);
  d.Field("btnPlay", &UIStart::btnPlay);
  d.Field("btnDailyReward", &UIStart::btnDailyReward);
  d.Field("btnDailyChallenge", &UIStart::btnDailyChallenge);
  d.Method("OnTapToPlayButtonClick", &UIStart::OnTapToPlayButtonClick);
  d.Method("DisplayPanelHome", &UIStart::DisplayPanelHome);
}

void UIStart::DisplayPanelHome(bool enable) {
  if (enable) {
    SetActive(bg.get(), true);
    SetActive(pnl.get(), true);
    SetActive(btnPlay.get(), true);
    if (auto* setting = UIController::instance()->UISetting()) setting->SettingOnHome();
    bool daily = CurrentLevel() >= 3;
    SetActive(btnDailyReward.get(), daily);
    SetActive(btnDailyChallenge.get(), daily);
    AudioManager::instance()->PlayMenuMusic();
    DisplayNativeAds(true, NativeAdsType::Home);
  } else {
    SetActive(btnPlay.get(), false);
    SetActive(btnDailyReward.get(), false);
    SetActive(bg.get(), false);
    SetActive(pnl.get(), false);
    DisplayNativeAds(false, NativeAdsType::Default);
  }
}

void UIStart::OnTapToPlayButtonClick() {
  Manager* m = Mgr();
  UIController* hub = UIController::instance();
  // Past the last room, for example maxLevel 20 with current level 21, only the guide's message is
  // asked for and the home screen stays.
  if (m->maxLevel < m->CurrentLevel()) {
    // Every room of the design list has been played.
    if (auto* guide = hub->UIGuide()) guide->Show("NO MORE ROOM FOR NOW!~", 0.1f);
    return;
  }
  LoadingScreen* clouds = m->GetLoadingScreen();
  // The transition may outlive this component, so the callback holds a Ref and checks it instead
  // of using this.
  Ref<UIStart> self(this);
  auto doneFadeIn = [self] {
    if (self) self->DisplayPanelHome(false);
  };
  auto fadeOut = [] {
    auto* select = UIController::instance()->UISelectRoom();
    if (select) select->DisplayPanelSelectRoom(true);
    Tween::DelayedCall(1.1f, [] {
      // The screen is looked up again because it may be gone after the 1.1 seconds.
      auto* s = UIController::instance()->UISelectRoom();
      if (!s) return;
      int level = CurrentLevel();
      // The first rooms are introduced by the story chat; the offers come when it ends.
      if (level >= 1 && level <= 4) s->ShowChatBox(false);
      else s->GetRandomRoom(Mgr()->RandomWithoutExit());
    });
  };
  auto doneFadeOut = [] { Mgr()->EnableEvenSystem(true); };
  m->EnableEvenSystem(false);
  if (clouds) {
    clouds->CloudFade(nullptr, doneFadeIn, fadeOut, doneFadeOut);
  } else {
    // With no loading screen the same steps run at once in the same order, so input isn't left
    // disabled.
    doneFadeIn();
    fadeOut();
    doneFadeOut();
  }
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UIStart, "_Scripts.UI.UIStart")

#pragma once
// The settings popup: music, sound and vibration switches, the video-channel button, restart of
// the current room and the way home. The go-home flows are the one place that puts the main scene
// back to its home state; they give back the gold of a room bought and not finished.
#include <functional>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"

namespace Engine {
class Toggle;
class Image;
class Sprite;
}  // namespace Engine

namespace Scripts::UI {

class UISetting : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> pnlSetting;
  Engine::Ref<Engine::Transform> popup;
  Engine::Ref<Engine::GameObject> btnRestart;
  Engine::Ref<Engine::GameObject> btnHome;
  Engine::Ref<Engine::GameObject> btnSubscribe;
  Engine::Ref<Engine::Transform> bottomButton;
  Engine::Ref<Engine::Transform> selectLevel;
  Engine::Ref<Engine::Toggle> toggleSound;
  Engine::Ref<Engine::Toggle> toggleMusic;
  Engine::Ref<Engine::Toggle> toggleVibrate;

  template <class D>
  static void Describe(D& d);

  // The switches' value changes: the stored setting flips only when the switch disagrees with it.
  void SetMusic();
  void SetSound();
  void SetVibrate();

  void OnButtonCloseClick();
  void OnButtonYouTubeClick();
  void OnButtonRestartClick();
  void OnButtonHomeClick();

  void Show();
  void HideWithAnimation(std::function<void()> callback);
  void DisplayPanelSetting(bool enable, std::function<void()> callback);

  // Which buttons the popup offers on the home screen, in a room and on room selection.
  void SettingOnHome();
  void SettingInGame();
  void SettingSelectRoom();
  void CanRestart(bool enable);
  void CanGoHome(bool enable);
  void CanSubscribe(bool enable);

  // Home from a room (or from the end screen).
  void GoHome();
  // Home from room selection, through the clouds.
  void GoHomeFromSelectUI();
  // Home once the daily challenge's result screen has unloaded its scene (it switches the room
  // cameras, lights and input back on itself).
  void GoHomeFromDailyChallenge();
  // The room played again from its start, with the gold it was bought with.
  void Restart();

 protected:
  void Awake() override;

 private:
  enum class HomeFrom { Room, SelectRoom, DailyChallengeResult, MinigameSettings };
  void HomeReset(HomeFrom from);
};

// The look of one settings switch: its handle slides and its background changes with the state.
class UIToggle : public Engine::Component, public Engine::IPointerClickHandler {
 public:
  Engine::Ref<Engine::Toggle> toggle;
  Engine::Ref<Engine::GameObject> switchHandle;
  Engine::Ref<Engine::Image> switchBackground;
  std::shared_ptr<Engine::Sprite> switchOn;
  std::shared_ptr<Engine::Sprite> switchOff;

  template <class D>
  static void Describe(D& d);

  void OnPointerClick(Engine::PointerEventData& e) override;
  void SwitchChange();

 protected:
  void Awake() override;
};

}  // namespace Scripts::UI

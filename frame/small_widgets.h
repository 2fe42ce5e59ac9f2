#pragma once
// Small pieces set up in scenes: a click sink for the placement engine, a click-sound holder, a
// spinner, a button wrapper, the version label and the older anti-spam button.
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "room/iclickable.h"

// An object the placement engine's click lands on and that does nothing with it.
class ClickBlocker : public Engine::Component, public IClickable {
 public:
  void Click(Engine::Vector3 clickPosition) override;
};

class ButtonClick : public Engine::Component, public Engine::IPointerClickHandler {
 public:
  std::shared_ptr<Engine::AudioClip> sfxClip;
  void OnPointerClick(Engine::PointerEventData& e) override;
  template <class D>
  static void Describe(D& d) {
    d.Field("sfxClip", &ButtonClick::sfxClip);
  }
};

// Turns the object about z at `speed` degrees per second of game time (negative: clockwise).
class RotateUI : public Engine::Component {
 public:
  float speed = -150;
  Engine::Vector3 angles{0};
  template <class D>
  static void Describe(D& d) {
    d.Field("speed", &RotateUI::speed);
    d.Field("angles", &RotateUI::angles);
  }

 protected:
  void Update() override;
};

class VButton : public Engine::Component {
 public:
  Engine::Ref<Engine::Button> btn;
  // `btn`, fetched from the same object when unset.
  Engine::Button* button();
  template <class D>
  static void Describe(D& d) {
    d.Field("btn", &VButton::btn);
  }

 protected:
  void Awake() override;
  virtual void click();
};

// Sets the label on the same object to `version` followed by the app's version.
class VersionText : public Engine::Component {
 public:
  std::string version = "version ";
  template <class D>
  static void Describe(D& d) {
    d.Field("version", &VersionText::version);
  }

 protected:
  void Start() override;
};

namespace Scripts::Utils {

class AntiSpamButton : public Engine::Component {
 public:
  Engine::Ref<Engine::EventSystem> eventSystem;
  void AntiSpam(float duration);
  template <class D>
  static void Describe(D& d) {
    d.Field("eventSystem", &AntiSpamButton::eventSystem);
    d.Method("AntiSpam", &AntiSpamButton::AntiSpam);
  }

 protected:
  void Awake() override;
};

}  // namespace Scripts::Utils

#pragma once
// Small components that screens put on their objects: a click guard that keeps a button and its
// related buttons from being tapped again for a while, a scroller that moves a picture's texture
// endlessly, and the button handler of a prize-wheel widget.
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {
class Button;
class RawImage;
class Renderer;
}  // namespace Engine

namespace Scripts::UI {

class AntiSpamButton : public Engine::Component {
 public:
  // When true the guard does nothing.
  bool canSpam = false;
  // Whether the buttons are enabled when the object is enabled.
  bool enableOnActive = true;
  // Seconds (game time) the buttons stay disabled after a click.
  float times = 2.0f;
  Engine::Ref<Engine::Button> thisButton;
  std::vector<Engine::Ref<Engine::Button>> relateButtons;
  Engine::RoutineHandle coroutine;

  template <class D>
  static void Describe(D& d);

  void ButtonClick();
  Engine::Routine Wait();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetAll(bool interactable);
};

// Moves the texture rectangle of the raw picture on the same object by `velocity` per fixed time
// step, once a frame: the speed follows the frame rate.
class TextureOffsetAnimator : public Engine::Component {
 public:
  // The engine's fixed time step.
  static constexpr float kFixedTimeStep = 0.02f;

  Engine::Vector2 velocity{0, 0};
  Engine::Ref<Engine::RawImage> rawImageComponent;
  Engine::Ref<Engine::Component> rendererComponent;  // not used

  template <class D>
  static void Describe(D& d);

 protected:
  void Awake() override;
  void Update() override;
};

// The prize wheel the spin button drives. The game's screens show no wheel; this is the part of
// the widget the button needs.
class PickerWheel : public Engine::Component {
 public:
  Engine::Event<> onSpinStart;
  Engine::Event<> onSpinEnd;
  // Seconds a spin lasts (game time) and the number of pieces on the wheel.
  float spinDuration = 4;
  int pieces = 8;

  template <class D>
  static void Describe(D& d);

  // Turns the wheel to a random piece; a spin already running is left alone.
  void Spin();
  bool isSpinning() const { return spinning_; }
  int lastPiece() const { return lastPiece_; }

 private:
  bool spinning_ = false;
  int lastPiece_ = -1;
};

class Spin : public Engine::Component {
 public:
  Engine::Ref<PickerWheel> pickerWheel;

  template <class D>
  static void Describe(D& d);

  void OnButtonClick();
};

}  // namespace Scripts::UI

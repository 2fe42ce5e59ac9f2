#pragma once
// The rating prompt: asked for on room selection at levels 5, 9, 13 and so on, until the player
// has rated or declined four times.
#include "platform/engine/engine.h"

namespace Engine {
class Image;
}

namespace Scripts::UI {

class UIRateUs : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> popup;
  Engine::Ref<Engine::Image> dime;

  template <class D>
  static void Describe(D& d);

  // Stored: how often the player declined ("PlayerData.NotNowCounter") and whether they rated
  // ("PlayerData.Rated").
  int NotNowCounter() const;
  void SetNotNowCounter(int value);
  bool Rated() const;
  void SetRated(bool value);

  void DisplayRateUs(bool enable);
  void Show();
  void Hide();
  void OnButtonOkClick();
  void OnButtonNotNowClick();

  bool showing() const { return showing_; }

 private:
  bool showing_ = false;
};

}  // namespace Scripts::UI

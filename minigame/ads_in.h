#pragma once
// The "Ads in 3..." panel shown before a mid-play interstitial: counts down from 3 over three
// seconds, then hands over to whoever asked.
#include <functional>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace Engine {
class Text;
}

namespace Nolu::UI {

class AdsIn : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> time;
  std::function<void()> onAdsLoaded;

  template <class D>
  static void Describe(D& d) {
    d.Field("time", &AdsIn::time);
    d.Method("StartCounting", &AdsIn::StartCounting);
  }

  void ShowCounter(std::function<void()> callback);
  // The count stops where it is, the panel goes and its callback is dropped.
  void Cancel();
  // Bound to the panel's opening in the scene.
  void StartCounting();

 protected:
  void OnEnable() override;
  void OnDestroy() override { counting_.Kill(); }

 private:
  void ShowValue(int value);
  Engine::TweenHandle counting_;
  int shown_ = 3;
};

}  // namespace Nolu::UI

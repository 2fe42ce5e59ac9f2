#pragma once
// The countdown of a site play. It is set to the site's time when the site is shown and starts at
// the first successful drop; that first start also arms the mid-play interstitial loop.
#include "platform/engine/engine.h"

namespace Engine {
class Text;
}

class TimeCounter : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> timeText;
  float remain = 0;
  bool playing = false;
  bool started = false;  // the countdown of this play has started (and the loop was armed)

  template <class D>
  static void Describe(D& d) {
    d.Field("timeText", &TimeCounter::timeText);
  }

  // Shows `duration` and waits, not counting.
  void SetTime(float duration);
  // Only the first call of a play acts.
  void Play();
  void Pause(bool paused) { playing = !paused; }
  // Hides the countdown and cancels any pending step of the loop.
  void Close();

 protected:
  void Update() override;

 private:
  Engine::GameObject* labelObject() const;
};

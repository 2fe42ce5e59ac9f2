#pragma once
// Sound hooks called by the delivery box's animations.
#include "platform/engine/engine.h"

namespace Scripts::Decor {

class UberPackingEvent : public Engine::Component {
 public:
  void PlayKnifeSound();
  void PlayCloseSound();
  template <class D>
  static void Describe(D& d) {
    d.Method("PlayKnifeSound", &UberPackingEvent::PlayKnifeSound);
    d.Method("PlayCloseSound", &UberPackingEvent::PlayCloseSound);
  }
};

}  // namespace Scripts::Decor

#pragma once
// The instruction bubble. Only what room play calls is here so far; the screens fill it in.
#include <string>

#include "platform/engine/engine.h"

namespace Scripts::UI {

class Guide : public Engine::Component {
 public:
  void Show(const std::string& /*txt*/, float /*delay*/) {}
};

}  // namespace Scripts::UI

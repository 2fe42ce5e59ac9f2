#pragma once
// The services facade: advertising, analytics and remote settings.
#include "platform/engine/engine.h"

namespace Zelvane::Bridge {

class BridgeController : public Engine::Component {
 public:
  static inline Engine::Ref<BridgeController> instance;
  bool isLoadGameSuccess = false;
  void ShowBanner() {}
  void LogLevelStartWithParameter(int /*level*/) {}
};

}  // namespace Zelvane::Bridge

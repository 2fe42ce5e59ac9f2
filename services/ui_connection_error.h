#pragma once
// The no-internet panel: covers the screen while the connectivity check finds the device offline,
// from a configured level on, with a retry button.
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

class ConnectInternetManager;

namespace Mirel {

class UIConnectionError : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> pnlConnectionError;
  Engine::Ref<Engine::Transform> dialog;

  void DisplayPanelConnectionError(bool enable);
  // Bound to the panel's retry button.
  void OnClickButtonTryAgain();

  template <class D>
  static void Describe(D& d) {
    d.Field("pnlConnectionError", &UIConnectionError::pnlConnectionError);
    d.Field("dialog", &UIConnectionError::dialog);
    d.Method("OnClickButtonTryAgain", &UIConnectionError::OnClickButtonTryAgain);
    d.Method("DisplayPanelConnectionError", &UIConnectionError::DisplayPanelConnectionError);
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine Subscribe();
  // The older frame's level: the stored level, 1 when none is stored.
  static int Level();

  Engine::Ref<ConnectInternetManager> subscribed_;
  int onConnect_ = 0;
  int onDisconnect_ = 0;
  Engine::TweenHandle punch_;
};

}  // namespace Mirel

/*
 * Shows and hides the offline panel on the events of ConnectInternetManager. Start runs a routine
 * that waits for that manager, subscribes, and applies an offline state already found; OnDestroy
 * undoes the subscription. Showing depends on the bridge's settings and the stored level, hiding
 * on neither.
 */
#include "services/ui_connection_error.h"

#include "frame/mirel_manager.h"
#include "services/bridge_controller.h"
#include "services/connect_internet_manager.h"

namespace Mirel {

void UIConnectionError::Start() { StartCoroutine(Subscribe()); }

Engine::Routine UIConnectionError::Subscribe() {
  co_await Engine::While{[] { return !ConnectInternetManager::instance; }};
  // Kept so that OnDestroy removes the listeners from the manager that issued their ids, even if
  // instance has changed since.
  subscribed_ = ConnectInternetManager::instance;
  Engine::Ref<UIConnectionError> self(this);
  onConnect_ = subscribed_->onConnectInternet.AddListener([self] {
    if (self) self->DisplayPanelConnectionError(false);
  });
  onDisconnect_ = subscribed_->onDisconnectInternet.AddListener([self] {
    if (self) self->DisplayPanelConnectionError(true);
  });
  // A check that found the device offline before this scene came would otherwise show nothing
  // until the next one, 15 s later.
  if (subscribed_->isFirst && !subscribed_->isOnline) DisplayPanelConnectionError(true);
}

void UIConnectionError::OnDestroy() {
  // Empty if the component goes before the wait in Subscribe ends; there is nothing to remove
  // then.
  if (subscribed_) {
    subscribed_->onConnectInternet.RemoveListener(onConnect_);
    subscribed_->onDisconnectInternet.RemoveListener(onDisconnect_);
  }
  subscribed_.Reset();
  punch_.Kill();
}

int UIConnectionError::Level() { return Manager::Level(); }

void UIConnectionError::DisplayPanelConnectionError(bool enable) {
  // Handled before the settings are read, so an open panel can close even without a bridge.
  if (!enable) {
    if (pnlConnectionError) pnlConnectionError->SetActive(false);
    return;
  }
  auto* facade = Zelvane::Bridge::BridgeController::instance.get();
  if (!facade) {
    Engine::Debug::LogWarning("UIConnectionError: no BridgeController to read the internet settings from");
    return;
  }
  // With a threshold of 5, level 4 stops here and level 5 shows the panel.
  if (!facade->InternetRequire() || Level() < facade->LevelCheckInternet()) return;
  if (pnlConnectionError) pnlConnectionError->SetActive(true);
  if (dialog) {
    // A punch still running ends first, so repeated offline checks cannot leave the dialog scaled.
    punch_.Complete();
    punch_ = Engine::DOPunchScale(dialog.get(), {0.03f, 0.03f, 0.03f}, 0.2f, 20, 1);
  }
}

void UIConnectionError::OnClickButtonTryAgain() {
  // The panel stays as it is here; the manager's events change it.
  if (ConnectInternetManager::instance) ConnectInternetManager::instance->Check();
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::UIConnectionError, "Mirel.UIConnectionError")

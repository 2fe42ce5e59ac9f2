#pragma once
// Closes a whole panel: every listed element plays its close, the panel waits for the longest one
// (game time) and deactivates.
#include <functional>
#include <vector>

#include "frame/ui_appear.h"

namespace Nolu {

class ClosePanel : public Engine::Component {
 public:
  using Callback = std::function<void()>;

  std::vector<Engine::Ref<UIAppear>> uIAppears;
  Engine::Event<> onOpenEvt;
  Engine::Event<> onStartCloseEvt;
  Engine::Event<> onCloseEvt;

  // An inactive panel calls back at once and fires nothing.
  void Close(Callback finishCallback, bool ignoreMainEvt, float closeDelay);
  void _close(bool ignoreMainEvt) { Close(nullptr, ignoreMainEvt, 0); }
  // Activates the panel and every listed element.
  void ActiveAll();
  void UpdateUIAppear(UIAppear* ui, bool add);

  // The editor's step when the component is added: every active element of the panel.
  void Reset();

  template <class D>
  static void Describe(D& d) {
    d.Field("uIAppears", &ClosePanel::uIAppears);
    d.Field("onOpenEvt", &ClosePanel::onOpenEvt);
    d.Field("onStartCloseEvt", &ClosePanel::onStartCloseEvt);
    d.Field("onCloseEvt", &ClosePanel::onCloseEvt);
    d.Method("_close", &ClosePanel::_close);
    d.Method("ActiveAll", &ClosePanel::ActiveAll);
  }

 protected:
  void OnEnable() override { onOpenEvt.Invoke(); }

 private:
  Engine::Routine Closing(Callback finishCallback, bool ignoreMainEvt, float closeDelay);
};

}  // namespace Nolu

#pragma once
// A floating notice: the label pops up, rises and fades out in 1.7 s (unscaled).
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace Mirel {

class TextNotice : public Engine::Component {
 public:
  // The first one created; later ones are neither registered nor destroyed.
  static TextNotice* instance() { return instance_.get(); }

  Engine::Ref<Engine::Text> txt;

  // Shows `mess`; a notice already running starts over.
  void ActiveNotice(const std::string& mess);

  template <class D>
  static void Describe(D& d) {
    d.Field("txt", &TextNotice::txt);
    d.Method("ActiveNotice", &TextNotice::ActiveNotice);
  }

 protected:
  void Awake() override;

 private:
  static Engine::Ref<TextNotice> instance_;
};

}  // namespace Mirel

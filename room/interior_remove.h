#pragma once
// An old piece of furniture: once the packing is done its Trash pin shows, and a tap puffs it away.
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"

namespace Scripts {
class Pin;
}

namespace Scripts::Trash {

class InteriorRemove : public Engine::Component {
 public:
  Engine::Ref<Pin> btn;
  Engine::Ref<Engine::ParticleSystem> fxProof;
  Engine::Vector3 newPos{0};
  Engine::Vector3 dir{0};

  template <class D>
  static void Describe(D& d) {
    d.Field("btn", &InteriorRemove::btn);
    d.Field("fxProof", &InteriorRemove::fxProof);
    d.Field("dir", &InteriorRemove::dir);
  }

  Pin* GetPin() const { return btn.get(); }
  Engine::ParticleSystem* CleanFX() const { return fxProof.get(); }
  // Shows its Trash pin.
  void AvailableToClean();

 protected:
  void Awake() override;

 private:
  void Clean();
  bool cleaning_ = false;
};

}  // namespace Scripts::Trash

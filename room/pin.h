#pragma once
// The tappable marker over a slot, a trash box or an old piece of furniture. Its icon shows the
// slot's state; a tap opens the option bar, or raises the trash event for boxes and old pieces.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/event_trigger.h"
#include "platform/render/particle_system.h"

namespace Scripts {

class CustomizableObject;
namespace Decor {
class Furniture;
class MaterialObject;
}  // namespace Decor

class Pin : public Engine::Component {
 public:
  enum class PinType { Brush = 0, Done = 1, Trash = 2, Skotch = 3, Lock = 4 };

  PinType type = PinType::Brush;
  Engine::Ref<Engine::EventTrigger> pin;
  Engine::Ref<CustomizableObject> objectType;
  Engine::Ref<Engine::ParticleSystem> fxMagic;
  Engine::Ref<Engine::Transform> circle;
  std::vector<Engine::Ref<Engine::Transform>> internalIcons;
  Engine::Ref<Engine::GameObject> trash;
  std::vector<Engine::Ref<Decor::Furniture>> furniture;
  std::vector<Engine::Ref<Decor::MaterialObject>> materialObject;
  // Raised by a tap on a Trash or Skotch pin.
  Engine::Event<> OnClickTrash;

  template <class D>
  static void Describe(D& d) {
    d.Field("pinType", &Pin::type);  // "type" names the component in content
    d.Field("objectType", &Pin::objectType);
    d.Field("fxMagic", &Pin::fxMagic);
    d.Field("circle", &Pin::circle);
    d.Method("OnClick", &Pin::OnClick);
  }

  PinType Type() const { return type; }
  CustomizableObject* ObjectType() const { return objectType.get(); }
  void SetObjectType(CustomizableObject* o);
  Engine::ParticleSystem* FxMagic() const { return fxMagic.get(); }
  void SetFxMagic(Engine::ParticleSystem* fx) { fxMagic.Reset(fx); }
  std::vector<Engine::Ref<Decor::Furniture>>& Furniture() { return furniture; }
  std::vector<Engine::Ref<Decor::MaterialObject>>& MaterialObjects() { return materialObject; }

  // The state, and exactly its icon shown.
  void SetVisibleIcon(PinType mType);
  void OnClick();
  void HidePin();
  void HidePinWithAnimation();
  // Pops the pin in after `delay` (never a Lock pin); it takes taps once it has grown.
  void ShowPin(float delay);
  // The icon, then the pin shows after 0.03 s; a Lock pin takes only Done.
  void ShowPin(PinType pinType, float delay);
  void EnableEventTrigger(bool enable);

 protected:
  void Awake() override;

 private:
  void SetTrigger(bool on);
  void LoadOptions();
};

}  // namespace Scripts

#pragma once
// One customisable slot of a room: a furniture place or a surface, with its options. Slots that
// depend on it stay locked until its own choice is made.
#include <vector>

#include "platform/engine/engine.h"

namespace Scripts {

class Pin;
namespace Decor {
class Furniture;
class MaterialObject;
}  // namespace Decor

class CustomizableObject : public Engine::Component {
 public:
  enum class ObjectType { None = 0, Furniture = 3, MaterialObject = 4 };

  ObjectType type = ObjectType::None;
  Engine::Ref<Pin> mPin;
  std::vector<Engine::Ref<CustomizableObject>> dependentObject;
  std::vector<Engine::Ref<Pin>> dependentPin;
  std::vector<Engine::Ref<Decor::Furniture>> furnitures;
  std::vector<Engine::Ref<Decor::MaterialObject>> materialObjects;
  // Gold paid for the option chosen now: what a change of choice gives back.
  int currentPrice = 0;

  template <class D>
  static void Describe(D& d) {
    d.Field("slotType", &CustomizableObject::type);  // "type" names the component in content
    d.Field("dependentObject", &CustomizableObject::dependentObject);
  }

  bool AdsWatched() const { return adsWatched_; }
  void SetAdsWatched(bool w) { adsWatched_ = w; }
  ObjectType Type() const { return type; }
  void SetType(ObjectType t) { type = t; }
  const std::vector<Engine::Ref<Decor::Furniture>>& Furnitures() const { return furnitures; }
  const std::vector<Engine::Ref<Decor::MaterialObject>>& MaterialObjects() const { return materialObjects; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine WaitForMaster();
  bool adsWatched_ = false;
};

}  // namespace Scripts

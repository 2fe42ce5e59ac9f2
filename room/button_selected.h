#pragma once
// One choice button of the option bar: a tap on its face previews the option in the room, a tap
// on its confirm control buys it (for gold, for a ticket when it is the advertisement option, or
// through the not-enough popup's rewarded advertisement). Also the kinds of a choice that the
// room offers share.
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Scripts {
class CustomizableObject;
class Pin;
namespace Utils {
class MyButton;
}
namespace Decor {
class Furniture;
class MaterialObject;
class MaterialChange;
// What a choice button holds.
enum class Type { Furniture = 0, MaterialObject = 1 };
}  // namespace Decor
}  // namespace Scripts

namespace Scripts::UI {

enum class ButtonType { Selecting = 0, Selected = 1, Ads = 2, SelectText = 3 };

class ButtonSelected : public Engine::Component {
 public:
  Engine::Ref<Pin> pin;
  Decor::Type type = Decor::Type::Furniture;
  ButtonType bType = ButtonType::Selecting;
  std::vector<Engine::Ref<Engine::Transform>> internalIcons;
  Engine::Ref<Utils::MyButton> button;
  Engine::Ref<Utils::MyButton> buttonSelect;
  Engine::Ref<Engine::Text> price;
  Engine::Ref<Decor::MaterialObject> mat;
  Engine::Ref<Engine::Image> bgPreview;
  Engine::Ref<Engine::Image> bgSelect;
  std::shared_ptr<Engine::Sprite> selectedSprite, unSelectedSprite, adsSprite, normalSprite;
  Engine::Vector3 defaultScale{1};
  Engine::Ref<CustomizableObject> parent;
  Engine::Ref<Decor::MaterialChange> trashMaterial;
  Engine::Ref<Engine::GameObject> trashFurniture;
  Engine::Ref<Decor::Furniture> furnitureObject;
  Engine::Ref<Engine::ParticleSystem> fx;
  int newPrice = 0;
  int currentPrice = 0;
  bool adsWatched = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("bType", &ButtonSelected::bType);
    d.Field("button", &ButtonSelected::button);
    d.Field("buttonSelect", &ButtonSelected::buttonSelect);
    d.Field("price", &ButtonSelected::price);
    d.Field("selectedSprite", &ButtonSelected::selectedSprite);
    d.Field("unSelectedSprite", &ButtonSelected::unSelectedSprite);
    d.Field("adsSprite", &ButtonSelected::adsSprite);
    d.Field("normalSprite", &ButtonSelected::normalSprite);
  }

  ButtonType GetButtonType() const { return bType; }

  void SetFurniture(Decor::Furniture* newFur, int cPrice, Engine::GameObject* trash, Pin* mPin,
                    Engine::ParticleSystem* fxMagic);
  void SetMaterial(Decor::MaterialObject* newMat, int cPrice, Decor::MaterialChange* trash, Pin* mPin,
                   Engine::ParticleSystem* fxMagic);
  void SelectButton(ButtonType mState);
  void UnSelectButton();
  void SelectButtonAds(ButtonType mState);
  void SetVisibleIcon(ButtonType mState);
  void SetVisibleBg(ButtonType mState);
  // After the not-enough popup's rewarded advertisement: true unlocks the slot's advertisement
  // option and applies it; without an argument the held option is applied for free.
  void SetWatchAds(bool watched);
  void SetWatchAds();
  void SetType(Decor::Type mType) { type = mType; }
  void SetButtonType(ButtonType mBType) {
    if (bType != mBType) bType = mBType;
  }
  void ResetButtonAds();
  void SelectedFX();

  // The two controls' handlers.
  void OnPreview();
  void OnConfirm();

 protected:
  void Awake() override;

 private:
  // The option in the room, its pin Done, the slot's price; `paidGold` is what this choice cost
  // in gold (a change of choice later gives back exactly that).
  void SelectedEvents(int paidGold);
  void ShowInRoom();
  bool HeldIsChosen() const;
  void SetPicture(const std::shared_ptr<Engine::Sprite>& picture);
  void Fill(int cPrice, Pin* mPin, Engine::ParticleSystem* fxMagic, bool isAds, int optionPrice);
};

}  // namespace Scripts::UI

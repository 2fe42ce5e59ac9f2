#pragma once
// The component at the root of every room template: price, pictures, name and target design.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"

namespace Scripts {

class Room : public Engine::Component {
 public:
  int price = 0;
  std::shared_ptr<Engine::Sprite> oldSample;
  std::shared_ptr<Engine::Sprite> newSample;
  std::vector<Engine::Ref<Engine::GameObject>> listFurniture;
  bool isAds = false;
  bool isSpecial = false;
  std::string roomName;
  float Total = 0;

  template <class D>
  static void Describe(D& d) {
    d.Field("price", &Room::price);
    d.Field("oldSample", &Room::oldSample);
    d.Field("newSample", &Room::newSample);
    d.Field("listFurniture", &Room::listFurniture);
    d.Field("isAds", &Room::isAds);
    d.Field("isSpecial", &Room::isSpecial);
    d.Field("roomName", &Room::roomName);
  }

  int Price() const { return price; }
  void SetPrice(int p) { price = p; }
  // True when some target furniture has the same object name.
  bool CheckFurniture(const Engine::GameObject* obj) const;

 protected:
  void Start() override;
};

}  // namespace Scripts

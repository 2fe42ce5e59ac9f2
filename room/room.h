#pragma once
// The component at the root of every room template: price, pictures, name and the target
// design that the completion percent is measured against.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace Scripts {

class Room : public Engine::Component {
 public:
  int price = 0;
  std::shared_ptr<Engine::Sprite> oldSample;
  std::shared_ptr<Engine::Sprite> newSample;
  std::vector<Engine::Ref<Engine::GameObject>> listFurniture;
  std::vector<std::shared_ptr<Engine::Material>> listMaterials;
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
    d.Field("listMaterials", &Room::listMaterials);
    d.Field("isAds", &Room::isAds);
    d.Field("isSpecial", &Room::isSpecial);
    d.Field("roomName", &Room::roomName);
  }

  int Price() const { return price; }
  void SetPrice(int p) { price = p; }
  const std::shared_ptr<Engine::Sprite>& OldSample() const { return oldSample; }
  const std::shared_ptr<Engine::Sprite>& NewSample() const { return newSample; }
  const std::vector<Engine::Ref<Engine::GameObject>>& ListFurniture() const { return listFurniture; }
  const std::vector<std::shared_ptr<Engine::Material>>& ListMaterial() const { return listMaterials; }
  float GetTotal() const { return Total; }
  void SetTotal(float t) { Total = t; }

  // True when some target furniture has the same object name (two objects of one name count
  // as the same furniture).
  bool CheckFurniture(const Engine::GameObject* obj) const;
  // True when the material of the object's mesh renderer equals a target material.
  bool CheckMaterial(const Engine::GameObject* obj) const;

 protected:
  void Start() override;
};

}  // namespace Scripts

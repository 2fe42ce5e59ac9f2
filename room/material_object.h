/*
 * Carries one choice for a surface: NewFurniture writes its price and advertisement flag, and
 * MaterialChange copies its material and price when it is chosen.
 */
#pragma once
// A material option of a surface slot: plain data.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace Scripts::Decor {

class MaterialObject : public Engine::Component {
 public:
  // Shared with the renderer that shows it, so a change to this material shows on the surface too.
  std::shared_ptr<Engine::Material> material;
  std::shared_ptr<Engine::Sprite> image;
  // AddFurniturePrice can overwrite the described value at start.
  int price = 0;
  bool isAds = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("material", &MaterialObject::material);
    d.Field("image", &MaterialObject::image);
    d.Field("price", &MaterialObject::price);
    d.Field("isAds", &MaterialObject::isAds);
  }

  int Price() const { return price; }
  void SetPrice(int p) { price = p; }
  bool IsAds() const { return isAds; }
  void SetIsAds(bool a) { isAds = a; }
  bool Selected() const { return selected_; }
  void SetSelected(bool s) { selected_ = s; }
  const std::shared_ptr<Engine::Material>& Material() const { return material; }
  const std::shared_ptr<Engine::Sprite>& Image() const { return image; }

 private:
  // Not listed in Describe, so it starts out false.
  bool selected_ = false;
};

}  // namespace Scripts::Decor

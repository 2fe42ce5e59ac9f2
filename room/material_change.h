#pragma once
// A slot's surface (floor, wall) that takes the chosen material and remembers its price.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace Scripts::Decor {

class MaterialObject;

class MaterialChange : public Engine::Component {
 public:
  Engine::Ref<Engine::MeshRenderer> rend;
  int price = 0;

  template <class D>
  static void Describe(D& d) {
    d.Field("price", &MaterialChange::price);
  }

  int Price() const { return price; }
  void SetPrice(int p) { price = p; }
  Engine::Transform* Change(const MaterialObject* material);
  // The material equals the one shown now.
  bool CheckMaterial(const Engine::Material* mat) const;

 protected:
  void Awake() override;
};

}  // namespace Scripts::Decor

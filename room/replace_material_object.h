#pragma once
// Holds a material for the editor; the game never reads it.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/material.h"

namespace Scripts {

class ReplaceMaterialObject : public Engine::Component {
 public:
  std::shared_ptr<Engine::Material> mat1;
  template <class D>
  static void Describe(D& d) {
    d.Field("mat1", &ReplaceMaterialObject::mat1);
  }
};

}  // namespace Scripts

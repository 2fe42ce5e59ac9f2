#pragma once
// The placement engine's configuration asset: the layers that areas, blockers and taps live on,
// and the see-through look of an item that cannot drop where it hovers.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"

namespace Nolu {

class GameConfig : public Engine::Asset {
 public:
  float itemDragOffset = 0;
  float skinWidth = 0;
  // The layer a finished site takes in the room phase.
  int draggableLayer = 22;
  Engine::LayerMask areaLM{0};      // grid surfaces
  Engine::LayerMask obstableLM{0};  // whatever blocks a cell
  Engine::LayerMask draggableLM{0};
  Engine::LayerMask clickLM{0};     // what a tap can land on
  std::shared_ptr<Engine::Material> funitureTransparentMat;

  template <class D>
  static void Describe(D& d) {
    d.Field("itemDragOffset", &GameConfig::itemDragOffset);
    d.Field("skinWidth", &GameConfig::skinWidth);
    d.Field("draggableLayer", &GameConfig::draggableLayer);
    d.Field("areaLM", &GameConfig::areaLM);
    d.Field("obstableLM", &GameConfig::obstableLM);
    d.Field("draggableLM", &GameConfig::draggableLM);
    d.Field("clickLM", &GameConfig::clickLM);
    d.Field("funitureTransparentMat", &GameConfig::funitureTransparentMat);
  }
};

}  // namespace Nolu

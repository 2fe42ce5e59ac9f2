#pragma once
// The background colour behind the room, repainted at every room load.
#include <vector>

#include "frame/singleton.h"

namespace Engine {
class Camera;
}

namespace Scripts {

class MainBackground : public Singleton<MainBackground> {
 public:
  Engine::Ref<Engine::Camera> mainCamera;
  std::vector<Engine::Color> colors;

  template <class D>
  static void Describe(D& d) {
    d.Field("colors", &MainBackground::colors);
  }

  void RandomColor();
  void SetColor(const Engine::Color& color);
  Engine::Color GetColor() const;

 protected:
  void Awake() override;
};

// Holds no state and does nothing; kept as the content names it.
class SelectRoom : public Singleton<SelectRoom> {
 public:
  void GetRandomRoom(const std::vector<Engine::Ref<class Room>>& /*rooms*/) {}
};

}  // namespace Scripts

#pragma once
// A furniture option of a slot (also what a delivery box holds): hidden until it is previewed,
// chosen or unpacked.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/texture.h"

namespace Scripts::Decor {

class Furniture : public Engine::Component {
 public:
  std::shared_ptr<Engine::Sprite> image;
  Engine::Ref<Engine::BoxCollider> col;
  Engine::Ref<Engine::MeshCollider> mesh;
  int price = 0;
  bool isAds = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("image", &Furniture::image);
    d.Field("price", &Furniture::price);
    d.Field("isAds", &Furniture::isAds);
  }

  const std::shared_ptr<Engine::Sprite>& Image() const { return image; }
  Engine::BoxCollider* Col() const { return col.get(); }
  void SetCol(Engine::BoxCollider* c) { col.Reset(c); }
  int Price() const { return price; }
  void SetPrice(int p) { price = p; }
  bool IsAds() const { return isAds; }
  void SetIsAds(bool a) { isAds = a; }
  bool Selected() const { return selected_; }
  void SetSelected(bool s) { selected_ = s; }

  // Once it stands in the room its shape, not its box, takes the taps.
  void ReplaceBoxColliderToMeshCollider();

 protected:
  void Awake() override;

 private:
  bool selected_ = false;
};

}  // namespace Scripts::Decor

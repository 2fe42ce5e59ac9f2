#pragma once
// Lights of the flat shading: directional lights shine along their forward axis; the others
// are kept for game code but add no light.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Engine {

// The engine's usual values.
enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
  LightShadows shadows = LightShadows::None;
  int cullingMask = -1;

  // Light direction in world space (where the light goes).
  Vector3 direction() const;

  template <class D>
  static void Describe(D& d) {
    d.Field("lightType", &Light::type);  // "type" names the component in content
    d.Field("color", &Light::color);
    d.Field("intensity", &Light::intensity);
    d.Field("range", &Light::range);
    d.Field("spotAngle", &Light::spotAngle);
    d.Field("shadows", &Light::shadows);
    d.Field("cullingMask", &Light::cullingMask);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine

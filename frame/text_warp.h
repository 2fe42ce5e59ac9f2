#pragma once
// Bends a label along a curve: each visible character is lifted by the curve's value at its
// horizontal place across the text and turned to follow the curve's slope. The label is bent
// once each time the component is enabled; any later rebuild of its glyphs straightens it until
// the next enabling. The older frame carries the same component under its own name.
#include <string>

#include "platform/engine/curve.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace TextWarp {

// A wave: up at a quarter and three quarters of the width, on the baseline at the start, middle and end.
Engine::AnimationCurve DefaultCurve();

// Length of UTF-8 text in 16-bit text units.
int Utf16Length(const std::string& text);

class WarpTMPBase : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> m_TextComponent;
  Engine::AnimationCurve VertexCurve = DefaultCurve();
  float CurveScale = 1;
  bool isUpdate = false;  // kept for the content; the warp runs on enabling only
  int ignoreLength = 2;   // texts this long or shorter stay straight
  std::string cacheValue;

  void WarpText();

  template <class D>
  static void Describe(D& d) {
    d.Field("m_TextComponent", &WarpTMPBase::m_TextComponent);
    d.Field("VertexCurve", &WarpTMPBase::VertexCurve);
    d.Field("CurveScale", &WarpTMPBase::CurveScale);
    d.Field("isUpdate", &WarpTMPBase::isUpdate);
    d.Field("ignoreLength", &WarpTMPBase::ignoreLength);
    d.Field("cacheValue", &WarpTMPBase::cacheValue);
    d.Method("WarpText", &WarpTMPBase::WarpText);
  }

 protected:
  void OnEnable() override { WarpText(); }
};

}  // namespace TextWarp

namespace Vessa {
class WarpTMP : public TextWarp::WarpTMPBase {};
}  // namespace Vessa

namespace Mirel {
class WarpTMP : public TextWarp::WarpTMPBase {};
}  // namespace Mirel

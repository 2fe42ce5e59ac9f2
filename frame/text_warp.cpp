/*
 * Bends a label by rewriting the vertices of its laid-out glyphs. WarpText rebuilds the mesh,
 * moves each visible character's four corners, then uploads the result. The rebuild comes first so
 * that every warp starts from straight glyphs and does not add to an earlier one.
 */
#include "frame/text_warp.h"

#include <cmath>

namespace TextWarp {

using namespace Engine;

AnimationCurve DefaultCurve() {
  return AnimationCurve({{0, 0, 0, 0}, {0.25f, 2, 0, 0}, {0.5f, 0, 0, 0}, {0.75f, 2, 0, 0}, {1, 0, 0, 0}});
}

// Counts from lead bytes alone, without validating the text: a two-byte letter such as é adds 1, a
// four-byte emoji adds 2.
int Utf16Length(const std::string& text) {
  int units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    units += c >= 0xF0 ? 2 : 1;        // four-byte sequences lie outside the basic plane
  }
  return units;
}

void WarpTMPBase::WarpText() {
  if (!m_TextComponent) m_TextComponent.Reset(GetComponent<Text>());
  Text* label = m_TextComponent.get();
  if (!label) return;
  cacheValue = label->text();
  if (cacheValue.empty() || Utf16Length(cacheValue) <= ignoreLength) return;

  // The curve's ends hold before its first key and after its last (the engine's curves clamp).
  label->ForceMeshUpdate();
  TextInfo& info = label->textInfo();
  if (info.characterCount == 0 || info.characterInfo.empty()) return;
  Bounds bounds = label->bounds();
  float minX = bounds.min().x, maxX = bounds.max().x;
  float width = maxX - minX;
  // With no width there is nothing to bend across (and the place along the curve is undefined).
  if (!(width > 0)) return;

  std::vector<Vector3>& vertices = info.vertices;
  int count = std::min(info.characterCount, static_cast<int>(info.characterInfo.size()));
  for (int i = 0; i < count; ++i) {
    const TextCharacterInfo& ch = info.characterInfo[static_cast<size_t>(i)];
    if (!ch.isVisible) continue;
    size_t v = static_cast<size_t>(ch.vertexIndex);
    // A character whose four corners do not all lie inside the vertex array is skipped, which
    // keeps the references below in range.
    if (v + 3 >= vertices.size()) continue;
    Vector3& bl = vertices[v];
    Vector3& tl = vertices[v + 1];
    Vector3& tr = vertices[v + 2];
    Vector3& br = vertices[v + 3];

    float midX = (bl.x + tr.x) / 2;
    // The pivot is the middle of the glyph on its baseline, so the corners turn about that point
    // and not about the label's origin.
    Vector3 pivot(midX, ch.baseLine, 0);
    bl -= pivot;
    tl -= pivot;
    tr -= pivot;
    br -= pivot;

    float x0 = (midX - minX) / width;
    // A second sample slightly to the right gives the slope by finite difference. With a width of
    // 100 the step is 0.01 units along x.
    float x1 = x0 + 0.0001f;
    float y0 = VertexCurve.Evaluate(x0) * CurveScale;
    float y1 = VertexCurve.Evaluate(x1) * CurveScale;

    Vector2 tangent(minX + x1 * width - midX, y1 - y0);
    float length = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y);
    tangent = length > 0.00001f ? tangent / length : Vector2(0, 0);
    // acos gives only 0 to 180 degrees, so the sign of y picks the direction: a unit tangent of
    // (0.8, -0.6) gives about 36.9, which becomes 323.1, a clockwise tilt. A flat tangent gives
    // 360, which is no turn.
    float d = std::acos(tangent.x) * 57.29578f;
    float angle = tangent.y > 0 ? d : 360 - d;

    float radians = angle * 0.017453292f;
    float c = std::cos(radians), s = std::sin(radians);
    for (Vector3* p : {&bl, &tl, &tr, &br}) {
      Vector3 q = *p;
      *p = Vector3(q.x * c - q.y * s, q.x * s + q.y * c + y0, q.z) + pivot;
    }
  }
  label->UpdateVertexData();
}

}  // namespace TextWarp

ENGINE_REGISTER_COMPONENT(Vessa::WarpTMP, "Vessa.WarpTMP")
ENGINE_REGISTER_COMPONENT(Mirel::WarpTMP, "Mirel.WarpTMP")

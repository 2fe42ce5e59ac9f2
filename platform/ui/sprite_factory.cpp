/*
 * Turns JSON descriptors into sprites by evaluating signed distance functions, negative inside a
 * shape, at pixel centres. Generate checks the descriptor and fills a Shape, which the texture's
 * source callback keeps alive until pixels are requested. Rasterise then picks the distance
 * function for the kind, and Paint converts distances into coverage, outline and accent colours.
 * The loader registered with Resources reaches this path through FromFile, or loads a PNG instead.
 */
#include "platform/ui/sprite_factory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <type_traits>
#include <vector>

#include "platform/engine/log.h"
#include "platform/json/json_limits.h"

namespace Engine::SpriteFactory {

namespace {

using Vec = glm::vec2;

// The first term is the distance outside the box, the second the negative depth inside it. With
// half (10, 5), the point (13, 9) gives (3, 4) and so 5, while the centre gives -5.
inline float Box(Vec p, Vec half) {
  Vec d = glm::abs(p) - half;
  return glm::length(glm::max(d, Vec(0))) + std::min(std::max(d.x, d.y), 0.0f);
}

inline float RoundBox(Vec p, Vec half, float r) {
  // Capping the radius at the shorter half side keeps the shrunken box from having negative
  // extents; growing that box back by r rounds its corners.
  r = std::min(r, std::min(half.x, half.y));
  return Box(p, half - Vec(r)) - r;
}

inline float Segment(Vec p, Vec a, Vec b) {
  Vec pa = p - a, ba = b - a;
  // The floor on the divisor covers coincident end points, where the result becomes the distance
  // to that point.
  float h = Mathf::Clamp01(glm::dot(pa, ba) / std::max(1e-6f, glm::dot(ba, ba)));
  return glm::length(pa - ba * h);
}

// Signed distance to a closed polygon (negative inside).
float Polygon(Vec p, const std::vector<Vec>& v) {
  // Distances stay squared until the final return, so one square root serves all edges. The list
  // must hold at least one vertex.
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec e = v[j] - v[i], w = p - v[i];
    Vec b = w - e * Mathf::Clamp01(glm::dot(w, e) / std::max(1e-6f, glm::dot(e, e)));
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // Each edge crossed by a horizontal ray from the point flips the sign, so an odd number of
    // crossings means inside, whichever way the vertices wind.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// A missing key succeeds and leaves the default in place. Array elements that are not numbers
// throw, which Generate turns into an error.
bool ReadColor(const Json& j, const char* key, Color& out, std::string& error) {
  if (!j.contains(key)) return true;
  const Json& v = j[key];
  if (v.is_string() && Color::TryParseHtml(v.get<std::string>(), out)) return true;
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    out = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
    return true;
  }
  error = std::string("\"") + key + "\" is not a colour";
  return false;
}

// Unlike ReadColor, a value of the wrong type silently falls back to the default.
float Num(const Json& j, const char* key, float def) {
  if (!j.contains(key) || !j[key].is_number()) return def;
  return j[key].get<float>();
}

// Blends colours whose channels are not premultiplied, hence the division by the combined alpha;
// the zero check protects it. Half-opaque white over opaque black gives alpha 1 and channels of
// 0.5.
Color Over(const Color& top, const Color& bottom) {
  float a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return Color::clear();
  auto ch = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b), a};
}

}  // namespace

std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture, Vector4 border) {
  if (!texture) return nullptr;
  auto s = Sprite::Create(texture, Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
  s->border = border;
  return s;
}

namespace {

enum class Kind { Rect, RoundedRect, Circle, Ring, Polygon, Segments, Cross, Coin, Ticket };

// A descriptor read and checked: everything the pixels are made from.
struct Shape {
  Kind kind = Kind::Rect;
  int w = 0, h = 0;
  Color fill = Color::white(), outline = Color::black(), accent{1, 1, 1, 0.85f};
  Color top, bottom;
  bool gradient = false;
  // Lengths are in pixels; r is the radius of the largest centred circle that fits, and half is
  // half the size.
  float outlineWidth = 0, radius = 0, r = 0, thickness = 0, hole = 0, notch = 0;
  Vec half{0}, a{0}, b{0}, c{0}, k{0};
  std::vector<Vec> poly;
};

// Byte of a channel, rounded half away from zero: the same value as lround, without the call.
inline uint8_t ToByte(float v) {
  // For example 0.5 becomes 127.5 and is stored as 128.
  v = Mathf::Clamp01(v) * 255.0f;
  if (!(v > 0)) return 0;
  int i = static_cast<int>(v);
  return static_cast<uint8_t>(i + (v - static_cast<float>(i) >= 0.5f ? 1 : 0));
}

inline void Store(uint8_t* p, const Color& c) {
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

struct NoDetail {
  float operator()(Vec) const { return 0; }
};

// One pass over the pixels, bottom row last as textures store them; `sdf` is the shape's
// distance (pixels, negative inside) and `detail` the accent's.
template <class Sdf, class Detail>
void Paint(const Shape& s, uint8_t* out, Sdf sdf, Detail detail) {
  // Skipping along a row relies on the shape's distance alone, so it is compiled in only when
  // there is no accent that could start within the skipped pixels.
  constexpr bool kDetail = !std::is_same_v<Detail, NoDetail>;
  // Every distance here changes by at most one per pixel, so a pixel far outside or deep inside
  // vouches for its neighbours along the row; the margin covers rounding.
  constexpr float kMargin = 0.01f;
  // At or below this distance both the shape and its area inside the outline are fully covered.
  const float solidBelow = -0.5f - std::max(s.outlineWidth, 0.0f);
  const int w = s.w, h = s.h;
  for (int y = 0; y < h; ++y) {
    // Here y counts upwards from the bottom, so the blend runs from the bottom colour to the top
    // one.
    Color base = s.gradient ? Color::Lerp(s.bottom, s.top, (y + 0.5f) / h) : s.fill;
    // Every pixel wholly inside the shape and its outline shares one colour per row.
    Color solid = s.outlineWidth > 0 ? Color::Lerp(s.outline, base, 1.0f) : base;
    uint8_t solidBytes[4];
    Store(solidBytes, solid);
    uint8_t* row = out + static_cast<size_t>(h - 1 - y) * w * 4;
    for (int x = 0; x < w; ++x) {
      Vec p(x + 0.5f - s.half.x, y + 0.5f - s.half.y);
      float d = sdf(p);
      float cover = Mathf::Clamp01(0.5f - d);
      if (cover <= 0) {
        // At distance 10.7 the next 10 pixels are still at least 0.7 away, so they are skipped.
        // Uncovered pixels are never written, so their transparency depends on the buffer arriving
        // zeroed.
        if constexpr (!kDetail) x += std::clamp(static_cast<int>(d - 0.5f - kMargin), 0, w - 1 - x);
        continue;
      }
      float k = 0;
      if constexpr (kDetail) k = Mathf::Clamp01(0.5f - detail(p));
      // Coverage of the shape shrunk by the outline width: 0 shows pure outline, 1 pure fill, and
      // values between smooth the inner edge.
      float inner = s.outlineWidth > 0 ? Mathf::Clamp01(0.5f - (d + s.outlineWidth)) : 1.0f;
      if (cover >= 1 && inner >= 1 && k <= 0) {
        int run = 1;
        // Without an outline, distance -20 gives a run of 20 pixels, the last of which is still at
        // -1 or deeper. The clamp keeps the run inside the row.
        if constexpr (!kDetail) run += std::clamp(static_cast<int>(solidBelow - d - kMargin), 0, w - 1 - x);
        for (int i = 0; i < run; ++i) std::memcpy(row + (x + i) * 4, solidBytes, 4);
        // The loop's own increment supplies the last step.
        x += run - 1;
        continue;
      }
      Color c = base;
      if (s.outlineWidth > 0) c = Color::Lerp(s.outline, base, inner);
      if (k > 0) c = Over(s.accent.WithAlpha(s.accent.a * k), c);
      // Coverage scales alpha alone, so edge pixels keep their colour and only become more
      // transparent.
      c.a *= cover;
      Store(row + x * 4, c);
    }
  }
}

void Rasterise(const Shape& s, uint8_t* out) {
  const Vec half = s.half;
  const float r = s.r;
  switch (s.kind) {
    case Kind::Rect:
      return Paint(s, out, [half](Vec p) { return Box(p, half); }, NoDetail{});
    case Kind::RoundedRect:
      return Paint(s, out, [half, rad = s.radius](Vec p) { return RoundBox(p, half, rad); }, NoDetail{});
    case Kind::Circle:
      return Paint(s, out, [r](Vec p) { return glm::length(p) - r; }, NoDetail{});
    case Kind::Ring:
      // The band is centred half a thickness inside r, so its outer edge touches r. With r 50 and
      // thickness 10 it covers radii 40 to 50.
      return Paint(s, out, [r, t = s.thickness](Vec p) { return std::fabs(glm::length(p) - (r - t * 0.5f)) - t * 0.5f; },
                   NoDetail{});
    case Kind::Polygon: {
      const std::vector<Vec>& poly = s.poly;
      // Taking the maximum with the inverted circle cuts the hole out of the polygon. The lambda
      // holds the vertices by reference, which is enough because Paint finishes before the Shape
      // can go.
      if (s.hole > 0)
        return Paint(s, out, [&poly, hole = s.hole](Vec p) { return std::max(Polygon(p, poly), hole - glm::length(p)); },
                     NoDetail{});
      return Paint(s, out, [&poly](Vec p) { return Polygon(p, poly); }, NoDetail{});
    }
    case Kind::Segments:
      return Paint(s, out, [a = s.a, b = s.b, c = s.c, t = s.thickness](Vec p) {
        // The minimum joins both strokes into one, and subtracting half the thickness gives them
        // width and round ends.
        return std::min(Segment(p, a, b), Segment(p, b, c)) - t * 0.5f;
      }, NoDetail{});
    case Kind::Cross:
      return Paint(s, out, [k = s.k, t = s.thickness](Vec p) {
        return std::min(Segment(p, -k, k), Segment(p, {-k.x, k.y}, {k.x, -k.y})) - t * 0.5f;
      }, NoDetail{});
    case Kind::Coin:
      return Paint(s, out, [r](Vec p) { return glm::length(p) - r; }, [r](Vec p) {
        // The accent ring spans 0.66 to 0.78 of the radius, and the bar is 0.2 r wide and 0.76 r
        // tall.
        float ring = std::fabs(glm::length(p) - r * 0.72f) - r * 0.06f;
        float bar = Box(p, {r * 0.1f, r * 0.38f});
        return std::min(ring, bar);
      });
    case Kind::Ticket:
      return Paint(s, out, [half, rad = s.radius, notch = s.notch](Vec p) {
        float d = RoundBox(p, half, rad);
        // Cuts a round bite centred on the middle of the left edge; the return does the same on
        // the right.
        d = std::max(d, notch - glm::length(p - Vec(-half.x, 0)));
        return std::max(d, notch - glm::length(p - Vec(half.x, 0)));
      }, [half, notch = s.notch](Vec p) {
        // A dashed line across the stub.
        float x = p.x + half.x * 0.4f;
        // Adding 100 pushes gaps far outside the accent. Since 1000 leaves 8 modulo 16, dashes
        // cover heights below 1 and from 8 to 17 either side of the centre, repeating every 16
        // pixels.
        float dash = std::fmod(std::fabs(p.y) + 1000.0f, 16.0f) < 9 ? 0.0f : 100.0f;
        return std::max(std::fabs(x) - 2.0f, std::fabs(p.y) - (half.y - notch * 0.2f)) + dash;
      });
  }
}

// Reads the shape's own keys; false with `error` set for a bad one.
bool ReadShape(const Json& desc, const std::string& shape, Shape& s, std::string& error) {
  // Sizes derive from half and r, so the caller must set both before this runs.
  const Vec half = s.half;
  const float r = s.r;
  if (shape == "rect") {
    s.kind = Kind::Rect;
  } else if (shape == "roundedRect") {
    s.kind = Kind::RoundedRect;
  } else if (shape == "circle") {
    s.kind = Kind::Circle;
  } else if (shape == "ring") {
    s.kind = Kind::Ring;
    s.thickness = Num(desc, "thickness", r * 0.25f);
  } else if (shape == "star" || shape == "gear") {
    s.kind = Kind::Polygon;
    int points = std::max(3, static_cast<int>(Num(desc, "points", shape == "star" ? 5 : 8)));
    float inner = Num(desc, "innerRatio", shape == "star" ? 0.45f : 0.78f);
    if (shape == "star") {
      for (int i = 0; i < points * 2; ++i) {
        // Starts at the top and alternates outer and inner vertices; five points give ten vertices
        // 36 degrees apart.
        float a = Mathf::PI / 2 + i * Mathf::PI / points;
        float rr = (i % 2 == 0) ? r : r * inner;
        s.poly.push_back({std::cos(a) * rr, std::sin(a) * rr});
      }
    } else {
      // Teeth: four corners per tooth, alternating outer and inner radius.
      for (int i = 0; i < points; ++i) {
        float a0 = i * 2 * Mathf::PI / points, step = 2 * Mathf::PI / points;
        // With 8 teeth a step is 45 degrees, and the corners fall at 0, 6.75, 22.5 and 29.25. The
        // edge to the next tooth's first corner forms the valley.
        float as[4] = {a0, a0 + step * 0.15f, a0 + step * 0.5f, a0 + step * 0.65f};
        float rs[4] = {r * inner, r, r, r * inner};
        for (int k = 0; k < 4; ++k) s.poly.push_back({std::cos(as[k]) * rs[k], std::sin(as[k]) * rs[k]});
      }
    }
    s.hole = shape == "gear" ? r * 0.3f : 0.0f;
  } else if (shape == "arrow") {
    s.kind = Kind::Polygon;
    std::string dir = desc.value("direction", std::string("right"));
    // The value -1 marks an unrecognised word, since real angles are not negative.
    float angle = dir == "right" ? 0 : dir == "up" ? 90 : dir == "left" ? 180 : dir == "down" ? 270 : -1;
    if (angle < 0) {
      error = "\"direction\" must be left, right, up or down";
      return false;
    }
    // Drawn pointing right in a unit box, then turned.
    float L = (angle == 0 || angle == 180) ? half.x : half.y, S = (angle == 0 || angle == 180) ? half.y : half.x;
    // L runs along the pointing direction and S across it, so a turned arrow still fills its size.
    // For a 40 by 100 sprite pointing up, L is 50 and the tip (50, 0) turns to (0, 50).
    s.poly = {{-L, -S * 0.35f}, {0, -S * 0.35f}, {0, -S}, {L, 0}, {0, S}, {0, S * 0.35f}, {-L, S * 0.35f}};
    float c = std::cos(angle * Mathf::Deg2Rad), sn = std::sin(angle * Mathf::Deg2Rad);
    for (auto& v : s.poly) v = {v.x * c - v.y * sn, v.x * sn + v.y * c};
  } else if (shape == "triangle") {
    s.kind = Kind::Polygon;
    s.poly = {{-half.x, -half.y}, {half.x, -half.y}, {0, half.y}};
  } else if (shape == "check") {
    s.kind = Kind::Segments;
    s.thickness = Num(desc, "thickness", r * 0.22f);
    s.a = Vec(-half.x * 0.75f, 0);
    s.b = Vec(-half.x * 0.2f, -half.y * 0.6f);
    s.c = Vec(half.x * 0.8f, half.y * 0.65f);
  } else if (shape == "cross") {
    s.kind = Kind::Cross;
    s.thickness = Num(desc, "thickness", r * 0.25f);
    s.k = half * 0.75f;
  } else if (shape == "coin") {
    s.kind = Kind::Coin;
  } else if (shape == "ticket") {
    s.kind = Kind::Ticket;
    s.notch = Num(desc, "notch", half.y * 0.3f);
  } else if (shape == "heart") {
    s.kind = Kind::Polygon;
    for (int i = 0; i < 96; ++i) {
      float t = i * 2 * Mathf::PI / 96;
      float x = 16 * std::pow(std::sin(t), 3.0f);
      float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
      // The divisors and the shift centre the curve and leave a small margin. The lower tip, at y
      // -17, lands at -14.5 / 15.5, about -0.94 of the half height.
      s.poly.push_back({x / 17.0f * half.x, (y + 2.5f) / 15.5f * half.y});
    }
  } else {
    error = "unknown shape \"" + shape + "\"";
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<Sprite> Generate(const Json& desc, std::string& error) {
  // Typed reads below throw on a wrong JSON type; the handler at the end turns that into a null
  // result with an error.
  try {
    if (!desc.is_object()) {
      error = "a sprite descriptor is a JSON object";
      return nullptr;
    }
    std::string shapeName = desc.value("shape", std::string());
    if (!desc.contains("size") || !desc["size"].is_array() || desc["size"].size() != 2) {
      error = "\"size\" must be [width, height]";
      return nullptr;
    }
    // Shared because the texture callback needs the Shape after this function has returned.
    auto shape = std::make_shared<Shape>();
    Shape& s = *shape;
    int w = desc["size"][0].get<int>(), h = desc["size"][1].get<int>();
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
      error = "\"size\" must be between 1 and 4096 pixels";
      return nullptr;
    }
    s.w = w;
    s.h = h;
    if (!ReadColor(desc, "color", s.fill, error) || !ReadColor(desc, "outlineColor", s.outline, error) ||
        !ReadColor(desc, "accentColor", s.accent, error))
      return nullptr;
    if (desc.contains("gradient")) {
      const Json& g = desc["gradient"];
      if (!g.is_array() || g.size() != 2 || !g[0].is_string() || !g[1].is_string() ||
          !Color::TryParseHtml(g[0].get<std::string>(), s.top) || !Color::TryParseHtml(g[1].get<std::string>(), s.bottom)) {
        error = "\"gradient\" must be [\"#top\", \"#bottom\"]";
        return nullptr;
      }
      s.gradient = true;
    }
    s.outlineWidth = Num(desc, "outlineWidth", 0);
    // The default radius is a fifth of the shorter side. It also feeds the automatic border, even
    // for shapes that do not round their corners.
    s.radius = Num(desc, "radius", std::min(w, h) * 0.2f);
    s.half = Vec(w * 0.5f, h * 0.5f);
    s.r = std::min(s.half.x, s.half.y);
    if (!ReadShape(desc, shapeName, s, error)) return nullptr;

    // The pixels are made when something first draws or reads them.
    auto tex = std::make_shared<Texture2D>();
    // Later reads of the Shape assume it no longer changes, so finish editing it before this
    // point.
    tex->SetSource(w, h, [shape](uint8_t* rgba) {
      Rasterise(*shape, rgba);
      return true;
    });

    Vector4 border(0);
    if (desc.contains("border")) {
      const Json& b = desc["border"];
      if (b.is_string() && b.get<std::string>() == "auto") {
        // One extra pixel keeps the smoothed edge out of the stretched middle: radius 24 and
        // outline 4 give 29 on every side.
        float v = std::ceil(s.radius + s.outlineWidth + 1);
        border = Vector4(v);
      } else if (b.is_array() && b.size() == 4) {
        border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
      } else {
        error = "\"border\" must be [left, bottom, right, top] or \"auto\"";
        return nullptr;
      }
    }
    Vector2 pivot(0.5f, 0.5f);
    // A malformed pivot is ignored and the centre kept, whereas a malformed border is an error.
    if (desc.contains("pivot") && desc["pivot"].is_array() && desc["pivot"].size() == 2)
      pivot = {desc["pivot"][0].get<float>(), desc["pivot"][1].get<float>()};
    auto sprite = Sprite::Create(tex, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, pivot,
                                 Num(desc, "pixelsPerUnit", 100));
    sprite->border = border;
    return sprite;
  } catch (const nlohmann::json::exception& e) {
    error = std::string("bad value: ") + e.what();
    return nullptr;
  }
}

std::shared_ptr<Sprite> FromFile(const std::string& file, std::string& error) {
  std::string why;
  Json j = JsonLimits::ParseFile<Json>(file, &why, JsonLimits::kMaxContentBytes);
  // Parse failures arrive as a discarded value with the reason in why, not as an exception.
  if (j.is_discarded()) {
    error = file + ": " + why;
    return nullptr;
  }
  auto s = Generate(j, error);
  if (!s) error = file + ": " + error;
  return s;
}

void RegisterLoader() {
  // Failures are logged here and come back as null, because the loader signature has no error
  // output.
  Resources::RegisterLoader(typeid(Sprite), [](const std::string& path) -> std::shared_ptr<Asset> {
    if (!Resources::FindFile(path, ".png").empty()) {
      auto s = LoadSpriteFromPng(path);
      if (!s) Debug::LogError("Sprite: cannot read " + path + ".png");
      return s;
    }
    std::string json = Resources::FindFile(path, ".json");
    if (json.empty()) {
      Debug::LogError("Sprite: no resource \"" + path + "\" (.png or .json)");
      return nullptr;
    }
    std::string error;
    auto s = FromFile(json, error);
    if (!s) Debug::LogError("Sprite: " + error);
    return s;
  });
}

namespace {
// Initialising this constant registers the loader during static initialisation, so RegisterLoader
// must not depend on anything set up later in main.
const bool g_registered = [] {
  RegisterLoader();
  return true;
}();
}  // namespace

}  // namespace Engine::SpriteFactory

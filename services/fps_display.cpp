#include "services/fps_display.h"

#include <charconv>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/render/overlay.h"
#include "platform/render/painter.h"
#include "platform/ui/text.h"
#include "services/invariant_text.h"

namespace {
// Above the interface canvases.
constexpr int kOverlayOrder = 10000;

// `value` with `decimals` digits after the point, a tie going away from zero as the overlay's
// number formats do ("0." turns 60.5 into 61); the digits are cut from the exact expansion.
std::string AwayFromZero(double value, int decimals) {
  if (!std::isfinite(value)) return InvariantCulture::Fixed(value, decimals);
  char buf[1500];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 1100);
  if (ec != std::errc()) return InvariantCulture::Fixed(value, decimals);
  std::string exact(buf, end);
  size_t point = exact.find('.');
  // The first dropped digit decides: 5 or more rounds the magnitude up.
  bool up = exact[point + 1 + static_cast<size_t>(decimals)] >= '5';
  double cut = std::stod(exact.substr(0, point + 1 + static_cast<size_t>(decimals)));
  double step = std::pow(10.0, -decimals);
  double magnitude = up ? cut + step : cut;
  return InvariantCulture::Fixed(value < 0 ? -magnitude : magnitude, decimals);
}

// Code points of UTF-8 text (the overlay's text is ASCII; anything else is skipped).
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (unsigned char c : s)
    if (c < 0x80) out += static_cast<char32_t>(c);
  return out;
}
}  // namespace

void FPSDisplay::Start() { Engine::Application::SetTargetFrameRate(60); }

void FPSDisplay::Update() { deltaTime += (Engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Text() const {
  double ms = static_cast<double>(deltaTime) * 1000.0;
  double fps = 1.0 / static_cast<double>(deltaTime);
  return AwayFromZero(ms, 1) + " ms (" + AwayFromZero(fps, 0) + " fps)";
}

void FPSDisplay::OnEnable() {
  Engine::Ref<FPSDisplay> self(this);
  overlay_ = Engine::OverlayRegistry::Get().Add(kOverlayOrder, [self](Engine::Painter& p) {
    if (self && self->isActiveAndEnabled()) self->Draw(p);
  });
}

void FPSDisplay::OnDisable() {
  if (overlay_) {
    if (auto* registry = Engine::Context::Current().Find<Engine::OverlayRegistry>()) registry->Remove(overlay_);
  }
  overlay_ = 0;
}

void FPSDisplay::Draw(Engine::Painter& painter) const {
  int w = painter.width();
  int h = painter.height();
  int size = h * 4 / 100;
  if (size <= 0) return;
  std::shared_ptr<Engine::Font> font = Engine::Font::Default();
  if (!font) return;
  // The rectangle's top, 100 px above the bottom edge, in the painter's bottom-up pixels.
  float top = 100.0f;
  float baseline = top - font->GetMetrics(size).ascent;
  std::u32string text = Decode(Text());
  // Glyphs first: rasterising one may rebuild the atlas.
  std::vector<Engine::Font::Glyph> glyphs;
  for (char32_t c : text) glyphs.push_back(font->GetGlyph(c, size));
  const Engine::Texture2D* atlas = font->atlas();
  std::vector<Engine::PaintVertex> vertices;
  std::vector<uint32_t> indices;
  const Engine::Color red(1, 0, 0, 1);
  float pen = 0;
  for (const Engine::Font::Glyph& g : glyphs) {
    if (g.valid && g.xMax > g.xMin && g.yMax > g.yMin && pen < static_cast<float>(w)) {
      uint32_t base = static_cast<uint32_t>(vertices.size());
      vertices.push_back({{pen + g.xMin, baseline + g.yMin}, {g.uvMin.x, g.uvMin.y}, red});
      vertices.push_back({{pen + g.xMin, baseline + g.yMax}, {g.uvMin.x, g.uvMax.y}, red});
      vertices.push_back({{pen + g.xMax, baseline + g.yMax}, {g.uvMax.x, g.uvMax.y}, red});
      vertices.push_back({{pen + g.xMax, baseline + g.yMin}, {g.uvMax.x, g.uvMin.y}, red});
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    pen += g.advance;
  }
  if (!indices.empty()) painter.DrawTriangles(vertices, indices, atlas);
}

ENGINE_REGISTER_COMPONENT(FPSDisplay, "FPSDisplay")

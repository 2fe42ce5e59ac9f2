/*
 * Turns characters of TrueType fonts into textured glyph quads through SDL_ttf. Fonts are shared
 * per file path, and a font opens one face per pixel size when it is first asked for. GetGlyph
 * renders a character once, crops it and packs it into a single atlas shared by the fonts. When
 * that atlas fills up it is replaced and its generation number rises, which tells fonts and users
 * of the atlas that their stored uvs are out of date.
 */
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/engine/log.h"
#include "platform/render/software_painter.h"
#include "platform/ui/text.h"

namespace Engine {

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr int kFirstAtlasSize = 1024;
constexpr int kMaxAtlasSize = 4096;

// The static result is worked out on the first call only, so a failed start is logged once and not
// tried again.
bool InitTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Debug::LogError(std::string("Font: SDL_ttf could not start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

// Packs glyphs left to right on shelves. A shelf is as high as its tallest glyph, and space on
// closed shelves is not used again.
struct Atlas {
  std::shared_ptr<Texture2D> texture;
  int shelfX = 0, shelfY = 0, shelfH = 0;
  uint64_t generation = 0;

  // Sizes go 1024, 2048, 4096 and then stay at 4096, where a full atlas is replaced by an empty
  // one of the same size.
  void Reset() {
    int size = texture ? std::min(texture->width() * 2, kMaxAtlasSize) : kFirstAtlasSize;
    // Labels drawn earlier in this frame may still be waiting to be painted from the old one.
    if (texture) SoftwarePainter::KeepWhileHeld(texture);
    texture = std::make_shared<Texture2D>(size, size, Color(1, 1, 1, 0));
    texture->name = "glyph atlas";
    shelfX = shelfY = shelfH = 0;
    ++generation;
  }
  // Gives the top left pixel of a free w by h block, or false when it does not fit. In a 1024 wide
  // atlas with shelfX at 1000, a block 30 wide opens a new shelf below.
  bool Pack(int w, int h, int& x, int& y) {
    int W = texture->width(), H = texture->height();
    if (w > W || h > H) return false;
    if (shelfX + w > W) {
      shelfY += shelfH;
      shelfX = 0;
      shelfH = 0;
    }
    if (shelfY + h > H) return false;
    x = shelfX;
    y = shelfY;
    shelfX += w;
    shelfH = std::max(shelfH, h);
    return true;
  }
};

Atlas& SharedAtlas() {
  static Atlas atlas = [] {
    Atlas a;
    a.Reset();
    return a;
  }();
  return atlas;
}

std::map<std::string, std::weak_ptr<Font>>& FontCache() {
  static std::map<std::string, std::weak_ptr<Font>> cache;
  return cache;
}
}  // namespace

struct Font::Face {
  TTF_Font* font = nullptr;
  Metrics metrics;
  ~Face() {
    if (font) TTF_CloseFont(font);
  }
};

std::shared_ptr<Font> Font::FromFile(const std::string& file) {
  auto& cache = FontCache();
  if (auto it = cache.find(file); it != cache.end())
    if (auto f = it->second.lock()) return f;
  // With an error code is_regular_file reports a bad path by returning false instead of throwing.
  std::error_code ec;
  if (!InitTtf() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
  // Opening one size proves the file is a font.
  TTF_Font* probe = TTF_OpenFont(file.c_str(), 12);
  if (!probe) return nullptr;
  TTF_CloseFont(probe);
  auto f = std::shared_ptr<Font>(new Font());
  f->file_ = file;
  f->name = std::filesystem::path(file).stem().string();
  // The cache holds a weak reference, so a font is freed with its last owner and a later request
  // loads it afresh.
  cache[file] = f;
  return f;
}

std::shared_ptr<Font> Font::Default(bool bold) {
  // Kept for the whole run: every label without a font shares them.
  static std::shared_ptr<Font> regular, boldFace;
  auto& slot = bold ? boldFace : regular;
  // A failed load leaves the slot null, so the next call tries again.
  if (!slot) {
    slot = FromFile(std::string(kFontDir) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
    if (!slot) Debug::LogError(std::string("Font: cannot open the default font in ") + kFontDir);
  }
  return slot;
}

Font::~Font() = default;

// A size that cannot be opened is stored too, with a null font and default metrics. Callers
// therefore check face->font as well as the pointer.
Font::Face* Font::FaceAt(int size) {
  size = std::clamp(size, 1, 1000);
  auto it = faces_.find(size);
  if (it != faces_.end()) return it->second.get();
  auto face = std::make_unique<Face>();
  face->font = TTF_OpenFont(file_.c_str(), size);
  if (face->font) {
    TTF_SetFontHinting(face->font, TTF_HINTING_LIGHT);
    face->metrics.ascent = static_cast<float>(TTF_FontAscent(face->font));
    face->metrics.descent = static_cast<float>(TTF_FontDescent(face->font));
    face->metrics.lineHeight = static_cast<float>(TTF_FontLineSkip(face->font));
  }
  Face* raw = face.get();
  faces_[size] = std::move(face);
  return raw;
}

Font::Metrics Font::GetMetrics(int size) {
  Face* f = FaceAt(size);
  return f ? f->metrics : Metrics{};
}

float Font::Kerning(char32_t a, char32_t b, int size) {
  Face* f = FaceAt(size);
  if (!f || !f->font || !a || !b) return 0;
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f->font, a, b));
}

const Texture2D* Font::atlas() { return SharedAtlas().texture.get(); }
uint64_t Font::generation() { return SharedAtlas().generation; }

// The returned reference points into glyphs_, which is emptied when the atlas is replaced. Copy
// the glyph before asking for another one.
const Font::Glyph& Font::GetGlyph(char32_t c, int size) {
  size = std::clamp(size, 1, 1000);
  Atlas& atlas = SharedAtlas();
  // Another font may have replaced the shared atlas since the last call, and the uvs stored here
  // would then point into the old texture.
  if (glyphGeneration_ != atlas.generation) {
    glyphs_.clear();
    glyphGeneration_ = atlas.generation;
  }
  auto key = std::make_pair(size, c);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  Face* face = FaceAt(size);
  // Failures are stored as well, so the same character is not tried again until the glyphs are
  // next cleared.
  if (!face || !face->font) return glyphs_[key] = g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(face->font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return glyphs_[key] = g;
  g.valid = true;
  g.advance = static_cast<float>(advance);
  // Blank characters move the pen but take no atlas space.
  if (c == ' ' || c == '\t' || c == '\n' || c == 0xA0) return glyphs_[key] = g;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face->font, c, SDL_Color{255, 255, 255, 255});
  if (!rendered) return glyphs_[key] = g;
  // RGBA32 fixes the byte order in memory on any platform, which is why alpha can be read at
  // offset 3 below.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!s) return glyphs_[key] = g;
  SDL_LockSurface(s);
  const auto* px = static_cast<const uint8_t*>(s->pixels);
  // The box starts inside out. If no pixel has alpha, x1 stays -1 and the glyph keeps its advance
  // without a quad.
  int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (px[y * s->pitch + x * 4 + 3]) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 >= x0) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int ax = 0, ay = 0;
    // The two extra pixels leave a transparent border around the glyph, so filtered sampling does
    // not pick up a neighbour.
    if (!atlas.Pack(w + 2, h + 2, ax, ay)) {
      // Full: start a bigger atlas; every label rebuilds against the new generation.
      atlas.Reset();
      glyphs_.clear();
      glyphGeneration_ = atlas.generation;
      if (!atlas.Pack(w + 2, h + 2, ax, ay)) {
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return glyphs_[key] = g;
      }
    }
    auto& dst = atlas.texture->pixels();
    int W = atlas.texture->width();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t a = px[(y0 + y) * s->pitch + (x0 + x) * 4 + 3];
        uint8_t* d = &dst[(static_cast<size_t>(ay + 1 + y) * W + (ax + 1 + x)) * 4];
        // Colour is white throughout and the shape lives in alpha, so a vertex colour can tint the
        // glyph.
        d[0] = d[1] = d[2] = 255;
        d[3] = a;
      }
    atlas.texture->Apply();
    // The surface's x 0 is the pen minus any negative left bearing; its row `ascent` is the baseline.
    float left = static_cast<float>(std::min(0, minx));
    float ascent = face->metrics.ascent;
    g.xMin = x0 + left;
    g.xMax = x1 + 1 + left;
    // Surface rows count down while glyph units count up from the baseline. With an ascent of 12
    // and inked rows 3 to 11, yMax is 9 and yMin is 0.
    g.yMax = ascent - y0;
    g.yMin = ascent - (y1 + 1);
    float H = static_cast<float>(atlas.texture->height()), Wf = static_cast<float>(W);
    // Atlas rows also count from the top while v counts from the bottom, hence the 1 - terms. The
    // + 1 steps over the border.
    g.uvMin = {(ax + 1) / Wf, 1.0f - (ay + 1 + h) / H};
    g.uvMax = {(ax + 1 + w) / Wf, 1.0f - (ay + 1) / H};
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return glyphs_[key] = g;
}

namespace {
// Fonts by resource path: a .ttf under content/Resources, else a system DejaVu face by its file
// name ("Fonts/DejaVuSans-Bold").
const bool g_fontLoader = [] {
  Resources::RegisterLoader(typeid(Font), [](const std::string& path) -> std::shared_ptr<Asset> {
    std::string file = Resources::FindFile(path, ".ttf");
    if (file.empty()) {
      std::string stem = std::filesystem::path(path).filename().string();
      if (stem.find("..") == std::string::npos) file = std::string(kFontDir) + stem + ".ttf";
    }
    auto f = Font::FromFile(file);
    if (!f) Debug::LogError("Font: no font \"" + path + "\"");
    return f;
  });
  return true;
}();
}  // namespace

}  // namespace Engine

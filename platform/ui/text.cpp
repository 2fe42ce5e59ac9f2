/*
 * Lays out rich text as one textured quad per visible character. ParseRich turns UTF-8 and tags
 * into styled characters, and Layout picks fonts, breaks lines, measures them and, if asked, fills
 * a TextInfo. BuildInfo caches that result under a LayoutKey and moves it into the rect's
 * coordinates, and OnPopulateMesh copies it into the mesh. The preferred-size methods run the same
 * Layout without output. Glyph texture coordinates belong to one generation of the shared font
 * atlas, so a new generation makes cached results stale.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/engine/log.h"
#include "platform/ui/text.h"

namespace Engine {

void TextInfo::Clear() {
  characterCount = 0;
  lineCount = 0;
  characterInfo.clear();
  lineInfo.clear();
  vertices.clear();
  uvs.clear();
  colors.clear();
}

namespace {

// Decodes one UTF-8 sequence at `i`; bad bytes read as U+FFFD.
char32_t DecodeUtf8(const std::string& s, size_t& i) {
  // The index must be inside the string; each path advances it, so callers cannot loop forever.
  auto b = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  if (b < 0x80) { ++i; return b; }
  // The lead byte gives the number of continuation bytes, each adding six bits. E2 82 AC starts
  // with 2, grows to 0x82 and ends as 0x20AC.
  if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
  else { ++i; return 0xFFFD; }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size()) { i = s.size(); return 0xFFFD; }
    auto c = static_cast<unsigned char>(s[i + k]);
    // Decoding resumes at the offending byte, which may itself start a valid character.
    if ((c & 0xC0) != 0x80) { i += k; return 0xFFFD; }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Expects a lower-case name; ParseRich lowers it beforehand.
bool NamedColor(const std::string& name, Color& out) {
  static const std::map<std::string, const char*> names = {
      {"aqua", "#00FFFF"},  {"black", "#000000"},     {"blue", "#0000FF"},  {"brown", "#A52A2A"},
      {"cyan", "#00FFFF"},  {"darkblue", "#0000A0"},  {"fuchsia", "#FF00FF"}, {"green", "#008000"},
      {"grey", "#808080"},  {"gray", "#808080"},      {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},
      {"magenta", "#FF00FF"}, {"maroon", "#800000"},  {"navy", "#000080"},  {"olive", "#808000"},
      {"orange", "#FFA500"}, {"purple", "#800080"},   {"red", "#FF0000"},   {"silver", "#C0C0C0"},
      {"teal", "#008080"},  {"white", "#FFFFFF"},     {"yellow", "#FFFF00"}};
  auto it = names.find(name);
  return it != names.end() && Color::TryParseHtml(it->second, out);
}

std::string Unquote(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

// Spaces mark where a line may break and are left out of a line's width when they trail. Newlines
// are handled separately.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0 || c == 0x3000; }

// A font file beside `base` for the style, when one exists (DejaVuSans -> DejaVuSans-Bold...).
std::shared_ptr<Font> StyledVariant(const std::shared_ptr<Font>& base, bool bold, bool italic) {
  if (!base || (!bold && !italic)) return base;
  static std::map<std::string, std::shared_ptr<Font>> variants;
  // Both outcomes are remembered for the life of the process. A null entry records a failed
  // search, so missing files are not tried again for every character.
  std::string key = base->file() + (bold ? "|b" : "") + (italic ? "|i" : "");
  if (auto it = variants.find(key); it != variants.end()) return it->second ? it->second : base;
  std::filesystem::path p(base->file());
  std::string stem = p.stem().string();
  // Drops the style the base file already carries, so bold italic asked of DejaVuSans-Bold looks
  // for DejaVuSans-BoldOblique and not for DejaVuSans-Bold-BoldOblique.
  for (const char* suffix : {"-BoldOblique", "-BoldItalic", "-Bold", "-Oblique", "-Italic"}) {
    std::string s(suffix);
    if (stem.size() > s.size() && stem.compare(stem.size() - s.size(), s.size(), s) == 0) {
      stem = stem.substr(0, stem.size() - s.size());
      break;
    }
  }
  std::vector<std::string> candidates;
  if (bold && italic) candidates = {stem + "-BoldOblique", stem + "-BoldItalic"};
  else if (bold) candidates = {stem + "-Bold"};
  else candidates = {stem + "-Oblique", stem + "-Italic"};
  std::shared_ptr<Font> found;
  for (const auto& c : candidates) {
    found = Font::FromFile((p.parent_path() / (c + p.extension().string())).string());
    if (found) break;
  }
  variants[key] = found;
  return found ? found : base;
}

}  // namespace

namespace {
// One character after rich-text parsing.
struct Styled {
  char32_t cp = 0;
  // Byte offset in the source text, tags included, so it differs from the position in the parsed
  // list.
  int index = 0;
  Color color;
  bool bold = false, italic = false;
  int size = 0;
};
}  // namespace

// Any property that affects the layout has to be compared here and filled in MakeKey, or a change
// to it would leave the old layout in use.
bool Text::LayoutKey::operator==(const LayoutKey& o) const {
  return text == o.text && font == o.font && generation == o.generation && size == o.size && style == o.style &&
         alignment == o.alignment && wrap == o.wrap && truncate == o.truncate && rich == o.rich && bestFit == o.bestFit &&
         bestMin == o.bestMin && bestMax == o.bestMax && lineSpacing == o.lineSpacing && width == o.width &&
         height == o.height && color == o.color;
}

namespace {
std::vector<Styled> ParseRich(const std::string& text, int baseSize, bool bold, bool italic, Color base, bool rich) {
  std::vector<Styled> out;
  // The first entry of each stack is the component's own setting and is never popped, so back()
  // stays valid with unmatched closing tags.
  std::vector<Color> colors{base};
  std::vector<int> sizes{baseSize};
  int boldDepth = bold ? 1 : 0, italicDepth = italic ? 1 : 0;
  size_t i = 0;
  auto push = [&](char32_t cp, size_t at) {
    Styled s;
    s.cp = cp;
    s.index = static_cast<int>(at);
    s.color = colors.back();
    s.bold = boldDepth > 0;
    s.italic = italicDepth > 0;
    s.size = sizes.back();
    out.push_back(s);
  };
  while (i < text.size()) {
    // A tag that is not recognised is not consumed: its '<' and the characters after it are shown
    // as ordinary text.
    if (rich && text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        std::string lower = tag;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        bool known = true;
        if (lower == "b") ++boldDepth;
        else if (lower == "/b") boldDepth = std::max(0, boldDepth - 1);
        else if (lower == "i") ++italicDepth;
        else if (lower == "/i") italicDepth = std::max(0, italicDepth - 1);
        else if (lower == "br" || lower == "br/" || lower == "br /") push('\n', i);
        else if (lower == "/color") { if (colors.size() > 1) colors.pop_back(); }
        else if (lower == "/size") { if (sizes.size() > 1) sizes.pop_back(); }
        else if (lower.rfind("color=", 0) == 0) {
          // The hex parser gets the text as written, while the name lookup gets the lower-case
          // copy.
          std::string v = Unquote(tag.substr(6));
          Color c;
          std::string vl = Unquote(lower.substr(6));
          if (Color::TryParseHtml(v, c) || NamedColor(vl, c)) colors.push_back(c);
          else known = false;
        } else if (lower.rfind("size=", 0) == 0) {
          std::string v = Unquote(tag.substr(5));
          char* end = nullptr;
          long n = std::strtol(v.c_str(), &end, 10);
          if (end && end != v.c_str() && (*end == '\0' || *end == '%') && n > 0) {
            // A percentage applies to the enclosing size, so nested tags multiply: 150% inside 40
            // gives 60.
            sizes.push_back(*end == '%' ? static_cast<int>(sizes.back() * n / 100) : static_cast<int>(n));
          } else {
            known = false;
          }
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    size_t at = i;
    char32_t cp = DecodeUtf8(text, i);
    // Dropping carriage returns makes a CR LF pair count as one line break.
    if (cp == '\r') continue;
    push(cp, at);
  }
  return out;
}
}  // namespace

void Text::SetText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  SetAllDirty();
}

const Texture2D* Text::mainTexture() const { return Font::atlas(); }

Text::LayoutKey Text::MakeKey(float width, float height) const {
  LayoutKey k;
  k.text = text_;
  // Layout may pick a bold default font where this picks the plain one; the style stored in the
  // key keeps those cases apart.
  std::shared_ptr<Font> base = font_ ? font_ : Font::Default(false);
  k.font = base.get();
  // Ties the cached texture coordinates to the atlas they were computed for.
  k.generation = Font::generation();
  k.size = fontSize_;
  k.style = static_cast<int>(fontStyle_);
  k.alignment = static_cast<int>(alignment_);
  k.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  k.truncate = verticalOverflow_ == VerticalWrapMode::Truncate;
  k.rich = richText_;
  k.bestFit = resizeTextForBestFit;
  k.bestMin = resizeTextMinSize;
  k.bestMax = resizeTextMaxSize;
  k.lineSpacing = lineSpacing_;
  k.width = width;
  k.height = height;
  k.color = color_;
  return k;
}

// Returns the widest kept line and the total height. A null out only measures. A width of zero or
// less disables wrapping, and a height of zero or less disables truncation.
Vector2 Text::Layout(const std::string& text, int size, float width, float height, bool wrap, bool truncate,
                     TextInfo* out) const {
  if (out) out->Clear();
  std::shared_ptr<Font> base = font_ ? font_ : Font::Default(fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic);
  if (!base || size <= 0) return {0, 0};
  bool styleBold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
  bool styleItalic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
  std::vector<Styled> chars = ParseRich(text, size, styleBold, styleItalic, color_, richText_);

  struct Placed {
    Font* font = nullptr;
    Font::Glyph glyph;
    Font::Metrics metrics;
    bool synthItalic = false;
  };
  std::vector<Placed> placed(chars.size());
  // Owns the fonts for the length of the call, since the placed entries hold only raw pointers.
  std::vector<std::shared_ptr<Font>> keep;
  for (size_t i = 0; i < chars.size(); ++i) {
    auto f = StyledVariant(base, chars[i].bold, chars[i].italic);
    keep.push_back(f);
    placed[i].font = f.get();
    // A newline borrows the space glyph so that each entry has valid data; it is never drawn.
    placed[i].glyph = f->GetGlyph(chars[i].cp == '\n' ? U' ' : chars[i].cp, chars[i].size);
    placed[i].metrics = f->GetMetrics(chars[i].size);
    // Without an oblique face the glyph is slanted instead.
    placed[i].synthItalic = chars[i].italic && f == StyledVariant(base, chars[i].bold, false);
  }
  auto advanceOf = [&](size_t i, size_t prev, bool hasPrev) {
    float a = placed[i].glyph.advance;
    // Kerning pairs are meaningful only within one font at one size, so a style or size change
    // resets to the plain advance.
    if (hasPrev && placed[prev].font == placed[i].font && chars[prev].size == chars[i].size)
      a += placed[i].font->Kerning(chars[prev].cp, chars[i].cp, chars[i].size);
    return a;
  };

  // Break into lines: at newlines, and when wrapping at the last space before the edge (or
  // inside a word too long for the line).
  struct Line {
    size_t begin, end;
  };
  std::vector<Line> lines;
  size_t n = chars.size();
  size_t lineStart = 0, i = 0;
  float pen = 0;
  long lastSpace = -1;
  bool hasPrev = false;
  size_t prev = 0;
  while (i < n) {
    char32_t cp = chars[i].cp;
    if (cp == '\n') {
      // The newline belongs to the line it ends, so each parsed character falls in exactly one
      // line.
      lines.push_back({lineStart, i + 1});
      lineStart = i + 1;
      pen = 0;
      lastSpace = -1;
      hasPrev = false;
      ++i;
      continue;
    }
    float adv = advanceOf(i, prev, hasPrev);
    // A space never triggers a wrap itself; it may hang past the edge.
    if (IsSpace(cp)) {
      lastSpace = static_cast<long>(i);
      pen += adv;
      prev = i;
      hasPrev = true;
      ++i;
      continue;
    }
    // Ink can reach further than the advance, as in slanted letters, so the larger of the two must
    // fit.
    float right = pen + std::max(adv, placed[i].glyph.xMax);
    // Requiring a character already on the line guarantees progress when even one glyph is wider
    // than the box.
    if (wrap && width > 0 && right > width + 0.01f && i > lineStart) {
      // Goes back to just after the last space. For "aa bb" with 10-unit advances and width 40,
      // the last b would end at 50, so the line takes characters 0 to 2 and layout restarts at 3.
      size_t end = (lastSpace >= static_cast<long>(lineStart)) ? static_cast<size_t>(lastSpace) + 1 : i;
      lines.push_back({lineStart, end});
      lineStart = end;
      i = end;
      pen = 0;
      lastSpace = -1;
      hasPrev = false;
      continue;
    }
    pen += adv;
    prev = i;
    hasPrev = true;
    ++i;
  }
  // Empty text still yields one line, and a trailing newline opens an empty last one, so "a\n" has
  // two lines.
  if (lineStart < n || lines.empty() || (n > 0 && chars[n - 1].cp == '\n')) lines.push_back({lineStart, n});

  Font::Metrics baseMetrics = base->GetMetrics(size);
  struct LineBox {
    float ascent, descent, height, width;
    std::vector<float> x;  // pen x of each character
  };
  std::vector<LineBox> boxes;
  float totalHeight = 0, maxWidth = 0;
  for (const Line& ln : lines) {
    LineBox b{0, 0, 0, 0, {}};
    bool any = false;
    float x = 0;
    bool hp = false;
    size_t pv = 0;
    for (size_t k = ln.begin; k < ln.end; ++k) {
      if (chars[k].cp == '\n') {
        // Newlines get a position too, because the placement loop indexes x by offset within the
        // line.
        b.x.push_back(x);
        continue;
      }
      const Font::Metrics& m = placed[k].metrics;
      if (!any) {
        b.ascent = m.ascent;
        b.descent = m.descent;
        b.height = m.lineHeight;
        any = true;
      } else {
        b.ascent = std::max(b.ascent, m.ascent);
        // Descent is measured upwards from the baseline, so the lowest value reaches furthest
        // down.
        b.descent = std::min(b.descent, m.descent);
        b.height = std::max(b.height, m.lineHeight);
      }
      float adv = advanceOf(k, pv, hp);
      b.x.push_back(x);
      x += adv;
      // Width stops at the last non-space character, so trailing spaces do not shift centred or
      // right-aligned lines.
      if (!IsSpace(chars[k].cp)) b.width = std::max(b.width, x);
      pv = k;
      hp = true;
    }
    // A blank line has no glyphs to measure and takes its height from the base font.
    if (!any) {
      b.ascent = baseMetrics.ascent;
      b.descent = baseMetrics.descent;
      b.height = baseMetrics.lineHeight;
    }
    b.height *= lineSpacing_;
    boxes.push_back(std::move(b));
  }
  // Lines that do not fit the height are dropped when truncating.
  size_t kept = boxes.size();
  if (truncate && height > 0) {
    float h = 0;
    kept = 0;
    for (const LineBox& b : boxes) {
      // Stops at the first line that does not fit, even if a later one is shorter. With height 50
      // and lines of 24, two are kept, because 72 exceeds 50.5.
      if (h + b.height > height + 0.5f) break;
      h += b.height;
      ++kept;
    }
  }
  for (size_t l = 0; l < kept; ++l) {
    totalHeight += boxes[l].height;
    maxWidth = std::max(maxWidth, boxes[l].width);
  }
  if (!out) return {maxWidth, totalHeight};

  // Place in the box: x from its left edge, y down from its top edge (negative).
  int a = static_cast<int>(alignment_);
  // Alignments count across rows of three: value 5 gives 1 horizontally, the right edge, and 0.5
  // vertically, the middle.
  float hAlign = (a % 3) * 0.5f, vAlign = (a / 3) * 0.5f;
  float boxW = width, boxH = height;
  // Text taller than the box makes this positive for middle or bottom alignment, so it overflows
  // above the top edge.
  float top = -std::round((boxH - totalHeight) * vAlign);
  out->characterCount = static_cast<int>(n);
  // Dropped lines keep their character entries too, so indices match the parsed text; they just
  // get no quads.
  out->characterInfo.resize(n);
  float y = top;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& ln = lines[l];
    const LineBox& b = boxes[l];
    bool visibleLine = l < kept;
    float baseline = std::round(y - b.ascent);
    float startX = std::round((boxW - b.width) * hAlign);
    TextLineInfo li;
    li.firstCharacterIndex = static_cast<int>(ln.begin);
    li.lastCharacterIndex = static_cast<int>(ln.end) - 1;
    li.characterCount = static_cast<int>(ln.end - ln.begin);
    li.width = b.width;
    li.baseline = baseline;
    li.ascender = baseline + b.ascent;
    li.descender = baseline + b.descent;
    if (visibleLine) out->lineInfo.push_back(li);
    for (size_t k = ln.begin; k < ln.end; ++k) {
      TextCharacterInfo& ci = out->characterInfo[k];
      const Font::Glyph& g = placed[k].glyph;
      float px = startX + b.x[k - ln.begin];
      ci.character = chars[k].cp;
      ci.index = chars[k].index;
      ci.lineNumber = static_cast<int>(l);
      ci.baseLine = baseline;
      ci.ascender = baseline + placed[k].metrics.ascent;
      ci.descender = baseline + placed[k].metrics.descent;
      ci.pointSize = static_cast<float>(chars[k].size);
      ci.color = chars[k].color;
      ci.xAdvance = px + g.advance;
      ci.bottomLeft = {px + g.xMin, baseline + g.yMin};
      ci.topRight = {px + g.xMax, baseline + g.yMax};
      ci.isVisible = visibleLine && g.valid && g.xMax > g.xMin && !IsSpace(chars[k].cp) && chars[k].cp != '\n';
      if (!ci.isVisible) continue;
      ci.vertexIndex = static_cast<int>(out->vertices.size());
      // Shears about the baseline by a fifth of the height: a corner 10 above it moves 2 to the
      // right, and one below it moves left.
      float slant = placed[k].synthItalic ? 0.2f : 0.0f;
      float x0 = ci.bottomLeft.x, x1 = ci.topRight.x, y0 = ci.bottomLeft.y, y1 = ci.topRight.y;
      float s0 = (y0 - baseline) * slant, s1 = (y1 - baseline) * slant;
      // Corners run bottom-left, top-left, top-right, bottom-right. Texture coordinates and
      // colours must follow the same order.
      out->vertices.push_back({x0 + s0, y0, 0});
      out->vertices.push_back({x0 + s1, y1, 0});
      out->vertices.push_back({x1 + s1, y1, 0});
      out->vertices.push_back({x1 + s0, y0, 0});
      out->uvs.push_back({g.uvMin.x, g.uvMin.y});
      out->uvs.push_back({g.uvMin.x, g.uvMax.y});
      out->uvs.push_back({g.uvMax.x, g.uvMax.y});
      out->uvs.push_back({g.uvMax.x, g.uvMin.y});
      for (int v = 0; v < 4; ++v) out->colors.push_back(ci.color);
    }
    y -= b.height;
  }
  out->lineCount = static_cast<int>(out->lineInfo.size());
  return {maxWidth, totalHeight};
}

// Binary search for the largest size that fits, assuming that growing the text never makes it fit
// better. If even the smallest size is too big, that size is returned.
int Text::BestFitSize(float width, float height) const {
  bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize)), hi = std::max(resizeTextMinSize, resizeTextMaxSize);
  auto fits = [&](int s) {
    // Height is passed as zero and truncation is off, so the full height is measured before
    // comparing.
    Vector2 sz = Layout(text_, s, width, 0, wrap, false, nullptr);
    return sz.y <= height + 0.5f && (wrap || sz.x <= width + 0.5f);
  };
  if (!fits(lo)) return lo;
  while (lo < hi) {
    // Rounding up is what ends the loop: with 10 and 11 left, rounding down would test 10 again
    // and again.
    int mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

void Text::BuildInfo() {
  Rect r = GetPixelAdjustedRect();
  LayoutKey key = MakeKey(r.width, r.height);
  if (infoValid_ && key == infoKey_) return;
  // A glyph added during layout may rebuild the atlas: lay out again against the new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    uint64_t gen = Font::generation();
    usedSize_ = resizeTextForBestFit ? BestFitSize(r.width, r.height) : fontSize_;
    Layout(text_, usedSize_, r.width, r.height, horizontalOverflow_ == HorizontalWrapMode::Wrap,
           verticalOverflow_ == VerticalWrapMode::Truncate, &info_);
    if (Font::generation() == gen) break;
    // The key has to carry the new generation, otherwise the next call would rebuild needlessly.
    key = MakeKey(r.width, r.height);
  }
  // Box coordinates (top-left origin) to rect-local ones.
  Vector3 shift(r.xMin(), r.yMax(), 0);
  // Shifting waits until the retries are over, because each Layout call starts from cleared,
  // box-relative data.
  for (auto& v : info_.vertices) v += shift;
  for (auto& c : info_.characterInfo) {
    c.bottomLeft += Vector2(shift);
    c.topRight += Vector2(shift);
    c.baseLine += shift.y;
    c.ascender += shift.y;
    c.descender += shift.y;
    c.xAdvance += shift.x;
  }
  for (auto& l : info_.lineInfo) {
    l.baseline += shift.y;
    l.ascender += shift.y;
    l.descender += shift.y;
  }
  infoKey_ = key;
  infoValid_ = true;
}

// Watches only for an invalidated layout or a new atlas generation; changed text or size is not
// detected here.
bool Text::MeshStale() const { return !infoValid_ || Font::generation() != infoKey_.generation; }

void Text::OnPopulateMesh(VertexHelper& vh) {
  BuildInfo();
  for (size_t i = 0; i + 3 < info_.vertices.size(); i += 4) {
    UIVertex q[4];
    for (int k = 0; k < 4; ++k) q[k] = {info_.vertices[i + k], info_.colors[i + k], info_.uvs[i + k]};
    vh.AddUIVertexQuad(q);
  }
}

void Text::ForceMeshUpdate() {
  // Without this, BuildInfo would return early on a matching key.
  infoValid_ = false;
  Rebuild();
}

// Uploads info_ as it stands, without calling BuildInfo, so edits made to its vertices or colours
// reach the mesh instead of being laid out afresh.
void Text::UpdateVertexData() {
  VertexHelper vh;
  for (size_t i = 0; i + 3 < info_.vertices.size(); i += 4) {
    UIVertex q[4];
    for (int k = 0; k < 4; ++k) q[k] = {info_.vertices[i + k], info_.colors[i + k], info_.uvs[i + k]};
    vh.AddUIVertexQuad(q);
  }
  SetMesh(vh);
}

// Covers the visible characters of the last layout and does not trigger a new one. With nothing
// visible it is a zero-sized box at the origin.
Bounds Text::bounds() const {
  bool any = false;
  Vector3 lo(0), hi(0);
  for (const auto& c : info_.characterInfo) {
    if (!c.isVisible) continue;
    Vector3 a(c.bottomLeft, 0), b(c.topRight, 0);
    if (!any) {
      lo = a;
      hi = b;
      any = true;
    } else {
      lo = glm::min(lo, a);
      hi = glm::max(hi, b);
    }
  }
  return Bounds((lo + hi) * 0.5f, hi - lo);
}

// Encodes the parsed characters back to UTF-8, so recognised tags vanish, a br tag becomes a
// newline and malformed bytes come out as U+FFFD.
std::string Text::GetParsedText() const {
  std::string out;
  for (const Styled& s : ParseRich(text_, fontSize_, false, false, color_, richText_)) {
    char32_t c = s.cp;
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
    else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

float Text::preferredWidth() const {
  // Zero sizes in the key keep this cache independent of the rect, since the unwrapped width does
  // not depend on it.
  LayoutKey key = MakeKey(0, 0);
  if (!(prefValidW_ && key == prefKeyW_)) {
    prefW_ = Layout(text_, fontSize_, 0, 0, false, false, nullptr).x;
    prefKeyW_ = key;
    prefValidW_ = true;
  }
  return prefW_;
}

float Text::preferredHeight() const {
  Rect r = GetPixelAdjustedRect();
  // Only the width enters the key, because wrapping depends on it and the current height does not
  // affect the result. Best fit is ignored: the measurement uses the nominal font size.
  LayoutKey key = MakeKey(r.width, 0);
  if (!(prefValidH_ && key == prefKeyH_)) {
    prefH_ = Layout(text_, fontSize_, r.width, 0, horizontalOverflow_ == HorizontalWrapMode::Wrap, false, nullptr).y;
    prefKeyH_ = key;
    prefValidH_ = true;
  }
  return prefH_;
}

// Not cached, since the text passed in may differ from the component's own.
Vector2 Text::GetPreferredValues(const std::string& text, float width) const {
  return Layout(text, fontSize_, width, 0, width > 0, false, nullptr);
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Text, "Engine.Text")

#pragma once
// Text labels: TrueType fonts rasterised into a glyph atlas, word wrapping, alignment, a rich-text
// subset (<color=#RRGGBB(AA)>, <color=name>, <b>, <i>, <size=n>, <br>), preferred sizes for layout,
// and the per-character layout (four vertices per visible character) that a mesh modifier may bend.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"

namespace Engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// A TrueType face. Glyphs are rasterised on first use at each pixel size into one atlas texture.
class Font : public Asset {
 public:
  struct Glyph {
    bool valid = false;
    float advance = 0;
    // Box of the glyph's bitmap relative to the pen on the baseline (y up), in pixels.
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    Vector2 uvMin{0}, uvMax{0};  // in the atlas, origin bottom left
  };
  struct Metrics {
    float ascent = 0, descent = 0, lineHeight = 0;  // pixels; descent negative
  };

  // Loads a face from a TrueType file; null when it cannot be opened.
  static std::shared_ptr<Font> FromFile(const std::string& file);
  // The default faces (DejaVu Sans and its bold).
  static std::shared_ptr<Font> Default(bool bold = false);
  ~Font() override;

  const std::string& file() const { return file_; }
  const Glyph& GetGlyph(char32_t c, int pixelSize);
  Metrics GetMetrics(int pixelSize);
  float Kerning(char32_t a, char32_t b, int pixelSize);
  const Texture2D* atlas() const { return atlas_.get(); }
  // Bumped when the atlas is cleared and rebuilt; labels rebuild their meshes then.
  uint64_t generation() const { return generation_; }

 private:
  struct Face;
  Face* FaceAt(int pixelSize);
  bool Pack(int w, int h, int& x, int& y);
  void ResetAtlas();

  std::string file_;
  std::map<int, std::unique_ptr<Face>> faces_;
  std::map<std::pair<int, char32_t>, Glyph> glyphs_;
  std::shared_ptr<Texture2D> atlas_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  uint64_t generation_ = 1;
};

// What a label laid out: per character its place and its four vertices in the mesh.
struct TextCharacterInfo {
  char32_t character = 0;
  bool isVisible = false;        // false for spaces and line breaks
  int index = 0;                 // index of the character in the source text (bytes)
  int materialReferenceIndex = 0;
  int vertexIndex = 0;           // first of its four vertices: bottom left, top left, top right, bottom right
  int lineNumber = 0;
  float baseLine = 0;            // y of its baseline, rect-local
  float ascender = 0, descender = 0;
  Vector2 bottomLeft{0}, topRight{0};
  float xAdvance = 0;            // pen x after the character
  float pointSize = 0;
  Color color = Color::white();
};

struct TextLineInfo {
  int firstCharacterIndex = 0;
  int lastCharacterIndex = -1;
  int characterCount = 0;
  float width = 0;
  float baseline = 0;
  float ascender = 0, descender = 0;
};

struct TextInfo {
  int characterCount = 0;
  int lineCount = 0;
  std::vector<TextCharacterInfo> characterInfo;
  std::vector<TextLineInfo> lineInfo;
  // One mesh (the font atlas): four vertices per visible character.
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  void Clear();
};

class Text : public MaskableGraphic, public ILayoutElement {
 public:
  const std::string& text() const { return text_; }
  void SetText(const std::string& t);

  std::shared_ptr<Font> font() const { return font_; }
  void SetFont(std::shared_ptr<Font> f) { font_ = std::move(f); SetAllDirty(); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s) { fontSize_ = s; SetAllDirty(); }
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s) { fontStyle_ = s; SetAllDirty(); }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; SetVerticesDirty(); }
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m) { horizontalOverflow_ = m; SetAllDirty(); }
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m) { verticalOverflow_ = m; SetAllDirty(); }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s; SetAllDirty(); }
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool r) { richText_ = r; SetAllDirty(); }
  // Best fit: the largest size in [min, max] at which the text fits the rect.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // Size the text wants: unwrapped width; height when wrapped to the current width.
  float preferredWidth() const override;
  float preferredHeight() const override;
  // Size of a text laid out with this label's settings within `width` (0: no wrapping).
  Vector2 GetPreferredValues(const std::string& text, float width) const;
  // Font size used by the last layout (differs from fontSize under best fit).
  int cachedFontSize() const { return usedSize_; }

  // Lays the text out and rebuilds the mesh now.
  void ForceMeshUpdate();
  // Layout of the last build; modifiers may change `vertices` and call UpdateVertexData.
  TextInfo& textInfo() { return info_; }
  // Bounds of the visible characters, rect-local.
  Bounds bounds() const;
  // Uploads `textInfo().vertices` as the mesh (kept until the next rebuild).
  void UpdateVertexData();
  // The text without rich-text tags.
  std::string GetParsedText() const;

  const Texture2D* mainTexture() const override;

  template <class D>
  static void Describe(D& d) {
    Graphic::Describe(d);
    d.Field("text", &Text::text_);
    d.Field("font", &Text::font_);
    d.Field("fontSize", &Text::fontSize_);
    d.Field("fontStyle", &Text::fontStyle_);
    d.Field("alignment", &Text::alignment_);
    d.Field("horizontalOverflow", &Text::horizontalOverflow_);
    d.Field("verticalOverflow", &Text::verticalOverflow_);
    d.Field("lineSpacing", &Text::lineSpacing_);
    d.Field("richText", &Text::richText_);
    d.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    d.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    d.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  struct Run;
  Font* ResolveFont(bool bold) const;
  // Lays out into `out` for a box; returns the laid-out size.
  Vector2 Layout(const std::string& text, int size, float width, float height, bool wrap, TextInfo* out) const;
  void BuildInfo();

  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 40;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1;
  bool richText_ = true;

  TextInfo info_;
  int usedSize_ = 0;
  bool infoValid_ = false;
  Rect infoRect_;
  uint64_t infoGeneration_ = 0;
};

}  // namespace Engine

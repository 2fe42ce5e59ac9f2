#pragma once
// Text labels: TrueType fonts rasterised into a glyph atlas, word wrapping, alignment, a rich-text
// subset (<color=#RRGGBB(AA)>, <color=name>, <b>, <i>, <size=n>, <br>), preferred sizes for layout,
// and the per-character layout (four vertices per visible character) that a mesh modifier may bend.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/enum_field.h"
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

// A TrueType face. Glyphs are rasterised on first use at each pixel size into one atlas texture
// shared by every face, so a label mixing regular and bold text still draws from one texture.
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
  // The glyph atlas shared by all faces.
  static const Texture2D* atlas();
  // Bumped when the atlas is cleared and rebuilt; labels rebuild their meshes then.
  static uint64_t generation();

 private:
  struct Face;
  Face* FaceAt(int pixelSize);

  std::string file_;
  std::map<int, std::unique_ptr<Face>> faces_;
  std::map<std::pair<int, char32_t>, Glyph> glyphs_;
  uint64_t glyphGeneration_ = 0;  // atlas generation `glyphs_` was built for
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
  static constexpr uint32_t kKind = kKindText;
  Text() { AddKind(kKind); }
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
  struct LayoutKey {
    std::string text;
    const Font* font = nullptr;
    uint64_t generation = 0;  // of the shared atlas
    int size = 0;
    int style = 0;
    int alignment = 0;
    bool wrap = true, truncate = true, rich = true, bestFit = false;
    int bestMin = 0, bestMax = 0;
    float lineSpacing = 1;
    float width = 0, height = 0;
    Color color;
    bool operator==(const LayoutKey& o) const;
  };
  LayoutKey MakeKey(float width, float height) const;
  // Lays `text` out in a box of `width` x `height` (wrap at `width` when `wrap`); returns the
  // size it takes. Fills `out` when given.
  Vector2 Layout(const std::string& text, int size, float width, float height, bool wrap, bool truncate,
                 TextInfo* out) const;
  int BestFitSize(float width, float height) const;
  void BuildInfo();
  bool MeshStale() const override;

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
  LayoutKey infoKey_;
  bool infoValid_ = false;
  // Preferred sizes, cached per settings.
  mutable LayoutKey prefKeyW_, prefKeyH_;
  mutable float prefW_ = 0, prefH_ = 0;
  mutable bool prefValidW_ = false, prefValidH_ = false;
};

}  // namespace Engine

ENGINE_ENUM_FIELD_NAMES(Engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
ENGINE_ENUM_FIELD_NAMES(Engine::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic")
ENGINE_ENUM_FIELD_NAMES(Engine::HorizontalWrapMode, "Wrap", "Overflow")
ENGINE_ENUM_FIELD_NAMES(Engine::VerticalWrapMode, "Truncate", "Overflow")

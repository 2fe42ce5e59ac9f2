#pragma once
// The software painter's pixel loops in integer arithmetic: spans of a row filled, blended with
// one colour, or drawn from a texture through a row of bilinear taps. Colours are carried
// premultiplied in 16 bits (channel x alpha, so 65025 is one), which keeps every step within a
// small fraction of one output step of the float formulas they stand for:
//   out = tint x texture x alpha + destination x (1 - alpha), alpha = tint alpha x texture alpha.
#include <cstdint>
#include <vector>

namespace Engine::PaintKernels {

// Where a sample falls between two texels: texels j and j + 1 (each clamped to the texture), and
// their weights (w0 + w1 is one in 1/65536, w0 at most 65535). j runs from -1 to size - 1.
struct Tap {
  int32_t j;
  uint16_t w0, w1;
};
// A tap at texel coordinate `f` (texel centres at whole numbers) over `size` texels.
Tap TapAt(double f, int size);

// One column of a textured span: the tap's weights laid out for four channels, and where texel j
// sits in the span's premultiplied row (in 16-bit units from its start).
struct alignas(16) Column {
  uint16_t w[8];  // w0 four times, then w1 four times
  int32_t at;
};
Column ColumnOf(const Tap& t, int lo);

// A colour (straight alpha, components 0..1) as the blend's source: premultiplied, 8.8 fixed point
// per channel, and the destination's weight 1 - alpha in 1/65536.
struct FlatSource {
  uint16_t src88[4];
  uint16_t inv16;
};
FlatSource FlatOf(float r, float g, float b, float a);

// The tint a textured span multiplies with: premultiplied tint x 128/255 in 1/65536, per channel.
struct Tint {
  uint16_t k[4];
  bool opaque;  // alpha exactly one
};
Tint TintOf(float r, float g, float b, float a);

// Texel rows that are one colour each, blended vertically and tinted, as the blend's source
// (the same steps as a textured span's), and that source as an opaque pixel.
FlatSource TexelSource(const uint8_t* top, const uint8_t* bottom, uint16_t w0, uint16_t w1, const Tint& tint);
uint32_t Opaque(const FlatSource& s);

// Pixels [x0, x1) of `row` set to `px`.
void FillSpan(uint8_t* row, int x0, int x1, uint32_t px);
// Pixels [x0, x1) of `row` blended with one colour.
void BlendSpan(uint8_t* row, int x0, int x1, const FlatSource& s);

// Texel rows `top` and `bottom` (RGBA8, `width` texels) blended vertically with weights (w0, w1)
// and premultiplied, for columns [lo, hi] (-1 and `width` read the edge texels); written to `out`
// as 4 x 16 bits per column, indexed from `lo`.
void PremultipliedRow(const uint8_t* top, const uint8_t* bottom, int width, uint16_t w0, uint16_t w1, int lo, int hi,
                      uint16_t* out);
// Pixels [x0, x1) of `row` drawn from a premultiplied texel row (covering every column's j and
// j + 1) through the columns' taps (cols[0] is pixel x0), tinted and blended.
void TexturedSpan(uint8_t* row, int x0, int x1, const Column* cols, const uint16_t* texels, const Tint& tint);
// The same where every texel read and the tint are opaque: the destination does not show.
void OpaqueTexturedSpan(uint8_t* row, int x0, int x1, const Column* cols, const uint16_t* texels, const Tint& tint);

// Whether the 256-bit loops run where the processor has them (the default); the pictures are
// the same either way.
void UseWide(bool on);
bool WideInUse();

// The 256-bit loops: each does a multiple of four pixels or texels and returns how many.
namespace Wide {
int TexturedSpan(uint8_t* d, int n, const Column* cols, const uint16_t* texels, const Tint& tint);
int OpaqueTexturedSpan(uint8_t* d, int n, const Column* cols, const uint16_t* texels, const Tint& tint);
int PremultipliedRow(const uint8_t* top, const uint8_t* bottom, uint16_t w0, uint16_t w1, int n, uint16_t* out);
}  // namespace Wide

}  // namespace Engine::PaintKernels

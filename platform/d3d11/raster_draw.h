#pragma once
// Internal to the rasteriser: what a draw's set-up (raster.cpp) hands the
// tiles (raster_pixel.cpp).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/raster_impl.h"
#include "platform/d3d11/types.h"

namespace platform::d3d11::impl {

constexpr std::int32_t kTile = 64;
constexpr std::int64_t kSub = 256;  // sub-pixel steps per pixel
constexpr std::uint32_t kMaxRegisters = 32;
constexpr std::uint32_t kMaxTextures = 16;
constexpr std::uint32_t kLineBit = 0x80000000u;

// One interpolated component: from a vertex output register to a pixel
// input register.
struct Attribute {
  std::uint8_t vsRegister;
  std::uint8_t psRegister;
  std::uint8_t component;
  bool flat;
};

// A pixel input register that takes interpolated values, each component
// from one attribute (or from none: it reads 0).
struct InputRegister {
  std::uint8_t psRegister = 0;
  std::uint8_t flatMask = 0;  // components taken as they are, not multiplied by w
  std::int8_t source[4] = {-1, -1, -1, -1};  // index into DrawJob::attributes
};

// A plane over the screen: value at the primitive's reference point and its
// steps along x and y.
struct Plane {
  float a;
  float dx;
  float dy;
};

// A triangle's interpolation planes, at Triangle::planes in
// Primitives::planes: the plane of 1/w (a, dx, dy, 0), then for each input
// register of the draw the four components' a, then their dx, then their dy.
// Every triangle of a draw has as many, in the order of the triangles.
constexpr std::uint32_t planeFloats(std::size_t inputRegisters) {
  return static_cast<std::uint32_t>(4 + 12 * inputRegisters);
}

struct Triangle {
  std::int64_t x[3];
  std::int64_t y[3];
  bool topLeft[3];
  bool front;
  std::int32_t minX, minY, maxX, maxY;
  float refX, refY;  // the screen point the planes start from
  Plane z;
  float bias;
  std::uint32_t planes;
};

struct Line {
  float x0, y0, x1, y1;
  float z0, z1;
  std::int32_t minX, minY, maxX, maxY;
  std::uint32_t values;  // 1/w at both ends, then each attribute x 1/w at both ends
};

// How a colour target's texels are read and written: 8-bit RGBA and BGRA
// directly, other formats by format.
enum class TexelKind : std::uint8_t { Other, Rgba8, Bgra8 };

struct ColorTarget;
struct DrawJob;
// Writes one pixel's colour (src; src1 the second source of dual-source
// blending) into the target's texel at p, as the target's format, blend and
// write mask say.
using ColorWrite = void (*)(const DrawJob& job, const ColorTarget& t, std::uint8_t* p, const KernelFloat4& src,
                            const KernelFloat4& src1);

// Writes the colours of count pixels in a row (src[i] into the texel after
// that of pixel i - 1, from p), as count calls of the target's ColorWrite
// would; for targets written whole, without blending or with a blend that
// reads no second source.
using ColorSpanWrite = void (*)(const DrawJob& job, std::uint8_t* p, const KernelFloat4* src, std::uint32_t count);

// Writes the colours of the lanes of a 2 x 2 quad (bit l of lanes: src[l]
// into lane l's texel, pixel (l & 1, l >> 1) from p, rows pitch bytes
// apart) as a call of the target's ColorWrite a lane would, the other
// texels kept; every texel of the quad lies inside the target. For the
// targets a ColorSpanWrite takes.
using ColorQuadWrite = void (*)(const DrawJob& job, std::uint8_t* p, std::uint32_t pitch, const KernelFloat4* const* src,
                                std::uint32_t lanes);

// Writes count texels from p, pixel i's into the texel after pixel i - 1's,
// each with the one colour src, as the target's ColorSpanWrite would write
// a row of that colour; for the targets whose writer has one.
using ColorFillWrite = void (*)(const DrawJob& job, std::uint8_t* p, const KernelFloat4& src, std::uint32_t count);

struct ColorTarget {
  std::uint8_t* base = nullptr;
  std::uint32_t rowPitch = 0;
  std::uint32_t texelBytes = 0;
  std::uint32_t format = 0;
  TexelKind kind = TexelKind::Other;
  bool normalized = false;
  RenderTargetBlendDesc blend;
  std::int32_t outRegister = -1;
  std::int32_t secondRegister = -1;  // the second source of dual-source blending (target 1's output)
  ColorWrite write = nullptr;
  ColorSpanWrite spanWrite = nullptr;  // null: write pixel after pixel
  ColorQuadWrite quadWrite = nullptr;  // null: write lane after lane
  ColorFillWrite fillWrite = nullptr;  // null: spanWrite over a row of the colour
};

// The writer of a target whose other fields are set: for 8-bit RGBA and
// BGRA targets written whole, without blending or with a common blend, and
// 16-bit float RGBA ones written whole with a common blend, one made for
// that case; otherwise one that follows the state as it runs.
ColorWrite colorWriteFor(const ColorTarget& t);
// The span writer of such a target, null where it has none.
ColorSpanWrite colorSpanWriteFor(const ColorTarget& t);
// Whether such a target keeps each texel as it was under a source whose
// alpha is not above 0 (NaN included): an 8-bit one written whole through
// a span writer, colour weighed by the source's alpha and the texel's by
// one less it, alpha kept or weighed alike, all added.
bool keepsTexelsUnderClearSource(const ColorTarget& t);
// The quad writer of such a target, null where it has none.
ColorQuadWrite colorQuadWriteFor(const ColorTarget& t);
// The one-colour writer of such a target, null where it has none.
ColorFillWrite colorFillWriteFor(const ColorTarget& t);

struct DepthTarget {
  std::uint8_t* base = nullptr;
  std::uint32_t rowPitch = 0;
  std::uint32_t texelBytes = 0;
  std::uint32_t format = 0;
  bool hasStencil = false;
  bool writeDepth = false;
  bool writeStencil = false;
};

// What set-up makes: primitives with their planes, and per tile the
// primitives that touch it, in order (bit 31: a line). A draw's primitives
// are one or more of these (set-up runs in chunks, each on its own thread
// into its own, on cache lines of its own), drawn in order.
struct alignas(64) Primitives {
  std::vector<Triangle> triangles;
  std::vector<Line> lines;
  std::vector<float> planes;
  std::vector<float> lineValues;
  std::vector<std::vector<std::uint32_t>> bins;

  // Empties everything (keeping the memory) and makes tiles empty bins.
  void reset(std::size_t tiles);
};

// A rectangle of pixels, [x0, x1) x [y0, y1).
struct PixelRect {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// What a tile of a one-subresource 2D target holds: when known, one
// pattern (every bit of the texel) at each of its texels but those of
// `written` (empty: none), which draws since changed.
struct TileState {
  bool known = false;
  codec::TexelPattern pattern;
  PixelRect written;
};

// The tiles of a target (its own grid of kTile x kTile texels from its
// origin) as they were at one version of its contents.
struct TileStates {
  std::uint64_t resourceId = 0;
  std::uint64_t version = 0;
  std::int32_t tilesX = 0;
  std::int32_t tilesY = 0;
  std::vector<TileState> tiles;
  std::uint64_t usedAt = 0;
};

// How a draw's tile is written when its sources' taps there reach only
// one-colour texels (KernelTraits::reachTexels): `texel` over the tile but
// `shaded` (or nothing where the kernel discards there), the pixels of
// `shaded` drawn as usual. Where the tile is drawn (planned or not), the
// sources whose taps over the whole tile reach one pattern (bit n: slot n)
// give each sample their value.
struct TileStep {
  bool planned = false;
  bool fill = false;  // false: the kernel discards over the tile
  PixelRect tile;     // the tile's texels within the target
  PixelRect shaded;
  std::uint8_t texel[16] = {};
  static constexpr std::uint32_t kHeldSlots = 8;
  std::uint32_t heldSlots = 0;
  KernelFloat4 held[kHeldSlots];  // the value of each slot of heldSlots
};

// Everything the tiles read of a draw.
struct DrawJob {
  ShaderKernel ps = nullptr;
  ShaderSpanKernel psSpan = nullptr;
  // Whether triangles run psSpan over spans of rows
  // (raster.h says when it may).
  bool spans = false;
  // Whether triangles run psSpan over the four lanes of each quad, for
  // draws whose textures need derivatives (raster.h says when it may).
  bool quadSpans = false;
  // Whether triangles' quads run ps lane by lane with nothing else to
  // decide: no span kernel takes them, no texture needs derivatives, any
  // depth test ran before the kernel and no alpha to coverage follows it
  // (shadePlainQuad).
  bool plainQuads = false;
  std::span<const std::uint8_t> psConstants;
  std::span<const std::uint8_t> psConstantSlots[kKernelConstantSlots];
  TextureSlot textures[kMaxTextures];
  std::uint32_t textureCount = 0;
  bool needsDerivatives = false;
  std::uint32_t psInputs = 1;
  std::uint32_t psOutputs = 1;
  std::int32_t positionRegister = -1;
  // Whether spans write the position register (its kernel's traits say
  // whether its span kernel reads it).
  bool spanPosition = true;
  // Whether spans zero the output registers before the span kernel runs.
  bool spanZeroOutputs = true;
  // The input register spans take output register 0 from without running
  // psSpan (KernelTraits::spanOutputIsInput; -1: they run it).
  std::int32_t spanOutputInput = -1;
  // The texture slot and the input register of the coordinates of a span
  // kernel's promise over clear texels (KernelTraits::spanClearSlot) where
  // the draw can take it (-1: it cannot); and once its tiles run, the input
  // register of the coordinates at which spans whose taps read only clear
  // texels of that texture are not run (readClearTexels; -1: all are run),
  // the texture's top level's size (at most 64 x 64) and a row of bits a
  // texel row: bit x set where texel x's alpha is not 0.
  std::int32_t clearSpanSlot = -1;
  std::uint32_t clearSpanCoordinates = 0;
  std::int32_t clearSpanInput = -1;
  std::uint32_t clearSpanWidth = 0;
  std::uint32_t clearSpanHeight = 0;
  std::vector<std::uint64_t> clearSpanRows;
  // Spans of one colour (KernelTraits::spanUniformOverTexels, or a kernel
  // of uniformOverSources with no source slots): whether the draw can take
  // them, its kernel's value inputs (bit r: register r), and the texture
  // slot whose taps decide (-1: none) with the input register of their
  // coordinates. Once its tiles run (readSpanTexels): whether they are
  // looked for, and of that texture's top level (at most 64 x 64 8-bit
  // texels, clamped or wrapped) its first texel, row pitch and size,
  // whether each axis wraps and two rows of bits a texel row: in
  // uniformLeft, bit x set where texel x holds the bytes of the texel
  // before it (bit 0: of the row's last), in uniformUp, where it holds
  // those of the texel above it (row 0: of the last row's).
  bool uniformSpans = false;
  std::uint32_t uniformValueInputs = 0;
  std::int32_t uniformSpanSlot = -1;
  std::uint32_t uniformSpanCoordinates = 0;
  bool uniformSpansRead = false;
  const std::uint8_t* uniformTexels = nullptr;
  std::uint32_t uniformPitch = 0;
  std::uint32_t uniformWidth = 0;
  std::uint32_t uniformHeight = 0;
  bool uniformWrapU = false;
  bool uniformWrapV = false;
  std::vector<std::uint64_t> uniformLeft;
  std::vector<std::uint64_t> uniformUp;
  // Spans tapped and written in fixed point (KernelTraits::spanTapSlot,
  // tapCodes8Span): where the draw can take them, the texture slot (-1:
  // it cannot), the input register of the coordinates, the one target,
  // how it is written and the alpha; once its tiles run (readSpanTexels),
  // whether its spans take them.
  std::int32_t tapSpanSlot = -1;
  bool tapSpanCorners = false;  // four taps from tapSpanCoordinates on (cornerCodes8Span)
  std::uint32_t tapSpanCoordinates = 0;
  std::uint32_t tapSpanTarget = 0;
  TapWrite tapSpanWrite = TapWrite::kReplace;
  float tapSpanAlpha = 0.0f;
  bool tapSpans = false;
  bool writesDepth = false;
  std::vector<Attribute> attributes;
  std::vector<InputRegister> inputRegisters;

  ColorTarget targets[kMaxRenderTargets];
  std::uint32_t targetCount = 0;
  DepthTarget depth;
  DepthStencilDesc ds;
  std::uint8_t stencilRef = 0;
  float blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool alphaToCoverage = false;
  bool earlyDepth = true;        // the depth test runs before the pixel kernel
  bool earlyDepthTest = false;   // and there is one (a depth target with the test on)
  bool earlyDepthWrite = false;  // and the pixels that pass write their depth
  std::int32_t rectX0 = 0, rectY0 = 0, rectX1 = 0, rectY1 = 0;
  float minDepth = 0.0f;
  float maxDepth = 1.0f;

  std::int32_t tilesX = 0;
  std::int32_t tilesY = 0;
  std::span<const Primitives> parts;
  // Per tile of the draw (tilesX x tilesY), how planned ones are written;
  // null: every tile drawn as usual.
  const TileStep* steps = nullptr;
  // Per tile of the draw, set by the tiles drawn: what target 0's texels in
  // the tile (its grid within a target of shadedWidth x shadedHeight) came
  // out as, where one pattern holds them but those of a smaller rectangle
  // (TileState); tiles not drawn are left as they are. Null: not recorded.
  TileState* shadedTiles = nullptr;
  std::int32_t shadedWidth = 0;
  std::int32_t shadedHeight = 0;
  // What target 0's tiles held before the draw, where known (their states
  // in the target's grid, or one pattern of every texel): a tile's texels
  // outside its written rectangle and the draw's primitives there hold its
  // pattern still.
  const TileStates* shadedStatesBefore = nullptr;
  const codec::TexelPattern* shadedWholeBefore = nullptr;
};

// A target's clear that the tiles of a draw write, each its own part of
// the texels (base: the subresource's first).
struct TileClear {
  std::uint8_t* base = nullptr;
  std::uint32_t rowPitch = 0;
  std::uint32_t texelBytes = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  codec::TexelPattern pattern;
  bool whole = false;  // the pattern sets every bit
};

// Per-thread working memory of the tiles.
struct TileScratch;
struct TileScratchDeleter {
  void operator()(TileScratch* s) const;
};
using TileScratchPtr = std::unique_ptr<TileScratch, TileScratchDeleter>;
TileScratchPtr makeTileScratch();
// Pixels that reached the pixel kernel with this scratch since the last call.
std::uint64_t takePixels(TileScratch& s);
// Pixels that passed the depth and stencil tests (and were not discarded)
// with this scratch since the last call.
std::uint64_t takePassed(TileScratch& s);

// The arrays of a draw, kept from draw to draw so that large draws do not
// allocate (and fault in) their memory anew each time.
struct DrawMemory {
  std::vector<Primitives> parts;
  std::vector<KernelFloat4> shaded;  // the vertex kernel's outputs
  std::vector<std::uint32_t> order;
  std::vector<std::int64_t> slotIndex;
  std::vector<std::uint8_t> busyTiles;  // per tile of a draw: whether primitives touch it
  std::vector<std::uint32_t> tiles;     // the tiles drawn
  std::vector<TileStep> steps;          // the planned tiles of a draw (DrawJob::steps)
  std::vector<TileState> shadedTiles;   // the tiles of a draw that came out one colour (DrawJob::shadedTiles)
  std::vector<TileScratchPtr> scratch;  // one per thread of the pool
  // A draw whose kernel reads sources only where it draws: per pixel of
  // its target, whether the kernel draws there; per tile, the bounds of
  // those pixels and the steps that shade only them.
  std::vector<std::uint8_t> drawn;
  std::vector<PixelRect> drawnBounds;
  std::vector<TileStep> drawnSteps;
  std::vector<std::uint64_t> lowPixels;  // per thread: pixels of tiles known to draw none

  // Frees what a draw far larger than usual left behind.
  void trim();
};

// Whether the texels of target t in r but those of a smaller rectangle
// (*other, empty for none) hold one texel's bytes, into *out (every bit).
// Where changed is given, the texels of r outside it are known to hold one
// texel's bytes: only those within are read where that tells the same.
bool oneTexelIn(const ColorTarget& t, const PixelRect& r, codec::TexelPattern* out, PixelRect* other,
                const PixelRect* changed = nullptr);

// Draws the primitives binned into tile (only its pixels within `within`,
// when given).
void drawTile(const DrawJob& job, TileScratch& s, std::uint32_t tile, const PixelRect* within = nullptr);
// Finds the texels a draw's spans look for, with its textures' bytes in
// hand, before its tiles run: the clear ones (DrawJob::clearSpanRows) and
// those of one value (DrawJob::uniformLeft and uniformUp).
void readSpanTexels(DrawJob& job);

}  // namespace platform::d3d11::impl

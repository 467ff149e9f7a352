#pragma once
// Draw execution of the stand-in: a tiled software rasteriser that runs the
// C++ kernels registered under the kernel ids of the bound vertex and pixel
// shaders.
//
// A device executes draws only when asked (setExecution, ExecutionScope, or
// a swap chain whose window wants its frames, or the coming frame of them):
// otherwise draws are only validated and recorded, as before, and cost
// nothing more, except draws into kept targets (setKeptTarget). An executing
// device runs each draw on the immediate context (a deferred context's draws
// when its command list runs): input assembly from the bound layout and
// buffers, the vertex kernel, triangle and line lists and strips, clipping
// against the near and far planes and a guard band, the viewport and
// scissor, the top-left fill rule, perspective-correct interpolation, the
// pixel kernel with textures sampled through the bound samplers, then the
// depth-stencil, blend and rasterizer states, into the bound targets. The
// screen is split into tiles of 64 x 64 pixels shared by a fixed pool of
// threads; each tile takes its primitives in order, so the pixels do not
// depend on the thread count.
//
// What the rasteriser cannot do it does not guess: a shader whose kernel id
// has no kernel draws nothing, a texture of a format it cannot read samples
// (0, 0, 0, 0), reads past a buffer give zeros, a viewport larger than the
// target is clipped to it; each is reported once as a notice
// (rasterNotices).
//
// Threads: registration takes a lock and may run on any thread; kernels run
// on the rasteriser's threads at once, so they must keep no state.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/d3d11/d3d11.h"

namespace platform::d3d11 {

// ---------------------------------------------------------------------------
// Kernels: the computation of a vertex or pixel shader as a C++ function.
//
// A kernel sees registers, as the shader does: its inputs and outputs in the
// order of its signatures (register i is element i), its "$Globals" block as
// the bytes of the constant buffer at slot 0 (and those of slots 0 to 7
// through constantSlots), the float4 rows of the buffer at t0 of the vertex
// stage (or, for a 2D texture there, its texels: the view's first mip, row
// by row, as loads read them), and the textures of the pixel stage through a
// KernelTextures (sample slot n reads texture tn through sampler sn).
// Integer inputs arrive as float values.

struct KernelFloat4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

class KernelTextures {
public:
  // The filtered texel at (u, v); cube textures take the direction (u, v, w).
  // (0, 0, 0, 0) for a slot without a texture.
  KernelFloat4 sample(std::uint32_t slot, float u, float v, float w) const {
    KernelFloat4 texel;
    sampleInto(slot, u, v, w, &texel);
    return texel;
  }
  // What sample(slot, u[i], v[i], 0) returns, for i < count, into texels[i]:
  // a span kernel's taps, one call for the pixels of its span.
  void sampleSpan(std::uint32_t slot, const float* u, const float* v, std::uint32_t count,
                  KernelFloat4* texels) const {
    sampleSpanInto(slot, u, v, count, texels);
  }
  // What sampleSpan(slot, u, v, count, texels) writes for u[i] and v[i] the
  // x and y of coordinates[i]: a span kernel's taps at the coordinates of
  // an input register as the rasteriser hands it the register.
  void sampleSpanAt(std::uint32_t slot, const KernelFloat4* coordinates, std::uint32_t count,
                    KernelFloat4* texels) const {
    sampleSpanAtInto(slot, coordinates, count, texels);
  }
  // What sample(slot, u[k & 1][i], v[k >> 1][i], 0) returns, for i < count
  // and k < 4, into texels[k][i]: a span's taps at the corners of a cell
  // (two sets of u, two of v), which share rows of texels.
  void sampleSpanCorners(std::uint32_t slot, const float* const u[2], const float* const v[2], std::uint32_t count,
                         KernelFloat4* const texels[4]) const {
    sampleSpanCornersInto(slot, u, v, count, texels, nullptr);
  }
  // sampleSpanCorners, which also says where a pixel's four taps are one
  // value: where bit i of alike comes back set, they are equal bit for bit
  // and texels[0][i] holds them (texels[1 .. 3][i] may be left as they
  // were). A source that sees the texels a pixel's taps read all alike
  // spares their blends, and the caller the work of four taps on one.
  void sampleSpanCorners(std::uint32_t slot, const float* const u[2], const float* const v[2], std::uint32_t count,
                         KernelFloat4* const texels[4], std::uint64_t* alike) const {
    *alike = 0;
    sampleSpanCornersInto(slot, u, v, count, texels, alike);
  }
  // Where the source sums them itself: out[i] = ((((0 + t0) + t1) + t2) +
  // t3) * scale for i < count, channel by channel in floats, t_k what
  // sampleSpanCorners(slot, u, v, count, texels) writes to texels[k][i]: a
  // box of four taps summed in registers, without an array of taps for
  // each. False (nothing written) where it does not: the caller samples
  // the corners and sums them so.
  bool sampleSpanCornersSum(std::uint32_t slot, const float* const u[2], const float* const v[2], float scale,
                            std::uint32_t count, KernelFloat4* out) const {
    return sampleSpanCornersSumInto(slot, u, v, scale, count, out);
  }
  // What sampleSpan(slots[k], u, v, count, texels[k]) writes, for k <
  // slotCount: a span's taps of several textures at the same coordinates
  // (levels of one image, images drawn over each other), which share their
  // steps where the textures share their size.
  void sampleSpanSlots(const std::uint32_t* slots, std::uint32_t slotCount, const float* u, const float* v,
                       std::uint32_t count, KernelFloat4* const* texels) const {
    sampleSpanSlotsInto(slots, slotCount, u, v, count, texels);
  }
  // Where the source sums them itself: out[i] = (E + O * oddWeight) * scale
  // for i < count (E * scale where oddCount is 0), E the taps of the first
  // evenCount slots and O those of the oddCount after them, each group
  // added left to right ((t0 + t1) + t2 ...), channel by channel in floats,
  // each tap what sampleSpan(slot, u, v, count, ...) writes: a span's
  // levels of one image summed in registers, without an array of taps for
  // each. False (nothing written) where it does not: the caller samples
  // the slots and sums them so.
  bool sampleSpanSlotsSum(const std::uint32_t* slots, std::uint32_t evenCount, std::uint32_t oddCount,
                          float oddWeight, float scale, const float* u, const float* v, std::uint32_t count,
                          KernelFloat4* out) const {
    return sampleSpanSlotsSumInto(slots, evenCount, oddCount, oddWeight, scale, u, v, count, out);
  }
  // Whether every tap of slot in this span's sampleSpan calls (2D taps,
  // wherever they lie) comes back as one value, into *value: a source the
  // drawn tile reads one colour of, or a texture of one texel value. A
  // kernel may then take that value once for the span. False (value left
  // as it was) where a source does not know.
  bool heldValue(std::uint32_t slot, KernelFloat4* value) const { return heldValueInto(slot, value); }
  // Where the source reads them so (a depth texture's taps, say): out[i] =
  // the x channel of what sampleSpan(slot, u, v, count, ...) writes to
  // texels[i], for i < count, without the other three. False (nothing
  // written) where it does not: the caller samples the span whole.
  bool sampleSpanFirstChannel(std::uint32_t slot, const float* u, const float* v, std::uint32_t count,
                              float* out) const {
    return sampleSpanFirstChannelInto(slot, u, v, count, out);
  }
  // What sample(slot, u[i], v[i], w[i]) returns, for i < count, into
  // texels[i]: a volume's (or a cube's) taps of a span.
  void sampleSpan(std::uint32_t slot, const float* u, const float* v, const float* w, std::uint32_t count,
                  KernelFloat4* texels) const {
    sampleSpanInto(slot, u, v, w, count, texels);
  }

protected:
  ~KernelTextures() = default;
  // What sample returns, written to texel. (Four floats returned by value
  // come back in two registers, which a kernel then reads back through
  // memory at a cost; written whole to the caller's memory they do not.)
  virtual void sampleInto(std::uint32_t slot, float u, float v, float w, KernelFloat4* texel) const = 0;
  // Sample after sample unless a source reads a span faster.
  virtual void sampleSpanInto(std::uint32_t slot, const float* u, const float* v, std::uint32_t count,
                              KernelFloat4* texels) const {
    for (std::uint32_t i = 0; i < count; ++i) sampleInto(slot, u[i], v[i], 0.0f, &texels[i]);
  }
  virtual void sampleSpanInto(std::uint32_t slot, const float* u, const float* v, const float* w, std::uint32_t count,
                              KernelFloat4* texels) const {
    for (std::uint32_t i = 0; i < count; ++i) sampleInto(slot, u[i], v[i], w[i], &texels[i]);
  }
  // The coordinates taken apart, 64 at a time, unless a source takes them
  // faster.
  virtual void sampleSpanAtInto(std::uint32_t slot, const KernelFloat4* coordinates, std::uint32_t count,
                                KernelFloat4* texels) const {
    constexpr std::uint32_t kPart = 64;
    float u[kPart];
    float v[kPart];
    for (std::uint32_t from = 0; from < count; from += kPart) {
      const std::uint32_t n = count - from < kPart ? count - from : kPart;
      for (std::uint32_t i = 0; i < n; ++i) {
        u[i] = coordinates[from + i].x;
        v[i] = coordinates[from + i].y;
      }
      sampleSpanInto(slot, u, v, n, texels + from);
    }
  }
  // Slot after slot unless the sources share their steps.
  virtual void sampleSpanSlotsInto(const std::uint32_t* slots, std::uint32_t slotCount, const float* u,
                                   const float* v, std::uint32_t count, KernelFloat4* const* texels) const {
    for (std::uint32_t k = 0; k < slotCount; ++k) sampleSpanInto(slots[k], u, v, count, texels[k]);
  }
  // None sums unless a source does.
  virtual bool sampleSpanSlotsSumInto(const std::uint32_t* /*slots*/, std::uint32_t /*evenCount*/,
                                      std::uint32_t /*oddCount*/, float /*oddWeight*/, float /*scale*/,
                                      const float* /*u*/, const float* /*v*/, std::uint32_t /*count*/,
                                      KernelFloat4* /*out*/) const {
    return false;
  }
  // None sums unless a source does.
  virtual bool sampleSpanCornersSumInto(std::uint32_t /*slot*/, const float* const /*u*/[2],
                                        const float* const /*v*/[2], float /*scale*/, std::uint32_t /*count*/,
                                        KernelFloat4* /*out*/) const {
    return false;
  }
  // None is known unless a source says so.
  virtual bool heldValueInto(std::uint32_t /*slot*/, KernelFloat4* /*value*/) const { return false; }
  // None reads one channel unless a source does.
  virtual bool sampleSpanFirstChannelInto(std::uint32_t /*slot*/, const float* /*u*/, const float* /*v*/,
                                          std::uint32_t /*count*/, float* /*out*/) const {
    return false;
  }
  // Span after span unless a source shares their rows. alike (null where
  // not asked; else 0 on entry): as sampleSpanCorners(..., alike) says.
  virtual void sampleSpanCornersInto(std::uint32_t slot, const float* const u[2], const float* const v[2],
                                     std::uint32_t count, KernelFloat4* const texels[4],
                                     std::uint64_t* /*alike*/) const {
    for (std::uint32_t k = 0; k < 4; ++k) sampleSpanInto(slot, u[k & 1u], v[k >> 1], count, texels[k]);
  }
};

// Constant-buffer slots a kernel can read (b0 to b7).
inline constexpr std::uint32_t kKernelConstantSlots = 8;

struct KernelIo {
  std::span<const std::uint8_t> constants;  // "$Globals": the buffer at b0
  // The buffers at b0 to b7 of the kernel's stage (empty where none is bound),
  // for shaders whose blocks live at other slots than b0.
  const std::span<const std::uint8_t>* constantSlots = nullptr;
  std::span<const KernelFloat4> inputs;
  std::span<KernelFloat4> outputs;
  std::span<const KernelFloat4> dataBuffer;  // vertex stage: the buffer at t0
  const KernelTextures* textures = nullptr;  // pixel stage; null samples (0, 0, 0, 0)
  float depth = 0.0f;                        // pixel stage: the pixel's depth, which an SV_DEPTH shader writes
};

// Computes one vertex or pixel. Returns false when a pixel kernel discards
// the pixel; vertex kernels return true.
using ShaderKernel = bool (*)(KernelIo& io);

// Registers kernel under kernelId (replacing any earlier one); null removes
// it. Returns the kernel registered before.
ShaderKernel registerShaderKernel(std::uint32_t kernelId, ShaderKernel kernel);
// The kernel registered under kernelId, null for none.
ShaderKernel findShaderKernel(std::uint32_t kernelId);

// A span kernel computes a pixel kernel over up to kKernelSpanPixels
// pixels of one row at once, pixel i of the span being pixel (x + i, y):
// for every pixel exactly what the pixel kernel under the same id computes
// (same operations in the same order); it discards pixel i, where the pixel
// kernel returns false, by setting bit i of discarded. The rasteriser
// takes it where a pixel's result is its kernel's alone: triangles in
// draws whose depth test (if any) runs before the kernel (no stencil, no
// depth output) and without alpha to coverage; elsewhere, and where none
// is registered, the pixel kernel runs. Where the draw's textures need
// derivatives, a span is the four lanes of a 2 x 2 quad (pixel i being
// (x + (i & 1), y + (i >> 1)), uncovered ones run as helpers whose results
// go nowhere), and each of its sampleSpan calls takes the level of detail
// of the quad's differences (pixels 0 to 1 across, 0 to 2 down); its
// other samples take the most detailed level.
inline constexpr std::uint32_t kKernelSpanPixels = 64;

struct KernelSpanIo {
  std::span<const std::uint8_t> constants;  // as KernelIo's
  const std::span<const std::uint8_t>* constantSlots = nullptr;
  std::uint32_t count = 0;  // pixels in the span, 1 to kKernelSpanPixels
  // inputs[r][i]: input register r of pixel i (r below the pixel shader's
  // input registers); outputs[r][i] likewise, zeroed before the call.
  const KernelFloat4* const* inputs = nullptr;
  std::uint32_t inputRegisters = 0;
  KernelFloat4* const* outputs = nullptr;
  std::uint32_t outputRegisters = 0;
  const KernelTextures* textures = nullptr;  // null samples (0, 0, 0, 0)
  std::uint64_t discarded = 0;  // bit i: pixel i discarded (0 before the call)
};

using ShaderSpanKernel = void (*)(KernelSpanIo& io);

// Registers span kernel under kernelId (replacing any earlier one; null
// removes it) beside the pixel kernel of that id. Returns the one before.
ShaderSpanKernel registerShaderSpanKernel(std::uint32_t kernelId, ShaderSpanKernel kernel);
ShaderSpanKernel findShaderSpanKernel(std::uint32_t kernelId);

// What a pixel kernel promises of its results, so that the rasteriser may
// compute fewer pixels: kept by kernel id beside the kernel (none promised
// where none is registered).
struct KernelTraits {
  // It returns true at every pixel.
  bool neverDiscards = false;
  // While each texture of these slots (bit n: tn) holds one value in every
  // texel (a whole-resource clear, or nothing bound) and is read through a
  // sampler without border addressing, the kernel computes the same outputs
  // at every pixel of a draw: it reads its inputs and position only as
  // coordinates of those textures, but for valueInputs. A draw of such a kernel over a whole
  // single-level target, one colour itself where the draw blends into it,
  // is written as a clear of that target (raster.h's fill) and reads its
  // sources' value without their texels.
  // Beside those coordinates it reads the input registers of valueInputs
  // (bit r: register r) as values: the promise holds where each of them is
  // the same at every pixel (flat over triangles without perspective).
  bool uniformOverSources = false;
  std::uint32_t sourceSlots = 0;
  std::uint32_t valueInputs = 0;
  // How far the taps of such a kernel lie from its coordinates: the input
  // registers but valueInputs, (x, y) and (z, w) each a pair (u, v), read
  // as given (not its position). Its output at a pixel then depends only on
  // the texels of its sources within reachTexels texels of each source,
  // plus reachCoordinates in coordinate units, of the texels its filter
  // reads at those coordinates. A tile of a draw whose taps reach only
  // one-colour texels of each source (a tile only a clear or a fill wrote)
  // is written as a fill, and the rest of the tile is shaded. Negative:
  // unknown (no tile is a fill).
  std::int32_t reachTexels = -1;
  float reachCoordinates = 0.0f;
  // Its output follows the pixel's position, not just its sources
  // (a vignette, noise, dithering): never written as a fill.
  bool positionDependent = false;
  // Of such a kernel (reachTexels not negative), the texture slots (bit n:
  // tn) it reads only at the pixels it draws, and kernels that discard
  // exactly where it does (the same false returns, the same bits of
  // KernelSpanIo::discarded) without reading those slots, the span kernel
  // where it has one. A draw of it finds its drawn pixels with them first,
  // and the draws kept for those textures run only over what the drawn
  // pixels' taps reach (the rest when something reads more); it then shades
  // only around its drawn pixels.
  std::uint32_t drawnSlots = 0;
  ShaderKernel discards = nullptr;
  ShaderSpanKernel spanDiscards = nullptr;
  // Of such a kernel: a slot it reads at every pixel (lowSlot, -1 none);
  // noneDrawnUpTo(constants, high), true only where the discards kernel
  // discards every pixel whose taps of that slot all give a first channel
  // within [0, high]; and allDrawnWithin(constants, low, high), true only
  // where it keeps every pixel whose taps give one within [low, high]. The
  // drawn pixels are then not looked for in a tile whose taps of that slot
  // reach only texels that low (none drawn), nor in one whose taps reach
  // only texels that high (all drawn).
  std::int32_t lowSlot = -1;
  bool (*noneDrawnUpTo)(std::span<const std::uint8_t> constants, float high) = nullptr;
  bool (*allDrawnWithin)(std::span<const std::uint8_t> constants, float low, float high) = nullptr;
  // Its span kernel never reads the position register (SV_Position): spans
  // leave that register's row as it was, and compute depths only for the
  // depth test.
  bool spanPositionUnread = false;
  // Its span kernel writes every component of each of its output registers
  // at every pixel it keeps: spans do not zero them first.
  bool spanWritesOutputs = false;
  // Its span kernel sets output register 0 of every pixel to input register
  // spanOutputIsInput (as read, bit for bit), keeps every pixel and writes
  // no other output: spans do not run it, and write their targets from that
  // input's row. Negative: not such a kernel.
  std::int32_t spanOutputIsInput = -1;
  // Its span kernel keeps every pixel and writes output register 0 alone,
  // and at a pixel where every texel its filter can read of the 8-bit
  // texture of slot spanClearSlot, at the (x, y) of input register
  // spanClearCoordinates, holds alpha 0, that output's alpha is not above 0
  // (0, -0 or NaN: the texel's alpha times a value). A span all of whose
  // pixels are such leaves an 8-bit target under a blend that keeps it
  // where the source's alpha is not above 0 as it was: spans do not run
  // it there. Negative: not such a kernel.
  std::int32_t spanClearSlot = -1;
  std::uint32_t spanClearCoordinates = 0;
  // Its span discards kernel (spanDiscards) never reads the position
  // register nor its own output registers: the drawn pixels' spans leave
  // the position row as it was and do not zero the outputs (only the
  // discarded bits are kept).
  bool spanDiscardsAtCoordinates = false;
  // Of a kernel that promises uniformOverSources of the one slot
  // spanClearSlot (sourceSlots that slot alone): its outputs at a pixel
  // depend only on the texels its filter reads of that slot at the (x, y)
  // of input register spanClearCoordinates, besides the registers of
  // valueInputs and its constants. A span whose taps there read texels of
  // one value, with each value input the same at every pixel, then comes
  // out as its first pixel does: spans run the kernel for that pixel alone.
  // (A kernel of uniformOverSources with no source slots needs no such
  // promise: its outputs follow its value inputs alone.)
  bool spanUniformOverTexels = false;
  // Its span kernel keeps every pixel and sets output register 0 alone, to
  // the tap of texture slot spanTapSlot at the (x, y) of input register
  // spanTapCoordinates, with that tap's alpha replaced by the float at byte
  // spanTapAlpha of its constants (negative: the tap's alpha kept).
  // Where the texture is an 8-bit RGBA or BGRA one tapped linearly at its
  // top level, clamped or wrapped, no depth test runs and the draw's one
  // target is an 8-bit one written whole, either unblended (the tap's alpha
  // kept) or blending colour by the given alpha over the texel with its
  // alpha kept, spans tap and blend in fixed point (tapCodes8Span): each
  // channel within one code of what the kernel and the float writers give,
  // equal where the exact value lies more than a twentieth of a code from
  // a half. Negative: not such a kernel.
  // With spanTapCorners, output register 0 is instead ((((0 + t0) + t1) +
  // t2) + t3) x 0.25 (spanTapAlpha negative), t_k the tap at input register
  // spanTapCoordinates + k: a box of four taps, which spans take in fixed
  // point, unblended, where the taps lie at a cell's corners (cornerCodes8Span).
  bool spanTapCorners = false;
  std::int32_t spanTapSlot = -1;
  std::uint32_t spanTapCoordinates = 0;
  std::int32_t spanTapAlpha = -1;
};
void registerShaderKernelTraits(std::uint32_t kernelId, KernelTraits traits);
KernelTraits findShaderKernelTraits(std::uint32_t kernelId);

// ---------------------------------------------------------------------------
// Execution.

// Turns draw execution of a device on or off. threads: the pool's size
// (the calling thread included), 0 for the default (4, or the environment's
// OVN_RASTER_THREADS from 1 to 8; the hardware's threads when fewer); it is
// fixed when the first draw runs.
void setExecution(Device* device, bool on, std::uint32_t threads = 0);
bool executionEnabled(Device* device);

// A target whose contents outlive frames and are drawn a piece at a time
// (an atlas whose glyphs are drawn into it when text first needs them): draws
// into a kept target run even while its device does not execute draws (a
// capture of chosen frames draws no other frame), so a frame drawn later
// reads it whole. Draws into other targets in the same draw run too. Ignored
// for anything but a texture.
void setKeptTarget(Resource* resource, bool kept);

// A frame whose picture outlives it (a screen copy that later frames show):
// where the device draws only the chosen frames of a swap chain's window, it
// draws this one too, from now to the swap chain's next present. No change
// elsewhere: a device that draws no frames keeps no pictures to look at, and
// one that draws every frame draws this one.
void drawFrameWhole(Device* device);

// Devices created while a scope lives execute their draws with this thread
// count (the previous default comes back when it ends); a test holds one.
class ExecutionScope {
public:
  explicit ExecutionScope(std::uint32_t threads = 0);
  ~ExecutionScope();
  ExecutionScope(const ExecutionScope&) = delete;
  ExecutionScope& operator=(const ExecutionScope&) = delete;

private:
  bool previousOn_;
  std::uint32_t previousThreads_;
};

struct RasterStats {
  std::uint64_t draws = 0;       // draws executed
  std::uint64_t skipped = 0;     // draws that drew nothing (no kernel, nothing to draw into, refused)
  std::uint64_t primitives = 0;  // triangles and lines rasterised, after clipping and culling
  std::uint64_t pixels = 0;      // pixels that reached the pixel kernel
  std::uint64_t fills = 0;       // of the draws, those written as a clear of their target (KernelTraits)
  // Of the draws, those that replace every texel of their one target: kept,
  // and run when the target is first read or changed in part (their
  // sources as they were at the draw), or never, when it is first replaced
  // whole (dropped). Counted as drawn when kept (pixels, queries).
  std::uint64_t kept = 0;
  std::uint64_t dropped = 0;
  // Tiles of draws written as one colour from one-colour tiles of their
  // sources (KernelTraits::reachTexels), in part or whole.
  std::uint64_t filledTiles = 0;
  // Of the draws, those that replace every texel of their one target with
  // what it already holds (or what the work it waits for makes): the same
  // work over sources of the same contents (signatures). Not run, not
  // kept; counted as drawn (pixels, queries).
  std::uint64_t unchanged = 0;
  // Of the draws into one target (no depth), those that take the bytes a
  // draw of the same work over the same contents (signatures) made before,
  // kept since: work that a frame repeats runs twice and is then taken from
  // there. Not run, not kept; counted as drawn (pixels, queries as then).
  std::uint64_t reused = 0;
  // Of the draws, those held to run with the draws into their target after
  // them (small ones that blend over it, while no query counts them), each
  // tile its draws in their order, when the target is next read or changed
  // otherwise; their pixels are counted then.
  std::uint64_t held = 0;
  // Runs of work that the pool's threads took part in (draws' tiles and
  // set-up, copies, presents); a draw of few pixels runs on its caller
  // alone. None with one thread.
  std::uint64_t sharedRuns = 0;
};
RasterStats rasterStats(Device* device);

enum class NoticeKind : std::uint32_t {
  ShaderWithoutKernel = 1,  // once per shader object
  VertexOutsideBuffer,      // a vertex or instance range past its buffer: the missing elements read 0
  IndexOutsideBuffer,       // an index range past the index buffer: cut at its end
  ViewportOutsideTarget,    // a viewport larger than the target: clipped to it
  UnreadableTexture,        // a texture of a format the rasteriser cannot read: samples 0
  UnwritableTarget,         // a target of a format it cannot write: not drawn into
  UnsupportedTopology,      // points, adjacency and patch lists draw nothing
  TargetBoundAsTexture,     // a texture that is also a bound target reads as none
};

struct RasterNotice {
  NoticeKind kind = NoticeKind::ShaderWithoutKernel;
  std::string message;
};

// The device's notices, oldest first (one per kind and object; at most 256).
std::vector<RasterNotice> rasterNotices(Device* device);

}  // namespace platform::d3d11

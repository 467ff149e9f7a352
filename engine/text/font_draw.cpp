// Text drawing and measuring: a run laid out glyph by glyph from its
// records' metrics into quads, one font command per pass (the effect
// passes, then the text), and widths from the same metrics.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/draw_error.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"
#include "engine/text/text_animation.h"

namespace ovn {
namespace {

constexpr float kRotationEpsilon = 0.00000011920929f;

// ARGB channels (0 to 1) packed as the vertex colour, red in the low byte.
std::uint32_t packVertexColor(float r, float g, float b, float a) {
  auto channel = [](float v) {
    float scaled = v * 255.0f + 0.5f;
    if (!(scaled > 0.0f)) scaled = 0.0f;
    if (scaled > 255.0f) scaled = 255.0f;
    return static_cast<std::uint32_t>(scaled);
  };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
}

bool isDash(char16_t c) { return c == 0x2015 || c == u'-'; }

// Four floats in one register: the operators act on each lane as the
// scalar operator would.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

// std::ceil of each lane: below 2^23 in magnitude through the integer
// part, with the sign of the lane kept (ceil(-0.5) is -0); larger values
// and NaNs are whole already and pass unchanged.
inline Float4 ceil4(Float4 v) {
  const Float4 magnitude = (Float4)((Int4)v & Int4{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX});
  const Int4 small = magnitude < Float4{8388608.0f, 8388608.0f, 8388608.0f, 8388608.0f};
  // Only the small lanes are converted (the others would not fit).
  const Float4 inRange = (Float4)(small & (Int4)v);
  const Float4 whole = __builtin_convertvector(__builtin_convertvector(inRange, Int4), Float4);
  const Int4 up = whole < inRange;
  const Float4 raised = whole + (Float4)(up & (Int4)(Float4{1.0f, 1.0f, 1.0f, 1.0f}));
  const Int4 sign = (Int4)v & Int4{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  const Float4 signedRaised = (Float4)((Int4)raised | sign);
  return (Float4)((small & (Int4)signedRaised) | (~small & (Int4)v));
}

// The same lanes as ceil4 in one instruction (SSE4.1's roundps, mode 10:
// towards +infinity, no precision exception); only called where the
// processor has it. The instruction is written out so that this file
// needs no target options: the compiler never emits it anywhere else.
__attribute__((always_inline)) inline Float4 ceil4Sse41(Float4 v) {
#if defined(__x86_64__) || defined(__i386__)
  Float4 r;
  __asm__("roundps $10, %1, %0" : "=x"(r) : "x"(v));
  return r;
#else
  return ceil4(v);
#endif
}

// Sixteen bytes of a vertex row, unaligned, straight from the register.
__attribute__((always_inline)) inline void storeRow(unsigned char* at, Float4 row) { std::memcpy(at, &row, sizeof row); }

bool hasSse41() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = __builtin_cpu_supports("sse4.1");
  return has;
#else
  return false;
#endif
}

}  // namespace

// What a glyph set contributes to every glyph of a pass, worked out once
// per pass in the same operations as per glyph. Filled by beginRun for
// the sets a run uses only (the others are never read), every field.
struct RunSet {
  bool ready;   // the set's page texture is loaded
  bool modern;  // an outline pass, or version 0x1003 and later
  bool uv;      // modern with a texture size: the rectangle is divided out
  bool em, scale;  // emSize and textureScale are not 0
  Float4 metricDivisors;  // emSize x 3, textureScale (1 where 0)
  float cellSize;
  float texW, texH;
  float w, t;  // texture size x textureScale (modern sets; 0 for others)
  float base;  // the glyph box unit
  float o;     // emSize / cellSize (modern sets; 1 for others)
  float s;     // the pass size x the set's widthRate
  float top;   // the baseline row: floor(height x baselineShift + 0.1)
  float cellTexels;
};

// What every pass of a run shares: the pages, the rotation, the colour's
// channels and the animation's random values.
struct Font::RunLayout {
  const Texture* pages[FontPack::kSetCount];
  RunSet sets[FontPack::kSetCount];
  bool rotate = false;
  float cosA = 1.0f, sinA = 0.0f;
  float r = 0, g = 0, b = 0, a = 0;
  // The packed colour of every glyph while neither an animation nor a
  // per-character alpha changes it.
  std::uint32_t packed = 0;
  std::optional<TextAnimationRandom> random;
  // The distance-field edge's width in padding texels; negative for a
  // plain pass.
  float edgeWidth = -1.0f;
  // The first set's render kind, read with the sets: an outline font's
  // sets change under outlineLock_ while other threads draw.
  std::uint32_t renderKind = 9;
};

// One laid-out glyph: the x and the y of its corners (top-left, top-right,
// bottom-left, bottom-right) relative to the run's origin, its texture
// rectangle, alpha factor and set.
struct Font::GlyphBox {
  Float4 x, y;
  float uLeft, uRight, vTop, vBottom;
  float alpha = 1.0f;
  std::int32_t set = 0;
};

void Font::beginRun(const RunArgs& run, bool edged, RunLayout& layout) {
  FontPack* font = run.font;
  const bool outlinePass = font->outline && !edged;
  OutlineFont* outline = outlinePass ? getOutlineFont(font->id) : nullptr;
  // An outline pass may look a glyph up again into another set.
  const std::uint32_t used = outlinePass ? ~0u : run.usedSets;
  // An outline font's sets change as glyphs are added, under outlineLock_.
  std::unique_lock<std::recursive_mutex> hold(outlineLock_, std::defer_lock);
  if (font->outline) hold.lock();
  for (std::int32_t i = 0; i < FontPack::kSetCount; ++i) {
    const Texture* texture = outlinePass ? (outline ? outline->getPageTexture(i) : nullptr) : &font->textures[i];
    layout.pages[i] = texture;
    if (!(used & (1u << i))) continue;
    const GlyphSet& g = font->sets[i];
    RunSet& set = layout.sets[i];
    set.ready = texture && texture->isReady();
    set.texW = set.ready ? static_cast<float>(texture->getSurface().getWidth()) : 0.0f;
    set.texH = set.ready ? static_cast<float>(texture->getSurface().getHeight()) : 0.0f;
    set.s = run.size * g.widthRate;
    set.top = std::floor(run.height * g.baselineShift + 0.1f);
    set.modern = outlinePass || g.version >= 0x1003;
    set.em = g.emSize != 0.0f;
    set.scale = g.textureScale != 0.0f;
    const float em = set.em ? g.emSize : 1.0f;
    set.metricDivisors = Float4{em, em, em, set.scale ? g.textureScale : 1.0f};
    set.cellSize = g.cellSize;
    if (set.modern) {
      set.w = set.texW * g.textureScale;
      set.t = set.texH * g.textureScale;
      set.base = g.cellSize;
      set.o = g.cellSize != 0.0f ? g.emSize / g.cellSize : 1.0f;
      set.cellTexels = g.textureScale != 0.0f ? g.cellSize / g.textureScale : 0.0f;
      set.uv = set.w > 0.0f && set.t > 0.0f;
    } else {
      set.w = 0.0f;
      set.t = 0.0f;
      set.base = set.texH * g.cellSize + 0.5f;
      set.o = 1.0f;
      set.cellTexels = set.texH * g.cellSize;
      set.uv = false;
    }
    if (set.base == 0.0f) set.base = 1.0f;
  }
  layout.renderKind = static_cast<std::uint32_t>(font->sets[0].renderKind);
  layout.rotate = std::fabs(run.rotation) >= kRotationEpsilon;
  if (layout.rotate) {
    layout.cosA = std::cos(run.rotation);
    layout.sinA = std::sin(run.rotation);
  }
  if (run.animation) layout.random.emplace(run.animation->seed);
}

void Font::setRunColor(RunLayout& layout, std::uint32_t color) {
  layout.r = ((color >> 16) & 0xFF) / 255.0f;
  layout.g = ((color >> 8) & 0xFF) / 255.0f;
  layout.b = (color & 0xFF) / 255.0f;
  layout.a = ((color >> 24) & 0xFF) / 255.0f;
  layout.packed = packVertexColor(layout.r, layout.g, layout.b, layout.a);
}

// What a glyph's quad and steps take from its record, its set and the run,
// whatever the pen: the operations of laying it out on its own, so that a
// glyph shaped once in a pass is placed exactly as it would be alone.
struct Font::GlyphShape {
  float uLeft, uRight, vTop, vBottom;
  // Proportional runs: the pen's step before the glyph; others: the quad's
  // offset from the pen.
  float lead;
  float top, bottom;
  float width;
  // The pen's step after the glyph, before the set's o and the spacing.
  float advance;
  float o;
  float glyphTexels;
  std::int32_t set;
  bool widened;  // the icon codes' extra pixel
  bool spaced;   // the run's spacing follows the glyph
};

// The shapes of one run's plain passes by glyph reference: the passes
// share the run's arguments and layout, and within the run a reference
// names one character's glyph and does not change (the read map changes
// only in the swap, a looked-up glyph is its character's own slot). A
// slot holds the shape of the pass stamped on it. The runs after a run
// whose references all lie in a read map keep its stamp while they share
// what its shapes were made from (the font, the size, the height, the
// proportional flag, the sets' values and the read maps' generation).
struct Font::ShapeMemo {
  static constexpr std::uint32_t kSlots = 256;
  struct Slot {
    const GlyphRef* ref = nullptr;
    std::uint32_t stamp = 0;
    GlyphShape shape;  // filled when stamped
  };
  std::uint32_t stamp = 0;
  bool keyed = false;  // the stamp's shapes are those of the run below
  const FontPack* font = nullptr;
  float size = 0, height = 0;
  bool proportional = false;
  std::uint64_t generation = 0;
  std::uint32_t usedSets = 0;
  RunSet sets[FontPack::kSetCount];
  Slot slots[kSlots];

  // Begins a run's plain passes (mapped: every reference of the run lies
  // in a read map of the given generation).
  void startRun(const RunArgs& run, const RunLayout& layout, bool mapped, std::uint64_t now);
  void nextPass() {
    keyed = false;
    if (++stamp != 0) return;
    for (Slot& slot : slots) slot.stamp = 0;
    stamp = 1;
  }
  Slot& slotOf(const GlyphRef* ref) {
    return slots[(reinterpret_cast<std::uintptr_t>(ref) / sizeof(GlyphRef)) % kSlots];
  }
};

Font::ShapeMemo& Font::shapeMemo() {
  thread_local ShapeMemo memo;
  return memo;
}

namespace {

// Bit for bit: a shape made from -0 is not that of +0.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool sameSet(const RunSet& a, const RunSet& b) {
  bool same = a.ready == b.ready && a.modern == b.modern && a.uv == b.uv && a.em == b.em && a.scale == b.scale;
  for (int k = 0; k < 4; ++k) same = same && sameBits(a.metricDivisors[k], b.metricDivisors[k]);
  const float fa[] = {a.cellSize, a.texW, a.texH, a.w, a.t, a.base, a.o, a.s, a.top, a.cellTexels};
  const float fb[] = {b.cellSize, b.texW, b.texH, b.w, b.t, b.base, b.o, b.s, b.top, b.cellTexels};
  for (std::size_t k = 0; k < sizeof fa / sizeof fa[0]; ++k) same = same && sameBits(fa[k], fb[k]);
  return same;
}

}  // namespace

void Font::ShapeMemo::startRun(const RunArgs& run, const RunLayout& layout, bool mapped, std::uint64_t now) {
  const bool runProportional = (run.flags & 1) != 0;
  if (keyed && mapped && run.font == font && sameBits(run.size, size) && sameBits(run.height, height) &&
      runProportional == proportional && now == generation && (run.usedSets & ~usedSets) == 0) {
    bool same = true;
    for (std::int32_t i = 0; i < FontPack::kSetCount; ++i)
      if (run.usedSets & (1u << i)) same = same && sameSet(layout.sets[i], sets[i]);
    if (same) return;
  }
  nextPass();
  // An outline font's glyphs move as they are added.
  if (!mapped || run.font->outline) return;
  keyed = true;
  font = run.font;
  size = run.size;
  height = run.height;
  proportional = runProportional;
  generation = now;
  usedSets = run.usedSets;
  for (std::int32_t i = 0; i < FontPack::kSetCount; ++i)
    if (run.usedSets & (1u << i)) sets[i] = layout.sets[i];
}

__attribute__((always_inline)) inline void Font::shapeGlyph(const RunArgs& run, const RunLayout& layout,
                                                            const GlyphRef& ref, char16_t c, std::uint32_t merged,
                                                            GlyphShape& shape) const {
  const bool edged = layout.edgeWidth >= 0.0f;
  const bool outline = run.font->outline && !edged;
  const float s0 = run.size;
  const float h = run.height;
  const RunSet& set = layout.sets[ref.set];
  const float s = set.s;
  GlyphMetrics m;
  unpackGlyphMetrics(m, ref.record, outline);
  const float texW = set.texW;
  float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0, bearing = 0, advanceWidth = 0, rightBearing = 0;
  float glyphTexels = 0.0f;
  const float base = set.base;
  const float o = set.o;
  // The quotients four at a time (each as exact as on its own).
  if (set.modern) {
    if (set.uv) {
      const Float4 q = Float4{m.x, m.width, m.y, m.height} / Float4{set.w, set.w, set.t, set.t};
      uLeft = q[0];
      uRight = uLeft + q[1];
      vTop = q[2];
      vBottom = vTop + q[3];
    }
    const Float4 q = Float4{m.bearing, m.advanceWidth, m.rightBearing, m.width} / set.metricDivisors;
    if (set.em) bearing = q[0], advanceWidth = q[1], rightBearing = q[2];
    if (set.scale) glyphTexels = q[3];
  } else {
    const Float4 q = Float4{m.x, m.width, m.y, texW * m.width} / 32767.0f;
    const Float4 r = Float4{m.bearing * 2.0f, m.advanceWidth * 2.0f, m.rightBearing * 2.0f, 0.0f} / 32767.0f;
    uLeft = q[0];
    uRight = uLeft + q[1];
    vTop = q[2];
    vBottom = vTop + set.cellSize;
    bearing = r[0];
    advanceWidth = r[1];
    rightBearing = r[2];
    glyphTexels = q[3];
  }
  const Float4 boxUnits = Float4{m.yOffset, m.height, m.width, 0.0f} / base;
  const bool proportional = (run.flags & 1) != 0;
  if (proportional) {
    shape.lead = bearing * s * o;
  } else {
    float offset = (1.0f - advanceWidth) * s * 0.5f;
    if (c < 255) offset *= 0.5f;
    shape.lead = offset;
  }
  shape.top = set.top + boxUnits[0] * h;
  shape.bottom = shape.top + boxUnits[1] * h;
  // A dash run is one glyph of their ink: an outline glyph's box reaches
  // over the advances of the characters merged into it, so that the run
  // draws as long as it stands.
  float ink = advanceWidth;
  for (std::uint32_t k = 0; k < merged; ++k) ink += advanceWidth;
  shape.width = outline ? boxUnits[2] * s0 + static_cast<float>(merged) * advanceWidth * s : ink * s * o;
  shape.advance = proportional ? (ink + rightBearing) * s : (c < 255 ? s * 0.5f : s);
  shape.uLeft = uLeft, shape.uRight = uRight, shape.vTop = vTop, shape.vBottom = vBottom;
  shape.o = o;
  shape.glyphTexels = glyphTexels;
  shape.set = ref.set;
  shape.widened = !edged && c >= 0xF040 && c <= 0xF046;
  shape.spaced = !isNoSpacingChar(c);
}

__attribute__((always_inline)) inline bool Font::layoutGlyph(const RunArgs& run, const RunLayout& layout,
                                                             ShapeMemo* memo, std::uint32_t& i, float& penAt,
                                                             float& growth, GlyphBox& box) {
  // The pen in a register: every step below adds to it.
  float pen = penAt;
  FontPack* font = run.font;
  const bool edged = layout.edgeWidth >= 0.0f;
  const bool outline = font->outline && !edged;
  const char16_t c = run.text[i];
  const float s0 = run.size;
  const float h = run.height;
  const GlyphRef* ref = run.refs[i];
  GlyphRef again;
  if (outline && cache_[font->id].dirty.load(std::memory_order_acquire)) {
    getGlyph(c, font->id, s0, again, nullptr);
    ref = &again;
  }
  if (!ref->pack) {
    pen += (outline && c < 255) ? s0 * 0.5f : s0;
    if (!isNoSpacingChar(c)) pen += run.spacing;
    penAt = pen;
    return false;
  }
  // A dash run is one glyph; the merged characters are skipped.
  std::uint32_t merged = 0;
  if (isDash(c)) {
    while (i + 1 < run.length && run.text[i + 1] == c) {
      ++merged;
      ++i;
    }
  }
  GlyphShape own;
  const GlyphShape* shape = &own;
  // The slot a new shape goes to: laid out from the local shape and copied
  // there last, since a copy or a read just after its stores would wait
  // for them.
  ShapeMemo::Slot* fill = nullptr;
  if (memo && ref != &again && merged == 0) {
    ShapeMemo::Slot& slot = memo->slotOf(ref);
    if (slot.ref != ref || slot.stamp != memo->stamp) {
      shapeGlyph(run, layout, *ref, c, 0, own);
      fill = &slot;
    } else {
      shape = &slot.shape;
    }
  } else {
    shapeGlyph(run, layout, *ref, c, merged, own);
  }
  const bool proportional = (run.flags & 1) != 0;
  float offset = 0.0f;
  if (proportional) {
    pen += shape->lead;
  } else {
    offset = shape->lead;
  }
  float top = shape->top;
  float bottom = shape->bottom;
  float left = pen + offset;
  float right = left + shape->width;
  float uLeft = shape->uLeft, uRight = shape->uRight, vTop = shape->vTop, vBottom = shape->vBottom;
  if (edged) {
    // The distance field's margin widens the box and its texture rectangle.
    const RunSet& set = layout.sets[shape->set];
    const float margin = font->sets[shape->set].dfPadding * layout.edgeWidth;
    const float glyphTexels = shape->glyphTexels;
    if (glyphTexels > 0.0f) {
      const float grow = margin * ((right - left) / glyphTexels);
      left -= grow;
      right += grow;
    }
    if (set.cellTexels > 0.0f) {
      top -= margin * h / set.cellTexels;
      bottom += margin * h / set.cellTexels;
    }
    if (set.texW > 0.0f) uLeft -= margin / set.texW, uRight += margin / set.texW;
    if (set.texH > 0.0f) vTop -= margin / set.texH, vBottom += margin / set.texH;
  } else if (shape->widened) {
    right += 1.0f;
  }
  box.uLeft = uLeft, box.uRight = uRight, box.vTop = vTop, box.vBottom = vBottom;
  box.x = Float4{left, right, left, right};
  box.y = Float4{top, top, bottom, bottom};
  box.alpha = 1.0f;
  const TextAnimation* animation = run.animation;
  AnimatedBox animated;
  auto toAnimated = [&] {
    for (int k = 0; k < 4; ++k) animated.corners[k][0] = box.x[k], animated.corners[k][1] = box.y[k];
  };
  auto fromAnimated = [&] {
    box.x = Float4{animated.corners[0][0], animated.corners[1][0], animated.corners[2][0], animated.corners[3][0]};
    box.y = Float4{animated.corners[0][1], animated.corners[1][1], animated.corners[2][1], animated.corners[3][1]};
  };
  if (animation) {
    toAnimated();
    animateBox(*animation, layout.random->at(i), c, layout.sets[shape->set].s, h, animated);
    growth += animated.growth;
    fromAnimated();
  }
  if (layout.rotate) {
    const Float4 x = box.x * layout.cosA - box.y * layout.sinA;
    const Float4 y = box.x * layout.sinA + box.y * layout.cosA;
    box.x = x;
    box.y = y;
  }
  if (animation) {
    toAnimated();
    animateBoxTurnAndAlpha(*animation, layout.random->at(i), animated);
    fromAnimated();
    box.alpha = animated.alpha;
  }
  box.set = shape->set;
  float advance = shape->advance;
  if (animation && animation->spreadAdvance) advance += animated.growth;
  pen += advance * shape->o;
  if (shape->spaced) pen += run.spacing;
  penAt = pen;
  if (fill) {
    fill->shape = own;
    fill->ref = ref;
    fill->stamp = memo->stamp;
  }
  return true;
}

namespace {

float alphaOf(const TextAlphaList* alpha, std::uint32_t i, float a) {
  if (!alpha || !alpha->values) return a;
  const std::int64_t at = std::int64_t{i} + alpha->offset;
  return at >= 0 && static_cast<std::uint64_t>(at) < alpha->count ? a * alpha->values[at] : a;
}

// Scratch space of one drawing thread: a run's glyph references and a
// pass's vertices and page indices, kept between runs so that drawing
// takes nothing from the heap once they have grown.
struct RunScratch {
  std::vector<const GlyphRef*> refs;
  std::vector<GlyphRef> lookups;
  std::vector<DFGlyphVertex> edgeVertices;
  std::vector<std::uint8_t> edgePages;
};

RunScratch& scratch() {
  thread_local RunScratch buffers;
  return buffers;
}

}  // namespace

template <class Emit>
__attribute__((always_inline)) inline float Font::layoutRun(const RunArgs& run, const RunLayout& layout, ShapeMemo* memo,
                                                            const TextAlphaList* alpha, Emit&& emit) {
  float pen = 0.0f;
  float growth = 0.0f;
  const bool varying = run.animation || (alpha && alpha->values);
  for (std::uint32_t i = 0; i < run.length; ++i) {
    const std::uint32_t first = i;
    GlyphBox box;
    if (!layoutGlyph(run, layout, memo, i, pen, growth, box)) continue;
    emit(box, varying ? packVertexColor(layout.r, layout.g, layout.b, alphaOf(alpha, first, layout.a * box.alpha))
                      : layout.packed);
  }
  return growth;
}

void Font::drawGlyphRun(const RunArgs& run, RunLayout& layout, const float (*positions)[2],
                        std::uint32_t positionCount, std::uint32_t color, const TextAlphaList* alpha) {
  DrawHelper* helper = DrawHelper::getInstance();
  const std::uint32_t n = run.length;
  if (!helper || !run.font || n == 0 || positionCount == 0 || std::uint64_t{n} * positionCount > kMaxRunQuads) return;
  setRunColor(layout, color);
  const bool round = !(run.flags & 0x80);
  ShapeMemo& memo = shapeMemo();
  // The layout writes the quads straight into the text batch.
  struct Writer {
    Font* font;
    const RunArgs& run;
    const RunLayout& layout;
    ShapeMemo* memo;
    const float (*positions)[2];
    std::uint32_t positionCount;
    const TextAlphaList* alpha;
    bool round;
  } writer{this, run, layout, &memo, positions, positionCount, alpha, round};
  // One writer for each way of rounding, the whole layout inlined into it.
  static constexpr auto writeWith = []<class Ceil>(void* context, ColorTexVertex* vertices, std::uint8_t* glyphPages,
                                                   float z, Ceil ceil) __attribute__((always_inline)) -> std::uint32_t {
    const Writer& w = *static_cast<const Writer*>(context);
    ColorTexVertex* vertex = vertices;
    std::uint8_t* page = glyphPages;
    const float growth = w.font->layoutRun(w.run, w.layout, w.memo, w.alpha, [&](const GlyphBox& box, std::uint32_t packed)
                                                                          __attribute__((always_inline)) {
      // The four vertices are six rows of four floats: x y z colour, u v x y,
      // z colour u v, and again for the lower two.
      const Float4 rest = {z, std::bit_cast<float>(packed), z, std::bit_cast<float>(packed)};
      const Float4 uvTop = {box.uLeft, box.vTop, box.uRight, box.vTop};
      const Float4 uvBottom = {box.uLeft, box.vBottom, box.uRight, box.vBottom};
      const Float4 rowTop = __builtin_shufflevector(rest, uvTop, 0, 1, 6, 7);
      const Float4 rowBottom = __builtin_shufflevector(rest, uvBottom, 0, 1, 6, 7);
      for (std::uint32_t p = 0; p < w.positionCount; ++p) {
        Float4 x = box.x + w.positions[p][0];
        Float4 y = box.y + w.positions[p][1];
        if (w.round) {
          x = ceil(x);
          y = ceil(y);
        }
        const Float4 xyTop = __builtin_shufflevector(x, y, 0, 4, 1, 5);
        const Float4 xyBottom = __builtin_shufflevector(x, y, 2, 6, 3, 7);
        // Each row goes from its register to the batch: an array of the
        // rows would pass through the stack.
        static_assert(6 * sizeof(Float4) == 4 * sizeof(ColorTexVertex) && offsetof(ColorTexVertex, u) == 16);
        auto* out = reinterpret_cast<unsigned char*>(vertex);
        storeRow(out, __builtin_shufflevector(xyTop, rest, 0, 1, 4, 5));
        storeRow(out + 16, __builtin_shufflevector(uvTop, xyTop, 0, 1, 6, 7));
        storeRow(out + 32, rowTop);
        storeRow(out + 48, __builtin_shufflevector(xyBottom, rest, 0, 1, 4, 5));
        storeRow(out + 64, __builtin_shufflevector(uvBottom, xyBottom, 0, 1, 6, 7));
        storeRow(out + 80, rowBottom);
        vertex += 4;
        *page++ = static_cast<std::uint8_t>(box.set);
      }
    });
    if (w.run.animation && w.run.animation->spreadAdvance)
      for (ColorTexVertex* v = vertices; v != vertex; ++v) v->x -= growth * 0.5f;
    return static_cast<std::uint32_t>(page - glyphPages);
  };
  using Write = DrawHelper::FontQuadWriter;
  const Write write = hasSse41() ? Write{[](void* c, ColorTexVertex* v, std::uint8_t* p, float z) {
                        return writeWith(c, v, p, z, [](Float4 x) __attribute__((always_inline)) { return ceil4Sse41(x); });
                      }}
                                 : Write{[](void* c, ColorTexVertex* v, std::uint8_t* p, float z) {
                                     return writeWith(c, v, p, z, [](Float4 x) __attribute__((always_inline)) { return ceil4(x); });
                                   }};
  Draw2DOptions options;
  if (run.options) options = *run.options;
  helper->drawFontWith(n * positionCount, write, &writer, static_cast<std::uint8_t>(run.font->id), layout.pages,
                       run.depth, (run.flags & 0x20) != 0, layout.renderKind,
                       options, run.clip);
}

void Font::drawGlyphRunEdged(const RunArgs& run, const float (*position)[2], std::uint32_t color,
                             std::uint32_t edgeColor, float edgeWidth, const TextAlphaList* alpha) {
  FontPack* font = run.font;
  if (!font) return;
  if (!(font->sets[0].flags & 1)) {
    // Not a distance-field font: the plain run, unclipped, default options.
    RunArgs plain = run;
    const ClipRect noClip{};
    plain.options = nullptr;
    plain.clip = &noClip;
    RunLayout layout;
    beginRun(plain, false, layout);
    shapeMemo().nextPass();
    drawGlyphRun(plain, layout, position, 1, color, nullptr);
    return;
  }
  DrawHelper* helper = DrawHelper::getInstance();
  const std::uint32_t n = run.length;
  if (!helper || n == 0 || n > kMaxRunQuads) return;
  RunLayout layout;
  beginRun(run, true, layout);
  setRunColor(layout, color);
  layout.edgeWidth = edgeWidth > 0.0f ? edgeWidth : 0.0f;
  const std::uint32_t edge = packVertexColor(((edgeColor >> 16) & 0xFF) / 255.0f, ((edgeColor >> 8) & 0xFF) / 255.0f,
                                             (edgeColor & 0xFF) / 255.0f, ((edgeColor >> 24) & 0xFF) / 255.0f);
  const float threshold = (1.0f - edgeWidth) * 0.5f;
  RunScratch& buffers = scratch();
  std::vector<DFGlyphVertex>& vertices = buffers.edgeVertices;
  std::vector<std::uint8_t>& glyphPages = buffers.edgePages;
  vertices.clear();
  glyphPages.clear();
  vertices.reserve(std::size_t{kMaxRunQuads} * 4);
  glyphPages.reserve(kMaxRunQuads);
  // The edge widens each quad from where it lies: nothing is shaped ahead.
  const float growth = layoutRun(run, layout, nullptr, alpha, [&](const GlyphBox& box, std::uint32_t fill) {
    const float us[4] = {box.uLeft, box.uRight, box.uLeft, box.uRight};
    const float vs[4] = {box.vTop, box.vTop, box.vBottom, box.vBottom};
    const Float4 x = box.x + position[0][0];
    const Float4 y = box.y + position[0][1];
    for (int k = 0; k < 4; ++k) vertices.push_back({x[k], y[k], 0.0f, fill, edge, us[k], vs[k], threshold});
    glyphPages.push_back(static_cast<std::uint8_t>(box.set));
  });
  if (glyphPages.empty()) return;
  if (run.animation && run.animation->spreadAdvance)
    for (DFGlyphVertex& v : vertices) v.x -= growth * 0.5f;
  Draw2DOptions options;
  if (run.options) options = *run.options;
  helper->drawFontDF(vertices.data(), static_cast<std::uint32_t>(glyphPages.size()), layout.pages, glyphPages.data(),
                     run.depth, (run.flags & 0x20) != 0, options, run.clip);
}

namespace {

// A character the font has no glyph for draws as the fallback (a bitmap
// font's box or star, an outline font's star) or as a gap.
void reportMissingGlyph(const FontPack& font, char16_t code, const GlyphRef& found, std::int32_t added) {
  if (code == u'\n' || code == u'\r') return;
  const bool missing = font.outline ? !found.pack && added == OutlineFont::kNoGlyph
                                    : !found.pack || found.record.code != code;
  if (!missing) return;
  reportDrawError("font %s (%d) has no glyph U+%04X", font.name.empty() ? "(unnamed)" : font.name.c_str(), font.id,
                  static_cast<unsigned>(code));
}

}  // namespace

void Font::drawTextW(float x, float y, float depth, float size, float height, const char16_t* text,
                     std::uint32_t color, std::uint32_t flags, std::int32_t fontId, float spacing,
                     std::int32_t effectKind, float dx, float dy, std::uint32_t effectColor, float rotation,
                     const TextAnimation* animation, const Draw2DOptions* options, const ClipRect* clip,
                     const TextAlphaList* alpha, const float* glowColor) {
  Font* self = getInstance();
  if (!self || !text || !text[0]) return;
  FontPack* font = self->findFont(fontId);
  if (!font) return;
  // One past the pass limit is enough to know that no pass draws.
  std::uint32_t length = 0;
  while (text[length] != 0 && length <= kMaxRunQuads) ++length;
  // The passes below take the other scratch buffers, not this one.
  // A glyph of the read map is used where it lies: the map changes only in
  // the swap, while no text is drawn. Others are looked up into lookups.
  RunScratch& buffers = scratch();
  std::vector<const GlyphRef*>& refs = buffers.refs;
  std::vector<GlyphRef>& lookups = buffers.lookups;
  if (refs.size() < length) refs.resize(length), lookups.resize(length);
  const FontCacheEntry& entry = self->cache_[fontId];
  std::uint32_t usedSets = 0;
  bool mapped = true;
  for (std::uint32_t i = 0; i < length; ++i) {
    const GlyphRef* cached = entry.dirty.load(std::memory_order_acquire) ? nullptr : entry.readMap.find(text[i]);
    if (!cached) {
      std::int32_t added = 0;
      self->getGlyph(text[i], fontId, size, lookups[i], &added);
      cached = &lookups[i];
      mapped = false;
      reportMissingGlyph(*font, text[i], *cached, added);
    }
    refs[i] = cached;
    if (cached->pack) usedSets |= cached->set >= 0 && cached->set < FontPack::kSetCount ? 1u << cached->set : ~0u;
  }
  if (!(flags & 0x40)) size *= self->widthRate_;

  RunArgs run;
  run.font = font;
  run.text = text;
  run.refs = refs.data();
  run.length = length;
  run.size = size;
  run.height = height;
  run.depth = depth;
  run.flags = flags;
  run.spacing = spacing;
  run.rotation = rotation;
  run.animation = animation;
  run.options = options;
  run.clip = clip;
  run.usedSets = usedSets;
  // The plain passes share one layout and one set of shapes: they differ
  // only in colour and positions.
  RunLayout plain;
  bool plainReady = false;
  auto drawPlain = [&](const float (*positions)[2], std::uint32_t count, std::uint32_t passColor,
                       const TextAlphaList* passAlpha) {
    if (!plainReady) {
      self->beginRun(run, false, plain);
      shapeMemo().startRun(run, plain, mapped, mapGeneration_.load(std::memory_order_acquire));
      plainReady = true;
    }
    self->drawGlyphRun(run, plain, positions, count, passColor, passAlpha);
  };

  const bool effect = effectKind != 0 && (effectColor >> 24) != 0;
  if (effect) {
    const float r2 = 0.70710678f;
    float p[16][2];
    auto eight = [&](float ex, float ey, float(*out)[2]) {
      const float v[8][2] = {{x + ex, y}, {x, y + ey}, {x - ex, y}, {x, y - ey},
                             {x + ex, y + ey}, {x + ex, y - ey}, {x - ex, y - ey}, {x - ex, y + ey}};
      for (int k = 0; k < 8; ++k) out[k][0] = v[k][0], out[k][1] = v[k][1];
    };
    switch (effectKind) {
      case 1:
        p[0][0] = x + dx, p[0][1] = y + dy;
        drawPlain(p, 1, effectColor, alpha);
        break;
      case 2:
      case 3: {
        const float v[8][2] = {{x + dx, y},
                               {x, y + dy},
                               {x - dx, y},
                               {x, y - dy},
                               {x + dx * r2, y + dy * r2},
                               {x + dx * r2, y - dy * r2},
                               {x - dx * r2, y - dy * r2},
                               {x - dx * r2, y + dy * r2}};
        for (int k = 0; k < 8; ++k) p[k][0] = v[k][0], p[k][1] = v[k][1];
        drawPlain(p, effectKind == 2 ? 4 : 8, effectColor, alpha);
        break;
      }
      case 4: {
        eight(dx, dy, p);
        drawPlain(p, 8, effectColor, nullptr);
        const float v[8][2] = {{x + dx, y + dy / 2},     {x - dx / 2, y + dy}, {x - dx, y - dy / 2},
                               {x + dx / 2, y - dy},     {x + dx / 2, y + dy}, {x + dx, y - dy / 2},
                               {x - dx / 2, y - dy},     {x - dx, y + dy / 2}};
        for (int k = 0; k < 8; ++k) p[k][0] = v[k][0], p[k][1] = v[k][1];
        drawPlain(p, 8, effectColor, nullptr);
        break;
      }
      case 6: {
        const float glow[4] = {glowColor ? glowColor[0] : 0.0f, glowColor ? glowColor[1] : 0.0f,
                               glowColor ? glowColor[2] : 0.0f, 1.0f};
        const float radii[3] = {3.0f, 2.0f, 1.0f};
        const float alphas[3] = {0.05f, 0.04f, 0.0375f};
        for (int pass = 0; pass < 3; ++pass) {
          eight(radii[pass], radii[pass], p);
          auto channel = [](float v) {
            float scaled = v * 255.0f + 0.5f;
            if (!(scaled > 0.0f)) scaled = 0.0f;
            if (scaled > 255.0f) scaled = 255.0f;
            return static_cast<std::uint32_t>(scaled);
          };
          const std::uint32_t argb = (channel(alphas[pass]) << 24) | (channel(glow[0]) << 16) |
                                     (channel(glow[1]) << 8) | channel(glow[2]);
          drawPlain(p, 8, argb, nullptr);
        }
        break;
      }
      default:
        break;
    }
  }
  if ((color >> 24) == 0) return;
  float at[1][2] = {{x, y}};
  if (effectKind == 5 && effect) {
    self->drawGlyphRunEdged(run, at, color, effectColor, dx, alpha);
    return;
  }
  drawPlain(at, 1, color, alpha);
}

namespace {

// The advance of a found glyph at s (the size times the font's widthRate).
float advanceOf(float s, const GlyphRef& ref) {
  const GlyphSet& g = ref.pack->sets[ref.set];
  const float scaled = s * g.widthRate;
  GlyphMetrics m;
  unpackGlyphMetrics(m, ref.record, ref.pack->outline);
  const float sum = m.bearing + m.advanceWidth + m.rightBearing;
  if (ref.pack->outline || g.version >= 0x1003) return g.cellSize != 0.0f ? sum * scaled / g.cellSize : 0.0f;
  return sum * 2.0f / 32767.0f * scaled;
}

}  // namespace

float Font::measureText(float size, const char16_t* text, bool useMetrics, std::int32_t fontId, float spacing) const {
  float width = 0.0f;
  // A glyph of the read map is measured where it lies (the lookup would
  // copy it out of there); others as getCharSize finds them.
  const FontCacheEntry* entry = useMetrics && fontId >= 0 && fontId < kMaxFonts ? &cache_[fontId] : nullptr;
  const float s = size * widthRate_;
  for (const char16_t* c = text; c && *c; ++c) {
    const GlyphRef* cached =
        entry && !entry->dirty.load(std::memory_order_acquire) ? entry->readMap.find(*c) : nullptr;
    width += cached && cached->pack ? advanceOf(s, *cached) : getCharSize(size, *c, useMetrics, fontId);
    if (!isNoSpacingChar(*c)) width += spacing;
  }
  return width;
}

float Font::getCharSize(float size, char16_t code, bool useMetrics, std::int32_t fontId) const {
  const float s = size * widthRate_;
  GlyphRef ref;
  // Measuring may add an outline glyph, as drawing would.
  if (useMetrics && const_cast<Font*>(this)->getGlyph(code, fontId, size, ref, nullptr)) return advanceOf(s, ref);
  return code <= 255 ? s * 0.5f : s;
}

float getCharSize(float size, char16_t code, bool useMetrics, std::int32_t fontId) {
  const Font* font = Font::getInstance();
  return font ? font->getCharSize(size, code, useMetrics, fontId) : 0.0f;
}

}  // namespace ovn

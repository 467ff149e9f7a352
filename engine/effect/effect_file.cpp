/*
 * Turns the bytes of a loaded effect image into an EffectData that points straight into them, so
 * the image must outlive it. buildEffectData first checks version, bounds, overlaps and indices
 * without writing, then allocates the gradient array, and only then rewrites the image in place,
 * with no failure return from there on. Relocation comes first in that rewriting because graph
 * points can be reached only through relocated offsets. getDuration answers length queries
 * afterwards, and releaseEffectData frees the run-time arrays but not the image.
 */
#include "engine/effect/effect_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/tagged_object.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_gpu_resource.h"
#include "engine/effect/grad_buffer.h"

namespace ovn {
namespace {

// Written into the first reserved header word once the image is set up: its
// offsets are addresses from then on.
constexpr std::uint32_t kSetUpMarker = 0x55544553u;  // "SETU"
using ovn::math::kDegreesToRadians;
constexpr std::uint32_t kFlag1Gradient = 55;
constexpr std::uint32_t kColorGraphs[] = {3, 4, 5, 6};
// Slot 18 is missing from the run because it holds a length, not an angle.
constexpr std::uint32_t kAngleGraphs[] = {15, 16, 17, 19, 20, 21};

// A byte range of the image.
struct Span {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  // Ranges are half-open, so [0, 128) and [128, 440) may touch. An empty range overlaps only when
  // strictly inside the other: [200, 200) clashes with [128, 440), while [128, 128) does not.
  bool overlaps(const Span& o) const { return begin < o.end && o.begin < end; }
};

// [offset, offset + count x recordSize) lies in the first fileSize bytes,
// offset a multiple of alignment; the span is stored in out.
bool tableInside(std::uint64_t offset, std::uint64_t count, std::uint64_t recordSize, std::uint64_t fileSize,
                 std::uint64_t alignment, Span* out) {
  // Testing offset first keeps fileSize - offset below from wrapping.
  if (offset > fileSize || offset % alignment != 0) return false;
  // Dividing the room left avoids an overflow in count * recordSize. With fileSize 1000, offset
  // 960 and 16-byte records, 40 / 16 gives 2, so a count of 3 is refused. A count of 0 passes even
  // at offset == fileSize.
  if (count > (fileSize - offset) / recordSize) return false;
  *out = Span{offset, offset + count * recordSize};
  return true;
}

bool hasNul(const char* field, std::size_t size) { return std::memchr(field, 0, size) != nullptr; }

// The graph's points lie inside the image and clear of every table (the
// set-up converts point values in place and relocates the tables' words).
bool pointsFit(const EFF_GRAPH& graph, std::uint64_t fileSize, const Span* tables, std::size_t tableCount) {
  Span points;
  if (!tableInside(graph.pointsOffset, graph.pointCount, sizeof(GRAPH_POINT), fileSize, 4, &points)) return false;
  for (std::size_t i = 0; i < tableCount; ++i) {
    if (points.overlaps(tables[i])) return false;
  }
  return true;
}

void relocate(std::uint64_t& field, std::uint8_t* image) { field += reinterpret_cast<std::uintptr_t>(image); }

// Follows points(), so the graph must be relocated already; times stay as they are.
void scaleGraph(EFF_GRAPH& graph, float factor, bool divide) {
  GRAPH_POINT* points = graph.points();
  for (std::uint32_t i = 0; i < graph.pointCount; ++i) {
    points[i].value = divide ? points[i].value / factor : points[i].value * factor;
  }
}

void divide4(float v[4], float d) {
  for (int i = 0; i < 4; ++i) v[i] /= d;
}

void reportVersion(bool tooOld, std::uint32_t version, const char* path) {
  ErrorMessage* list = ErrorMessage::instance_;
  if (!list) return;
  if (tooOld) {
    char text[320];
    if (path) {
      std::snprintf(text, sizeof(text), "[Eff] Error: too old eff version!  ver:%08x  %s\n", version, path);
    } else {
      std::snprintf(text, sizeof(text), "[Eff] Error: too old eff version!  ver:%08x\n", version);
    }
    list->add(text, false, false);
  } else if (path) {
    list->addFormat("[Eff] Warning: old eff version!  ver:%08x  %s\n", version, path);
  } else {
    list->addFormat("[Eff] Warning: old eff version!  ver:%08x\n", version);
  }
}

// Checks everything set-up reads or writes; nothing is written.
bool imageHoldsTogether(const std::uint8_t* image, std::uint64_t size) {
  // Table offsets are tested for alignment relative to the image start, so an unaligned start
  // would misalign the 64-bit words read in place.
  if (reinterpret_cast<std::uintptr_t>(image) % 8 != 0) return false;
  const auto& h = *reinterpret_cast<const EffFileHeader*>(image);
  const std::uint64_t fileSize = h.fileSize;
  // The bounds below use the header's fileSize, so it must cover the header and stay within the
  // buffer. A marked image is refused because relocating it again would add the base address
  // twice.
  if (fileSize < sizeof(EffFileHeader) || fileSize > size || h.reserved[0] == kSetUpMarker) return false;

  enum { kHeader, kImages, kEpms, kCurves, kGraphs, kEnabled, kNodeOffsets, kNodeGraphs, kExtra, kSlots, kTables };
  Span tables[kTables];
  // Listing the header as a table keeps the others off the words that set-up rewrites there.
  tables[kHeader] = Span{0, sizeof(EffFileHeader)};
  const std::uint64_t epms = h.epmCount;
  const std::uint64_t images = h.imageCount;
  if (!tableInside(h.imageOffset, images, sizeof(NB_IMAGE), fileSize, 4, &tables[kImages]) ||
      !tableInside(h.epmOffset, epms, sizeof(NB_EPM), fileSize, 8, &tables[kEpms]) ||
      !tableInside(h.curveFlagsOffset, epms, 4, fileSize, 4, &tables[kCurves]) ||
      !tableInside(h.graphOffset, epms, sizeof(EPM_GRAPH_POINT), fileSize, 8, &tables[kGraphs]) ||
      !tableInside(h.enabledOffset, epms, 4, fileSize, 4, &tables[kEnabled]) ||
      !tableInside(h.nodeOffsetOffset, h.nodeOffsetCount, sizeof(NB_NODE_OFFSET), fileSize, 4,
                   &tables[kNodeOffsets]) ||
      !tableInside(h.nodeGraphOffset, h.nodeGraphCount, sizeof(NB_NODE_GRAPH), fileSize, 8, &tables[kNodeGraphs]) ||
      !tableInside(h.epmExtraOffset, epms, 4, fileSize, 4, &tables[kExtra]) ||
      !tableInside(h.imageSlotOffset, images, sizeof(EffImageSlot), fileSize, 8, &tables[kSlots])) {
    return false;
  }
  // Set-up rewrites words of several tables in place: no two may share bytes.
  for (int i = 0; i < kTables; ++i) {
    for (int j = i + 1; j < kTables; ++j) {
      if (tables[i].overlaps(tables[j])) return false;
    }
  }

  const auto* imageTable = reinterpret_cast<const NB_IMAGE*>(image + h.imageOffset);
  for (std::uint64_t i = 0; i < images; ++i) {
    const NB_IMAGE& r = imageTable[i];
    if (!hasNul(r.name, sizeof(r.name)) || !hasNul(r.alphaName, sizeof(r.alphaName)) ||
        !hasNul(r.modelName, sizeof(r.modelName)) || !hasNul(r.distortionName, sizeof(r.distortionName))) {
      return false;
    }
  }
  const auto* epmTable = reinterpret_cast<const NB_EPM*>(image + h.epmOffset);
  const auto* graphTable = reinterpret_cast<const EPM_GRAPH_POINT*>(image + h.graphOffset);
  for (std::uint64_t i = 0; i < epms; ++i) {
    // With no images this refuses any emitter, since even index 0 is not below 0.
    if (!hasNul(epmTable[i].Name, sizeof(epmTable[i].Name)) || epmTable[i].imageIndex >= images) return false;
    for (const EFF_GRAPH& graph : graphTable[i].graph) {
      if (!pointsFit(graph, fileSize, tables, kTables)) return false;
    }
  }
  const auto* nodeOffsets = reinterpret_cast<const NB_NODE_OFFSET*>(image + h.nodeOffsetOffset);
  for (std::uint64_t i = 0; i < h.nodeOffsetCount; ++i) {
    if (nodeOffsets[i].imageIndex >= images) return false;
  }
  const auto* nodeGraphs = reinterpret_cast<const NB_NODE_GRAPH*>(image + h.nodeGraphOffset);
  for (std::uint64_t i = 0; i < h.nodeGraphCount; ++i) {
    if (nodeGraphs[i].imageIndex >= images) return false;
    for (const EFF_GRAPH& graph : nodeGraphs[i].graph) {
      if (!pointsFit(graph, fileSize, tables, kTables)) return false;
    }
  }
  return true;
}

// Gives 0 as soon as one enabled emitter is endless or has zero life, otherwise the latest end
// among the enabled ones, at least 1. Start 10, life 30 and 5 emitting frames give 10 + 30 + 5 - 1
// = 44. The result equals getDuration(0).
std::uint32_t setUpDuration(const EffectData& d) {
  if (d.epmCount == 0) return 1;
  std::int64_t longest = 1;
  for (std::uint32_t i = 0; i < d.epmCount; ++i) {
    if (!d.epmEnabled[i]) continue;
    const NB_EPM& e = d.epms[i];
    if (e.emitFrames < 1 || e.lifeFrames == 0) return 0;
    longest = std::max<std::int64_t>(longest, std::int64_t{e.startFrame} + e.lifeFrames + e.emitFrames - 1);
  }
  return static_cast<std::uint32_t>(std::min<std::int64_t>(longest, 0xFFFFFFFF));
}

}  // namespace

void degreesToRadians(float v[3]) {
  for (int i = 0; i < 3; ++i) v[i] *= kDegreesToRadians;
}

bool buildEffectData(std::uint8_t* image, std::uint64_t size, EffectData& out, const char* path) {
  if (!image || size < 6) return false;
  std::uint16_t version;
  // Alignment is checked only later, so the version is copied out rather than read through a
  // pointer.
  std::memcpy(&version, image + 4, 2);
  if (version <= kEffVersionTooOld) {
    reportVersion(true, version, path);
    return false;
  }
  // Versions 0x0027 to 0x0036 are reported here and still refused by the next test.
  if (version <= kEffVersionWarned) reportVersion(false, version, path);
  // Older layouts are upgraded first; any other version would be read in the
  // wrong layout.
  if (version != kEffVersionCurrent || size < sizeof(EffFileHeader) || !imageHoldsTogether(image, size)) return false;

  auto& h = *reinterpret_cast<EffFileHeader*>(image);
  EffectData d;
  d.epmCount = h.epmCount;
  d.imageCount = h.imageCount;
  if (d.epmCount > 0) {
    // Allocated before the first write to the image, so a failure leaves it untouched. With no
    // emitters gradBuffers stays null.
    d.gradBuffers = memory::createTaggedArray<effect::GradBufferArray>(d.epmCount, "effect::GradBufferArray",
                                                                       memory::getCurrentAllocator());
    if (!d.gradBuffers) return false;
  }

  h.reserved[0] = kSetUpMarker;
  d.version = version;
  // imageOffset and epmOffset are absent because they stay offsets; the base is added to them
  // where d.images and d.epms are set.
  for (std::uint64_t* field : {&h.curveFlagsOffset, &h.graphOffset, &h.enabledOffset, &h.nodeOffsetOffset,
                               &h.nodeGraphOffset, &h.epmExtraOffset, &h.imageSlotOffset}) {
    relocate(*field, image);
  }
  d.images = reinterpret_cast<NB_IMAGE*>(image + h.imageOffset);
  d.epms = reinterpret_cast<NB_EPM*>(image + h.epmOffset);
  d.nodeOffsetCount = h.nodeOffsetCount;
  d.nodeGraphCount = h.nodeGraphCount;
  d.curveFlags = reinterpret_cast<std::uint32_t*>(h.curveFlagsOffset);
  d.graphs = reinterpret_cast<EPM_GRAPH_POINT*>(h.graphOffset);
  d.epmEnabled = reinterpret_cast<std::int32_t*>(h.enabledOffset);
  d.nodeOffsets = reinterpret_cast<NB_NODE_OFFSET*>(h.nodeOffsetOffset);
  d.nodeGraphs = reinterpret_cast<NB_NODE_GRAPH*>(h.nodeGraphOffset);
  d.imageSlots = reinterpret_cast<EffImageSlot*>(h.imageSlotOffset);
  // Run-time pointers: whatever a file stored there is never followed.
  std::memset(static_cast<void*>(d.imageSlots), 0, std::uint64_t{d.imageCount} * sizeof(EffImageSlot));
  for (std::uint32_t i = 0; i < d.epmCount; ++i) {
    for (EFF_GRAPH& graph : d.graphs[i].graph) relocate(graph.pointsOffset, image);
  }
  for (std::uint32_t i = 0; i < d.nodeGraphCount; ++i) {
    for (EFF_GRAPH& graph : d.nodeGraphs[i].graph) relocate(graph.pointsOffset, image);
  }
  for (std::uint32_t i = 0; i < d.epmCount; ++i) d.epmEnabled[i] = d.epmEnabled[i] != 0 ? 1 : 0;
  d.durationFrames = setUpDuration(d);
  // create receives d with relocated pointers and the duration, but with angles still in degrees
  // and colours still 0 to 255; moving this below the conversion would change its input. epmExtra,
  // the params, lodStartDistance and path are not set yet.
  for (std::uint32_t i = 0; i < d.epmCount; ++i) {
    if (d.epms[i].flag1Bit(kFlag1Gradient)) d.gradBuffers[i].create(i, d);
  }

  for (std::uint32_t i = 0; i < d.epmCount; ++i) {
    NB_EPM& e = d.epms[i];
    for (float* v : {e.rotation, e.rotatePlus, e.rotationRandom, e.angle, e.anglePlus, e.angleRandom}) {
      degreesToRadians(v);
    }
    for (std::uint32_t slot : kAngleGraphs) scaleGraph(d.graphs[i].graph[slot], kDegreesToRadians, false);
    // A stored 255 becomes 1.0 and 51 becomes 0.2. The color2 fields are left as stored, as is
    // colorMult, which is a factor.
    for (float* v : {e.color, e.colorPlus, e.colorRandom}) divide4(v, 255.0f);
    for (std::uint32_t slot : kColorGraphs) scaleGraph(d.graphs[i].graph[slot], 255.0f, true);
  }

  d.epmExtra = reinterpret_cast<std::uint32_t*>(h.epmExtraOffset);
  d.param0 = h.param0;
  d.param1 = h.param1;
  d.param2 = h.param2;
  d.lodStartDistance = h.lodStartDistance;
  d.path = path;
  // out is written only here, so a failed call leaves it as it was. path is kept as a pointer, so
  // the string must outlive out, and run-time arrays that out held before are not released.
  out = d;
  return true;
}

void releaseEffectData(EffectData& data) {
  if (data.gradBuffers) {
    // The count comes from the array itself, not from epmCount, and the buffers are released while
    // their array still exists.
    const std::uint64_t count = memory::taggedArrayCount(data.gradBuffers);
    for (std::uint64_t i = 0; i < count; ++i) data.gradBuffers[i].release();
  }
  memory::destroyTaggedArray(data.gradBuffers);
  memory::destroyTaggedArray(data.gpuResources);
}

std::uint32_t EffectData::getDuration(std::uint32_t emitCap) const {
  if (epmCount == 0) return 1;
  std::int64_t longest = 1;
  for (std::uint32_t i = 0; i < epmCount; ++i) {
    if (!epmEnabled[i]) continue;
    const NB_EPM& e = epms[i];
    std::int64_t candidate;
    if (e.emitFrames > 0 && e.lifeFrames != 0) {
      // The cap can only shorten the emission: emitFrames 100, cap 10, life 30 and start 5 give 10
      // - 1 + 30 + 5 = 44.
      const std::int64_t emit = emitCap != 0 ? std::min<std::int64_t>(emitCap, e.emitFrames) : e.emitFrames;
      candidate = emit - 1 + e.lifeFrames + e.startFrame;
    } else {
      // An endless emitter runs for as long as the cap lets it emit: life 30, cap 10 and start 5
      // also give 44. Without a cap, or with zero life, one such emitter makes the whole effect
      // endless, whatever the others do.
      if (emitCap == 0 || e.lifeFrames == 0) return 0;
      candidate = std::int64_t{e.lifeFrames} + emitCap + e.startFrame - 1;
    }
    longest = std::max(longest, candidate);
  }
  // A large emitCap can push the 64-bit sum past 32 bits; clamping keeps it from wrapping to a
  // short length or to 0, which means endless.
  return static_cast<std::uint32_t>(std::min<std::int64_t>(longest, 0xFFFFFFFF));
}

}  // namespace ovn

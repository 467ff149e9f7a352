/*
 * Rewrites an effect image from one format version to the next by copying tables and patching
 * records at fixed byte offsets. effUpdateVersion loops over effUpdateVersionSub, which checks the
 * image with readInput and hands it to runStep. That runs convertImageTables twice, once to
 * measure and once to write into a zeroed buffer, so both passes must advance the output position
 * identically. layoutOf supplies the record sizes, while switches keyed by the version being left
 * supply field moves and defaults. The converters do no bounds checks of their own and rely on
 * what readInput has established.
 */
#include "engine/effect/effect_upgrade.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/memory.h"

namespace ovn {
namespace {

// ---- Layouts of every version ----

enum HeaderKind : std::uint8_t { kHeaderOld, kHeader104, kHeader96, kHeader120, kHeader128 };

// Where a header kind keeps its fields; nodeCounts 0: no node tables.
struct HeaderPlaces {
  // size is the header's length in bytes; the other members are byte offsets into it. params marks
  // four consecutive 32-bit words, nodeCounts two: the offset record count, then the graph record
  // count.
  std::uint32_t size;
  std::uint32_t images, epms, curves, graphs, enabled, extra, slots, params;
  std::uint32_t nodeCounts, nodeOffsets, nodeGraphs;
};

// Indexed directly by HeaderKind, so the rows must stay in the enum's order. The tag, versions,
// file size and two main counts have no column because they sit at the same offsets, 0 to 19, in
// every kind.
constexpr HeaderPlaces kHeaderPlaces[] = {
    {132, 24, 32, 48, 56, 64, 96, 104, 116, 0, 0, 0},      // 0x0027, 0x0028
    {104, 24, 32, 40, 48, 56, 64, 72, 80, 0, 0, 0},        // 0x0030-0x0036
    {96, 24, 32, 40, 48, 56, 64, 72, 80, 0, 0, 0},         // 0x0037
    {120, 24, 32, 40, 48, 56, 88, 96, 104, 64, 72, 80},    // 0x0038-0x0065
    {128, 32, 40, 48, 56, 64, 96, 104, 112, 72, 80, 88},   // 0x0066
};

// Record sizes in bytes for one version. graphs is a count instead: the graph entries each epm
// owns, stored as one consecutive block per epm.
struct Layout {
  HeaderKind header;
  std::uint32_t imageSize, epmSize;
  std::uint32_t graphs, entrySize, pointSize;
  std::uint32_t nodeGraphSize;  // 0: no node tables
  std::uint32_t slotSize;
};

bool known(std::uint32_t v) {
  if (v == 0x27 || v == 0x28) return true;
  // Testing the nibbles keeps out the hexadecimal gaps: 0x3A has units 10 and is refused, and so
  // is 0x66, because tens 6 allows units only up to 5.
  const std::uint32_t tens = v >> 4, units = v & 0xF;
  return units <= 9 && ((tens >= 3 && tens <= 5) || (tens == 6 && units <= 5));
}

std::uint32_t next(std::uint32_t v) {
  if (v == 0x27 || v == 0x28) return 0x30;
  // Adding 7 skips the six unused codes after a 9: 0x39 + 7 = 0x40. The caller must have checked
  // the version with known.
  return (v & 0xF) == 9 ? v + 7 : v + 1;
}

// The layout of a known version or of 0x0066.
Layout layoutOf(std::uint32_t v) {
  Layout l{};
  // Each bound in these chains is the last version with that value, so 0x55 still has 148-byte
  // images and 0x56 is the first with 152. The sizes have to agree with the byte counts copied in
  // convertImage and convertEpm.
  l.header = v <= 0x28 ? kHeaderOld : v <= 0x36 ? kHeader104 : v == 0x37 ? kHeader96 : v <= 0x65 ? kHeader120 : kHeader128;
  l.imageSize = v <= 0x28 ? 328 : v <= 0x55 ? 148 : v <= 0x60 ? 152 : v <= 0x62 ? 288 : 312;
  l.epmSize = v == 0x27 ? 648 : v <= 0x39 ? 664 : v == 0x40 ? 672 : v == 0x41 ? 760 : v == 0x42 ? 768
            : v <= 0x46 ? 784 : v == 0x47 ? 792 : v <= 0x49 ? 800 : v <= 0x53 ? 864 : v <= 0x56 ? 872
            : v <= 0x59 ? 880 : v == 0x60 ? 888 : v <= 0x63 ? 904 : v <= 0x65 ? 912 : 920;
  l.graphs = v <= 0x40 ? 23 : v <= 0x49 ? 27 : v <= 0x58 ? 41 : v <= 0x60 ? 48 : v == 0x61 ? 52 : 56;
  l.entrySize = v <= 0x57 ? 16 : v == 0x58 ? 24 : 32;
  l.pointSize = (v >= 0x45 && v <= 0x57) ? 16 : 8;
  // An 8-byte head and four graph entries: 72 bytes with 16-byte entries, 104 with 24 and 136 with
  // 32.
  l.nodeGraphSize = v >= 0x38 ? 8 + 4 * l.entrySize : 0;
  l.slotSize = v >= 0x61 ? 16 : 8;
  return l;
}

// ---- Byte access (images are read and written by offset) ----

std::uint32_t rd32(const std::uint8_t* p, std::uint64_t at) {
  // memcpy rather than a pointer cast, since an offset taken from the image need not be aligned.
  std::uint32_t v;
  std::memcpy(&v, p + at, 4);
  return v;
}
std::uint64_t rd64(const std::uint8_t* p, std::uint64_t at) {
  std::uint64_t v;
  std::memcpy(&v, p + at, 8);
  return v;
}
float rdF(const std::uint8_t* p, std::uint64_t at) {
  float v;
  std::memcpy(&v, p + at, 4);
  return v;
}
void wr16(std::uint8_t* p, std::uint64_t at, std::uint16_t v) { std::memcpy(p + at, &v, 2); }
void wr32(std::uint8_t* p, std::uint64_t at, std::uint32_t v) { std::memcpy(p + at, &v, 4); }
void wr64(std::uint8_t* p, std::uint64_t at, std::uint64_t v) { std::memcpy(p + at, &v, 8); }
void wrF(std::uint8_t* p, std::uint64_t at, float v) { std::memcpy(p + at, &v, 4); }
void cp(std::uint8_t* o, std::uint64_t to, const std::uint8_t* i, std::uint64_t from, std::uint64_t n) {
  std::memcpy(o + to, i + from, n);
}
void fillF(std::uint8_t* o, std::uint64_t at, std::uint32_t count, float v) {
  for (std::uint32_t k = 0; k < count; ++k) wrF(o, at + 4 * k, v);
}
// The length of the NUL-terminated name in field (checked to hold a NUL).
std::size_t nameLength(const std::uint8_t* field, std::size_t room) {
  // Without a NUL in the field memchr returns null and the subtraction is undefined, which is why
  // readInput runs hasNul on the name fields before a converter measures them.
  return static_cast<const std::uint8_t*>(std::memchr(field, 0, room)) - field;
}
bool hasNul(const std::uint8_t* field, std::size_t room) { return std::memchr(field, 0, room) != nullptr; }
// Zeroes the bytes after the name's terminator (a name copied as a string).
void clearAfterName(std::uint8_t* field, std::size_t room) {
  const std::size_t length = nameLength(field, room);
  std::memset(field + length, 0, room - length);
}

// ---- The image a step reads ----

struct Header {
  // One common form for all header kinds, so a step can read one kind and write another. Offsets
  // count from the start of the image; the node members stay 0 for kinds without node tables.
  std::uint32_t tag = 0;
  std::uint16_t toolVersion = 0;
  std::uint32_t fileSize = 0, imageCount = 0, epmCount = 0, nodeOffsetCount = 0, nodeGraphCount = 0;
  std::uint64_t images = 0, epms = 0, curves = 0, graphs = 0, enabled = 0, extra = 0, slots = 0;
  std::uint64_t nodeOffsets = 0, nodeGraphs = 0;
  std::uint32_t params[4] = {};
};

Header readHeader(const std::uint8_t* p, HeaderKind kind) {
  // The version word at offset 4 is left out here; readInput needs it earlier, to choose the kind.
  // The image must already be known to hold the whole header.
  const HeaderPlaces& at = kHeaderPlaces[kind];
  Header h;
  h.tag = rd32(p, 0);
  std::memcpy(&h.toolVersion, p + 6, 2);
  h.fileSize = rd32(p, 8);
  h.imageCount = rd32(p, 12);
  h.epmCount = rd32(p, 16);
  h.images = rd64(p, at.images);
  h.epms = rd64(p, at.epms);
  h.curves = rd64(p, at.curves);
  h.graphs = rd64(p, at.graphs);
  h.enabled = rd64(p, at.enabled);
  h.extra = rd64(p, at.extra);
  h.slots = rd64(p, at.slots);
  for (int k = 0; k < 4; ++k) h.params[k] = rd32(p, at.params + 4 * k);
  if (at.nodeCounts) {
    h.nodeOffsetCount = rd32(p, at.nodeCounts);
    h.nodeGraphCount = rd32(p, at.nodeCounts + 4);
    h.nodeOffsets = rd64(p, at.nodeOffsets);
    h.nodeGraphs = rd64(p, at.nodeGraphs);
  }
  return h;
}

void writeHeader(std::uint8_t* p, HeaderKind kind, std::uint32_t version, const Header& h) {
  const HeaderPlaces& at = kHeaderPlaces[kind];
  wr32(p, 0, h.tag);
  // This is the step's target version, and the next round of effUpdateVersion picks its step from
  // it.
  wr16(p, 4, static_cast<std::uint16_t>(version));
  wr16(p, 6, h.toolVersion);
  wr32(p, 8, h.fileSize);
  wr32(p, 12, h.imageCount);
  wr32(p, 16, h.epmCount);
  wr64(p, at.images, h.images);
  wr64(p, at.epms, h.epms);
  wr64(p, at.curves, h.curves);
  wr64(p, at.graphs, h.graphs);
  wr64(p, at.enabled, h.enabled);
  wr64(p, at.extra, h.extra);
  wr64(p, at.slots, h.slots);
  for (int k = 0; k < 4; ++k) wr32(p, at.params + 4 * k, h.params[k]);
  if (at.nodeCounts) {
    wr32(p, at.nodeCounts, h.nodeOffsetCount);
    wr32(p, at.nodeCounts + 4, h.nodeGraphCount);
    wr64(p, at.nodeOffsets, h.nodeOffsets);
    wr64(p, at.nodeGraphs, h.nodeGraphs);
  }
}

struct Input {
  const std::uint8_t* p = nullptr;
  std::uint32_t version = 0;
  Layout layout{};
  Header h;
};

// [offset, offset + count x size) inside the first fileSize bytes.
bool inside(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t fileSize) {
  // Dividing the remaining room avoids the overflow that count * size could cause. With offset
  // 100, size 8 and fileSize 140, (140 - 100) / 8 = 5, so 5 records fit and 6 do not. The offset
  // test must come first, or the subtraction would wrap. An empty table passes if its offset is
  // not past the end.
  return offset <= fileSize && (size == 0 || count <= (fileSize - offset) / size);
}

// Graph entry i of a table whose entries start at base (after any leading
// words of their record).
bool graphFits(const Input& in, std::uint64_t entry) {
  // An entry holds its point count at +0 and the offset of its points at +8. The entry itself must
  // lie in a table already checked, since both are read here without a test.
  return inside(rd64(in.p, entry + 8), rd32(in.p, entry), in.layout.pointSize, in.h.fileSize);
}

// Checks everything a step reads.
bool readInput(const std::uint8_t* image, std::uint64_t imageSize, Input& in) {
  // The order matters: the header must fit before readHeader touches it, and each table must fit
  // before its records are walked. The caller guarantees a known version and at least 12 bytes.
  in.p = image;
  std::uint16_t version;
  std::memcpy(&version, image + 4, 2);
  in.version = version;
  in.layout = layoutOf(version);
  const Layout& l = in.layout;
  if (imageSize < kHeaderPlaces[l.header].size) return false;
  in.h = readHeader(image, l.header);
  const Header& h = in.h;
  const std::uint64_t fs = h.fileSize, e = h.epmCount, n = h.imageCount;
  if (fs < kHeaderPlaces[l.header].size || fs > imageSize) return false;
  // A whole block of graph entries counts as one record per epm, for example 56 * 32 = 1792 bytes
  // at 0x65.
  if (!inside(h.enabled, e, 4, fs) || !inside(h.extra, e, 4, fs) || !inside(h.curves, e, 4, fs) ||
      !inside(h.slots, n, l.slotSize, fs) || !inside(h.images, n, l.imageSize, fs) ||
      !inside(h.epms, e, l.epmSize, fs) || !inside(h.graphs, e, std::uint64_t{l.graphs} * l.entrySize, fs)) {
    return false;
  }
  if (l.nodeGraphSize && (!inside(h.nodeOffsets, h.nodeOffsetCount, 40, fs) ||
                          !inside(h.nodeGraphs, h.nodeGraphCount, l.nodeGraphSize, fs))) {
    return false;
  }
  const bool old = l.header == kHeaderOld;
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint8_t* r = image + h.images + i * l.imageSize;
    if (old ? !hasNul(r, 128) || !hasNul(r + 128, 132) : !hasNul(r, 44) || !hasNul(r + 44, 32)) return false;
    // Image records from 0x61 on carry a second pair of names at 80 and 124. The step from 0x62
    // clears behind them, which needs their terminators.
    if (l.imageSize >= 288 && (!hasNul(r + 80, 44) || !hasNul(r + 124, 32))) return false;
  }
  for (std::uint64_t i = 0; i < e; ++i) {
    const std::uint8_t* r = image + h.epms + i * l.epmSize;
    // The word right behind the name is an image index. With no images every epm fails here, since
    // no index is below 0.
    if (!hasNul(r, old ? 64 : 36) || rd32(r, old ? 64 : 36) >= n) return false;
    for (std::uint64_t g = 0; g < l.graphs; ++g) {
      if (!graphFits(in, h.graphs + (i * l.graphs + g) * l.entrySize)) return false;
    }
  }
  if (l.nodeGraphSize) {
    for (std::uint64_t i = 0; i < h.nodeOffsetCount; ++i) {
      if (rd32(image, h.nodeOffsets + i * 40) >= n) return false;
    }
    for (std::uint64_t i = 0; i < h.nodeGraphCount; ++i) {
      const std::uint64_t record = h.nodeGraphs + i * l.nodeGraphSize;
      if (rd32(image, record) >= n) return false;
      for (std::uint64_t g = 0; g < 4; ++g) {
        if (!graphFits(in, record + 8 + g * l.entrySize)) return false;
      }
    }
  }
  return true;
}

// ---- Record converters (run only when writing) ----

// Copies the name in the input field of inRoom bytes as a string into the
// output field of outRoom bytes; false, with the message printed, when it
// does not fit.
bool copyName(std::uint8_t* o, const std::uint8_t* i, std::size_t inRoom, std::size_t outRoom, const char* what) {
  const std::size_t length = nameLength(i, inRoom);
  // One byte is kept for the terminator: 43 characters fit a 44-byte field, 44 do not. Only the
  // characters are copied; the terminator comes from the zeroed output buffer.
  if (length + 1 > outRoom) {
    std::printf("Error : %s is too long !!  [%.*s] %zd > %zd\n", what, static_cast<int>(length),
                reinterpret_cast<const char*>(i), static_cast<std::ptrdiff_t>(length),
                static_cast<std::ptrdiff_t>(outRoom));
    return false;
  }
  std::memcpy(o, i, length);
  return true;
}

// Copies a name of a field of room bytes into one as wide, as a string.
void copyString(std::uint8_t* o, const std::uint8_t* i, std::size_t room) { std::memcpy(o, i, nameLength(i, room)); }

// from is the version being left, so case 0x55 builds the record of 0x56. o arrives zeroed, and
// bytes a case does not write stay 0.
bool convertImage(std::uint32_t from, std::uint8_t* o, const std::uint8_t* i, const Layout& in) {
  switch (from) {
    case 0x27:
    case 0x28:
      if (!copyName(o, i, 128, 44, "NB_IMAGE::name") || !copyName(o + 44, i + 128, 132, 32, "NB_IMAGE::alphaName")) {
        return false;
      }
      cp(o, 76, i, 260, 4);
      cp(o, 80, i, 264, 4);
      // The single old word at 264 fills both 80 and 84.
      cp(o, 84, i, 264, 4);
      cp(o, 88, i, 268, 60);
      return true;
    case 0x30:
      cp(o, 0, i, 0, 148);
      for (std::uint64_t at : {80, 84}) {
        if (rd32(o, at) == 0) wr32(o, at, 1);
      }
      return true;
    case 0x32:
      cp(o, 0, i, 0, 148);
      // 0 or 1 at 84 is replaced by the word at 80; 2 and above are kept.
      if (rd32(o, 84) < 2) wr32(o, 84, rd32(o, 80));
      return true;
    case 0x55:
      cp(o, 0, i, 0, 148);
      clearAfterName(o, 44);
      clearAfterName(o + 44, 32);
      return true;
    case 0x60: {
      const std::int32_t kind = static_cast<std::int32_t>(rd32(i, 76));
      copyString(o + 44, i + 44, 32);
      cp(o, 76, i, 76, 4);
      // The word at 80 goes to 228 for a model image and to 156 otherwise, and whichever of the
      // two is not filled becomes 1. Bytes 84 to 115 land at 160 and bytes 128 to 151 at 204 in
      // both branches, but 116 to 127 go to 232 for a model and to 192 otherwise.
      if (kind == 1 || kind == 3 || kind == 4) {
        // A model image: its name names the model.
        copyString(o + 80, i, 44);
        wr32(o, 156, 1);
        cp(o, 228, i, 80, 4);
        cp(o, 160, i, 84, 32);
        cp(o, 232, i, 116, 12);
        cp(o, 204, i, 128, 24);
      } else {
        copyString(o, i, 44);
        cp(o, 156, i, 80, 72);
        wr32(o, 228, 1);
      }
      wr32(o, 256, 1);
      fillF(o, 280, 2, 1.0f);
      return true;
    }
    case 0x62:
      cp(o, 0, i, 0, 288);
      for (const auto& [at, room] : {std::pair<std::size_t, std::size_t>{0, 44}, {44, 32}, {80, 44}, {124, 32}}) {
        clearAfterName(o + at, room);
      }
      fillF(o, 288, 6, 0.5f);
      return true;
    default:
      // Only steps that keep the record size arrive here, so in.imageSize is the output size too.
      // A step that changes the size needs its own case.
      cp(o, 0, i, 0, in.imageSize);
      return true;
  }
}

// The steps that build the emitter record field by field: its Name copied
// as a string and, from 0x0040 on, two reserved areas left zero.
bool buildsEpmByField(std::uint32_t from) {
  switch (from) {
    case 0x27: case 0x28: case 0x40: case 0x42: case 0x46: case 0x47: case 0x49:
    case 0x56: case 0x58: case 0x59: case 0x60: case 0x63: case 0x64: case 0x65:
      return true;
    default:
      return false;
  }
}

void orFlag1(std::uint8_t* o, std::uint64_t bits) { wr64(o, 48, rd64(o, 48) | bits); }

bool convertEpm(std::uint32_t from, std::uint8_t* o, const std::uint8_t* i, const Layout& in, const Layout& out,
                const Header& header) {
  switch (from) {
    case 0x27:
    case 0x28:
      if (!copyName(o, i, 64, 36, "NB_EPM::Name")) return false;
      // These 16 bytes put the old word at 76 into the low half of the 64-bit flags at 48; the
      // high half stays 0.
      cp(o, 36, i, 64, 16);
      cp(o, 56, i, 80, 204);
      // The tail follows the input size: 284 + 364 = 648 for 0x27 and 284 + 380 = 664 for 0x28.
      // The output has 664 bytes either way, so the last 28 or 12 bytes stay 0.
      cp(o, 272, i, 284, from == 0x27 ? 364 : 380);
      break;
    case 0x30: {
      cp(o, 0, i, 0, 664);
      orFlag1(o, std::uint64_t{1} << 35);
      const std::uint32_t distance = rd32(o, 592);
      // A word with bit 0 set only gains bit 4, so 0x01 becomes 0x11. Otherwise bit 0 is switched
      // on and the three fields behind it get starting values. The first comes from the record's
      // own word at 648 when flag bit 14 is set, else from the header's fourth parameter, and is
      // copied as raw bits.
      if (distance & 1u) {
        wr32(o, 592, distance | 0x10u);
      } else {
        wr32(o, 592, distance | 1u);
        const bool overridden = (rd64(o, 48) >> 14) & 1u;
        std::uint32_t start = overridden ? rd32(o, 648) : header.params[3];
        wr32(o, 596, start);
        wrF(o, 600, 1.0f);
        wrF(o, 604, 100000.0f);
      }
      break;
    }
    case 0x33:
      cp(o, 0, i, 0, 664);
      wr32(o, 592, rd32(o, 592) | 1u);
      break;
    case 0x34:
      cp(o, 0, i, 0, 664);
      wrF(o, 660, 1.0f);
      break;
    case 0x37:
      cp(o, 0, i, 0, 664);
      // Sets the five bits 39 to 43 together.
      orFlag1(o, std::uint64_t{0x1F} << 39);
      break;
    case 0x39:
      cp(o, 0, i, 0, 664);
      break;
    case 0x40:
      cp(o, 0, i, 0, 140);
      // Eight zero bytes open at 140, so input 140 to 471 moves up to 148. The tail from 472 goes
      // to 560, behind 80 new bytes in which two groups of four floats start at 1.0 and the rest
      // at 0.
      cp(o, 148, i, 140, 332);
      fillF(o, 480, 4, 1.0f);
      fillF(o, 528, 4, 1.0f);
      cp(o, 560, i, 472, 200);
      break;
    case 0x41:
      cp(o, 0, i, 0, 760);
      wr32(o, 760, 1);
      wr32(o, 764, 2);
      break;
    case 0x42:
      cp(o, 0, i, 0, 640);
      // Twelve zero bytes open at 640 and the tail ends at 780. The last word stays 0 until the
      // step from 0x45 sets it to 1.0.
      cp(o, 652, i, 640, 128);
      orFlag1(o, std::uint64_t{1} << 48);
      break;
    case 0x45:
      cp(o, 0, i, 0, 784);
      wrF(o, 780, 1.0f);
      break;
    case 0x46:
      cp(o, 0, i, 0, 784);
      wrF(o, 788, 1.0f);
      break;
    case 0x47:
      cp(o, 0, i, 0, 792);
      break;
    case 0x49:
      // The last word of the 800-byte input is not carried over; it restarts at 0.
      cp(o, 0, i, 0, 796);
      fillF(o, 812, 4, 1.0f);
      wrF(o, 852, 1.0f);
      break;
    case 0x53:
      // The word at 868 is set by the next step; it starts as 0.
      cp(o, 0, i, 0, 864);
      wr32(o, 864, 1024);
      break;
    case 0x54:
      cp(o, 0, i, 0, 872);
      wr32(o, 868, 100);
      break;
    case 0x56:
      cp(o, 0, i, 0, 872);
      break;
    case 0x58:
      cp(o, 0, i, 0, 880);
      wrF(o, 876, 3.0f);
      break;
    case 0x59:
      cp(o, 0, i, 0, 692);
      // One zero word opens at 692 and pushes the rest up by 4. 692 + 188 = 880 uses up the input,
      // and the word at 884 stays 0.
      cp(o, 696, i, 692, 188);
      break;
    case 0x60:
      cp(o, 0, i, 0, 56);
      // Eight bytes open at 56 for the second flag word, so later fields move up by 8. 56 + 828 =
      // 884 leaves out the last input word; 892 gets a second copy of input word 660, which also
      // moves to 668.
      cp(o, 64, i, 56, 828);
      cp(o, 892, i, 660, 4);
      fillF(o, 896, 2, 1.0f);
      if ((rd64(o, 48) >> 35) & 1u) orFlag1(o, std::uint64_t{1} << 61);
      break;
    case 0x63:
      cp(o, 0, i, 0, 904);
      break;
    case 0x64:
      cp(o, 0, i, 0, 912);
      for (std::uint64_t at : {72, 76}) {
        if (rd32(o, at) == 0) wr32(o, at, 1);
      }
      // Only a stored value of exactly 1.0 turns into 0.
      if (rdF(o, 772) == 1.0f) wrF(o, 772, 0.0f);
      break;
    case 0x65:
      cp(o, 0, i, 0, 912);
      if ((rd64(o, 48) >> 53) & 1u) wr64(o, 56, rd64(o, 56) | (std::uint64_t{1} << 13));
      break;
    default:
      cp(o, 0, i, 0, in.epmSize);
      break;
  }
  if (buildsEpmByField(from)) {
    // Name as a string: nothing after its terminator survives.
    clearAfterName(o, 36);
    // The areas lie at 496 and 544, or at 504 and 552 once the second flag word has shifted the
    // record. This has to follow the switch, whose block copies can bring input bytes into them.
    if (from >= 0x40) {
      const std::uint32_t shift = out.epmSize >= 904 ? 8 : 0;  // flag2 came in with 0x0061
      std::memset(o + 496 + shift, 0, 32);
      std::memset(o + 544 + shift, 0, 16);
    }
  }
  return true;
}

// Default points of the graphs a step adds, by graph number.
void addedPoints(std::uint32_t from, std::uint32_t graph, float points[2][2]) {
  // Both points get the same level, so an added graph is constant from time 0 to 1. The level is 0
  // for graphs 48 to 51, added by the step from 0x60, and 1 for the others.
  const float level = (from == 0x60 && graph >= 48 && graph <= 51) ? 0.0f : 1.0f;
  points[0][0] = 0.0f;
  points[0][1] = level;
  points[1][0] = 1.0f;
  points[1][1] = level;
}

// ---- The table converter ----

struct Output {
  std::uint8_t* p = nullptr;  // null: only measure
  std::uint64_t pos = 0;
  bool padded = false;

  void advance(std::uint64_t bytes) {
    pos += bytes;
    // Rounds up to a multiple of 8: 12 bytes after a 120-byte header end at 136, not 132.
    if (padded) pos = (pos + 7) & ~std::uint64_t{7};
  }
};

// One graph entry with its points: the entry at entryOut, the points at the
// running position (only advanced when measuring).
void convertGraph(const Input& in, const Layout& ol, Output& out, std::uint64_t entryOut, std::uint64_t entryIn,
                  bool nodeGraph) {
  const Layout& il = in.layout;
  const std::uint32_t count = rd32(in.p, entryIn);
  const std::uint64_t pointsIn = rd64(in.p, entryIn + 8);
  // Taken before the advance, which also happens when measuring, so both passes place the points
  // alike. Entries that share points in the input each get their own copy, so the output can
  // outgrow the input.
  const std::uint64_t pointsOut = out.pos;
  out.advance(std::uint64_t{count} * ol.pointSize);
  std::uint8_t* o = out.p;
  if (!o) return;
  wr32(o, entryOut, count);
  wr64(o, entryOut + 8, pointsOut);
  // Only 0x58 has 24-byte entries, so the input is 0x57 with 16-byte points and the 8 bytes behind
  // a first point exist.
  if (ol.entrySize == 24) {
    // Block graphs take their first two parameters from the trailing words
    // of their first point; an empty graph and node graphs get zeros.
    if (!nodeGraph && count > 0) cp(o, entryOut + 16, in.p, pointsIn + 8, 8);
  } else if (ol.entrySize == 32) {
    if (il.entrySize == 32) {
      cp(o, entryOut + 16, in.p, entryIn + 16, 16);
    } else if (!nodeGraph) {
      // A 24-byte entry brings 8 parameter bytes; of the 8 added behind them, the word at 24 stays
      // 0 and the float at 28 becomes 1.0.
      cp(o, entryOut + 16, in.p, entryIn + 16, 8);
      wrF(o, entryOut + 28, 1.0f);
    }
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    cp(o, pointsOut + k * ol.pointSize, in.p, pointsIn + k * il.pointSize, 8);
    // The trailing 8 bytes survive only between two layouts with 16-byte points. From 0x44 to 0x45
    // they start as 0, and from 0x57 to 0x58 they are dropped.
    if (ol.pointSize == 16 && il.pointSize == 16) cp(o, pointsOut + k * 16 + 8, in.p, pointsIn + k * 16 + 8, 8);
  }
}

void addGraph(std::uint32_t from, std::uint32_t graph, const Layout& ol, Output& out, std::uint64_t entryOut,
              const std::uint8_t* graph50In, const Layout& il) {
  const std::uint64_t pointsOut = out.pos;
  out.advance(2 * std::uint64_t{ol.pointSize});
  std::uint8_t* o = out.p;
  if (!o) return;
  wr32(o, entryOut, 2);
  wr64(o, entryOut + 8, pointsOut);
  if (ol.entrySize == 32) {
    // Graphs 52-55 share graph 50's time parameters.
    if (from == 0x61 && graph50In && il.entrySize == 32) {
      std::memcpy(o + entryOut + 24, graph50In + 24, 8);
    } else {
      wrF(o, entryOut + 28, 1.0f);
    }
  }
  float points[2][2];
  addedPoints(from, graph, points);
  for (std::uint32_t k = 0; k < 2; ++k) {
    wrF(o, pointsOut + k * ol.pointSize, points[k][0]);
    wrF(o, pointsOut + k * ol.pointSize + 4, points[k][1]);
  }
}

// Converts in into out.p (or measures with a null out.p). The new length,
// or -1 when a record fails.
std::int64_t convertImageTables(const Input& in, std::uint32_t to, Output& out) {
  const std::uint32_t from = in.version;
  const Layout& il = in.layout;
  const Layout ol = layoutOf(to);
  const Header& ih = in.h;
  const std::uint64_t e = ih.epmCount, n = ih.imageCount;
  std::uint8_t* o = out.p;
  Header oh;
  oh.tag = ih.tag;
  oh.toolVersion = ih.toolVersion;
  oh.imageCount = ih.imageCount;
  oh.epmCount = ih.epmCount;
  for (int k = 0; k < 4; ++k) oh.params[k] = ih.params[k];
  // The step from 0x37 to 0x38 has no tables to carry over, so its counts stay 0 like its offsets.
  if (ol.nodeGraphSize && il.nodeGraphSize) {
    oh.nodeOffsetCount = ih.nodeOffsetCount;
    oh.nodeGraphCount = ih.nodeGraphCount;
  }
  // Must be set before the first advance. Targets below 0x37 are packed without padding.
  out.padded = to >= 0x37;
  out.pos = 0;
  out.advance(kHeaderPlaces[ol.header].size);

  oh.enabled = out.pos;
  if (o) cp(o, oh.enabled, in.p, ih.enabled, 4 * e);
  out.advance(4 * e);
  oh.extra = out.pos;
  if (o) cp(o, oh.extra, in.p, ih.extra, 4 * e);
  out.advance(4 * e);
  oh.slots = out.pos;
  if (o) {
    // Only the first 8 bytes of a slot are carried; the second half of a 16-byte slot stays 0.
    for (std::uint64_t i = 0; i < n; ++i) cp(o, oh.slots + i * ol.slotSize, in.p, ih.slots + i * il.slotSize, 8);
  }
  out.advance(n * ol.slotSize);

  oh.images = out.pos;
  if (o) {
    for (std::uint64_t i = 0; i < n; ++i) {
      // Records are not touched when measuring, so -1 can arise only in the writing pass, where
      // runStep sees it differ from the measured length.
      if (!convertImage(from, o + oh.images + i * ol.imageSize, in.p + ih.images + i * il.imageSize, il)) return -1;
    }
  }
  out.advance(n * ol.imageSize);
  oh.epms = out.pos;
  if (o) {
    for (std::uint64_t i = 0; i < e; ++i) {
      if (!convertEpm(from, o + oh.epms + i * ol.epmSize, in.p + ih.epms + i * il.epmSize, il, ol, ih)) return -1;
    }
  }
  out.advance(e * ol.epmSize);
  oh.curves = out.pos;
  if (o) {
    for (std::uint64_t i = 0; i < e; ++i) {
      std::uint32_t flags = rd32(in.p, ih.curves + 4 * i);
      // Bit 10 brings bit 11 with it: 0x400 becomes 0xC00.
      if (from == 0x48 && (flags & (1u << 10))) flags |= 1u << 11;
      wr32(o, oh.curves + 4 * i, flags);
    }
  }
  out.advance(4 * e);

  oh.graphs = out.pos;
  // The whole entry table is reserved first; the points then follow it in entry order as the loop
  // runs.
  out.advance(e * ol.graphs * ol.entrySize);
  for (std::uint64_t b = 0; b < e; ++b) {
    const std::uint64_t blockIn = ih.graphs + b * il.graphs * il.entrySize;
    const std::uint64_t blockOut = oh.graphs + b * ol.graphs * ol.entrySize;
    const std::uint8_t* graph50 = il.graphs > 50 ? in.p + blockIn + 50 * il.entrySize : nullptr;
    for (std::uint32_t g = 0; g < ol.graphs; ++g) {
      const std::uint64_t entryOut = blockOut + g * ol.entrySize;
      // Graphs keep their numbers and new ones are appended: from 0x60 to 0x61 the count grows
      // from 48 to 52, so 0 to 47 are converted and 48 to 51 added.
      if (g < il.graphs) {
        convertGraph(in, ol, out, entryOut, blockIn + g * il.entrySize, false);
      } else {
        addGraph(from, g, ol, out, entryOut, graph50, il);
      }
    }
  }

  if (ol.nodeGraphSize) {
    if (il.nodeGraphSize) {
      oh.nodeOffsets = out.pos;
      if (o) cp(o, oh.nodeOffsets, in.p, ih.nodeOffsets, 40 * std::uint64_t{ih.nodeOffsetCount});
      out.advance(40 * std::uint64_t{ih.nodeOffsetCount});
      oh.nodeGraphs = out.pos;
      out.advance(std::uint64_t{ih.nodeGraphCount} * ol.nodeGraphSize);
      for (std::uint64_t r = 0; r < ih.nodeGraphCount; ++r) {
        const std::uint64_t recordIn = ih.nodeGraphs + r * il.nodeGraphSize;
        const std::uint64_t recordOut = oh.nodeGraphs + r * ol.nodeGraphSize;
        if (o) cp(o, recordOut, in.p, recordIn, 8);
        for (std::uint32_t g = 0; g < 4; ++g) {
          convertGraph(in, ol, out, recordOut + 8 + g * ol.entrySize, recordIn + 8 + g * il.entrySize, true);
        }
      }
    }
    // The step that adds the node tables leaves their offsets at 0.
  }
  // The header comes last because its offsets and file size are complete only now. The narrowing
  // loses nothing when writing, as runStep has already refused a measured length above 0x7FFFFFFF.
  oh.fileSize = static_cast<std::uint32_t>(out.pos);
  if (o) writeHeader(o, ol.header, to, oh);
  return static_cast<std::int64_t>(out.pos);
}

// The step of a known version: sizes the output, converts it into a fresh
// zero-filled buffer and copies it into destination. Its target version,
// or 0xFFFF.
std::int32_t runStep(const Input& in, std::uint8_t* destination, std::uint64_t capacity, std::int32_t* newSize) {
  const std::uint32_t to = next(in.version);
  Output measure;
  const std::int64_t length = convertImageTables(in, to, measure);
  if (length <= 0 || length > 0x7FFFFFFF || static_cast<std::uint64_t>(length) > capacity) return kEffUpgradeFailed;
  Output out;
  out.p = static_cast<std::uint8_t*>(memory::allocateZeroedFrom(1, static_cast<std::uint64_t>(length),
                                                                "effUpdateVersionSub", memory::getCurrentAllocator()));
  if (!out.p) return kEffUpgradeFailed;
  const std::int64_t written = convertImageTables(in, to, out);
  if (written != length) {
    memory::release(out.p);
    return kEffUpgradeFailed;
  }
  // The destination is touched only after the whole conversion has succeeded, so a failed step
  // leaves its contents as they were.
  std::memcpy(destination, out.p, static_cast<std::size_t>(length));
  memory::release(out.p);
  *newSize = static_cast<std::int32_t>(length);
  return static_cast<std::int32_t>(to);
}

std::uint32_t versionOf(const std::uint8_t* image) {
  std::uint16_t v;
  std::memcpy(&v, image + 4, 2);
  return v;
}

}  // namespace

bool isUpgradableEffVersion(std::uint32_t version) { return known(version); }

std::uint32_t nextEffVersion(std::uint32_t version) { return known(version) ? next(version) : 0; }

std::int32_t effUpdateVersionSub(std::uint8_t* destination, std::uint64_t capacity, std::int32_t* newSize,
                                 const std::uint8_t* image, std::uint64_t imageSize) {
  // 12 bytes cover the version at 4 and the file size at 8, which are read before any further
  // check.
  if (!destination || !newSize || !image || imageSize < 12) return kEffUpgradeFailed;
  const std::uint32_t version = versionOf(image);
  if (known(version)) {
    Input in;
    if (!readInput(image, imageSize, in)) return kEffUpgradeFailed;
    return runStep(in, destination, capacity, newSize);
  }
  if (version == 0x66) return 0x66;
  const std::uint32_t fileSize = rd32(image, 8);
  if (fileSize > imageSize || fileSize > capacity || fileSize > 0x7FFFFFFFu) return kEffUpgradeFailed;
  std::memmove(destination, image, fileSize);
  *newSize = static_cast<std::int32_t>(fileSize);
  return static_cast<std::int32_t>(version);
}

std::int32_t effUpdateVersion(std::uint8_t* destination, std::uint64_t capacity, std::int32_t* newSize,
                              std::uint32_t target, const std::uint8_t* source, std::uint64_t sourceSize) {
  if (!source || sourceSize < 12) return kEffUpgradeFailed;
  // Starting from the source's own version lets the first round count as no progress: a source at
  // 0x66 gets 0x66 back and the loop ends.
  std::int32_t previous = static_cast<std::int32_t>(versionOf(source));
  const std::uint8_t* from = source;
  std::uint64_t fromSize = sourceSize;
  for (;;) {
    // Every step reads a private copy of the image before it.
    const std::uint64_t fileSize = rd32(from, 8);
    if (fileSize > fromSize || fileSize < 12) return kEffUpgradeFailed;
    auto* work = static_cast<std::uint8_t*>(
        memory::allocateFrom(fileSize, "effUpdateVersion", memory::getCurrentAllocator()));
    if (!work) return kEffUpgradeFailed;
    std::memcpy(work, from, fileSize);
    const std::int32_t result = effUpdateVersionSub(destination, capacity, newSize, work, fileSize);
    memory::release(work);
    // A source at 0x64 with target 0x66 takes two steps, to 0x65 and 0x66. A target no result
    // equals, such as 0x50 for a source at 0x52, does not stop the chain; it runs on to 0x66, and
    // one more call returns 0x66 again and ends it.
    if (result == static_cast<std::int32_t>(target) || result == previous || result == kEffUpgradeFailed) {
      return result;
    }
    previous = result;
    from = destination;
    // From the second round on the image lies in destination, so capacity bounds its file size.
    fromSize = capacity;
  }
}

}  // namespace ovn

/*
 * Assembles effect file images byte by byte for the version asked for. effLayout gives the record
 * sizes and headerMap the header positions; EffectFileWriter::bytes appends table after table to a
 * growing buffer and stores each table's start in the header as it goes. Records are sized by the
 * writer's version at the moment they are added, so the version must be set before addImage or
 * addEpm. The file size and the image and emitter counts go in last, and then the chosen
 * corruption is applied to the finished image. sampleEffect and playableEffect return writers with
 * ready contents.
 */
#include "tests/support/effect_file_writer.h"

#include <cstddef>
#include <cstring>

#include "engine/effect/effect_file.h"

namespace ovn::test {
namespace {

// Grows the buffer with zeros when the word would end past it, so fields can be set in any order:
// a write at 10 into 8 bytes makes it 14. The bytes are copied in the machine's own order, which
// is the file's on a little-endian host.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  std::memcpy(b.data() + at, &v, 4);
}
void put64(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
  if (b.size() < at + 8) b.resize(at + 8, 0);
  std::memcpy(b.data() + at, &v, 8);
}
void putF(std::vector<std::uint8_t>& b, std::size_t at, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  put32(b, at, bits);
}

// Where each header kind keeps its offsets: images, emitters, curve flags,
// graph blocks, enables, extras, slots, the four parameters, and the node
// counts and offsets (0: none).
struct HeaderMap {
  std::size_t images, epms, curves, graphs, enabled, extra, slots, params, nodeCounts, nodeOffsets, nodeGraphs;
};
// The node fields are 0 up to 0x37, which makes bytes() skip both node tables; from 0x38 the two
// counts share the eight bytes at nodeCounts.
HeaderMap headerMap(std::uint16_t v) {
  if (v <= 0x28) return {24, 32, 48, 56, 64, 96, 104, 116, 0, 0, 0};
  if (v <= 0x37) return {24, 32, 40, 48, 56, 64, 72, 80, 0, 0, 0};
  if (v <= 0x65) return {24, 32, 40, 48, 56, 88, 96, 104, 64, 72, 80};
  return {32, 40, 48, 56, 64, 96, 104, 112, 72, 80, 88};
}

}  // namespace

EffLayout effLayout(std::uint16_t v) {
  struct Row {
    std::uint16_t last;
    std::uint32_t image, epm, graphs, entry, point, nodeGraph, slot;
  };
  // The record sizes by version, each row up to its last version.
  static const Row kRows[] = {
      {0x27, 328, 648, 23, 16, 8, 0, 8},   {0x28, 328, 664, 23, 16, 8, 0, 8},   {0x37, 148, 664, 23, 16, 8, 0, 8},
      {0x39, 148, 664, 23, 16, 8, 72, 8},  {0x40, 148, 672, 23, 16, 8, 72, 8},  {0x41, 148, 760, 27, 16, 8, 72, 8},
      {0x42, 148, 768, 27, 16, 8, 72, 8},  {0x44, 148, 784, 27, 16, 8, 72, 8},  {0x46, 148, 784, 27, 16, 16, 72, 8},
      {0x47, 148, 792, 27, 16, 16, 72, 8}, {0x49, 148, 800, 27, 16, 16, 72, 8}, {0x53, 148, 864, 41, 16, 16, 72, 8},
      {0x55, 148, 872, 41, 16, 16, 72, 8}, {0x56, 152, 872, 41, 16, 16, 72, 8}, {0x57, 152, 880, 41, 16, 16, 72, 8},
      {0x58, 152, 880, 41, 24, 8, 104, 8}, {0x59, 152, 880, 48, 32, 8, 136, 8}, {0x60, 152, 888, 48, 32, 8, 136, 8},
      {0x61, 288, 904, 52, 32, 8, 136, 16}, {0x62, 288, 904, 56, 32, 8, 136, 16}, {0x63, 312, 904, 56, 32, 8, 136, 16},
      {0x65, 312, 912, 56, 32, 8, 136, 16}, {0xFFFF, 312, 920, 56, 32, 8, 136, 16},
  };
  // Takes the first row whose last version is not below v: 0x48 passes the 0x47 row and lands on
  // 0x49, with 800-byte emitters. The 0xFFFF row matches any version, so the search always ends.
  const Row* row = kRows;
  while (v > row->last) ++row;
  const std::uint32_t header = v <= 0x28 ? 132 : v <= 0x36 ? 104 : v == 0x37 ? 96 : v <= 0x65 ? 120 : 128;
  return {header, row->image, row->epm, row->graphs, row->entry, row->point, row->nodeGraph, row->slot, v >= 0x37};
}

std::vector<std::uint16_t> effVersions() {
  std::vector<std::uint16_t> versions = {0x27, 0x28};
  for (std::uint16_t tens = 3; tens <= 6; ++tens) {
    for (std::uint16_t units = 0; units <= 9; ++units) {
      // Versions count in decimal digits held in hex nibbles: tens 3 and units 9 give 0x39, and
      // the next one is 0x40.
      const std::uint16_t v = static_cast<std::uint16_t>(tens << 4 | units);
      if (v > 0x66) break;
      versions.push_back(v);
    }
  }
  return versions;
}

RecordBytes& RecordBytes::u32(std::size_t at, std::uint32_t v) {
  put32(bytes_, at, v);
  return *this;
}
RecordBytes& RecordBytes::u64(std::size_t at, std::uint64_t v) {
  put64(bytes_, at, v);
  return *this;
}
RecordBytes& RecordBytes::f32(std::size_t at, float v) {
  putF(bytes_, at, v);
  return *this;
}
RecordBytes& RecordBytes::f32s(std::size_t at, std::initializer_list<float> values) {
  for (float v : values) {
    f32(at, v);
    at += 4;
  }
  return *this;
}
// Bytes after the terminator keep their old values, and a text longer than its field runs on into
// the next one.
RecordBytes& RecordBytes::text(std::size_t at, const std::string& s) {
  if (bytes_.size() < at + s.size() + 1) bytes_.resize(at + s.size() + 1, 0);
  std::memcpy(bytes_.data() + at, s.data(), s.size());
  bytes_[at + s.size()] = 0;
  return *this;
}

// The reference points into the vector, so another addImage may invalidate it; finish one record
// before adding the next.
RecordBytes& EffectFileWriter::addImage() {
  images.emplace_back(effLayout(version).imageSize);
  return images.back();
}

RecordBytes& EffectFileWriter::addEpm() {
  epms.emplace_back(effLayout(version).epmSize);
  return epms.back();
}

std::vector<std::uint8_t> EffectFileWriter::bytes() const {
  const EffLayout l = effLayout(version);
  const HeaderMap at = headerMap(version);
  const std::size_t e = epms.size(), n = images.size();
  std::vector<std::uint8_t> b(l.headerSize, 0);
  // Appends zeroed bytes. In padded versions the end is rounded up to a multiple of 8, so three
  // 4-byte enables after a 120-byte header end at 136 and not at 132.
  auto advance = [&](std::size_t bytes) {
    std::size_t end = b.size() + bytes;
    if (l.padded) end = (end + 7) & ~std::size_t{7};
    b.resize(end, 0);
  };
  auto perEmitter = [&](const std::vector<std::uint32_t>& values, std::uint32_t otherwise, std::size_t field) {
    // The table begins at the current end, so its offset is stored before the image grows.
    put64(b, field, b.size());
    const std::size_t start = b.size();
    advance(4 * e);
    for (std::size_t i = 0; i < e; ++i) put32(b, start + 4 * i, i < values.size() ? values[i] : otherwise);
  };
  auto records = [&](const std::vector<RecordBytes>& list, std::size_t size, std::size_t field) {
    if (field) put64(b, field, b.size());
    const std::size_t start = b.size();
    advance(list.size() * size);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::vector<std::uint8_t>& r = list[i].bytes();
      // A record grown past the version's size is cut and a shorter one leaves zeros, so the
      // stride stays fixed.
      std::memcpy(b.data() + start + i * size, r.data(), r.size() < size ? r.size() : size);
    }
  };
  // The entry at entry and the points at the end of the image.
  auto graph = [&](std::size_t entry, const EffGraphSpec& g) {
    // Places are kept as offsets, not pointers, because advance may reallocate the buffer. A graph
    // without points gets count 0 and still an offset, that of the current end.
    put32(b, entry, static_cast<std::uint32_t>(g.points.size()));
    put64(b, entry + 8, b.size());
    for (std::uint32_t k = 0; 16 + 4 * k < l.entrySize; ++k) put32(b, entry + 16 + 4 * k, g.params[k]);
    const std::size_t start = b.size();
    advance(g.points.size() * l.pointSize);
    for (std::size_t k = 0; k < g.points.size(); ++k) {
      putF(b, start + k * l.pointSize, g.points[k][0]);
      putF(b, start + k * l.pointSize + 4, g.points[k][1]);
      if (l.pointSize == 16) {
        put32(b, start + k * 16 + 8, g.trailing[0]);
        put32(b, start + k * 16 + 12, g.trailing[1]);
      }
    }
  };

  perEmitter(enabled, 1, at.enabled);
  perEmitter(extra, 0, at.extra);
  put64(b, at.slots, b.size());
  advance(n * l.slotSize);
  records(images, l.imageSize, at.images);
  records(epms, l.epmSize, at.epms);
  perEmitter(curveFlags, 0, at.curves);
  const std::size_t graphTable = b.size();
  put64(b, at.graphs, graphTable);
  // Reserves every entry before any points are appended, so the entries stay one unbroken array.
  // With 56 graphs of 32 bytes, graph 3 of emitter 1 lies (56 + 3) * 32 = 1888 bytes into it.
  advance(e * l.graphs * l.entrySize);
  static const EffGraphSpec kEmpty;
  for (std::size_t i = 0; i < e; ++i) {
    for (std::size_t g = 0; g < l.graphs; ++g) {
      const bool given = i < graphs.size() && g < graphs[i].size();
      graph(graphTable + (i * l.graphs + g) * l.entrySize, given ? graphs[i][g] : kEmpty);
    }
  }
  if (at.nodeCounts) {
    put32(b, at.nodeCounts, static_cast<std::uint32_t>(nodeOffsets.size()));
    put32(b, at.nodeCounts + 4, static_cast<std::uint32_t>(nodeGraphs.size()));
    records(nodeOffsets, 40, at.nodeOffsets);
    const std::size_t table = b.size();
    put64(b, at.nodeGraphs, table);
    advance(nodeGraphs.size() * l.nodeGraphSize);
    for (std::size_t i = 0; i < nodeGraphs.size(); ++i) {
      // A record is two words and four graph entries, 8 + 4 * 32 = 136 bytes in the newest layout;
      // the points again follow the whole table.
      const std::size_t record = table + i * l.nodeGraphSize;
      put32(b, record, nodeGraphs[i].imageIndex);
      put32(b, record + 4, nodeGraphs[i].node);
      for (std::size_t g = 0; g < 4; ++g) graph(record + 8 + g * l.entrySize, nodeGraphs[i].graph[g]);
    }
  }

  put32(b, 0, tag);
  b[4] = static_cast<std::uint8_t>(version);
  b[5] = static_cast<std::uint8_t>(version >> 8);
  b[6] = static_cast<std::uint8_t>(toolVersion);
  b[7] = static_cast<std::uint8_t>(toolVersion >> 8);
  // Written this late because the total is known only once all tables and points are in.
  put32(b, 8, static_cast<std::uint32_t>(b.size()));
  put32(b, 12, static_cast<std::uint32_t>(n));
  put32(b, 16, static_cast<std::uint32_t>(e));
  for (std::size_t k = 0; k < 4; ++k) putF(b, at.params + 4 * k, params[k]);

  // The emitter table's start was known only inside records, so it is read back from the header.
  std::uint64_t epmTable;
  std::memcpy(&epmTable, b.data() + at.epms, 8);
  // The image index directly follows the name field, so this offset is also the length that
  // NameUnterminated fills.
  const std::size_t indexAt = version <= 0x28 ? 64 : 36;
  switch (corruption) {
    case Corruption::None: break;
    case Corruption::FileSizePastEnd: put32(b, 8, static_cast<std::uint32_t>(b.size() + 8)); break;
    // Rounded down to 8, so the offset stays aligned and inside the image with only 8 to 15 bytes
    // behind it: a size of 1003 gives 992.
    case Corruption::TablePastEnd: put64(b, at.epms, (b.size() - 8) & ~std::size_t{7}); break;
    case Corruption::PointsPastEnd:
      // An entry starts with its point count. Without emitters there is no entry, and the image
      // stays intact.
      if (e) put32(b, graphTable, 0x10000000u);
      break;
    case Corruption::ImageIndexOutOfRange:
      // Indices count from 0, so n is the first one without an image: 2 when there are two.
      if (e) put32(b, epmTable + indexAt, static_cast<std::uint32_t>(n));
      break;
    case Corruption::NameUnterminated:
      if (e) std::memset(b.data() + epmTable, 'A', version <= 0x28 ? 64 : 36);
      break;
    case Corruption::HugeCount: put32(b, 16, 0x7FFFFFFFu); break;
  }
  return b;
}

EffectFileWriter sampleEffect(std::uint16_t version, std::size_t emitters) {
  EffectFileWriter w(version);
  const bool old = version <= 0x28;
  w.addImage().text(0, "spark.dds").text(old ? 128 : 44, "spark_a.dds");
  w.addImage().text(0, "ring.dds").i32(old ? 260 : 76, 2);
  for (std::size_t i = 0; i < emitters; ++i) {
    RecordBytes& e = w.addEpm();
    e.text(0, "emitter" + std::to_string(i)).u32(old ? 64 : 36, static_cast<std::uint32_t>(i % 2));
    // The start, life and emission fields of the version (not read by the chain).
    e.i32(old ? 72 : 44, 5).i32(old ? 80 : (version <= 0x60 ? 56 : 64), 20).i32(old ? 84 : (version <= 0x60 ? 60 : 68), 30);
    w.curveFlags.push_back(i % 2 ? 0x3Fu : 0x400u);
    // Seven lists are enough: even the smallest layout has 23 graphs, and bytes() writes the rest
    // as empty.
    std::vector<EffGraphSpec> graphs(7);
    graphs[0].points = {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 0.5f}};
    graphs[3].points = {{0.0f, 255.0f}, {1.0f, 0.0f}};
    graphs[6].points = {{0.0f, 0.0f}, {0.25f, 255.0f}, {1.0f, 0.0f}};
    // Layouts with 8-byte points drop the trailing words, and 16-byte entries drop the parameters.
    // 0x3F800000 is the bit pattern of 1.0f.
    graphs[6].trailing = {3, 4};
    graphs[6].params = {0, 0, 1, 0x3F800000u};
    w.graphs.push_back(graphs);
  }
  // The same limit from which headerMap has places for the node tables.
  if (version >= 0x38) {
    w.nodeOffsets.emplace_back(40);
    w.nodeOffsets.back().u32(0, 1).u32(4, 2).f32s(8, {1.0f, 2.0f, 3.0f, 0.0f});
    w.nodeGraphs.resize(1);
    w.nodeGraphs[0].imageIndex = 0;
    w.nodeGraphs[0].graph[1].points = {{0.0f, 1.0f}, {1.0f, 2.0f}};
  }
  return w;
}

// The offsets come from NB_EPM, so the writer must hold the version that struct describes. The
// record starts zeroed, which is why each neutral factor is written as 1.
RecordBytes& addPlayableEpm(EffectFileWriter& w, std::uint64_t flag1) {
  return w.addEpm()
      .u64(offsetof(NB_EPM, flag1), (std::uint64_t{0x1F} << 39) | flag1)
      .f32(offsetof(NB_EPM, emitterScale), 1.0f)
      .f32(offsetof(NB_EPM, emitterSpeed), 1.0f)
      .i32(offsetof(NB_EPM, emitCount), 1)
      .f32s(offsetof(NB_EPM, scale), {1.0f, 1.0f, 1.0f})
      .f32s(offsetof(NB_EPM, color), {255.0f, 255.0f, 255.0f, 255.0f})
      .f32s(offsetof(NB_EPM, scaleMult), {1.0f, 1.0f, 1.0f})
      .f32s(offsetof(NB_EPM, speedMult), {1.0f, 1.0f, 1.0f})
      .f32s(offsetof(NB_EPM, colorMult), {1.0f, 1.0f, 1.0f, 1.0f})
      .f32s(offsetof(NB_EPM, color2Mult), {1.0f, 1.0f, 1.0f, 1.0f})
      .f32s(offsetof(NB_EPM, angLenMult), {1.0f, 1.0f, 1.0f})
      .f32(offsetof(NB_EPM, lenMult), 1.0f);
}

EffectFileWriter playableEffect() {
  EffectFileWriter w;
  // This image record stays all zero, and the emitter's untouched image index of 0 names it.
  w.addImage();
  addPlayableEpm(w).text(offsetof(NB_EPM, Name), "playable").i32(offsetof(NB_EPM, lifeFrames), 10).i32(
      offsetof(NB_EPM, emitFrames), 1);
  return w;
}

}  // namespace ovn::test

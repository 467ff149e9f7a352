/*
 * Builds resource blocks with GpuResourceWriter, damages some of them, and checks what
 * GpuResourceTable accepts, skips and finds. A block's bytes go into PlacedGpuResources, which
 * holds the segments and binds a table to them; lookups then return pointers into those segments,
 * not into the block. Damage to the header or the table refuses the whole bind, while damage to
 * one entry costs that entry and leaves a notice in the ErrorMessage list. The placed resources
 * are declared before the table, so the table is destroyed first, while its records still exist.
 */
#include "engine/model/gpu_resource_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/model/gpu_resource_file.h"
#include "engine/model/resource_name_hash.h"
#include "engine/render/resource/texture.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/gpu_resource_placement.h"
#include "tests/support/gpu_resource_writer.h"

namespace ovn {
namespace {

using test::GpuResourceWriter;
using test::kGpuNoOffset;
using test::PlacedGpuResources;

std::vector<std::uint8_t> bytesOf(std::initializer_list<std::uint8_t> values) { return values; }

// Patches a finished block in place, at a byte offset from the start of the vector. The caller
// must leave four bytes there, as nothing checks the range; memcpy allows an offset that is not
// aligned.
void write32(std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); }

// The error list exists for the notices; no device (textures stay empty).
class GpuResourceTableTest : public ::testing::Test {
protected:
  // A fresh list for each test keeps the notices of one test from answering a search in the next.
  void SetUp() override { ErrorMessage::create(); }
  void TearDown() override { ErrorMessage::destroy(); }

  // Searches for a part of the text, so callers need not know the prefix a notice carries. Without
  // a list the answer is false.
  static bool hasNoticeContaining(const std::string& text) {
    ErrorMessage* list = ErrorMessage::instance_;
    for (std::uint64_t i = 0; list && i < list->count(); ++i) {
      if (std::string(list->entry(i)->text).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// ---- Invalid input ----

TEST_F(GpuResourceTableTest, HeaderCheckNamesTheFirstMismatch) {
  // The expected number is both the result of checkHeader and that of bind: 0 for a sound header,
  // otherwise the code of the first field that fails. The case with two wrong fields answers 1,
  // which fixes that the magic is tested before the version.
  struct Case {
    const char* what;
    std::function<void(GpuResourceWriter&)> edit;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"valid", [](GpuResourceWriter&) {}, 0},
      {"magic", [](GpuResourceWriter& w) { w.magic = 0x00525048; }, 1},
      {"magic and version", [](GpuResourceWriter& w) { w.magic = 0; w.version = 0; }, 1},
      {"platform", [](GpuResourceWriter& w) { w.platform = 0x30315844; }, 2},
      {"header word", [](GpuResourceWriter& w) { w.headerWord = 56; }, 3},
      {"version", [](GpuResourceWriter& w) { w.version = 0x20081002; }, 4},
  };
  for (const Case& c : cases) {
    GpuResourceWriter w;
    w.samplerState("s", {1, 1, 1, 0, 3, 3, 31});
    c.edit(w);
    const std::vector<std::uint8_t> block = w.bytes();
    EXPECT_EQ(GpuResourceFile(block.data(), block.size()).checkHeader(), c.expected) << c.what;
    PlacedGpuResources placed(block);
    GpuResourceTable table;
    EXPECT_EQ(placed.bind(table), c.expected) << c.what;
    // A refused header must leave the table unbound and its lookups empty, although the sampler
    // itself is intact in the block.
    EXPECT_EQ(table.isBound(), c.expected == 0) << c.what;
    EXPECT_EQ(table.findSamplerState("s") != nullptr, c.expected == 0) << c.what;
  }
  // A block cut inside the header: the first field it cannot hold.
  const std::vector<std::uint8_t> whole = GpuResourceWriter().bytes();
  // Pairs of block size and expected code. With 3 bytes the magic does not fit (1), with 11 the
  // platform does not (2), and from 19 up to 55 bytes the answer stays 3, the header word's code.
  // No segment may be handed out for any of these sizes.
  const std::pair<std::uint64_t, std::uint32_t> cuts[] = {{0, 1}, {3, 1}, {11, 2}, {19, 3}, {23, 3}, {55, 3}};
  for (const auto& [size, expected] : cuts) {
    EXPECT_EQ(GpuResourceFile(whole.data(), size).checkHeader(), expected) << size;
    EXPECT_EQ(GpuResourceFile(whole.data(), size).segmentData(0), nullptr) << size;
  }
}

TEST_F(GpuResourceTableTest, SegmentsOutsideTheBlockOrEmptyReadAsAbsent) {
  GpuResourceWriter w;
  // The three bytes are the texture's image and the sole content of the VRAM segment, hence the
  // size of 3 expected below.
  w.texture("TX2D", "t", bytesOf({1, 2, 3}));
  std::vector<std::uint8_t> block = w.bytes();
  GpuResourceFile file(block.data(), block.size());
  EXPECT_NE(file.segmentData(GpuResourceFile::kTable), nullptr);
  EXPECT_EQ(file.segmentSize(GpuResourceFile::kVram), 3u);
  EXPECT_EQ(file.segmentSize(GpuResourceFile::kMain), 0u);  // nothing in the main segment
  EXPECT_EQ(file.segmentData(GpuResourceFile::kMain), nullptr);
  // Index 4 lies past the last segment and must give null instead of reading beyond the header's
  // fields.
  EXPECT_EQ(file.segmentData(4), nullptr);
  // The segment starts after the header, so a size equal to the whole block must run past its end.
  // It then reads as absent, not as shortened to what fits. The vector keeps its length, so the
  // pointers taken earlier stay valid.
  write32(block, 44, static_cast<std::uint32_t>(block.size()));  // the VRAM segment's size
  EXPECT_EQ(GpuResourceFile(block.data(), block.size()).segmentSize(GpuResourceFile::kVram), 0u);
  EXPECT_EQ(GpuResourceFile(block.data(), block.size()).segmentData(GpuResourceFile::kVram), nullptr);
}

TEST_F(GpuResourceTableTest, TableThatDoesNotFitItsSegmentIsRefusedWhole) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&, const GpuResourceWriter&)> edit;
  };
  // Most edits address the table's own header through tableOffset(): 8 is the entry array, 12 the
  // string area, 16 the record area and 28 the entry count. The last case writes at 28 from the
  // start of the block instead, which is the table segment's size in the block header; 31 bytes
  // cannot hold the table header.
  const Case cases[] = {
      {"entry count past the segment",
       [](auto& b, const auto& w) { write32(b, w.tableOffset() + 28, 100000); }},
      {"entry array inside the header", [](auto& b, const auto& w) { write32(b, w.tableOffset() + 8, 16); }},
      {"string area past the segment",
       [](auto& b, const auto& w) { write32(b, w.tableOffset() + 12, 0x7FFFFFF0); }},
      {"strings and records at one offset",
       [](auto& b, const auto& w) {
         // Area offsets are stored relative to the table's start, while the writer reports them
         // from the start of the block, hence the subtraction.
         write32(b, w.tableOffset() + 16, static_cast<std::uint32_t>(w.stringAreaOffset() - w.tableOffset()));
       }},
      {"table segment shorter than its header", [](auto& b, const auto&) { write32(b, 28, 31); }},
  };
  for (const Case& c : cases) {
    GpuResourceWriter w;
    w.samplerState("s", {1, 1, 1, 0, 3, 3, 31});
    std::vector<std::uint8_t> block = w.bytes();
    c.edit(block, w);
    PlacedGpuResources placed(block);
    GpuResourceTable table;
    EXPECT_EQ(placed.bind(table), GpuResourceTable::kTableDamaged) << c.what;
    EXPECT_FALSE(table.isBound()) << c.what;
    EXPECT_EQ(table.findSamplerState("s"), nullptr) << c.what;
    // The name of a refused table is an empty string, not null, so a caller may print it without a
    // check.
    EXPECT_STREQ(table.name(), "") << c.what;
  }
}

// Binds a block that holds a sound sampler "keep" and one damaged entry, case by case. The bind as
// a whole must succeed, the damaged entry must be neither found nor counted, and the notice must
// give its index and the reason.
TEST_F(GpuResourceTableTest, DamagedEntryIsSkippedWithANoticeAndTheOthersBind) {
  struct Case {
    const char* what;
    // Adds the damaged entry "bad", last, and what it needs.
    std::function<void(GpuResourceWriter&)> add;
    const char* tag;
    const char* notice;
    // Set where the damage lies in the name offset. The writer gives an entry a valid name, so
    // that offset has to be patched after the block is built.
    bool nameOutsideStrings = false;
  };
  const std::vector<std::uint8_t> code = bytesOf({1, 2, 3, 4, 5, 6, 7, 8});
  // Builds a record of leading zero bytes followed by 32-bit words, lowest byte first. words({4,
  // 12}, 8) gives 16 bytes: eight zeros, then 4, then 12.
  const auto words = [](std::initializer_list<std::uint32_t> values, std::size_t zeros) {
    std::vector<std::uint8_t> bytes(zeros, 0);
    for (std::uint32_t v : values) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    return bytes;
  };
  // Sizes sit just past the limit where they can. Four 16-bit indices need 8 bytes and get 6;
  // three 32-bit indices need 12 and get 8. In most cases the rest of the entry is sound, so the
  // notice must come from the one check being tested.
  const Case cases[] = {
      {"name outside the string area",
       [](GpuResourceWriter& w) { w.addEntry("SMST", "bad", w.addRecord(std::vector<std::uint8_t>(28))); }, "SMST",
       "name outside", true},
      {"record outside the record area", [](GpuResourceWriter& w) { w.addEntry("SMST", "bad", 0x10000); }, "SMST",
       "record outside"},
      {"record cut by the area's end",
       [](GpuResourceWriter& w) { w.addEntry("VXBO", "bad", w.addRecord(std::vector<std::uint8_t>(90))); }, "VXBO",
       "record outside"},
      {"bulk data outside its segment",
       [](GpuResourceWriter& w) {
         // The reference reaches to 4 + 100 = 104, while the bulk added on the next line is 16
         // bytes long.
         w.addEntry("TX2D", "bad", w.addRecord(std::vector<std::uint8_t>(8)), {test::kBulkMain, 4, 100});
         w.addBulk(test::kBulkMain, std::vector<std::uint8_t>(16));
       },
       "TX2D", "bulk data"},
      {"bytecode larger than its data",
       [&](GpuResourceWriter& w) {
         // The record claims 9 bytes of bytecode, one more than the 8 in code.
         w.addEntry("VXSH", "bad", w.addRecord(words({9}, 16)), w.addBulk(test::kBulkMain, code));
       },
       "VXSH", "bytecode larger"},
      {"vertices larger than their data",
       [&](GpuResourceWriter& w) {
         // Four vertices of 12 bytes need 48 bytes; the data is one short.
         w.addEntry("VXBF", "bad", w.addRecord(words({4, 12}, 8)), w.addBulk(test::kBulkMain, std::vector<std::uint8_t>(47)));
       },
       "VXBF", "vertices larger"},
      {"uniform items past the record area",
       [&](GpuResourceWriter& w) { w.addEntry("SHBI", "bad", w.addRecord(words({0xFFFF, 0}, 16))); }, "SHBI",
       "items outside"},
      {"uniform item name outside the strings",
       [&](GpuResourceWriter& w) { w.addEntry("SHMI", "bad", w.addRecord(words({1, 0, 0xFFFF, 0, 16}, 16))); },
       "SHMI", "item name"},
      {"three streams",
       [](GpuResourceWriter& w) {
         // One sound vertex buffer serves all three streams, which leaves their number as the only
         // thing to refuse.
         const std::uint32_t vb = w.vertexBuffer(std::vector<std::uint8_t>(12), 1, 12);
         w.vertexStream("bad", 4, 0, kGpuNoOffset, {{kGpuNoOffset, vb}, {kGpuNoOffset, vb}, {kGpuNoOffset, vb}});
       },
       "VXST", "more than two"},
      {"stream naming no index buffer",
       [](GpuResourceWriter& w) {
         // The stream gives this vertex buffer as its index buffer. The offset leads to a real
         // record, so a range check would pass and it is the kind of the record that must be
         // tested.
         const std::uint32_t vb = w.vertexBuffer(std::vector<std::uint8_t>(12), 1, 12);
         w.vertexStream("bad", 4, 3, vb, {{kGpuNoOffset, vb}});
       },
       "VXST", "stream names no index buffer"},
      {"indices larger than their data",
       [](GpuResourceWriter& w) { w.vertexStream("bad", 4, 4, w.indexBuffer(std::vector<std::uint8_t>(6), 0), {}); },
       "VXST", "indices larger"},
      {"32-bit indices larger than their data",
       [](GpuResourceWriter& w) { w.vertexStream("bad", 4, 3, w.indexBuffer(std::vector<std::uint8_t>(8), 42), {}); },
       "VXST", "indices larger"},
      {"stream naming no vertex buffer",
       [](GpuResourceWriter& w) {
         // Six bytes are exactly three 16-bit indices, so the index part is sound and the refusal
         // must come from the vertex stream.
         const std::uint32_t ib = w.indexBuffer(std::vector<std::uint8_t>(6), 0);
         w.vertexStream("bad", 4, 3, ib, {{kGpuNoOffset, ib}});
       },
       "VXST", "stream names no vertex buffer"},
      {"element list past the record area",
       [](GpuResourceWriter& w) {
         // The list claims 200 elements but its record holds four bytes and is the last one added.
         w.vertexStream("bad", 4, 0, kGpuNoOffset, {{w.addRecord(bytesOf({200, 0, 0, 0})), kGpuNoOffset}});
       },
       "VXST", "element list"},
      {"binding naming no shader code",
       [](GpuResourceWriter& w) {
         w.shaderBinding("VXSB", "bad", w.uniformTable("SHBI", "constants", {}), kGpuNoOffset, kGpuNoOffset);
       },
       "VXSB", "binding names no shader code"},
      {"binding naming no uniform table",
       [&](GpuResourceWriter& w) {
         // The shader code is a proper target for the first reference but the wrong kind for the
         // second, where a uniform table belongs.
         const std::uint32_t sh = w.shaderCode("PXSH", "code", code);
         w.shaderBinding("PXSB", "bad", sh, sh, kGpuNoOffset);
       },
       "PXSB", "binding names no uniform table"},
      {"record shared with another",
       [](GpuResourceWriter& w) {
         // The vertex buffer entry comes first and owns the record; the later entry that points at
         // the same bytes is the one skipped. Its bulk data is its own, so only the record is
         // shared.
         const std::uint32_t vb = w.vertexBuffer(std::vector<std::uint8_t>(12), 1, 12);
         w.addEntry("IXBF", "bad", vb, w.addBulk(test::kBulkMain, std::vector<std::uint8_t>(4)));
       },
       "IXBF", "record shares bytes"},
      {"misaligned record",
       [](GpuResourceWriter& w) { w.addEntry("IXBF", "bad", w.addRecord(std::vector<std::uint8_t>(20)) + 4); },
       "IXBF", "record misaligned"},
  };
  for (const Case& c : cases) {
    // The list is renewed for each case, since a notice left by an earlier case could have the
    // same index and reason.
    ErrorMessage::destroy();
    ErrorMessage::create();
    GpuResourceWriter w;
    w.samplerState("keep", {1, 0, 1, 0, 3, 3, 39});
    c.add(w);
    std::vector<std::uint8_t> block = w.bytes();
    // Helpers such as vertexBuffer add entries of their own, so the index varies by case. This
    // holds only while add puts the damaged entry last.
    const std::uint32_t bad = w.entryCount() - 1;
    // The name offset is the second word of an entry, and 0x1000 lies beyond this small string
    // area.
    if (c.nameOutsideStrings) write32(block, w.entryOffset(bad) + 4, 0x1000);
    PlacedGpuResources placed(block);
    GpuResourceTable table;
    ASSERT_EQ(placed.bind(table), GpuResourceTable::kBound) << c.what;
    std::uint32_t tag;
    // A tag is its four characters in memory order, so copying them gives the number the table
    // compares.
    std::memcpy(&tag, c.tag, 4);
    EXPECT_EQ(table.findEntry("bad", tag, ~0u), nullptr) << c.what;
    EXPECT_EQ(table.countEntries(tag, ~0u), std::strcmp(c.tag, "SMST") == 0 ? 1u : 0u) << c.what;  // "keep" only
    EXPECT_NE(table.findSamplerState("keep"), nullptr) << c.what;
    EXPECT_TRUE(hasNoticeContaining("entry " + std::to_string(bad) + " skipped: " + c.notice)) << c.what;
  }
}

// ---- Stated values ----

TEST(ResourceNameHash, StatedValuesAndACollision) {
  EXPECT_EQ(resourceNameHash(""), 0x12A3FE2Du);
  EXPECT_EQ(resourceNameHash(nullptr), 0x12A3FE2Du);
  EXPECT_EQ(resourceNameHash("abc"), 0x292308CFu);
  // Two different names with one hash; the lookup test below uses this pair to show that names are
  // compared as well.
  EXPECT_EQ(resourceNameHash("ase"), resourceNameHash("atd"));
  // Bytes above 0x7F count as negative.
  EXPECT_NE(resourceNameHash("\xE9"), resourceNameHash("\x69"));
}

// The record at offset of the placed table segment.
const std::uint8_t* recordAt(const PlacedGpuResources& placed, const GpuResourceWriter& w, std::uint32_t offset) {
  // The writer counts record offsets from the start of the record area. The difference of the two
  // block offsets turns that into a position in the table segment. The result points into the
  // placed copy, which is where lookups point too.
  return placed.segments[GpuResourceFile::kTable].data + (w.recordAreaOffset() - w.tableOffset()) + offset;
}

// Stores pairs of entries with equal kind and name to show which one a lookup returns. Vertex
// streams and SHMI tables give the first, shader bindings, SHBI tables and samplers the last. Code
// that overrides an entry by adding a duplicate depends on these directions.
TEST_F(GpuResourceTableTest, LookupsWalkInTheirKindsDirectionAndMatchWholeNames) {
  GpuResourceWriter w;
  const std::vector<std::uint8_t> code = bytesOf({1, 2, 3, 4});
  const std::uint32_t sh = w.shaderCode("VXSH", "code", code);
  const std::uint32_t bindFirst = w.shaderBinding("VXSB", "bind", sh, kGpuNoOffset, kGpuNoOffset);
  const std::uint32_t bindLast = w.shaderBinding("VXSB", "bind", sh, kGpuNoOffset, kGpuNoOffset);
  const std::uint32_t streamFirst = w.vertexStream("stream", 4, 0, kGpuNoOffset, {});
  const std::uint32_t streamLast = w.vertexStream("stream", 4, 0, kGpuNoOffset, {});
  const std::uint32_t shmiFirst = w.uniformTable("SHMI", "u", {});
  const std::uint32_t shmiLast = w.uniformTable("SHMI", "u", {});
  const std::uint32_t shbiFirst = w.uniformTable("SHBI", "u", {});
  const std::uint32_t shbiLast = w.uniformTable("SHBI", "u", {});
  w.samplerState("s", {0, 0, 0, 0, 1, 1, 31});
  const std::uint32_t samplerLast = w.samplerState("s", {1, 1, 1, 0, 3, 3, 31});
  w.texture("TX1D", "line", bytesOf({1}));
  w.texture("TXSF", "surface", bytesOf({1}));
  w.samplerState("ase", {0, 0, 0, 0, 1, 1, 31});
  w.indexBuffer(std::vector<std::uint8_t>(6), 0);  // unnamed
  const std::vector<std::uint8_t> block = w.bytes();
  PlacedGpuResources placed(block);
  GpuResourceTable table;
  ASSERT_EQ(placed.bind(table), GpuResourceTable::kBound);
  EXPECT_STREQ(table.name(), "model_table");
  EXPECT_EQ(table.entryCount(), w.entryCount());

  const auto at = [&](std::uint32_t offset) { return recordAt(placed, w, offset); };
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(table.findVertexShaderBinding("bind")), at(bindLast));
  // Makes sure the two records differ; if they were one, the check above would pass for either
  // direction.
  EXPECT_NE(at(bindFirst), at(bindLast));
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(table.findVertexStream("stream")), at(streamFirst));
  EXPECT_NE(at(streamFirst), at(streamLast));
  EXPECT_EQ(table.findRecord("u", GpuResourceTable::kSHMI, ~0u), at(shmiFirst));
  EXPECT_EQ(table.findRecord("u", GpuResourceTable::kSHBI, ~0u), at(shbiLast));
  EXPECT_NE(at(shmiLast), at(shbiFirst));
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(table.findSamplerState("s")), at(samplerLast));
  // A masked search: any "SH.." entry, first to last.
  EXPECT_EQ(table.findRecord("u", fourCharTag("SH\0\0"), 0x0000FFFF), at(shmiFirst));

  // "TX1D" and "TXSF" count as textures but have none; the hash alone
  // never matches; unnamed entries are never found.
  EXPECT_NE(table.findEntry("line", GpuResourceTable::kTextureTag, GpuResourceTable::kTextureMask), nullptr);
  EXPECT_EQ(table.findTextureResource("line"), nullptr);
  EXPECT_EQ(table.findTextureResource("surface"), nullptr);
  EXPECT_EQ(table.countTextures(), 2u);
  // "ase" is stored and "atd" has the same hash, so the next line fails if the hash alone decides.
  // "as" does the same for a comparison that stops at a prefix.
  EXPECT_NE(table.findSamplerState("ase"), nullptr);
  EXPECT_EQ(table.findSamplerState("atd"), nullptr);
  EXPECT_EQ(table.findSamplerState("as"), nullptr);
  EXPECT_EQ(table.findSamplerState(nullptr), nullptr);
  // The index buffer has no name, and asking for an empty one must not reach it.
  EXPECT_EQ(table.findRecord("", GpuResourceTable::kIXBF, ~0u), nullptr);

  EXPECT_EQ(table.countVertexShaderBindings(), 2u);
  GpuResourceListItem items[4] = {};
  ASSERT_EQ(table.listVertexStreams(items, 4), 2u);
  EXPECT_STREQ(items[0].name, "stream");
  EXPECT_EQ(items[1].record, at(streamLast));
  // Listing starts again at items[0] and overwrites the stream. An unnamed entry is listed with a
  // null name although no lookup finds it.
  EXPECT_EQ(table.listEntries(GpuResourceTable::kIXBF, ~0u, items, 4), 1u);
  EXPECT_EQ(items[0].name, nullptr);
  // A mask of 0 ignores the tag, so every entry matches. The result is the number written, not the
  // number that matched.
  EXPECT_EQ(table.listEntries(0, 0, items, 3), 3u);  // capped by the caller's room
}

TEST_F(GpuResourceTableTest, ShaderBindingsReachTheirCodeAndUniformTables) {
  GpuResourceWriter w;
  // Five bytes, so a size rounded to whole words would not match.
  const std::vector<std::uint8_t> code = bytesOf({0xDE, 0xAD, 0xBE, 0xEF, 5});
  const std::uint32_t sh = w.shaderCode("VXSH", "code", code);
  // Constants are given as name, offset and size, resources below as name, slot and value. The
  // binding keeps the two tables apart, which is why "color" has an offset but no resource slot.
  const std::uint32_t constants = w.uniformTable("SHBI", "constants", {{"world", 0, 64}, {"color", 64, 16}});
  const std::uint32_t resources = w.uniformTable("SHMI", "resources", {{"diffuse", 3, 7}});
  w.shaderBinding("VXSB", "full", sh, constants, resources);
  // A binding without any references is still valid. Its shader code is null and its lookups
  // answer as they do for an unknown name.
  w.shaderBinding("PXSB", "bare", kGpuNoOffset, kGpuNoOffset, kGpuNoOffset);
  w.shaderConstant("defaults", bytesOf({1, 2, 3, 4, 5, 6, 7, 8}));
  const std::vector<std::uint8_t> block = w.bytes();
  PlacedGpuResources placed(block);
  GpuResourceTable table;
  ASSERT_EQ(placed.bind(table), GpuResourceTable::kBound);

  const ShaderBindingRecord* full = table.findVertexShaderBinding("full");
  ASSERT_NE(full, nullptr);
  const ShaderCodeRecord* shader = full->shaderCode();
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->bytecodeSize, code.size());
  ASSERT_NE(shader->bytecode, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(shader->bytecode, shader->bytecode + code.size()), code);
  // This is the first bulk data written to the main segment, so it begins at the segment's first
  // byte; the bytecode is used in place, without a copy.
  EXPECT_EQ(shader->bytecode, placed.segments[GpuResourceFile::kMain].data);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(shader->strings),
            placed.segments[GpuResourceFile::kTable].data + (w.stringAreaOffset() - w.tableOffset()));
  EXPECT_EQ(full->constantOffset("color"), 64u);
  EXPECT_EQ(full->constantSize("color"), 16u);
  EXPECT_EQ(full->constantSize("world"), 64u);
  // An unknown name gives kGpuNone and not 0, because 0 is a real offset, that of "world". For a
  // size, 0 is enough to say there is nothing.
  EXPECT_EQ(full->constantOffset("colour"), kGpuNone);
  EXPECT_EQ(full->constantSize("colour"), 0u);
  EXPECT_EQ(full->resourceSlot("diffuse"), 3u);
  EXPECT_EQ(full->resourceValue("diffuse"), 7u);
  EXPECT_EQ(full->resourceSlot("color"), kGpuNone);

  const ShaderBindingRecord* bare = table.findPixelShaderBinding("bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->shaderCode(), nullptr);
  EXPECT_EQ(bare->constantOffset("color"), kGpuNone);
  EXPECT_EQ(bare->resourceValue("diffuse"), 0u);
  EXPECT_EQ(table.findVertexShaderBinding("bare"), nullptr);

  const ShaderConstantRecord* defaults = table.findShaderConstant("defaults");
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->defaults()[7], 8);
  EXPECT_GE(table.recordBytes(defaults), 12u);
  // The block is the source the segments were filled from, not a bound record, so the address is
  // unknown to the table and has no size.
  EXPECT_EQ(table.recordBytes(block.data()), 0u);
}

TEST_F(GpuResourceTableTest, VertexStreamsAreTheRenderersGeometryRecords) {
  GpuResourceWriter w;
  std::vector<std::uint8_t> indices = bytesOf({0, 0, 1, 0, 2, 0});
  const std::uint32_t ib = w.indexBuffer(indices, 0);
  const std::uint32_t vb = w.vertexBuffer(std::vector<std::uint8_t>(3 * 20, 9), 3, 20);
  const std::uint32_t uv = w.vertexBuffer(std::vector<std::uint8_t>(3 * 8, 7), 3, 8);
  // The first two elements lie in stream 0 at bytes 0 and 12 and fill its stride of 12 + 8 = 20.
  // The third lies in stream 1 and takes all 8 bytes there.
  const std::uint32_t list = w.elementList({{0, 0, 12, 6}, {12, 0, 8, 16}, {0, 1, 8, 16}});
  // The second stream has no list of its own; the first stream's list already describes both.
  w.vertexStream("mesh", 4, 3, ib, {{list, vb}, {kGpuNoOffset, uv}});
  w.vertexStream("same format", 4, 0, kGpuNoOffset, {{list, vb}});  // lists may be shared whole
  // The record is 112 bytes long; the damage test shows that 90 are too few for this kind.
  w.opaque("VXBO", "mesh", std::vector<std::uint8_t>(112, 0));
  const std::vector<std::uint8_t> block = w.bytes();
  PlacedGpuResources placed(block);
  GpuResourceTable table;
  ASSERT_EQ(placed.bind(table), GpuResourceTable::kBound);

  MeshGeometry* mesh = table.findVertexStream("mesh");
  ASSERT_NE(mesh, nullptr);
  // Offsets in a stream count from the start of the record area, so binding must set the base to
  // record offset 0.
  EXPECT_EQ(mesh->base_, recordAt(placed, w, 0));
  EXPECT_EQ(mesh->indexCount_, 3u);
  ASSERT_NE(mesh->indexStream(), nullptr);
  EXPECT_EQ(std::memcmp(mesh->indexStream()->data, indices.data(), indices.size()), 0);
  ASSERT_NE(mesh->vertexStream(1), nullptr);
  EXPECT_EQ(mesh->vertexStream(1)->stride, 8u);
  // Byte 59 is the last of the 3 * 20 bytes, so the check covers the full extent of the data.
  EXPECT_EQ(static_cast<const std::uint8_t*>(mesh->vertexStream(0)->data)[59], 9);
  ASSERT_NE(mesh->formatTable(), nullptr);
  EXPECT_EQ(mesh->formatTable()->count, 3u);
  EXPECT_NE(table.findVertexStream("same format"), nullptr);
  EXPECT_NE(table.findVertexBufferObject("mesh"), nullptr);
}

TEST_F(GpuResourceTableTest, SearchListTakesTheFirstTableThatAnswers) {
  GpuResourceWriter a;
  a.samplerState("both", {0, 0, 0, 0, 1, 1, 31});
  GpuResourceWriter b;
  b.samplerState("both", {1, 1, 1, 0, 1, 1, 31});
  b.samplerState("second only", {1, 1, 1, 0, 1, 1, 31});
  const std::vector<std::uint8_t> blockA = a.bytes();
  const std::vector<std::uint8_t> blockB = b.bytes();
  PlacedGpuResources placedA(blockA);
  PlacedGpuResources placedB(blockB);
  GpuResourceTable tableA;
  GpuResourceTable tableB;
  ASSERT_EQ(placedA.bind(tableA), GpuResourceTable::kBound);
  ASSERT_EQ(placedB.bind(tableB), GpuResourceTable::kBound);
  // A table takes one block at a time; a second bind is refused even with the same resources.
  EXPECT_EQ(placedA.bind(tableA), GpuResourceTable::kAlreadyBound);

  // The null at the front must be passed over. "both" exists in each table, so its answer shows
  // that order decides, while "second only" shows that a miss moves on to the next table.
  const GpuResourceTable* tables[] = {nullptr, &tableA, &tableB};
  const GpuResourceSearchList list(tables, 3);
  EXPECT_EQ(list.findSamplerState("both"), tableA.findSamplerState("both"));
  EXPECT_EQ(list.findSamplerState("second only"), tableB.findSamplerState("second only"));
  EXPECT_EQ(list.findVertexStream("both"), nullptr);
  EXPECT_EQ(GpuResourceSearchList().findSamplerState("both"), nullptr);
}

// Textures need the graphics device.
class GpuResourceTextureTest : public RenderDeviceTest {
protected:
  // The device comes up first and goes down last, so the error list lives wholly within its
  // lifetime.
  void SetUp() override {
    RenderDeviceTest::SetUp();
    ErrorMessage::create();
  }
  void TearDown() override {
    ErrorMessage::destroy();
    RenderDeviceTest::TearDown();
  }
};

// Covers the outcomes of creating a texture: a sound image gives a ready one, a refused image one
// that is not ready, and an entry without an image none at all. It then checks that release clears
// what binding wrote into the records.
TEST_F(GpuResourceTextureTest, TexturesAreCreatedFromTheirImagesAndReleased) {
  GpuResourceWriter w;
  const std::uint32_t flat = w.texture("TX2D", "flat", test::makeDds2D(8, 8, 2, 87).bytes());
  w.texture("TXCU", "cube", test::makeDdsCube(4, 1, 28).bytes());
  // The four letters of the DDS magic and one more byte: it starts like an image but ends before
  // the header does.
  w.texture("TX2D", "broken", bytesOf({'D', 'D', 'S', ' ', 0}));
  // The record is filled with 0xAB so that a slot left as it was would read as a wild pointer
  // instead of null.
  const std::uint32_t empty = w.addRecord(std::vector<std::uint8_t>(8, 0xAB));
  w.addEntry("TX2D", "no image", empty);
  const std::vector<std::uint8_t> block = w.bytes();
  PlacedGpuResources placed(block);
  GpuResourceTable table;
  ASSERT_EQ(placed.bind(table), GpuResourceTable::kBound);

  Texture* texture = table.findTextureResource("flat");
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->isReady());
  ASSERT_NE(table.findTextureResource("cube"), nullptr);
  EXPECT_TRUE(table.findTextureResource("cube")->isReady());
  // A refused image still leaves a texture object, so callers have to ask isReady() and not rely
  // on a null check alone.
  ASSERT_NE(table.findTextureResource("broken"), nullptr);
  EXPECT_FALSE(table.findTextureResource("broken")->isReady());
  // The refused image is named, once; the sound ones say nothing.
  ASSERT_EQ(ErrorMessage::instance_->count(), 1u);
  EXPECT_STREQ(ErrorMessage::instance_->entry(0)->text,
               "[GpuResource]model_table: texture broken refused (DDS reader 0x80004005)");
  EXPECT_EQ(table.findTextureResource("no image"), nullptr);  // the slot is nulled

  table.release();
  EXPECT_FALSE(table.isBound());
  EXPECT_EQ(table.findTextureResource("flat"), nullptr);
  // Starts at 1 so that the 0 expected below can only come from the record. Its first eight bytes
  // hold the texture pointer, and release must null it, since the segment outlives the texture.
  std::uint64_t slot = 1;
  std::memcpy(&slot, recordAt(placed, w, flat), 8);
  EXPECT_EQ(slot, 0u);
}

}  // namespace
}  // namespace ovn

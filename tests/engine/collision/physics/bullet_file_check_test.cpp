// The check in front of Bullet's file reader: a file written by Bullet's
// serializer passes and its blocks are mapped after the parse; each kind of
// damage that would send the reader outside its buffers (header layout,
// chunk list, DNA tables, chunk against structure) is refused. Many of these
// inputs crash Bullet's reader when it is given them unchecked.
#include "engine/collision/physics/bullet_file_check.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletFileLoader/btBulletFile.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/collision_mesh_writer.h"

namespace jux::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The second mapping test depends on this mesh: a grid two cells wide gives 3 x 3 = 9 vertices and
// 8 triangles, hence 24 indices. The triangle info map is switched on so that the file also
// carries raw integer arrays.
Bytes goodFile() {
  ovn::test::CollisionMeshSpec mesh = ovn::test::gridFloor(4, 2, 0.0f);
  mesh.triangleInfoMap = true;
  return ovn::test::writeBulletShapes({mesh});
}

// Returns bytes.size() when the text is absent, because std::search then yields the end; such a
// result must not be used as an offset to write to.
std::size_t find(const Bytes& bytes, const std::string& text, std::size_t from = 0) {
  auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), text.begin(), text.end());
  return static_cast<std::size_t>(at - bytes.begin());
}

// Copied with memcpy because a field's offset need not be aligned. Nothing checks the range, so at
// + 4 must lie within the buffer.
void put32(Bytes& bytes, std::size_t at, std::int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
void put16(Bytes& bytes, std::size_t at, std::int16_t value) { std::memcpy(bytes.data() + at, &value, 2); }
std::int32_t get32(const Bytes& bytes, std::size_t at) {
  std::int32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// Checks bytes as the collision mesh loader hands them over: in a buffer
// with a zero byte after them.
bool passes(Bytes bytes) {
  // Taken before the zero byte is added, so that byte is not counted as part of the file. The
  // parameter is a copy, which leaves the caller's bytes at their length.
  const std::size_t size = bytes.size();
  bytes.push_back(0);
  BulletFileCheck check;
  return check.check(bytes.data(), size);
}

TEST(BulletFileCheckTest, DamageThatMisleadsTheReaderIsRefused) {
  const Bytes good = goodFile();
  ASSERT_TRUE(passes(good));
  // The 12 header bytes hold the name in 0 to 6, the pointer size in 7, the byte order in 8 and
  // the version in 9 to 11.
  constexpr std::size_t kFirstChunk = 12;
  // A chunk header takes 24 bytes: tag at 0, data length at 4, old pointer at 8, structure index
  // at 16, element count at 20. A first chunk of 100 data bytes would put the second at 12 + 24 +
  // 100 = 136.
  const std::size_t secondChunk = kFirstChunk + 24 + static_cast<std::size_t>(get32(good, kFirstChunk + 4));
  const std::size_t strc = find(good, "STRC");
  const std::size_t tlen = find(good, "TLEN");
  // Skips the STRC tag and the structure count, four bytes each. A structure starts with its type
  // index and member count, two bytes each, so its first member's type is at +4 and its name at
  // +6.
  const std::size_t firstStruct = strc + 8;
  const std::size_t dna1 = find(good, "DNA1");
  // A missing tag would give the size as offset, and the last case would then write past the end.
  ASSERT_LT(dna1, good.size());

  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so an offset worked out above
    // has to travel in at; cases that need none pass 0.
    void (*damage)(Bytes&, std::size_t);
    std::size_t at;
  };
  const Case cases[] = {
      {"big-endian header", [](Bytes& b, std::size_t) { b[8] = 'V'; }, 0},
      {"32-bit header", [](Bytes& b, std::size_t) { b[7] = '_'; }, 0},
      {"version 276", [](Bytes& b, std::size_t) { std::memcpy(b.data() + 9, "276", 3); }, 0},
      {"not a Bullet file", [](Bytes& b, std::size_t) { b[0] = 'b'; }, 0},
      {"chunk past the end", [](Bytes& b, std::size_t at) { put32(b, at + 4, 0x7FFFFF00); }, kFirstChunk},
      {"negative chunk length", [](Bytes& b, std::size_t at) { put32(b, at + 4, -24); }, kFirstChunk},
      {"null chunk pointer", [](Bytes& b, std::size_t at) { std::memset(b.data() + at + 8, 0, 8); }, kFirstChunk},
      {"two chunks, one pointer",
       [](Bytes& b, std::size_t at) { std::memcpy(b.data() + at + 8, b.data() + 12 + 8, 8); }, secondChunk},
      {"structure index past the table", [](Bytes& b, std::size_t at) { put32(b, at + 16, 30000); }, kFirstChunk},
      {"more elements than bytes", [](Bytes& b, std::size_t at) { put32(b, at + 20, 1000); }, kFirstChunk},
      {"name count past the block", [](Bytes& b, std::size_t) { put32(b, find(b, "SDNANAME") + 8, 0x7FFFFFFF); }, 0},
      {"type table tag", [](Bytes& b, std::size_t) { b[find(b, "TYPE")] = 'X'; }, 0},
      {"member name index past the names", [](Bytes& b, std::size_t at) { put16(b, at + 6, 30000); }, firstStruct},
      {"member type index past the types", [](Bytes& b, std::size_t at) { put16(b, at + 4, 30000); }, firstStruct},
      {"structure of a type past the types", [](Bytes& b, std::size_t at) { put16(b, at, -2); }, firstStruct},
      {"structure longer than its members",
       [](Bytes& b, std::size_t at) {
         // Lengths follow the TLEN tag as two-byte values in type order. For type 5 the length to
         // overwrite lies at 4 + 2 * 5 = 14 bytes after the start of the tag.
         const std::int16_t type = static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
         put16(b, find(b, "TLEN") + 4 + 2 * static_cast<std::size_t>(type), 2000);
       },
       firstStruct},
      {"structure count past the block", [](Bytes& b, std::size_t at) { put32(b, at + 4, 4000); }, strc},
      {"basic type of another length", [](Bytes& b, std::size_t at) { put16(b, at + 4 + 2 * 4, 8); }, tlen},
      {"DNA tag too close to the end",
       [](Bytes& b, std::size_t) { b.insert(b.end(), {'D', 'N', 'A', '1', 0, 0, 0, 0}); }, 0},
      {"chunk list without its DNA chunk",
       [](Bytes& b, std::size_t at) { std::memcpy(b.data() + at, "XXXX", 4); }, dna1},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps damages from adding up, so a refusal comes from this one
    // alone and the offsets measured in the good file still fit.
    Bytes bad = good;
    c.damage(bad, c.at);
    EXPECT_FALSE(passes(bad)) << c.what;
  }
}

TEST(BulletFileCheckTest, ParsedPointersLeadToTheirBlocks) {
  Bytes bytes = goodFile();
  const std::size_t size = bytes.size();
  // Must come before data() is taken: growing the vector may move its bytes, and the check and the
  // reader below both work on that one buffer.
  bytes.push_back(0);
  BulletFileCheck check;
  ASSERT_TRUE(check.check(bytes.data(), size));
  bParse::btBulletFile file(reinterpret_cast<char*>(bytes.data()), static_cast<int>(size));
  file.parse(0);
  ASSERT_TRUE(file.ok());
  // Has to follow parse, since the lookups below ask about addresses the parsed file holds.
  check.mapBlocks(file);

  ASSERT_EQ(file.m_collisionShapes.size(), 1);
  const auto* shape = reinterpret_cast<const btTriangleMeshShapeData*>(file.m_collisionShapes[0]);
  EXPECT_NE(check.blockOf(shape, "btTriangleMeshShapeData", 1), nullptr);
  const btMeshPartData* parts = shape->m_meshInterface.m_meshPartsPtr;
  // A lookup must match in address, structure name and element count. The mesh has one part, so
  // asking for two at the same address gives null, as does asking for another structure.
  ASSERT_NE(check.blockOf(parts, "btMeshPartData", 1), nullptr);
  EXPECT_EQ(check.blockOf(parts, "btMeshPartData", 2), nullptr);
  EXPECT_EQ(check.blockOf(parts, "btVector3FloatData", 1), nullptr);
  EXPECT_NE(check.blockOf(parts[0].m_vertices3f, "btVector3FloatData", 9), nullptr);
  EXPECT_EQ(check.blockOf(parts[0].m_vertices3f, "btVector3FloatData", 10), nullptr);
  EXPECT_NE(check.blockOf(parts[0].m_indices32, "btIntIndexData", 24), nullptr);
  // The info map's integer arrays are kept raw: their bytes count.
  const btTriangleInfoMapData* map = shape->m_triangleInfoMap;
  ASSERT_NE(map, nullptr);
  const BulletFileCheck::Block* hash = check.blockAt(map->m_hashTablePtr);
  ASSERT_NE(hash, nullptr);
  EXPECT_TRUE(hash->type.empty());
  EXPECT_EQ(hash->bytes, 4u * static_cast<std::uint64_t>(map->m_hashTableSize));
  // Inside a block is not the start of one.
  EXPECT_EQ(check.blockAt(reinterpret_cast<const std::uint8_t*>(parts[0].m_vertices3f) + 16), nullptr);
}

}  // namespace
}  // namespace jux::detail

// Collision container files: the readers' fix-ups and checks, and the dump.
#include "engine/collision/hocb_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/collision_container_writer.h"
#include "tests/support/exact_buffer.h"

namespace ovn {
namespace {

using test::ColliObjectWriter;
using test::ColliTreeWriter;
using test::ExactBuffer;
using test::ObjectImage;
using test::RelocatableImageWriter;
using test::TreeImage;

// Copies the bytes instead of casting the pointer, so the address needs no alignment and no
// aliasing rule is broken. The value is in the machine's own byte order.
std::uint64_t word64(const void* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Two nodes (the root with child 4), three triangles (two with attributes).
ColliTreeWriter smallTree() {
  // Several tests below rely on this exact layout: the ids, masks and colors, the order of
  // triangles and nodes, and the link in slot 4 all reappear as expected values. Change them
  // together.
  ColliTreeWriter w;
  const int stone = w.addAttribute({7, 0x3, 0xFF112233u});
  const int grass = w.addAttribute({8, 0x100, 0xFF445566u});
  const int t0 = w.addTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, stone);
  // An attribute of -1 means none. In the file, and still after opening, such a triangle's
  // attrFlag holds the marker 1 instead of a link.
  const int t1 = w.addTriangle({0, 0, 2}, {0, 0, 3}, {1, 0, 2}, -1);
  const int t2 = w.addTriangle({2, 0, 2}, {2, 0, 3}, {3, 0, 2}, grass);
  const int root = w.addNode({0, 0, 0}, {4, 1, 4});
  const int child = w.addNode({0, 0, 2}, {4, 1, 4});
  w.setChild(root, 4, child);
  // Gives the root a table of one entry and the child a table of two. Entries are eight bytes, so
  // byte 8 of the child's table, tables[1], refers to t2.
  w.addToNode(root, t0);
  w.addToNode(child, t1);
  w.addToNode(child, t2);
  return w;
}

// A one-node object with one triangle of attribute 0.
ColliObjectWriter smallObject() {
  ColliObjectWriter w;
  const int attribute = w.addAttribute({3, 0x10, 0});
  const int mesh = w.addMesh({0, 0, 0}, 1);
  w.addMeshTriangle(mesh, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, attribute);
  ColliObjectWriter::Node node;
  node.mesh = mesh;
  // The root is named by its index. As the first node added it is node 0, which the damaged cases
  // below use directly.
  w.root = w.addNode(node);
  return w;
}

// Called after a test has edited the built image, so that the edits land in the bytes. The tests
// ask offsetOf for positions only after this call.
std::vector<std::uint8_t> treeBytes(TreeImage& t) { return test::containerBytes(t.image, 0x100, 0); }
std::vector<std::uint8_t> objectBytes(ObjectImage& o) { return test::containerBytes(o.image, 0x100, 0); }

// ---- Damaged files ----

TEST(HocbReader, DamagedTreesLeaveTheReaderInvalid) {
  // Each case breaks one rule in an otherwise small file. Besides refusing it, the reader must
  // then look empty through every accessor, so a caller that ignores the result of open() finds
  // null pointers and a count of 0 rather than half-converted links.
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>()> make;
  };
  const Case cases[] = {
      {"child linked back to the root",
       [] {
         // Makes a cycle from the root to the child and back. A walk without a check for it would
         // not end.
         TreeImage t = smallTree().build();
         t.image.linkChild(t.nodes[1], t.nodes[0], 7);
         return treeBytes(t);
       }},
      {"table entry inside a triangle record",
       [] {
         // Entry 0 of the child's table gets a target 40 bytes into the triangle array. That is
         // inside the array, so a range check alone would accept it; the target must also be the
         // start of a record.
         TreeImage t = smallTree().build();
         t.image.addPointer({t.tables[1], 0}, {t.triangles, 40}, false);
         return treeBytes(t);
       }},
      {"table entry past the triangle array",
       [] {
         // Here the target is a real address within the image, but it belongs to the attributes.
         // Being inside the file is not enough for a table entry.
         TreeImage t = smallTree().build();
         t.image.addPointer({t.tables[1], 8}, {t.attributes, 0}, false);
         return treeBytes(t);
       }},
      {"negative triangleNum",
       [] {
         // Setting every bit makes the count -1 when read as signed. A check that compares only
         // against an upper limit would let it through.
         TreeImage t = smallTree().build();
         t.image.setWord({t.nodes[1], 0}, ~std::uint64_t{0});
         return treeBytes(t);
       }},
      {"triangleNum beyond its table",
       [] {
         // The root's table has one entry, so a count of 1000 would send a reader of the table
         // into whatever follows it.
         TreeImage t = smallTree().build();
         t.image.setWord({t.nodes[0], 0}, 1000);
         return treeBytes(t);
       }},
      {"attribute offset at the end of the image",
       [] {
         // The link is patched into the finished bytes because its value depends on the total
         // size. It counts from its own field: record + toEnd is the size less 8, so the target
         // starts inside the file but has just eight bytes left for a whole attribute record.
         ColliTreeWriter w = smallTree();
         TreeImage t = w.build();
         std::vector<std::uint8_t> bytes = treeBytes(t);
         const std::uint64_t record = t.image.offsetOf({t.triangles, 0});
         const std::uint64_t toEnd = bytes.size() - 8 - record;
         std::memcpy(bytes.data() + record, &toEnd, 8);
         return bytes;
       }},
      {"header entry shorter than a header",
       [] {
         // The entry exists but its data is eight bytes long. A header has a further field at byte
         // 8, which the fix-up test below writes to, so the size has to be checked before any
         // field is read.
         RelocatableImageWriter w;
         const int blob = w.addBlob(std::vector<std::uint8_t>(8, 0));
         w.addEntry(512, RelocatableImageWriter::kNone, blob);
         return test::containerBytes(w, 0x100, 0);
       }},
      {"octree deeper than 64",
       [] {
         // 65 nodes joined by 64 links form one chain of 65 levels, one more than allowed. There
         // is no cycle, so the depth limit itself must refuse it.
         ColliTreeWriter w;
         for (int i = 0; i < 65; ++i) w.addNode({0, 0, 0}, {1, 1, 1});
         for (int i = 0; i < 64; ++i) w.setChild(i, 0, i + 1);
         return w.bytes();
       }},
      {"damaged image", [] {
         std::vector<std::uint8_t> bytes = smallTree().bytes();
         bytes[20] = 0xF0;  // the entry table offset points past the end
         return bytes;
       }},
  };
  for (const Case& c : cases) {
    // The reader works on this memory in place and hands out pointers into it, so the buffer is
    // declared first and outlives the reader.
    ExactBuffer image(c.make());
    OctcTreeReader reader;
    EXPECT_FALSE(reader.open(image.data(), image.size())) << c.what;
    EXPECT_FALSE(reader.isValid()) << c.what;
    EXPECT_EQ(reader.header(), nullptr) << c.what;
    EXPECT_EQ(reader.root(), nullptr) << c.what;
    EXPECT_EQ(reader.triangleCount(), 0u) << c.what;
    // The unguarded dump is used on purpose: with an invalid reader even that one must write
    // nothing.
    std::ostringstream dump;
    dumpHocb(reader, dump);
    EXPECT_TRUE(dump.str().empty()) << c.what;
  }

  // 64 levels are accepted.
  ColliTreeWriter deep;
  // 64 nodes need 63 links. Together with the chain of 65 above, this fixes the limit from both
  // sides.
  for (int i = 0; i < 64; ++i) deep.addNode({0, 0, 0}, {1, 1, 1});
  for (int i = 0; i < 63; ++i) deep.setChild(i, 0, i + 1);
  ExactBuffer image(deep.bytes());
  OctcTreeReader reader;
  EXPECT_TRUE(reader.open(image.data(), image.size()));
}

// The same promise as for trees, for the object hierarchy, whose nodes are linked by firstChild
// and nextSibling. Both kinds of link can form loops, so both are tried.
TEST(HocbReader, DamagedObjectsLeaveTheReaderInvalid) {
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>()> make;
  };
  // Node 0 is the root and node 1 its child, which has no mesh. The cases below rely on these two
  // indices.
  const auto twoNodes = [] {
    ColliObjectWriter w = smallObject();
    ColliObjectWriter::Node second;
    const int child = w.addNode(second);
    w.node(w.root).firstChild = child;
    return w;
  };
  const Case cases[] = {
      {"sibling linked to itself",
       [&] {
         // Following siblings from node 1 would return to node 1 for ever, without going any
         // deeper, so a depth limit would not catch it.
         ColliObjectWriter w = twoNodes();
         w.node(1).nextSibling = 1;
         return w.bytes();
       }},
      {"child linked back to its parent",
       [&] {
         ColliObjectWriter w = twoNodes();
         w.node(1).firstChild = 0;
         return w.bytes();
       }},
      {"one node reached twice",
       [&] {
         // Node 1 is now both the child and the sibling of node 0. A walk would still end, but it
         // would visit node 1 twice; the hierarchy has to be a true tree.
         ColliObjectWriter w = twoNodes();
         w.node(0).nextSibling = 1;
         return w.bytes();
       }},
      {"triangle without attribute",
       [] {
         // Unlike a tree file, where a triangle may carry the marker 1, an object file must give
         // every triangle an attribute.
         ColliObjectWriter w = smallObject();
         w.addMeshTriangle(0, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, -1);
         return w.bytes();
       }},
      {"triangle count beyond the image",
       [] {
         // The count is the upper half of the mesh's first word, hence the shift by 32; the lower
         // half becomes 0. A million triangles cannot fit in this small image.
         ObjectImage o = smallObject().build();
         o.image.setWord({o.meshes[0], 0}, std::uint64_t{1000000} << 32);
         return objectBytes(o);
       }},
      {"node pointer off its alignment",
       [] {
         // Moves the header's node pointer four bytes into the node. The target is within the
         // image, but the node's eight-byte links would then be read from misaligned addresses.
         ObjectImage o = smallObject().build();
         o.image.addPointer({o.header, 16}, {o.nodes[0], 4}, true);
         return objectBytes(o);
       }},
      {"hierarchy deeper than 64",
       [] {
         // A chain through firstChild with 65 levels, again one past the limit.
         ColliObjectWriter w;
         for (int i = 0; i < 65; ++i) w.addNode({});
         for (int i = 0; i < 64; ++i) w.node(i).firstChild = i + 1;
         w.root = 0;
         return w.bytes();
       }},
  };
  for (const Case& c : cases) {
    ExactBuffer image(c.make());
    HcbObjectReader reader;
    EXPECT_FALSE(reader.open(image.data(), image.size())) << c.what;
    EXPECT_FALSE(reader.isValid()) << c.what;
    EXPECT_EQ(reader.root(), nullptr) << c.what;
  }

  ColliObjectWriter deep;
  // The deepest accepted hierarchy: 64 nodes, 63 links.
  for (int i = 0; i < 64; ++i) deep.addNode({});
  for (int i = 0; i < 63; ++i) deep.node(i).firstChild = i + 1;
  deep.root = 0;
  ExactBuffer image(deep.bytes());
  HcbObjectReader reader;
  EXPECT_TRUE(reader.open(image.data(), image.size()));
}

// ---- Fix-ups ----

TEST(HocbReader, TreeLinksBecomeAddressesAndTheMarkersStay) {
  TreeImage t = smallTree().build();
  // A listed slot whose field holds 0 stays 0.
  t.image.setWord({t.header, 8}, 0);
  // Being listed makes the fix-up visit this field. If it added a base to the 0 there, the null
  // link would become an address that looks usable.
  t.image.addSlot({t.header, 8});
  ExactBuffer image(treeBytes(t));
  OctcTreeReader reader;
  ASSERT_TRUE(reader.open(image.data(), image.size()));
  // Turns a place in the written image into the address it has in this buffer, which is what a
  // converted link has to equal.
  const auto at = [&](int blob, std::uint64_t offset) {
    return reinterpret_cast<std::uint64_t>(image.data() + t.image.offsetOf({blob, offset}));
  };
  EXPECT_EQ(word64(image.data() + t.image.offsetOf({t.header, 8})), 0u);
  ASSERT_NE(reader.root(), nullptr);
  EXPECT_EQ(reinterpret_cast<std::uint64_t>(reader.root()), at(t.nodes[0], 0));
  EXPECT_EQ(reader.root()->child[4], at(t.nodes[1], 0));
  EXPECT_EQ(reader.root()->child[0], 0u);
  EXPECT_EQ(reader.root()->triangleTable, at(t.tables[0], 0));
  ASSERT_EQ(reader.triangleCount(), 3u);
  const OctcTriangle* triangles = reader.triangles();
  EXPECT_EQ(triangles[0].attrFlag, at(t.attributes, 0));
  // Still the marker, not a pointer: passing it to hocbPointer would give the address 1.
  EXPECT_EQ(triangles[1].attrFlag, 1u);
  EXPECT_EQ(hocbPointer<OctcAttribute>(triangles[2].attrFlag)->bitFlag, 0x100u);
  // Goes through two converted links, root to child and child to table. The table's own entries
  // are converted too, so entry 1 is directly the address of t2, the third triangle.
  const auto* childTable = hocbPointer<std::uint64_t>(hocbPointer<OctcNode>(reader.root()->child[4])->triangleTable);
  EXPECT_EQ(childTable[1], reinterpret_cast<std::uint64_t>(&triangles[2]));
}

// Follows the object's links from the root node through mesh and triangle to the attribute, so one
// link left unconverted on that path makes the test fail. It also pins that success of open() does
// not promise a payload: an image without entries opens, yet header() or root() is null and
// callers must check.
TEST(HocbReader, ObjectPointersBecomeAddressesAndAFileWithoutPayloadOpens) {
  ObjectImage o = smallObject().build();
  ExactBuffer image(objectBytes(o));
  HcbObjectReader reader;
  ASSERT_TRUE(reader.open(image.data(), image.size()));
  ASSERT_NE(reader.root(), nullptr);
  const HcbMesh* mesh = hocbPointer<HcbMesh>(reader.root()->mesh);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->triangleCount, 1u);
  EXPECT_EQ(hocbPointer<OctcAttribute>(hocbPointer<HcbTriangle>(mesh->triangles)->attribute)->id, 3);
  EXPECT_EQ(reader.root()->firstChild, 0u);

  // Without the payload's entry: a valid reader with no header.
  ExactBuffer empty(RelocatableImageWriter().bytes());
  HcbObjectReader none;
  EXPECT_TRUE(none.open(empty.data(), empty.size()));
  EXPECT_EQ(none.header(), nullptr);
  OctcTreeReader noTree;
  // Takes a fresh buffer rather than the one above, because open() may rewrite the bytes it is
  // given.
  ExactBuffer empty2(RelocatableImageWriter().bytes());
  EXPECT_TRUE(noTree.open(empty2.data(), empty2.size()));
  EXPECT_EQ(noTree.root(), nullptr);
}

// ---- Dump ----

std::vector<std::string> dumpLines(const RelocatableImage& reader, bool guarded) {
  std::ostringstream out;
  // The guarded form takes a pointer, accepts null and obeys the quiet flag; the plain form takes
  // a reference and prints regardless of the flag.
  if (guarded) {
    dumpHocbIf(&reader, out);
  } else {
    dumpHocb(reader, out);
  }
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  // getline yields no extra empty line after a final newline, so the last element is the dump's
  // last real line. The tests that look at the end of the list depend on this.
  for (std::string line; std::getline(in, line);) {
    // Addresses differ from run to run.
    if (line.rfind("m_Ptr :", 0) == 0) line = "m_Ptr :*";
    lines.push_back(line);
  }
  return lines;
}

// Compares the dump line by line up to the first triangle, then picks single lines, since a
// converted attrFlag is an address and differs between runs. Links print as the names of their
// targets, and table entries as triangle numbers counted from 1: the child's t1 and t2 appear as 2
// and 3.
TEST(HocbReader, DumpListsTheHeaderAndEveryEntry) {
  ColliTreeWriter w = smallTree();
  w.offset = {1.5f, 0, -2};
  // Kept apart from the buffer because the expected text needs the file's size. The offset is set
  // before this call so that it is part of the bytes.
  const std::vector<std::uint8_t> bytes = w.bytes();
  ExactBuffer image(bytes);
  OctcTreeReader reader;
  ASSERT_TRUE(reader.open(image.data(), image.size()));
  const std::vector<std::string> expected = {
      "------- HOCB Header --------------------",
      "m_Version :100",
      "m_FileSize :" + std::to_string(bytes.size()) + " bytes",
      "---------------------------------------",
      "m_Type :Type_OCTC_TREE",
      "m_Name :tree",
      "m_Ptr :*",
      "",
      "version : 1",
      "flag    : 0x0",
      "offset  : 1.5, 0, -2, ",
      "oct     : node0",
      "---------------------------------------",
      "m_Type :Type_OCTC_NODE",
      "m_Name :node0",
      "m_Ptr :*",
      "",
      "triangleNum : 1",
      "spos        : 0, 0, 0, ",
      "epos        : 4, 1, 4, ",
      "child[0]   : NULL",
      "child[1]   : NULL",
      "child[2]   : NULL",
      "child[3]   : NULL",
      "child[4]   : node1",
      "child[5]   : NULL",
      "child[6]   : NULL",
      "child[7]   : NULL",
      "triangleTable : table0",
      "---------------------------------------",
      "m_Type :Type_OCTC_NODE",
      "m_Name :node1",
      "m_Ptr :*",
      "",
      "triangleNum : 2",
      "spos        : 0, 0, 2, ",
      "epos        : 4, 1, 4, ",
      "child[0]   : NULL",
      "child[1]   : NULL",
      "child[2]   : NULL",
      "child[3]   : NULL",
      "child[4]   : NULL",
      "child[5]   : NULL",
      "child[6]   : NULL",
      "child[7]   : NULL",
      "triangleTable : table1",
      "---------------------------------------",
      "m_Type :Type_OCTC_TRI_TABLE",
      "m_Name :table0",
      "m_Ptr :*",
      "",
      "image ptr : 1",
      "---------------------------------------",
      "m_Type :Type_OCTC_TRI_TABLE",
      "m_Name :table1",
      "m_Ptr :*",
      "",
      "image ptr : 2",
      "image ptr : 3",
      "---------------------------------------",
      "m_Type :Type_OCTC_TRIANGLE",
      "m_Name :triangles",
      "m_Ptr :*",
      "",
  };
  const std::vector<std::string> lines = dumpLines(reader, false);
  // Stops the test when the dump is too short, as the loop below indexes lines by the expected
  // list.
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
  // The first triangle names its attribute record; the second keeps 1.
  const std::string attribute = [&] {
    // Built from the reader's current value in the same hexadecimal form, without a 0x prefix,
    // because the address is known only at run time.
    std::ostringstream s;
    s << "attrFlag : " << std::hex << reader.triangles()[0].attrFlag;
    return s.str();
  }();
  EXPECT_EQ(lines[expected.size()], attribute);
  EXPECT_EQ(lines[expected.size() + 1], "v0       : 0, 0, 0, ");
  // A triangle takes seven lines, so the second one begins seven after the first.
  EXPECT_EQ(lines[expected.size() + 7], "attrFlag : 1");
  // Two attributes of three lines each end the dump, hence the last six lines.
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"id      : 7", "color   : 0xff112233", "bitFlag : 0x3", "id      : 8",
                                            "color   : 0xff445566", "bitFlag : 0x100"}));
  // This file's quiet flag is not set, so the guarded dump must print exactly the same.
  EXPECT_EQ(dumpLines(reader, true), lines);
}

// Uses 12 of each item to step past the limit of ten. The limit holds for table entries and
// triangles, while all 12 attributes are printed.
TEST(HocbReader, DumpStopsAtTenAndTheQuietFlagSilencesOnlyTheGuardedDump) {
  ColliTreeWriter w;
  const int root = w.addNode({0, 0, 0}, {20, 1, 1});
  for (int i = 0; i < 12; ++i) w.addToNode(root, w.addTriangle({float(i), 0, 0}, {float(i), 0, 1}, {i + 1.0f, 0, 0}));
  for (int i = 0; i < 12; ++i) w.addAttribute({i, 0, 0});
  // This flag makes quiet() true. It affects the guarded dump alone: opening, link conversion and
  // the plain dump work as usual.
  w.flags = 0x4;
  ExactBuffer image(w.bytes());
  OctcTreeReader reader;
  ASSERT_TRUE(reader.open(image.data(), image.size()));  // fixed up all the same
  EXPECT_TRUE(reader.quiet());
  EXPECT_EQ(reader.triangleCount(), 12u);
  EXPECT_TRUE(dumpLines(reader, true).empty());
  const std::vector<std::string> lines = dumpLines(reader, false);
  // rfind with position 0 can match only at the start of a line, so a prefix occurring later in a
  // line is not counted.
  const auto count = [&](const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
  };
  EXPECT_EQ(count("image ptr : "), 10);
  EXPECT_EQ(count("attrFlag : "), 10);
  EXPECT_EQ(count("id      : "), 12);
  EXPECT_EQ(lines.back(), "bitFlag : 0x0");

  // A table no node uses keeps its raw words, however far they lie from the
  // triangles.
  TreeImage spare = smallTree().build();
  std::vector<std::uint8_t> word(8, 0);
  // On a little-endian machine this is the word with just its top bit set, the most negative value
  // when read as signed. Working out a triangle number from it must cope with a distance that
  // large.
  word[7] = 0x80;
  spare.image.addEntry(Type_OCTC_TRI_TABLE, RelocatableImageWriter::kNone, spare.image.addBlob(word));
  ExactBuffer spareImage(treeBytes(spare));
  OctcTreeReader spareReader;
  ASSERT_TRUE(spareReader.open(spareImage.data(), spareImage.size()));
  const std::vector<std::string> spareLines = dumpLines(spareReader, false);
  // Three entries come from the two tables in use, one and two, and the fourth from the spare
  // table, which is printed although no node refers to it.
  EXPECT_EQ(std::count_if(spareLines.begin(), spareLines.end(),
                          [](const std::string& line) { return line.rfind("image ptr : ", 0) == 0; }),
            4);

  // An object file's entry type has no name of its own; a null reader dumps
  // nothing.
  ExactBuffer object(smallObject().bytes());
  HcbObjectReader objectReader;
  ASSERT_TRUE(objectReader.open(object.data(), object.size()));
  const std::vector<std::string> objectLines = dumpLines(objectReader, true);
  // Index 4 is read next: the file header takes four lines, so the first entry's type is the
  // fifth. For a type without a name the dump prints its number.
  ASSERT_GE(objectLines.size(), 5u);
  EXPECT_EQ(objectLines[4], "m_Type :520");
  std::ostringstream none;
  dumpHocbIf(nullptr, none);
  EXPECT_TRUE(none.str().empty());
}

}  // namespace
}  // namespace ovn

/*
 * Builds small images with RelocatableImageWriter, lets RelocatableImage turn their stored offsets
 * into addresses, and compares the resulting bytes. An offset counts from the field that holds it.
 * init checks the image and relocates the fields listed in its slots; the separate fix-ups for
 * offset arrays, records and octrees then handle unlisted fields, and need a valid reader. A
 * refused init or fix-up leaves the reader invalid and the bytes as they were, so many tests
 * compare the whole image before and after.
 */
#include "engine/core/relocatable_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/exact_buffer.h"
#include "tests/support/relocatable_image_writer.h"

namespace ovn {
namespace {

using test::ExactBuffer;
using test::ImagePlace;
using test::kEntries;
using test::RelocatableImageWriter;

constexpr std::uint32_t kTypeA = 512;
constexpr std::uint32_t kTypeB = 513;
constexpr std::uint32_t kTypeC = 999;
constexpr std::uint32_t kTag = 0x434F4840;  // "@HOC"

// Copied with memcpy because the offsets used by the tests need not be aligned for a 64-bit
// access.
std::uint64_t read64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void write64(std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint64_t v) { std::memcpy(&bytes[at], &v, 8); }
void write32(std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); }

// A relocated field is 8 bytes wide and holds a plain address, so these comparisons need 64-bit
// pointers.
std::uint64_t address(const std::uint8_t* p) { return reinterpret_cast<std::uint64_t>(p); }

// Entries of types A, B, A, each with a name and 16 bytes of data.
RelocatableImageWriter threeRecords() {
  RelocatableImageWriter w;
  for (std::uint32_t i = 0; i < 3; ++i) {
    // Names and data take blob indices in turn: entry i has its name in blob 2 * i and its data in
    // blob 2 * i + 1. Later tests rely on this when they use blob 4 as the last name and blob 5 as
    // the last data.
    const int name = w.addText("entry" + std::to_string(i));
    const int data = w.addBlob(std::vector<std::uint8_t>(16, static_cast<std::uint8_t>(i + 1)));
    w.addEntry(i == 1 ? kTypeB : kTypeA, name, data);
  }
  return w;
}

// ---- Invalid images ----

TEST(RelocatableImage, DamagedImageLeavesTheReaderInvalidAndTheBytesUntouched) {
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>()> make;
  };
  const RelocatableImageWriter base = threeRecords();
  const auto damaged = [&](std::function<void(std::vector<std::uint8_t>&)> edit) {
    // The edit is copied, since the parameter is gone when the returned function runs; base is
    // held by reference and has to outlive the cases. Each call edits a new copy of the bytes, so
    // one case cannot affect another.
    return [edit, &base] {
      std::vector<std::uint8_t> bytes = base.bytes();
      edit(bytes);
      return bytes;
    };
  };
  // The entry table offset occupies bytes 20 to 23, so 23 bytes are one too few to read it. A slot
  // likewise holds the distance from itself to its field: the value 8 in slot 0 names slot 1, and
  // ~slotOffset(0) leads to the position -1, just before the image.
  const Case cases[] = {
      {"shorter than the entry table offset", [] { return std::vector<std::uint8_t>(23, 0); }},
      {"entry table before the image", damaged([](auto& b) { write32(b, 20, static_cast<std::uint32_t>(-24)); })},
      {"entry table past the end", damaged([](auto& b) { write32(b, 20, static_cast<std::uint32_t>(b.size())); })},
      {"entry table misaligned", damaged([](auto& b) { write32(b, 20, 8); })},
      {"entry count past the end", damaged([&](auto& b) { write32(b, base.entryTableOffset(), 100000); })},
      {"relocation table past the end",
       damaged([&](auto& b) { write32(b, base.entryTableOffset() + 4, static_cast<std::uint32_t>(b.size())); })},
      {"slot count past the end", damaged([&](auto& b) { write32(b, base.relocTableOffset(), 0x10000000); })},
      {"body end past the end", damaged([&](auto& b) { write32(b, base.bodyOffset(), 0xFFFFFF00u); })},
      {"slot naming a field past the end",
       damaged([&](auto& b) { write64(b, base.slotOffset(0), b.size() - base.slotOffset(0) - 4); })},
      {"slot naming a field before the image",
       damaged([&](auto& b) { write64(b, base.slotOffset(0), ~base.slotOffset(0)); })},
      {"slot whose target leaves the image",
       damaged([&](auto& b) { write64(b, base.entryOffset(0) + 16, std::uint64_t{1} << 40); })},
      {"two slots naming one field",
       damaged([&](auto& b) { write64(b, base.slotOffset(1), base.slotOffset(0) + read64(&b[base.slotOffset(0)]) - base.slotOffset(1)); })},
      {"slot naming a slot", damaged([&](auto& b) { write64(b, base.slotOffset(0), 8); })},
      {"slot naming an entry's type and size",
       damaged([&](auto& b) { write64(b, base.slotOffset(0), base.entryOffset(1) - base.slotOffset(0)); })},
      {"slot naming the entry count",
       damaged([&](auto& b) { write64(b, base.slotOffset(0), base.entryTableOffset() - base.slotOffset(0)); })},
      {"entry data larger than the image",
       damaged([&](auto& b) { write32(b, base.entryOffset(2) + 4, static_cast<std::uint32_t>(b.size())); })},
      {"entry name without a terminator",
       damaged([&](auto& b) {
         // Blob 4 is the name of the last entry. Filling from there to the end of the image leaves
         // no zero byte that could end the string.
         std::fill(b.begin() + static_cast<std::ptrdiff_t>(base.offsetOf({4, 0})), b.end(), std::uint8_t{'x'});
       })},
      {"entry data not listed",
       [] {
         RelocatableImageWriter w;
         w.addEntry(kTypeA, RelocatableImageWriter::kNone, w.addBlob(std::vector<std::uint8_t>(8)), false);
         return w.bytes();
       }},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> before = c.make();
    ExactBuffer image(before);
    RelocatableImage reader;
    EXPECT_FALSE(reader.init(image.data(), image.size(), kTag)) << c.what;
    EXPECT_FALSE(reader.isValid()) << c.what;
    EXPECT_EQ(reader.entryCount(), 0u) << c.what;
    EXPECT_EQ(reader.findNthEntry(kTypeA, 0), nullptr) << c.what;
    // Some of the damage sits in the last entry, so init must finish its checks before it
    // relocates anything; an earlier field already changed would show up here.
    EXPECT_EQ(image.bytes(), before) << c.what;
  }
}

TEST(RelocatableImage, FixUpsOnAnInvalidReaderFail) {
  std::vector<std::uint8_t> bytes(64, 0);
  RelocatableImage reader;
  EXPECT_FALSE(reader.relocateOffsetArray(bytes.data(), 1));
  EXPECT_FALSE(reader.relocateRecords(bytes.data(), 1));
  EXPECT_FALSE(reader.relocateOctree(bytes.data()));
  // A fix-up turns a 0 element into its own address, so a word that is still 0 shows that nothing
  // was written.
  EXPECT_EQ(read64(bytes.data()), 0u);
}

// ---- Searches and the relocation pass ----

TEST(RelocatableImage, SearchesFindEntriesByTypePositionAndData) {
  const RelocatableImageWriter w = threeRecords();
  ExactBuffer image(w.bytes());
  RelocatableImage reader;
  ASSERT_TRUE(reader.init(image.data(), image.size(), kTag));
  EXPECT_EQ(reader.tag(), kTag);
  EXPECT_EQ(reader.entryCount(), 3u);

  // The entries follow two 32-bit words, the entry count and the position of the relocation table,
  // hence the 8.
  const auto* entries = reinterpret_cast<const RelocatableImage::Entry*>(reader.entryTable() + 8);
  EXPECT_EQ(reader.findNthEntry(kTypeA, 0), &entries[0]);
  // The position counts entries of the requested type alone, so the second A is the third entry of
  // the table.
  EXPECT_EQ(reader.findNthEntry(kTypeA, 1), &entries[2]);
  EXPECT_EQ(reader.findNthEntry(kTypeB, 0), &entries[1]);
  EXPECT_EQ(reader.findNthEntry(kTypeA, 2), nullptr);
  EXPECT_EQ(reader.findNthEntry(kTypeC, 0), nullptr);

  EXPECT_STREQ(entries[2].name(), "entry2");
  EXPECT_EQ(entries[2].data(), image.data() + w.offsetOf({5, 0}));
  EXPECT_EQ(entries[2].data()[0], 3);
  EXPECT_EQ(reader.findEntryByData(kTypeA, entries[2].data()), &entries[2]);
  EXPECT_EQ(reader.findEntryByData(kTypeA, entries[1].data()), nullptr);  // data of a B entry
  EXPECT_EQ(reader.findEntryByData(kTypeB, entries[1].data()), &entries[1]);
  // init and the static walk over the sections must agree on the end, which here is also the end
  // of the buffer.
  EXPECT_EQ(reader.end(), RelocatableImage::walkSections(image.data(), image.size()));
  EXPECT_EQ(reader.end(), image.data() + image.size());
}

TEST(RelocatableImage, EmptyEntryTableFindsNothing) {
  RelocatableImageWriter w;
  ExactBuffer image(w.bytes());
  RelocatableImage reader;
  ASSERT_TRUE(reader.init(image.data(), image.size(), kTag));
  EXPECT_EQ(reader.entryCount(), 0u);
  EXPECT_EQ(reader.findNthEntry(kTypeA, 0), nullptr);
  EXPECT_EQ(reader.findEntryByData(kTypeA, nullptr), nullptr);
}

TEST(RelocatableImage, SlotsRelocateNonZeroFieldsIncludingBackwardOffsets) {
  RelocatableImageWriter w;
  const int blob = w.addBlob(std::vector<std::uint8_t>(48, 0));
  // In the init pass a listed field of 0 means null and is left alone, unlike in the array and
  // record fix-ups below, where 0 becomes the field's own address.
  w.setWord({blob, 0}, 0);                                      // stays null
  w.addSlot({blob, 0});
  // Stored as the unsigned form of -16: from the field at 32 it leads to 32 - 16 = 16, so the
  // addition has to wrap.
  w.setWord({blob, 32}, static_cast<std::uint64_t>(-16));       // 16 bytes back
  w.addSlot({blob, 32});
  // The last argument lists the field in a slot, so init relocates it. Pointers added with false
  // keep their offset until a fix-up handles them.
  w.addPointer({blob, 40}, {blob, 8}, true);
  w.addEntry(kTypeA, RelocatableImageWriter::kNone, blob);
  ExactBuffer image(w.bytes());
  RelocatableImage reader;
  ASSERT_TRUE(reader.init(image.data(), image.size(), kTag));
  std::uint8_t* data = image.data() + w.offsetOf({blob, 0});
  EXPECT_EQ(read64(data), 0u);
  EXPECT_EQ(read64(data + 32), address(data + 16));
  EXPECT_EQ(read64(data + 40), address(data + 8));
  EXPECT_EQ(reader.findNthEntry(kTypeA, 0)->name(), nullptr);
  EXPECT_EQ(reader.findNthEntry(kTypeA, 0)->data(), data);
}

// ---- Fix-ups ----

TEST(RelocatableImage, RecordsKeepOneAndRelocateEverythingElse) {
  RelocatableImageWriter w;
  const int records = w.addBlob(std::vector<std::uint8_t>(3 * 80, 0));
  w.setWord({records, 0}, 1);    // no attribute: stays 1
  w.setWord({records, 80}, 0);   // becomes the record's own address
  // Records are 80 bytes apart with the word to relocate at their start. The third one points back
  // to byte 8, an offset of 8 - 160 = -152.
  w.addPointer({records, 160}, {records, 8}, false);
  w.addEntry(kTypeA, RelocatableImageWriter::kNone, records);
  ExactBuffer image(w.bytes());
  RelocatableImage reader;
  ASSERT_TRUE(reader.init(image.data(), image.size(), kTag));
  std::uint8_t* data = reader.findNthEntry(kTypeA, 0)->data();
  ASSERT_TRUE(reader.relocateRecords(data, 3));
  EXPECT_EQ(read64(data), 1u);
  EXPECT_EQ(read64(data + 80), address(data + 80));
  EXPECT_EQ(read64(data + 160), address(data + 8));
  // Relocating a field twice would turn its address into garbage.
  EXPECT_FALSE(reader.relocateRecords(data + 80, 1));
  EXPECT_FALSE(reader.isValid());
  EXPECT_EQ(read64(data + 80), address(data + 80));
}

TEST(RelocatableImage, OffsetArrayRelocatesZeroToItsOwnElement) {
  RelocatableImageWriter w;
  const int target = w.addBlob(std::vector<std::uint8_t>(8, 0));
  const int array = w.addBlob(std::vector<std::uint8_t>(16, 0));
  w.addPointer({array, 0}, {target, 0}, false);
  w.addEntry(kTypeA, RelocatableImageWriter::kNone, array);
  ExactBuffer image(w.bytes());
  RelocatableImage reader;
  ASSERT_TRUE(reader.init(image.data(), image.size(), kTag));
  std::uint8_t* data = reader.findNthEntry(kTypeA, 0)->data();
  // A null array or a count of 0 succeeds without marking any field as done, so the real call on
  // the same data can still follow.
  EXPECT_TRUE(reader.relocateOffsetArray(nullptr, 5));
  EXPECT_TRUE(reader.relocateOffsetArray(data, 0));
  ASSERT_TRUE(reader.relocateOffsetArray(data, 2));
  EXPECT_EQ(read64(data), address(image.data() + w.offsetOf({target, 0})));
  EXPECT_EQ(read64(data + 8), address(data + 8));
}

TEST(RelocatableImage, FixUpThatWouldOverwriteStructureOrLeaveTheImageFails) {
  struct Case {
    const char* what;
    std::function<std::uint8_t*(std::uint8_t* image, const RelocatableImageWriter& w)> array;
    std::uint64_t count;
  };
  RelocatableImageWriter w = threeRecords();
  const int free = w.addBlob(std::vector<std::uint8_t>(16, 0));
  // The first word of this blob is a harmless 0 and the second leads 2^40 bytes away. An array
  // starting at the first word therefore fails on its second element, and the first must not have
  // been written by then.
  w.setWord({free, 8}, std::uint64_t{1} << 40);
  const Case cases[] = {
      {"an entry's data field, relocated already", [](std::uint8_t* i, auto& wr) { return i + wr.entryOffset(0) + 16; }, 1},
      {"the entry count", [](std::uint8_t* i, auto& wr) { return i + wr.entryTableOffset(); }, 1},
      {"the slots", [](std::uint8_t* i, auto& wr) { return i + wr.slotOffset(0); }, 1},
      {"past the end", [free](std::uint8_t* i, auto& wr) { return i + wr.offsetOf({free, 8}); }, 2},
      {"a target out of the image", [free](std::uint8_t* i, auto& wr) { return i + wr.offsetOf({free, 0}); }, 2},
      {"an array before the image", [](std::uint8_t* i, auto&) { return i - 8; }, 1},
  };
  for (const Case& c : cases) {
    ExactBuffer image(w.bytes());
    RelocatableImage reader;
    ASSERT_TRUE(reader.init(image.data(), image.size(), kTag)) << c.what;
    // Taken after init, which has itself changed the listed fields.
    const std::vector<std::uint8_t> before = image.bytes();
    EXPECT_FALSE(reader.relocateOffsetArray(c.array(image.data(), w), c.count)) << c.what;
    EXPECT_FALSE(reader.isValid()) << c.what;
    EXPECT_EQ(image.bytes(), before) << c.what;
  }
}

// A root with children in slots 0 and 3; child 0 has a child of its own and
// a table of two triangles (the second element 0); the root's table has one.
struct Octree {
  // A node is 104 bytes: its table count at 0, eight child links from 32 and the table link at 96.
  // Child k is therefore at 32 + 8 * k, which puts slot 3 at 56 and slot 7 at 88. The links are
  // left out of the slots, so relocateOctree has to turn them into addresses.
  RelocatableImageWriter w;
  int root, child0, child3, grandchild, rootTable, childTable, triangles;

  Octree() {
    triangles = w.addBlob(std::vector<std::uint8_t>(2 * 80, 0));
    root = w.addOctreeNode(1);
    child0 = w.addOctreeNode(2);
    child3 = w.addOctreeNode(77);  // no table: its count is never read
    grandchild = w.addOctreeNode(0);
    rootTable = w.addBlob(std::vector<std::uint8_t>(8, 0));
    childTable = w.addBlob(std::vector<std::uint8_t>(16, 0));
    w.linkChild(root, child0, 0);
    w.linkChild(root, child3, 3);
    w.linkChild(child0, grandchild, 7);
    w.setTable(root, rootTable);
    w.setTable(child0, childTable);
    w.addPointer({rootTable, 0}, {triangles, 80}, false);
    w.addPointer({childTable, 0}, {triangles, 0}, false);
    w.addEntry(kTypeB, RelocatableImageWriter::kNone, root);
  }
};

TEST(RelocatableImage, OctreeLinksAndTablesBecomeAddresses) {
  Octree t;
  ExactBuffer image(t.w.bytes());
  RelocatableImage reader;
  ASSERT_TRUE(reader.init(image.data(), image.size(), kTag));
  const auto at = [&](int blob) { return image.data() + t.w.offsetOf({blob, 0}); };
  // This node has no children and no table, so its bytes must stay the same throughout: zero links
  // remain null.
  const std::vector<std::uint8_t> untouchedChild3(at(t.child3), at(t.child3) + 104);
  ASSERT_TRUE(reader.relocateOctree(at(t.root)));
  EXPECT_EQ(read64(at(t.root) + 32), address(at(t.child0)));
  EXPECT_EQ(read64(at(t.root) + 32 + 24), address(at(t.child3)));
  // Child slot 1 of the root is empty and stays null, although a 0 inside a table is relocated.
  EXPECT_EQ(read64(at(t.root) + 40), 0u);
  EXPECT_EQ(read64(at(t.child0) + 32 + 56), address(at(t.grandchild)));
  EXPECT_EQ(read64(at(t.root) + 96), address(at(t.rootTable)));
  EXPECT_EQ(read64(at(t.rootTable)), address(at(t.triangles) + 80));
  EXPECT_EQ(read64(at(t.childTable)), address(at(t.triangles)));
  EXPECT_EQ(read64(at(t.childTable) + 8), address(at(t.childTable) + 8));  // 0 is relocated too
  EXPECT_EQ(std::vector<std::uint8_t>(at(t.child3), at(t.child3) + 104), untouchedChild3);
  // A null root counts as an empty tree: it succeeds and keeps the reader valid.
  EXPECT_TRUE(reader.relocateOctree(nullptr));
  EXPECT_TRUE(reader.isValid());
}

TEST(RelocatableImage, OctreeWithACycleASharedNodeOrAStrayTableIsRefused) {
  struct Case {
    const char* what;
    std::function<void(Octree&)> damage;
  };
  // Each node and each table may be reached once, since a second visit would relocate its fields
  // again; that rules out cycles as well as sharing. The count 2^61 is chosen for its size in
  // bytes: 2^61 * 8 = 2^64 wraps to 0 in 64 bits, so a length check that simply multiplies would
  // let it pass.
  const Case cases[] = {
      {"a node that is its own child", [](Octree& t) { t.w.linkChild(t.grandchild, t.grandchild, 0); }},
      {"a child that links back to the root", [](Octree& t) { t.w.linkChild(t.child3, t.root, 1); }},
      {"two parents of one node", [](Octree& t) { t.w.linkChild(t.child3, t.grandchild, 2); }},
      {"two nodes of one table",
       [](Octree& t) {
         // The grandchild starts with a count of 0, so it gets 1 here to give the shared table an
         // element to relocate.
         t.w.setWord({t.grandchild, 0}, 1);
         t.w.setTable(t.grandchild, t.childTable);
       }},
      {"a node overlapping another", [](Octree& t) { t.w.addPointer({t.child3, 32}, {t.child0, 40}, false); }},
      {"a child past the end", [](Octree& t) { t.w.setWord({t.child3, 40}, 1u << 20); }},
      {"a table longer than the image", [](Octree& t) { t.w.setWord({t.child0, 0}, std::uint64_t{1} << 61); }},
      {"a table element out of the image", [](Octree& t) { t.w.setWord({t.childTable, 8}, ~std::uint64_t{0} << 32); }},
  };
  for (const Case& c : cases) {
    // The damage edits the writer, so each case needs a tree of its own.
    Octree t;
    c.damage(t);
    ExactBuffer image(t.w.bytes());
    RelocatableImage reader;
    ASSERT_TRUE(reader.init(image.data(), image.size(), kTag)) << c.what;
    const std::vector<std::uint8_t> before = image.bytes();
    EXPECT_FALSE(reader.relocateOctree(image.data() + t.w.offsetOf({t.root, 0}))) << c.what;
    EXPECT_FALSE(reader.isValid()) << c.what;
    // The bad link may lie deep in the tree, so the links above it must not have been written
    // before the whole tree was checked.
    EXPECT_EQ(image.bytes(), before) << c.what;
  }
}

}  // namespace
}  // namespace ovn

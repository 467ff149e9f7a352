// Bundles: the directory of named slices, every entry, name and data range
// bounded by the file (wrapping sums rejected), and slices handed to their
// owners' document cores in place.
#include "engine/core/bundle.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/byte_writer.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/json2bin_test_document.h"
#include "tests/support/json2bin_writer.h"

namespace ovn {
namespace {

using test::BundleEntrySpec;
using test::bundleEntryOffset;
using test::ExactBuffer;
using test::TestJson2BinDocument;

// The directory alone: onLoaded only counts.
class ListingBundle : public J2bDirectory {
public:
  // The path only names the bundle in the direct read tests: the bytes are handed to read, and
  // b.j2b is never written.
  explicit ListingBundle(const char* path) : J2bDirectory(path) {}
  void onLoaded() override { ++loadedCalls_; }
  // Stays 0 when a bundle is refused, which lets the loader test check that a failed load never
  // reaches onLoaded.
  int loadedCalls_ = 0;
};

std::vector<std::uint8_t> bytesOf(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// Other tests lean on this shape. The middle entry has no data, so its offset and size can be
// patched on their own, and the six bytes of the last entry end the bundle, so a size of 7 there
// is exactly one byte too many.
std::vector<BundleEntrySpec> threeEntries() {
  return {{"area", bytesOf("AREA-DATA")}, {"empty", {}}, {"gadget", bytesOf("GADGET")}};
}

// Works on its own copy, so the caller's bundle stays intact and calls can be nested to change two
// fields of one bundle. Offset 8 is the entry count; within an entry the name offset is at +0, the
// data offset at +4 and the data size at +8.
std::vector<std::uint8_t> patched(std::vector<std::uint8_t> bytes, std::uint64_t offset, std::uint32_t value) {
  test::ByteWriter writer;
  writer.raw(bytes.data(), bytes.size());
  writer.patchU32(offset, value);
  return writer.bytes();
}

// ---- invalid input ----

TEST(J2bDirectoryRead, DamagedBundlesAreRejectedWithinTheirBytes) {
  const std::vector<std::uint8_t> good = test::writeBundle(threeEntries());
  const std::uint32_t size = static_cast<std::uint32_t>(good.size());
  std::vector<std::uint8_t> badMagic = good;
  // Changes only the case of the fourth letter, so the magic has to match byte for byte. The next
  // copy replaces the byte after the letters, which belongs to the magic as well.
  badMagic[3] = 'm';
  std::vector<std::uint8_t> noNul = good;
  noNul[4] = 'x';
  // A name that runs to the end: the last entry's name is the last bytes.
  std::vector<std::uint8_t> unterminated = test::writeBundle({{"a", bytesOf("x")}});
  // The last byte of this bundle is the data byte 'x'. A name starting there has an offset inside
  // the file but meets no NUL before the end, so the search for the terminator must stop at the
  // bundle's size.
  unterminated = patched(unterminated, bundleEntryOffset(0), static_cast<std::uint32_t>(unterminated.size() - 1));

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The header and each entry take 16 bytes, so one entry needs 32 bytes and 31 is one short. Two
  // cases wrap in 32 bits: (0x0FFFFFFF + 1) x 16 is 2^32 and becomes 0, and 0xFFFFFFF0 + 0x20
  // becomes 0x10. Both results look small enough to fit, so a bounds check done in 32-bit sums
  // would accept them.
  const Case cases[] = {
      {"no bytes", {}},
      {"15 bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 15)},
      {"magic differs", badMagic},
      {"magic without its NUL", noNul},
      {"count 1 in 31 bytes", patched(std::vector<std::uint8_t>(good.begin(), good.begin() + 31), 8, 1)},
      {"(count + 1) x 16 = 2^32", patched(good, 8, 0x0FFFFFFFu)},
      {"count at its maximum", patched(good, 8, 0xFFFFFFFFu)},
      {"data one byte past the end", patched(good, bundleEntryOffset(2) + 8, 7)},
      {"data offset + size wraps", patched(patched(good, bundleEntryOffset(0) + 4, 0xFFFFFFF0u), bundleEntryOffset(0) + 8, 0x20)},
      {"data size at its maximum", patched(good, bundleEntryOffset(1) + 8, 0xFFFFFFFFu)},
      {"data offset past the end", patched(good, bundleEntryOffset(1) + 4, size + 1)},
      {"negative name offset", patched(good, bundleEntryOffset(1), 0xFFFFFFFFu)},
      {"most negative name offset", patched(good, bundleEntryOffset(1), 0x80000000u)},
      {"name offset at the end", patched(good, bundleEntryOffset(1), size)},
      {"name without a NUL", unterminated},
  };
  for (const Case& c : cases) {
    ExactBuffer bytes(c.bytes);
    ListingBundle bundle("b.j2b");
    // Empty input goes in as a null pointer with size 0, so the size has to be checked before the
    // first byte is looked at.
    EXPECT_FALSE(bundle.read(c.bytes.empty() ? nullptr : bytes.data(), bytes.size())) << c.what;
  }
}

TEST(J2bDirectoryRead, EveryCutBundleIsRejected) {
  const std::vector<std::uint8_t> whole = test::writeBundle(threeEntries());
  // Tries each length from 0 to one byte less than the whole. Even the longest cut must fail,
  // because the last entry's data ends the bundle and GADGET is then one byte short.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    ExactBuffer cut(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    ListingBundle bundle("b.j2b");
    EXPECT_FALSE(bundle.read(cut.data(), cut.size())) << length;
  }
}

TEST(J2bDirectoryRead, GettersOutsideTheEntriesGiveNull) {
  ListingBundle bundle("b.j2b");
  // Before any read the directory has no entries, so even index 0 is outside it.
  EXPECT_EQ(bundle.entry(0), nullptr);
  EXPECT_EQ(bundle.entryData(0), nullptr);
  EXPECT_EQ(bundle.findEntry(crc32String("area")), nullptr);
  ExactBuffer bytes(test::writeBundle(threeEntries()));
  ASSERT_TRUE(bundle.read(bytes.data(), bytes.size()));
  EXPECT_NE(bundle.entry(2), nullptr);
  EXPECT_EQ(bundle.entry(3), nullptr);
  EXPECT_EQ(bundle.findEntry(crc32String("missing")), nullptr);
  // Read directly, the core holds no loaded bytes to slice.
  EXPECT_EQ(bundle.entryData(0), nullptr);
}

// ---- stated values ----

TEST(J2bDirectoryRead, EntriesAreListedByNameIdInFileOrder) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> names;
  };
  test::ByteWriter header;
  // Builds the 16 bytes by hand: five of magic, three of filling, the count at offset 8 and four
  // more of filling.
  header.text("j2bM", true).fill(3, 0xCC).u32(0).fill(4, 0xCC);  // unread bytes are not checked
  // Filled in by the writer with the place of each data slice, which gives the offset checks below
  // a value that does not come from the reader.
  test::BundleLayout layout;
  std::vector<std::uint8_t> twins = test::writeBundle({{"twin", bytesOf("1")}, {"twin", bytesOf("22")}}, &layout);
  const Case cases[] = {
      {"a 16-byte bundle without entries", header.bytes(), {}},
      {"three entries, one empty", test::writeBundle(threeEntries()), {"area", "empty", "gadget"}},
      {"two entries of one name", twins, {"twin", "twin"}},
      {"an empty name", test::writeBundle({{"", bytesOf("z")}}), {""}},
  };
  for (const Case& c : cases) {
    ExactBuffer bytes(c.bytes);
    ListingBundle bundle("b.j2b");
    ASSERT_TRUE(bundle.read(bytes.data(), bytes.size())) << c.what;
    ASSERT_EQ(bundle.entryCount(), c.names.size()) << c.what;
    // The directory is compared by name id, so the expected names are hashed in the same way, the
    // empty name included.
    for (std::uint32_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(bundle.entry(i)->nameId, crc32String(c.names[i].c_str()));
  }
  // Of two entries with one name, the first is found; both keep their data.
  ExactBuffer bytes(twins);
  ListingBundle bundle("b.j2b");
  ASSERT_TRUE(bundle.read(bytes.data(), bytes.size()));
  EXPECT_EQ(bundle.findEntry(crc32String("twin")), bundle.entry(0));
  EXPECT_EQ(bundle.entry(0)->dataOffset, layout.data[0]);
  EXPECT_EQ(bundle.entry(1)->dataOffset, layout.data[1]);
  EXPECT_EQ(bundle.entry(1)->dataSize, 2u);
}

TEST(J2bDirectoryRead, DataMayEndExactlyAtTheEndOfTheBundle) {
  const std::vector<std::uint8_t> good = test::writeBundle(threeEntries());
  ExactBuffer bytes(good);
  ListingBundle bundle("b.j2b");
  ASSERT_TRUE(bundle.read(bytes.data(), bytes.size()));
  ASSERT_EQ(bundle.entryCount(), 3u);
  // One operand is widened first because both fields are 32 bits wide, and their sum could wrap to
  // a value that looks right.
  EXPECT_EQ(std::uint64_t{bundle.entry(2)->dataOffset} + bundle.entry(2)->dataSize, good.size());
  // An empty entry at the very end is inside too.
  ExactBuffer atEnd(patched(good, bundleEntryOffset(1) + 4, static_cast<std::uint32_t>(good.size())));
  // A data offset equal to the bundle's size is accepted when the data size is 0. One more, size +
  // 1, is among the refused cases above, so the two tests pin the limit from both sides.
  ListingBundle second("b.j2b");
  EXPECT_TRUE(second.read(atEnd.data(), atEnd.size()));
}

// ---- through the loader ----

using BundleFiles = test::LoaderFixture;

TEST_F(BundleFiles, DamagedBundleFailsTheLoadWithANotice) {
  // The wrapping count again, this time from a file, to show that a refusal by read becomes a
  // failed load.
  ASSERT_TRUE(write("data/wrapped.j2b", patched(test::writeBundle(threeEntries()), 8, 0x0FFFFFFFu)));
  test::LH_TestCore<ListingBundle> handle;
  EXPECT_EQ(handle.loadSync("data/wrapped.j2b", 0), LOAD_STATE_FAILED);
  EXPECT_TRUE(hasNotice("LoadError: data/wrapped.j2b"));
  // The core still exists after the failure and can be asked about its state; only onLoaded was
  // skipped.
  ASSERT_NE(handle.get(), nullptr);
  EXPECT_EQ(handle.get()->loadedCalls_, 0);
}

// An owner of the gadget data's shape: slices of known names become
// document cores of their kind over the bundle's bytes; unknown names and
// empty entries are skipped.
class OwningBundle : public J2bDirectory {
public:
  static constexpr std::int32_t kNoKind = -1;
  // The bundle owns the document: onLoaded creates it and the destructor destroys it.
  struct Owned {
    std::int32_t kind;
    TestJson2BinDocument* document;
  };

  explicit OwningBundle(const char* path) : J2bDirectory(path) {}
  ~OwningBundle() override {
    // The documents were built by placement new in blocks from the engine's allocator, so a plain
    // delete would not match how they were made.
    for (const Owned& owned : owned_) LoadCore::destroy(owned.document);
  }

  static std::int32_t kindOf(std::uint32_t nameId) {
    if (nameId == crc32String("area")) return 0;
    if (nameId == crc32String("gadget")) return 1;
    return kNoKind;
  }

  void onLoaded() override {
    // Walks the directory in file order, so owned_ keeps that order with the skipped entries left
    // out.
    for (std::uint32_t i = 0; i < entryCount(); ++i) {
      const J2bEntry* listed = entry(i);
      const std::int32_t kind = kindOf(listed->nameId);
      if (listed->dataSize == 0 || kind == kNoKind) continue;
      void* block = memory::allocateFrom(sizeof(TestJson2BinDocument), "TestJson2BinDocument",
                                         memory::getCurrentAllocator());
      ASSERT_NE(block, nullptr);
      // Area documents have one 64-byte record and a block; gadget documents
      // three 72-byte records and two blocks.
      auto* document = kind == 0 ? new (block) TestJson2BinDocument(path(), 1, 64, 1)
                                 : new (block) TestJson2BinDocument(path(), 2, 72, 2);
      // The slice has to be handed over before process, which parses it. entryData gives bytes
      // here because the bundle came through the loader; after a direct read it would be null.
      document->takeSlice(entryData(i), listed->dataSize);
      document->process();
      // Kept whether or not the parse succeeded, so that a failed document is still destroyed with
      // the bundle and its state can be inspected.
      owned_.push_back({kind, document});
    }
  }

  std::vector<Owned> owned_;
};

TEST_F(BundleFiles, SlicesOfKnownNamesBecomeDocumentsReadInPlace) {
  // The header kind, record size and number of blocks in both specs repeat what OwningBundle
  // passes to the document constructors: 1, 64 and 1 for area, 2, 72 and 2 for gadget. Change them
  // together, or the documents no longer fit their readers.
  test::Json2BinSpec area;
  area.headerKind = 1;
  area.headerRecordSize = 64;
  area.headerRecords = {test::json2binRecord({5})};
  area.blocks = {test::Json2BinBlockSpec{8, 2, {}, test::json2binRecord({1, 2})}};
  area.strings = {"area_text"};
  test::Json2BinSpec gadget;
  gadget.headerKind = 2;
  gadget.headerRecordSize = 72;
  gadget.headerRecords = {test::json2binRecord({1}), test::json2binRecord({2}), test::json2binRecord({3})};
  gadget.blocks = {test::Json2BinBlockSpec{4, 1, {}, {}}, test::Json2BinBlockSpec{0, 0, {}, {}}};
  gadget.wideStrings = {u"gadget"};
  std::vector<std::uint8_t> damaged = test::writeJson2Bin(area);
  ASSERT_FALSE(damaged.empty());
  damaged.pop_back();

  test::BundleLayout layout;
  // Five entries give three documents: the first area parses, the unknown name is skipped, the cut
  // area is kept as failed, the empty gadget is skipped and the last gadget parses. The indices 0,
  // 1 and 2 used below follow from this order.
  const std::vector<std::uint8_t> bytes = test::writeBundle({{"area", test::writeJson2Bin(area)},
                                                             {"unknown", test::writeJson2Bin(area)},
                                                             {"area", damaged},
                                                             {"gadget", {}},
                                                             {"gadget", test::writeJson2Bin(gadget)}},
                                                            &layout);
  ASSERT_TRUE(write("data/stage.j2b", bytes));
  test::LH_TestCore<OwningBundle> handle;
  ASSERT_EQ(handle.loadSync("data/stage.j2b", 0), LOAD_STATE_READY);
  OwningBundle* bundle = handle.get();
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->entryCount(), 5u);
  ASSERT_EQ(bundle->owned_.size(), 3u);

  const std::vector<OwningBundle::Owned>& owned = bundle->owned_;
  EXPECT_EQ(owned[0].kind, 0);
  EXPECT_EQ(owned[1].kind, 0);
  EXPECT_EQ(owned[2].kind, 1);
  TestJson2BinDocument* areaDocument = owned[0].document;
  EXPECT_EQ(areaDocument->state(), LOAD_STATE_READY);
  EXPECT_EQ(areaDocument->loadedCalls_, 1);
  EXPECT_EQ(areaDocument->document(), handle.getData() + layout.data[0]);  // not copied
  EXPECT_EQ(areaDocument->headerRecord(0)[0], 5);
  EXPECT_STREQ(areaDocument->string(0), "area_text");

  TestJson2BinDocument* gadgetDocument = owned[2].document;
  EXPECT_EQ(gadgetDocument->state(), LOAD_STATE_READY);
  EXPECT_EQ(gadgetDocument->headerCount(), 3u);
  EXPECT_EQ(gadgetDocument->headerRecord(2)[0], 3);
  EXPECT_EQ(std::u16string(gadgetDocument->wideString(0)), u"gadget");

  // A cut slice fails its own document, not the bundle: its parse stays
  // inside the slice although the bundle's zero padding and bytes follow it.
  EXPECT_EQ(owned[1].document->state(), LOAD_STATE_FAILED);
  EXPECT_EQ(owned[1].document->loadedCalls_, 0);
}

}  // namespace
}  // namespace ovn

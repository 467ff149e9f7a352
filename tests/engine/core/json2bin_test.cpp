// json2bin documents: sections found at their stated offsets, every part
// bounded by the document (cut and wrapping documents rejected without a
// read past their end), and owners' records turned into addresses once.
#include "engine/core/json2bin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/byte_writer.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/json2bin_test_document.h"
#include "tests/support/json2bin_writer.h"

namespace ovn {
namespace {

using test::ExactBuffer;
using test::Json2BinBlockSpec;
using test::Json2BinLayout;
using test::Json2BinSpec;
using test::TestJson2BinDocument;

std::vector<std::uint8_t> bytesOf(std::initializer_list<std::uint8_t> list) { return list; }

// A document with every section in use: three kind-2 records of 64 bytes,
// two blocks (one with extra bytes), both pools.
Json2BinSpec fullSpec(std::int32_t kind) {
  // For kind 0 the first block's head is at 20, so its elements start at 20 + 16 + 3 = 39. The
  // three extra bytes thus put 8-byte elements on an odd offset, which readers of elements must
  // allow for.
  Json2BinSpec spec;
  spec.headerKind = kind;
  spec.headerRecordSize = 64;
  spec.headerRecords = {test::json2binRecord({1, 2}), test::json2binRecord({3}), test::json2binRecord({4})};
  spec.blocks = {Json2BinBlockSpec{8, 3, bytesOf({9, 9, 9}), test::json2binRecord({10, 11, 12})},
                 Json2BinBlockSpec{2, 2, {}, bytesOf({1, 2, 3, 4})}};
  spec.strings = {"alpha", "", "gamma"};
  spec.wideStrings = {u"\u4f60\u597d", u"x"};
  return spec;
}

// The state expected both before a first parse and after a failed one: sections that were found
// before the failure must not stay visible.
void expectEmpty(const Json2BinCore& document) {
  EXPECT_EQ(document.document(), nullptr);
  EXPECT_EQ(document.headerCount(), 0u);
  EXPECT_EQ(document.headerRecord(0), nullptr);
  EXPECT_EQ(document.parsedBlockCount(), 0u);
  EXPECT_EQ(document.stringCount(), 0u);
  EXPECT_EQ(document.wideStringCount(), 0u);
}

// ---- invalid input ----

TEST(Json2BinDocument, MissingMagicOrNoBytesIsRejected) {
  TestJson2BinDocument document("doc.bin");
  EXPECT_FALSE(document.parse(nullptr, 0));
  for (const std::string& start : {std::string(""), std::string("json2bi"), std::string("JSON2BIN"),
                                   std::string("json2biN") + std::string(24, '\0')}) {
    // The comparison is case sensitive and covers all eight letters: "json2bi" lacks the last one
    // and "json2biN" has it in the wrong case.
    ExactBuffer bytes(std::vector<std::uint8_t>(start.begin(), start.end()));
    EXPECT_FALSE(document.parse(bytes.data(), bytes.size())) << start;
    expectEmpty(document);
  }
}

TEST(Json2BinDocument, EveryCutDocumentIsRejectedWithinItsBytes) {
  for (std::int32_t kind : {0, 1, 2}) {
    const std::vector<std::uint8_t> whole = test::writeJson2Bin(fullSpec(kind));
    TestJson2BinDocument document("doc.bin", kind, 64, 2);
    ExactBuffer complete(whole);
    // Parsing the whole document first proves that it is valid, so the failures below come from
    // the cut alone. It also leaves the object filled, so the first cut must clear the earlier
    // result.
    ASSERT_TRUE(document.parse(complete.data(), complete.size())) << kind;
    // Each prefix in a block of exactly its size: a read past it is caught.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      ExactBuffer cut(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
      EXPECT_FALSE(document.parse(cut.data(), cut.size())) << "kind " << kind << " length " << length;
      expectEmpty(document);
    }
  }
}

TEST(Json2BinDocument, CountsAndSizesThatWrapIn32BitsAreRejected) {
  Json2BinLayout layout;
  // The writer reports where it placed the sections, so the patches below hit the intended words
  // without repeating the layout rules here.
  const std::vector<std::uint8_t> whole = test::writeJson2Bin(fullSpec(2), &layout);
  const std::uint64_t head0 = layout.blockHeads[0];
  struct Case {
    const char* what;
    std::uint64_t offset;
    std::uint32_t value;
  };
  // Each value breaks a size that looks harmless in 32 bits. 0x40000000 records of 64 bytes make
  // 2^36, which wraps to 0. An extra length of 0xFFFFFFF0 acts as -16 and would step back over the
  // block's own 16-byte head. The head holds the element size at +4, the count at +8 and the extra
  // length at +12.
  const Case cases[] = {
      {"record count x 64 = 2^36", 16, 0x40000000u},
      {"record count at its maximum", 16, 0xFFFFFFFFu},
      {"extra length wraps the position", head0 + 12, 0xFFFFFFF0u},
      {"element size x count = 2^32", head0 + 4, 0x10000u},  // with the count patched below
      {"element size wraps the position", head0 + 4, 0xFFFFFFFFu},
      {"string count beyond the bytes", layout.stringPool + 4, 0xFFFFFFFFu},
      {"wide count beyond the bytes", layout.widePool + 4, 0x80000001u},
      {"wide count one too many", layout.widePool + 4, 3u},
  };
  for (const Case& c : cases) {
    test::ByteWriter damaged;
    damaged.raw(whole.data(), whole.size());
    damaged.patchU32(c.offset, c.value);
    // This case needs two damaged words: 0x10000 times 0x10000 is 2^32, which wraps to 0 and would
    // pass as a block without elements.
    if (c.offset == head0 + 4 && c.value == 0x10000u) damaged.patchU32(head0 + 8, 0x10000u);
    ExactBuffer bytes(damaged.bytes());
    TestJson2BinDocument document("doc.bin", 2, 64, 2);
    EXPECT_FALSE(document.parse(bytes.data(), bytes.size())) << c.what;
    expectEmpty(document);
  }
}

TEST(Json2BinDocument, MoreBlocksThanTheDocumentHoldsAreRejected) {
  ExactBuffer bytes(test::writeJson2Bin(fullSpec(0)));
  // The number of blocks comes from the owner and not from the bytes. Asking for three where two
  // were written must fail, even though the document itself is intact.
  TestJson2BinDocument tooMany("doc.bin", 0, 0, 3);
  EXPECT_FALSE(tooMany.parse(bytes.data(), bytes.size()));
  TestJson2BinDocument huge("doc.bin", 0, 0, 0xFFFFFFFFu);
  EXPECT_FALSE(huge.parse(bytes.data(), bytes.size()));
  expectEmpty(huge);
}

TEST(Json2BinDocument, GettersOutsideTheSectionsGiveNull) {
  TestJson2BinDocument fresh("doc.bin", 2, 64, 2);
  expectEmpty(fresh);
  EXPECT_EQ(fresh.block(0), nullptr);
  EXPECT_EQ(fresh.element(0, 0), nullptr);
  EXPECT_EQ(fresh.string(0), nullptr);
  EXPECT_EQ(fresh.wideString(0), nullptr);

  Json2BinSpec spec = fullSpec(2);
  // Says it has five elements of size zero, so index 0 is below the count and yet there is nothing
  // to point at.
  spec.blocks.push_back(Json2BinBlockSpec{0, 5, {}, {}});
  ExactBuffer bytes(test::writeJson2Bin(spec));
  TestJson2BinDocument document("doc.bin", 2, 64, 3);
  ASSERT_TRUE(document.parse(bytes.data(), bytes.size()));
  EXPECT_NE(document.headerRecord(2), nullptr);
  EXPECT_EQ(document.headerRecord(3), nullptr);
  EXPECT_EQ(document.block(3), nullptr);
  EXPECT_NE(document.element(0, 2), nullptr);
  EXPECT_EQ(document.element(0, 3), nullptr);
  EXPECT_EQ(document.element(2, 0), nullptr);  // counted, but no elements
  EXPECT_EQ(document.element(9, 0), nullptr);
  EXPECT_EQ(document.string(3), nullptr);
  // Indices are 64 bits wide because owners pass on values stored in their records; the largest
  // one must be refused like a near miss.
  EXPECT_EQ(document.string(~std::uint64_t{0}), nullptr);
  EXPECT_EQ(document.wideString(2), nullptr);
}

// ---- stated values ----

TEST(Json2BinDocument, SectionsStartWhereTheHeaderKindPutsThem) {
  // The first block head follows the end of the records, rounded up to a multiple of 4, plus one
  // 4-byte word. Records begin at 16, or at 32 for kind 2, so kind 2 without records gives 32 + 4
  // = 36, and kind 0 gives 16 + 4 = 20.
  struct Case {
    std::int32_t kind;
    std::uint32_t recordSize;
    std::uint32_t records;        // written (kind 2)
    std::uint32_t headerCount;    // parsed
    std::uint64_t firstRecord;
    std::uint64_t firstBlockHead;
  };
  const Case cases[] = {
      {0, 64, 0, 0, 16, 20},
      {1, 64, 1, 1, 16, 84},   // records 16..79, unread word at 80
      {2, 72, 3, 3, 32, 252},  // records 32..247, unread word at 248
      {2, 72, 0, 0, 32, 36},
      {1, 6, 1, 1, 16, 28},    // 22 rounds up to 24
      {7, 64, 0, 0, 16, 20},   // an unknown kind has no records
  };
  for (const Case& c : cases) {
    Json2BinSpec spec;
    spec.headerKind = c.kind;
    spec.headerRecordSize = c.recordSize;
    spec.headerRecords.assign(c.records, test::json2binRecord({7}));
    spec.blocks = {Json2BinBlockSpec{4, 2, {}, bytesOf({1, 0, 0, 0, 2, 0, 0, 0})}};
    ExactBuffer bytes(test::writeJson2Bin(spec));
    TestJson2BinDocument document("doc.bin", c.kind, c.recordSize, 1);
    ASSERT_TRUE(document.parse(bytes.data(), bytes.size())) << c.kind << "/" << c.recordSize;
    EXPECT_EQ(document.headerCount(), c.headerCount);
    // Without records headerRecord(0) is null, and no offset can be taken from it.
    if (c.headerCount) {
      EXPECT_EQ(document.headerRecord(0) - bytes.data(), static_cast<std::ptrdiff_t>(c.firstRecord));
    }
    ASSERT_EQ(document.parsedBlockCount(), 1u);
    // A head is 16 bytes long, and this block has no extra bytes, so its elements follow at once.
    EXPECT_EQ(document.block(0)->elements - bytes.data(), static_cast<std::ptrdiff_t>(c.firstBlockHead + 16));
    // Elements are 4 bytes apart, so the second one starts at the fifth byte, which holds 2.
    EXPECT_EQ(document.element(0, 1)[0], 2);
  }
}

TEST(Json2BinDocument, BlocksWithoutElementsKeepTheirCountsAndSkipOnlyTheirExtraBytes) {
  Json2BinSpec spec;
  // A block has no element address when either its size or its count is zero, but both numbers are
  // kept as stored. The 12 extra bytes of the first block must still be skipped, or the next head
  // would be read from the filler.
  spec.blocks = {Json2BinBlockSpec{0, 5, std::vector<std::uint8_t>(12, 0xEE), {}},
                 Json2BinBlockSpec{8, 0, {}, {}},
                 Json2BinBlockSpec{4, 3, bytesOf({1, 2, 3, 4, 5}), bytesOf({0xA0, 0, 0, 0, 0xA1, 0, 0, 0, 0xA2})}};
  spec.strings = {"after"};
  ExactBuffer bytes(test::writeJson2Bin(spec));
  TestJson2BinDocument document("doc.bin", 0, 0, 3);
  ASSERT_TRUE(document.parse(bytes.data(), bytes.size()));
  ASSERT_EQ(document.parsedBlockCount(), 3u);
  // Heads at 20, 48 (after the 12 extra bytes) and 64; the third block's
  // elements follow its 5 extra bytes at 85.
  EXPECT_EQ(document.block(0)->elementSize, 0u);
  EXPECT_EQ(document.block(0)->elementCount, 5u);
  EXPECT_EQ(document.block(0)->elements, nullptr);
  EXPECT_EQ(document.block(1)->elementSize, 8u);
  EXPECT_EQ(document.block(1)->elementCount, 0u);
  EXPECT_EQ(document.block(1)->elements, nullptr);
  EXPECT_EQ(document.block(2)->elements - bytes.data(), 85);
  // The third element lies two steps of 4 past 85, at 93.
  EXPECT_EQ(*document.element(2, 2), 0xA2);
  ASSERT_EQ(document.stringCount(), 1u);
  // Reading the right text shows that the position was still correct after all three blocks.
  EXPECT_STREQ(document.string(0), "after");
}

TEST(Json2BinDocument, PoolsListTheirTextsInOrder) {
  struct Case {
    std::vector<std::string> strings;
    std::vector<std::u16string> wide;
  };
  const Case cases[] = {
      {{}, {u"wide", u""}},                 // wide count read at the next multiple of 4, plus 4
      {{"a", "", "three"}, {}},
      {{"xyz"}, {u"\u65e5\u672c", u"\U0001F600"}},  // a surrogate pair is two units
      {{}, {}},
  };
  for (const Case& c : cases) {
    Json2BinSpec spec;
    spec.strings = c.strings;
    spec.wideStrings = c.wide;
    Json2BinLayout layout;
    ExactBuffer bytes(test::writeJson2Bin(spec, &layout));
    TestJson2BinDocument document("doc.bin");
    ASSERT_TRUE(document.parse(bytes.data(), bytes.size()));
    ASSERT_EQ(document.stringCount(), c.strings.size());
    for (std::uint32_t i = 0; i < c.strings.size(); ++i) {
      // Comparing addresses shows that the texts are not copied, so the document's bytes must
      // outlive any use of them.
      EXPECT_EQ(document.string(i), reinterpret_cast<const char*>(bytes.data() + layout.strings[i]));  // in place
      EXPECT_EQ(document.string(i), c.strings[i]);
    }
    ASSERT_EQ(document.wideStringCount(), c.wide.size());
    for (std::uint32_t i = 0; i < c.wide.size(); ++i) {
      // Wide texts are compared by content alone; this does not pin down where they are stored.
      EXPECT_EQ(std::u16string(document.wideString(i)), c.wide[i]);
    }
    // An empty string pool still takes 8 bytes: its count sits at +4, and the wide pool starts
    // right after it.
    if (c.strings.empty()) {
      EXPECT_EQ(layout.widePool, layout.stringPool + 8);
    }
  }
}

// ---- through the loader ----

// An owner of the usual shape: one 24-byte header record {element index,
// element count, text index} whose indices onLoaded turns into addresses.
class IndexedDocument : public Json2BinCore {
public:
  explicit IndexedDocument(const char* path) : Json2BinCore(path) {}
  std::uint32_t blockCount() const override { return 1; }
  std::int32_t headerKind() const override { return 1; }
  std::uint32_t headerRecordSize() const override { return 24; }
  // Overwrites the 8-byte indices at offsets 0 and 16 with addresses in the same bytes; the count
  // at offset 8 stays. It must run once per load, because a second run would take the stored
  // addresses for indices. An index out of range becomes null, as the getters return null for it.
  bool onLoaded() override {
    ++loadedCalls_;
    std::uint8_t* record = headerRecord(0);
    std::uint64_t elementIndex = 0;
    std::uint64_t textIndex = 0;
    std::memcpy(&elementIndex, record, 8);
    std::memcpy(&textIndex, record + 16, 8);
    // The local variable has the same name as the method, so the call needs this-> to reach it.
    const void* element = this->element(0, elementIndex);
    const void* text = string(textIndex);
    std::memcpy(record, &element, sizeof element);
    std::memcpy(record + 16, &text, sizeof text);
    return true;
  }
  int loadedCalls_ = 0;
};

using Json2BinFiles = test::LoaderFixture;

// With both indices at 1 the record leads to the element 101 and the text "one". The element count
// of 2 is stored, but onLoaded() does not check the index against it.
std::vector<std::uint8_t> indexedDocument(std::uint64_t elementIndex, std::uint64_t textIndex) {
  Json2BinSpec spec;
  spec.headerKind = 1;
  spec.headerRecordSize = 24;
  spec.headerRecords = {test::json2binRecord({elementIndex, 2, textIndex})};
  spec.blocks = {Json2BinBlockSpec{8, 3, {}, test::json2binRecord({100, 101, 102})}};
  spec.strings = {"zero", "one"};
  return test::writeJson2Bin(spec);
}

TEST_F(Json2BinFiles, DamagedDocumentsFailTheLoadWithANotice) {
  std::vector<std::uint8_t> noMagic = indexedDocument(1, 1);
  noMagic[0] = 'J';
  std::vector<std::uint8_t> cut = indexedDocument(1, 1);
  cut.pop_back();
  std::vector<std::uint8_t> wrapping = indexedDocument(1, 1);
  // The block head is at 16 + 24 + 4 = 44, so the element size is at 48 and the count at 52.
  // Values are little-endian: clearing the lowest byte and setting the third to 1 turns 8 and 3
  // into 0x10000 each.
  wrapping[16 + 24 + 4 + 4] = 0;  // element size 0x10000 x count 0x10000
  wrapping[16 + 24 + 4 + 6] = 1;
  wrapping[16 + 24 + 4 + 8] = 0;
  wrapping[16 + 24 + 4 + 10] = 1;
  struct Case {
    const char* path;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{"data/no_magic.bin", noMagic}, {"data/cut.bin", cut}, {"data/wrapping.bin", wrapping}};
  for (const Case& c : cases) {
    ASSERT_TRUE(write(c.path, c.bytes));
    test::LH_TestCore<IndexedDocument> handle;
    EXPECT_EQ(handle.loadSync(c.path, 0), LOAD_STATE_FAILED) << c.path;
    EXPECT_TRUE(hasNotice(std::string("LoadError: ") + c.path)) << c.path;
    // A failed load still leaves the object in place, but empty and without a call to onLoaded(),
    // so a caller must look at the state and not just at the pointer.
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_EQ(handle.get()->loadedCalls_, 0);
    EXPECT_EQ(handle.get()->parsedBlockCount(), 0u);
  }
}

TEST_F(Json2BinFiles, OnLoadedTurnsStoredIndicesIntoAddressesOnceBeforeReady) {
  ASSERT_TRUE(write("data/indexed.bin", indexedDocument(1, 1)));
  test::LH_TestCore<IndexedDocument> handle;
  handle.load("data/indexed.bin");
  test::LH_TestCore<IndexedDocument> second;
  // Requested before settle() lets the first load finish, so both handles wait for the same object
  // and onLoaded() must still run just once.
  second.load("data/indexed.bin");  // shares the core
  settle();
  ASSERT_EQ(handle.getState(), LOAD_STATE_READY);
  IndexedDocument* document = handle.get();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(second.get(), document);
  EXPECT_EQ(document->loadedCalls_, 1);
  EXPECT_EQ(document->document(), handle.getData());

  const std::uint8_t* record = document->headerRecord(0);
  const std::uint8_t* element = nullptr;
  const char* text = nullptr;
  // The record now holds addresses where the file had indices, so they are copied out as pointers.
  std::memcpy(&element, record, sizeof element);
  std::memcpy(&text, record + 16, sizeof text);
  ASSERT_NE(element, nullptr);
  std::uint64_t value = 0;
  std::memcpy(&value, element, 8);
  EXPECT_EQ(value, 101u);
  EXPECT_STREQ(text, "one");
}

TEST_F(Json2BinFiles, IndicesOutsideTheirSectionsBecomeNullAddresses) {
  // Three elements give valid indices 0 to 2, so 3 is the first one outside.
  ASSERT_TRUE(write("data/outside.bin", indexedDocument(3, 0xFFFFFFFFFFFFFFFFull)));
  test::LH_TestCore<IndexedDocument> handle;
  // Bad indices do not fail the load: the sections are intact, and users of the record have to
  // check for null.
  ASSERT_EQ(handle.loadSync("data/outside.bin", 0), LOAD_STATE_READY);
  const std::uint8_t* record = handle.get()->headerRecord(0);
  // Both pointers start out non-null, so the nulls found below can only have come from the record.
  const void* element = &record;
  const void* text = &record;
  std::memcpy(&element, record, sizeof element);
  std::memcpy(&text, record + 16, sizeof text);
  EXPECT_EQ(element, nullptr);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
}  // namespace ovn

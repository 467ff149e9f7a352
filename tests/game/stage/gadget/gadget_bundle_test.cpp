// Gadget bundles and kinds: the kind-name table and which kinds have
// holders, the factory over a whole bundle read by the loader (one gadget
// per record, in record order, named by the record), reading and relocating
// a kind's records in place, and the refusals: indices outside their pool or
// table, shared or misaligned entry data, a directory past the file's end.
#include <cstring>

#include "engine/core/tagged_object.h"
#include "game/stage/gadget/gadget_binary_data.h"
#include "game/stage/gadget/gadget_j2b_bundle.h"
#include "game/stage/gadget/gadget_kind.h"
#include "tests/game/stage/gadget/gadget_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test {
namespace {

using ovn::test::GadgetBlobSpec;
using ovn::test::GadgetRecordWriter;

// A blob of kind's record size and empty tables: one record per name (text
// i is name i).
std::vector<std::uint8_t> namedBlob(std::int32_t kind, const std::vector<std::string>& names) {
  GadgetBlobSpec spec;
  // The record size and the number of tables come from the kind's own layout, so the blob fits
  // what the kind expects. The kind must have a layout, since the pointer is used unchecked. An
  // empty list of names gives a blob without records or texts.
  spec.recordSize = gadgetRecordLayout(kind)->recordSize;
  spec.tables.resize(gadgetRecordLayout(kind)->tableCount);
  spec.texts = names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    GadgetRecordWriter record(spec.recordSize);
    record.u64(0, i);  // every other text field points at text 0 too
    spec.records.push_back(record.bytes());
  }
  return ovn::test::writeGadgetBlob(spec);
}

template <class T>
T fieldAt(const std::uint8_t* record, std::uint32_t offset) {
  // Copying the bytes reads a field at any offset whatever its alignment. With a pointer type as T
  // it reads a reference that has already been relocated.
  T value{};
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// A holder of kind over blob (kept alive by the caller), stepped once.
struct SteppedHolder {
  // The holder rewrites the blob in place, so the blob is taken as a changeable reference and must
  // outlive this struct. The source has to be set before the step that reads it. The struct owns
  // the holder and must not be copied, or it would be destroyed twice.
  SteppedHolder(std::int32_t kind, std::vector<std::uint8_t>& blob)
      : holder(createGadgetKindData(kind, "resource/common/gadget/t.gdt")) {
    holder->setSource(blob.data(), static_cast<std::uint32_t>(blob.size()));
    holder->step();
  }
  ~SteppedHolder() { ovn::memory::destroyTagged(holder); }
  ovn::LoadState state() const { return holder->core()->state(); }
  GadgetKindData* holder;
};

// The loop starts at -1 and includes kGadgetKindLimit, so the values just outside the range are
// tried on both sides. A name must lead back to its own kind, and having a name is counted apart
// from having a holder.
TEST(GadgetKinds, NamesFindTheirKindsAndOnlyEighteenKindsHaveHolders) {
  int named = 0;
  for (std::int32_t kind = -1; kind <= kGadgetKindLimit; ++kind) {
    const char* name = gadgetKindName(kind);
    if (name) {
      ++named;
      EXPECT_EQ(findGadgetKind(ovn::crc32String(name)), kind) << name;
    }
    // These six kinds are the ones inside the range for which the factory returns null. A kind
    // that gains a holder has to leave this list, or its check fails.
    const bool holder = kind >= 0 && kind < kGadgetKindLimit && kind != 2 && kind != 5 && kind != 8 && kind != 11 &&
                        kind != 13 && kind != 17;
    GadgetKindData* data = createGadgetKindData(kind, "b");
    EXPECT_EQ(data != nullptr, holder) << kind;
    if (data) {
      EXPECT_EQ(data->kind(), kind);
      // A holder without bytes answers like an empty one: no records, and null for index 0.
      EXPECT_EQ(data->getRecordCount(), 0u);
      EXPECT_EQ(data->getRecord(0), nullptr);
      EXPECT_TRUE(data->isPending());  // queued until given its bytes
    }
    ovn::memory::destroyTagged(data);
  }
  EXPECT_EQ(named, 22);
  // Names are compared by their id, so they must match exactly. Lower case or a trailing blank
  // gives a different id and no kind.
  EXPECT_EQ(findGadgetKind(ovn::crc32String("check_collision")), -1);
  EXPECT_EQ(findGadgetKind(ovn::crc32String("WARP_HOLE ")), -1);
}

// A blob with no records is a success, not a failure: the holder becomes ready with a count of 0.
// The second half follows one record whose three lists refer to two tables of different element
// sizes.
TEST(GadgetParamRecords, AnEmptyBlobReadsAndAWarpHoleRelocatesIntoBothTables) {
  std::vector<std::uint8_t> empty = namedBlob(kGadgetWarpHole, {});
  SteppedHolder none(kGadgetWarpHole, empty);
  EXPECT_EQ(none.state(), ovn::LOAD_STATE_READY);
  EXPECT_EQ(none.holder->getRecordCount(), 0u);
  EXPECT_FALSE(none.holder->isPending());

  GadgetBlobSpec spec;
  spec.recordSize = 160;
  spec.texts = {"WARP_A", "dest", "fx", "se"};
  // Table 0 has three elements of 48 bytes and table 1 has five of 4 bytes. The three bytes ahead
  // of table 0's data show that its start is taken from the blob and not assumed.
  spec.tables = {{48, 3, {1, 2, 3}, {}}, {4, 5, {}, {}}};  // extra bytes before table 0's data
  spec.records.push_back(GadgetRecordWriter(160)
                             .u64(0, 0)
                             .u64(96, 1)
                             .u64(120, 2)
                             .u64(128, 3)
                             .u32(64, 2)
                             .u64(72, 1)  // elements 1-2 of table 0
                             .u32(80, 1)
                             .u64(88, 0)  // element 0 of table 0
                             .u32(136, 5)
                             .u64(144, 0)  // all of table 1
                             .bytes());
  ovn::test::Json2BinLayout layout;
  std::vector<std::uint8_t> blob = ovn::test::writeGadgetBlob(spec, &layout);
  SteppedHolder warp(kGadgetWarpHole, blob);
  ASSERT_EQ(warp.state(), ovn::LOAD_STATE_READY);
  ASSERT_EQ(warp.holder->getRecordCount(), 1u);
  const std::uint8_t* record = warp.holder->getRecord(0);
  EXPECT_EQ(record, blob.data() + 32);  // in place
  EXPECT_EQ(warp.holder->getRecord(1), nullptr);
  EXPECT_STREQ(gadgetRecordText(record, 0), "WARP_A");
  EXPECT_STREQ(gadgetRecordText(record, 96), "dest");
  EXPECT_STREQ(gadgetRecordText(record, 128), "se");
  // The list starts at element 1, so the index becomes the table's start plus 1 * 48 bytes. The
  // list at offset 88 starts at element 0 and points at the start itself.
  EXPECT_EQ(fieldAt<const std::uint8_t*>(record, 72), blob.data() + layout.elements[0] + 48);
  EXPECT_EQ(fieldAt<const std::uint8_t*>(record, 88), blob.data() + layout.elements[0]);
  EXPECT_EQ(fieldAt<const std::uint8_t*>(record, 144), blob.data() + layout.elements[1]);
  // Relocation replaces the 8-byte indices with pointers and leaves the 4-byte counts beside them
  // alone.
  EXPECT_EQ(fieldAt<std::uint32_t>(record, 136), 5u);  // counts stay
}

// Relocation refuses what would point outside the blob's pools and tables.
TEST(GadgetParamRecords, IndicesOutsideTheirPoolOrTableFailTheKindWithItsPath) {
  struct Case {
    const char* what;
    std::uint64_t text;   // index of the name
    std::uint32_t count;  // first list: count and first element (table of 2)
    std::uint64_t first;
    bool tableEmpty;
    bool ok;
  };
  // A list fits when first plus count does not pass the table's two elements, so an empty list may
  // start at 2 but not at 3. In the wrapping row, first * 48 overflows 64 bits to 80, which lies
  // inside the table's 96 bytes, so a check on byte offsets alone would let it through. An empty
  // table with count 0 ignores first and gives a null pointer.
  const Case cases[] = {
      {"fits", 0, 2, 0, false, true},
      {"ends at the table's end", 0, 1, 1, false, true},
      {"empty list at the end", 0, 0, 2, false, true},
      {"text index = count", 1, 0, 0, false, false},
      {"huge text index", ~0ull, 0, 0, false, false},
      {"list past the table", 0, 2, 1, false, false},
      {"first past the table", 0, 0, 3, false, false},
      {"wrapping first", 0, 1, ~0ull / 48 + 2, false, false},
      {"empty table, count 0", 0, 0, 7, true, true},
      {"empty table, count 1", 0, 1, 0, true, false},
  };
  for (const Case& c : cases) {
    // The notices are created afresh for each case, so that one left by an earlier case cannot
    // answer for this one.
    ovn::ErrorMessage::create();
    GadgetBlobSpec spec;
    spec.recordSize = 128;
    spec.texts = {"OBS"};
    spec.tables = {c.tableEmpty ? ovn::test::Json2BinBlockSpec{48, 0, {}, {}}
                                : ovn::test::Json2BinBlockSpec{48, 2, {}, {}}};
    // The other text fields, at 96 and 120, keep the valid index 0, so a refusal can come only
    // from the name or the list under test.
    spec.records.push_back(
        GadgetRecordWriter(128).u64(96, 0).u64(120, 0).u64(0, c.text).u32(64, c.count).u64(72, c.first).bytes());
    std::vector<std::uint8_t> blob = ovn::test::writeGadgetBlob(spec);
    SteppedHolder obstacle(kGadgetObstacle, blob);
    EXPECT_EQ(obstacle.state(), c.ok ? ovn::LOAD_STATE_READY : ovn::LOAD_STATE_FAILED) << c.what;
    // One bad reference fails the whole kind: the count drops to 0, and the notice names the file
    // and the kind after "#". The holder stops being pending in both outcomes, so a bundle does
    // not wait for it.
    EXPECT_EQ(obstacle.holder->getRecordCount(), c.ok ? 1u : 0u) << c.what;
    EXPECT_FALSE(obstacle.holder->isPending()) << c.what;
    EXPECT_EQ(ovn::test::hasErrorNotice("LoadError: resource/common/gadget/t.gdt#OBSTACLE"), !c.ok) << c.what;
    if (c.ok && c.tableEmpty) {
      EXPECT_EQ(fieldAt<const std::uint8_t*>(obstacle.holder->getRecord(0), 72), nullptr);
    }
    ovn::ErrorMessage::destroy();
  }
}

class GadgetBundleTest : public GadgetFixture {
protected:
  static std::string path(const char* file) { return std::string(GadgetManager::kGadgetFolder) + file; }
  // Loads file into group "AREA_1" and runs frames until the group is ready.
  GadgetGroup* loadIntoGroup(const char* file, const char* group = "AREA_1") {
    // The group is returned even if ten frames were not enough, so the tests check isActive
    // themselves. It is null if loading created no group of that name.
    manager_->loadGadgetFile(group, file);
    GadgetGroup* g = manager_->findGroup(ovn::crc32String(group));
    for (int i = 0; i < 10 && g && !g->isActive(); ++i) frame();
    return g;
  }
  static std::vector<std::string> childNames(GadgetGroup* g) {
    std::vector<std::string> names;
    for (ovn::TaskBase* t = g->firstChild(); t; t = t->nextSibling()) {
      // The kinds rename their actors uniquely; the record's name is the
      // gadget name.
      auto* gadget = dynamic_cast<GadgetBase*>(t);
      if (gadget && gadget->getCategory() == ActorBase::kCategoryGadget) {
        names.push_back(gadget->getGadgetName()[0] ? gadget->getGadgetName() : gadget->getName());
      }
    }
    return names;
  }
};

// Of the five entries, one is usable. "DOOR" and the lower-case name match no kind, the entry
// without bytes gets no holder, and the 64 bytes of 'x' fail their own kind with a notice while
// the gadgets of the first entry are still made.
TEST_F(GadgetBundleTest, ABundleMakesOneGadgetPerRecordOfItsUsableEntriesOnly) {
  std::vector<std::uint8_t> notJson(64, 'x');
  addFile(path("mix.gdt"), ovn::test::writeBundle({
                               {"CHECK_COLLISION", namedBlob(kGadgetCheckCollision, {"SW_FIRST", "SW_SECOND"})},
                               {"DOOR", namedBlob(kGadgetCheckCollision, {"NOT_A"})},
                               {"check_collision", namedBlob(kGadgetCheckCollision, {"NOT_B"})},
                               {"WARP_HOLE", {}},
                               {"CAPTURE_POINT", notJson},
                           }));
  GadgetGroup* g = loadIntoGroup("mix.gdt");
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->isActive());  // stopped loading
  EXPECT_EQ(childNames(g), (std::vector<std::string>{"SW_FIRST", "SW_SECOND"}));
  EXPECT_TRUE(ovn::test::hasErrorNotice("LoadError: " + path("mix.gdt") + "#CAPTURE_POINT"));
  GadgetDataHandle handle;  // shares the group's bundle
  handle.load(path("mix.gdt").c_str());
  GadgetJ2bBundle* bundle = handle.bundle();
  ASSERT_NE(bundle, nullptr);
  // Two entries get kind data: the usable one and the one whose bytes could not be read. A failed
  // kind therefore stays in the list, with no records to make gadgets from.
  ASSERT_EQ(bundle->kindData().count(), 2u);
  EXPECT_EQ(bundle->kindData()[0].kind, kGadgetCheckCollision);
  EXPECT_EQ(bundle->kindData()[1].kind, kGadgetCapturePoint);
  EXPECT_EQ(bundle->createKindData(-1), nullptr);
}

// Kinds rewrite their records in place, so two entries of a kind must not share bytes, and the
// data must be aligned for the pointers written into it. Breaking either rule, or reaching past
// the end of the file, refuses the bundle as a whole and not just the entry.
TEST_F(GadgetBundleTest, SharedMisalignedOrOutOfFileEntryDataFailsTheWholeBundle) {
  const std::vector<std::uint8_t> blob = namedBlob(kGadgetCapturePoint, {"CP"});
  ovn::test::BundleLayout layout;
  std::vector<std::uint8_t> shared =
      ovn::test::writeBundle({{"CAPTURE_POINT", blob}, {"CAPTURE_POINT", blob}}, &layout);
  // In a directory entry the data offset is at +4 and the size at +8. Copying the first entry's
  // offset into the second makes both refer to the same blob.
  std::memcpy(shared.data() + ovn::test::bundleEntryOffset(1) + 4, shared.data() + ovn::test::bundleEntryOffset(0) + 4,
              4);
  // Four bytes go in front of a good blob, and the entry is then moved forward by 4 and given the
  // blob's own size. The content it refers to is intact, so the alignment alone is wrong.
  std::vector<std::uint8_t> shifted(4, 0);
  shifted.insert(shifted.end(), blob.begin(), blob.end());
  std::vector<std::uint8_t> misaligned = ovn::test::writeBundle({{"CAPTURE_POINT", shifted}}, &layout);
  const std::uint32_t offset = static_cast<std::uint32_t>(layout.data[0] + 4);
  const std::uint32_t size = static_cast<std::uint32_t>(blob.size());
  std::memcpy(misaligned.data() + ovn::test::bundleEntryOffset(0) + 4, &offset, 4);
  std::memcpy(misaligned.data() + ovn::test::bundleEntryOffset(0) + 8, &size, 4);
  std::vector<std::uint8_t> pastEnd = ovn::test::writeBundle({{"CAPTURE_POINT", blob}}, &layout);
  // With the last byte gone, the entry ends one byte past the file while its directory still
  // states the full size.
  pastEnd.pop_back();
  // Entries of no kind may overlap: nothing rewrites them.
  std::vector<std::uint8_t> otherShared = ovn::test::writeBundle({{"CAPTURE_POINT", blob}, {"X", blob}, {"Y", blob}});
  // "X" and "Y" now share their data, but neither names a kind, so the bundle still loads and
  // makes the one gadget of "CAPTURE_POINT".
  std::memcpy(otherShared.data() + ovn::test::bundleEntryOffset(2) + 4,
              otherShared.data() + ovn::test::bundleEntryOffset(1) + 4, 4);

  const struct {
    const char* file;
    const std::vector<std::uint8_t>& bytes;
    bool ok;
  } cases[] = {{"shared.gdt", shared, false},
               {"misaligned.gdt", misaligned, false},
               {"past.gdt", pastEnd, false},
               {"other.gdt", otherShared, true}};
  for (const auto& c : cases) {
    ovn::test::clearErrorNotices();
    addFile(path(c.file), c.bytes);
    // The file name also serves as the group name, so each case gets a group of its own and cannot
    // count the children of another.
    GadgetGroup* g = loadIntoGroup(c.file, c.file);
    ASSERT_NE(g, nullptr) << c.file;
    // A refused bundle must still end the group's loading. The group becomes active with no
    // gadgets, and the notice is what tells the failure apart from an empty file.
    EXPECT_TRUE(g->isActive()) << c.file;
    EXPECT_EQ(childNames(g).size(), c.ok ? 1u : 0u) << c.file;
    EXPECT_EQ(ovn::test::hasErrorNotice("LoadError: " + path(c.file)), !c.ok) << c.file;
  }
}

}  // namespace
}  // namespace vask::test

// Area descriptions: the json2bin document relocated in place by
// AreaDescCore, its checks, and the loader's reading of it into areas,
// regions and resources.
#include <cstring>

#include "engine/core/json2bin_handle.h"
#include "game/stage/area/area_desc.h"
#include "tests/game/stage/area/area_fixture.h"

namespace vask::test {
namespace {

using ovn::test::AreaDescAreaSpec;
using ovn::test::AreaDescPathSpec;
using ovn::test::AreaDescResourceSpec;
using ovn::test::boxArea;

// Two resources, a path, a common resource and two neighbouring areas.
AreaDescriptionSpec twoAreas() {
  // Resource 1 is held by the common list alone, while areas 0 and 1 hold resources 0 and 2 and
  // name each other as neighbours. The damage cases further down are worked out from these counts:
  // three resources, two areas and one region in each area. A change here can turn a damaged value
  // into a valid one.
  AreaDescriptionSpec spec;
  spec.resources = {{"a.map", "resourceTypeMap", "AREA_A", {1, 2, 3}, {0, 90, 0}},
                    {"g.gdt", "resourceTypeGadget", "GADGETS", {}, {}},
                    {"b.map", "resourceTypeMap", "AREA_B", {}, {}}};
  AreaDescPathSpec path;
  path.name = "PATH_1";
  path.eventId = "ev_jump";
  path.teamId = "Team_1";
  path.curve = {{0, 0, 0}, {5, 0, 0}};
  path.boxes = {{{1, 0, 0}, {}, {2, 2, 2}, true}};
  spec.paths = {path};
  spec.common = {1};
  spec.areas = {boxArea("A", {0, 0, 0}, {10, 10, 10}, {0}, {1}), boxArea("B", {10, 0, 0}, {10, 10, 10}, {2}, {0})};
  spec.areas[0].neighborTypes = {1};
  spec.areas[1].loadGroup = 2;
  spec.areas[1].bossMap = true;
  return spec;
}

using AreaDescriptions = AreaFixture;

TEST_F(AreaDescriptions, RelocateIntoRecordsReadInPlace) {
  ovn::test::Json2BinLayout layout;
  const std::vector<std::uint8_t> bytes = ovn::test::writeAreaDescription(twoAreas(), &layout);
  addFile("two.la", bytes);
  ovn::Json2binHandle<AreaDescCore> handle;
  handle.load("two.la");
  // Both loads are requested before settle() runs, and both handles must end up with the same core
  // rather than one copy each.
  ovn::Json2binHandle<AreaDescCore> second;
  second.load("two.la");
  settle();
  ASSERT_EQ(handle.getState(), ovn::LOAD_STATE_READY);
  EXPECT_EQ(second.get(), handle.get());
  // The description has a single root record, so index 1 is already past the end and gives null.
  EXPECT_EQ(handle.record(1), nullptr);
  handle.release(false);  // the core outlives the first handle
  const AreaDescRoot root(second.record(0));
  ASSERT_TRUE(root.isValid());

  ASSERT_EQ(root.resourceCount(), 3u);
  EXPECT_STREQ(root.resource(0).resourceName(), "a.map");
  EXPECT_STREQ(root.resource(0).resourceType(), "resourceTypeMap");
  EXPECT_STREQ(root.resource(2).resourceId(), "AREA_B");
  EXPECT_EQ(root.resource(0).offsetPosition().z, 3.0f);
  EXPECT_EQ(root.resource(0).offsetRotation().y, 90.0f);
  // Texts point into the loaded image itself.
  const char* text = root.resource(1).resourceName();
  // The name lies between the start and the end of the file image, so no copy was made. A pointer
  // taken from a record must therefore not be used after the image is released.
  EXPECT_TRUE(text >= reinterpret_cast<const char*>(second.getData()) &&
              text < reinterpret_cast<const char*>(second.getData()) + second.getSize());

  ASSERT_EQ(root.pathCount(), 1u);
  const AreaDescPath path = root.path(0);
  EXPECT_STREQ(path.pathName(), "PATH_1");
  EXPECT_STREQ(path.eventId(), "ev_jump");
  EXPECT_STREQ(path.teamId(), "Team_1");
  ASSERT_EQ(path.curveCount(), 2u);
  EXPECT_EQ(path.curvePoint(1).x, 5.0f);
  ASSERT_EQ(path.collisionCount(), 1u);
  EXPECT_TRUE(path.collision(0).end);
  EXPECT_EQ(path.collision(0).size.y, 2.0f);

  ASSERT_EQ(root.commonResourceCount(), 1u);
  EXPECT_EQ(root.commonResource(0), 1);
  ASSERT_EQ(root.areaCount(), 2u);
  // The numbers an area holds are indices into the root's lists: resource 2 is the entry with id
  // AREA_B, and neighbour 0 is area "A".
  const AreaDescArea b = root.area(1);
  EXPECT_STREQ(b.areaName(), "B");
  ASSERT_EQ(b.regionCount(), 1u);
  EXPECT_EQ(b.region(0).position.x, 10.0f);
  EXPECT_EQ(b.resourceCount(), 1u);
  EXPECT_EQ(b.resource(0), 2);
  EXPECT_EQ(b.neighborArea(0), 0);
  EXPECT_EQ(b.loadGroup(), 2);
  EXPECT_TRUE(b.isBossMap());
  EXPECT_EQ(root.area(0).neighborType(0), 1);
  // Past a count: empty views and zero values.
  EXPECT_STREQ(root.area(5).areaName(), "");
  // The 0 returned past the end is also the valid index of a.map, so a reader has to check
  // resourceCount() before it trusts the value.
  EXPECT_EQ(b.resource(1), 0);
  EXPECT_EQ(root.area(0).region(3).size.x, 0.0f);
}

TEST_F(AreaDescriptions, NoRecordsPutTheFirstSectionAt36AndLeaveTheLoaderEmpty) {
  ovn::test::Json2BinSpec spec;
  spec.headerKind = 2;
  spec.headerRecordSize = 64;
  // The sections have no elements but still state their element sizes, since a section whose size
  // does not match its record is refused. The order counts too: section 0 holds the 64-byte
  // resources and section 5 the areas.
  for (std::uint32_t size : {64u, 64u, 16u, 112u, 4u, 80u, 48u}) spec.blocks.push_back({size, 0, {}, {}});
  ovn::test::Json2BinLayout layout;
  addFile("empty.la", ovn::test::writeJson2Bin(spec, &layout));
  EXPECT_EQ(layout.blockHeads[0], 36u);
  AreaLoader* loader = AreaLoader::createInstance(&root_, "empty.la", point(0, 0, 0), 0);
  // A description without any root record is not an error: the loader must become active with
  // nothing in it, within the 200 frames that startLoader() allows.
  ASSERT_TRUE(startLoader(loader));
  EXPECT_EQ(loader->areaCount(), 0u);
  EXPECT_EQ(loader->resourceCount(), 0u);
}

TEST_F(AreaDescriptions, AWrongMagicFailsTheFileAndTheLoaderStillBecomesReady) {
  std::vector<std::uint8_t> bytes = ovn::test::writeAreaDescription(twoAreas());
  // One changed byte at the start is enough to refuse the file, although everything after it is
  // intact.
  bytes[0] = 'J';
  addFile("bad.la", bytes);
  AreaLoader* loader = AreaLoader::createInstance(&root_, "bad.la", point(0, 0, 0), 0);
  ASSERT_TRUE(startLoader(loader));
  EXPECT_TRUE(ovn::test::hasErrorNotice("LoadError: bad.la"));
  EXPECT_EQ(loader->areaCount(), 0u);
  // The loader shows only an empty stage, so a separate handle on the same path is used to read
  // the failed state itself.
  ovn::Json2binHandle<AreaDescCore> handle;
  handle.load("bad.la");
  settle();
  EXPECT_EQ(handle.getState(), ovn::LOAD_STATE_FAILED);
}

// Writes a 64-bit value at offset of bytes.
void put64(std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint64_t value) {
  // memcpy works at an offset of any alignment and writes the bytes in the host's order. There is
  // no range check, so offset + 8 must not pass the end of bytes.
  std::memcpy(bytes.data() + offset, &value, 8);
}
void put32(std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, 4);
}

TEST_F(AreaDescriptions, AReferenceOutsideItsSectionOrPoolFailsTheWholeFile) {
  ovn::test::Json2BinLayout layout;
  const std::vector<std::uint8_t> good = ovn::test::writeAreaDescription(twoAreas(), &layout);
  // The offsets are taken from the writer's layout: the first root record, the second resource
  // (one 64-byte record after the first) and the first area.
  const std::uint64_t root = layout.headerRecords;
  const std::uint64_t resource1 = layout.elements[0] + 64;
  const std::uint64_t area0 = layout.elements[5];
  struct Case {
    const char* name;
    std::uint64_t offset;
    std::uint64_t value;
    bool count;  // write the 32-bit count rather than a 64-bit index
  };
  // Each value breaks one rule. Resource index 2 with count 3 ends at 5, past the 3 entries. Index
  // ~0 with count 3 wraps to 2, which a plain check of the sum would accept. Area count 3 exceeds
  // the 2 areas, and region index 2 starts after the 2 regions. The integer count 0x40000000 times
  // 4 bytes is 2^32, which becomes 0 in 32 bits.
  const Case cases[] = {
      {"text past the pool", resource1 + 8, 1000, false},
      {"resources index + count past the section", root + 8, 2, false},
      {"index that wraps 64 bits with its count", root + 8, ~std::uint64_t{0}, false},
      {"area count past the section", root + 48, 3, true},
      {"region list past its section", area0 + 8 + 8, 2, false},
      {"integer list past its section", area0 + 24, 0x40000000u, true},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy of the good bytes, so a failure can come only from the
    // one value written into it.
    std::vector<std::uint8_t> bytes = good;
    if (c.count) {
      put32(bytes, c.offset, static_cast<std::uint32_t>(c.value));
    } else {
      put64(bytes, c.offset, c.value);
    }
    // The distance from the start of the array is the case number, which works only because c is a
    // reference into it. Handles on one path share their core, so each case needs a path of its
    // own to be loaded and reported separately.
    const std::string path = std::string("damaged_") + std::to_string(&c - cases) + ".la";
    addFile(path, bytes);
    ovn::Json2binHandle<AreaDescCore> handle;
    handle.load(path.c_str());
    settle();
    EXPECT_EQ(handle.getState(), ovn::LOAD_STATE_FAILED) << c.name;
    // The whole file is refused, so not even the root record can be reached, although the damage
    // may sit in a single entry deep below it.
    EXPECT_EQ(handle.record(0), nullptr) << c.name;
    EXPECT_TRUE(ovn::test::hasErrorNotice("LoadError: " + path)) << c.name;
  }
  // A section whose elements are not of their record's size is refused too.
  std::vector<std::uint8_t> wrongSize = good;
  // Six elements of 32 bytes take the same 192 bytes as three of 64, so the section still fits the
  // file exactly and only the check of the element size can refuse it.
  put32(wrongSize, layout.blockHeads[0] + 4, 32);
  put32(wrongSize, layout.blockHeads[0] + 8, 6);
  addFile("wrong_size.la", wrongSize);
  ovn::Json2binHandle<AreaDescCore> handle;
  handle.load("wrong_size.la");
  settle();
  EXPECT_EQ(handle.getState(), ovn::LOAD_STATE_FAILED);
}

TEST_F(AreaDescriptions, RecordsSharingEntriesRelocateEachEntryOnce) {
  ovn::test::Json2BinLayout layout;
  const std::vector<std::uint8_t> one = ovn::test::writeAreaDescription(twoAreas(), &layout);
  // Two root records listing the same entries: the count at 16 becomes 2
  // and the first record is written again after itself.
  std::vector<std::uint8_t> two(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(layout.headerRecords) + 64);
  // The copied range is taken from one, because a vector may not insert a range of its own
  // elements. Everything behind the first record moves back by 64 bytes, which leaves the
  // references valid, as they are indices into sections and not file offsets.
  two.insert(two.end(), one.begin() + static_cast<std::ptrdiff_t>(layout.headerRecords),
             one.begin() + static_cast<std::ptrdiff_t>(layout.headerRecords) + 64);
  two.insert(two.end(), one.begin() + static_cast<std::ptrdiff_t>(layout.headerRecords) + 64, one.end());
  put32(two, 16, 2);
  addFile("twice.la", two);
  ovn::Json2binHandle<AreaDescCore> handle;
  handle.load("twice.la");
  settle();
  ASSERT_EQ(handle.getState(), ovn::LOAD_STATE_READY);
  // Relocation overwrites the entries in place, so a second pass over a shared entry would take
  // finished values for indices. Reading different lists through both records shows that each root
  // reaches intact entries.
  EXPECT_STREQ(AreaDescRoot(handle.record(0)).area(1).areaName(), "B");
  EXPECT_STREQ(AreaDescRoot(handle.record(1)).resource(2).resourceId(), "AREA_B");
  EXPECT_EQ(AreaDescRoot(handle.record(1)).area(0).resource(0), 0);
}

// ---- The loader's reading ----

TEST_F(AreaDescriptions, TheLoaderBuildsAreasRegionsAndResources) {
  AreaDescriptionSpec spec = twoAreas();
  spec.resources[0].rotation = {90, 0, 0};
  spec.areas.push_back(boxArea("", {0, 50, 0}, {1, 1, 1}, {2}));   // named after AREA_B
  spec.areas.push_back(boxArea("", {0, 80, 0}, {1, 1, 1}, {}));    // stays unnamed
  // All three indices are valid only because the two areas pushed above bring the count to four.
  spec.areas[0].neighbors = {1, 2, 3};
  spec.areas[0].neighborTypes = {1};  // shorter: the rest are type 0
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));

  ASSERT_EQ(loader->resourceCount(), 3u);
  EXPECT_EQ(loader->getResource(0)->kind(), AreaResource::kKindMap);
  EXPECT_EQ(loader->getResource(1)->kind(), AreaResource::kKindGadget);
  // Rotation (90, 0, 0) turns local y into world z.
  const Matrix4& placement = loader->getResource(0)->transform();
  // Row 1 of the matrix is the image of the local y axis, here (0, 0, 1), and row 3 holds the
  // translation, whose x is the 1 from the offset {1, 2, 3}.
  EXPECT_NEAR(placement.row[1].x, 0.0f, 1e-5f);
  EXPECT_NEAR(placement.row[1].y, 0.0f, 1e-5f);
  EXPECT_NEAR(placement.row[1].z, 1.0f, 1e-5f);
  EXPECT_EQ(placement.row[3].x, 1.0f);
  EXPECT_TRUE(loader->isCommonResource(loader->getResource(1)));
  EXPECT_TRUE(loader->hasCommonResource(ovn::crc32String("GADGETS")));

  ASSERT_EQ(loader->areaCount(), 4u);
  const AreaInfo* a = loader->getArea(0);
  EXPECT_EQ(a->nameId, ovn::crc32String("A"));
  EXPECT_NEAR(a->boundsSize.x, 10.0f, 1e-4f);
  ASSERT_EQ(a->neighbours.count(), 3u);
  EXPECT_EQ(a->neighbourTypes[0], 1);
  EXPECT_EQ(a->neighbourTypes[2], 0);
  EXPECT_EQ(loader->findAreaIndex(ovn::crc32String("AREA_B")), 2);
  EXPECT_STREQ(loader->getArea(2)->name, "AREA_B");
  EXPECT_EQ(loader->getArea(3)->nameId, 0u);
  // Area 3 has no name and carries id 0, yet a search for 0 must answer -1 and not 3, so an empty
  // name never finds an area.
  EXPECT_EQ(loader->findAreaIndex(0), -1);
  // Group 2 (bit 1) streams the resources of its area; group 0 takes 0xFFFF.
  EXPECT_EQ(loader->getArea(1)->loadGroupMask, 2u);
  EXPECT_EQ(a->loadGroupMask, 0xFFFFu);
  // Areas 1 and 2 both list resource 2, and the load group of area 1 alone is enough to make it
  // streamed.
  EXPECT_EQ(loader->getResource(2)->mode(), AreaResource::kModeStreamed);
  EXPECT_EQ(loader->getResource(0)->mode(), AreaResource::kModeResident);
  EXPECT_TRUE(loader->getArea(1)->bossMap);
}

TEST_F(AreaDescriptions, BadIndicesAndUnknownTypesAreDroppedWithANotice) {
  AreaDescriptionSpec spec = twoAreas();
  spec.resources[2].type = "resourceTypeTeapot";
  // Of these only 1 names a resource: 7 is past the three entries and -1 is negative.
  spec.common = {1, 7, -1};
  // Index 2 is in range but its resource was dropped for its type, and 9 is out of range, so
  // resource 0 alone remains.
  spec.areas[0].resources = {0, 2, 9};
  // Neighbour 1 is kept, while 5 and -2 name no area. The types must be dropped along with their
  // neighbours, and the surplus fourth type ignored, so that both lists end with one entry and
  // still match by index.
  spec.areas[0].neighbors = {1, 5, -2};
  spec.areas[0].neighborTypes = {1, 1, 1, 1};
  spec.areas[1].loadGroup = 33;  // bit (33 - 1) mod 32 = 0
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  EXPECT_EQ(loader->getResource(2), nullptr);
  EXPECT_TRUE(noticeContains("unknown resource type: resourceTypeTeapot"));
  EXPECT_EQ(loader->commonArea().resources.count(), 1u);
  EXPECT_TRUE(noticeContains("common list names no resource: 7"));
  const AreaInfo* a = loader->getArea(0);
  ASSERT_EQ(a->resources.count(), 1u);
  EXPECT_EQ(a->resources[0], loader->getResource(0));
  ASSERT_EQ(a->neighbours.count(), 1u);
  EXPECT_EQ(a->neighbourTypes.count(), 1u);
  EXPECT_TRUE(noticeContains("A: neighbour names no area: 5"));
  // Area B lost its only resource (the dropped type): it holds nothing.
  EXPECT_EQ(loader->getArea(1)->resources.count(), 0u);
  // Group 33 shares its bit with group 1, so the two cannot be switched apart.
  EXPECT_EQ(loader->getArea(1)->loadGroupMask, 1u);
  // The streaming passes run over the kept slots only.
  frames(3);
}

TEST_F(AreaDescriptions, TextsThatDoNotFitTheirFieldsAreRefused) {
  AreaDescriptionSpec spec = twoAreas();
  spec.resources[0].name = std::string(300, 'm') + ".map";
  // 256 characters need 257 bytes with the terminating zero, one more than a 256-byte field could
  // take.
  spec.areas[1].name = std::string(256, 'n');
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  // Resource 0 is refused, but area 1 still finds resource 2 for its name below, so a refused
  // entry does not shift the indices of those after it.
  EXPECT_EQ(loader->getResource(0), nullptr);
  EXPECT_TRUE(noticeContains("resource name too long"));
  EXPECT_STREQ(loader->getArea(1)->name, "AREA_B");  // the unnamed rule, not a cut name
}

}  // namespace
}  // namespace vask::test

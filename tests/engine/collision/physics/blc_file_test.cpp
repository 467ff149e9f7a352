// Collision mesh files through the loader: damaged files fail whole, keyword
// entries give the filter words, the Bullet data is found after the
// padding, handles share cores, and the meshes answer rays.
#include "engine/collision/physics/blc_file.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/byte_writer.h"
#include "tests/support/collision_mesh_writer.h"

namespace jux {
namespace {

using ovn::math::Vector4;
using ovn::test::CollisionKeywords;
using ovn::test::CollisionMeshSpec;
using ovn::test::gridFloor;
using ovn::test::writeBulletShapes;
using ovn::test::writeCollisionMeshFile;

// Builds mesh files in memory from keyword entries and serialized Bullet shapes, loads them
// through the loader and checks the core, the objects and the ray hits that come out. A typical
// test gets its bytes from floorFile, hands them to loadFile and then calls createCollisionObject,
// since loading alone makes no objects. The tests share one CollisionManager per test through its
// static instance. Those that add objects to its world remove them again before the local handle
// that made them goes out of scope.
class BLCFileTest : public ovn::test::LoaderFixture {
protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    CollisionManager::create();
  }
  void TearDown() override {
    // Teardown runs in the reverse order of SetUp: the manager goes while the loader it was
    // created after is still there.
    CollisionManager::destroy();
    LoaderFixture::TearDown();
  }

  // Writes path and loads it into handle synchronously.
  ovn::LoadState loadFile(BLCFile& handle, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(write(path, bytes));
    return handle.loadSync(path.c_str(), 0);
  }

  static std::vector<std::uint8_t> floorFile(const std::vector<CollisionKeywords>& keywords,
                                             const std::vector<CollisionMeshSpec>& shapes) {
    return writeCollisionMeshFile(keywords, writeBulletShapes(shapes));
  }
};

// The three strings are group, mask and attributes, in that order. The group GROUND is bit 0x1,
// which is why the rays below find these floors with the mask 0x0001.
const CollisionKeywords kGround{"GROUND", "PLAYER_BODY|ENEMY_BODY", "STONE"};

// ---- invalid input ----

TEST(CollisionKeywordTest, NamesSetTheirBitsAndUnknownNamesNothing) {
  struct Case {
    const char* text;
    bool materials;
    std::uint32_t bits;
  };
  // Each name between bars adds its bit and an unknown or empty piece adds none without stopping
  // the parse: "|GROUND||EYE_CHECK|" gives 0x1 | 0x2000 = 0x2001.
  const Case cases[] = {
      {"PLAYER_BODY|ENEMY_BODY", false, 0xC},
      {"", false, 0},
      {"WATER", true, 0x80},
      {"FLOWER|STONE", true, 0x1001},
      {"NOT_A_NAME|GROUND", false, 0x1},
      {"|GROUND||EYE_CHECK|", false, 0x2001},
      {"WATER", false, 0},  // a material is no group
      {"ground", false, 0},  // names are case-sensitive
  };
  for (const Case& c : cases) {
    // The name table decides the meaning of a text: WATER is 0x80 among the materials and 0 among
    // the groups.
    const std::uint32_t bits =
        c.materials ? parseKeywordBits(c.text, std::strlen(c.text), kCollisionMaterialNames, kCollisionMaterialNameCount)
                    : parseKeywordBits(c.text, std::strlen(c.text), kCollisionGroupNames, kCollisionGroupNameCount);
    EXPECT_EQ(bits, c.bits) << c.text;
  }
}

TEST_F(BLCFileTest, DamagedFilesFailWhole) {
  const std::vector<std::uint8_t> good = floorFile({kGround}, {gridFloor(10, 2, 0)});
  // Changes the spec before it is serialized, so the file around the mesh stays well formed and
  // only the check of the mesh itself can reject it.
  auto mesh = [](auto change) {
    CollisionMeshSpec spec = gridFloor(10, 2, 0);
    change(spec);
    return writeCollisionMeshFile({kGround}, writeBulletShapes({spec}));
  };
  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
  const std::size_t tail = static_cast<std::size_t>(
      std::search(good.begin(), good.end(), std::begin("BULLET"), std::end("BULLET") - 1) - good.begin());
  // tail is the length of everything before the Bullet data, padding included, so cut(tail) below
  // keeps the entries whole and drops just the data.
  ASSERT_EQ(tail % 16, 0u);
  ovn::test::ByteWriter unterminated;
  // Twelve filler bytes, an entry count of 1 at offset 12, then a string that ends with the file:
  // the search for its terminator has to stop at the end of the buffer.
  unterminated.fill(12).u32(1).text("GROUND");
  std::vector<std::uint8_t> countTooBig = good;
  std::fill(countTooBig.begin() + 12, countTooBig.begin() + 16, std::uint8_t{0xFF});
  std::vector<std::uint8_t> bigEndian = good;
  // A Bullet file header names its pointer size in byte 7, '_' for 32 bits and '-' for 64, and its
  // byte order in byte 8, 'v' for little and 'V' for big endian.
  bigEndian[tail + 8] = 'V';
  std::vector<std::uint8_t> narrowPointers = good;
  narrowPointers[tail + 7] = '_';

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The grid has 2 by 2 cells, so 3 * 3 = 9 vertices and 2 * 2 * 2 = 8 triangles. Index 9, 10
  // claimed vertices and 9 claimed triangles are therefore each just one too many, which catches a
  // bound that is off by one.
  const Case cases[] = {
      {"shorter than the entry count", cut(10)},
      {"keyword string runs past the end", unterminated.bytes()},
      {"more entries than the file holds", countTooBig},
      {"nothing after the entries", cut(tail)},
      {"Bullet data cut in half", cut(tail + (good.size() - tail) / 2)},
      {"big-endian Bullet data", bigEndian},
      {"32-bit Bullet data", narrowPointers},
      {"index past the vertices", mesh([](CollisionMeshSpec& s) { s.indices[4] = 9; })},
      {"16-bit index past the vertices",
       mesh([](CollisionMeshSpec& s) {
         s.indexType = CollisionMeshSpec::Indices::k16;
         s.indices[0] = 300;
       })},
      {"more vertices claimed than written", mesh([](CollisionMeshSpec& s) { s.claimedVertices = 10; })},
      {"more triangles claimed than written", mesh([](CollisionMeshSpec& s) { s.claimedTriangles = 9; })},
      {"negative triangle count", mesh([](CollisionMeshSpec& s) { s.claimedTriangles = 0x7FFFFFFF; })},
      {"vertex not a number", mesh([](CollisionMeshSpec& s) { s.vertices[4] = std::nanf(""); })},
      {"vertex out of range", mesh([](CollisionMeshSpec& s) { s.vertices[0] = 1e30f; })},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Handles of one path share a core, so each case gets a path of its own.
    const std::string path = "collision/bad" + std::to_string(index++) + ".blc";
    BLCFile handle;
    EXPECT_EQ(loadFile(handle, path, c.bytes), ovn::LOAD_STATE_FAILED);
    EXPECT_TRUE(hasNotice("LoadError: " + path));
    EXPECT_EQ(handle.blcCore(), nullptr);
    // Creating after a failed load is allowed. Without a core there is nothing to make objects
    // from, yet created_ is set all the same.
    handle.createCollisionObject();
    EXPECT_EQ(handle.getObjectCount(), 0u);
    EXPECT_TRUE(handle.created_);
  }
}

// ---- the stated values ----

TEST_F(BLCFileTest, KeywordEntriesGiveTheFilterWordsOfTheirShapes) {
  const std::vector<CollisionKeywords> keywords = {{"PLAYER_BODY|ENEMY_BODY", "", "WATER"},
                                                   {"GROUND|UNKNOWN", "PHYSICS", "WOOD|AIR"}};
  CollisionMeshSpec sphere;
  sphere.sphereRadius = 1.0f;
  // Three shapes, two entries: the third shape gets no bits; the second is
  // no mesh and gets no Bullet shape.
  const auto bytes = floorFile(keywords, {gridFloor(10, 2, 0), sphere, gridFloor(5, 1, 2)});
  BLCFile handle;
  ASSERT_EQ(loadFile(handle, "collision/stage.blc", bytes), ovn::LOAD_STATE_READY);
  const BLCFileCore* core = handle.blcCore();
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->data(), nullptr);  // the file's bytes are not kept
  ASSERT_EQ(core->entries().count(), 3u);

  struct Case {
    std::uint32_t group;
    std::uint32_t mask;
    std::uint32_t attributes;
    bool mesh;
  };
  // Entry 0 is PLAYER_BODY|ENEMY_BODY = 0xC with an empty mask and WATER = 0x80. In entry 1
  // UNKNOWN drops out and leaves GROUND = 0x1, PHYSICS is 0x800 and WOOD|AIR is 0xA00.
  const Case cases[] = {{0xC, 0, 0x80, true}, {0x1, 0x800, 0xA00, false}, {0, 0, 0, true}};
  for (std::uint32_t j = 0; j < 3; ++j) {
    const BlcShapeEntry& entry = core->entries()[j];
    EXPECT_EQ(entry.group, cases[j].group) << j;
    EXPECT_EQ(entry.mask, cases[j].mask) << j;
    EXPECT_EQ(entry.attributes, cases[j].attributes) << j;
    // The sphere's entry has a null Bullet shape but still a wrapper, so code that goes through
    // entry.shape must not take the Bullet shape for granted.
    EXPECT_EQ(entry.holder->shape != nullptr, cases[j].mesh) << j;
    ASSERT_NE(entry.shape, nullptr);
    EXPECT_EQ(entry.shape->kind_, CollisionShapeBase::kCollisionMesh);
    EXPECT_FALSE(entry.shape->ownsShape_);
  }

  handle.createCollisionObject();
  ASSERT_EQ(handle.getObjectCount(), 3u);
  EXPECT_EQ(handle.getObject(3), nullptr);
  CollisionObjectBase* first = handle.getObject(0);
  EXPECT_EQ(first->kind_, CollisionObjectBase::kStatic);
  EXPECT_EQ(first->group_, 0xCu);
  EXPECT_EQ(first->attributes_, 0x80u);
  // The object points at the core's shape instead of a copy, so the core has to outlive the
  // objects made from it.
  EXPECT_EQ(first->shape_, core->entries()[0].shape);
  // Objects are not registered until their user adds them; the sphere
  // entry's object never joins the Bullet world.
  EXPECT_FALSE(first->registered_);
  for (std::uint32_t i = 0; i < 3; ++i) CollisionManager::instance_->addObject(handle.getObject(i));
  EXPECT_EQ(CollisionManager::instance_->dynamicsWorld()->getNumCollisionObjects(), 2);
  // The sphere's object takes part here too: removal has to cope with an object that never entered
  // the Bullet world.
  for (std::uint32_t i = 0; i < 3; ++i) CollisionManager::instance_->removeObject(handle.getObject(i));
}

TEST_F(BLCFileTest, BulletDataStartsAfterOneToSixteenBytesOfPadding) {
  // 16 + 24 + 7 + 1 = 48: a full 16 bytes of padding, data at 64; one byte
  // less ends at 47 and puts the data at 48.
  const CollisionKeywords at48{"PLAYER_BODY|ENEMY_BODY|", "GROUND", ""};
  const CollisionKeywords at47{"PLAYER_BODY|ENEMY_BODY", "GROUND", ""};
  const std::vector<std::uint8_t> bullet = writeBulletShapes({gridFloor(10, 2, 0)});
  struct Case {
    CollisionKeywords keywords;
    std::size_t dataAt;
  };
  int index = 0;
  for (const Case& c : {Case{at48, 64}, Case{at47, 48}}) {
    const auto bytes = writeCollisionMeshFile({c.keywords}, bullet);
    // Padding is 16 - end % 16: an end at 48 gives 16 bytes and one at 47 gives 1. Checking the
    // written layout first keeps a writer error from looking like a loader error.
    ASSERT_EQ(bytes.size(), c.dataAt + bullet.size());
    ASSERT_EQ(std::memcmp(bytes.data() + c.dataAt, "BULLET", 6), 0);
    BLCFile handle;
    EXPECT_EQ(loadFile(handle, "collision/pad" + std::to_string(index++) + ".blc", bytes), ovn::LOAD_STATE_READY)
        << c.dataAt;
  }
}

// ---- scenarios ----

TEST_F(BLCFileTest, TwoHandlesShareOneCoreEachWithItsOwnObjects) {
  ASSERT_TRUE(write("collision/gate.blc", floorFile({kGround}, {gridFloor(10, 2, 0)})));
  // Only the addresses of these two matter: each handle passes its owner pointer on to the objects
  // it makes.
  int ownerA = 0;
  int ownerB = 0;
  BLCFile a(&ownerA);
  BLCFile b(&ownerB);
  a.load("collision/gate.blc");
  b.load("collision/gate.blc");
  // The core is already shared when the second request is made, before settle() lets the load
  // finish.
  EXPECT_EQ(a.core(), b.core());
  settle();
  a.createCollisionObject();
  b.createCollisionObject();
  ASSERT_EQ(a.getObjectCount(), 1u);
  ASSERT_EQ(b.getObjectCount(), 1u);
  EXPECT_NE(a.getObject(0), b.getObject(0));
  EXPECT_EQ(a.getObject(0)->owner_, &ownerA);
  EXPECT_EQ(b.getObject(0)->owner_, &ownerB);
  EXPECT_EQ(a.getObject(0)->shape_, b.getObject(0)->shape_);

  // Loading another path first deletes the objects made from the old one.
  ASSERT_TRUE(write("collision/door.blc", floorFile({kGround, kGround}, {gridFloor(1, 1, 0), gridFloor(2, 1, 0)})));
  EXPECT_EQ(a.loadSync("collision/door.blc", 0), ovn::LOAD_STATE_READY);
  EXPECT_EQ(a.getObjectCount(), 0u);
  // created_ is cleared with the old objects, so the next createCollisionObject builds from the
  // new core.
  EXPECT_FALSE(a.created_);
  a.createCollisionObject();
  EXPECT_EQ(a.getObjectCount(), 2u);
  EXPECT_NE(a.core(), b.core());
}

TEST_F(BLCFileTest, ForeignCoreOfTheSamePathGivesNoObjects) {
  ASSERT_TRUE(write("collision/raw.blc", floorFile({kGround}, {gridFloor(10, 2, 0)})));
  // This handle stays alive to the end of the test and keeps a core of another type at the path,
  // which BLCFile must refuse instead of casting it to its own.
  ovn::LH_Binary binary;
  ASSERT_EQ(binary.loadSync("collision/raw.blc", 0), ovn::LOAD_STATE_READY);
  BLCFile handle;
  handle.load("collision/raw.blc");
  EXPECT_EQ(handle.core(), nullptr);
  EXPECT_EQ(handle.blcCore(), nullptr);
  handle.createCollisionObject();
  EXPECT_EQ(handle.getObjectCount(), 0u);
  EXPECT_TRUE(handle.created_);
}

TEST_F(BLCFileTest, MeshesOfEveryLayoutAnswerRaysWhereTheirTrianglesAre) {
  struct Case {
    const char* what;
    CollisionMeshSpec spec;
  };
  auto floor = [](auto change) {
    CollisionMeshSpec spec = gridFloor(10, 4, 1.0f);
    change(spec);
    return spec;
  };
  // All layouts describe the same floor, so one ray serves them all. Its 5 * 5 = 25 vertices can
  // be indexed even with 8 bits.
  const Case cases[] = {
      {"32-bit indices", floor([](CollisionMeshSpec&) {})},
      {"16-bit triplets", floor([](CollisionMeshSpec& s) { s.indexType = CollisionMeshSpec::Indices::k16; })},
      {"8-bit triplets", floor([](CollisionMeshSpec& s) { s.indexType = CollisionMeshSpec::Indices::k8; })},
      {"legacy 16-bit list", floor([](CollisionMeshSpec& s) { s.indexType = CollisionMeshSpec::Indices::kLegacy16; })},
      {"double vertices", floor([](CollisionMeshSpec& s) { s.doubleVertices = true; })},
      {"triangle info map", floor([](CollisionMeshSpec& s) { s.triangleInfoMap = true; })},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BLCFile handle;
    const std::string path = "collision/layout" + std::to_string(index++) + ".blc";
    ASSERT_EQ(loadFile(handle, path, floorFile({kGround}, {c.spec})), ovn::LOAD_STATE_READY);
    EXPECT_EQ(handle.blcCore()->entries()[0].triangleInfoMap != nullptr, c.spec.triangleInfoMap);
    handle.createCollisionObject();
    CollisionObjectBase* floorObject = handle.getObject(0);
    // The mesh lies at height 1 in its own frame, so raising the object by 2 puts the hit at 1 + 2
    // = 3.
    floorObject->setPosition(Vector4{0.0f, 2.0f, 0.0f, 0.0f});
    CollisionManager* manager = CollisionManager::instance_;
    manager->addObject(floorObject);

    CollisionHitList hits;
    // Cells are 20 / 4 = 5 wide, so this ray passes inside one triangle, clear of shared edges
    // where two triangles could both answer.
    ASSERT_TRUE(manager->rayTestNearest(Vector4{2.5f, 10, -3.5f, 0}, Vector4{2.5f, -10, -3.5f, 0}, 0x0001, nullptr,
                                        &hits));
    EXPECT_NEAR(hits.at(0).position.y, 3.0f, 1e-4f);
    EXPECT_NEAR(hits.at(0).normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hits.at(0).object, floorObject);
    // Past the edge of the mesh there is nothing.
    EXPECT_FALSE(manager->rayTestNearest(Vector4{10.5f, 10, 0, 0}, Vector4{10.5f, -10, 0, 0}, 0x0001, nullptr, &hits));
    manager->removeObject(floorObject);
  }
}

TEST_F(BLCFileTest, ScalingAndMarginComeFromTheFile) {
  CollisionMeshSpec spec = gridFloor(1, 1, 1.0f);
  spec.scaling[0] = 4.0f;
  spec.scaling[1] = 2.0f;
  spec.scaling[2] = 4.0f;
  spec.margin = 0.125f;
  BLCFile handle;
  ASSERT_EQ(loadFile(handle, "collision/scaled.blc", floorFile({kGround}, {spec})), ovn::LOAD_STATE_READY);
  btCollisionShape* shape = handle.blcCore()->entries()[0].holder->shape;
  EXPECT_EQ(shape->getMargin(), 0.125f);
  handle.createCollisionObject();
  CollisionManager* manager = CollisionManager::instance_;
  manager->addObject(handle.getObject(0));
  CollisionHitList hits;
  // Scaling moves the edge from 1 to 1 * 4 = 4 and the height from 1 to 1 * 2 = 2. A ray at 3.5
  // therefore hits only if the file's scaling is applied.
  ASSERT_TRUE(manager->rayTestNearest(Vector4{3.5f, 10, 3.5f, 0}, Vector4{3.5f, -10, 3.5f, 0}, 0xFFFF, nullptr, &hits));
  EXPECT_NEAR(hits.at(0).position.y, 2.0f, 1e-4f);
  manager->removeObject(handle.getObject(0));
}

}  // namespace
}  // namespace jux

// Physics part set files through the loader: damaged files fail whole,
// both record widths read, the shapes, filters and constraints of a set, the
// set in and out of the world, and its bones driven, moved and read back.
#include "engine/collision/physics/blp_file.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_constraint.h"
#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/byte_writer.h"
#include "tests/support/physics_part_writer.h"

namespace jux {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ovn::math::Matrix4;
using ovn::math::Vector4;
using ovn::test::PhysicsAttachmentSpec;
using ovn::test::PhysicsBodySpec;
using ovn::test::writePhysicsPartSet;

// Writes part set files of body and attachment records, loads them into BLPFile handles and checks
// the Bullet bodies and constraints they turn into, at rest and in motion. In the fixture load()
// only reads a file, while set() also calls createObjectSet, which builds the objects and puts
// them into the world. Tests of motion place the parts with driveBody and driveAttachment, advance
// the manager in frames of this length and look at the result through readBody or positionOf. The
// fixture keeps every handle made by load() and unloads them before it destroys the manager.
constexpr float kDt = 1.0f / 30.0f;

// Leaves w out of the comparison. A tolerance of 0 asks for exact equality, used where a value
// should be stored and not computed through a simulation.
void expectNear(const Vector4& actual, const Vector4& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

Vector4 positionOf(const CollisionObjectBase* object) {
  Vector4 p;
  object->getPosition(p);
  return p;
}

// In the cases below flags 1 gives a record an anchor, flags 2 moves its bone to another collision
// group, and flags 0 chains it to the record before. Type 1 makes a point-to-point joint, 2 a
// hinge and 7 no constraint.
PhysicsBodySpec body(const char* name, std::uint32_t flags, std::int32_t type = 1, float length = 1.0f,
                     float radius = 0.1f) {
  PhysicsBodySpec b;
  b.name = name;
  b.flags = flags;
  b.constraintType = type;
  b.length = length;
  b.radius = radius;
  return b;
}

class BLPFileTest : public ovn::test::LoaderFixture {
protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    CollisionManager::create();
    manager_ = CollisionManager::instance_;
  }
  void TearDown() override {
    // Unloading takes a set's objects and constraints out of the manager's world, so it has to
    // happen while the manager still exists.
    for (auto& handle : handles_) handle->unload();
    handles_.clear();
    CollisionManager::destroy();
    LoaderFixture::TearDown();
  }

  // A handle of the file bytes written at path, loaded synchronously.
  BLPFile& load(const Bytes& bytes, const std::string& path = "part.blp") {
    EXPECT_TRUE(write(path, bytes));
    // Held by pointer so that the references handed out by load() stay valid when a later call
    // makes the vector grow.
    handles_.push_back(std::make_unique<BLPFile>());
    // The result is not checked here, because the tests of damaged files come this way too and
    // look at getState() themselves.
    handles_.back()->loadSync(path.c_str(), 0);
    return *handles_.back();
  }
  // Loaded and created.
  BLPFile& set(const Bytes& bytes) {
    BLPFile& file = load(bytes);
    EXPECT_TRUE(file.createObjectSet());
    return file;
  }
  // Both counts cover the whole world, so with two active handles they give the sum of both sets.
  int constraintsInWorld() const { return manager_->dynamicsWorld()->getNumConstraints(); }
  int objectsInWorld() const { return manager_->dynamicsWorld()->getNumCollisionObjects(); }
  void step(int frames) {
    for (int f = 0; f < frames; ++f) manager_->step(kDt);
  }

  // Valid from SetUp to TearDown only; a manager is created anew for each test.
  CollisionManager* manager_ = nullptr;
  std::vector<std::unique_ptr<BLPFile>> handles_;
};

// ---- invalid input ----

TEST_F(BLPFileTest, CountsBeyondTheFileFailWhole) {
  const Bytes good = writePhysicsPartSet(1, 1, {body("Hair", 1), body("Hair1", 0)}, {PhysicsAttachmentSpec{}});
  // A 16-byte header, two bodies of 112 bytes and one attachment of 64: 304 bytes. The counts
  // patched in below are measured against this size.
  ASSERT_EQ(good.size(), 16u + 2 * 112 + 64);
  auto withCounts = [&](std::uint32_t bodies, std::uint32_t attachments) {
    // Patches the body count at offset 8 and the attachment count at offset 12 and leaves the
    // records and the file size as they are.
    ovn::test::ByteWriter out;
    out.raw(good.data(), good.size());
    out.patchU32(8, bodies);
    out.patchU32(12, attachments);
    return out.bytes();
  };
  // The last pair is chosen for overflow: 0x30000000 * 112 and 0x40000000 * 64 both have 32 zero
  // low bits, so a sum kept in 32 bits would come to just the 16 header bytes and pass. The size
  // check has to be done in 64 bits.
  const Bytes cases[] = {
      Bytes(good.begin(), good.begin() + 15),  // no whole header
      Bytes(good.begin(), good.end() - 1),     // last attachment cut
      withCounts(3, 1),                        // a body record too many
      withCounts(2, 2),                        // an attachment record too many
      withCounts(0xFFFFFFFFu, 0),
      withCounts(2, 0xFFFFFFFFu),
      withCounts(0x30000000u, 0x40000000u),  // products past 32 bits
  };
  int index = 0;
  for (const Bytes& bytes : cases) {
    BLPFile& file = load(bytes, "bad" + std::to_string(index) + ".blp");
    EXPECT_EQ(file.getState(), ovn::LOAD_STATE_FAILED) << index;
    // A failed file shows no records at all, not those that would still have fitted.
    EXPECT_EQ(file.getBodyCount(), 0u) << index;
    EXPECT_FALSE(file.createObjectSet()) << index;
    ++index;
  }
  EXPECT_TRUE(hasNotice("LoadError: bad4.blp"));
  // Fewer records than the file holds are fine: the rest is not read.
  EXPECT_EQ(load(withCounts(1, 0), "short.blp").getBodyCount(), 1u);
}

TEST_F(BLPFileTest, NamesAreCutAndValuesThatAreNotFiniteReadAsZero) {
  // 36 characters, more than the name field holds. 31 are kept, the last place being for the
  // terminator: the 26 letters and "01234".
  PhysicsBodySpec wild = body("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1);
  wild.length = std::numeric_limits<float>::quiet_NaN();
  wild.radius = std::numeric_limits<float>::infinity();
  wild.direction[0] = std::numeric_limits<float>::quiet_NaN();
  PhysicsAttachmentSpec attachment;
  // Fills all 32 bytes of the field and leaves no terminator in the file, so the reader has to
  // supply one.
  attachment.name = std::string(32, 'A');
  attachment.shape = 2;
  attachment.sphereRadius = -std::numeric_limits<float>::infinity();
  BLPFile& file = set(writePhysicsPartSet(1, 1, {wild}, {attachment}));
  EXPECT_STREQ(file.getBodyRecord(0)->name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  EXPECT_STREQ(file.getAttachmentRecord(0)->name, std::string(31, 'A').c_str());
  EXPECT_EQ(file.getBodyRecord(0)->length, 0.0f);
  EXPECT_EQ(file.getBodyRecord(0)->radius, 0.0f);
  EXPECT_EQ(file.getAttachmentRecord(0)->sphereRadius, 0.0f);
  const Matrix4 identity = ovn::math::matrixIdentity();
  // The NaN in x reads as 0 and leaves the default direction (0, -1, 0), for which no turn is
  // needed.
  EXPECT_FALSE(ovn::math::matrixNotEqual(file.bodyOffset(0), identity));
  // The suffix is added after the cut, so an object's name can be longer than a record's: 31 + 5 =
  // 36 characters.
  EXPECT_STREQ(file.bodies_[0].bone->name_, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234_bone");
  // Length and radius are now 0, which gives shapes without extent. Stepping them must not bring a
  // NaN back into the simulation.
  step(3);
  EXPECT_TRUE(std::isfinite(positionOf(file.bodies_[0].bone).y));
}

// ---- stated values ----

TEST_F(BLPFileTest, VersionOneRevisionZeroReadsNarrowRecords) {
  struct Case {
    std::uint16_t version;
    std::uint16_t revision;
    std::uint64_t recordSize;
  };
  // Only the exact pair 1, 0 is narrow. Version 0 reads wide records as well, so the test is for
  // equality and not for "older than".
  const Case cases[] = {{1, 0, 96}, {1, 1, 112}, {2, 0, 112}, {0, 0, 112}};
  for (const Case& c : cases) {
    EXPECT_EQ(BLPFileCore::bodyRecordSize(c.version, c.revision), c.recordSize);
    PhysicsBodySpec first = body("Hair", 1, 2, 0.8f, 0.05f);
    first.hingeAxisAngle = 0.25f;
    first.bodyDamping = 0.5f;
    first.direction[0] = 1.0f;
    first.direction[1] = 0.0f;
    PhysicsBodySpec second = body("Hair1", 0, 0, 0.6f, 0.04f);
    second.twistSpan = 0.3f;
    PhysicsAttachmentSpec attachment;
    attachment.name = "Neck";
    const Bytes bytes = writePhysicsPartSet(c.version, c.revision, {first, second}, {attachment});
    ASSERT_EQ(bytes.size(), 16 + 2 * c.recordSize + 64);
    // A path for each version pair, since a second handle on the same path would share the first
    // one's core.
    BLPFile& file = load(bytes, "v" + std::to_string(c.version) + "r" + std::to_string(c.revision) + ".blp");
    ASSERT_EQ(file.getState(), ovn::LOAD_STATE_READY);
    ASSERT_EQ(file.getBodyCount(), 2u);
    ASSERT_EQ(file.getAttachmentCount(), 1u);
    const BlpBodyRecord* a = file.getBodyRecord(0);
    const BlpBodyRecord* b = file.getBodyRecord(1);
    EXPECT_STREQ(a->name, "Hair");
    // The second name is found only if the record size is right; with a wrong stride the first
    // record would still look correct.
    EXPECT_STREQ(b->name, "Hair1");
    EXPECT_EQ(a->constraintType, 2);
    EXPECT_EQ(b->twistSpan, 0.3f);
    expectNear(file.getBodyDirection(0), Vector4{1, 0, 0, 0}, 0, "direction");
    expectNear(file.getBodyDirection(1), Vector4{0, -1, 0, 0}, 0, "direction");
    // The narrow record has no axis angle nor damping: they read as 0.
    EXPECT_EQ(a->hingeAxisAngle, c.recordSize == 96 ? 0.0f : 0.25f);
    EXPECT_EQ(a->bodyDamping, c.recordSize == 96 ? 0.0f : 0.5f);
    // Attachments follow directly after the bodies, so this name also depends on the record size.
    EXPECT_STREQ(file.getAttachmentRecord(0)->name, "Neck");
    EXPECT_EQ(file.getBodyRecord(2), nullptr);
  }
}

TEST(BLPOffsetMatrix, RestDirectionsTurnDownwardOntoThemselves) {
  struct Case {
    float direction[3];
    bool identity;
  };
  const Case cases[] = {
      {{0, -1, 0}, true}, {{0, 0, 0}, true}, {{0, 1, 0}, true},  // opposite: no axis, as stated
      {{1, 0, 0}, false}, {{0, 0, -3}, false}, {{1, -1, 1}, false}, {{0.001f, -1, 0}, false},
  };
  const Vector4 down{0, -1, 0, 0};
  for (const Case& c : cases) {
    const Matrix4 m = blpOffsetMatrix(c.direction);
    EXPECT_EQ(m.row[3].x, 0.0f);
    EXPECT_EQ(m.row[3].w, 1.0f);
    // For the upward direction identity does not turn down onto it, so the check further down
    // would not hold and these cases end here.
    if (c.identity) {
      EXPECT_FALSE(ovn::math::matrixNotEqual(m, ovn::math::matrixIdentity())) << c.direction[1];
      continue;
    }
    // The directions need not have unit length: (0, 0, -3) is expected to act as (0, 0, -1).
    const float length = std::sqrt(c.direction[0] * c.direction[0] + c.direction[1] * c.direction[1] +
                                   c.direction[2] * c.direction[2]);
    const Vector4 unit{c.direction[0] / length, c.direction[1] / length, c.direction[2] / length, 0};
    expectNear(ovn::math::transform3x3(down, m), unit, 2e-6f, "turned");
  }
  // (1, 0, 0): the quarter turn about Z.
  const float east[3] = {1, 0, 0};
  // Vectors multiply from the left, so each row is the image of an axis. Down is minus row 1:
  // -(-1, 0, 0) = (1, 0, 0), the direction asked for.
  const Matrix4 quarter = blpOffsetMatrix(east);
  expectNear(quarter.row[0], Vector4{0, 1, 0, 0}, 1e-6f, "x");
  expectNear(quarter.row[1], Vector4{-1, 0, 0, 0}, 1e-6f, "y");
  expectNear(quarter.row[2], Vector4{0, 0, 1, 0}, 1e-6f, "z");
}

TEST_F(BLPFileTest, ShapesFiltersAndPivotsOfAChain) {
  // Its bone goes to group 0x1000, which the attachments' mask 0x800 does not contain.
  PhysicsBodySpec ignoring = body("Hair2", 2, 2);
  ignoring.hingeAxisAngle = 0.5f;
  PhysicsAttachmentSpec both;
  both.shape = 2;
  both.length = 0.8f;
  both.capsuleRadius = 0.1f;
  PhysicsAttachmentSpec nothing;
  // A shape value that selects neither sphere nor capsule; such an attachment keeps its record but
  // gets no objects.
  nothing.shape = 5;
  BLPFile& file = set(writePhysicsPartSet(1, 1, {body("Hair", 1, 1, 1.0f, 0.6f), body("Hair1", 0, 1, 1.0f, 0.6f), ignoring},
                                          {both, nothing}));
  const BLPFileCore& core = *file.blpCore();
  // Length 1.0 with radius 0.6: the capsule's cylinder is clamped to 0.
  EXPECT_EQ(core.bodyShapes()[0].capsule->getHeight(), 0.0f);
  EXPECT_FLOAT_EQ(core.bodyShapes()[0].capsule->getRadius(), 0.6f);
  EXPECT_FLOAT_EQ(core.bodyShapes()[0].sphere->getRadius(), 0.6f);
  // Only a record with an anchor needs the sphere, which is the anchor's shape.
  EXPECT_EQ(core.bodyShapes()[1].sphere, nullptr);
  // A capsule's height is its length without the two caps: 0.8 - 2 * 0.1 = 0.6. The same sum for
  // the bodies gives 1.0 - 1.2 = -0.2, hence the clamp.
  EXPECT_FLOAT_EQ(core.attachmentShapes()[0].capsule->getHeight(), 0.6f);
  EXPECT_EQ(core.attachmentShapes()[1].sphere, nullptr);
  EXPECT_EQ(core.attachmentShapes()[1].capsule, nullptr);

  const BlpPartEntry& anchor = file.bodies_[0];
  ASSERT_NE(anchor.joint, nullptr);
  EXPECT_STREQ(anchor.joint->name_, "Hair_joint");
  EXPECT_STREQ(anchor.bone->name_, "Hair_bone");
  // The OR is 0 only if both words are 0: the anchor holds the chain up but collides with nothing.
  EXPECT_EQ(anchor.joint->group_ | anchor.joint->mask_, 0u);
  // An inverse mass of 0 makes a body immovable for Bullet, so the weight of the chain cannot drag
  // the anchor along.
  EXPECT_EQ(anchor.joint->rigidBody()->getInvMass(), 0.0f);
  EXPECT_EQ(anchor.bone->group_, CollisionGroup::PHYSICS);
  EXPECT_EQ(anchor.bone->group_, 0x800u);
  EXPECT_EQ(anchor.bone->mask_, 0u);
  // The inverse of a bone's mass of 0.1.
  EXPECT_FLOAT_EQ(anchor.bone->rigidBody()->getInvMass(), 10.0f);
  EXPECT_EQ(file.bodies_[2].bone->group_, 0x1000u);
  EXPECT_EQ(file.bodies_[1].joint, nullptr);

  // The first bone hangs from the anchor's centre, the next from the lower
  // end of the bone above.
  auto* first = static_cast<CollisionConstraintPoint2Point*>(anchor.boneConstraint);
  auto* second = static_cast<CollisionConstraintPoint2Point*>(file.bodies_[1].boneConstraint);
  ASSERT_EQ(first->kind_, CollisionConstraintBase::kPoint2Point);
  // Pivot A is in the bone's own frame, half its length above the centre: 1.0 / 2 = 0.5. Pivot B
  // is in the frame of what it hangs from, so it is 0 for an anchor and -0.5 for the lower end of
  // a bone.
  expectNear(first->pivotA_, Vector4{0, 0.5f, 0, 0}, 0, "pivot A");
  expectNear(first->pivotB_, Vector4{0, 0, 0, 0}, 0, "pivot B");
  expectNear(second->pivotA_, Vector4{0, 0.5f, 0, 0}, 0, "pivot A");
  expectNear(second->pivotB_, Vector4{0, -0.5f, 0, 0}, 0, "pivot B");
  EXPECT_EQ(&first->bulletConstraint()->getRigidBodyB(), anchor.joint->rigidBody());
  // The hinge turns its X axis about Y by the axis angle.
  auto* hinge = static_cast<btHingeConstraint*>(file.bodies_[2].boneConstraint->bulletConstraint());
  // Bullet hinges turn about the Z axis of their frame, so column 2 of the basis is the hinge axis
  // in the bone's space. X turned about Y by 0.5 is (cos 0.5, 0, -sin 0.5).
  const btVector3 axis = hinge->getAFrame().getBasis().getColumn(2);
  EXPECT_NEAR(axis.x(), std::cos(0.5f), 1e-6f);
  EXPECT_NEAR(axis.z(), -std::sin(0.5f), 1e-6f);

  const BlpPartEntry& pusher = file.attachments_[0];
  EXPECT_STREQ(pusher.joint->name_, "Head_joint");
  EXPECT_STREQ(pusher.bone->name_, "Head_bone");
  EXPECT_EQ(pusher.joint->group_, 0u);
  // The filter is one-sided: the sphere has no group and looks for bones through its mask, while
  // the bones have a group and an empty mask.
  EXPECT_EQ(pusher.joint->mask_, CollisionGroup::PHYSICS);
  expectNear(static_cast<CollisionConstraintPoint2Point*>(pusher.boneConstraint)->pivotA_, Vector4{0, 0.4f, 0, 0},
             0, "capsule pivot");
  EXPECT_EQ(file.attachments_[1].joint, nullptr);
  EXPECT_EQ(file.attachments_[1].bone, nullptr);
  // One anchor, three bones, the sphere and the capsule; the anchor's pin,
  // three bone joints and the two attachment pins.
  EXPECT_EQ(objectsInWorld(), 6);
  EXPECT_EQ(constraintsInWorld(), 6);
}

// ---- scenarios ----

TEST_F(BLPFileTest, ActiveTwiceAddsOnceAndReleaseEmptiesTheWorld) {
  BLPFile& file = set(writePhysicsPartSet(1, 1, ovn::test::physicsChain("Hair", 3, 0.5f, 0.1f), {PhysicsAttachmentSpec{}}));
  EXPECT_TRUE(file.enabled_);
  EXPECT_FALSE(file.createObjectSet());  // already made
  // The anchor's pin, three bone joints and the attachment's pin. The object count is also five:
  // anchor, three bones and one attachment object.
  EXPECT_EQ(constraintsInWorld(), 5);
  EXPECT_EQ(objectsInWorld(), 5);
  file.setActive(true);
  EXPECT_EQ(constraintsInWorld(), 5);
  file.setActive(false);
  EXPECT_EQ(constraintsInWorld(), 0);
  EXPECT_EQ(objectsInWorld(), 0);
  // Switching off twice must be as harmless as switching on twice; the counts after the next
  // setActive(true) show that nothing was lost or doubled.
  file.setActive(false);
  file.setActive(true);
  EXPECT_EQ(constraintsInWorld(), 5);
  EXPECT_EQ(objectsInWorld(), 5);
  // Called while the set is active, so releasing has to take the objects out of the world before
  // it deletes them.
  file.releaseObjects();
  EXPECT_FALSE(file.created_);
  EXPECT_EQ(constraintsInWorld(), 0);
  EXPECT_EQ(objectsInWorld(), 0);
  // The manager keeps lists of its own by kind, which must be emptied along with the Bullet world.
  EXPECT_EQ(manager_->objectsOfKind(CollisionObjectBase::kDynamic)->count(), 0u);
  // Releasing keeps the records, so the set can be built again without another load.
  EXPECT_TRUE(file.createObjectSet());
  EXPECT_EQ(constraintsInWorld(), 5);
}

TEST_F(BLPFileTest, NoConstraintLetsTheBoneFallAndMoveByStillMovesIt) {
  BLPFile& file = set(writePhysicsPartSet(1, 1, {body("Hair", 1, 7)}));
  EXPECT_EQ(file.bodies_[0].boneConstraint, nullptr);
  EXPECT_EQ(constraintsInWorld(), 1);  // the anchor's pin only
  const Matrix4 identity = ovn::math::matrixIdentity();
  file.driveBody(0, Vector4{0, 5, 0, 0}, identity, true);
  step(15);
  const Vector4 fallen = positionOf(file.bodies_[0].bone);
  // The bone starts at 5 - 0.5 = 4.5 and falls for 15 / 30 = 0.5 s, by 0.5 * 9.8 * 0.25 = 1.225 to
  // about 3.275. The 0.2 allows for the stepwise integration.
  EXPECT_LT(fallen.y, 4.5f - 0.5f * 9.8f * 0.25f + 0.2f);
  expectNear(positionOf(file.bodies_[0].joint), Vector4{0, 5, 0, 0}, 1e-5f, "anchor stays");
  // moveBy subtracts its argument: the anchor goes from (0, 5, 0) to (-1, 5, -2). With no joint to
  // hang from, the bone is shifted from where it has fallen to.
  file.moveBy(Vector4{1, 0, 2, 0});
  expectNear(positionOf(file.bodies_[0].bone), fallen - Vector4{1, 0, 2, 0}, 1e-5f, "moved");
  expectNear(positionOf(file.bodies_[0].joint), Vector4{-1, 5, -2, 0}, 1e-5f, "anchor moved");
}

TEST_F(BLPFileTest, MoveByHangsBonesFromTheirParentsAndAddsTheWind) {
  BLPFile& file = set(writePhysicsPartSet(1, 1, ovn::test::physicsChain("Hair", 2, 1.0f, 0.1f)));
  const Matrix4 identity = ovn::math::matrixIdentity();
  file.driveBody(0, Vector4{0, 3, 0, 0}, identity, true);
  file.driveBody(1, Vector4{0, 2, 0, 0}, identity, true);
  file.bodies_[1].bone->setPosition(Vector4{4, 4, 4, 0});  // knocked away
  // The wind switched off adds nothing.
  file.moveBy(Vector4{});
  EXPECT_EQ(file.bodies_[1].bone->rigidBody()->getTotalForce().length(), 0.0f);
  expectNear(positionOf(file.bodies_[0].bone), Vector4{0, 2.5f, 0, 0}, 1e-5f, "under the anchor");
  // Bones are placed from the top down: the first ends at 2.5 - 0.5 = 2.0, so the second has its
  // centre at 2.0 - 0.5 = 1.5, wherever it was before.
  expectNear(positionOf(file.bodies_[1].bone), Vector4{0, 1.5f, 0, 0}, 1e-5f, "under the bone above");
  manager_->setWind(Vector4{1, 0, 0, 0}, 2.0f, 2.0f, 1.0f);
  manager_->setWindEnabled(true);
  Vector4 wind;
  manager_->getWindForce(wind);
  file.moveBy(Vector4{});
  // Bullet adds up forces until the next step. No step runs in this test, so the total is exactly
  // what this one moveBy added.
  const btVector3 force = file.bodies_[1].bone->rigidBody()->getTotalForce();
  EXPECT_NEAR(force.x(), wind.x, 1e-6f);
  EXPECT_GT(force.x(), 0.0f);
  // The wind acts on the bones; the anchor goes where it is driven and gets none.
  EXPECT_EQ(file.bodies_[0].joint->rigidBody()->getTotalForce().length(), 0.0f);
}

TEST_F(BLPFileTest, DrivenBonesReadBackTheirUpperEnds) {
  PhysicsAttachmentSpec both;
  both.shape = 2;
  both.length = 0.6f;
  BLPFile& file = set(writePhysicsPartSet(1, 1, ovn::test::physicsChain("Tail", 2, 0.8f, 0.1f), {both}));
  // A joint turned a quarter about Z: its Y axis points to -X.
  const Matrix4 turned = ovn::math::matrixFromAxisAngle(Vector4{0, 0, 1, 0}, 1.5707964f);
  file.driveBody(0, Vector4{1, 2, 3, 0}, turned, true);
  expectNear(positionOf(file.bodies_[0].joint), Vector4{1, 2, 3, 0}, 1e-6f, "anchor");
  // The bone hangs along minus its Y axis, here +X, by half its length: 1 + 0.8 / 2 = 1.4.
  expectNear(positionOf(file.bodies_[0].bone), Vector4{1.4f, 2, 3, 0}, 1e-5f, "bone centre");
  Matrix4 read = ovn::math::matrixIdentity();
  // The w of 0 is deliberate: readBody has to write 1 there even when it leaves x, y and z alone.
  read.row[3] = Vector4{7, 8, 9, 0};
  file.readBody(0, read);
  EXPECT_NEAR(read.row[1].x, -1.0f, 1e-6f);
  expectNear(read.row[3], Vector4{7, 8, 9, 0}, 0, "an anchor record keeps the caller's translation");
  EXPECT_EQ(read.row[3].w, 1.0f);
  // 1.8 is the lower end of the first bone, 1 + 0.8, so the chain is driven without a gap. Reading
  // back undoes the half-length offset and returns this same point.
  file.driveBody(1, Vector4{1.8f, 2, 3, 0}, turned, true);
  file.readBody(1, read);
  expectNear(read.row[3], Vector4{1.8f, 2, 3, 0}, 1e-5f, "upper end");
  // A chained bone's joint keeps its pin in the parent's frame.
  expectNear(static_cast<CollisionConstraintPoint2Point*>(file.bodies_[1].boneConstraint)->pivotB_,
             Vector4{0, -0.4f, 0, 0}, 0, "parent pivot");
  // Without full only the anchor follows.
  file.driveBody(0, Vector4{0, 0, 0, 0}, turned, false);
  expectNear(positionOf(file.bodies_[0].bone), Vector4{1.4f, 2, 3, 0}, 1e-5f, "bone kept");
  file.driveAttachment(0, Vector4{0, 1, 0, 0}, ovn::math::matrixIdentity());
  expectNear(positionOf(file.attachments_[0].joint), Vector4{0, 1, 0, 0}, 1e-6f, "sphere");
  // The capsule hangs below the sphere by half the attachment's length: 1 - 0.6 / 2 = 0.7.
  expectNear(positionOf(file.attachments_[0].bone), Vector4{0, 0.7f, 0, 0}, 1e-6f, "capsule centre");
  // Past the count: nothing.
  file.driveBody(2, Vector4{}, turned, true);
  file.readBody(2, read);
  file.driveAttachment(1, Vector4{}, turned);
}

TEST_F(BLPFileTest, AChainSwingsUnderItsAnchorAndAnAttachmentPushesItAway) {
  PhysicsAttachmentSpec ball;
  ball.sphereRadius = 0.3f;
  BLPFile& file = set(writePhysicsPartSet(1, 1, ovn::test::physicsChain("Hair", 3, 0.5f, 0.05f), {ball}));
  const Matrix4 tilted = ovn::math::matrixFromAxisAngle(Vector4{0, 0, 1, 0}, 0.8f);
  const Vector4 top{0, 3, 0, 0};
  file.driveBody(0, top, tilted, true);
  // Each joint is put at the lower end of the bone above, so the chain starts straight and
  // unstrained. Tilted by 0.8, the step of 0.5 leads to about (0.36, 2.65, 0), off to the side of
  // the ball.
  file.driveBody(1, top + ovn::math::transform3x3(Vector4{0, -0.5f, 0, 0}, tilted), tilted, true);
  file.driveBody(2, top + ovn::math::transform3x3(Vector4{0, -1.0f, 0, 0}, tilted), tilted, true);
  // The ball sits right where the hanging chain will pass.
  file.driveAttachment(0, Vector4{0, 2.0f, 0, 0}, ovn::math::matrixIdentity());
  std::uint32_t ballHits = 0;
  std::uint32_t boneHits = 0;
  for (int frame = 0; frame < 90; ++frame) {
    step(1);
    // Hits are read after each step, since a contact may last for just a few of the 90 frames.
    ballHits += file.attachments_[0].joint->hits_.count();
    for (int i = 0; i < 3; ++i) boneHits += file.bodies_[i].bone->hits_.count();
    // A zero move still hangs each bone under its parent again, which keeps joint drift from
    // building up over the frames.
    file.moveBy(Vector4{});
  }
  // Still hanging from the anchor, one bone under another.
  Matrix4 upper = ovn::math::matrixIdentity();
  file.readBody(1, upper);
  Matrix4 first = ovn::math::matrixIdentity();
  file.readBody(0, first);
  // readBody leaves the translation of an anchor record alone, so only the rotation in first is
  // used; the position comes from the bone itself. Half the length of 0.5 gives the 0.25.
  const Vector4 firstLower = positionOf(file.bodies_[0].bone) + ovn::math::transform3x3(Vector4{0, -0.25f, 0, 0}, first);
  expectNear(upper.row[3], firstLower, 0.02f, "joined");
  // Kept out of the ball (radius 0.3, bones 0.05).
  for (int i = 0; i < 3; ++i) {
    const Vector4 d = positionOf(file.bodies_[i].bone) - Vector4{0, 2.0f, 0, 0};
    // Surfaces touch at 0.3 + 0.05 = 0.35, so the bound of 0.3 leaves 0.05 for the overlap a
    // contact solver permits.
    EXPECT_GT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.3f) << i;
  }
  // The ball records the contacts, the bones none.
  EXPECT_GT(ballHits, 0u);
  EXPECT_EQ(boneHits, 0u);
}

TEST_F(BLPFileTest, AChainWithoutAnAnchorHangsFromTheWorld) {
  BLPFile& file = set(writePhysicsPartSet(1, 1, {body("Hair", 0, 0), body("Hair1", 0, 2)}));
  const auto* first = file.bodies_[0].boneConstraint;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind_, CollisionConstraintBase::kPoint2Point);
  // With no anchor, body B is the manager's fixed body, so pivot B is a point in the world and
  // driveBody has to move it. For a bone under another bone it stays in the parent's frame.
  EXPECT_EQ(&first->bulletConstraint()->getRigidBodyB(), manager_->getFixedBody());
  EXPECT_EQ(&file.bodies_[1].boneConstraint->bulletConstraint()->getRigidBodyB(), file.bodies_[0].bone->rigidBody());
  file.driveBody(0, Vector4{0, 4, 0, 0}, ovn::math::matrixIdentity(), true);
  file.driveBody(1, Vector4{0, 3, 0, 0}, ovn::math::matrixIdentity(), true);
  // The world pin moves to the joint, where the bone's upper end is put.
  expectNear(static_cast<const CollisionConstraintPoint2Point*>(first)->pivotB_, Vector4{0, 4, 0, 0}, 0, "pin");
  for (int frame = 0; frame < 30; ++frame) {
    step(1);
    // The pin must survive these zero moves: after one second the upper end still has to be within
    // 0.02 of where it was driven.
    file.moveBy(Vector4{});
  }
  Matrix4 read = ovn::math::matrixIdentity();
  file.readBody(0, read);
  expectNear(read.row[3], Vector4{0, 4, 0, 0}, 0.02f, "pinned upper end");
}

TEST_F(BLPFileTest, HandlesShareTheCoreWithTheirOwnObjects) {
  const Bytes bytes = writePhysicsPartSet(1, 0, ovn::test::physicsChain("Hair", 2, 0.5f, 0.1f));
  BLPFile& a = set(bytes);
  // The same default path as the first handle, which is what makes the two share a core.
  BLPFile& b = load(bytes);
  EXPECT_EQ(a.core(), b.core());
  EXPECT_TRUE(b.createObjectSet());
  EXPECT_NE(a.bodies_[0].bone, b.bodies_[0].bone);
  // Each set brings one anchor and two bones, so sharing the core does not share the bodies.
  EXPECT_EQ(objectsInWorld(), 6);
  a.unload();
  EXPECT_EQ(objectsInWorld(), 3);
  EXPECT_EQ(a.getBodyCount(), 0u);
  // Unloading one handle drops only its own hold on the core; the records stay readable through
  // the other.
  EXPECT_EQ(b.getBodyCount(), 2u);
}

}  // namespace
}  // namespace jux

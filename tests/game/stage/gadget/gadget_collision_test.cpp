// Gadget collision sets in the physics world: the record's shape scaled by
// the gadget, the filters of the roles, run-time scale and movement (with
// the epsilon below which nothing moves), collision mesh files, refused
// second role collisions and the loading machine's collision step.
#include <cmath>
#include <deque>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/stage/gadget/gadget_collision.h"
#include "tests/game/stage/gadget/gadget_fixture.h"
#include "tests/support/collision_mesh_writer.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

class GadgetCollisionTest : public GadgetFixture {
protected:
  // The collision world must exist before any gadget builds its objects, so it is created here,
  // ahead of the tests' gadgets.
  void SetUp() override {
    GadgetFixture::SetUp();
    jux::CollisionManager::create();
    ASSERT_NE(jux::CollisionManager::instance_, nullptr);
    group_ = manager_->addGroup("AREA_1");
  }
  void TearDown() override {
    // The order is the reverse of SetUp: the fixture goes first, so that whatever its gadgets hold
    // in the world is released while the manager still exists.
    GadgetFixture::TearDown();
    jux::CollisionManager::destroy();
  }

  // A gadget whose record has the collision type, size and offset.
  GadgetBase* collisionGadget(GadgetCollisionType type, Vector4 size, Vector4 offset = {}, const char* name = "") {
    // The gadget is given the address of this record, so the record must stay in place. A deque
    // keeps references to its elements valid when more are added at the end; a vector could move
    // them.
    GadgetData& record = records_.emplace_back(gadgetRecord(0, 0));
    std::snprintf(record.name, sizeof record.name, "%s", "G_COLLIDE");
    record.col_type = static_cast<std::int32_t>(type);
    std::snprintf(record.col_name, sizeof record.col_name, "%s", name);
    const float sizes[4] = {size.x, size.y, size.z, 0.0f};
    const float offsets[4] = {offset.x, offset.y, offset.z, 0.0f};
    std::copy(sizes, sizes + 4, record.col_size);
    std::copy(offsets, offsets + 4, record.col_offset);
    GadgetBase* gadget = addGadget(group_, 1, &record);
    // The record's size is multiplied by the gadget's scale, so a scale of 1 lets a test see the
    // plain record values unless it sets its own.
    gadget->scale_ = {1.0f, 1.0f, 1.0f, 0.0f};
    return gadget;
  }
  // Runs the loading machine to its end (the loader working between calls);
  // the number of calls.
  int load(GadgetBase* gadget) {
    // The count includes the call that finished. A machine that does not finish gives 100, which
    // an exact comparison catches.
    int calls = 1;
    for (; calls < 100 && !gadget->query(); ++calls) settle();
    return calls;
  }
  static Vector4 positionOf(const jux::CollisionObjectBase* object) {
    Vector4 out;
    object->getPosition(out);
    return out;
  }

  GadgetGroup* group_ = nullptr;
  std::deque<GadgetData> records_;
};

void expectNear(const Vector4& actual, const Vector4& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The scale applies to each axis of both size and offset: the size (1, 2, 3) with scale (2, 1, 1)
// gives extents (2, 2, 3), and the offset's x goes from 1 to 2.
TEST_F(GadgetCollisionTest, ARecordBoxIsScaledByTheGadgetAndJoinsTheWorldWithTheSolidFilter) {
  GadgetBase* gadget = collisionGadget(GadgetCollisionType::BOX, {1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 1.0f});
  gadget->scale_ = {2.0f, 1.0f, 1.0f, 0.0f};
  load(gadget);
  ASSERT_NE(gadget->collision_, nullptr);
  const jux::CollisionObjectBase* own = gadget->collision_->ownObject_;
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->kind_, jux::CollisionObjectBase::kStatic);
  EXPECT_EQ(own->group_, 0x401u);
  EXPECT_EQ(own->mask_, 0x30u);
  EXPECT_TRUE(own->isInWorld());
  // The object's owner pointer leads to a small record with the actor in it, and this is the way
  // back from a collision object to its gadget.
  const auto* user = static_cast<const CollisionOwnerRef*>(own->owner_);
  EXPECT_EQ(user->kind, 1);
  EXPECT_EQ(user->actor, gadget);
  float extents[3];
  static_cast<const jux::CollisionShapeBox*>(own->shape_)->getExtents(extents);
  EXPECT_NEAR(extents[0], 2.0f, 1e-4f);
  EXPECT_NEAR(extents[1], 2.0f, 1e-4f);
  EXPECT_NEAR(extents[2], 3.0f, 1e-4f);
  expectNear(positionOf(own), {2.0f, 0.0f, 1.0f});  // the offset scaled
  EXPECT_TRUE(gadget->isCollisionEnabled());

  // Disabling takes the object out of the world but keeps it, so the pointer in own stays valid
  // for the checks.
  gadget->setCollisionEnabled(false);
  EXPECT_FALSE(own->isInWorld());
  EXPECT_FALSE(gadget->isCollisionEnabled());
  EXPECT_EQ(gadget->collisionEnabled_, 0);
}

TEST_F(GadgetCollisionTest, RecordsWithoutAShapeBuildNoSet) {
  const GadgetCollisionType types[] = {GadgetCollisionType::NONE, GadgetCollisionType::FILE};
  for (GadgetCollisionType type : types) {
    GadgetBase* gadget = collisionGadget(type, {1.0f, 1.0f, 1.0f});  // FILE without "col_name"
    EXPECT_EQ(load(gadget), 6);  // player, record, effects, no model, no collision, done
    EXPECT_EQ(gadget->collision_, nullptr);
    EXPECT_FALSE(gadget->isCollisionEnabled());
    // With no set to switch, the request is dropped and the flag stays 0, so the gadget does not
    // claim a collision it lacks.
    gadget->setCollisionEnabled(true);
    EXPECT_EQ(gadget->collisionEnabled_, 0);
  }
  // A shape of zero size builds no object.
  GadgetBase* empty = collisionGadget(GadgetCollisionType::SPHERE, {1e-8f, 0.0f, 0.0f});
  load(empty);
  ASSERT_NE(empty->collision_, nullptr);
  EXPECT_EQ(empty->collision_->ownObject_, nullptr);
}

TEST_F(GadgetCollisionTest, TheOwnObjectFollowsScaleAndMovesAboveTheEpsilonOnly) {
  GadgetBase* gadget = collisionGadget(GadgetCollisionType::SPHERE, {0.5f, 0.0f, 0.0f});
  load(gadget);
  jux::CollisionObjectBase* own = gadget->collision_->ownObject_;
  ASSERT_NE(own, nullptr);
  auto* sphere = static_cast<jux::CollisionShapeSphere*>(own->shape_);
  EXPECT_NEAR(sphere->getRadius(), 0.5f, 1e-6f);

  // The new scale reaches the existing shape on the next execute: 0.5 * 2 = 1.0, with no new
  // object made.
  gadget->scale_ = {2.0f, 2.0f, 2.0f, 0.0f};
  gadget->execute(kFrame);
  EXPECT_NEAR(sphere->getRadius(), 1.0f, 1e-6f);

  // A move of 5e-8 is below the epsilon and leaves the object at exactly 0, while 1e-3 is above it
  // and is followed.
  gadget->setPosition({5e-8f, 0.0f, 0.0f, 0.0f});
  gadget->execute(kFrame);
  EXPECT_EQ(positionOf(own).x, 0.0f);
  gadget->setPosition({1e-3f, 0.0f, 0.0f, 0.0f});
  gadget->execute(kFrame);
  EXPECT_NEAR(positionOf(own).x, 1e-3f, 1e-9f);

  // A locked set stays at its last place although the gadget has gone to x = 3. The lock is
  // released again before the disabled case, so that disabling alone has to hold the object back.
  gadget->collision_->locked_ = 1;
  gadget->setPosition({3.0f, 0.0f, 0.0f, 0.0f});
  gadget->execute(kFrame);
  EXPECT_NEAR(positionOf(own).x, 1e-3f, 1e-9f);
  // A disabled set is not moved either.
  gadget->collision_->locked_ = 0;
  gadget->setCollisionEnabled(false);
  gadget->execute(kFrame);
  EXPECT_NEAR(positionOf(own).x, 1e-3f, 1e-9f);
}

// Check, attack and barrier objects are made on request beside the record's own object, each with
// its role's group and mask. They are phantoms, while the own object is static.
TEST_F(GadgetCollisionTest, RoleCollisionsTakeTheirFiltersAndASecondOneIsRefused) {
  GadgetBase* gadget = collisionGadget(GadgetCollisionType::CUPSULE, {0.5f, 2.0f, 0.0f});
  load(gadget);
  GadgetCollision& set = *gadget->collision_;
  set.createCheck({1.0f, 1.0f, 1.0f}, {}, {}, GadgetCollision::kBox);
  set.createAttack({1.0f, 0.0f, 0.0f}, {}, {}, GadgetCollision::kSphere);
  set.createBarrier({1.0f, 1.0f, 1.0f}, {}, {}, 7);  // no such shape: nothing
  ASSERT_NE(set.checkObject(), nullptr);
  ASSERT_NE(set.attackObject_, nullptr);
  EXPECT_EQ(set.barrierObject_, nullptr);
  EXPECT_EQ(set.checkObject()->kind_, jux::CollisionObjectBase::kPhantom);
  EXPECT_EQ(set.checkObject()->group_, 0u);
  EXPECT_EQ(set.checkObject()->mask_, 4u);
  EXPECT_EQ(set.attackObject_->group_, 0x400u);
  EXPECT_EQ(set.attackObject_->mask_, 0x10u);
  EXPECT_TRUE(set.checkObject()->isInWorld());
  EXPECT_EQ(set.roleShape(GadgetCollision::kCheck, GadgetCollision::kBox), set.checkObject()->shape_);

  jux::CollisionObjectBase* first = set.checkObject();
  // The second request differs in size and shape, so keeping the first object shows that it was
  // refused and not merged. The notice gives the record's name.
  set.createCheck({2.0f, 2.0f, 2.0f}, {}, {}, GadgetCollision::kSphere);
  EXPECT_EQ(set.checkObject(), first);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[ERROR][gadget]Check Collision Already created : G_COLLIDE"));
  const auto* statics = jux::CollisionManager::instance_->objectsOfKind(jux::CollisionObjectBase::kPhantom);
  ASSERT_NE(statics, nullptr);
  // The own object is static and the barrier was not built, so two phantoms remain. Creating the
  // refused check a second time must not have added a third.
  EXPECT_EQ(statics->count(), 2u);  // check and attack, each listed once

  set.setEnabled(false);
  EXPECT_FALSE(first->isInWorld());
  EXPECT_FALSE(set.attackObject_->isInWorld());
}

// The set goes through its states one update at a time: the first requests the file, the next
// builds the objects once the file is there, and only the one after that reports done.
TEST_F(GadgetCollisionTest, AMeshSetIsDoneOneCallAfterItsObjectsJoinTheWorld) {
  const std::vector<std::uint8_t> floor = ovn::test::writeBulletShapes({ovn::test::gridFloor(1.0f, 1, 0.0f)});
  addFile("gadget_mesh.blc", ovn::test::writeCollisionMeshFile({{"GROUND", "", "STONE"}}, floor));
  GadgetBase* gadget = collisionGadget(GadgetCollisionType::FILE, {}, {}, "gadget_mesh");
  gadget->setPosition({4.0f, 0.0f, 0.0f, 0.0f});
  // The machine is driven just until the set exists, and the loader is not run in between, so the
  // test can make each of the set's updates itself.
  for (int i = 0; i < 100 && !gadget->collision_; ++i) gadget->query();
  ASSERT_NE(gadget->collision_, nullptr);
  GadgetCollision& set = *gadget->collision_;
  EXPECT_FALSE(set.update());  // requests the file
  EXPECT_EQ(set.loadState_, GadgetCollision::kMeshLoading);
  settle();
  EXPECT_FALSE(set.update());  // builds and adds the objects
  ASSERT_EQ(set.meshFile_.getObjectCount(), 1u);
  jux::CollisionObjectBase* object = set.meshFile_.getObject(0);
  EXPECT_TRUE(object->isInWorld());
  EXPECT_EQ(object->group_, 0x401u);
  EXPECT_EQ(object->attributes_, 0u);
  // The mesh objects are placed at the gadget's position as they are built, not at the origin of
  // the file.
  expectNear(positionOf(object), {4.0f, 0.0f, 0.0f});
  EXPECT_TRUE(set.update());
  EXPECT_TRUE(set.isEnabled());

  gadget->setPosition({6.0f, 0.0f, 0.0f, 0.0f});
  set.updateTransform();
  expectNear(positionOf(object), {6.0f, 0.0f, 0.0f});
  // isEnabled asks the mesh objects themselves, so switching off the single one changes the set's
  // answer too.
  object->setActive(false);
  EXPECT_FALSE(set.isEnabled());

  // A missing file leaves the set without objects.
  GadgetBase* missing = collisionGadget(GadgetCollisionType::FILE, {}, {}, "absent");
  // The load ends even though the file is absent. The set remains, without objects, and so counts
  // as not enabled.
  load(missing);
  ASSERT_NE(missing->collision_, nullptr);
  EXPECT_EQ(missing->collision_->meshFile_.getObjectCount(), 0u);
  EXPECT_FALSE(missing->isCollisionEnabled());
}

}  // namespace
}  // namespace vask::test

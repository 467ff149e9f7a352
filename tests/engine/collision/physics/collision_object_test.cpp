// Shapes, object transforms and motion, and the three constraint kinds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/collision/physics/kinematic_action.h"
#include "engine/core/matrix.h"
#include "tests/engine/collision/physics/physics_fixture.h"

namespace jux {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;
using test::point;
using Kind = CollisionObjectBase::Kind;

// The derived class is empty because TEST_F takes its suite name from the fixture class.
// GoogleTest builds a new fixture object for each test, so bodies and constraints do not carry
// over from one test to the next through its members. The shape test below uses plain TEST, as it
// needs no physics world.
class CollisionObjectTest : public test::PhysicsWorld {};

TEST(CollisionShapeTest, SizesAndRadiiFollowTheirShapes) {
  CollisionShapeSphere sphere(0.5f);
  // The inner radius is slightly smaller than the real one: 0.5 gives 0.49999.
  EXPECT_FLOAT_EQ(sphere.getInnerRadius(), 0.49999f);
  EXPECT_EQ(sphere.getTolerance(), 0.001f);
  sphere.setRadius(2.0f);
  EXPECT_EQ(sphere.getRadius(), 2.0f);
  // Bullet uses a sphere's radius as its margin, so this shows that setRadius reached the Bullet
  // shape and not just the wrapper.
  EXPECT_EQ(sphere.bulletShape()->getMargin(), 2.0f);

  CollisionShapeCapsule capsule(0.5f, 1.0f);
  EXPECT_FLOAT_EQ(capsule.getInnerRadius(), 0.49999f);
  EXPECT_EQ(capsule.getHeight(), 1.0f);
  EXPECT_EQ(capsule.getTolerance(), 0.001f);
  capsule.setSize(1.0f, 4.0f);
  EXPECT_EQ(capsule.getRadius(), 1.0f);
  EXPECT_EQ(capsule.getHeight(), 4.0f);

  CollisionShapeBox box(2.0f, 4.0f, 6.0f);
  // The constructor takes full edge lengths while Bullet keeps half extents, so 2 x 4 x 6 must
  // arrive as 1, 2, 3. The variant with margin is read because Bullet takes the margin off the
  // dimensions it stores.
  const btVector3 half = static_cast<btBoxShape*>(box.bulletShape())->getHalfExtentsWithMargin();
  EXPECT_FLOAT_EQ(half.x(), 1.0f);
  EXPECT_FLOAT_EQ(half.y(), 2.0f);
  EXPECT_FLOAT_EQ(half.z(), 3.0f);
  float extents[3];
  box.getExtents(extents);
  EXPECT_FLOAT_EQ(extents[0], 2.0f);
  EXPECT_FLOAT_EQ(extents[2], 6.0f);
  // One edge grows from 2 to 4 and another shrinks from 6 to 4, so a resize that multiplied the
  // old size would be noticed.
  box.setSize(4.0f, 4.0f, 4.0f);
  box.getExtents(extents);
  EXPECT_FLOAT_EQ(extents[0], 4.0f);
  EXPECT_FLOAT_EQ(extents[2], 4.0f);
  EXPECT_EQ(box.getInnerRadius(), 0.0f);
  EXPECT_EQ(box.getTolerance(), 0.0f);
}

TEST_F(CollisionObjectTest, ScaledRotationIsStoredPureAndKeepsThePosition) {
  CollisionObjectBase* ball = sphereAt(Kind::kDynamic, point(1, 2, 3), 0.5f, {1, 1, 0});
  // A quarter turn about Y, every row scaled by 3, with a translation row
  // that must be ignored.
  Matrix4 m = ovn::math::makeRotationY(ovn::math::kHalfPi);
  // Rows 0 to 2 hold the axes, so this stretches each axis to length 3. setRotation has to bring
  // them back to unit length, or the scale would end up in the body's basis.
  for (int i = 0; i < 3; ++i) m.row[i] = m.row[i] * 3.0f;
  m.row[3] = Vector4{9, 9, 9, 1};
  ball->setRotation(m);

  Matrix4 out;
  ball->getRotation(out);
  const Matrix4 expected = ovn::math::makeRotationY(ovn::math::kHalfPi);
  for (int r = 0; r < 3; ++r) {
    EXPECT_NEAR(out.row[r].x, expected.row[r].x, 1e-5f) << r;
    EXPECT_NEAR(out.row[r].y, expected.row[r].y, 1e-5f) << r;
    EXPECT_NEAR(out.row[r].z, expected.row[r].z, 1e-5f) << r;
    EXPECT_EQ(out.row[r].w, 0.0f);
  }
  EXPECT_EQ(out.row[3].w, 1.0f);
  Vector4 position;
  ball->getPosition(position);
  // The body is still at its starting point (1, 2, 3), not at the 9s of the translation row.
  EXPECT_EQ(position.x, 1.0f);
  EXPECT_EQ(position.z, 3.0f);
  // The motion state follows, so the body stays where it was put.
  btTransform state;
  ball->rigidBody()->getMotionState()->getWorldTransform(state);
  EXPECT_EQ(state.getOrigin().y(), 2.0f);
  // The engine keeps axes in rows and Bullet keeps them in columns, so row 0 here is column 0
  // there. For a quarter turn about Y this element is 1 or -1, and a missing transpose would flip
  // its sign.
  EXPECT_NEAR(state.getBasis().getColumn(0).z(), expected.row[0].z, 1e-5f);

  ball->setEulerRotation(point(0, 0, ovn::math::kHalfPi));  // about Z: X goes to +Y
  ball->getRotation(out);
  EXPECT_NEAR(out.row[0].y, 1.0f, 1e-5f);
}

TEST_F(CollisionObjectTest, MoveToComputesAVelocityForOneClampedStep) {
  CollisionObjectBase* ball = sphereAt(Kind::kDynamic, point(0, 0, 0), 0.5f, {1, 1, 0});
  // A step of zero length must leave the velocity at 0 and not divide by it.
  ball->moveTo(point(1, 0, 0), 0.0f);
  EXPECT_EQ(ball->rigidBody()->getLinearVelocity().x(), 0.0f);
  ball->moveTo(point(1, 0, 0), 0.1f);
  // The step of 0.1 is cut to 1/30, so a distance of 1 gives about 30 units per second; unclamped
  // it would give 10. No world step runs in between, so the ball is still at the origin.
  EXPECT_FLOAT_EQ(ball->rigidBody()->getLinearVelocity().x(), 1.0f / 0.033333335f);
  ball->rigidBody()->setAngularVelocity(btVector3(1, 1, 1));
  ball->stopLinear();
  ball->stopAngular();
  EXPECT_EQ(ball->rigidBody()->getLinearVelocity().length2(), 0.0f);
  EXPECT_EQ(ball->rigidBody()->getAngularVelocity().length2(), 0.0f);

  CollisionObjectBase* ghost = sphereAt(Kind::kPhantom, point(0, 0, 0), 0.5f, {1, 1, 0});
  ghost->moveTo(point(0, 2, 0), 1.0f / 30.0f);
  // A phantom has no rigid body to carry a velocity, so moveTo writes the collision object's
  // interpolation velocity: 2 units in 1/30 s is 60.
  EXPECT_FLOAT_EQ(ghost->bulletObject()->getInterpolationLinearVelocity().y(), 2.0f / 0.033333335f);
}

TEST_F(CollisionObjectTest, KindsAreBuiltWithTheirBulletSettings) {
  CollisionObjectBase* ghost = sphereAt(Kind::kPhantom, point(0, 0, 0), 0.5f, {1, 1, 0});
  EXPECT_EQ(ghost->bulletObject()->getCollisionFlags(), btCollisionObject::CF_NO_CONTACT_RESPONSE);
  EXPECT_EQ(ghost->rigidBody(), nullptr);
  // The user pointer leads from a Bullet object back to its wrapper.
  EXPECT_EQ(ghost->bulletObject()->getUserPointer(), ghost);

  CollisionObjectBase* wall = sphereAt(Kind::kStatic, point(0, 0, 0), 0.5f, {1, 1, 0});
  EXPECT_EQ(wall->bulletObject()->getCollisionFlags(), btCollisionObject::CF_STATIC_OBJECT);
  EXPECT_EQ(wall->rigidBody()->getFriction(), 1.0f);
  EXPECT_EQ(wall->rigidBody()->getLinearFactor().length2(), 0.0f);

  CollisionShapeBase* ball = shape<CollisionShapeSphere>(0.5f);
  auto* loose = keep(new CollisionObjectDynamic(ball, {1, 1, 0}, nullptr, false));
  auto* anchored = keep(new CollisionObjectDynamic(ball, {1, 1, 0}, nullptr, true));
  // An inverse mass of 10 is a mass of 0.1.
  EXPECT_FLOAT_EQ(loose->rigidBody()->getInvMass(), 10.0f);
  EXPECT_EQ(loose->rigidBody()->getFriction(), 1.0f);
  EXPECT_EQ(loose->rigidBody()->getRestitution(), 0.001f);
  // Bullet treats an inverse mass of 0 as infinite mass, so forces do not move the anchored body.
  // The two objects differ only in the last constructor argument.
  EXPECT_EQ(anchored->rigidBody()->getInvMass(), 0.0f);
  EXPECT_EQ(anchored->rigidBody()->getActivationState(), DISABLE_DEACTIVATION);
  EXPECT_EQ(anchored->rigidBody()->getAngularFactor().length2(), 0.0f);
}

// Bullet multiplies the two bodies' friction: a frictionless stage let every
// body on it slide down a slope.
TEST_F(CollisionObjectTest, ABodyRestsOnASlopeOfTheStage) {
  CollisionShapeBase* slab = shape<CollisionShapeBox>(40.0f, 2.0f, 40.0f);
  auto* slope = keep(new CollisionObjectStatic(slab, {1, 0xFFFF, 0}, nullptr));
  // The slope's tangent is about 0.37. With friction 1.0 on both bodies the product is 1.0, well
  // above what is needed to hold the box.
  slope->setRotation(ovn::math::makeRotationZMatrix(0.35f));  // 20 degrees
  slope->setPosition(point(0, -1, 0));
  manager_->addObject(slope);
  CollisionShapeBase* cube = shape<CollisionShapeBox>(0.5f, 0.5f, 0.5f);
  auto* box = keep(new CollisionObjectDynamic(cube, {2, 0xFFFF, 0}, nullptr, false));
  box->setPosition(point(0, 0.3f, 0));
  manager_->addObject(box);
  for (int frame = 0; frame < 5; ++frame) manager_->step(1.0f / 30.0f);  // it settles
  Vector4 settled;
  box->getPosition(settled);
  // The settled position is the baseline, so the landing does not count as sliding. Two more
  // seconds may then move the box by less than 0.1.
  for (int frame = 0; frame < 60; ++frame) manager_->step(1.0f / 30.0f);
  Vector4 after;
  box->getPosition(after);
  EXPECT_NEAR(after.x, settled.x, 0.1f);
  EXPECT_NEAR(after.y, settled.y, 0.1f);
}

// ---- constraints ----

TEST_F(CollisionObjectTest, SingleBodyPointConstraintPinsThePivotToAWorldPoint) {
  // The zero mask leaves the ball without collision partners, so the constraint alone holds it
  // against gravity.
  CollisionObjectBase* ball = sphereAt(Kind::kDynamic, point(0, 5, 0), 0.5f, {1, 0, 0});
  manager_->addObject(ball);
  auto* pin = keepConstraint(new CollisionConstraintPoint2Point(ball, point(0, 1, 0)));
  EXPECT_EQ(pin->kind_, CollisionConstraintBase::kPoint2Point);
  pin->setPivotB(point(0, 6, 0));  // the ball's top is held at (0, 6, 0)
  manager_->addConstraint(pin);
  EXPECT_TRUE(pin->inWorld_);
  for (int frame = 0; frame < 60; ++frame) manager_->step(1.0f / 30.0f);
  Vector4 position;
  ball->getPosition(position);
  EXPECT_NEAR(position.y, 5.0f, 0.01f);

  // The pivot is moved while the constraint is in the world. It lies 1 above the ball's centre, so
  // the ball must follow from 6 - 1 = 5 to 8 - 1 = 7.
  pin->setPivotB(point(0, 8, 0));
  for (int frame = 0; frame < 60; ++frame) manager_->step(1.0f / 30.0f);
  ball->getPosition(position);
  EXPECT_NEAR(position.y, 7.0f, 0.05f);

  pin->resetImpulse();
  EXPECT_EQ(pin->bulletConstraint()->getAppliedImpulse(), 0.0f);
  manager_->removeConstraint(pin);
  EXPECT_FALSE(pin->inWorld_);
  EXPECT_EQ(manager_->constraints().count(), 0u);
}

TEST_F(CollisionObjectTest, JoinedBodiesDoNotCollide) {
  CollisionObjectBase* a = sphereAt(Kind::kKinematic, point(0, 0, 0), 1.0f, {1, 1, 0});
  CollisionObjectBase* b = sphereAt(Kind::kKinematic, point(0.5f, 0, 0), 1.0f, {1, 1, 0});
  manager_->addObject(a);
  manager_->addObject(b);
  // Both pivots name the same world point: 0 + 0.25 and 0.5 - 0.25. The spheres overlap deeply,
  // with centres 0.5 apart and radii of 1, yet no hit may be recorded while they are joined.
  auto* joint = keepConstraint(new CollisionConstraintPoint2Point(a, b, point(0.25f, 0, 0), point(-0.25f, 0, 0)));
  manager_->addConstraint(joint);
  manager_->step(1.0f / 30.0f);
  EXPECT_EQ(a->hits_.count_, 0u);
  manager_->removeConstraint(joint);
  manager_->step(1.0f / 30.0f);
  // Nothing has moved the bodies, so hits appearing now prove that the joint was what suppressed
  // them, and that removing it restores the pair.
  EXPECT_GT(a->hits_.count_, 0u);
  EXPECT_GT(b->hits_.count_, 0u);
}

TEST_F(CollisionObjectTest, HingeAndConeTwistKeepEveryParameter) {
  CollisionObjectBase* a = sphereAt(Kind::kDynamic, point(0, 0, 0), 0.5f, {1, 0, 0});
  CollisionObjectBase* b = sphereAt(Kind::kDynamic, point(0, 1, 0), 0.5f, {1, 0, 0});

  auto* hinge = keepConstraint(
      new CollisionConstraintHinge(a, b, point(0, 0.5f, 0), point(0, -0.5f, 0), point(0, 0, 1), point(0, 0, 1)));
  EXPECT_EQ(hinge->kind_, CollisionConstraintBase::kHingeOrConeTwist);
  auto* bulletHinge = static_cast<btHingeConstraint*>(hinge->bulletConstraint());
  EXPECT_FLOAT_EQ(bulletHinge->getLowerLimit(), 1.5707964f);
  hinge->setLimit(-0.5f, 0.75f);
  // Bullet's setLimit takes limits, softness and bias in one call and fills in defaults for those
  // left out. Changing the softness must therefore pass on the limits set just before, and the
  // bias must stay 0.3.
  hinge->setSoftness(0.5f);
  EXPECT_FLOAT_EQ(bulletHinge->getLowerLimit(), -0.5f);
  EXPECT_FLOAT_EQ(bulletHinge->getUpperLimit(), 0.75f);
  EXPECT_FLOAT_EQ(bulletHinge->getLimitSoftness(), 0.5f);
  EXPECT_FLOAT_EQ(bulletHinge->getLimitBiasFactor(), 0.3f);
  EXPECT_FALSE(bulletHinge->getUseReferenceFrameA());

  auto* cone = keepConstraint(new CollisionConstraintConeTwist(a, b, point(0, 0.5f, 0), point(0, -0.5f, 0),
                                                               point(0, 0, 0), point(0, 0, 0)));
  auto* bulletCone = static_cast<btConeTwistConstraint*>(cone->bulletConstraint());
  EXPECT_FLOAT_EQ(bulletCone->getSwingSpan1(), 6.2831855f);
  // Three different values reveal swapped spans: x and y are the swings, z is the twist. The
  // softness set next must leave them unchanged.
  cone->setSpans(point(0.5f, 0.25f, 0.125f));
  cone->setSoftness(0.2f);
  EXPECT_FLOAT_EQ(bulletCone->getSwingSpan1(), 0.5f);
  EXPECT_FLOAT_EQ(bulletCone->getSwingSpan2(), 0.25f);
  EXPECT_FLOAT_EQ(bulletCone->getTwistSpan(), 0.125f);
  EXPECT_FLOAT_EQ(bulletCone->getLimitSoftness(), 0.2f);
  EXPECT_FLOAT_EQ(bulletCone->getRelaxationFactor(), 1.0f);
  EXPECT_EQ(bulletCone->getFrameOffsetA().getOrigin().y(), 0.5f);

  manager_->addObject(a);
  manager_->addObject(b);
  manager_->addConstraint(hinge);
  manager_->addConstraint(cone);
  EXPECT_EQ(manager_->dynamicsWorld()->getNumConstraints(), 2);
  // Nothing is checked per frame; the steps make Bullet solve both constraints on the same pair
  // before one is removed.
  for (int frame = 0; frame < 10; ++frame) manager_->step(1.0f / 30.0f);
  manager_->removeConstraint(hinge);
  EXPECT_EQ(manager_->constraints().count(), 1u);
  // Removing the first entry must leave the cone in the manager's list, now at index 0.
  EXPECT_EQ(manager_->constraints()[0], cone);
}

}  // namespace
}  // namespace jux

// The place actors: the world actor reads the invoker's event world matrix,
// the free actor keeps what the scripts set; the factory makes both.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/matrix.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/actor/event_actor_place.h"
#include "game/event/runtime/event_invoker.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
// Checks the two place actors directly and then as the factory makes them. The world actor holds
// no place of its own: it reads the matrix at each call, so a matrix set after the actor was made
// shows in its next answer, and its test needs the runtime fixture for the invoker. The free actor
// depends on nothing outside itself, so plain tests do. Angles are compared in radians.
constexpr float kHalfTurn = 3.14159265358979323846f;  // pi

TEST_F(EventRuntimeTest, TheWorldActorIsTheEventWorldMatrix) {
  EventActorWorld world;
  EXPECT_TRUE(world.isValid());
  const Vector4 still = world.getRotation();
  EXPECT_EQ(still.x, 0.0f);
  EXPECT_EQ(still.y, 0.0f);
  EXPECT_EQ(still.z, 0.0f);

  ovn::math::Matrix4 turned = ovn::math::matrixFromAngles(Vector4{0.0f, kHalfTurn / 2.0f, 0.0f, 0.0f});
  // Row 3 carries the position with w 1, but getPosition gives it back with w 0.
  turned.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
  invoker_->setEventWorldMatrix(turned);
  const Vector4 angles = world.getRotation();
  EXPECT_NEAR(angles.x, 0.0f, 1e-5f);
  EXPECT_NEAR(angles.y, kHalfTurn / 2.0f, 1e-5f);
  EXPECT_NEAR(angles.z, 0.0f, 1e-5f);
  const Vector4 position = world.getPosition();
  EXPECT_FLOAT_EQ(position.z, 3.0f);
  EXPECT_EQ(position.w, 0.0f);
  EXPECT_FLOAT_EQ(world.getMatrix().row[2].x, turned.row[2].x);
}

TEST(EventActorFree, KeepsItsPointAndItsRotationInRadians) {
  struct Case {
    bool inRadians;
    Vector4 stored;
  };
  // The same 180 goes in twice: as degrees it is stored as pi, and as radians it stays 180,
  // neither converted nor wrapped.
  const Case cases[] = {{false, Vector4{0.0f, kHalfTurn, 0.0f, 0.0f}}, {true, Vector4{0.0f, 180.0f, 0.0f, 0.0f}}};
  for (const Case& c : cases) {
    EventActorFree free(2);
    free.setRotation(Vector4{0.0f, 180.0f, 0.0f, 0.0f}, c.inRadians);
    const Vector4 r = free.getRotation();
    EXPECT_FLOAT_EQ(r.x, c.stored.x) << c.inRadians;
    EXPECT_FLOAT_EQ(r.y, c.stored.y) << c.inRadians;
    EXPECT_FLOAT_EQ(r.w, c.stored.w) << c.inRadians;
  }
  EventActorFree free(2);
  EXPECT_TRUE(free.isValid());
  free.setPosition(Vector4{4.0f, 5.0f, 6.0f, 1.0f}, 3.0f);  // at once
  EXPECT_FLOAT_EQ(free.getPosition().y, 5.0f);
  // The point set above, with y 5, does not reach the matrix.
  EXPECT_FLOAT_EQ(free.getMatrix().row[3].y, 0.0f);  // the identity
}

TEST(EventActorPlaces, TheFactoryMakesBothKinds) {
  EventActorFactory factory;
  EventActor* world = factory.create(EventActorWorld::kKind, "WORLD", 0, 0);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->kind(), 4);
  EventActor* free = factory.create(EventActorFree::kKind, "MARK", 3, 0);
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->kind(), 5);
  EXPECT_EQ(free->index(), 3);
  EXPECT_STREQ(free->name().c_str(), "MARK");
  // Kind, name and index all match, so the actor is shared rather than made again.
  EXPECT_EQ(factory.create(EventActorFree::kKind, "MARK", 3, 0), free);
  factory.update(1.0f / 30.0f);
  EXPECT_TRUE(factory.areAllReady());
  EXPECT_TRUE(factory.areAllValid());
}

}  // namespace
}  // namespace vask::test

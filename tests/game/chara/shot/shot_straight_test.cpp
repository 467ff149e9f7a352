// The straight kinds: the plain shot, the ground hugger, the soldier's
// carried shot and the screw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/matrix.h"
#include "game/chara/shot/shot_normal.h"
#include "tests/game/chara/shot/shot_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

class ShotStraightTest : public ShotFixture {
protected:
  template <class Kind>
  Kind* make(const ShotLaunchParam& r, const char* tag) {
    auto* shot = new (tag) Kind(manager_->shotContainer(), tag, r);
    shot->fire();
    return shot;
  }
};

TEST_F(ShotStraightTest, ANormalShotFliesAlongItsForwardAndFacesWhereItGoes) {
  ASSERT_TRUE(loadShots({ovn::test::shotRow(ShotRowFields{.name = "GO", .speed = 10.0f, .lifetime = -1.0f}),
                         ovn::test::shotRow(ShotRowFields{.name = "STAND", .speed = 0.0f, .lifetime = -1.0f})}));
  ShotLaunchParam r = request("GO");
  r.rotation = Vector4{-0.3f, 0.8f, 0.0f, 0.0f};
  Shot_Normal* go = make<Shot_Normal>(r, "Shot_Normal");
  EXPECT_EQ(go->getType(), 8);
  frame();
  const Vector4 moved = go->getPosition() - r.position;
  EXPECT_NEAR(ovn::math::vectorLength3(moved), 1.0f, 1e-4f);
  // The new rotation's forward axis is the way the shot went.
  const Vector4 facing = ovn::math::makeRotationFromAngles(go->getRotation()).row[2];
  EXPECT_NEAR(ovn::math::dot3Scalar(facing, moved), 1.0f, 1e-4f);
  EXPECT_NEAR(go->getRotation().x, -0.3f, 1e-4f);
  EXPECT_NEAR(go->getRotation().y, 0.8f, 1e-4f);

  r = request("STAND");
  r.rotation = Vector4{-0.3f, 0.8f, 0.4f, 0.0f};
  Shot_Normal* stand = make<Shot_Normal>(r, "Shot_Normal");
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(stand->getPosition().x, 0.0f);
  EXPECT_EQ(stand->getPosition().z, 0.0f);
  EXPECT_EQ(stand->getRotation().z, 0.4f);
}

}  // namespace
}  // namespace vask::test

#pragma once
// The camera controller over the real loader: camera_parameter.bin of the
// sample parameters as a memory file, the controller under the fixture's
// root task (one view: no render manager), loaded by running its query as
// the task tree would. TearDown destroys the controller with the root's
// children.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/shared_block.h"
#include "game/camera/target_point.h"

#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/database/camera_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/camera_parameter_writer.h"

namespace vask::test {

inline constexpr float kFrame = 1.0f / 30.0f;
inline constexpr float kDegrees = ovn::math::kTwoPi / 360.0f;

class CameraFixture : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    addFile(CameraDB::kPath, ovn::test::writeCameraParameterFile(ovn::test::sampleCameraParameters()));
  }
  void TearDown() override {
    root_.destroyChildren();
    DatabaseFixture::TearDown();
  }

  // The controller, created and loaded (its query answered true).
  CameraController& start() {
    CameraController::createInstance(&root_);
    CameraController* controller = CameraController::getInstance();
    for (int frame = 0; frame < 1000 && !controller->query(); ++frame) settle();
    EXPECT_EQ(controller->loadState(), 3);
    return *controller;
  }
  // A unit switched on with a 0-second blend at eye looking at target (an
  // event unit without moves shows its record as it is).
  CameraUnitPtr unitAt(CameraController& controller, const ovn::math::Vector4& eye, const ovn::math::Vector4& target,
                       std::int32_t priority = 5, std::int32_t kind = kCameraEvent) {
    CameraUnitPtr unit;
    EXPECT_TRUE(controller.createUnit(unit, "TEST", kind, priority, 0, 0));
    setCameraUnitEye(unit, eye);
    setCameraUnitTargetPosition(unit, target);
    activateCameraUnit(unit, true, 0.0f);
    return unit;
  }
};

inline ovn::math::Vector4 v(float x, float y, float z) { return ovn::math::Vector4{x, y, z, 0.0f}; }

// A TargetPoint owned as an actor owns it, with the weak reference units
// follow.
struct SharedTarget {
  SharedTarget() {
    point = new TargetPoint;
    ovn::makeShared(owner, point);
    owner.weakHandle(weak);
  }
  TargetPoint* point;
  ovn::SharedRef owner;
  ovn::WeakHandle weak;
};

// The messages posted in one category mask: a message system under parent
// and a handler that keeps what the next take() delivers.
class MessageLog {
public:
  MessageLog(ovn::TaskBase& parent, std::int32_t categories) {
    system_ = message::MessageSystem::create(&parent);
    system_->subscribe(categories, [this](const message::messageData& m) { heard_.push_back(m); });
  }
  // Delivers what was posted since the last call and returns it.
  std::vector<message::messageData> take() {
    heard_.clear();
    system_->dispatchMain(0.0f);
    return heard_;
  }

private:
  message::MessageSystem* system_ = nullptr;
  std::vector<message::messageData> heard_;
};

#define EXPECT_VEC_NEAR(actual, ex, ey, ez, tolerance) \
  do {                                                 \
    const ovn::math::Vector4 got_ = (actual);          \
    EXPECT_NEAR(got_.x, (ex), (tolerance));            \
    EXPECT_NEAR(got_.y, (ey), (tolerance));            \
    EXPECT_NEAR(got_.z, (ez), (tolerance));            \
  } while (0)

}  // namespace vask::test

// The network controller: its interpolation time from the latency to the
// owning member, the smoothing of received states while the match runs and
// their taking whole otherwise, refused states, and the move body's remote
// and local settings.
#include "game/chara/control/controller_network.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/app/task_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/damage/chara_collision.h"
#include "game/net/net_task.h"
#include "tests/support/matching_stub.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr float kFrame = 1.0f / 60.0f;

// A model actor with a move body, mirrored from member 1.
class MirroredActor final : public ActorSimpleModel {
public:
  MirroredActor(ovn::TaskBase* parent, const char* name)
      : ActorSimpleModel(parent, name, kCategoryNone, 0, nullptr),
        body(new ("moveCollision") CharaMoveCollisionNormal(this, CollisionDesc{})) {
    addActorFlags(kActorActive | kActorControllable);
    setNetIndices(1, 0);
  }
  void registerStates() override {}
  CharaMoveCollision* getMoveCollision() const override { return body.get(); }
  std::unique_ptr<CharaMoveCollisionNormal> body;
};

class NetworkControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    ASSERT_NE(ActorManager::createInstance(root_), nullptr);
    net_ = NetTask::create(root_);
    net_->setSessionFlag(true);
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
    actor_ = new ("MirroredActor") MirroredActor(root_, "MIRROR");
    actor_->addController(new ("Controller_NETWORK") Controller_NETWORK(actor_));
  }
  void TearDown() override {
    session_.reset();
    root_->destroyNow();
  }

  Controller_NETWORK* network() { return static_cast<Controller_NETWORK*>(actor_->findController(CON_NETWORK)); }
  // Makes the network controller current, running past its start-up.
  Controller_NETWORK* activate() {
    actor_->changeController(CON_NETWORK);
    Controller_NETWORK* controller = network();
    controller->update(0.0f);
    return controller;
  }
  // The first state after an activation is taken whole by the next step.
  void settle(const Vector4& at) {
    network()->receiveState(at, Vector4{}, false);
    network()->update(kFrame);
    ASSERT_EQ(actor_->getPosition().x, at.x);
  }
  void run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-6f; t += kFrame) network()->update(kFrame);
  }

  ovn::TaskBase* root_ = nullptr;
  NetTask* net_ = nullptr;
  std::unique_ptr<ovn::test::MatchingStub> session_;
  MirroredActor* actor_ = nullptr;
};

TEST_F(NetworkControllerTest, InterpolationTimeFollowsTheLatencyToTheOwningMember) {
  struct Case {
    std::int32_t latencyMs;
    std::int32_t member;
    std::int32_t errorState;
    float seconds;
  };
  const Case cases[] = {
      {20, 1, 0, 0.030f},   // 12 ms, held at the shortest time
      {100, 1, 0, 0.060f},  // 60 per cent of the latency
      {100, 1, 2, 0.060f},  // a figure wins over the error state
      {-1, 1, 0, 0.030f},   // no figure
      {-1, 1, 2, 0.100f},   // no figure while the connection is in error state 2
      {-1, 1, 3, 0.030f},
      {100, 0, 0, 0.030f},  // this machine's own member has no latency
  };
  for (const Case& c : cases) {
    session_->setLatency(1, c.latencyMs);
    session_->setLatency(0, c.latencyMs);
    net_->setErrorState(c.errorState);
    actor_->setNetIndices(c.member, 0);
    network()->updateInterpolationTime();
    EXPECT_FLOAT_EQ(network()->getInterpolator().duration(), c.seconds)
        << c.latencyMs << " ms, member " << c.member << ", error " << c.errorState;
  }
  session_.reset();
  network()->updateInterpolationTime();
  EXPECT_FLOAT_EQ(network()->getInterpolator().duration(), 0.030f) << "without a session";

  // An actor without a member keeps the time it had.
  net_->setErrorState(2);
  actor_->setNetIndices(-1, 0);
  network()->updateInterpolationTime();
  EXPECT_FLOAT_EQ(network()->getInterpolator().duration(), 0.030f);
}

TEST_F(NetworkControllerTest, AStateIsReachedAfterTheInterpolationTimePlusTheMargin) {
  session_->setLatency(1, 100);
  Controller_NETWORK* controller = activate();
  ASSERT_FLOAT_EQ(controller->getInterpolator().duration(), 0.060f);
  settle(Vector4{0, 0, 0, 0});

  // 0.06 + 0.0625 s: halfway after 0.06125 s, there (and no farther) after
  // the whole time.
  ASSERT_TRUE(controller->receiveState(Vector4{12.25f, 0, 0, 0}, Vector4{0, 1.0f, 0, 0}, false));
  EXPECT_TRUE(controller->getInterpolator().active());
  for (int i = 0; i < 49; ++i) controller->update(0.00125f);
  EXPECT_NEAR(actor_->getPosition().x, 6.125f, 1e-3f);
  EXPECT_NEAR(actor_->getRotation().y, 0.5f, 1e-3f);
  run(0.2f);
  EXPECT_NEAR(actor_->getPosition().x, 12.25f, 1e-3f);
  EXPECT_NEAR(actor_->getRotation().y, 1.0f, 1e-4f);

  // A snap is taken whole by the next step.
  controller->receiveState(Vector4{-3, 0, 0, 0}, Vector4{}, true);
  controller->update(kFrame);
  EXPECT_EQ(actor_->getPosition().x, -3.0f);
}

TEST_F(NetworkControllerTest, OfflineAStateIsTakenAtOnceEvenWithATimeSet) {
  Controller_NETWORK* controller = activate();
  settle(Vector4{0, 0, 0, 0});
  net_->setSessionFlag(false);
  ASSERT_GT(controller->getInterpolator().duration(), 0.0f);
  ASSERT_TRUE(controller->receiveState(Vector4{5, 6, 7, 0}, Vector4{0, 2.0f, 0, 0}, false));
  EXPECT_EQ(actor_->getPosition().x, 5.0f);
  EXPECT_EQ(actor_->getPosition().z, 7.0f);
  EXPECT_EQ(actor_->getRotation().y, 2.0f);
  // Offline the step only clears the input: nothing moves on.
  controller->getCommandInput().setCommand(7);
  controller->update(kFrame);
  EXPECT_EQ(controller->getCommandInput().getCommand(), 0);
  EXPECT_EQ(actor_->getPosition().x, 5.0f);
}

TEST_F(NetworkControllerTest, AStateThatIsNoPlaceIsRefusedWhole) {
  Controller_NETWORK* controller = activate();
  settle(Vector4{1, 2, 3, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const float bad : {nan, inf, -inf, 3.0e38f}) {
    EXPECT_FALSE(controller->receiveState(Vector4{bad, 0, 0, 0}, Vector4{}, false)) << bad;
    EXPECT_FALSE(controller->receiveState(Vector4{}, Vector4{0, bad, 0, 0}, true)) << bad;
    run(0.2f);
    EXPECT_EQ(actor_->getPosition().x, 1.0f) << bad;
    EXPECT_EQ(controller->getInterpolator().targetPosition().x, 1.0f) << bad;
  }
}

TEST_F(NetworkControllerTest, TheMoveBodyTakesTheRemoteSettingWhileCurrentAndTheLocalOneAfter) {
  CharaMoveCollisionNormal& body = *actor_->body;
  body.setGravityOn(false);
  body.setSnapOn(true);
  activate();
  EXPECT_TRUE(body.isGravityOn());
  EXPECT_EQ(body.object()->mask_, Controller_NETWORK::kRemoteMask);
  // A model actor's ground snap is kept off while it is driven from here.
  network()->update(kFrame);
  EXPECT_FALSE(body.isSnapOn());

  actor_->changeController(CON_NONE);
  EXPECT_FALSE(body.isGravityOn());
  EXPECT_EQ(body.object()->mask_, Controller_NETWORK::kLocalMask);
}

}  // namespace
}  // namespace vask

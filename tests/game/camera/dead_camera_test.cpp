// The dead camera: which defeats it frames, where it puts its unit (by
// kind, around the node, among free directions), its sequence of cue,
// messages and hold, the replacement by a more important defeat, and an
// actor that goes away.

#include "game/camera/dead_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/name_id.h"
#include "game/sound/sound_manager.h"
#include "tests/game/camera/camera_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// A defeated character as the actors answer: its nodes "Spine0" at 1.2 and
// "Hips" at 0.9 above its position (none without a model).
class FakeActor final : public DeadCameraActor {
public:
  // The defaults describe a defeat the camera accepts: bit 0x400 is set and a kind such as 500
  // starts it. A test then changes one field to get a refusal.
  explicit FakeActor(std::int32_t kind) {
    state.kindId = kind;
    state.flags = 0x400;
    // The deleter does nothing because the fakes live on the stack or in a unique_ptr; one that
    // deleted would destroy them a second time.
    ovn::makeShared(owner, this, [](void*) {});
    owner.weakHandle(handle);
  }
  const ovn::WeakHandle& getSelfHandle() const override { return handle; }
  State getDeadCameraState() const override { return state; }
  bool getDeadCameraNode(std::uint32_t id, Vector4& out) override {
    if (!model) return false;
    // Heights are zero or more, so -1 can mark an id that is neither node and make the query fail.
    const float height = id == ovn::crc32String("Spine0") ? 1.2f : (id == ovn::crc32String("Hips") ? 0.9f : -1.0f);
    if (height < 0.0f) return false;
    out = Vector4{state.position.x, state.position.y + height, state.position.z, 0.0f};
    return true;
  }
  // Gives up the fake's own reference but leaves the object alive, so a test can still pass its
  // pointer and see how the camera treats an expired handle.
  void remove() { owner.release(); }

  State state;
  bool model = true;
  ovn::SharedRef owner;
  ovn::WeakHandle handle;
};

// Measures x, y and z only; a difference in w does not count.
float distance(const Vector4& a, const Vector4& b) {
  const Vector4 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class DeadCameraTest : public CameraFixture {
protected:
  void SetUp() override {
    CameraFixture::SetUp();
    start();
    // The mask lets through the two categories the tests check, 1 and 0x200.
    log_ = std::make_unique<MessageLog>(root_, 1 | 0x200);
    SoundManager::createInstance(&root_);
    camera_ = DeadCamera::createInstance(&root_, false);
  }
  void TearDown() override {
    // The services are set by pointer and hold for the whole class, so they are cleared here
    // before another test runs. The log was made on root_ and goes before the base fixture is
    // taken down.
    DeadCamera::setServices(nullptr);
    log_.reset();
    CameraFixture::TearDown();
    jux::CollisionManager::destroy();
  }
  // Four walls 5 units around the origin: every ray of the search hits.
  void wallsAround() {
    jux::CollisionManager::create();
    // Each row is a wall's position followed by its box's three sizes: the first stands at z = 5
    // and is thin along z.
    const float walls[4][6] = {{0, 0, 5, 30, 30, 1}, {0, 0, -5, 30, 30, 1}, {5, 0, 0, 1, 30, 30}, {-5, 0, 0, 1, 30, 30}};
    for (const auto& w : walls) {
      // The wall and the manager are given raw pointers. Holding each object in a unique_ptr keeps
      // those addresses valid while the vectors grow.
      shapes_.push_back(std::make_unique<jux::CollisionShapeBox>(w[3], w[4], w[5]));
      walls_.push_back(std::make_unique<jux::CollisionObjectStatic>(
          shapes_.back().get(), jux::CollisionFilter{jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0}, nullptr));
      walls_.back()->setPosition(v(w[0], w[1], w[2]));
      jux::CollisionManager::instance_->addObject(walls_.back().get());
    }
  }

  std::unique_ptr<MessageLog> log_;
  DeadCamera* camera_ = nullptr;
  // Declared before walls_, so it is destroyed after them: each wall was built on a raw pointer to
  // its shape.
  std::vector<std::unique_ptr<jux::CollisionShapeBox>> shapes_;
  std::vector<std::unique_ptr<jux::CollisionObjectStatic>> walls_;
};

TEST_F(DeadCameraTest, OnlyFramableDefeatsStartIt) {
  // Static, so the lambda can read it without a capture and the test can switch it after the
  // services are set.
  static bool blocked = false;
  static const DeadCamera::Services services = [] {
    DeadCamera::Services s;
    s.actorsBlocked = [] { return blocked; };
    return s;
  }();
  DeadCamera::setServices(&services);
  FakeActor boss(701);
  FakeActor unflagged(500);
  unflagged.state.flags = 0;
  FakeActor suspended(500);
  suspended.state.suspended = true;
  // Each of the three differs from an acceptable defeat in one respect: the kind 701, the missing
  // 0x400 bit, or the suspended state.
  for (FakeActor* actor : {&boss, &unflagged, &suspended}) {
    camera_->onCharacterDefeated(actor, 0, false);
    EXPECT_EQ(camera_->state(), 0) << actor->state.kindId;
  }
  FakeActor enemy(500);
  // The same enemy is refused while the service reports a block and accepted once it is lifted, so
  // the refusal comes from the service alone.
  blocked = true;
  camera_->onCharacterDefeated(&enemy, 0, false);
  EXPECT_EQ(camera_->state(), 0);
  blocked = false;
  camera_->onCharacterDefeated(nullptr, 0, false);
  camera_->onCharacterDefeated(&enemy, 0, false);
  EXPECT_EQ(camera_->state(), 1);

  DeadCamera* disabled = DeadCamera::createInstance(&root_, true);
  EXPECT_EQ(disabled, camera_);  // one instance
}

TEST_F(DeadCameraTest, ADefeatIsFramedHeldAndHandedBack) {
  // Message integers are signed, so the id is cast the same way; a CRC above 0x7FFFFFFF compares
  // as a negative number.
  const std::int32_t effect = static_cast<std::int32_t>(ovn::crc32String("xb_common_prd_002_00"));
  struct Case {
    std::int32_t kind;
    float node;
    float distance;
  };
  // One camera runs through all the cases, so each must end in state 0 before the next defeat. The
  // actor stands at height 0, which makes the node's height the focus height: kind 605 at (2, 0,
  // 3) gives the focus (2, 0.9, 3) with the eye 7 units away.
  for (const Case& c : {Case{605, 0.9f, 7.0f}, Case{603, 1.2f, 10.0f}, Case{500, 1.2f, 4.0f}}) {
    FakeActor actor(c.kind);
    actor.state.position = v(2.0f, 0.0f, 3.0f);
    camera_->onCharacterDefeated(&actor, 0, false);
    camera_->update(0.5f);  // placement
    EXPECT_EQ(camera_->state(), 2);
    EXPECT_TRUE(camera_->isRunning());
    EXPECT_TRUE(camera_->isFraming(&actor));
    EXPECT_VEC_NEAR(camera_->focus(), 2.0f, c.node, 3.0f, 1e-6f);
    EXPECT_NEAR(distance(getCameraUnitEye(camera_->unit()), camera_->focus()), c.distance, 1e-4f) << c.kind;
    EXPECT_VEC_NEAR(getCameraUnitTarget(camera_->unit()), 2.0f, c.node, 3.0f, 1e-6f);
    std::vector<message::messageData> heard = log_->take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].category, 1);
    EXPECT_EQ(heard[0].code, 74);
    EXPECT_EQ(heard[0].data.intsA.at(0), 2);
    EXPECT_FLOAT_EQ(heard[0].data.floats.at(0), 0.1f);

    camera_->update(0.5f);  // cue and effect
    EXPECT_STREQ(SoundManager::getInstance()->lastRequest().name, "ACT_ETC_DEFEAT");
    EXPECT_EQ(SoundManager::getInstance()->lastRequest().sheet, SoundManager::sheetIndexByName("ACTION"));
    heard = log_->take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].category, 0x200);
    EXPECT_EQ(heard[0].code, 180088);
    EXPECT_EQ(heard[0].data.intsA.at(0), effect);
    EXPECT_EQ(heard[0].data.intsB.size(), 2u);
    EXPECT_EQ(heard[0].data.intsB.at(0), 1);
    EXPECT_EQ(heard[0].data.intsB.at(1), 65536);

    camera_->update(0.5f);
    camera_->update(0.5f);
    // Three updates after the placement make 1.5 s, and nothing more has been sent. The fourth
    // makes 4 x 0.5 = 2.0 s, a sum that floats hold exactly, so the hold ends on that update.
    EXPECT_TRUE(log_->take().empty());
    camera_->update(0.5f);  // 2.0 s held
    heard = log_->take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].code, 180089);
    EXPECT_EQ(camera_->state(), 4);
    camera_->update(0.5f);  // finish
    heard = log_->take();
    // Code 180089 comes twice, once when the hold ends and again from the finish, where it follows
    // code 75. That code carries the same 2 as the opening code 74.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].category, 1);
    EXPECT_EQ(heard[0].code, 75);
    EXPECT_EQ(heard[0].data.intsA.at(0), 2);
    EXPECT_EQ(heard[1].code, 180089);
    EXPECT_EQ(heard[1].data.intsA.at(0), effect);
    EXPECT_FALSE(camera_->isRunning());
    EXPECT_FALSE(isCameraUnitActive(camera_->unit()));
    EXPECT_EQ(camera_->state(), 99);
    // State 99 lasts until one more update returns the camera to 0, ready for the next case.
    camera_->update(0.5f);
    EXPECT_EQ(camera_->state(), 0);
  }
}

TEST_F(DeadCameraTest, WithEveryDirectionBlockedTheViewEyeIsTaken) {
  // The walls must stand before the update below, since that is where the eye's direction is
  // searched.
  wallsAround();
  FakeActor actor(500);
  actor.model = false;  // framed at its position
  camera_->onCharacterDefeated(&actor, 0, false);
  camera_->update(kFrame);
  EXPECT_VEC_NEAR(camera_->focus(), 0.0f, 0.0f, 0.0f, 0.0f);
  const Vector4 viewEye = CameraController::getInstance()->getViewEye(0);
  EXPECT_VEC_NEAR(getCameraUnitEye(camera_->unit()), viewEye.x, viewEye.y, viewEye.z, 1e-6f);
}

TEST_F(DeadCameraTest, AHerosDefeatReplacesAnEnemysButNotTheReverse) {
  FakeActor enemy(500);
  FakeActor hero(3);
  FakeActor other(501);
  enemy.state.position = v(10.0f, 0.0f, 0.0f);
  camera_->onCharacterDefeated(&enemy, 0, true);  // delayed 0.05 s
  camera_->update(0.03f);
  // The two updates add up to 0.06 s, past the 0.05 s delay, yet the camera runs only from the
  // update after them.
  camera_->update(0.03f);
  EXPECT_FALSE(camera_->isRunning());
  camera_->update(0.03f);
  EXPECT_TRUE(camera_->isFraming(&enemy));

  camera_->onCharacterDefeated(&hero, 0, true);  // replaces, without delay
  camera_->update(kFrame);
  EXPECT_TRUE(camera_->isFraming(&hero));
  camera_->onCharacterDefeated(&other, 0, false);
  EXPECT_TRUE(camera_->isFraming(&hero));
  // Still 2: had the enemy's defeat been taken, the camera would be back in state 1, waiting for a
  // placement.
  EXPECT_EQ(camera_->state(), 2);

  // The player's character wins over a hero; the newer of two enemies wins.
  FakeActor player(4);
  player.state.flags2 = 0x1000000;
  camera_->onCharacterDefeated(&player, 0, false);
  camera_->update(kFrame);
  EXPECT_TRUE(camera_->isFraming(&player));
  // Ends the player's framing, and the update then takes the camera from 99 to 0. Without both,
  // the player's defeat would still outrank the enemies below.
  camera_->finish();
  camera_->update(kFrame);
  camera_->onCharacterDefeated(&enemy, 0, false);
  // Arrives before any update, so the first enemy is replaced while still waiting for its
  // placement. Defeats of equal importance go to the later one.
  camera_->onCharacterDefeated(&other, 0, false);
  camera_->update(kFrame);
  EXPECT_TRUE(camera_->isFraming(&other));
}

TEST_F(DeadCameraTest, AnActorThatGoesAwayEndsIt) {
  // Gone during the hold: the next update finishes.
  FakeActor held(500);
  camera_->onCharacterDefeated(&held, 0, false);
  camera_->update(kFrame);
  // The first update places the camera and the second gives the cue, which leaves it holding in
  // state 3.
  camera_->update(kFrame);
  EXPECT_EQ(camera_->state(), 3);
  held.remove();
  // The framing is lost as soon as the handle expires, before any update.
  EXPECT_FALSE(camera_->isFraming(&held));
  camera_->update(kFrame);
  EXPECT_EQ(camera_->state(), 99);
  EXPECT_FALSE(camera_->isRunning());
  camera_->update(kFrame);

  // Gone before the placement: it finishes at once and reads nothing.
  auto early = std::make_unique<FakeActor>(605);
  camera_->onCharacterDefeated(early.get(), 0, false);
  // The reference goes first and the memory after it, so the camera has only an expired handle to
  // find; using the raw pointer would read freed memory.
  early->remove();
  early.reset();
  // Empties the log of the first half's messages, so that the count below covers this ending
  // alone.
  log_->take();
  camera_->update(kFrame);
  EXPECT_EQ(camera_->state(), 99);
  EXPECT_FALSE(isCameraUnitActive(camera_->unit()));
  std::vector<message::messageData> heard = log_->take();
  // Code 74 was never sent because no placement took place, and the finish accordingly sends no
  // code 75, only 180089.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].code, 180089);
}

}  // namespace
}  // namespace vask::test

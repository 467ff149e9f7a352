// The services of a model slot: motions pooled from event files (shared by
// path with use counts, event indices running out, a name two files share),
// the look-at control made from the setup record's sight data, and the
// look-at services (a position, another actor's joint, a dead target, the
// camera's view), and the character variant of the model actor.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "game/actor/actor_simple_model_chara.h"
#include "game/actor/model_slot_objects.h"
#include "game/chara/hero/sight/chara_sight_control.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// Runs the event motions and the look-at control of a model slot and checks the state they leave
// in the slot, the model and the sight control. Event files enter through loadPoolMotions, take
// motion indices from the slot's EventEfModel and give them back on their last release. A look-at
// goes in steps: a start call sets mode and target, updateLookAt chooses the point and steers the
// sight control, and the next frame turns the joint. The motion table is shared by all of this, so
// the fixture rebuilds it before an actor is made.
constexpr float kLookStep = 1.0f / 30.0f;
// Event indices of the table below: 5, 6 and 7.
constexpr std::int32_t kFirstEvent = 5;

class SlotServicesTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    buildTable(true);
    // Four files for a range of three indices, so that one registration can be refused.
    for (int i = 0; i < 4; ++i) addFile("ev" + std::to_string(i) + ".mtb", rootMotion(0.0f, 0.0f, 1.0f));
    ovn::test::ModelSetupSpec spec;
    spec.modelFile = "hero.mdl";
    spec.motions = {{"m0.mtb", "MOT_0001"}};
    spec.sightJoint = "Head";
    spec.sightLimits[0] = -0.5f;  // pitch min, max, yaw min, max
    spec.sightLimits[1] = 0.6f;
    spec.sightLimits[2] = -1.0f;
    spec.sightLimits[3] = 1.1f;
    spec.sightJoints = {{"Head", 1.0f, 1.0f}, {"Spine0", 0.5f, 0.25f}};
    addFile("sight.msr", ovn::test::writeModelSetup(spec));
  }
  // An index is the name's position in the list, counted from 0: EVT_DUMMY_START is 5, EVT_A 6 and
  // EVT_DUMMY_END 7. Both markers count as usable indices, which makes three. The short table has
  // no markers and so no event range.
  void buildTable(bool eventRange) {
    MotionTable::destroy();
    ovn::JsonDocument table;
    table.parse(eventRange ? "{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_0002\", \"MOT_0003\", \"MOT_ROOT\", "
                             "\"MOT_ROOT_TURN\", \"EVT_DUMMY_START\", \"EVT_A\", \"EVT_DUMMY_END\"]}"
                           : "{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_0002\"]}");
    MotionTable::build(table.root());
  }
  // Lets the loader bring every motion the model asked for.
  void loadMotions(AnimatedModel& model) {
    // Ends when the model has nothing left to load; the limit of 1000 passes keeps a load that
    // never finishes from hanging the test.
    for (int pass = 0; pass < 1000 && model.update(); ++pass) settle();
  }
  // Gives -1 for a path that is not registered, which the tests use as proof that a release took
  // effect.
  static std::int32_t indexOf(AnimatedModel& model, const char* path) { return model.findMotionByPath(path, true); }
};

// ---- Motion pool ------------------------------------------------------------------------------------

TEST_F(SlotServicesTest, OnePathLoadedTwiceRegistersItsMotionsOnceAndNeedsTwoReleases) {
  TestModelActor* actor = makeReady();
  AnimatedModel& model = *actor->getModel(-1);
  // A null name names no file and takes no index.
  const PoolMotionList::Entry entries[] = {{"ev0.mtb", {}, 0}, {nullptr, {}, 0}, {"ev1.mtb", {}, 1}};
  // The count of 3 includes the null entry. The allocator is left null, because loadPoolMotions
  // fills in the slot's own, as checked below.
  PoolMotionList list{nullptr, 3, entries};
  const std::uint32_t id = actor->loadPoolMotions(0, list, "scene/a.evt");
  EXPECT_EQ(id, ovn::crc32String("scene/a.evt"));
  EXPECT_EQ(list.eventEfModel, actor->slot(0).eventEfModel);
  EXPECT_EQ(indexOf(model, "ev0.mtb"), kFirstEvent);
  EXPECT_EQ(indexOf(model, "ev1.mtb"), kFirstEvent + 1);
  // Bits count from the start of the range: index 5 is bit 0 and index 6 is bit 1, together 0x3.
  // Had the null entry taken an index, a third bit would be set.
  EXPECT_EQ(actor->slot(0).eventEfModel->usedBits(0), 0x3u);
  // The second load finds the path in the pool and only raises its use count, so the id, the
  // containers and the used bits stay as they were.
  EXPECT_EQ(actor->loadPoolMotions(0, list, "scene/a.evt"), id);
  const ActorMotionPool& pool = *actor->slot(0).motionPool;
  ASSERT_EQ(pool.entryCount(), 1u);
  EXPECT_EQ(pool.entryAt(0).uses, 2);
  EXPECT_STREQ(pool.entryAt(0).path, "scene/a.evt");
  EXPECT_EQ(pool.entryAt(0).container->registeredCount(), 2u);
  EXPECT_EQ(actor->slot(0).eventEfModel->usedBits(0), 0x3u);

  loadMotions(model);
  EXPECT_TRUE(actor->playPoolMotion(3, 1.0f, "ev1.mtb", 0.25f, 2.0f, 0.0f, -1.0f, true, true));
  EXPECT_EQ(model.getMotionId(3), kFirstEvent + 1);
  EXPECT_EQ(model.getMotionSpeed(3), 2.0f);
  // The file ev2.mtb exists, but no loaded list names it, so there is nothing to play.
  EXPECT_FALSE(actor->playPoolMotion(3, 1.0f, "ev2.mtb", 0.25f, 1.0f, 0.0f, -1.0f, true, true));

  // Takes the uses from 2 to 1, so the names stay registered. The second release reaches 0 and
  // removes the entry, both names and their bits.
  actor->releasePoolMotions(id);
  EXPECT_EQ(indexOf(model, "ev0.mtb"), kFirstEvent);
  actor->releasePoolMotions(id);
  EXPECT_EQ(pool.entryCount(), 0u);
  EXPECT_EQ(indexOf(model, "ev0.mtb"), -1);
  EXPECT_EQ(indexOf(model, "ev1.mtb"), -1);
  EXPECT_EQ(actor->slot(0).eventEfModel->usedBits(0), 0u);
  EXPECT_FALSE(actor->playPoolMotion(3, 1.0f, "ev1.mtb", 0.25f, 1.0f, 0.0f, -1.0f, true, true));
  // Slots outside 0 to 2 or without a pool load nothing.
  EXPECT_EQ(actor->loadPoolMotions(3, list, "scene/a.evt"), 0u);
  EXPECT_EQ(actor->loadPoolMotions(1, list, "scene/a.evt"), 0u);
}

TEST_F(SlotServicesTest, ANameTwoFilesShareBelongsToTheFileThatRegisteredIt) {
  TestModelActor* actor = makeReady();
  AnimatedModel& model = *actor->getModel(-1);
  const PoolMotionList::Entry a[] = {{"ev0.mtb", {}, 0}};
  const PoolMotionList::Entry b[] = {{"ev0.mtb", {}, 0}, {"ev1.mtb", {}, 0}};
  PoolMotionList listA{nullptr, 1, a};
  PoolMotionList listB{nullptr, 2, b};
  const std::uint32_t idA = actor->loadPoolMotions(0, listA, "a.evt");
  const std::uint32_t idB = actor->loadPoolMotions(0, listB, "b.evt");
  const ActorMotionPool& pool = *actor->slot(0).motionPool;
  // The second file lists two names but registers only ev1.mtb, since ev0.mtb already has an index
  // from the first. The bits thus stand at 0x3, not 0x7.
  EXPECT_EQ(pool.entryAt(1).container->registeredCount(), 1u);
  EXPECT_EQ(actor->slot(0).eventEfModel->usedBits(0), 0x3u);
  loadMotions(model);
  EXPECT_TRUE(actor->playPoolMotion(1, 1.0f, "ev0.mtb", 0.0f, 1.0f, 0.0f, -1.0f, false, true));
  EXPECT_EQ(model.getMotionId(1), kFirstEvent);
  // The file that registered it goes: the name goes with it.
  actor->releasePoolMotions(idA);
  // The remaining entry moves up from position 1 to 0, so positions in the pool do not hold across
  // a release; the path hash does.
  ASSERT_EQ(pool.entryCount(), 1u);
  EXPECT_EQ(pool.entryAt(0).pathHash, idB);
  // The second file still lists this name, but it does not take over the registration. Only
  // ev1.mtb, which it registered itself, can still be played.
  EXPECT_EQ(indexOf(model, "ev0.mtb"), -1);
  EXPECT_FALSE(actor->playPoolMotion(1, 1.0f, "ev0.mtb", 0.0f, 1.0f, 0.0f, -1.0f, false, true));
  EXPECT_TRUE(actor->playPoolMotion(1, 1.0f, "ev1.mtb", 0.0f, 1.0f, 0.0f, -1.0f, false, true));
}

TEST_F(SlotServicesTest, EventIndicesRunOutAndOnlyHandedOutOnesAreDropped) {
  TestModelActor* actor = makeReady();
  AnimatedModel& model = *actor->getModel(-1);
  // Works on the allocator directly, without the pool and its use counts.
  EventEfModel& events = *actor->slot(0).eventEfModel;
  EXPECT_TRUE(events.registerMotion("ev0.mtb", false));
  EXPECT_TRUE(events.registerMotion("ev1.mtb", false));
  EXPECT_TRUE(events.registerMotion("ev2.mtb", false));
  EXPECT_FALSE(events.registerMotion("ev3.mtb", false));  // the range holds three
  // Frees the middle index: 0x7 loses bit 1 and becomes 0x5. The next registration fills that gap
  // and gets index 6 again.
  events.unregister(kFirstEvent + 1);
  EXPECT_EQ(events.usedBits(0), 0x5u);
  EXPECT_TRUE(events.registerMotion("ev3.mtb", false));
  EXPECT_EQ(indexOf(model, "ev3.mtb"), kFirstEvent + 1);
  // The model's own motions are not the allocator's to drop.
  events.unregister(kMot0001);
  // An index outside the event range is ignored by unregister, so the body motion keeps its place.
  EXPECT_EQ(indexOf(model, "m0.mtb"), kMot0001);
  // A container whose list has no allocator registers nothing.
  EventMotionContainer container;
  const PoolMotionList::Entry entries[] = {{"ev0.mtb", {}, 0}};
  container.registerAll(PoolMotionList{nullptr, 1, entries});
  EXPECT_EQ(container.registeredCount(), 0u);
  EXPECT_EQ(container.findIndex(ovn::crc32String("ev0.mtb")), -1);
  // Without a model or without an event range nothing is handed out.
  EventEfModel none(nullptr);
  EXPECT_FALSE(none.registerMotion("ev0.mtb", false));
  buildTable(false);
  EventEfModel fresh(&model);
  // The model is the same as before; the allocator made after the rebuild hands out nothing
  // because the table now has no event markers.
  EXPECT_FALSE(fresh.registerMotion("ev0.mtb", false));
}

// ---- Sight control ---------------------------------------------------------------------------------

TEST_F(SlotServicesTest, TheSightControlComesFromTheRecordsSightData) {
  TestModelActor* plain = makeReady();
  plain->createSightControl(-1);
  EXPECT_EQ(plain->getSightControl(-1), nullptr);  // no sight joints

  TestModelActor* actor = makeReady("sight.msr");
  actor->createSightControl(-1);
  // Slot numbers -1 and 0 lead to the same control here. The joint count of 2 below shows that the
  // second call did not append the joints again.
  actor->createSightControl(0);  // made again: the same joints once
  CharaSightControl* sight = actor->getSightControl(-1);
  ASSERT_NE(sight, nullptr);
  EXPECT_EQ(sight->getEyeJoint(), actor->getModel(-1)->controller()->findJoint("Head"));
  // The record lists pitch min, pitch max, yaw min, yaw max, while the control groups them by
  // bound with pitch in x and yaw in y: minimum (-0.5, -1.0), maximum (0.6, 1.1).
  EXPECT_EQ(sight->minAngles_.x, -0.5f);
  EXPECT_EQ(sight->minAngles_.y, -1.0f);
  EXPECT_EQ(sight->maxAngles_.x, 0.6f);
  EXPECT_EQ(sight->maxAngles_.y, 1.1f);
  ASSERT_EQ(sight->joints().count(), 2u);
  EXPECT_EQ(sight->joints()[1].pitchWeight, 0.5f);
  EXPECT_EQ(sight->joints()[1].yawWeight, 0.25f);

  // Overwrites limits and weights with values the record does not hold, so that the refresh below
  // has something to bring back.
  actor->setSightLimits(-1, Vector4{-2.0f, -2.0f, 0.0f, 0.0f}, Vector4{2.0f, 2.0f, 0.0f, 0.0f});
  actor->setSightJoint(ovn::crc32String("Spine0"), 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(sight->joints()[1].yawWeight, 0.0f);
  // Reads the record again: the yaw maximum returns from 2.0 to 1.1 and the weight of Spine0 from
  // 0 to 0.25.
  actor->refreshSightControl(-1);
  EXPECT_EQ(sight->maxAngles_.y, 1.1f);
  EXPECT_EQ(sight->joints()[1].yawWeight, 0.25f);
  // Clearing sets the weights to 0 but leaves the joints in the list, so they can still be indexed
  // and later restored from the record.
  actor->clearSightJoints();
  EXPECT_EQ(sight->joints()[0].pitchWeight, 0.0f);
  EXPECT_EQ(sight->joints()[1].yawWeight, 0.0f);
  actor->restoreSightJoints();
  EXPECT_EQ(sight->joints()[0].pitchWeight, 1.0f);
  EXPECT_EQ(sight->joints()[1].yawWeight, 0.25f);
}

// ---- Look-at ---------------------------------------------------------------------------------------

class LookAtTest : public SlotServicesTest {
protected:
  void SetUp() override {
    SlotServicesTest::SetUp();
    actor_ = makeReady("sight.msr");
    // A body motion, which also starts the root motion over.
    actor_->getModel(-1)->playMotion(0, kMot0001, 1.0f, 0.0f, -1.0f, true, true);
    actor_->createSightControl(-1);
    // With no weight on the spine the head takes the whole turn, so its angle can be compared
    // directly with the angle to the point.
    actor_->setSightJoint(ovn::crc32String("Spine0"), 0.0f, 0.0f, 0.0f);
    sight_ = actor_->getSightControl(-1);
    ASSERT_NE(sight_, nullptr);
  }
  // Returns the controller's own matrix, so a reference that is kept shows later poses too; the
  // tests call this again after each frame.
  const ovn::math::Matrix4& head(ActorSimpleModel* actor) {
    jux::animation::AnimationController* controller = actor->getModel(-1)->controller();
    return *controller->getJointMatrix(controller->findJoint("Head"));
  }

  TestModelActor* actor_ = nullptr;
  CharaSightControl* sight_ = nullptr;
};

TEST_F(LookAtTest, ALookAtAPositionTurnsTheHeadJointAfterTheFirstUpdate) {
  frame(actor_);
  // Row 2 is the joint's forward axis, so a z of 1 means it faces straight ahead.
  EXPECT_NEAR(head(actor_).row[2].z, 1.0f, 1e-5f);  // no update yet: untouched
  const Vector4 eye = sight_->getEyePosition();
  // One unit sideways and one ahead at eye height gives a pitch of 0 and a yaw of atan2(1, 1),
  // about 0.785. That is below the yaw limit of 1.1, so nothing is clamped.
  const Vector4 point{eye.x + 1.0f, eye.y, eye.z + 1.0f, 1.0f};
  actor_->startLookAtPosition(-1.0f, ActorSimpleModel::kLookPosition, point, 0);
  EXPECT_NE(actor_->getFlags2() & ActorSimpleModel::kLookAtOn, 0u);
  actor_->updateLookAt(kLookStep);
  EXPECT_EQ(actor_->getLastLookPoint().x, point.x);
  EXPECT_NEAR(sight_->getAngles().y, 0.78539816f, 1e-4f);
  // The update only set the control's angles; it takes this frame to turn the joint. The forward
  // axis then has an x of sin(0.785), about 0.707.
  frame(actor_);
  EXPECT_NEAR(head(actor_).row[2].x, std::sin(0.78539816f), 1e-4f);
  Vector4 target;
  ASSERT_TRUE(actor_->getLookTarget(target));
  EXPECT_EQ(target.z, point.z);
  // Released: back ahead at the release blend.
  actor_->releaseLookAt(0.2f);
  EXPECT_EQ(actor_->getFlags2() & ActorSimpleModel::kLookAtOn, 0u);
  // The release itself clears the flag, and this update is run before the control is expected to
  // be looking ahead.
  actor_->updateLookAt(kLookStep);
  EXPECT_EQ(sight_->getMode(), CharaSightControl::kLookAhead);
  EXPECT_EQ(sight_->followRate_, 0.1f);
}

TEST_F(LookAtTest, ALookAtAnActorFollowsItsJointAndADeadTargetSwitchesLookAtOff) {
  TestModelActor* other = makeReady();
  other->warpTo(Vector4{0.0f, 0.0f, 3.0f, 1.0f});
  // The joint matrices follow the warp only after a frame, and the look point is read from them.
  frame(other);
  const Vector4 offset{0.0f, 0.25f, 0.0f, 0.0f};
  actor_->startLookAtActor(0.3f, other->getSelfHandle(), "Head", offset, 1, 1);
  EXPECT_EQ(actor_->getLookMode(), ActorSimpleModel::kLookActorJoint);
  EXPECT_EQ(sight_->postMultiply_, 1);
  EXPECT_FALSE(actor_->isLookTargetPlayer());
  actor_->updateLookAt(kLookStep);
  const Vector4 joint = head(other).row[3];
  // Row 3 is the joint's position. The offset adds 0.25 to its height and leaves z alone.
  EXPECT_NEAR(actor_->getLastLookPoint().y, joint.y + 0.25f, 1e-5f);
  EXPECT_NEAR(actor_->getLastLookPoint().z, joint.z, 1e-5f);
  EXPECT_TRUE(sight_->isBlending());  // option 1 blends
  other->addActorFlags(ActorBase::kActorPlayer);
  EXPECT_TRUE(actor_->isLookTargetPlayer());

  // Builds a handle whose object has died, which is not the same as an empty one: the weak handle
  // is taken while the owner lives, then the only strong reference is released.
  ovn::SharedRef owner;
  ovn::makeShared(owner, new int(0));
  ovn::WeakHandle dead;
  owner.weakHandle(dead);
  owner.release();
  actor_->startLookAtActor(0.3f, dead, "Head", offset, 0, 0);
  // The start call switches the look-at off by itself; no updateLookAt is needed in between.
  EXPECT_EQ(actor_->getFlags2() & ActorSimpleModel::kLookAtOn, 0u);
  EXPECT_EQ(sight_->getMode(), CharaSightControl::kLookAhead);
  EXPECT_EQ(sight_->followRate_, 1.0f);
  // Already off: nothing more happens.
  sight_->followRate_ = 0.5f;
  // The 0.5 written above is a marker: had this call released the look-at again, the rate would be
  // back at 1.0.
  actor_->startLookAtActor(0.3f, dead, "Head", offset, 0, 0);
  EXPECT_EQ(sight_->followRate_, 0.5f);
  // Stopped: no target, mode none.
  actor_->stopLookAt(-1);
  EXPECT_EQ(actor_->getLookMode(), ActorSimpleModel::kLookNone);
  EXPECT_EQ(sight_->followRate_, 0.0f);
}

TEST_F(LookAtTest, TheCameraGivesTheLookPointWithoutATargetAndAlongItsViewUnlessItLooksBack) {
  ovn::Screen screen;
  ovn::RenderManager::create();
  ovn::RenderManager::setCurrentScreen(&screen);
  ovn::RenderCamera& camera = screen.getCamera(0);
  // Eye and target differ in y and in z (2 and 1, -5 and 0), so each check below can tell which of
  // the two was used.
  camera.eye_ = Vector4{0.0f, 2.0f, -5.0f, 0.0f};
  camera.target_ = Vector4{0.0f, 1.0f, 0.0f, 0.0f};

  actor_->startLookAtPosition(0.3f, ActorSimpleModel::kLookNone, Vector4{}, 0);
  actor_->updateLookAt(kLookStep);
  EXPECT_EQ(actor_->getLastLookPoint().y, 1.0f);  // mode none: the camera's target
  // Asks for an actor's joint through the position call, which names no actor, so the camera has
  // to supply the point.
  actor_->startLookAtPosition(0.3f, ActorSimpleModel::kLookActorJoint, Vector4{}, 0);
  actor_->updateLookAt(kLookStep);
  EXPECT_EQ(actor_->getLastLookPoint().z, -5.0f);  // otherwise its eye

  // Along the view: behind the actor looking its way, the look goes on.
  actor_->addFlags2(ActorSimpleModel::kLookAlongCamera);
  actor_->updateLookAt(kLookStep);
  EXPECT_EQ(sight_->getMode(), CharaSightControl::kLookAtPoint);
  const Vector4 eye = sight_->getEyePosition();
  // The camera looks towards positive z, as the actor does, so the look point must lie ahead of
  // the actor's eye.
  EXPECT_GT(sight_->getTargetPoint().z, eye.z);
  // In front looking at the actor: released.
  camera.eye_ = Vector4{0.0f, 2.0f, 5.0f, 0.0f};
  actor_->updateLookAt(kLookStep);
  EXPECT_EQ(sight_->getMode(), CharaSightControl::kLookAhead);
  // This differs from the 0.1 after releaseLookAt, so the two ways of letting go can be told apart
  // by their rate.
  EXPECT_EQ(sight_->followRate_, 0.08f);

  // The screen is a local variable, so the manager must let go of it before this function returns.
  ovn::RenderManager::setCurrentScreen(nullptr);
  ovn::RenderManager::destroy();
}

// ---- Character variant -----------------------------------------------------------------------------

class TestChara : public ActorSimpleModelChara {
public:
  using ActorSimpleModelChara::ActorSimpleModelChara;
  void registerStates() override {}
};

TEST_F(SlotServicesTest, TheCharacterVariantKeepsItsNameAndMarksItsClass) {
  const char* name = "MOB_0123456789_0123456789_0123456789";  // 36 characters
  auto* mob = new ("ActorSimpleModelChara")
      TestChara(root_, name, ActorBase::kCategoryMob, ActorSimpleModel::kModelPhysics, "hero.msr");
  // Of the 36 characters 31 are kept, so the name ends in _01234. The hash is taken over the
  // shortened name, and a search with the hash of the full one would not match.
  EXPECT_EQ(std::string(mob->getName()), std::string(name, 31));
  EXPECT_EQ(mob->getNameHash(), ovn::crc32String(std::string(name, 31).c_str()));
  // Masked to two bits, so other class bits may be set without failing the test; both of these
  // must be.
  EXPECT_EQ(mob->getClassBits() & (ActorBase::kClassCharaVariant | ActorBase::kClassModel),
            ActorBase::kClassCharaVariant | ActorBase::kClassModel);
  EXPECT_EQ(mob->getType(), 3);
  EXPECT_EQ(mob->getCategory(), ActorBase::kCategoryMob);
  EXPECT_EQ(mob->getModelFlags(), ActorSimpleModel::kModelPhysics);
  mob->createModels(1, -1);
  EXPECT_TRUE(setUp(mob));
}

}  // namespace
}  // namespace vask::test

// The enemy, system and render sub-tasks of a stage's events.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "engine/render/config/render_config.h"
#include "game/event/subtask/event_enemy.h"
#include "game/event/subtask/event_render.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/event/subtask/event_system.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// What the enemy manager was asked.
std::vector<std::string> enemyCalls;

class EventStageSubTasksTest : public ::testing::Test {
protected:
  void SetUp() override {
    enemyCalls.clear();
    messages_ = message::MessageSystem::create(nullptr);
    // The subscription with -1 hears messages of more than one category, so a test that cares
    // about one category picks its messages out itself.
    recorder_ = std::make_unique<message::MessageSubscription>(
        -1, [this](const message::messageData& m) { heard_.push_back(m); });
    services_.enemyManagerExists = [] { return true; };
    services_.isEnemyManagerActive = [] { return true; };
    services_.spawnUnit = [](const char* name) { enemyCalls.push_back(std::string("spawn ") + name); };
    services_.setEventHold = [](bool hold) { enemyCalls.push_back(hold ? "hold" : "free"); };
    services_.setUnitHp = [](const char* name, std::int32_t percent) {
      enemyCalls.push_back(std::string("hp ") + name + " " + std::to_string(percent));
    };
    // The pointer is installed, so a test can swap hooks in services_ afterwards, as the one
    // without an enemy manager does.
    setEventSubTaskServices(&services_);
  }
  // The order matters. The sub-tasks go while the services are still installed, and the services
  // pointer goes before the member it points to. The recorder is dropped before the message system
  // it subscribed to.
  void TearDown() override {
    EventEnemy::destroyInstance();
    EventSystem::destroyInstance();
    EventRenderPostFx::destroyInstance();
    EventRenderMaterial::destroyInstance();
    setEventSubTaskServices(nullptr);
    root_.destroyChildren();
    ovn::RenderConfig::destroy();
    recorder_.reset();
    messages_->destroyNow();
  }
  // Delivers both queues and returns the codes heard since heard_ was last emptied, then empties
  // it. Some tests call it just to deliver or to discard what is waiting.
  std::vector<std::int32_t> heardCodes() {
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
    std::vector<std::int32_t> codes;
    for (const message::messageData& m : heard_) codes.push_back(m.code);
    heard_.clear();
    return codes;
  }

  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<message::messageData> heard_;
  EventSubTaskServices services_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

// ---- Enemy ----

TEST_F(EventStageSubTasksTest, HoldsNestAndAStrayReleaseIsIgnored) {
  // The argument of changeHold is true for a release and false for a hold. Holds count the depth
  // down from 0, releases count it back up. The state is -1 before the first hold, 1 while held
  // and 0 once let go.
  EventEnemy* enemies = EventEnemy::setTask();
  ASSERT_NE(enemies, nullptr);
  EXPECT_EQ(enemies->getHoldState(), -1);
  enemies->spawn("U1");  // no hold known yet: the enemies' hold is not touched
  EXPECT_EQ(enemyCalls, std::vector<std::string>{"spawn U1"});

  enemies->changeHold(true);  // nothing held: ignored
  // The ignored release does not even turn the unknown state -1 into 0.
  EXPECT_EQ(enemies->holdDepth(), 0);
  EXPECT_EQ(enemies->getHoldState(), -1);
  enemies->changeHold(false);
  EXPECT_EQ(enemies->getHoldState(), 1);
  EXPECT_EQ(enemies->holdDepth(), -1);
  enemies->changeHold(true);
  EXPECT_EQ(enemies->getHoldState(), 0);
  EXPECT_EQ(enemies->holdDepth(), 0);

  // Two holds and two releases: 1, 1, 1, 0.
  std::vector<std::int32_t> states;
  // The depth runs -1, -2, -1, 0. The first release leaves one hold in place, so the state stays 1
  // until the second.
  for (bool release : {false, false, true, true}) {
    enemies->changeHold(release);
    states.push_back(enemies->getHoldState());
  }
  EXPECT_EQ(states, (std::vector<std::int32_t>{1, 1, 1, 0}));
  // If this release raised the depth to 1, the next hold would just bring it back to 0 and the
  // enemies would stay free.
  enemies->changeHold(true);  // again nothing held
  enemies->changeHold(false);
  EXPECT_EQ(enemies->getHoldState(), 1);  // the next hold counts as the first

  enemyCalls.clear();
  enemies->spawn("U2");
  // The state is 1 now, so the spawn is followed by a renewed hold that takes in the new unit.
  // With the state at -1 above there was no such call.
  EXPECT_EQ(enemyCalls, (std::vector<std::string>{"spawn U2", "hold"}));
  // The name SUPPORT is passed over: the three calls are the spawn, the hold and the hp of U2.
  enemies->setHp("SUPPORT", 50);
  enemies->setHp("U2", 50);
  EXPECT_EQ(enemyCalls.back(), "hp U2 50");
  EXPECT_EQ(enemyCalls.size(), 3u);
}

TEST_F(EventStageSubTasksTest, WithoutAnEnemyManagerTheEnemySubTaskWaitsAndDoesNothing) {
  services_.enemyManagerExists = [] { return false; };
  services_.isEnemyManagerActive = [] { return false; };
  EventEnemy* enemies = EventEnemy::setTask();
  enemies->update(0.1f);
  // The sub-task does not leave its new state while there is no enemy manager, and calls made
  // meanwhile are dropped, not queued: no hook runs and the hold state stays -1.
  EXPECT_EQ(enemies->state(), EventSubTask::kStateNew);
  enemies->spawn("U1");
  enemies->changeHold(false);
  EXPECT_TRUE(enemyCalls.empty());
  EXPECT_EQ(enemies->getHoldState(), -1);
}

TEST_F(EventStageSubTasksTest, TheActorsReadyMessageIsKept) {
  EventEnemy* enemies = EventEnemy::setTask();
  EXPECT_FALSE(enemies->isActorsReady());
  message::sendMessageData({0x20, EventEnemy::kCodeActorsReady, -1}, message::ROUTE_LOCAL, false);
  // Called for its delivery alone. The message arrives although the sub-task was never updated,
  // and the flag then stays set until it is cleared.
  heardCodes();
  EXPECT_TRUE(enemies->isActorsReady());
  enemies->clearActorsReady();
  EXPECT_FALSE(enemies->isActorsReady());
}

// ---- System ----

TEST_F(EventStageSubTasksTest, NamedFlagsAndIdWords) {
  EventSystem* system = EventSystem::setTask();
  ASSERT_NE(system, nullptr);
  // The result says whether the bit number was accepted, not what the flag holds, so clearing bit
  // 3 below also returns true. Bits 0 to 31 exist: 32 is refused, and reading 40 gives false.
  EXPECT_TRUE(system->setNamedFlag("A", 3, true));
  EXPECT_TRUE(system->getNamedFlag("A", 3));
  EXPECT_FALSE(system->getNamedFlag("A", 4));
  EXPECT_FALSE(system->setNamedFlag("A", 32, true));
  EXPECT_FALSE(system->getNamedFlag("A", 40));
  EXPECT_TRUE(system->setNamedFlag("A", 3, false));
  EXPECT_FALSE(system->getNamedFlag("A", 3));

  EXPECT_FALSE(system->setNamedFlag("B", 40, true));  // the set is made, empty
  // Looks the set up by the hash of its name. A result of 0 or more means that the refused write
  // still made the set.
  const std::int32_t b = system->findNamedFlag(ovn::crc32String("B"));
  ASSERT_GE(b, 0);
  bool found = false;
  // The third argument tells a flag that is clear from a set that does not exist, as both read
  // false.
  EXPECT_FALSE(system->getNamedFlag("B", 0, found));
  EXPECT_TRUE(found);
  EXPECT_FALSE(system->getNamedFlag("C", 0, found));
  EXPECT_FALSE(found);
  // This name is there without a test having set it.
  EXPECT_TRUE(system->hasNamedFlag(EventSystem::kCharaAliveName));
  EXPECT_FALSE(system->getNamedFlag(EventSystem::kCharaAliveName, 5));  // no territory manager

  system->setIdBits(7, 0x3);
  system->clearIdBits(7, 0x1);
  // 0x3 without 0x1 leaves 0x2.
  EXPECT_EQ(system->getIdBits(7), 0x2);
  EXPECT_FALSE(system->testIdBits(8, 0x1));
  EXPECT_TRUE(system->testIdBits(7, 0x2));
  system->clearIdBits(9, 0x1);  // made with 0
  EXPECT_EQ(system->getIdBits(9), 0);
}

TEST_F(EventStageSubTasksTest, NestedMapHidesAreToldOnceEachWay) {
  EventSystem* system = EventSystem::setTask();
  // Here true shows the map and false hides it, with the same downward count as the enemies' hold.
  // An unmatched show must not raise the depth above 0.
  system->changeMapHide(true, 0);  // nothing hidden: ignored
  EXPECT_EQ(system->mapHideDepth(), 0);
  system->changeMapHide(false, 4);
  // The marked form shares the depth with the plain one, so a hide by one can be undone by the
  // other.
  system->changeMapHideMarked(false);
  EXPECT_EQ(system->mapHideDepth(), -2);
  // The depth goes from -2 to -1 here, so the map stays hidden and nothing is sent. The next show
  // reaches 0 and is told with its own value 6.
  system->changeMapHide(true, 0);
  system->changeMapHide(true, 6);
  EXPECT_EQ(system->mapHideDepth(), 0);
  system->changeMapHide(true, 0);
  // Dispatched by hand because heardCodes() would empty heard_ and keep just the codes, while the
  // payloads are checked here.
  messages_->dispatchImmediate(0.0f);
  messages_->dispatchMain(0.0f);
  std::vector<message::messageData> map;
  for (const message::messageData& m : heard_) {
    if (m.category == EventSystem::kMapCategory) map.push_back(m);
  }
  // Six calls give two messages: the first hide with its 4 and the last show with its 6. Both
  // unmatched shows stay silent.
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[0].code, EventSystem::kCodeMapHide);
  EXPECT_EQ(map[0].data.intsB.at(0), 4);
  EXPECT_EQ(map[1].code, EventSystem::kCodeMapShow);
  EXPECT_EQ(map[1].data.intsB.at(0), 6);
  // The next hide is the first again.
  heard_.clear();
  system->changeMapHideMarked(false);
  EXPECT_EQ(heardCodes(), std::vector<std::int32_t>{EventSystem::kCodeMapHide});
}

TEST_F(EventStageSubTasksTest, FadesSkipPermissionAndTheStageClear) {
  EventSystem* system = EventSystem::setTask();
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  ASSERT_NE(fades, nullptr);
  const float red[4] = {1.0f, 0.0f, 0.0f, 0.2f};
  // A target or direction out of range starts nothing, so both channels are still idle after these
  // three calls.
  system->startFade(2, 1, red, 1.0f);   // no such target
  system->startFade(0, 2, red, 1.0f);   // no such direction
  system->startFade(-1, 1, red, 1.0f);
  EXPECT_TRUE(fades->isChannelIdle(0) && fades->isChannelIdle(1));
  EXPECT_FALSE(system->isFadeRunning());
  system->startFade(0, 1, red, 1.0f);
  EXPECT_TRUE(system->isFadeRunning());
  // Target 0 with direction 1 uses channel 1 and leaves channel 0 alone. The colour came with
  // alpha 0.2, yet the channel shows 1.
  EXPECT_TRUE(fades->isChannelIdle(0));
  EXPECT_FLOAT_EQ(fades->channelColor(1)[3], 1.0f);

  // Throws away what was sent so far, so that the two messages counted below come from the two
  // calls that follow.
  heardCodes();
  system->setEnableEventSkip(1);
  system->notifyStageClear();
  messages_->dispatchImmediate(0.0f);
  messages_->dispatchMain(0.0f);
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(heard_[0].code, EventSystem::kCodeSkipAllowed);
  EXPECT_EQ(heard_[0].data.bools.at(0), 1);
  EXPECT_EQ(heard_[1].code, EventSystem::kCodeStageClear);
  EXPECT_EQ(heard_[1].category, 0x1);
}

// ---- Render ----

class EventRenderTest : public EventStageSubTasksTest {
protected:
  // The render settings must exist before the updates, since the sub-tasks do not start without
  // them. The zero-time updates start both sub-tasks without moving any value along.
  void SetUp() override {
    EventStageSubTasksTest::SetUp();
    area_ = SceneEffectArea::createInstance(&root_);
    ASSERT_NE(area_, nullptr);
    postFx_ = EventRenderPostFx::setTask();
    material_ = EventRenderMaterial::setTask();
    ovn::RenderConfig::create();
    postFx_->update(0.0f);  // started
    material_->update(0.0f);
  }
  // Reads the override, which is where the sub-task writes, not the area's own value in current_.
  float bloom() const { return area_->overrides_.bloomWeight; }

  SceneEffectArea* area_ = nullptr;
  EventRenderPostFx* postFx_ = nullptr;
  EventRenderMaterial* material_ = nullptr;
};

TEST_F(EventRenderTest, TheRenderSubTasksWaitForTheRenderSettings) {
  ovn::RenderConfig::destroy();
  EventRenderPostFx::destroyInstance();
  // A new instance is needed, because the one from SetUp has already started.
  postFx_ = EventRenderPostFx::setTask();
  postFx_->setBloomWeight(3.0f, 1.0f, false);
  postFx_->update(0.5f);
  // Together the updates make up the full 1 s of the change. Had the time counted, the chunk would
  // have arrived and be gone.
  postFx_->update(0.5f);
  EXPECT_EQ(postFx_->state(), EventSubTask::kStateNew);
  EXPECT_EQ(postFx_->chunkCount(), 1u);  // its chunks do not advance meanwhile
}

TEST_F(EventRenderTest, AValueOverATimeIsWrittenEachFrameUntilItArrives) {
  postFx_->setBloomWeight(2.0f, 0.0f, false);
  // A time of 0 is written inside the call and leaves no chunk behind.
  EXPECT_FLOAT_EQ(bloom(), 2.0f);
  EXPECT_EQ(postFx_->chunkCount(), 0u);
  postFx_->setBloomWeight(1.0f, 0.0f, false);
  // The change starts from the override in place, 1. After 0.5 of 1 s it is 1 + (2 - 1) * 0.5 =
  // 1.5, and after 1 s it is 2 and the chunk is removed.
  postFx_->setBloomWeight(2.0f, 1.0f, false);
  EXPECT_EQ(postFx_->chunkCount(), 1u);
  postFx_->update(0.5f);
  EXPECT_FLOAT_EQ(bloom(), 1.5f);
  postFx_->update(0.5f);
  EXPECT_FLOAT_EQ(bloom(), 2.0f);
  EXPECT_EQ(postFx_->chunkCount(), 0u);

  // useDefault takes the area's own value whatever the value given.
  area_->current_.bloomWeight = 0.375f;
  postFx_->setBloomWeight(123.0f, 0.0f, true);
  EXPECT_FLOAT_EQ(bloom(), 0.375f);
  // A NaN time or target, or an infinite target, is refused.
  const float scale = area_->overrides_.bloomScale;
  // The good target must not rescue the NaN time, nor the good time the infinite target below: the
  // old scale stays.
  postFx_->setBloomScale(4.0f, std::numeric_limits<float>::quiet_NaN(), false);
  postFx_->setBloomScale(std::numeric_limits<float>::infinity(), 0.0f, false);
  EXPECT_FLOAT_EQ(area_->overrides_.bloomScale, scale);
}

TEST_F(EventRenderTest, AMaskedRowOverATimeMovesOnlyTheNamedComponents) {
  // The last argument is a mask with bit 0 for x, bit 1 for y and bit 2 for z. The 7 writes these
  // three and leaves out the 9 in w.
  postFx_->setColorMtxR2rgb(Vector4{0.5f, 0.25f, 0.75f, 9.0f}, 0.0f, 7);
  // Mask 1 moves x alone, from 0.5 to 1.5 over 1 s, so it is 1.0 halfway. The 8s must not show up
  // anywhere.
  postFx_->setColorMtxR2rgb(Vector4{1.5f, 8.0f, 8.0f, 8.0f}, 1.0f, 1);
  postFx_->update(0.5f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.x, 1.0f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.y, 0.25f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.z, 0.75f);
  postFx_->update(0.5f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.x, 1.5f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.z, 0.75f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.w, area_->current_.cmtxRToRgb.w);  // kept
  EXPECT_EQ(postFx_->chunkCount(), 0u);

  // The colour filter starts from the render settings' colour, alpha 1, and
  // reaches the area as the HSV it keeps.
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  config->colorFilterMultiply[0] = 0.2f;
  // Mask 2 takes just y, 0.8, from this colour. x comes from the settings' 0.2, and the alpha is 1
  // although 0.1 is given.
  postFx_->setColorFilterMultColor(Vector4{0.9f, 0.8f, 0.7f, 0.1f}, 0.0f, 2);
  const Vector4 rgb = SceneEffectArea::hsvToRgb(area_->overrideColorFilterMult_);
  // The colour has been to HSV and back, so it is compared with a tolerance.
  EXPECT_NEAR(rgb.x, 0.2f, 0.01f);
  EXPECT_NEAR(rgb.y, 0.8f, 0.01f);
  EXPECT_FLOAT_EQ(area_->overrideColorFilterMult_.w, 1.0f);
}

TEST_F(EventRenderTest, SwitchesDepthOfFieldAndTheHitBlur) {
  // A negative power is raised to 0.
  postFx_->setEzDofPower(-3.0f, 0.0f);
  EXPECT_FLOAT_EQ(area_->overrides_.dofBlurPower, 0.0f);
  const std::uint32_t before = area_->overrideFlags_;
  // There is no switch 6, so the call must leave the override flags as they were.
  postFx_->setEnable(6, 1);
  EXPECT_EQ(area_->overrideFlags_, before);
  postFx_->setEnable(0, 1);
  EXPECT_TRUE(area_->overrides_.bloomEnable);
  // Unlike the bloom switch, this one lands in the render settings and not in the area.
  postFx_->setEnable(4, 1);
  EXPECT_TRUE(ovn::RenderConfig::getInstance()->hitBlurEnable);
  const float centre[2] = {0.25f, 0.75f};
  // Mask 2 moves y alone: x keeps the settings' 0.5 and does not take the given 0.25.
  postFx_->setHitBlurCenter(centre, 0.0f, 2);
  EXPECT_FLOAT_EQ(ovn::RenderConfig::getInstance()->hitBlurCenter[0], 0.5f);
  EXPECT_FLOAT_EQ(ovn::RenderConfig::getInstance()->hitBlurCenter[1], 0.75f);

  postFx_->setEzDof(true, false, true, 2.0f, 500.0f, -1.0f, 3.0f, 50.0f, 5.0f);
  EXPECT_TRUE(area_->overrides_.dofEnable);
  EXPECT_TRUE(area_->overrides_.dofLiteMode);
  EXPECT_EQ(area_->overrides_.dofNearTexLv, area_->current_.dofNearTexLv);  // negative: kept
  EXPECT_EQ(area_->overrides_.dofFarTexLv, 3);
  EXPECT_FLOAT_EQ(area_->overrides_.dofFocalRange, 5.0f);
  // Lets go of the whole depth of field override by clearing its flag bits.
  postFx_->resetEzDof();
  EXPECT_EQ(area_->overrideFlags_ & SceneEffectArea::kOverrideDof, 0u);

  // Material values: fog with alpha 1, lights over a time.
  material_->setFogColor(Vector4{0.1f, 0.2f, 0.3f, 0.0f}, 0.0f, false);
  EXPECT_FLOAT_EQ(area_->overrides_.fogColor.w, 1.0f);
  material_->setLightPower(3.0f, 0.0f);
  // From 3 to 5 over 2 s: one update of 1 s brings it halfway, to 4.
  material_->setLightPower(5.0f, 2.0f);
  material_->update(1.0f);
  EXPECT_FLOAT_EQ(area_->overrides_.shLightPower, 4.0f);
  // The light change still has 1 s to run here. TearDown destroys the instance again, as it also
  // does for sub-tasks a test never made.
  EventRenderMaterial::destroyInstance();  // its chunk goes with it
  material_ = nullptr;
}

}  // namespace
}  // namespace vask

// The small effect kinds on written models: the timed effects of a part's
// motion, the chain hidden while its model blends, the part the camera
// clips, and the sword's aura with its skill-end burst.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/model_draw.h"
#include "game/camera/camera_controller.h"
#include "game/chara/parts/kinds/parts_effect_kinds.h"
#include "tests/game/chara/parts/parts_world.h"

namespace vask::test::parts_effect_kinds_test {
namespace {

using ovn::math::Vector4;

// Fixture for the effect parts. The tests judge a part from outside in three ways: by how far the
// counts of drawn models and effect requests move, and by comparing the package playing on a
// channel with the package the pool holds under a name.
class EffectKindsTest : public PartsWorldTest {
protected:
  // The names come from the parts' own static functions, so a renamed effect reaches the pool and
  // the expectations together. An effect that a test looks up with package() has to be listed
  // here.
  std::vector<std::string> moreEffects() const override {
    std::vector<std::string> names;
    for (std::int32_t step = 0; step < TimedEffectPart::kSteps; ++step) names.push_back(TimedEffectPart::stepEffect(step));
    names.push_back(AuraSwordPart::auraEffect());
    names.push_back(AuraSwordPart::skillEndEffect(3));
    names.push_back(AuraSwordPart::skillEndEffect(17));
    names.push_back(SkillEffectPart::loopEffect());
    names.push_back(SkillEffectPart::endEffect());
    for (const std::uint8_t form : {0, 1}) {
      names.push_back(FormEffectPart::loopEffect(form));
      names.push_back(FormEffectPart::changeEffect(form));
    }
    return names;
  }
  void SetUp() override {
    PartsWorldTest::SetUp();
    // ModelDraw has to exist before a test draws or calls drawnModels(), which uses the instance
    // without a null check. TearDown destroys it before the base tears down, the reverse of this
    // order.
    ovn::ModelDraw::create(false);
  }
  void TearDown() override {
    ovn::ModelDraw::destroy();
    PartsWorldTest::TearDown();
  }
  // A running count, so tests take a reading before a draw and compare the difference; the
  // absolute value means nothing to them.
  static std::uint32_t drawnModels() { return ovn::ModelDraw::getInstance()->countedModels(); }
  // Plays name on the part's layer 0 at frame, held there.
  static void holdMotion(CharaPartsModel& part, const char* name, float frame) {
    // The motion has to be playing before its frame is set, and the pause comes last so that later
    // updates leave the frame where it was put.
    part.model().playMotion(0, MotionTable::findPartsIndex(name), 1.0f, 0.0f, -1.0f, true, true);
    part.model().setMotionFrame(0, frame);
    part.setMotionPaused(true);
  }
  // The package of the pool's effect name (null when absent).
  const void* package(const char* name) const {
    // found is filled by the lookup and read after a hit; a miss returns null. The result is
    // compared by address with what playing() reports, so it tells which effect plays and not just
    // that one does.
    EffectPool::Found found;
    if (!pool_->findByName(name, found)) return nullptr;
    return &found.container->entry(static_cast<std::uint32_t>(found.index)).file->package();
  }
  static std::uint32_t requests() { return ovn::EffectManager::getInstance()->requestCount(); }
};

TEST_F(EffectKindsTest, ATimedPartPastItsLastFramePlaysOneEffectPerUpdateAndNoneAtDtZero) {
  Hero* hero = heroWithPart(9, 1);
  auto* part = dynamic_cast<TimedEffectPart*>(hero->getPart(1, -1));
  ASSERT_NE(part, nullptr);
  // Frame 40 lies past the frames of all four steps, so every step is due at once. That separates
  // one effect per update from all due effects in one update.
  holdMotion(*part, "WEP_0002", 40.0f);
  part->update(kFrameSeconds);
  ASSERT_NEAR(part->model().getMotionFrame(0), 40.0f, 1e-3f);
  // Not started: nothing plays.
  const std::uint32_t before = requests();
  part->update(kFrameSeconds);
  EXPECT_EQ(requests(), before);

  part->startSequence();
  // An update with dt 0 neither plays an effect nor uses up a step: the sequence is started and
  // due, yet the step stays 0.
  part->update(0.0f);
  EXPECT_EQ(requests(), before);
  EXPECT_EQ(part->step(), 0);
  for (std::int32_t step = 0; step < TimedEffectPart::kSteps; ++step) {
    part->update(kFrameSeconds);
    // One more request for each update: before + 1 after step 0, up to before + 4 after step 3.
    EXPECT_EQ(requests(), before + static_cast<std::uint32_t>(step) + 1) << step;
  }
  EXPECT_FALSE(part->isRunning());
  // The first of the four is the first one played on the channel.
  EXPECT_EQ(playing(part, TimedEffectPart::kChannel), package(TimedEffectPart::stepEffect(0)));
  // The sequence has ended by itself, so a fifth update on the same late frame adds nothing.
  part->update(kFrameSeconds);
  EXPECT_EQ(requests(), before + 4);

  // Before frame 26 the sequence waits; cancel ends it.
  holdMotion(*part, "WEP_0002", 10.0f);
  // Starting again after a full run has to go back to step 0; the check below would fail if the
  // step were left at the end.
  part->startSequence();
  part->update(kFrameSeconds);
  EXPECT_EQ(part->step(), 0);
  EXPECT_TRUE(part->isRunning());
  part->cancel();
  EXPECT_FALSE(part->isRunning());
}

TEST_F(EffectKindsTest, AChainIsNotDrawnWhileTheModelItFollowsBlends) {
  Hero* hero = heroWithPart(12, 0);
  CharaPartsModel* chain = hero->getPart(0, -1);
  ASSERT_NE(dynamic_cast<ChainPart*>(chain), nullptr);
  // The chain hangs on a model of its own kind that blends from one motion
  // to another, twice.
  Hero* other = heroWithPart(9, 1);
  AnimatedModel& followed = other->getPart(1, -1)->model();
  chain->setFollowModel(&followed);
  // The followed model starts on WEP_0001, so the loop's first change goes to WEP_0002 and its
  // second back again. Both are real changes of motion that cause a blend.
  followed.playMotion(0, MotionTable::findPartsIndex("WEP_0001"), 1.0f, 0.0f, -1.0f, true, true);
  followed.animate(kFrameSeconds);
  for (const char* next : {"WEP_0002", "WEP_0001"}) {
    SCOPED_TRACE(next);
    // A chain drawn with no blend running is the control for each pass. On the second pass it also
    // shows that the chain comes back once the first blend is over.
    ASSERT_FALSE(followed.isBlending());
    std::uint32_t drawn = drawnModels();
    chain->draw(kFrameSeconds, true);
    EXPECT_EQ(drawnModels(), drawn + 1);

    // The blend time is set before the change that uses it, and it must outlast the single animate
    // call below, or there would be no blend left to test.
    followed.setBlendTime(0.2f);
    followed.changeMotion(0, MotionTable::findPartsIndex(next), 1.0f, true, true);
    followed.animate(kFrameSeconds);
    ASSERT_TRUE(followed.isBlending());
    drawn = drawnModels();
    chain->draw(kFrameSeconds, true);
    EXPECT_EQ(drawnModels(), drawn);
    // Runs the blend out, with a cap of 30 frames so that a blend that does not end fails the next
    // pass's assertion instead of hanging the test.
    for (int frame = 0; frame < 30 && followed.isBlending(); ++frame) followed.animate(kFrameSeconds);
  }
}

TEST_F(EffectKindsTest, ACameraClipPartIsDrawnFromTheClipDistanceOn) {
  // Character 27's eighth row, after seven plain ones.
  Hero* hero = heroWithPart(27, 7, Vector4{}, 7);
  CharaPartsModel* part = hero->getPartAt(7, 0);
  auto* clip = dynamic_cast<CameraClipPart*>(part);
  ASSERT_NE(clip, nullptr);
  // Without a camera controller it is drawn as any part.
  std::uint32_t drawn = drawnModels();
  // This draw has to come before the controller is created below, since the later cases all run
  // with a camera.
  clip->draw(kFrameSeconds, true);
  EXPECT_EQ(drawnModels(), drawn + 1);

  CameraController::createInstance(world_->root, 1);
  CameraController* camera = CameraController::getInstance();
  ASSERT_NE(camera, nullptr);
  // Row 3 of the world matrix is the model's position. The eye is moved from it along z alone, so
  // the offset is the distance itself.
  const Vector4 at = clip->model().worldMatrix().row[3];
  // The limit is inclusive: 1.8 is drawn and 1.79 is not. Distance 0 puts the eye on the part
  // itself, which must leave it undrawn too.
  const struct {
    float distance;
    bool drawn;
  } cases[] = {{1.8f, true}, {1.79f, false}, {3.0f, true}, {0.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    camera->setViewEyeAndTarget(Vector4{at.x, at.y, at.z + c.distance, 0.0f}, at, 0);
    drawn = drawnModels();
    clip->draw(kFrameSeconds, true);
    EXPECT_EQ(drawnModels(), drawn + (c.drawn ? 1u : 0u));
  }
}

TEST_F(EffectKindsTest, TheAuraShowsWhileTheOwnerAttacksAndAgainAtEachOfItsMotions) {
  Hero* hero = heroWithPart(3, 0);
  auto* sword = dynamic_cast<AuraSwordPart*>(hero->getPart(0, -1));
  ASSERT_NE(sword, nullptr);
  const auto hidden = [&] {
    const ovn::EffectPlayRequest* aura = ovn::EffectManager::getInstance()->findRequest(sword, AuraSwordPart::kAuraChannel);
    EXPECT_NE(aura, nullptr);
    // A missing request makes this return false, which reads as shown; the EXPECT_NE above is what
    // turns that case into a failure.
    return aura && (aura->flags & 0x4) != 0;
  };
  // Started at the first update, hidden until the shown part attacks.
  sword->update(kFrameSeconds);
  ASSERT_TRUE(sword->isAuraStarted());
  EXPECT_TRUE(hidden());
  sword->setVisible(true, false, 0);
  hero->setActionKind(AuraSwordPart::kAttackingAction);
  sword->update(kFrameSeconds);
  EXPECT_FALSE(hidden());
  for (int motion = 0; motion < 2; ++motion) {
    SCOPED_TRACE(motion);
    // The owner's action event 101 switches it off; its next motion on.
    sword->setActionSwitch(false);
    sword->update(kFrameSeconds);
    EXPECT_TRUE(hidden());
    hero->onMotionCommandEnd(ovn::crc32String("AS_1"));
    // The part's own state is back as soon as the motion command ends; the effect request is
    // checked after the next update.
    EXPECT_TRUE(sword->isAuraVisible());
    sword->update(kFrameSeconds);
    EXPECT_FALSE(hidden());
  }
  // Leaving the attacking action hides the aura as well, with the action switch still on.
  hero->setActionKind(0);
  sword->update(kFrameSeconds);
  EXPECT_TRUE(hidden());
}

TEST_F(EffectKindsTest, TheSkillsEndBurstsOnceAndNotInAFrameOfDtZero) {
  Hero* hero = heroWithPart(3, 0);
  auto* sword = dynamic_cast<AuraSwordPart*>(hero->getPart(0, -1));
  ASSERT_NE(sword, nullptr);
  StatusEffectBlock* block = hero->getStatusEffectBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(block->applySimple(AuraSwordPart::kSkillSlot, 10.0f, nullptr, nullptr, 0, 0));
  sword->update(kFrameSeconds);
  EXPECT_TRUE(sword->isSkillRunning());
  EXPECT_EQ(playing(sword, AuraSwordPart::kSkillEndChannel), nullptr);
  // The skill ends just before a frame of dt 0. That frame must not swallow the end: the burst
  // still has to come with the next real update.
  block->clear(AuraSwordPart::kSkillSlot, false);
  sword->update(0.0f);
  EXPECT_EQ(playing(sword, AuraSwordPart::kSkillEndChannel), nullptr);
  sword->update(kFrameSeconds);
  EXPECT_FALSE(sword->isSkillRunning());
  EXPECT_EQ(playing(sword, AuraSwordPart::kSkillEndChannel), package(AuraSwordPart::skillEndEffect(3)));
  // The burst is stopped by hand so that the channel is empty; otherwise the check below could not
  // tell a second burst from the first one still playing.
  stopEffects(sword, AuraSwordPart::kSkillEndChannel);
  sword->update(kFrameSeconds);
  EXPECT_EQ(playing(sword, AuraSwordPart::kSkillEndChannel), nullptr);

  // Down: everything stops and the part sleeps; the first update after the
  // revival starts the aura again.
  sword->onOwnerDown();
  EXPECT_EQ(playing(sword, AuraSwordPart::kAuraChannel), nullptr);
  // An update between down and revival must not restart the aura, although updates normally start
  // it.
  sword->update(kFrameSeconds);
  EXPECT_EQ(playing(sword, AuraSwordPart::kAuraChannel), nullptr);
  sword->onOwnerRevive();
  sword->update(kFrameSeconds);
  EXPECT_NE(playing(sword, AuraSwordPart::kAuraChannel), nullptr);
}

TEST_F(EffectKindsTest, TheSkillEffectLoopsWhileTheSkillRunsEndsWithItsEndEffectAndSleepsWhileDown) {
  Hero* hero = heroWithPart(10, 0);
  auto* part = dynamic_cast<SkillEffectPart*>(hero->getPart(0, -1));
  ASSERT_NE(part, nullptr);
  StatusEffectBlock* block = hero->getStatusEffectBlock();
  ASSERT_NE(block, nullptr);
  part->update(kFrameSeconds);
  EXPECT_EQ(playing(part, SkillEffectPart::kLoopChannel), nullptr);
  ASSERT_TRUE(block->applySimple(SkillEffectPart::kSkillSlot, 10.0f, nullptr, nullptr, 0, 0));
  part->update(kFrameSeconds);
  // Read after the loop has started, so an equal count after another update shows that the running
  // loop is not requested again.
  const std::uint32_t started = requests();
  part->update(kFrameSeconds);
  EXPECT_EQ(requests(), started);
  EXPECT_EQ(playing(part, SkillEffectPart::kLoopChannel), package(SkillEffectPart::loopEffect()));
  block->clear(SkillEffectPart::kSkillSlot, false);
  part->update(kFrameSeconds);
  EXPECT_EQ(playing(part, SkillEffectPart::kLoopChannel), nullptr);
  EXPECT_EQ(playing(part, SkillEffectPart::kEndChannel), package(SkillEffectPart::endEffect()));
  EXPECT_FALSE(part->isEffectPlaying());

  // The skill is applied again and not cleared, so it still runs through down and revival; that is
  // why the loop is expected back at the end.
  ASSERT_TRUE(block->applySimple(SkillEffectPart::kSkillSlot, 10.0f, nullptr, nullptr, 0, 0));
  part->update(kFrameSeconds);
  part->onOwnerDown();
  EXPECT_EQ(playing(part, SkillEffectPart::kLoopChannel), nullptr);
  part->update(kFrameSeconds);
  EXPECT_EQ(playing(part, SkillEffectPart::kLoopChannel), nullptr);
  part->onOwnerRevive();
  part->update(kFrameSeconds);
  EXPECT_EQ(playing(part, SkillEffectPart::kLoopChannel), package(SkillEffectPart::loopEffect()));
}

TEST_F(EffectKindsTest, TheFormPartShowsItsFormsEffectsAndDrawsItsModelOnlyInTheFirstForm) {
  Hero* hero = heroWithPart(16, 0);
  auto* part = dynamic_cast<FormEffectPart*>(hero->getPart(0, -1));
  ASSERT_NE(part, nullptr);
  // The loop needs these owner flags: the end of the test removes kActorControllable and expects
  // the loop to stop.
  hero->addActorFlags(ActorBase::kActorPresent | ActorBase::kActorControllable);
  part->setVisible(true, false, 0);
  const auto drawn = [&] {
    const std::uint32_t before = drawnModels();
    part->draw(kFrameSeconds, true);
    return drawnModels() != before;
  };
  // Without the flags: the second form, its loop, the model not drawn.
  part->update(kFrameSeconds);
  EXPECT_EQ(part->form(), 1);
  EXPECT_EQ(playing(part, FormEffectPart::kLoopChannel), package(FormEffectPart::loopEffect(1)));
  EXPECT_FALSE(drawn());
  // Action flag A (event 112): the first form, with its change effect.
  hero->onActorEvent(112);
  part->update(kFrameSeconds);
  EXPECT_EQ(part->form(), 0);
  EXPECT_EQ(playing(part, FormEffectPart::kLoopChannel), package(FormEffectPart::loopEffect(0)));
  EXPECT_EQ(playing(part, FormEffectPart::kChangeChannel), package(FormEffectPart::changeEffect(0)));
  EXPECT_TRUE(drawn());
  // Both flags (event 122 adds B): the second form.
  hero->onActorEvent(122);
  part->update(kFrameSeconds);
  // A alone gives form 0; neither flag, or A and B together, gives form 1.
  EXPECT_EQ(part->form(), 1);
  EXPECT_EQ(playing(part, FormEffectPart::kLoopChannel), package(FormEffectPart::loopEffect(1)));
  // The owner's next motion clears both; an owner not drawing its parts
  // stops the loop.
  hero->onMotionCommandEnd(ovn::crc32String("AS_1"));
  EXPECT_EQ(static_cast<PartsOwner*>(hero)->partsOwnerActionFlags(), 0u);
  hero->removeActorFlags(ActorBase::kActorControllable);
  part->update(kFrameSeconds);
  // With both flags cleared the second form's loop would play, as at the start of the test; the
  // owner's missing flag is what leaves the channel empty.
  EXPECT_EQ(playing(part, FormEffectPart::kLoopChannel), nullptr);
  EXPECT_FALSE(part->isEffectPlaying());
}

}  // namespace
}  // namespace vask::test::parts_effect_kinds_test

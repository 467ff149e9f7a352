// The special attack's wind-up: the request it posts, the answers it takes
// (only those addressed to its hero and member), the start (music, effect,
// gauge, the event state), the cancels (a cancel answer, 5 s of silence)
// and the resume after an event interrupted it; a member that does not host
// asks the host alone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_special_attack_state.h"
#include "game/sound/bgm.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/matching_stub.h"

namespace vask::test {
namespace {

// The time step of one state update; the waits in these tests are counted in multiples of it.
constexpr float kSpecialFrame = 0.1f;
// This machine's member id offline.
constexpr std::int32_t kOfflineMember = -1;

// The recorded music cues and effects are ids, the CRC-32 of their names, so expected names are
// hashed the same way.
std::uint32_t specialNameId(const char* name) { return ovn::crc32String(name); }

// A hero whose effects and mimic ends are recorded, its shown model slot
// set by the test.
class SpecialHero final : public Hero {
public:
  SpecialHero(ovn::TaskBase* parent, std::uint32_t flags, std::int32_t kind)
      : Hero(parent, "SPECIAL", 3, flags, kind, SpawnDescription{}) {}
  // Only the effect id is kept and no effect is started, so the tests need no effect resources.
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request.effect);
    return 0;
  }
  std::int32_t getModelSlot() const override { return slot; }
  // The call is noted and then passed on, so the hero still behaves as it normally would.
  void setMimicEnded(bool ended) override {
    ends.push_back(ended);
    Hero::setMimicEnded(ended);
  }
  std::vector<std::uint32_t> effects;
  std::vector<bool> ends;
  std::int32_t slot = 0;
};

// Tests play the side that answers the hero: they enter the wind-up state, post answers by hand
// and step the state's update. A subscription collects what the hero posts, and take() hands it
// over.
class HeroSpecialAttackTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    messages_ = message::MessageSystem::create(&root_);
    manager_ = ActorManager::createInstance(&root_);
    // Only the request (180003) and the message posted when a wind-up is cancelled (220034) are
    // kept, so the answers a test posts itself do not show up among them.
    recorder_ = new message::MessageSubscription(0x200 | 0x800, [this](const message::messageData& m) {
      if (m.code == 180003 || m.code == 220034) posted_.push_back(m);
    });
  }
  void TearDown() override {
    // The subscription is removed before the root's children, since the message system is one of
    // them.
    delete recorder_;
    root_.destroyChildren();
    DatabaseFixture::TearDown();
  }
  // The states have to be registered before a test can change to one, and the fake motion runtime
  // stands in for real motion data.
  SpecialHero* makeHero(std::uint32_t flags, std::int32_t kind = 1) {
    auto* hero = new ("Hero") SpecialHero(&root_, flags, kind);
    hero->setActive(true);
    hero->addFlags4(0x80000);  // ready
    hero->setMotionCommand(new FakeMotionRuntime());
    hero->registerStates();
    return hero;
  }
  // A negative byte leaves the decision list empty, as an acknowledgement (180006) needs none; for
  // a decision (180007) 0 cancels and 1 starts. The message is dispatched at once, so the hero has
  // received it when this returns, but the state acts on it in its next update.
  void post(std::int32_t code, std::uint32_t nameHash, std::int32_t member, std::int32_t byte = -1) {
    message::appendData data;
    data.intsA.push(message::idToInt(nameHash));
    data.intsB.push(member);
    if (byte >= 0) data.bools.push(static_cast<std::uint8_t>(byte));
    message::sendMessage({0x200, code, 0}, message::ROUTE_LOCAL, false, data);
    messages_->dispatchMain(0.0f);
  }
  // Only the special attack's own update runs, and stepping stops as soon as the hero leaves that
  // state, so the time given is an upper limit. The small margin keeps rounding in the summed
  // steps from adding an update: 0.2 s is two updates, not three.
  void frames(SpecialHero* hero, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kSpecialFrame) {
      if (hero->getCurrentStateId() != hero::State_Hero_SpecialAttack::kId) return;
      hero->getCurrentState()->update(kSpecialFrame);
    }
  }
  // Pending messages are dispatched first and the list is then emptied, so each call returns only
  // what was posted since the one before.
  std::vector<message::messageData> take() {
    messages_->dispatchMain(0.0f);
    std::vector<message::messageData> out;
    out.swap(posted_);
    return out;
  }
  // The state is looked up by id and not taken as the current one, so its work can still be read
  // after the hero has left it.
  const hero::State_Hero_SpecialAttack* stateOf(SpecialHero* hero) {
    return static_cast<const hero::State_Hero_SpecialAttack*>(hero->findState(hero::State_Hero_SpecialAttack::kId));
  }

  message::MessageSystem* messages_ = nullptr;
  ActorManager* manager_ = nullptr;
  message::MessageSubscription* recorder_ = nullptr;
  std::vector<message::messageData> posted_;
};

TEST_F(HeroSpecialAttackTest, EnterAsksForTheAttackWithTheHerosRecord) {
  SpecialHero* hero = makeHero(Hero::kSpawnPlayer);
  hero->setPosition({1.0f, 2.0f, 3.0f, 0.0f});
  hero->changeState(hero::State_Hero_SpecialAttack::kId, false, 0);
  EXPECT_EQ(hero->getActionMode(), 11);
  EXPECT_TRUE(hero->hasActorFlag(Hero::kInvincibleMark));  // the player's hero
  const auto posted = take();
  ASSERT_EQ(posted.size(), 1u);
  const message::appendData& data = posted[0].data;
  EXPECT_EQ(posted[0].code, 180003);
  // The first list holds the hero's name hash, its network owner and the 3 it was built with; the
  // second holds its kind and the asking member. The answers are matched on the name hash and
  // member.
  EXPECT_EQ(message::intToId(data.intsA.at(0)), hero->getNameHash());
  EXPECT_EQ(data.intsA.at(1), -1);  // no network owner offline
  EXPECT_EQ(data.intsA.at(2), 3);
  EXPECT_EQ(data.intsB.at(0), 1);
  EXPECT_EQ(data.intsB.at(1), kOfflineMember);
  EXPECT_FLOAT_EQ(data.vectors.at(0).z, 3.0f);
  ASSERT_EQ(data.bools.size(), 1u);
  EXPECT_EQ(data.bools.at(0), 0);
}

// The members the event packet layer sent forwarded messages to.
std::vector<std::int32_t> forwardedTo;

TEST_F(HeroSpecialAttackTest, AMemberThatDoesNotHostSendsTheRequestToTheHostAlone) {
  // The lambdas capture nothing, so the receivers go into a list at namespace scope. Event packets
  // of other types are not recorded.
  static const message::EventPacketHook layer{
      [](void*, std::int32_t, std::int32_t, const message::messageData*) {},
      [](std::int32_t member, std::int32_t type, std::uint32_t, const void*) {
        if (type == message::kMessagePacketType) forwardedTo.push_back(member);
      }};
  // The hooks are taken back in the destructor, so they do not outlast this test even when an
  // assertion ends it early.
  struct Session {
    Session() {
      forwardedTo.clear();
      message::setNetTaskHostFlag(&hostFlag);
      message::setEventPacketHook(&layer);
    }
    ~Session() {
      message::setEventPacketHook(nullptr);
      message::setNetTaskHostFlag(nullptr);
    }
    std::uint8_t hostFlag = 0;
    ovn::test::MatchingStub matching{2, 0, {0, 2}};  // this machine is member 2; member 0 hosts
  } session;
  SpecialHero* hero = makeHero(Hero::kSpawnPlayer);
  hero->changeState(hero::State_Hero_SpecialAttack::kId, false, 0);
  EXPECT_TRUE(take().empty());  // not answered here
  // Exactly one receiver is expected: neither this member itself nor a second copy to the host.
  EXPECT_EQ(forwardedTo, std::vector<std::int32_t>{0});
}

TEST_F(HeroSpecialAttackTest, AnswersForAnotherHeroOrMemberAreIgnoredAndSilenceCancelsAfterFiveSeconds) {
  SpecialHero* hero = makeHero(Hero::kSpawnPlayer);
  // A cancel that reaches the hero sets this byte to 0, as the next test shows, so a byte still at
  // 1 proves that the foreign answers were dropped.
  manager_->setPauseByte(1);
  hero->changeState(hero::State_Hero_SpecialAttack::kId, false, 0);
  // The request is taken out here so that the list read at the end holds the cancel message alone.
  take();
  // The first answer has the wrong hero, the second the wrong member, and the third is a cancel
  // for the wrong member.
  post(180006, hero->getNameHash() + 1, kOfflineMember);
  post(180006, hero->getNameHash(), 4);
  post(180007, hero->getNameHash(), 4, 0);
  frames(hero, 1.0f);
  EXPECT_EQ(stateOf(hero)->getPhase(), hero::State_Hero_SpecialAttack::kWaitAcknowledge);
  EXPECT_EQ(manager_->getPauseByte(), 1);  // no cancel reached the hero

  // This brings the wait to 1.0 + 4.0 = 5.0 s, where the state still holds; the 0.2 s that follow
  // take it past the limit.
  frames(hero, 4.0f);
  EXPECT_EQ(hero->getCurrentStateId(), hero::State_Hero_SpecialAttack::kId);
  frames(hero, 0.2f);
  EXPECT_NE(hero->getCurrentStateId(), hero::State_Hero_SpecialAttack::kId);
  const auto posted = take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, 220034);
  EXPECT_FALSE(hero->hasActorFlag(Hero::kInvincibleMark));
  EXPECT_EQ(hero->getFlags4() & 0x10000, 0u);  // the wind-up is over
}

TEST_F(HeroSpecialAttackTest, ACancelAnswerClearsTheLockAndReturnsToIdle) {
  SpecialHero* hero = makeHero(Hero::kSpawnPlayer);
  manager_->setPauseByte(1);
  hero->changeState(hero::State_Hero_SpecialAttack::kId, false, 0);
  post(180006, hero->getNameHash(), kOfflineMember);
  frames(hero, kSpecialFrame);
  EXPECT_EQ(stateOf(hero)->getPhase(), hero::State_Hero_SpecialAttack::kWaitDecision);
  post(180007, hero->getNameHash(), kOfflineMember, 0);
  // The byte is cleared as the cancel arrives, while the state itself is left only in the next
  // update.
  EXPECT_EQ(manager_->getPauseByte(), 0);
  frames(hero, kSpecialFrame);
  EXPECT_NE(hero->getCurrentStateId(), hero::State_Hero_SpecialAttack::kId);
  const auto posted = take();
  // Nothing was taken since the state was entered, so the request comes first and the cancel
  // message second.
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1].code, 220034);
}

TEST_F(HeroSpecialAttackTest, AStartWaitsForTheComputerHerosInvincibilityThenHandsTheHeroToTheEvent) {
  SpecialHero* hero = makeHero(0);
  hero->getHeroStatus().setGaugeMax(HeroStatus::kGaugeUltimate, 100.0f);
  // The gauge starts full so that the 0 checked at the end shows that the start spent it.
  hero->setGaugeValue(HeroStatus::kGaugeUltimate, 100.0f);
  hero->changeState(hero::State_Hero_SpecialAttack::kId, false, 0);
  EXPECT_TRUE(hero->hasActorFlag(Hero::kInvincibleMark));
  post(180006, hero->getNameHash(), kOfflineMember);
  frames(hero, kSpecialFrame);
  post(180007, hero->getNameHash(), kOfflineMember, 1);
  const std::uint32_t musicBefore = bgmRequestCount();
  // A computer hero stays in the invincible phase after the start was granted: 0.2 s is too short,
  // and within the next 0.3 s it goes over to the event state.
  frames(hero, 0.2f);
  EXPECT_EQ(hero->getCurrentStateId(), hero::State_Hero_SpecialAttack::kId);  // still invincible
  EXPECT_EQ(stateOf(hero)->getPhase(), hero::State_Hero_SpecialAttack::kInvincible);
  frames(hero, 0.3f);
  EXPECT_EQ(hero->getCurrentStateId(), Hero::kStateEvent);
  // The count must rise by exactly one, so the music is not requested again in each update of the
  // wait.
  EXPECT_EQ(bgmRequestCount(), musicBefore + 1);
  EXPECT_EQ(lastBgmRequest().cueId, specialNameId("M55_BGM_HOUGU"));
  EXPECT_EQ(lastBgmRequest().level, 10);
  EXPECT_EQ(lastBgmRequest().layer, 4);
  ASSERT_FALSE(hero->effects.empty());
  EXPECT_EQ(hero->effects.back(), specialNameId("xb_common_any_014_10"));
  EXPECT_FLOAT_EQ(hero->gaugeValue(HeroStatus::kGaugeUltimate), 0.0f);
  EXPECT_NE(hero->getFlags4() & 0x100000, 0u);  // the special was used
  EXPECT_TRUE(hero->hasActorFlag(Hero::kInEventMark));
}

TEST_F(HeroSpecialAttackTest, CharacterTwentyThreeInAnotherFormTakesItsOwnBackAtTheStart) {
  // Slot 1 stands for a borrowed form, which must be ended exactly once; in slot 0 the hero
  // already has its own and no end may be recorded.
  for (std::int32_t slot : {1, 0}) {
    SCOPED_TRACE(slot);
    SpecialHero* hero = makeHero(Hero::kSpawnPlayer, Hero::kMimicChara);
    hero->slot = slot;
    hero->changeState(hero::State_Hero_SpecialAttack::kId, false, 0);
    post(180006, hero->getNameHash(), kOfflineMember);
    frames(hero, kSpecialFrame);
    post(180007, hero->getNameHash(), kOfflineMember, 1);
    // One update is enough here, since the player's hero does not wait out the invincible phase as
    // the computer hero does.
    frames(hero, kSpecialFrame);
    EXPECT_EQ(hero->getCurrentStateId(), Hero::kStateEvent);
    EXPECT_EQ(hero->ends, slot == 1 ? std::vector<bool>{true} : std::vector<bool>{});
    // Both rounds build their hero with the same name and number, so the first is removed before
    // the second round posts its answers.
    hero->destroyNow();
  }
}

TEST_F(HeroSpecialAttackTest, AnEventThatInterruptsTheWindUpResumesItWithoutANewRequest) {
  SpecialHero* hero = makeHero(Hero::kSpawnPlayer);
  hero->changeState(hero::State_Hero_SpecialAttack::kId, false, 0);
  frames(hero, 2.0f);
  ASSERT_EQ(take().size(), 1u);
  hero->changeState(Hero::kStateEvent, false, 0);
  // Leaving for an event marks the wind-up for resuming and keeps flag 0x10000, which a cancel
  // clears.
  EXPECT_TRUE(stateOf(hero)->work().resume);
  EXPECT_NE(hero->getFlags4() & 0x10000, 0u);  // the wind-up goes on
  // Once the event hands the hero back, the pre-update goes on with it.
  hero->changeState(Hero::kStateWait, false, 0);
  // The resume happens in the hero's pre-update, which frames() does not run, so it is called
  // directly.
  hero->preUpdate(kSpecialFrame);
  EXPECT_EQ(hero->getCurrentStateId(), hero::State_Hero_SpecialAttack::kId);
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(stateOf(hero)->work().resume);
  EXPECT_NEAR(stateOf(hero)->getWaitTimer(), 2.0f, 1e-3f);
  // With the 2.0 s kept from before, this makes 5.1 s and the wait runs out. A timer started anew
  // would stand at 3.1 s and the hero would still be in the state.
  frames(hero, 3.1f);  // the five seconds count on from where they were
  EXPECT_NE(hero->getCurrentStateId(), hero::State_Hero_SpecialAttack::kId);
}

TEST(SpecialAttackAnswer, ListsTooShortAreNoAnswer) {
  const std::uint32_t hero = 0x1234u;
  message::messageData m;
  m.code = 180007;
  // Hero 0 and member 0 are asked for on purpose: if missing entries were read as 0, they would
  // match.
  EXPECT_EQ(specialAttackAnswer(m, 0, 0), 0);  // empty lists do not read as zeros
  m.data.intsA.push(message::idToInt(hero));
  m.data.intsB.push(2);
  EXPECT_EQ(specialAttackAnswer(m, hero, 2), 0);  // no decision byte
  m.data.bools.push(1);
  EXPECT_EQ(specialAttackAnswer(m, hero, 2), hero::State_Hero_SpecialAttack::kStart);
  m.code = 180006;
  EXPECT_EQ(specialAttackAnswer(m, hero, 2), hero::State_Hero_SpecialAttack::kAcknowledged);
  // Hero, member and byte still match, so only the code makes this no answer.
  m.code = 180005;
  EXPECT_EQ(specialAttackAnswer(m, hero, 2), 0);
}

}  // namespace
}  // namespace vask::test

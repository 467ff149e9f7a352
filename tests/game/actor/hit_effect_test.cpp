// Hit and footstep effects: the kind and ground tables, the start delay,
// the budget of 20 hits culled farthest first, the fixed pool of 1024
// entries, the play time, and what each hit and foot event plays. Effects
// are checked as the effect manager's requests, sounds as the sound
// manager's last request.
#include "game/actor/actor_effect.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/sound/sound_manager.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// One step is a thirtieth of a second, so the longest start delay of 0.25 s takes 7.5 steps and
// the play time of 0.26666668 s takes eight. The frame counts in the tests below rest on this
// step.
constexpr float kDt = 1.0f / 30.0f;

// The smallest model actor a hit or a foot event can play on. The two setters open base fields
// that choose the footstep sounds; setClassBit only adds bits, so a bit set in a test stays for
// the rest of it.
class HitActor final : public ActorSimpleModel {
public:
  HitActor(ovn::TaskBase* parent, const char* name) : ActorSimpleModel(parent, name, kCategoryNone, 0, nullptr) {}
  void registerStates() override {}
  void setCharaId(std::int32_t id) { charaId_ = id; }
  void setClassBit(std::uint32_t bit) { classBits_ |= bit; }
};

class HitEffectTest : public test::ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    std::vector<ovn::test::KeyedCell> files;
    for (const char* name : {"xb_common_any_001_00.efp", "xb_common_any_002_00.efp", "xb_sv0100_act_002_44.efp",
                             "xb_common_any_004_20.efp", "xb_common_any_001_20.efp"}) {
      files.push_back(ovn::test::KeyedCell::string(name));
    }
    // The table has to be written before boot, and the effect manager is fetched only after it.
    // The file names carry .efp here, while the expected names in the tests leave it out.
    writeTables({effectTable("HitFx", files)});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "HitFx");
    effects_ = ovn::EffectManager::getInstance();
    service_ = ActorEffect::getInstance();
    ASSERT_NE(service_, nullptr);
    sound_ = SoundManager::createInstance(root_);
    game_ = GameTask::createInstance(root_);
    victim_ = actor("VICTIM");
    player_ = actor("PLAYER");
    game_->setPlayer(player_);
  }
  // Takes down in the reverse order of SetUp: the actors go first, while the pool their effects
  // came from still stands.
  void TearDown() override {
    ActorFixture::TearDown();
    tearDownPool();
  }

  HitActor* actor(const char* name) {
    auto* a = new ("HitActor") HitActor(root_, name);
    a->setActive(true);
    return a;
  }
  // All hits share one victim, so kKeepPosition matters: the position given here, not the victim's
  // own place, decides how far away a hit counts as being when the budget is applied.
  HitEffectRequest hit(std::uint16_t kind, std::uint16_t sound, const Vector4& at = Vector4{}) const {
    HitEffectRequest request;
    request.victim = victim_;
    request.effectKind = kind;
    request.impactSoundKind = sound;
    request.position = at;
    request.flags = HitEffectRequest::kKeepPosition;
    return request;
  }
  // Null means that the effect manager holds no request for this owner under this key. The owner
  // serves as an identity only, so the address of an actor already gone may be asked for too.
  const ovn::EffectPlayRequest* played(const ActorBase* owner, std::int32_t key) const {
    return effects_->findRequest(owner, key);
  }
  // Updates until no entry waits any more (each frame a step of dt).
  void playAll() {
    // Twenty steps are about 0.67 s, more than the longest delay and the play time together (0.25
    // + 0.27). The entries are therefore free again afterwards, and tests look at the manager's
    // request instead of the entry.
    for (int frame = 0; frame < 20; ++frame) service_->collisionParallelUpdate(kDt);
  }

  ovn::EffectManager* effects_ = nullptr;
  ActorEffect* service_ = nullptr;
  SoundManager* sound_ = nullptr;
  GameTask* game_ = nullptr;
  HitActor* victim_ = nullptr;
  HitActor* player_ = nullptr;
};

TEST(HitEffectTables, KindsAndGroundIndices) {
  struct KindCase {
    std::int32_t hitType;
    std::uint16_t kind;
  };
  // The mapping is not in order: 1 gives 2 but 3 gives 5. Types 12 and -1 give 0, which is also
  // the answer for type 0, so a caller can't tell an unknown type from type 0 by the result.
  const KindCase kinds[] = {{0, 0}, {1, 2}, {3, 5}, {4, 4}, {10, 37}, {11, 11}, {12, 0}, {-1, 0}};
  for (const KindCase& c : kinds) EXPECT_EQ(ActorEffect::effectKindForHitType(c.hitType), c.kind) << c.hitType;

  struct GroundCase {
    std::uint32_t bits;
    std::int32_t effect;
    std::int32_t sound;
  };
  // Where two bits are set one ground wins: 0x84 gives the 0x80 row and not grass (3, 7), and
  // 0x1001 gives the same as 0x1000 alone. Index 0 is a real entry in both tables, so -1 stands
  // for no ground.
  const GroundCase grounds[] = {
      {0x80 | 0x4, 8, 4},  // water over grass: the water splash and sound
      {0x4, 3, 7},         {0x8, 2, 2},   {0x1, 0, 1},  {0x40, 7, 0}, {0x100, 9, 4},
      {0x1000, 12, 2},     {0x1 | 0x1000, 12, 2},       {0x0, -1, -1}, {0x2, -1, -1},
  };
  for (const GroundCase& c : grounds) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(ActorEffect::footEffectIndex(c.bits), c.effect);
    EXPECT_EQ(ActorEffect::footSoundIndex(c.bits), c.sound);
  }
}

TEST_F(HitEffectTest, TwentyFiveHitsKeepTwentyAndDropTheFiveFarthest) {
  // Kind 19 waits for nothing: all 25 are due at the first update. The
  // camera (none: the origin) is nearest to the first.
  for (int i = 0; i < 25; ++i) service_->addHitEffect(hit(19, 30, Vector4{0, 0, static_cast<float>(i + 1), 0}));
  // Adding a hit only fills an entry; the budget is applied in the update, so for the moment all
  // 25 stand side by side.
  EXPECT_EQ(service_->busyEntryCount(), 25u);
  service_->collisionParallelUpdate(kDt);
  EXPECT_EQ(service_->busyEntryCount(), 20u);
  // Entries are filled in order, so entry i lies at distance i + 1. Entries 20 to 24, at distances
  // 21 to 25, are the five that go.
  for (std::uint32_t i = 0; i < 25; ++i) {
    const HitEffectEntry& entry = service_->entry(i);
    EXPECT_EQ(entry.state, i < 20 ? HitEffectEntry::kPlaying : HitEffectEntry::kFree) << i;
  }
  // Kind 19 plays at once on the victim's model.
  const ovn::EffectPlayRequest* request = played(victim_, ActorEffect::kHitKey);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->speed, 1.5f);

  // Three more, near, take the first free entries; with more playing than
  // the excess the three farthest playing stop.
  for (int i = 0; i < 3; ++i) service_->addHitEffect(hit(19, 30, Vector4{0, 0, 0.5f, 0}));
  for (std::uint32_t i = 20; i < 23; ++i) EXPECT_EQ(service_->entry(i).state, HitEffectEntry::kWaiting) << i;
  service_->collisionParallelUpdate(kDt);
  // Twenty playing and three new ones make 23, an excess of three. The new hits at 0.5 are the
  // nearest, so entries 17 to 19 at distances 18 to 20 stop, leaving 17 + 3 = 20.
  for (std::uint32_t i = 0; i < 25; ++i) {
    const bool playing = i < 17 || (i >= 20 && i < 23);
    EXPECT_EQ(service_->entry(i).state, playing ? HitEffectEntry::kPlaying : HitEffectEntry::kFree) << i;
  }
}

TEST_F(HitEffectTest, OtherKindsWaitAtMostAQuarterSecond) {
  service_->addHitEffect(hit(0, 0));
  // Only the bounds of the delay are checked, and the loop below counts frames instead of
  // expecting a fixed number.
  const float delay = service_->entry(0).delay;
  EXPECT_GE(delay, 0.0f);
  EXPECT_LE(delay, 0.25f);
  int frames = 0;
  // The limit of 20 frames ends the loop if the entry never leaves the waiting state, so the test
  // fails instead of hanging.
  while (service_->entry(0).state == HitEffectEntry::kWaiting && frames < 20) {
    service_->collisionParallelUpdate(kDt);
    ++frames;
  }
  // A delay of 0.25 s is used up in the eighth step (8/30 = 0.267); the ninth leaves room for the
  // order in which the update counts down and starts.
  EXPECT_LE(frames, 9);
  EXPECT_EQ(service_->entry(0).state, HitEffectEntry::kPlaying);
  // Played, the entry stays for the play time, then is free.
  EXPECT_EQ(service_->entry(0).remaining, 0.26666668f);
  EXPECT_EQ(ActorEffect::kPlayTime, 0.26666668f);
  // Eight steps add up to the whole play time, yet the entry is still playing after them; it is
  // the next update that frees it. The update that started it took nothing off the remaining time.
  for (int frame = 0; frame < 8; ++frame) service_->collisionParallelUpdate(kDt);
  EXPECT_EQ(service_->entry(0).state, HitEffectEntry::kPlaying);
  service_->collisionParallelUpdate(kDt);
  EXPECT_EQ(service_->entry(0).state, HitEffectEntry::kFree);
}

TEST_F(HitEffectTest, WithEveryEntryBusyARequestIsDropped) {
  // No update runs inside the loop, so nothing starts, is culled or is freed, and the pool really
  // fills up. The budget of 20 puts no limit on waiting entries.
  for (std::uint32_t i = 0; i < ActorEffect::kEntryCount; ++i) service_->addHitEffect(hit(1, 0));
  EXPECT_EQ(service_->busyEntryCount(), ActorEffect::kEntryCount);
  HitEffectRequest last = hit(2, 0);
  service_->addHitEffect(last);
  EXPECT_EQ(service_->busyEntryCount(), ActorEffect::kEntryCount);
  // The extra request has kind 2, so an entry overwritten by it would show here. A full pool keeps
  // what it has and turns the newcomer away.
  for (std::uint32_t i = 0; i < ActorEffect::kEntryCount; ++i) EXPECT_EQ(service_->entry(i).effectKind, 1);
  service_->reset();
  EXPECT_EQ(service_->busyEntryCount(), 0u);
}

TEST_F(HitEffectTest, WhatAHitPlaysByKindAndImpactSound) {
  struct Case {
    const char* what;
    std::uint16_t kind;
    std::uint16_t sound;
    const char* effect;  // the main effect played (null: none)
    const char* cue;     // the last sound (null: none)
  };
  // The cue column names the last sound only: for fire the element cue follows the impact cue and
  // hides it. Kind 40 stays silent even with impact sound 0, which gives the slash cue under kind
  // 0.
  const Case cases[] = {
      {"slash: the attach row's effect and the impact cue", 0, 0, "xb_common_any_001_00", "ACT_IMP_SLASH_S"},
      {"fire: the element effect and cue after the impact", 2, 1, "xb_common_any_002_00", "ACT_ELM_FIRE"},
      {"no impact sound: no effect, the element cue still", 2, 22, nullptr, "ACT_ELM_FIRE"},
      {"sword clash: its action cue", 0, 21, "xb_common_any_001_00", "ACT_TSUBA_HIT"},
      {"a kind past the table plays nothing", 40, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    service_->reset();
    // The reset empties the entries, but a request left in the effect manager by the row before
    // would still be found. The rows that expect no effect come right after rows that play one.
    effects_->stop(victim_, static_cast<std::int32_t>(ActorEffect::kHitKey), false);
    const std::uint32_t sounds = sound_->requestCount();
    service_->addHitEffect(hit(c.kind, c.sound));
    playAll();
    const ovn::EffectPlayRequest* request = played(victim_, ActorEffect::kHitKey);
    EXPECT_EQ(request != nullptr, c.effect != nullptr);
    if (c.cue) {
      // The second and third rows expect the same cue, so the name alone could be left over from
      // the row before. The count proves a new request; it need only grow, as one hit may play two
      // sounds.
      EXPECT_GT(sound_->requestCount(), sounds);
      EXPECT_STREQ(sound_->lastRequest().name, c.cue);
      EXPECT_EQ(sound_->lastRequest().sheet, SoundManager::kActionSheet);
    } else {
      EXPECT_EQ(sound_->requestCount(), sounds);
    }
  }
}

TEST_F(HitEffectTest, GoneOrModelessVictimsAndNoPlayerPlayLess) {
  // No player: effects play, sounds do not.
  game_->clearPlayer(player_);
  // The same hit of kind 0 with impact sound 0 plays the slash cue when a player is set, so an
  // unchanged count here is due to the missing player alone.
  const std::uint32_t sounds = sound_->requestCount();
  service_->addHitEffect(hit(0, 0));
  playAll();
  EXPECT_NE(played(victim_, ActorEffect::kHitKey), nullptr);
  EXPECT_EQ(sound_->requestCount(), sounds);

  // A victim that is not a model actor: nothing; one gone: nothing either,
  // and its entry turns playing.
  auto* plain = new ("RecordingActor") test::RecordingActor(root_, "PLAIN", ActorBase::kCategoryNone, log_);
  plain->setActive(true);
  // Kind 19 has no start delay, so a single update is enough to show that nothing plays.
  HitEffectRequest request = hit(19, 0);
  request.victim = plain;
  service_->addHitEffect(request);
  service_->collisionParallelUpdate(kDt);
  EXPECT_EQ(played(plain, ActorEffect::kHitKey), nullptr);
  HitActor* doomed = actor("DOOMED");
  request.victim = doomed;
  service_->addHitEffect(request);
  // The victim goes between the request and the update, so the entry reaches its start time with
  // nobody to play on.
  manager_->removeActor(doomed);
  service_->collisionParallelUpdate(kDt);
  EXPECT_EQ(played(doomed, ActorEffect::kHitKey), nullptr);
}

TEST_F(HitEffectTest, AModelActorGoingStopsEveryEffectItOwns) {
  service_->addHitEffect(hit(19, 0));
  service_->collisionParallelUpdate(kDt);
  // The foot effect lies under key 1 and the hit effect under kHitKey. Having both on one owner
  // shows that its end clears by owner and not by a single key.
  service_->addFootEvent(victim_, ovn::crc32String("RUNNING"), 0x80, false);
  service_->collisionParallelUpdate(kDt);
  ASSERT_NE(played(victim_, ActorEffect::kHitKey), nullptr);
  ASSERT_NE(played(victim_, 1), nullptr);
  // The address is kept before the actor is destroyed, as a key to look up and nothing more. The
  // member is cleared so that no later code uses the dead actor.
  const void* gone = victim_;
  victim_->destroyNow();
  victim_ = nullptr;
  EXPECT_EQ(effects_->findRequest(gone, ActorEffect::kHitKey), nullptr);
  EXPECT_EQ(effects_->findRequest(gone, 1), nullptr);
}

TEST_F(HitEffectTest, FootEventsPlayTheGroundsEffectAndStepSound) {
  const std::uint32_t right = ovn::crc32String("RIGHT_FOOT");
  service_->addFootEvent(victim_, right, 0x80 | 0x4, false);
  // An event whose name is not a known foot event is refused when it is added, so the count below
  // is 1 and not 2.
  service_->addFootEvent(victim_, ovn::crc32String("NOT_A_FOOT"), 0x80, false);
  EXPECT_EQ(service_->footEventCount(), 1);
  service_->collisionParallelUpdate(kDt);
  EXPECT_EQ(service_->footEventCount(), 0);
  const ovn::EffectPlayRequest* request = played(victim_, 1);
  ASSERT_NE(request, nullptr);
  EXPECT_STREQ(sound_->lastRequest().name, "FT_WATER_RUN_R");

  // Heavy feet, a landing, sound only.
  victim_->setCharaId(8);
  // Without this the water effect of the first step would still be found under key 1, and the
  // check for a landing with sound only would fail.
  effects_->stop(victim_, 1, false);
  service_->addFootEvent(victim_, ovn::crc32String("LANDING"), 0x1, true);
  service_->collisionParallelUpdate(kDt);
  EXPECT_EQ(played(victim_, 1), nullptr);
  EXPECT_STREQ(sound_->lastRequest().name, "FT_HVY_STONE_SAND_LAND");
  // A mob of the same character steps lightly; ground without a known bit
  // plays nothing.
  victim_->setClassBit(ActorBase::kClassMob);
  // The character id is still 8, which gave the heavy cue above; the mob bit overrides it. The
  // left foot picks the ending _L.
  service_->addFootEvent(victim_, ovn::crc32String("LEFT_FOOT"), 0x20, true);
  service_->collisionParallelUpdate(kDt);
  EXPECT_STREQ(sound_->lastRequest().name, "FT_METAL_RUN_L");
  const std::uint32_t sounds = sound_->requestCount();
  service_->addFootEvent(victim_, ovn::crc32String("DOWN"), 0x2, false);
  service_->collisionParallelUpdate(kDt);
  EXPECT_EQ(sound_->requestCount(), sounds);
  // The queue grows past its first ten slots.
  for (int i = 0; i < 25; ++i) service_->addFootEvent(victim_, right, 0x1, true);
  EXPECT_EQ(service_->footEventCount(), 25);
  service_->collisionParallelUpdate(kDt);
  // Each of the 25 equal events makes its own sound request: none are merged, and none are lost
  // when the queue grows.
  EXPECT_EQ(sound_->requestCount(), sounds + 25);
}

}  // namespace
}  // namespace vask

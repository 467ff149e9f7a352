// The destructible object: its record through the factory, waking and
// putting down by label and kind, the hits of the player's side, the health
// bar's range, and the virus sprinkler's reports and delayed break.
#include "game/stage/gadget/gimmick_destructable_object.h"

#include <cstring>
#include <string>

#include "game/chara/damage/hit_info.h"
#include "game/ui/mdl_enemy_hp.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test {
namespace destructable_object_test {

using ovn::math::Vector4;
using Object = GimmickDestructableObject;

// Records its motion commands (effects and sounds by Recording) and sees its own area while eyeInArea.
class DestructableKind : public GimmickDestructableObject {
public:
  using GimmickDestructableObject::GimmickDestructableObject;
  // Returning true tells the caller the motion command was accepted. Recording wraps this class
  // and adds the effect and sound lists, so each object built by the tests keeps three separate
  // logs: motions, plays and cues.
  bool playMotionCommand(const char* name, std::int32_t, bool) override {
    motions.emplace_back(name);
    return true;
  }
  std::vector<std::string> motions;
  bool eyeInArea = true;

protected:
  bool isEyeInOwnArea() const override { return eyeInArea; }
};
using Destructable = Recording<DestructableKind>;

// An attacker whose every hit does a fixed damage.
class FixedStatus final : public CharaStatus {
public:
  explicit FixedStatus(float damage) : CharaStatus(nullptr), damage_(damage) {}
  // The query is ignored and the float output is left untouched, so the health left after a hit
  // can be worked out from the constructor's number alone.
  float computeDamage(const DamageQuery&, float*) override { return damage_; }

private:
  float damage_;
};

// It does nothing in its frames, so a hit happens just when a test hands one over through hit().
// What it brings to the hit is its team and its fixed-damage status.
class Attacker final : public ActorBase {
public:
  Attacker(ovn::TaskBase* parent, std::int32_t team, float damage)
      : ActorBase(parent, "attacker", kCategoryEnemy), status_(damage) {
    setTeam(team);
  }
  void registerStates() override {}
  void execute(float) override {}
  CharaStatus* getStatus() override { return &status_; }

private:
  FixedStatus status_;
};

// The tests share row_ as the data row. The objects get a pointer to it and are set up inside
// addObject, so a test that needs another kind or parameter must change the row before it adds the
// object.
class DestructableTest : public GimmickFixture {
protected:
  void SetUp() override {
    GimmickFixture::SetUp();
    // This assigns the whole row, so it has to come before the effect names and parameters below,
    // which would otherwise be overwritten.
    row_ = gadgetRecord(GadgetGroup::kTypeGimmick, 30);
    std::strcpy(row_.wakeup_effect, "wake_eff");
    std::strcpy(row_.wait_effect, "loop_eff");
    std::strcpy(row_.break_effect, "break_eff");
    std::strcpy(row_.break_SE, "BREAK_SE");
    param("health", "100");
    param("explosion_eff", "boom_eff");
  }
  // The 144-byte record: the common head, the initial state at +112 and
  // the team at +128.
  Destructable* addObject(const char* state, const char* team = "TEAM_NONE") {
    // A local placement is enough, because record() keeps its own copy and points the record's
    // texts at that copy. The second text at +128 is an eight-byte pointer on 64-bit builds and
    // ends at 136, inside the 144 bytes. The object comes back with its setup finished.
    GimmickPlacement placement;
    placement.name = "obj";
    placement.label = "obj_a";
    placement.recordSize = 144;
    placement.extraOffset = 112;
    placement.extra = state;
    placement.extra2Offset = 128;
    placement.extra2 = team;
    return add<DestructableKind>(placement);
  }
  // Sends one switch message and delivers it at once without running a frame, so a test can still
  // see the state the message itself set, such as waking, before the next frame moves it on. The
  // kind code addresses objects by data kind through intsB; any other code addresses them by label
  // id.
  void sendSwitch(std::int32_t code, const Object& object, std::optional<bool> on) {
    message::appendData data;
    if (code == Object::kCodeSwitchKind) {
      data.intsB.push(object.getDataKind());
    } else {
      data.pushId(object.labelId_);
    }
    // This asks whether a value was given, not whether it is true: false is still pushed, and
    // nullopt leaves the bool out of the message to exercise the receiver's default.
    if (on) data.pushBool(*on);
    post(code, data);
    messages_->dispatchMain(0.0f);
  }
  // Calls onDamage directly, so no collision is needed. The result is new for each hit, and flags
  // from an earlier hit cannot leak into the next check.
  HitResult hit(Object& object, ActorBase& attacker, std::uint32_t attackFlags = 0) {
    HitInfo info;
    info.attacker = &attacker;
    info.attackFlags = attackFlags;
    HitResult result;
    object.onDamage(info, result);
    return result;
  }
};

TEST_F(DestructableTest, TheFactoryMakesItFromItsRecordWithStateAndTeam) {
  ovn::test::GadgetRecordWriter record(144);
  // The u64 values are indices into blob.texts: the name at 0 takes text 0, the label at 96 text 1
  // ("lab"), the state at 112 text 2 ("SLEEP") and the team at 128 text 3 ("TEAM_1"). The float at
  // 16 is the x position, read back below as 3.
  record.u64(0, 0).f32(16, 3.0f).u64(96, 1).u64(112, 2).u64(128, 3);
  ovn::test::GadgetBlobSpec blob;
  blob.recordSize = 144;
  blob.tables = {ovn::test::Json2BinBlockSpec{}};
  blob.records = {record.bytes()};
  blob.texts = {"G_DESTRUCTABLE", "lab", "SLEEP", "TEAM_1"};
  addFile(std::string(GadgetManager::kGadgetFolder) + "d.gdt",
          ovn::test::writeBundle({{"DESTRUCTABLE_OBJ", ovn::test::writeGadgetBlob(blob)}}));
  manager_->loadGadgetFile("A1", "d.gdt");
  // The factory makes the plain class, not the recording one, so the object is looked for by type
  // among the group's children. It need not exist right after the load call, hence up to ten
  // frames of waiting.
  Object* made = nullptr;
  for (int i = 0; i < 10 && !made; ++i) {
    frame();
    for (ovn::TaskBase* t = group_->firstChild(); t && !made; t = t->nextSibling()) made = dynamic_cast<Object*>(t);
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->labelId_, ovn::crc32String("lab"));
  EXPECT_EQ(made->getPosition().x, 3.0f);
  EXPECT_EQ(made->objectState(), Object::kSleeping);
  EXPECT_EQ(made->getTeam(), 1);
}

TEST_F(DestructableTest, InitialStateAndTeamTextsDefaultToInvisibleAndNoTeam) {
  struct Case {
    const char* state;
    const char* team;
    std::int32_t wantState;
    std::int32_t wantTeam;
  };
  // The last two cases cover the fallbacks: a state text that is empty or unknown gives invisible,
  // and a team text that is empty or outside the accepted names, here "TEAM_3", gives -1.
  for (const Case& c : {Case{"ACTIVE", "TEAM_2", Object::kActive, 2}, Case{"SLEEP", "TEAM_0", Object::kSleeping, 0},
                        Case{"", "TEAM_3", Object::kInvisible, -1}, Case{"AWAKE", "", Object::kInvisible, -1}}) {
    SCOPED_TRACE(c.state);
    Destructable* object = addObject(c.state, c.team);
    EXPECT_EQ(object->objectState(), c.wantState);
    EXPECT_EQ(object->getTeam(), c.wantTeam);
    EXPECT_EQ(object->getStatus()->getHp(), 100.0f);
    // Every case uses the same name and label, so the old object is killed and given a frame to go
    // before the next one is added.
    object->kill();
    frame();
  }
}

TEST_F(DestructableTest, SwitchMessagesWakeAndPutDownOnlyFromTheirStates) {
  struct Case {
    const char* name;
    const char* state;
    std::int32_t code;
    std::optional<bool> on;
    std::int32_t want;
    bool explodes;
  };
  for (const Case& c : {Case{"40022 without a byte puts down", "ACTIVE", Object::kCodeSwitch, std::nullopt,
                             Object::kFallen, true},
                        Case{"40022 wakes a sleeper", "SLEEP", Object::kCodeSwitch, true, Object::kWaking, false},
                        Case{"40023 by kind puts down", "SLEEP", Object::kCodeSwitchKind, false, Object::kFallen, true},
                        Case{"40023 wakes an invisible one", "", Object::kCodeSwitchKind, true, Object::kWaking, false},
                        Case{"an invisible one is not put down", "", Object::kCodeSwitch, false, Object::kInvisible,
                             false},
                        Case{"an active one is not woken", "ACTIVE", Object::kCodeSwitch, true, Object::kActive,
                             false}}) {
    SCOPED_TRACE(c.name);
    Destructable* object = addObject(c.state);
    // Setup has already run frames and may have played effects. Clearing them lets the checks
    // below see just what the switch caused, including the exact one-entry list for waking.
    object->plays.clear();
    sendSwitch(c.code, *object, c.on);
    EXPECT_EQ(object->objectState(), c.want);
    bool exploded = false;
    for (const auto& play : object->plays) exploded = exploded || (play.name == "boom_eff" && play.id == 4);
    EXPECT_EQ(exploded, c.explodes);
    if (c.want == Object::kWaking) {
      EXPECT_EQ(object->played(), std::vector<std::string>{"wake_eff"});
      frame();
      EXPECT_EQ(object->objectState(), Object::kActive);
    }
    // Not a sprinkler: it reports nothing and stays fallen.
    frames(3);
    EXPECT_TRUE(postedOf(Object::kCodeSprinklerFell).empty());
    // Checked again after the three frames, since a sprinkler would leave this state by itself
    // once its delay is over.
    if (c.want == Object::kFallen) {
      EXPECT_EQ(object->objectState(), Object::kFallen);
    }
    object->kill();
    frame();
  }
}

TEST_F(DestructableTest, OnlyAnActiveObjectTakesThePlayersSidesHits) {
  // The player is on team 0, which makes the team 0 attacker the friendly side and the team 1
  // attacker the foe.
  setPlayer(0, -1);
  Destructable* object = addObject("SLEEP");
  auto* friendHit = new ("Attacker") Attacker(root_, 0, 30.0f);
  auto* foe = new ("Attacker") Attacker(root_, 1, 30.0f);
  EXPECT_EQ(hit(*object, *friendHit).flags, 0);  // asleep
  EXPECT_EQ(object->getStatus()->getHp(), 100.0f);

  sendSwitch(Object::kCodeSwitch, *object, true);
  // The message only brings the object to waking; this frame makes it active, and hits count from
  // then on.
  frame();
  ASSERT_EQ(object->objectState(), Object::kActive);
  EXPECT_EQ(hit(*object, *foe).flags, 0);
  // The ignore flag turns away even a hit from the player's own side, and health stays at 100.
  EXPECT_EQ(hit(*object, *friendHit, Object::kHitIgnore).flags, 0);
  EXPECT_EQ(object->getStatus()->getHp(), 100.0f);
  EXPECT_EQ(hit(*object, *friendHit).flags, Object::kHitRegistered);
  EXPECT_EQ(object->getStatus()->getHp(), 70.0f);
  hit(*object, *friendHit);
  hit(*object, *friendHit);
  // The fourth hit that counts: 100 goes to 70, 40 and 10, and this one uses up the rest. The flag
  // is masked because other bits may be set along with it.
  EXPECT_EQ(hit(*object, *friendHit).flags & Object::kHitConsumed, Object::kHitConsumed);
  EXPECT_EQ(object->objectState(), Object::kFallen);
  EXPECT_EQ(object->played().back(), "boom_eff");
  EXPECT_EQ(manager_->gadgetStates().count(), 0u);  // only sprinklers are registered
}

TEST_F(DestructableTest, TheBarShowsWhileActiveInItsAreaWithinTheRangeTheLast20007Chose) {
  Destructable* object = addObject("ACTIVE");
  MdlEnemyHP* bar = object->healthBar();
  ASSERT_NE(bar, nullptr);
  // The game task holds a pointer to player_, so moving it here is enough without another
  // setPlayer. The height of 30 matters at the limits: at x = 50 the full distance would be about
  // 58.3, beyond the near range of 50, yet the bar must show.
  const auto shownAt = [&](float x) {
    player_.position = {x, 30.0f, 0.0f, 1.0f};  // height does not count
    frame();
    return bar->hasDisplayFlags(MdlEnemyHP::kDrawIcons);
  };
  setPlayer(0, -1);
  EXPECT_TRUE(shownAt(60.0f));
  EXPECT_TRUE(shownAt(500.0f));
  EXPECT_FALSE(shownAt(501.0f));
  message::appendData near;
  near.pushInt(2);
  post(Object::kCodeBarRange, near);
  // Both ranges include their limit. This check would also pass under the earlier range of 500, so
  // it is the hidden bar at 51 that proves the switch to mode 2.
  EXPECT_TRUE(shownAt(50.0f));
  EXPECT_FALSE(shownAt(51.0f));
  post(Object::kCodeBarRange);  // no value: mode 0
  EXPECT_TRUE(shownAt(400.0f));
  EXPECT_EQ(object->barRangeMode(), 0);
  object->eyeInArea = false;
  // Distance 0 rules out the range as the cause, leaving the area test alone to hide the bar. The
  // flag is then restored so that the last check depends on the fallen state alone.
  EXPECT_FALSE(shownAt(0.0f));
  object->eyeInArea = true;
  sendSwitch(Object::kCodeSwitch, *object, false);
  EXPECT_FALSE(shownAt(0.0f));
}

TEST_F(DestructableTest, TheDrawKeepsOneActiveLoopAndStartsItAgainAfterAHalt) {
  Destructable* object = addObject("ACTIVE");
  // Counts starts, not loops still running: plays is never trimmed here, so a loop that was
  // stopped and started again counts as 2.
  const auto loops = [object] {
    int count = 0;
    for (const auto& play : object->plays) count += play.name == "loop_eff" && play.id == Object::kEffectActive;
    return count;
  };
  object->draw(kFrame);
  object->draw(kFrame);
  EXPECT_EQ(loops(), 1);
  post(20001);  // gadgets halted: the draw stops the effects
  messages_->dispatchMain(0.0f);
  // This draw between the two messages is needed: it is the one that stops the loop, so that the
  // draw after 20002 has something to start again.
  object->draw(kFrame);
  post(20002);
  messages_->dispatchMain(0.0f);
  object->draw(kFrame);
  EXPECT_EQ(loops(), 2);
  sendSwitch(Object::kCodeSwitch, *object, false);
  object->draw(kFrame);
  EXPECT_EQ(loops(), 2);
}

class SprinklerTest : public DestructableTest {
protected:
  void SetUp() override {
    // The base setup must run first because it replaces the whole row, which would wipe the kind
    // and the delay set here.
    DestructableTest::SetUp();
    row_.kind = Object::kKindVirusGenerator;
    param("explosion_delay_time", "2");
  }
  void wakeByGroup(const Object& object, std::uint32_t label, std::uint32_t group) {
    message::appendData data;
    // The order matters: label first, then group. Both must match the object, as the test below
    // shows with the right label and a group one too high.
    data.pushId(label);
    data.pushId(group);
    post(Object::kCodeWakeSprinkler, data);
    messages_->dispatchMain(0.0f);
    (void)object;
  }
};

TEST_F(SprinklerTest, ItReportsWakeAndFallAndBreaksOnTheFirstFrameAfterItsDelay) {
  Destructable* object = addObject("SLEEP");
  wakeByGroup(*object, object->labelId_, object->groupId_ + 1);
  EXPECT_EQ(object->objectState(), Object::kSleeping);  // another group
  wakeByGroup(*object, object->labelId_, object->groupId_);
  EXPECT_EQ(object->objectState(), Object::kWaking);
  frame();
  ASSERT_EQ(postedOf(Object::kCodeSprinklerWoke).size(), 1u);
  // The report identifies the sprinkler by its name hash, carried as an int.
  EXPECT_EQ(postedOf(Object::kCodeSprinklerWoke)[0].data.intsA.at(0), message::idToInt(object->getNameHash()));

  object->cues.clear();
  sendSwitch(Object::kCodeSwitch, *object, false);
  EXPECT_EQ(object->cues, std::vector<std::uint32_t>{ovn::crc32String(Object::kFallCue)});
  // Frames of half a second: the timer reaches exactly 2 on the fourth
  // frame after the fall, and passes it on the fifth.
  ovn::Timer::getInstance()->scaledDelta_ = 0.5f;
  int framesRun = 0;
  // The cap of ten keeps a sprinkler that never breaks from hanging the test; the count check
  // below then fails instead.
  while (object->objectState() == Object::kFallen && framesRun < 10) {
    frame();
    ++framesRun;
  }
  EXPECT_EQ(framesRun, 5);
  // Still a single report after all five frames, so the fall is announced once and not on each
  // frame of the delay.
  EXPECT_EQ(postedOf(Object::kCodeSprinklerFell).size(), 1u);
  EXPECT_EQ(object->objectState(), Object::kBreaking);
  EXPECT_EQ(object->motions, std::vector<std::string>{"break"});
  EXPECT_EQ(object->played().back(), "break_eff");
  EXPECT_EQ(object->cues.back(), ovn::crc32String("BREAK_SE"));
  frame();
  EXPECT_EQ(object->objectState(), Object::kBroken);
  // The registry follows the sprinkler's state (the minimap reads it).
  ASSERT_EQ(manager_->gadgetStates().count(), 1u);
  EXPECT_EQ(manager_->gadgetStates()[0].state, Object::kBroken);
}

TEST_F(SprinklerTest, WithoutAnExplosionItBreaksOnTheNextFrame) {
  // Parameters are matched by the hash of their name, so this replaces the "boom_eff" entry
  // instead of adding a second one. The delay of 2 stays in the row, which shows that the delay is
  // skipped when there is no explosion.
  param("explosion_eff", "");
  Destructable* object = addObject("ACTIVE");
  sendSwitch(Object::kCodeSwitch, *object, false);
  EXPECT_EQ(object->objectState(), Object::kFallen);
  frame();
  EXPECT_EQ(object->objectState(), Object::kBreaking);
}

}  // namespace destructable_object_test
}  // namespace vask::test

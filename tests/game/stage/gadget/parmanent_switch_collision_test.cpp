// The switch collision: its placement record and name tables, the player's
// contact with its check volume in normal and once mode, the anchor point
// it answers for (where-is, place, ring place, team ring place), the state
// registry of a switch without trigger, the factory's row and the warp
// fade that ends in a placement at the switch.

#include "game/stage/gadget/parmanent_switch_collision.h"

#include <cmath>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/actor/send_state_manager.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "game/stage/gadget/gadget_collision.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test::switch_collision_test {
namespace {

using ovn::math::Vector4;
using Switch = Parmanent_SwitchCollision;

// The defaults describe a visible box switch in normal mode at (10, 2, 20), labelled "sw_a" and
// without a team, so a test sets just the fields it is about.
struct SwitchPlacement {
  std::string name = "switch";
  Vector4 position{10.0f, 2.0f, 20.0f, 0.0f};
  Vector4 size{1.0f, 1.0f, 1.0f, 0.0f};
  Vector4 rotationDegrees;
  std::string label = "sw_a";
  std::uint8_t hidden = 0;
  std::string type = "BOX";
  std::string mode = "NORMAL";
  std::string team = "TEAM_NONE";
  std::string key;
};

// An actor that does nothing by itself: it registers no states and its execute is empty, so
// whatever a switch reports about it comes from its flags and the hit that touch() adds.
class Walker final : public ActorBase {
public:
  using ActorBase::ActorBase;
  void registerStates() override {}
  void execute(float) override {}
};

// Builds switches from hand-written 128-byte records and drives them by frames or by messages.
// Placement messages are collected in placements_, while the other messages are looked up in
// posted_ through postedOf().
class SwitchTest : public GimmickWorld {
protected:
  void SetUp() override {
    GimmickWorld::SetUp();
    // Keeps just the character placements of category 0x200, so the tests can count them and read
    // them in the order they arrived.
    messages_->subscribe(0x200, [this](const message::messageData& m) {
      if (m.code == Switch::kCodeCharacterPlace) placements_.push_back(m);
    });
    row_ = gadgetRecord(GadgetGroup::kTypeParmanent, GadgetGroup::kKindCheckCollision);
    // A non-zero size matters here: with four zeros the switch builds no check volume, and touch()
    // would stop at its assertion.
    const float size[4] = {2.0f, 2.0f, 2.0f, 0.0f};
    std::copy(size, size + 4, row_.col_size);
    // With an identity group transform the position in a record is also the world position, which
    // is why the tests can expect 10, 2 and 20 unchanged.
    group_->transform_ = ovn::math::matrixIdentity();
    frames(3);
  }
  void TearDown() override {
    // The phantoms belong to the fixture and are deleted before the world is torn down. The
    // walkers are not deleted here, because they were created as tasks below root_.
    for (auto& p : players_) delete p.object;
    GimmickWorld::TearDown();
  }

  // The execute and post-execute phases, then what they sent is delivered.
  void step() {
    GadgetFixture::frame();
    ovn::TaskBase::runPhase(root_, ovn::TaskBase::kPhasePostExecute, kFrame);
    messages_->dispatchMain(kFrame);
  }

  // Returns a switch that has finished its set-up. With withRow false it gets no data record,
  // which leaves it without a check volume.
  Switch* add(const SwitchPlacement& placement, bool withRow = true) {
    // The placement is copied into a list because the switch is handed pointers to the copy's
    // text. List entries keep their address as more are added, and the caller may change and reuse
    // its own placement for the next switch.
    SwitchPlacement& kept = kept_.emplace_back(placement);
    // The bytes start at zero, so a field that is not written below reads as 0. They stay in
    // records_ because the switch receives a pointer to them.
    std::uint8_t* bytes = records_.emplace_back(std::vector<std::uint8_t>(128)).data();
    putRecordHead(bytes, kept.name, kept.position, kept.size, kept.rotationDegrees);
    putRecordText(bytes, Switch::kLabelText, kept.label);
    bytes[Switch::kHiddenAtStart] = kept.hidden;
    putRecordText(bytes, Switch::kTriggerTypeText, kept.type);
    putRecordText(bytes, Switch::kTriggerModeText, kept.mode);
    putRecordText(bytes, Switch::kTeamText, kept.team);
    putRecordText(bytes, Switch::kKeyText, kept.key);
    auto* made = new ("Gadget") Switch(group_, kept.name.c_str(), ActorBase::kCategoryGadget, group_->id(), bytes, 1);
    // Must be set before the first frame below, since the set-up reads the shape size from this
    // row. The row is shared by pointer, so a test that changes row_ affects the switches it adds
    // afterwards.
    made->gadgetData_ = withRow ? &row_ : nullptr;
    // Set-up takes several frames. The limit of 20 turns a switch that never finishes into a
    // failed expectation instead of an endless loop.
    for (int i = 0; i < 20 && made->isSettingUp(); ++i) frame();
    EXPECT_FALSE(made->isSettingUp());
    return made;
  }

  // An actor of the flags touching the switch's check volume.
  void touch(Switch& s, std::uint32_t flags) {
    auto* actor = new ("Walker") Walker(root_, "walker", ActorBase::kCategoryHero);
    actor->addActorFlags(flags);
    // The phantom keeps the address of this entry's owner, so the entry must not move. A std::list
    // guarantees that when later players are added; a vector could move its elements as it grows.
    Player& p = players_.emplace_back();
    p.owner = {1, actor};
    // The sphere sits at the origin with radius 0.5, nowhere near a switch at (10, 2, 20). The
    // contact therefore comes from the hit added below and not from the geometry.
    p.object = new jux::CollisionObjectPhantom(new jux::CollisionShapeSphere(0.5f), {0, 0, 0}, &p.owner);
    p.object->ownsShape_ = true;
    jux::CollisionHit hit;
    hit.object = p.object;
    // A failed assertion leaves this helper but not the calling test. It also means that touch()
    // needs a switch with a volume, so a DISTANCE switch cannot be passed.
    ASSERT_NE(s.collision_->checkObject(), nullptr);
    // The hit stays in the list over the following steps: one touch gives three reports in three
    // steps of a switch in normal mode.
    s.collision_->checkObject()->hits_.add(hit);
  }

  // Fills the lists that the request handlers read by position: ids go to intsA, ints to intsB,
  // values to floats and bytes to bools. An argument left out gives an empty list, which is a case
  // of its own for some requests.
  void send(std::int32_t code, std::initializer_list<std::int32_t> ids, std::initializer_list<std::int32_t> ints = {},
            std::initializer_list<float> values = {}, std::initializer_list<std::uint8_t> bytes = {}) {
    message::appendData data;
    for (std::int32_t v : ids) data.intsA.push(v);
    for (std::int32_t v : ints) data.intsB.push(v);
    for (float v : values) data.floats.push(v);
    for (std::uint8_t v : bytes) data.bools.push(v);
    post(code, data);
    messages_->dispatchMain(kFrame);
    // The first dispatch delivers the request. The second delivers what the switches posted in
    // answer, so placements_ is up to date when send() returns.
    messages_->dispatchMain(kFrame);
  }
  // Finds the registry record whose actorId is the gadget's name hash, or null when the gadget is
  // not kept in the registry.
  const GadgetStateRecord* stateOf(const GadgetBase& gadget) const {
    for (const GadgetStateRecord& r : manager_->gadgetStates()) {
      if (r.actorId == gadget.getNameHash()) return &r;
    }
    return nullptr;
  }
  // Labels travel in messages as the CRC-32 of their text, converted to the signed integer that
  // the message lists hold.
  static std::int32_t id(const char* text) { return message::idToInt(ovn::crc32String(text)); }

  // Keeps the owner reference beside the phantom that points to it, so that the reference outlives
  // the phantom.
  struct Player {
    CollisionOwnerRef owner;
    jux::CollisionObjectPhantom* object = nullptr;
  };
  std::list<SwitchPlacement> kept_;
  std::list<std::vector<std::uint8_t>> records_;
  std::list<Player> players_;
  std::vector<message::messageData> placements_;
};

TEST_F(SwitchTest, ThePlacementRecordAndItsNameTables) {
  struct Case {
    const char* type;
    const char* mode;
    const char* team;
    std::int32_t wantType;
    std::int32_t wantMode;
    std::int32_t wantTeam;
  };
  // Names must match exactly. "ONECE" is the text that selects once mode, while "ONCE" falls back
  // to normal. "TEAM_3" gives -1 like "TEAM_NONE", and the lower-case "box" gives no trigger at
  // all.
  for (const Case& c : {Case{"BOX", "ONECE", "TEAM_1", Switch::kTriggerBox, Switch::kModeOnce, 1},
                        Case{"SPHERE", "NORMAL", "TEAM_0", Switch::kTriggerSphere, Switch::kModeNormal, 0},
                        Case{"SPAWN", "ONCE", "TEAM_3", Switch::kTriggerSpawn, Switch::kModeNormal, -1},
                        Case{"box", "", "TEAM_NONE", Switch::kTriggerNone, Switch::kModeNormal, -1}}) {
    SCOPED_TRACE(c.type);
    SwitchPlacement p;
    p.type = c.type;
    p.mode = c.mode;
    p.team = c.team;
    p.key = "KEY_A";
    p.rotationDegrees = {0.0f, 90.0f, 0.0f, 45.0f};
    Switch* s = add(p);
    EXPECT_EQ(s->triggerType(), c.wantType);
    EXPECT_EQ(s->triggerMode(), c.wantMode);
    EXPECT_EQ(s->getTeam(), c.wantTeam);
    // The hostile mask has all bits set except the team's own: team 1 gives ~(1 << 1) =
    // 0xFFFFFFFD. The check keeps the shift away from -1, for which it is undefined.
    if (c.wantTeam >= 0) {
      EXPECT_EQ(s->getHostileTeams(), ~(1u << c.wantTeam));
    }
    EXPECT_STREQ(s->keyText(), "KEY_A");
    EXPECT_EQ(s->labelId_, ovn::crc32String("sw_a"));
    // Degrees in the record become radians in the actor, so 90 reads as 1.5707964. The fourth
    // component is not an angle: the 45 written there comes back as 0.
    EXPECT_NEAR(s->getRotation().y, 1.5707964f, 1e-5f);
    EXPECT_EQ(s->getRotation().w, 0.0f);
    // Never counted as active, whatever its trigger.
    EXPECT_EQ(s->ready_, 0);
    EXPECT_TRUE(s->enabled_);
  }
}

TEST_F(SwitchTest, TheCheckVolumeTakesTheTriggersShape) {
  Switch* box = add({});
  Switch* sphere = add([] { SwitchPlacement p; p.type = "SPHERE"; return p; }());
  Switch* distance = add([] { SwitchPlacement p; p.type = "DISTANCE"; return p; }());
  EXPECT_NE(box->collision_->roleShape(GadgetCollision::kCheck, GadgetCollision::kBox), nullptr);
  EXPECT_NE(sphere->collision_->roleShape(GadgetCollision::kCheck, GadgetCollision::kSphere), nullptr);
  // A distance switch still has its collision set, but no check volume in it, because it measures
  // the player's position instead of waiting for a contact.
  ASSERT_NE(distance->collision_, nullptr);
  EXPECT_EQ(distance->collision_->checkObject(), nullptr);
  // Without a data record the switch has a set but no volume; with an
  // all-zero "col_size" it builds none either.
  EXPECT_EQ(add({}, false)->collision_->checkObject(), nullptr);
  // The switches above have already built their volumes from this shared row, so the zeros reach
  // just the switch added next.
  std::fill(row_.col_size, row_.col_size + 4, 0.0f);
  Switch* zero = add({});
  // Either outcome counts as no volume: a switch without a collision set, or a set without a check
  // object.
  EXPECT_EQ(zero->collision_ ? zero->collision_->checkObject() : nullptr, nullptr);
}

TEST_F(SwitchTest, ThePlayersContactIsReportedByMode) {
  struct Case {
    const char* what;
    const char* type;
    const char* mode;
    const char* label;
    std::uint32_t flags;
    std::size_t reports;
    bool collisionAfter;
  };
  const std::uint32_t player = ActorBase::kActorActive | ActorBase::kActorPlayer;
  // Over three steps, once mode reports a single time and then disables its volume, while normal
  // mode reports in each step and stays enabled. An empty label sends no report, yet the once
  // switch is still used up. The walker must carry both the active and the player flag, and a
  // contact that lacks one of them does not use up the volume.
  for (const Case& c : {Case{"box once", "BOX", "ONECE", "sw_a", player, 1, false},
                        Case{"sphere normal", "SPHERE", "NORMAL", "sw_a", player, 3, true},
                        Case{"empty label", "BOX", "ONECE", "", player, 0, false},
                        Case{"not the player", "BOX", "NORMAL", "sw_a", ActorBase::kActorActive, 0, true},
                        Case{"player not active", "BOX", "NORMAL", "sw_a", ActorBase::kActorPlayer, 0, true}}) {
    SCOPED_TRACE(c.what);
    posted_.clear();
    SwitchPlacement p;
    p.type = c.type;
    p.mode = c.mode;
    p.label = c.label;
    Switch* s = add(p);
    touch(*s, c.flags);
    for (int i = 0; i < 3; ++i) step();
    const std::vector<message::messageData> contacts = postedOf(Switch::kCodeContact);
    ASSERT_EQ(contacts.size(), c.reports);
    for (const message::messageData& m : contacts) {
      EXPECT_EQ(m.data.intsA.at(0), id("sw_a"));
      EXPECT_EQ(m.data.bools.at(0), 1);
      EXPECT_EQ(m.data.tag, 0);
    }
    EXPECT_EQ(s->collision_->checkObject()->enabled_, c.collisionAfter);
    // Removes the switch before the next case. The sphere in normal mode would otherwise go on
    // sending three contacts per case and spoil the counts that follow.
    s->destroyNow();
  }
}

TEST_F(SwitchTest, AHiddenOrHaltedSwitchReportsNothing) {
  SwitchPlacement p;
  p.hidden = 1;
  Switch* hidden = add(p);
  touch(*hidden, ActorBase::kActorActive | ActorBase::kActorPlayer);
  Switch* halted = add({});
  touch(*halted, ActorBase::kActorActive | ActorBase::kActorPlayer);
  // Sent after both switches are set up and touched, so it is the halt that silences the second
  // one and not an unfinished set-up.
  post(20001);  // the manager halts its gadgets
  for (int i = 0; i < 3; ++i) step();
  EXPECT_TRUE(postedOf(Switch::kCodeContact).empty());
}

TEST_F(SwitchTest, AWhereIsRequestIsAnsweredByTheLabelsSwitchesOfTheTeam) {
  SwitchPlacement p;
  p.team = "TEAM_1";
  add(p);
  p.team = "TEAM_0";
  add(p);
  p.label = "other";
  add(p);
  // Without a team in the request both "sw_a" switches answer, whatever their team. The "other"
  // switch stays silent.
  send(Switch::kCodeWhereIs, {id("sw_a")});
  ASSERT_EQ(postedOf(Switch::kCodeWhereIsAnswer).size(), 2u);
  posted_.clear();
  // The first entry of intsB narrows the request to team 1, which leaves one of the two switches.
  send(Switch::kCodeWhereIs, {id("sw_a")}, {1});
  const std::vector<message::messageData> answers = postedOf(Switch::kCodeWhereIsAnswer);
  ASSERT_EQ(answers.size(), 1u);
  // The answer carries the label in its tag, the group in intsA and the switch's position in the
  // first vector.
  EXPECT_EQ(answers[0].data.tag, id("sw_a"));
  EXPECT_EQ(message::intToId(answers[0].data.intsA.at(0)), group_->id());
  EXPECT_EQ(answers[0].data.vectors.at(0).x, 10.0f);
  EXPECT_EQ(answers[0].data.vectors.at(0).z, 20.0f);
}

TEST_F(SwitchTest, APlaceRequestPutsTheCharacterOnTheSwitch) {
  SwitchPlacement p;
  p.rotationDegrees = {0.0f, 180.0f, 0.0f, 0.0f};
  add(p);
  // intsA holds the label, the character to place and the group, where 0 is accepted by a switch
  // of any group. The non-zero byte asks for the placed message as well.
  send(Switch::kCodePlace, {id("sw_a"), 77, 0}, {}, {}, {1});
  ASSERT_EQ(placements_.size(), 1u);
  EXPECT_EQ(placements_[0].data.intsA.at(0), 77);
  EXPECT_EQ(placements_[0].data.vectors.at(0).x, 10.0f);
  // The second vector is the rotation for the character, taken from the switch: 180 degrees arrive
  // as pi.
  EXPECT_NEAR(placements_[0].data.vectors.at(1).y, 3.1415927f, 1e-5f);
  EXPECT_EQ(postedOf(Switch::kCodePlaced).size(), 1u);
  // Another group, another label, or a zero byte: no placement or no 40086.
  send(Switch::kCodePlace, {id("sw_a"), 77, 12345});
  send(Switch::kCodePlace, {id("sw_b"), 77, 0});
  EXPECT_EQ(placements_.size(), 1u);
  // Naming the switch's own group works like 0. The zero byte still places the character but sends
  // no further placed message, so that count stays at 1.
  send(Switch::kCodePlace, {id("sw_a"), 77, message::idToInt(group_->id())}, {}, {}, {0});
  EXPECT_EQ(placements_.size(), 2u);
  EXPECT_EQ(postedOf(Switch::kCodePlaced).size(), 1u);
}

TEST_F(SwitchTest, RingRequestsPlaceAroundTheSwitch) {
  SwitchPlacement p;
  p.team = "TEAM_1";
  p.rotationDegrees = {0.0f, 0.0f, 0.0f, 0.0f};
  add(p);
  // intsB holds the slot and the slot count. The angle is slot * 2 pi / count, and the place is
  // the centre minus 1.5 * (sin, cos) in x and z. Slot 0 of 4 gives z = 20 - 1.5 = 18.5, and slot
  // 1, a quarter turn on, gives x = 10 - 1.5 = 8.5.
  send(Switch::kCodeRingPlace, {id("sw_a"), 5}, {0, 4});
  send(Switch::kCodeRingPlace, {id("sw_a"), 6}, {1, 4});
  ASSERT_EQ(placements_.size(), 2u);
  const Vector4 slot0 = placements_[0].data.vectors.at(0);
  const Vector4 slot1 = placements_[1].data.vectors.at(0);
  EXPECT_NEAR(slot0.x, 10.0f, 1e-5f);
  EXPECT_NEAR(slot0.z, 18.5f, 1e-5f);
  EXPECT_NEAR(slot1.x, 8.5f, 1e-5f);
  EXPECT_NEAR(slot1.z, 20.0f, 1e-5f);
  EXPECT_EQ(slot1.y, 2.0f);
  // The character is turned by the slot's angle. With yaw 0 facing +z, a quarter turn at x = 8.5
  // faces +x, towards the switch.
  EXPECT_NEAR(placements_[1].data.vectors.at(1).y, 1.5707964f, 1e-5f);
  EXPECT_EQ(placements_[1].data.intsA.at(0), 6);

  // A count below 2 is the switch itself.
  send(Switch::kCodeRingPlace, {id("sw_a"), 7}, {3, 1});
  ASSERT_EQ(placements_.size(), 3u);
  EXPECT_EQ(placements_[2].data.vectors.at(0).z, 20.0f);

  // The team ring: 1.5 without a value, the switch's own rotation, nothing
  // for another team.
  send(Switch::kCodeTeamRingPlace, {id("sw_a"), 8}, {1, 1, 4});
  send(Switch::kCodeTeamRingPlace, {id("sw_a"), 9}, {1, 2, 4}, {3.0f});
  send(Switch::kCodeTeamRingPlace, {id("sw_a"), 10}, {0, 1, 4});
  ASSERT_EQ(placements_.size(), 5u);
  EXPECT_NEAR(placements_[3].data.vectors.at(0).x, 8.5f, 1e-5f);
  EXPECT_EQ(placements_[3].data.vectors.at(1).y, 0.0f);
  EXPECT_NEAR(placements_[4].data.vectors.at(0).z, 23.0f, 1e-5f);
  EXPECT_EQ(placements_[4].data.intsA.at(0), 9);
}

// One switch serves all cases, so the answer must be worked out afresh for each state batch: a
// near player followed by one facing away has to turn the result back to false.
TEST_F(SwitchTest, ADistanceSwitchMeasuresThePlayerOfEachStateBatch) {
  SwitchPlacement p;
  p.type = "DISTANCE";
  Switch* s = add(p);
  struct Case {
    const char* what;
    Vector4 at;
    float yaw;
    bool near;
  };
  // The switch stands at (10, 2, 20); yaw 0 faces +z.
  for (const Case& c : {Case{"near, facing", {10.0f, 0.0f, 18.5f, 0.0f}, 0.0f, true},
                        Case{"near, facing away", {10.0f, 0.0f, 18.5f, 0.0f}, 3.1415927f, false},
                        Case{"near, a half turn aside", {10.0f, 0.0f, 18.5f, 0.0f}, 1.5707964f, false},
                        Case{"too far", {10.0f, 0.0f, 17.5f, 0.0f}, 0.0f, false},
                        Case{"far below but near in x and z", {10.0f, -50.0f, 18.5f, 0.0f}, 0.0f, true},
                        Case{"on the switch", {10.0f, 2.0f, 20.0f, 0.0f}, 0.0f, false}}) {
    SCOPED_TRACE(c.what);
    // Distance counts in x and z alone, which is why y = -50 is still near; 1.5 is within reach
    // and 2.5 is not. The player must also face the switch: a yaw of pi/2 looks along +x, at right
    // angles to it. Standing exactly on the switch leaves no direction to face, so the answer is
    // false.
    postPlayerState(c.at, c.yaw);
    EXPECT_EQ(s->isPlayerNear(), c.near);
  }
}

TEST_F(SwitchTest, ASwitchWithoutTriggerIsKeptInTheRegistry) {
  SwitchPlacement p;
  p.type = "";
  Switch* plain = add(p);
  Switch* box = add({});
  const GadgetStateRecord* record = stateOf(*plain);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->flag, 1);
  EXPECT_EQ(stateOf(*box), nullptr);
  // The registry's flag follows enabled_, but not at once: the step below is what carries the
  // change into the record.
  plain->enabled_ = 0;
  step();
  EXPECT_EQ(stateOf(*plain)->flag, 0);
}

TEST_F(SwitchTest, TheFactoryMakesCheckCollisionRecordsSwitches) {
  ovn::test::GadgetRecordWriter record(128);
  // The text fields hold indices into blob.texts: 0 at offset 0 is "G_SWITCH" and 1 at offset 64
  // is "lab". The value 0x0101 fills two neighbouring byte fields with 1, read back below as
  // hiddenAtStart_ and areaMode_.
  record.u64(0, 0).f32(16, 3.0f).f32(32, 6.0f).u64(64, 1).u32(72, 12).u32(76, 0x0101);
  record.u64(88, 2).u64(96, 3).u64(104, 4).u64(112, 5);
  ovn::test::GadgetBlobSpec blob;
  blob.recordSize = 128;
  blob.records = {record.bytes()};
  blob.texts = {"G_SWITCH", "lab", "SPHERE", "ONECE", "TEAM_2", "KEY_B"};
  // The entry name "CHECK_COLLISION" inside the bundle is what makes the factory choose a switch
  // for the record.
  addFile(std::string(GadgetManager::kGadgetFolder) + "sw.gdt",
          ovn::test::writeBundle({{"CHECK_COLLISION", ovn::test::writeGadgetBlob(blob)}}));
  manager_->loadGadgetFile("A1", "sw.gdt");
  Switch* made = nullptr;
  // Loading takes some frames, so the group's children are searched after each one, for ten frames
  // at most.
  for (int i = 0; i < 10 && !made; ++i) {
    frame();
    for (ovn::TaskBase* t = group_->firstChild(); t && !made; t = t->nextSibling()) made = dynamic_cast<Switch*>(t);
  }
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->getGadgetName(), "G_SWITCH");
  EXPECT_EQ(made->labelId_, ovn::crc32String("lab"));
  EXPECT_EQ(made->placementValue_, 12);
  EXPECT_EQ(made->hiddenAtStart_, 1);
  EXPECT_EQ(made->areaMode_, 1);
  EXPECT_EQ(made->triggerType(), Switch::kTriggerSphere);
  EXPECT_EQ(made->triggerMode(), Switch::kModeOnce);
  EXPECT_EQ(made->getTeam(), 2);
  EXPECT_STREQ(made->keyText(), "KEY_B");
  EXPECT_EQ(made->getPosition().x, 3.0f);
  EXPECT_EQ(made->scale_.x, 6.0f);
}

// 40084 covers the screen; the manager's arrival (40076) places the
// character at the switch, and the switch's 40086 uncovers it early.
TEST_F(SwitchTest, AWarpFadeEndsAtTheSwitchAndUncoversEarly) {
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::create(root_);
  ASSERT_NE(fade, nullptr);
  add({});
  message::appendData data;
  data.intsA.push(id("sw_a"));
  data.intsA.push(42);
  post(40084, data);
  int frames = 0;
  // The fade is not yet busy before the request has been delivered, so the check for frame 0
  // forces the first step.
  while (manager_->isFadeBusy() || frames == 0) {
    step();
    fade->postExecute(kFrame);
    // Stops a fade that never ends. The count is then 401, which fails the limit at the end of the
    // test instead of hanging it.
    if (++frames > 400) break;
  }
  ASSERT_EQ(placements_.size(), 1u);
  EXPECT_EQ(placements_[0].data.intsA.at(0), 42);
  EXPECT_EQ(placements_[0].data.vectors.at(0).x, 10.0f);
  EXPECT_EQ(postedOf(Switch::kCodePlaced).size(), 1u);
  // Covering and uncovering, 1.5 s each, without the 5 s covered wait.
  EXPECT_LT(frames, 4 * 30);
}

}  // namespace
}  // namespace vask::test::switch_collision_test

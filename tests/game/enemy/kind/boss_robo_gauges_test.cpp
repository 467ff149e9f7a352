// The robot boss's lock-on parts, aim point, part gauges and boss HUD
// gauge, on the small body of the model fixtures: its lock-on rows name the
// body's joints ("Reference", "Hips", "Spine0", "Head", 0.5 apart), so each
// part's place tells which entry a gauge or the aim point followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/model/model.h"
#include "engine/model/node_tree.h"
#include "engine/text/text_database_system.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"
#include "game/ui/mdl_enemy_hp.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/support/boss_robo_param_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/sample_tree.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test::boss_robo_gauges_test {

using ovn::math::Vector4;
using ovn::test::KeyedCell;
using Robo = Actor_BossRobo;

// The parts of a gauge that are drawn and hidden together. The tests for a hidden gauge mask with
// this value and expect 0, so a single leftover flag fails.
constexpr std::uint32_t kBars = MdlEnemyHP::kDrawFrameBar | MdlEnemyHP::kDrawTexts | MdlEnemyHP::kDrawIcons;

// One row of the lock-on table: the form's code (100 for the first, 101 for the second), the part
// index as its type, and the name of the joint it sits on.
std::vector<KeyedCell> lockonRow(std::int32_t code, std::int32_t type, const char* node) {
  return {KeyedCell::integer(code), KeyedCell::integer(type), KeyedCell::string(node)};
}

// The player: locked on to target at lock-on point point.
class Player final : public ActorMajor {
public:
  explicit Player(ovn::TaskBase* parent) : ActorMajor(parent, "PLAYER", 0, kCategoryHero, 0, nullptr) {}
  void registerStates() override {}
  // The target and the point are separate, so a test can pair this boss's point number with
  // another actor.
  void copyLockOnTarget(ovn::WeakHandle& out) const override { out = target; }
  std::int32_t getLockOnPoint() const override { return point; }
  ovn::WeakHandle target;
  std::int32_t point = 0;
};

// The small body whose scene has a node "Head" beside the joint of that
// name.
Bytes bodyWithHeadNode() {
  // Gives the scene one unlinked node whose name matches a joint, which lets the highlight test
  // tell a joint that has a scene node from one that has none. The blocks are positional: the two
  // empty ones must stay so that the bone tree and the skeleton keep their places.
  ovn::test::SceneStreamWriter w;
  w.names(w.str("marked"), ovn::test::kNoString);
  w.node(ovn::test::kNoNode, ovn::test::kNoNode, w.str("Head"));
  return ovn::test::writePackBlocks({w.bytes(), std::nullopt, std::nullopt, bodyBoneTree(), bodyAnimationSkeleton()});
}

// An empty wide string becomes u"" without its pointer being read, so a missing label can be
// compared like any other.
std::u16string text(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : std::u16string(s.c_str()); }

// Sets a boss on the small body and drives its lock-on, aim and gauge code by hand. The usual
// order is makeRobo(), open() to choose the open parts, refreshLockonParts() so the entries follow
// those flags, resetHpBar() to make the gauges, then the call under test. The player's target and
// point decide which gauge shows.
class BossRoboGaugesTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    ovn::ErrorMessage::create();
    ovn::test::BossRoboParamRows rows;
    // The first form has no row of its arms' type 2 or 4 on purpose: their
    // gauges and aim then have no place of their own.
    rows.lockon = {lockonRow(100, 1, "Head"),      lockonRow(100, 6, "Hips"),  lockonRow(100, 3, "Spine0"),
                   lockonRow(100, 5, "Reference"), lockonRow(100, 2, "Spine0"), lockonRow(101, 0, "Hips"),
                   lockonRow(101, 1, "Head")};
    // The first form gets entries for types 1, 6, 3, 5 and 2, in that order, and the second for 0
    // and 1. Tests rely on the order, where entry 0 is the head core and entry 1 the belt core,
    // and on types 0 and 4 having no entry in the first form.
    addFile(BossBattleParam::kPath, ovn::test::writeBossRoboParamFile(rows).bytes);
    addFile("marked.mdl", bodyWithHeadNode());
    ovn::test::ModelSetupSpec marked;
    marked.modelFile = "marked.mdl";
    marked.motions = {{"m0.mtb", "MOT_0001"}};
    addFile("marked.msr", ovn::test::writeModelSetup(marked));
    texts_ = ovn::TextDatabaseSystem::createInstance();
    // The left arm's label is missing.
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_PN_char_name_short_0701_0", .text = u"Belt"},
        {.key = "SYS_PN_char_name_short_0701_1", .text = u"Head"},
        {.key = "SYS_PN_char_name_short_0701_5", .text = u"LeftFore"},
        {.key = "BOSS_UNIT", .text = u"Robot"},
    });
    // Only the label keys ending in 0, 1 and 5 have a text. Looking up the right forearm or the
    // left arm therefore ends in an empty label, which the gauge test expects.
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    game_ = GameTask::createInstance(root_);
    player_ = new ("Player") Player(root_);
    game_->setPlayer(player_);
  }
  void TearDown() override {
    // The actors go while the text database and the error sink still exist, since the robots took
    // their labels from that database.
    destroyActors();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::ErrorMessage::destroy();
    ModelActorFixture::TearDown();
  }

  // A set-up boss of form on the small body, present, with 1000 of 2000
  // hit points and every part closed.
  Robo* makeRobo(std::int32_t form, const char* setup = "hero.msr") {
    // The order matters: the model file is set before the models are made, and these exist before
    // the set-up runs. Hit points are written after the set-up, so the 1000 of 2000 replace
    // whatever the spawn gave.
    auto* robo = new ("Actor_BossRobo") Robo(root_, "BOSS", form);
    robo->setModelFile(setup, 0);
    robo->createModels(1, -1);
    EXPECT_TRUE(setUp(robo));
    robo->setActive(true);
    robo->setGaugeLabels();
    robo->getStatus()->setMaxHp(2000.0f);
    robo->getStatus()->setHp(1000.0f, 0);
    // No frame runs in most of these tests, so the joint matrices are computed here once. Both
    // joint() and the places of the gauges depend on them.
    if (AnimatedModel* model = robo->getModel(-1)) model->computeJointMatrices();
    return robo;
  }
  static Vector4 joint(Robo* robo, const char* name) {
    // An unknown joint fails the test and still returns the vector, so the later comparisons run
    // but mean nothing.
    Vector4 at;
    Vector4 angles;
    EXPECT_TRUE(robo->bonePositionByName(name, at, angles)) << name;
    return at;
  }
  static void open(Robo* robo, std::initializer_list<std::int32_t> parts) {
    // Closes every part before it opens the listed ones, so nothing carries over from an earlier
    // case. It writes the flags directly; the lock-on entries follow only at the next
    // refreshLockonParts().
    for (std::int32_t p = 0; p < Robo::kPartCount; ++p) robo->part(p).collisionOn = false;
    for (const std::int32_t p : parts) robo->part(p).collisionOn = true;
  }
  static const BossLockonPart* entry(Robo* robo, std::int32_t type) {
    // Null when the form has no row of that type. Several callers use the result unchecked, so ask
    // only for types that the rows in SetUp() give to that form.
    for (const BossLockonPart& e : robo->lockonEntries()) {
      if (e.type == type) return &e;
    }
    return nullptr;
  }
  // The player locks on to the boss's entry of part type.
  void lockOn(Robo* robo, std::int32_t type) {
    // The point is the entry's slot, not its part type or its index in the list. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    const BossLockonPart* e = entry(robo, type);
    ASSERT_NE(e, nullptr);
    player_->target.assign(robo->getSelfHandle());
    player_->point = e->slot;
  }
  // Reads the lock-on flag alone. It is separate from the bar flags, which say whether the gauge
  // has a source to draw.
  static bool shown(Robo* robo, std::int32_t gauge) {
    return robo->hpGauge(gauge)->hasDisplayFlags(MdlEnemyHP::kLockOn);
  }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  GameTask* game_ = nullptr;
  Player* player_ = nullptr;
};

// An open part is not yet a target: a forearm waits until its own arm is closed, and the second
// form's core until the armour is.
TEST_F(BossRoboGaugesTest, ForearmTargetsWaitForTheirArmsAndTheCoreForTheArmour) {
  Robo* first = makeRobo(Robo::kFirstForm);
  using P = Robo::PartIndex;
  const struct {
    const char* what;
    std::initializer_list<std::int32_t> open;
    // In the second case the left forearm is open but held back by the open left arm, although
    // that arm has no entry of its own. Both cores may be targets together in the third.
    std::initializer_list<std::int32_t> targetable;
  } cases[] = {
      {"arms on", {P::kPartRightArm, P::kPartRightForearm, P::kPartLeftArm, P::kPartLeftForearm}, {P::kPartRightArm}},
      {"right arm off", {P::kPartRightForearm, P::kPartLeftArm, P::kPartLeftForearm}, {P::kPartRightForearm}},
      {"down", {P::kPartBeltCore, P::kPartHeadCore}, {P::kPartBeltCore, P::kPartHeadCore}},
      {"left arm off", {P::kPartLeftForearm}, {P::kPartLeftForearm}},
  };
  std::int32_t points = -1;
  for (const auto& c : cases) {
    open(first, c.open);
    // Run again for each case on the same robot, as the entries must follow changed flags and not
    // only the first set.
    first->refreshLockonParts();
    // The entries become lock-on parts once.
    if (points < 0) points = first->getAttachPointCount();
    ASSERT_EQ(first->getAttachPointCount(), points) << c.what;
    // Five rows of the first form give five entries, whichever of them can be targeted at the
    // moment.
    ASSERT_EQ(first->lockonEntries().count(), 5u);
    for (const BossLockonPart& e : first->lockonEntries()) {
      const bool want = std::find(c.targetable.begin(), c.targetable.end(), e.type) != c.targetable.end();
      // The entry's own flag and the actor's lock-on point must agree, since the point is what the
      // player locks on to.
      EXPECT_EQ(e.active, want) << c.what << " type " << e.type;
      EXPECT_EQ(first->isAttachPointOn(e.slot), want) << c.what << " type " << e.type;
    }
  }

  Robo* second = makeRobo(Robo::kSecondForm);
  // With both parts open only the armour can be targeted. Closing it hands the target over to the
  // head core.
  open(second, {P::kPartArmour, P::kPartHeadCore});
  second->refreshLockonParts();
  ASSERT_EQ(second->lockonEntries().count(), 2u);
  EXPECT_TRUE(second->isAttachPointOn(entry(second, P::kPartArmour)->slot));
  EXPECT_FALSE(second->isAttachPointOn(entry(second, P::kPartHeadCore)->slot));
  open(second, {P::kPartHeadCore});
  second->refreshLockonParts();
  EXPECT_FALSE(second->isAttachPointOn(entry(second, P::kPartArmour)->slot));
  EXPECT_TRUE(second->isAttachPointOn(entry(second, P::kPartHeadCore)->slot));
}

// In the first form the belt core comes first, then the head core, then an open part that has hit
// points of its own left. When none of these gives a place, the aim is zero. The second form aims
// at its core when that is open and at the armour otherwise, even with nothing open.
TEST_F(BossRoboGaugesTest, TheAimPointIsTheMostImportantOpenPart) {
  Robo* first = makeRobo(Robo::kFirstForm);
  Robo* second = makeRobo(Robo::kSecondForm);
  first->refreshLockonParts();
  second->refreshLockonParts();
  // The right forearm has 10 hit points and the left arm none. With both open, the aim passes over
  // the arm and lands on the forearm's joint, Spine0.
  first->part(Robo::kPartRightForearm).hasOwnHp = true;
  first->part(Robo::kPartRightForearm).hp = 10.0f;
  first->part(Robo::kPartLeftArm).hasOwnHp = true;  // no hit points left
  using P = Robo::PartIndex;
  const Vector4 zero{};
  const struct {
    const char* what;
    Robo* robo;
    std::initializer_list<std::int32_t> open;
    Vector4 aim;
  } cases[] = {
      {"belt core first", first, {P::kPartBeltCore, P::kPartHeadCore}, joint(first, "Hips")},
      {"head core", first, {P::kPartHeadCore, P::kPartRightForearm}, joint(first, "Head")},
      {"first part with hit points", first, {P::kPartLeftArm, P::kPartRightForearm}, joint(first, "Spine0")},
      {"nothing open", first, {P::kPartLeftArm}, zero},
      {"an open part without an entry", first, {P::kPartLeftForearm, P::kPartArmour}, zero},
      {"second form core", second, {P::kPartHeadCore}, joint(second, "Head")},
      {"second form armour", second, {}, joint(second, "Hips")},
  };
  // Gives the armour hit points to be picked for, but no entry to take a place from, so that case
  // must end at zero.
  first->part(P::kPartArmour).hasOwnHp = true;
  first->part(P::kPartArmour).hp = 5.0f;  // type 0 has no entry in the first form
  for (const auto& c : cases) {
    open(c.robo, c.open);
    // Starts at 9 so that an aim point left unwritten can't pass for the expected zero.
    Vector4 aim{9.0f, 9.0f, 9.0f, 9.0f};
    c.robo->getAimPoint(aim, 0);
    EXPECT_FLOAT_EQ(aim.x, c.aim.x) << c.what;
    EXPECT_FLOAT_EQ(aim.y, c.aim.y) << c.what;
    EXPECT_FLOAT_EQ(aim.z, c.aim.z) << c.what;
  }
}

// The third argument picks the lock-on entry, whose joint name is then looked up among the scene's
// nodes. The first argument ends up as the model's marker value.
TEST_F(BossRoboGaugesTest, TheHighlightMarksTheNodeOfTheEntrysLockonPart) {
  Robo* robo = makeRobo(Robo::kFirstForm, "marked.msr");
  robo->refreshLockonParts();
  AnimatedModel* model = robo->getModel(-1);
  ASSERT_NE(model, nullptr);
  ovn::Node* head = model->model().findNode("Head");
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->attribute, 1u);
  // Entry 1 is the belt core, at a joint the scene has no node of.
  robo->setHighlight(1, false, 1);
  EXPECT_EQ(head->attribute, 1u);
  EXPECT_EQ(model->markerValue_, 1);
  // The entries run from 0 to 4, so the count itself, 5, is the first index out of range.
  robo->setHighlight(1, false, static_cast<std::int32_t>(robo->lockonEntries().count()));
  EXPECT_EQ(head->attribute, 1u);
  robo->setHighlight(0, false, 0);  // the head core's entry
  // The highlight adds a bit to the attribute and keeps the one already there: 1 | 4 = 5.
  EXPECT_EQ(head->attribute, 5u);
  EXPECT_EQ(model->markerValue_, 0);
}

// A gauge shows when the player's target is this boss and the point belongs to a part that the
// gauge stands for. The battle's HUD and the boss's presence can each still keep it down.
TEST_F(BossRoboGaugesTest, GaugesShowOnlyForThePartThePlayerIsLockedOnTo) {
  Robo* robo = makeRobo(Robo::kFirstForm);
  open(robo, {Robo::kPartBeltCore, Robo::kPartLeftForearm, Robo::kPartRightArm});
  robo->refreshLockonParts();
  robo->resetHpBar(4);
  for (std::int32_t g = 0; g < Robo::kHpGaugeCount; ++g) {
    ASSERT_NE(robo->hpGauge(g), nullptr);
    EXPECT_EQ(robo->hpGauge(g)->parent(), robo);
  }
  // Locked on to another actor: nothing shows.
  Robo* other = makeRobo(Robo::kFirstForm);
  // The point number is a valid one of this robot, but the target is another robot of the same
  // form. Matching the point alone would wrongly show gauge 0.
  player_->target.assign(other->getSelfHandle());
  player_->point = entry(robo, Robo::kPartBeltCore)->slot;
  robo->updateLockOnMarker();
  for (std::int32_t g = 0; g < Robo::kHpGaugeCount; ++g) EXPECT_FALSE(shown(robo, g)) << g;

  // Gauge 0 serves both cores, 1 the left side and 2 the right side. The head core and the right
  // forearm are closed here and still show their gauge, so the locked part decides and not its
  // collision flag. The right arm comes last because the next check needs gauge 2 up.
  const struct {
    std::int32_t type;
    bool gauges[3];
  } cases[] = {{Robo::kPartBeltCore, {true, false, false}},
               {Robo::kPartHeadCore, {true, false, false}},
               {Robo::kPartLeftForearm, {false, true, false}},
               {Robo::kPartRightForearm, {false, false, true}},
               {Robo::kPartRightArm, {false, false, true}}};
  for (const auto& c : cases) {
    lockOn(robo, c.type);
    robo->updateLockOnMarker();
    for (std::int32_t g = 0; g < Robo::kHpGaugeCount; ++g) EXPECT_EQ(shown(robo, g), c.gauges[g]) << c.type << " " << g;
  }
  // A change only: the shown gauge plays its way in once.
  const std::uint32_t shows = robo->hpGauge(2)->markerShowCount();
  // Repeating the update with an unchanged lock must leave the counter alone; otherwise the way in
  // would start again every frame.
  robo->updateLockOnMarker();
  EXPECT_EQ(robo->hpGauge(2)->markerShowCount(), shows);
  // The frame's motion step runs both: the belt core's gauge comes up with
  // the boss's hit points.
  lockOn(robo, Robo::kPartBeltCore);
  // One step must both fill gauge 0 with the 1000 hit points and move the lock-on flag from gauge
  // 2 to it, without a separate call to either update.
  robo->updateMotionCommand(1.0f / 30.0f);
  EXPECT_TRUE(shown(robo, 0));
  EXPECT_FALSE(shown(robo, 2));
  EXPECT_EQ(robo->hpGauge(0)->getHp(), 1000.0f);
  EXPECT_TRUE(robo->hpGauge(0)->hasDisplayFlags(kBars));
  // With the battle's HUD off the gauges go down, and come back with it.
  ActionPartTask* scene = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  // The lock stays on the belt core through these steps, so only the HUD switch can explain the
  // change.
  scene->battleState().setHudShown(false);
  robo->updateLockOnMarker();
  EXPECT_FALSE(shown(robo, 0));
  scene->battleState().setHudShown(true);
  robo->updateLockOnMarker();
  EXPECT_TRUE(shown(robo, 0));
  // A hidden boss keeps its gauges down.
  robo->setControllable(false);
  robo->updateLockOnMarker();
  EXPECT_FALSE(shown(robo, 0));

  // The second form has one gauge, for any of its parts.
  Robo* second = makeRobo(Robo::kSecondForm);
  open(second, {Robo::kPartArmour});
  second->refreshLockonParts();
  second->resetHpBar(4);
  EXPECT_NE(second->hpGauge(0), nullptr);
  // Code that walks over all the gauge places must expect null here, as the second form fills only
  // the first.
  EXPECT_EQ(second->hpGauge(1), nullptr);
  lockOn(second, Robo::kPartHeadCore);
  second->updateLockOnMarker();
  EXPECT_TRUE(shown(second, 0));
}

// Each gauge takes its hit points, place, mark and name from the part that is its source at the
// moment. The source changes with the open flags, so the same three gauges are read with the boss
// down, standing and defeated.
TEST_F(BossRoboGaugesTest, EachGaugeShowsItsSourcesHitPointsPlaceAndLabel) {
  Robo* robo = makeRobo(Robo::kFirstForm);
  // The third and fourth values are the current and full hit points, 30 of 120 here. The last one
  // is the open flag, which open() overwrites below.
  robo->part(Robo::kPartLeftForearm) = BossRoboPart{true, 1.0f, 30.0f, 120.0f, 0.0f, false};
  robo->part(Robo::kPartLeftArm) = BossRoboPart{true, 1.0f, 50.0f, 200.0f, 0.0f, false};
  robo->part(Robo::kPartRightForearm) = BossRoboPart{true, 1.0f, 70.0f, 140.0f, 0.0f, false};
  robo->refreshLockonParts();
  robo->resetHpBar(4);
  MdlEnemyHP* core = robo->hpGauge(0);
  MdlEnemyHP* left = robo->hpGauge(1);
  MdlEnemyHP* right = robo->hpGauge(2);

  // The down: the belt core gauge shows the boss's own hit points at the
  // belt core, the forearms their own.
  open(robo, {Robo::kPartBeltCore, Robo::kPartLeftForearm, Robo::kPartRightForearm});
  robo->refreshHpBar(0.0f, false);
  // The belt core has no hit points of its own, so its gauge shows the status values that
  // makeRobo() set.
  EXPECT_EQ(core->getHp(), 1000.0f);
  EXPECT_EQ(core->getMaxHp(), 2000.0f);
  EXPECT_FLOAT_EQ(core->getPosition().y, joint(robo, "Hips").y);
  EXPECT_EQ(left->getHp(), 30.0f);
  EXPECT_EQ(left->getMaxHp(), 120.0f);
  EXPECT_FLOAT_EQ(left->getPosition().y, joint(robo, "Reference").y);
  EXPECT_EQ(right->getHp(), 70.0f);
  EXPECT_FLOAT_EQ(right->getPosition().y, joint(robo, "Spine0").y);
  for (MdlEnemyHP* g : {core, left, right}) {
    EXPECT_TRUE(g->hasDisplayFlags(kBars | MdlEnemyHP::kBoss));
    EXPECT_EQ(g->getGaugeEntry().bossMark, 1);
    EXPECT_EQ(g->getGaugeEntry().label, 2);
    EXPECT_EQ(g->getDirection(), 1);
  }
  EXPECT_EQ(text(core->getGaugeEntry().name), u"Belt");
  EXPECT_EQ(text(left->getGaugeEntry().name), u"LeftFore");
  // The right forearm's label text is missing: an empty label.
  EXPECT_EQ(text(right->getGaugeEntry().name), u"");

  // Standing: the head core carries neither mark nor label; the left arm
  // has no mark and a missing label; the right side has no source.
  open(robo, {Robo::kPartHeadCore, Robo::kPartLeftArm});
  // Lowered between two refreshes, so the gauge has a former value of 1000 to drain from towards
  // 800.
  robo->getStatus()->setHp(800.0f, 0);
  robo->refreshHpBar(0.0f, false);
  EXPECT_EQ(core->getHp(), 800.0f);
  EXPECT_EQ(core->getPreviousHp(), 1000.0f);  // drains from the former value
  EXPECT_EQ(core->getGaugeEntry().bossMark, -1);
  EXPECT_EQ(core->getGaugeEntry().label, -1);
  EXPECT_EQ(text(core->getGaugeEntry().name), u"Head");
  EXPECT_EQ(left->getHp(), 50.0f);
  EXPECT_EQ(left->getGaugeEntry().bossMark, -1);
  EXPECT_EQ(left->getGaugeEntry().label, 2);
  EXPECT_EQ(text(left->getGaugeEntry().name), u"");
  // No entry of the arm's type: the gauge keeps its place.
  EXPECT_FLOAT_EQ(left->getPosition().y, joint(robo, "Reference").y);
  // Without a source all the bar flags go; the gauge object itself stays and can be filled again.
  EXPECT_EQ(right->getDisplayFlags() & kBars, 0u);

  // Defeated: all three hide.
  robo->addActorFlags(ActorBase::kActorDefeated);
  // The belt core's side still has an open part here, so it is the defeat flag that hides the
  // gauge.
  robo->refreshHpBar(0.0f, false);
  for (MdlEnemyHP* g : {core, left, right}) EXPECT_EQ(g->getDisplayFlags() & kBars, 0u);
}

// One gauge serves two sources. While the armour is open it shows the armour's 40 hit points at
// Hips; once the armour is closed and the core open, it shows the boss's own 1000 at Head.
TEST_F(BossRoboGaugesTest, TheSecondFormGaugeFollowsTheArmourThenTheBoss) {
  Robo* robo = makeRobo(Robo::kSecondForm);
  // The last value leaves the armour open, so the first refresh finds it without a call to open().
  robo->part(Robo::kPartArmour) = BossRoboPart{true, 1.0f, 40.0f, 400.0f, 0.0f, true};
  robo->refreshLockonParts();
  robo->resetHpBar(4);
  MdlEnemyHP* gauge = robo->hpGauge(0);
  robo->refreshHpBar(0.0f, false);
  EXPECT_EQ(gauge->getHp(), 40.0f);
  EXPECT_EQ(gauge->getGaugeEntry().bossMark, -1);
  EXPECT_EQ(text(gauge->getGaugeEntry().name), u"Head");  // the armour's key
  EXPECT_FLOAT_EQ(gauge->getPosition().y, joint(robo, "Hips").y);
  open(robo, {Robo::kPartHeadCore});
  robo->refreshHpBar(0.0f, false);
  EXPECT_EQ(gauge->getHp(), 1000.0f);
  EXPECT_EQ(gauge->getGaugeEntry().bossMark, 1);
  EXPECT_EQ(text(gauge->getGaugeEntry().name), u"Belt");  // the boss's key
  EXPECT_FLOAT_EQ(gauge->getPosition().y, joint(robo, "Head").y);
  EXPECT_EQ(gauge->getGaugeEntry().label, 2);
  // With the option for gauge labels off, the label goes.
  ActionPartTask* scene = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  scene->battleState().setHpGaugeOption(false);
  // The option takes effect at the next refresh. It removes the label (-1) and leaves the boss
  // mark at 1.
  robo->refreshHpBar(0.0f, false);
  EXPECT_EQ(gauge->getGaugeEntry().label, -1);
  EXPECT_EQ(gauge->getGaugeEntry().bossMark, 1);
}

// The spawn leaves the HUD state at 1, asked for; the first update with a chosen gauge binds the
// boss and names it, which moves the state to 2. Later updates must do neither again.
TEST_F(BossRoboGaugesTest, TheBossHudGaugeIsBoundAndNamedOnce) {
  D2aBossRoboHud* hud = D2aBossRoboHud::createInstance(root_);
  ASSERT_NE(hud, nullptr);
  EnemyUnitBase named(1);
  named.setName("BOSS_UNIT");
  EnemyUnitBase unnamed(2);
  unnamed.setName("NO_TEXT");
  const struct {
    EnemyUnitBase* unit;
    std::int32_t gauge;
    // The unit's name serves as the text key. BOSS_UNIT has a text, while NO_TEXT has none and
    // falls back to the placeholder name.
    std::u16string name;
  } cases[] = {{&named, 0, u"Robot"}, {&unnamed, 1, u"DUMMY TEXT"}};
  for (const auto& c : cases) {
    Robo* robo = makeRobo(Robo::kFirstForm);
    robo->setUnit(c.unit);
    EXPECT_EQ(robo->getHudState(), 1);  // its spawn asked for it
    EXPECT_EQ(hud->getPartSource(c.gauge), nullptr);
    robo->requestHudRegistration(c.gauge);
    robo->updateHudRegistration();
    EXPECT_EQ(hud->getPartSource(c.gauge), robo);
    EXPECT_EQ(std::u16string(hud->getPartName(c.gauge)), c.name);
    EXPECT_EQ(robo->getHudState(), 2);
    // The name is blanked by hand, so a second update that wrote it again would be noticed.
    hud->setPartName(c.gauge, u"");
    robo->updateHudRegistration();
    EXPECT_EQ(std::u16string(hud->getPartName(c.gauge)), u"");
    // The robots live until TearDown(), but the units are locals of this test, so the pointer has
    // to be dropped before they go out of scope.
    robo->setUnit(nullptr);
  }
}

// Checks the sample data itself, without building a robot: each row must name a joint the sample
// model has, and each form must cover its expected part types.
TEST(BossRoboSampleLockon, EveryPartOfEachFormHasALockonOnAJointOfTheSampleModel) {
  const ovn::test::BossRoboParamRows rows = ovn::test::sampleBossRoboParamRows();
  std::vector<std::int32_t> types[2];
  for (const std::vector<KeyedCell>& row : rows.lockon) {
    // An ASSERT, because the lines below index up to row[2] and would read past a shorter row.
    ASSERT_GE(row.size(), 3u);
    ASSERT_TRUE(row[2].text.has_value());
    const std::string node = *row[2].text;
    EXPECT_NE(std::find_if(std::begin(ovn::test::sample::kBossRoboJoints), std::end(ovn::test::sample::kBossRoboJoints),
                           [&](const char* j) { return node == j; }),
              std::end(ovn::test::sample::kBossRoboJoints))
        << node;
    // Code 101 goes to the second form, and any other code counts as the first.
    types[row[0].value == 101 ? 1 : 0].push_back(static_cast<std::int32_t>(row[1].value));
  }
  // Comparing whole lists also fixes the order of the rows and rules out duplicates. The first
  // form has no type 0, as its armour is not a lock-on part there.
  EXPECT_EQ(types[0], (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(types[1], (std::vector<std::int32_t>{0, 1}));
}

}  // namespace vask::test::boss_robo_gauges_test

// Enemy move collisions: the raised floor, following a floor map (gravity
// and careful walks), the two-step limit putting the enemy back, the kept
// height of a first landing over a hole, the wall bump near home, and the
// multi-shape kind: shapes of a file (at most 64, with a notice), tags and
// switches, joint shapes placed while disabled, deletion at the world's
// safe point.
#include "game/chara/damage/enemy_move_collision.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/resource/animated_model_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// The body update and the world step both use this time, so one frame() is one thirtieth of a
// second for each.
constexpr float kEnemyFrame = 1.0f / 30.0f;

// Plays both parts the collision needs, the actor that is moved and the owner that answers
// questions about ground and home. What the collision reports back is stored in public fields for
// the tests to read.
class GroundEnemy final : public ActorMajor, public EnemyGroundOwner {
public:
  explicit GroundEnemy(ovn::TaskBase* parent) : ActorMajor(parent, "ENEMY", 1, kCategoryEnemy, 0, nullptr) {
    classBits_ |= kClassEnemy;
  }
  void registerStates() override {}
  void onLanded() override { ++landings; }
  void setActionMode(std::int32_t mode) override { actionMode_ = mode; }

  const EnemyPlacement* groundPlacement() const override { return &placement; }
  // Compares squared horizontal distances, so height does not count. The limit has 0.1 of slack: a
  // homeRadius of 5 with factor 1 accepts up to 5.1.
  bool isWithinHome(float factor) const override {
    const float dx = position_.x - placement.home.x;
    const float dz = position_.z - placement.home.z;
    return dx * dx + dz * dz <= (factor * placement.homeRadius + 0.1f) * (factor * placement.homeRadius + 0.1f);
  }
  // With no function set this answers false, meaning no floor map. The tests that build a stage
  // rely on that, so their floor comes from the collision world.
  bool floorHeightAt(const Vector4& point, float& height) const override {
    return floor && floor(point, height);
  }
  // A distance of -1 gives a raised height of 0, as RaisedGroundTest shows, so no floor in these
  // tests is lifted.
  float raisedGroundDistance(const Vector4&, bool) const override { return -1.0f; }
  float baseFloor() const override { return baseFloorValue; }
  void setBaseFloor(float height) override { baseFloorValue = height; }
  void setHomeOffset(const Vector4& offset) override { homeOffset = offset; }
  // Only words 4 and 5 are recorded; bits for another word are dropped.
  void addEnemyFlags(std::int32_t word, std::uint32_t bits) override {
    if (word == 4) flags4_ |= bits;
    if (word == 5) flags5_ |= bits;
  }

  EnemyPlacement placement;
  std::function<bool(const Vector4&, float&)> floor;
  float baseFloorValue = 0.0f;
  Vector4 homeOffset;
  int landings = 0;
};

class EnemyMoveCollisionTest : public AttackFixture {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    AttackFixture::SetUp();
  }
  // The bodies are released first and the world is stepped once, because a released body's objects
  // stay listed until the next step. Then each stage block leaves the world before it is deleted,
  // the object before the shape it was built on.
  void TearDown() override {
    single_.reset();
    multi_.reset();
    jux::CollisionManager::instance_->step(kEnemyFrame);
    for (auto& block : blocks_) {
      jux::CollisionManager::instance_->removeObject(block.first);
      delete block.first;
      delete block.second;
    }
    blocks_.clear();
    AttackFixture::TearDown();
    ovn::ErrorMessage::destroy();
  }
  // The point is the centre of the upper face, so the box centre lies half a height lower. A
  // height of 1 with its top at 0 spans y from -1 to 0.
  void stage(const Vector4& top, float width, float height, float depth) {
    auto* shape = new ("TestStage") jux::CollisionShapeBox(width, height, depth);
    auto* object = new ("TestStage") jux::CollisionObjectStatic(shape, jux::CollisionFilter{1, 0xffff, 0}, nullptr);
    object->setPosition(Vector4{top.x, top.y - height * 0.5f, top.z, 0.0f});
    jux::CollisionManager::instance_->addObject(object);
    blocks_.push_back({object, shape});
  }
  GroundEnemy* enemy(const Vector4& feet) {
    auto* actor = new ("GroundEnemy") GroundEnemy(root_);
    actor->setPosition(feet);
    actor->setActive(true);
    actor->setFlags(ovn::TaskBase::kFlagActive);
    return actor;
  }
  // The offset lifts the body 0.25 for the single shape. The multi-shape tests overwrite it, since
  // there offset.x scales the sizes read from the file.
  CollisionDesc descOf(GroundEnemy* e) {
    CollisionDesc desc;
    desc.filterGroup = 8;
    desc.filterMask = 7;
    desc.ownerRef = const_cast<CollisionOwnerRef*>(&e->getAttackOwner());
    desc.offset = Vector4{0.0f, 0.25f, 0.0f, 0.0f};
    desc.radius = 0.4f;
    desc.height = 2.0f;
    return desc;
  }
  // reset() receives a finished new body before it deletes the former one, so both exist for a
  // moment unless the test has released the old one itself.
  CharaMoveCollisionEnemy& single(GroundEnemy* e) {
    single_.reset(new ("moveCollision") CharaMoveCollisionEnemy(e, descOf(e), e));
    return *single_;
  }
  // update() hands the target over and step() then moves the bodies, so positions and ground state
  // are read only after both.
  static void frame(CharaMoveCollision& b, const Vector4& target) {
    b.update(kEnemyFrame, kEnemyFrame, target);
    jux::CollisionManager::instance_->step(kEnemyFrame);
  }
  // This is the height of the body's centre. The feet are centreHeight() lower.
  static float bodyY(const CharaMoveCollisionNormal& b) {
    Vector4 at;
    b.object()->getPosition(at);
    return at.y;
  }
  // The returned element belongs to document_. Another parse() destroys that document, and with it
  // whatever a CollisionDesc::source still points to.
  const ovn::JsonElement* parse(const std::string& text) {
    document_ = std::make_unique<ovn::JsonDocument>();
    document_->parse(text.c_str());
    return document_->root();
  }

  std::unique_ptr<CharaMoveCollisionEnemy> single_;
  std::unique_ptr<CharaMoveCollisionMulti> multi_;
  std::unique_ptr<ovn::JsonDocument> document_;
  std::vector<std::pair<jux::CollisionObjectBase*, jux::CollisionShapeBase*>> blocks_;
};

TEST(RaisedGroundTest, TheFloorRisesFullyWithinOneAndFadesOutAtThree) {
  // Below zero there is no rise, and from 1 to 3 the height falls in a straight line: at 2 half is
  // left, 1.25 x 0.5 = 0.625.
  const std::pair<float, float> cases[] = {{-1.0f, 0.0f}, {0.0f, 1.25f}, {0.5f, 1.25f}, {1.0f, 1.25f},
                                           {2.0f, 0.625f}, {3.0f, 0.0f}, {4.0f, 0.0f}};
  for (const auto& [d, height] : cases) EXPECT_FLOAT_EQ(raisedGroundHeight(d), height) << d;
}

TEST_F(EnemyMoveCollisionTest, AFloorMapHoldsTheEnemyAStepBelowTheTarget) {
  struct Case {
    bool gravity;
    std::int32_t action;
    float feet;
  };
  // Floor 10: target 10.3 (10.2 walking carefully, action 12).
  const Case cases[] = {{true, 0, 10.0f}, {false, 0, 10.1f}, {true, 12, 10.0f}, {false, 12, 10.0f}};
  for (const Case& c : cases) {
    GroundEnemy* e = enemy(Vector4{0.0f, 10.0f, 0.0f, 0.0f});
    e->floor = [](const Vector4&, float& h) {
      h = 10.0f;
      return true;
    };
    e->setActionMode(c.action);
    CharaMoveCollisionEnemy& b = single(e);
    b.setGravityOn(c.gravity);
    frame(b, e->getPosition());
    EXPECT_TRUE(b.isOnGround()) << c.gravity << " " << c.action;
    EXPECT_NEAR(b.getResolvedPosition()->y, c.feet, 1e-4f) << c.gravity << " " << c.action;
    EXPECT_NEAR(bodyY(b), c.feet + b.centreHeight(), 1e-4f);
    // Each case has its own enemy, so one landing is expected every time.
    EXPECT_EQ(e->landings, 1);
    EXPECT_TRUE(e->isOnGround());
  }
}

TEST_F(EnemyMoveCollisionTest, AFloorMoreThanTwoStepsUpPutsTheEnemyBack) {
  GroundEnemy* e = enemy(Vector4{});
  e->floor = [](const Vector4& p, float& h) {
    h = p.x < 1.0f ? 0.0f : 1.0f;  // a ledge 1.0 up from x = 1
    return true;
  };
  CharaMoveCollisionEnemy& b = single(e);
  // The first frame lands the enemy at the origin, which gives it a grounded position to be put
  // back to.
  frame(b, Vector4{});
  ASSERT_TRUE(b.isOnGround());
  // Beyond the ledge the target height is 1.0 + 0.3 = 1.3, above the limit of 0 + 2 x 0.3 = 0.6.
  // The whole move is undone, x as well as y, and the enemy still counts as standing.
  frame(b, Vector4{2.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(b.getResolvedPosition()->x, 0.0f, 1e-4f);
  EXPECT_NEAR(b.getResolvedPosition()->y, 0.0f, 1e-4f);
  Vector4 at;
  b.object()->getPosition(at);
  EXPECT_NEAR(at.x, 0.0f, 1e-4f);
  EXPECT_TRUE(b.isOnGround());
  // A floor within one step (target 0.55, not beyond feet + 2 x 0.3) is
  // climbed.
  e->floor = [](const Vector4& p, float& h) {
    h = p.x < 1.0f ? 0.0f : 0.25f;
    return true;
  };
  frame(b, Vector4{2.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(b.getResolvedPosition()->x, 2.0f, 1e-3f);
  EXPECT_NEAR(b.getResolvedPosition()->y, 0.25f, 1e-4f);
}

TEST_F(EnemyMoveCollisionTest, AFirstLandingsHeightIsKeptOverAHoleWithPlacementBit0x40) {
  // The block reaches from -2 to 2 in x, so the later target at x = 10 has nothing beneath it.
  stage(Vector4{}, 4.0f, 1.0f, 4.0f);
  for (const bool keep : {true, false}) {
    // Standing, not airborne: the probe lands within 0.01.
    GroundEnemy* e = enemy(Vector4{0.0f, 0.005f, 0.0f, 0.0f});
    e->placement.flags = keep ? 0x40u : 0u;
    CharaMoveCollisionEnemy& b = single(e);
    frame(b, e->getPosition());
    ASSERT_TRUE(b.isOnGround());
    EXPECT_NEAR(b.getResolvedPosition()->y, 0.0f, 1e-4f);
    // The first landing sets bit 0x8000 and records a base floor 0.2 above the ground it found,
    // here 0 + 0.2.
    EXPECT_TRUE(e->getFlags4() & 0x8000);
    EXPECT_NEAR(e->baseFloorValue, 0.2f, 1e-4f);
    // Over the hole: the kept floor, or the fall.
    for (int i = 0; i < 3; ++i) frame(b, Vector4{10.0f, b.getResolvedPosition()->y, 0.0f, 0.0f});
    EXPECT_EQ(b.isOnGround(), keep);
    if (keep) {
      EXPECT_NEAR(b.getResolvedPosition()->y, 0.0f, 1e-4f);
    }
    EXPECT_NEAR(e->baseFloorValue, 0.2f, 1e-4f);  // never moved after the first landing
    // Released here so that the second round's body is not built while this one still exists.
    single_.reset();
  }
}

TEST_F(EnemyMoveCollisionTest, AWallBumpNearHomeRecordsTheOffsetAndMarksUnlessSwitchedOff) {
  stage(Vector4{}, 40.0f, 1.0f, 40.0f);
  // A wall 0.05 thick at x = 2, standing on the floor and 3 high. It lies between the body's start
  // at 0 and the target at 6.
  stage(Vector4{2.0f, 3.0f, 0.0f, 0.0f}, 0.05f, 3.0f, 10.0f);
  for (const bool wallMark : {false, true}) {
    GroundEnemy* e = enemy(Vector4{});
    e->placement.kind = 2;
    e->placement.homeRadius = 5.0f;
    e->placement.wallMark = wallMark ? 1 : 0;
    e->setPosition(Vector4{1.0f, 0.0f, 0.5f, 0.0f});  // the actor's own position gives the offset
    CharaMoveCollisionEnemy& b = single(e);
    // Moves the body to the origin while the actor stays at (1, 0, 0.5). The recorded offset can
    // therefore only match if it is taken from the actor.
    b.warp(Vector4{}, true);
    frame(b, Vector4{});
    frame(b, Vector4{6.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(b.hitWall());
    EXPECT_FLOAT_EQ(e->homeOffset.x, 1.0f);
    EXPECT_FLOAT_EQ(e->homeOffset.z, 0.5f);
    // The switch works in reverse: with wallMark at 1 the bump leaves bit 0x400 unset, with 0 it
    // sets it. The offset is recorded in both cases.
    EXPECT_EQ((e->getFlags5() & 0x400) != 0, !wallMark);
    single_.reset();
  }
}

TEST_F(EnemyMoveCollisionTest, WithoutAPlacementTheBodyIsLeftWhereTheStepPutIt) {
  GroundEnemy* e = enemy(Vector4{0.0f, 5.0f, 0.0f, 0.0f});
  // The null owner leaves nobody to ask for a floor or a placement. Five units up, the enemy is
  // neither grounded nor flagged as airborne.
  CharaMoveCollisionEnemy b(e, descOf(e), nullptr);
  frame(b, e->getPosition());
  EXPECT_FALSE(b.isOnGround());
  EXPECT_FALSE(e->getActorFlags() & ActorBase::kActorAirborne);
}

// ---- Multiple shapes -------------------------------------------------------------------------

TEST_F(EnemyMoveCollisionTest, TheFilesShapesAreKeptToSixtyFourWithANotice) {
  GroundEnemy* e = enemy(Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  std::string text = "[";
  // Tags run 0, 1, 2 and repeat, so entry 2 has tag 2. No height is given, which brings in the
  // default checked below.
  for (int i = 0; i < 70; ++i) text += std::string(i ? "," : "") + R"({"node_name": "Hips", "radius": 0.5, "tag": )" + std::to_string(i % 3) + "}";
  text += "]";
  CollisionDesc desc = descOf(e);
  desc.source = parse(text);
  // For this kind offset.x is the scale: a radius of 0.5 becomes 1.0 and the default height of
  // 0.01 becomes 0.02. The centre then lies half the height plus the radius up, 0.01 + 1.0.
  desc.offset = Vector4{2.0f, 0.0f, 0.0f, 0.0f};
  CharaMoveCollisionMulti multi(e, nullptr, desc, e);
  ASSERT_EQ(multi.count(), 64u);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[ERROR][damage]MoveCollisionMulti: 70 shapes, 64 kept"));
  EXPECT_FLOAT_EQ(multi.getRadius(), 1.0f);
  EXPECT_FLOAT_EQ(multi.getHeight(), 0.02f);  // a missing height is 0.01, scaled
  EXPECT_FLOAT_EQ(multi.centreHeight(), 0.01f + 1.0f);
  // 64 is the first index past the end and reads as 0.
  EXPECT_EQ(multi.radiusOf(64), 0.0f);
  // The suffix is one character, '0' plus the index: 48 + 10 is ':' and, for the shape of entry
  // 63, 48 + 63 is 'o'. It is not a decimal number.
  EXPECT_STREQ(multi.object(10)->name_, "MoveCollisionMulti:");
  EXPECT_EQ(multi.entry(63).shapeNameId, ovn::crc32String("MoveCollisionMultio"));
  EXPECT_EQ(multi.entry(2).tag, 2);
}

TEST_F(EnemyMoveCollisionTest, TagsAndTheEnableSwitchDecideWhichShapesAreInTheWorld) {
  GroundEnemy* e = enemy(Vector4{});
  CollisionDesc desc = descOf(e);
  desc.source = parse(R"([{"node_name": "Hips", "radius": 0.5, "height": 1},
                          {"node_name": "Head", "radius": 0.2, "tag": 1}, {"node_name": "Spine0", "tag": 2}])");
  desc.offset = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  CharaMoveCollisionMulti multi(e, nullptr, desc, e);
  auto on = [&](std::uint32_t i) { return multi.object(i)->enabled_; };
  // The forced-off state of tag 1 outlasts the general switch: setEnabled(true) brings back shapes
  // 0 and 2 but not shape 1. Only setTagOn(true, 1) lifts it.
  multi.setTagState(false, true, 1);  // forced off
  multi.setEnabled(false);
  EXPECT_FALSE(on(0) || on(1) || on(2));
  multi.setEnabled(true);
  EXPECT_TRUE(on(0) && on(2));
  EXPECT_FALSE(on(1));
  multi.setTagOn(true, 1);
  EXPECT_TRUE(on(1));
  multi.setTagOn(false, 2);
  EXPECT_FALSE(on(2));
  multi.setObjectFilter(2, 0x8, 0x3, 5);
  multi.setObjectFilter(3, 0, 0, 0);  // out of range: ignored
  EXPECT_EQ(multi.object(2)->mask_, 0x3u);
  EXPECT_EQ(multi.object(2)->attributes_, 5u);
}

TEST_F(EnemyMoveCollisionTest, TheMultiShapeBodyFollowsTheFloorMapAndGoesAtTheSafePoint) {
  GroundEnemy* e = enemy(Vector4{0.0f, 10.0f, 0.0f, 0.0f});
  e->floor = [](const Vector4&, float& h) {
    h = 10.0f;
    return true;
  };
  CollisionDesc desc = descOf(e);
  desc.source = parse(R"([{"node_name": "Hips", "radius": 0.5, "height": 1}, {"node_name": "Head"}])");
  desc.offset = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  // Held by the fixture's pointer rather than on the stack, so the test can choose the moment of
  // destruction and look at the world before and after the next step.
  multi_.reset(new ("moveCollision") CharaMoveCollisionMulti(e, nullptr, desc, e));
  jux::CollisionManager& world = *jux::CollisionManager::instance_;
  frame(*multi_, e->getPosition());
  EXPECT_TRUE(multi_->isOnGround());
  EXPECT_NEAR(multi_->getResolvedPosition()->y, 10.0f, 1e-4f);
  EXPECT_EQ(e->landings, 1);
  // Another body's overlap list may still name these objects: they stay
  // listed until the next step, which must not call back into the collision.
  const std::uint32_t listed = world.objectsOfKind(jux::CollisionObjectBase::kKinematic)->count();
  multi_.reset();
  EXPECT_EQ(world.objectsOfKind(jux::CollisionObjectBase::kKinematic)->count(), listed);
  world.step(kEnemyFrame);
  // The file has two shapes and each has its own kinematic object, so the step removes exactly
  // two.
  EXPECT_EQ(world.objectsOfKind(jux::CollisionObjectBase::kKinematic)->count(), listed - 2);
}

class MultiJointTest : public AnimatedModelFixture {};

TEST_F(MultiJointTest, JointShapesArePlacedEvenWhileTheBodyIsDisabled) {
  AnimatedModel& model = hero();
  // The joint matrices must be computed before update(), because the head's shape is placed from
  // them.
  model.animate(0.0f);
  model.computeJointMatrices();
  ovn::JsonDocument document;
  document.parse(R"([{"node_name": "Hips", "radius": 0.5, "height": 1},
                     {"node_name": "Head", "radius": 0.2, "offset": {"x": 0, "y": 0.25, "z": 0}},
                     {"node_name": "NoSuchJoint"}])");
  CollisionDesc desc;
  desc.source = document.root();
  desc.offset = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  // Neither an actor nor a ground owner is given; the model alone is enough to place joint shapes.
  CharaMoveCollisionMulti multi(nullptr, &model, desc, nullptr);
  multi.setEnabled(false);
  multi.update(kEnemyFrame, kEnemyFrame, Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  Vector4 first;
  Vector4 head;
  Vector4 missing;
  multi.object(0)->getPosition(first);
  multi.object(1)->getPosition(head);
  multi.object(2)->getPosition(missing);
  EXPECT_FLOAT_EQ(first.x, 0.0f);  // the disabled body does not move
  EXPECT_NEAR(head.y, 1.5f + 0.25f, 1e-4f);  // Head stands three joints of 0.5 up
  // A shape whose joint does not exist is still created and keeps its index, but it is not moved
  // from height 0.
  EXPECT_EQ(missing.y, 0.0f);
  // The frame time is recorded even though the body is disabled.
  EXPECT_EQ(multi.lastDt(), kEnemyFrame);
}

}  // namespace
}  // namespace vask::test

// Damage collisions: the single capsule standing on its owner's feet, the
// shapes of a description file (sizes, marks, levels, names), switching
// them by level and by mark, the struck shape's name reaching the target,
// and destruction through the collision world's safe point.
#include "game/chara/damage/chara_damage_collision.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// Adds the error message system to the attack fixture. It is created before the base set-up and
// destroyed after the base teardown, so notices raised at any point between have somewhere to go.
class DamageCollisionTest : public AttackFixture {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    AttackFixture::SetUp();
  }
  void TearDown() override {
    AttackFixture::TearDown();
    ovn::ErrorMessage::destroy();
  }
  // The returned element lives inside document_, which the next call replaces. Build the collision
  // from one root before parsing another text.
  const ovn::JsonElement* parse(const std::string& text) {
    document_ = std::make_unique<ovn::JsonDocument>();
    document_->parse(text.c_str());
    return document_->root();
  }
  // The x of the offset carries the scale for shapes read from a file, and y is the height offset
  // of the single capsule. The single capsule does not move sideways by x.
  CollisionDesc descOf(Fighter* f, const ovn::JsonElement* source, float scale) {
    CollisionDesc desc;
    desc.filterGroup = 0x100;
    desc.ownerRef = const_cast<CollisionOwnerRef*>(&f->getAttackOwner());
    desc.source = source;
    desc.offset = Vector4{scale, 0.25f, 0.0f, 0.0f};
    return desc;
  }
  // While an object is deferred, a switch waits in pendingEnabled_ until the world's next step, so
  // that is the value to read. Otherwise enabled_ is current.
  static bool enabled(const jux::CollisionObjectBase* o) { return o->deferred_ ? o->pendingEnabled_ : o->enabled_; }

  std::unique_ptr<ovn::JsonDocument> document_;
};

TEST_F(DamageCollisionTest, TheSingleCapsuleStandsOnItsOwnersFeet) {
  Fighter* f = fighter("F", 0, ActorBase::kCategoryHero, Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  CollisionDesc desc = descOf(f, nullptr, 1.0f);
  desc.radius = 0.5f;
  desc.height = 0.8f;
  CharaDamageCollisionNormal collision(f, desc);
  // The height given is the total one, so the cylinder is what remains after both caps: 0.8 - 2 *
  // 0.5 is negative and becomes the minimum of 0.001.
  EXPECT_NEAR(collision.shape()->getHeight(), 0.001f, 1e-6f);  // 0.8 - 1.0 is not a cylinder
  Vector4 at;
  collision.firstObject()->getPosition(at);
  EXPECT_FLOAT_EQ(at.x, 1.0f);
  // The centre is the owner's y plus the offset plus half the total height. It uses the full 0.8
  // and not the clamped cylinder, so the foot stays in place.
  EXPECT_FLOAT_EQ(at.y, 2.0f + 0.25f + 0.4f);
  EXPECT_TRUE(collision.firstObject()->deferred_);
  collision.update(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  collision.firstObject()->getPosition(at);
  EXPECT_FLOAT_EQ(at.y, 0.65f);
  collision.setActive(false);
  EXPECT_FALSE(collision.isActive());
  // A single capsule has neither level nor mark, and both lookups answer -1.
  EXPECT_EQ(collision.damageLevelOf(0), -1);
  EXPECT_EQ(collision.markOf(0), -1);

  CollisionDesc tall = desc;
  // A total of 3.0 less the two caps of 0.5 leaves a cylinder of 2.0.
  tall.height = 3.0f;
  CharaDamageCollisionNormal standing(f, tall);
  EXPECT_NEAR(standing.shape()->getHeight(), 2.0f, 1e-6f);
}

TEST_F(DamageCollisionTest, TheFilesShapesTakeTheirSizesMarksAndNames) {
  Fighter* f = fighter("F", 1, ActorBase::kCategoryEnemy, Vector4{});
  const ovn::JsonElement* root = parse(R"([
    {"node_name": "Hips", "radius": -1, "height": 1.5, "damage_lv": 2, "offset": {"x": 1, "y": 2, "z": 3}},
    {"node_name": "Head", "radius": 0.5, "height": 0, "damage_lv": -1, "mark": 3, "rot": {"x": 90},
     "rot_follow_bone": true},
    {"radius": "big", "damage_lv": 1.5, "mark": 3, "offset": {"x": 7}},
    {"node_name": "Tail", "radius": 1, "height": 1, "damage_lv": 0, "offset": {"y": 9}},
    5
  ])");
  ASSERT_NE(root, nullptr);
  CharaDamageCollisionMulti multi(f, nullptr, descOf(f, root, 2.0f));
  // The array has five elements, but the bare 5 is not an object and gives no shape.
  ASSERT_EQ(multi.count(), 4u);
  // The scale of 2 applies to sizes and offsets: height 1.5 becomes 3 and z 3 becomes 6. A
  // negative radius, a zero height and a radius that is not a number all come out as 0.02 here.
  EXPECT_FLOAT_EQ(multi.entry(0).radius, 0.02f);
  EXPECT_FLOAT_EQ(multi.entry(0).height, 3.0f);
  EXPECT_FLOAT_EQ(multi.entry(0).offset.z, 6.0f);
  EXPECT_EQ(multi.entry(0).nodeId, ovn::crc32String("Hips"));
  EXPECT_EQ(multi.entry(0).mark, -1);
  EXPECT_FLOAT_EQ(multi.entry(1).height, 0.02f);
  EXPECT_NEAR(multi.entry(1).rotation.x, 1.5707964f, 1e-5f);
  EXPECT_EQ(multi.entry(1).rotFollowBone, 1);
  EXPECT_FLOAT_EQ(multi.entry(2).radius, 0.02f);  // not a number
  EXPECT_EQ(multi.entry(2).damageLevel, 0);       // not an integer
  EXPECT_EQ(multi.entry(2).nodeId, 0u);
  EXPECT_NEAR(multi.shape(1)->getHeight(), 0.02f, 1e-6f);  // the caps come on top

  // Each shape is named by its position in the set, and the CRC of that name is the id by which
  // its mark and level are looked up.
  const std::uint32_t third = ovn::crc32String("DamageCollisionMulti2");
  EXPECT_STREQ(multi.object(2)->name_, "DamageCollisionMulti2");
  EXPECT_EQ(multi.entry(2).shapeNameId, third);
  EXPECT_EQ(multi.markOf(third), 3);
  EXPECT_EQ(multi.damageLevelOf(multi.entry(0).shapeNameId), 2);
  EXPECT_EQ(multi.markOf(multi.entry(0).shapeNameId), -1);
  // An unknown id answers -1, the same as a shape without a mark, so -1 alone does not tell the
  // two apart.
  EXPECT_EQ(multi.damageLevelOf(0x1234), -1);
  EXPECT_FLOAT_EQ(multi.offsetOfMark(-1).y, 18.0f);  // the last shape without a mark
  // Shapes 1 and 2 both have mark 3, and the later one answers: 7 * 2 = 14.
  EXPECT_FLOAT_EQ(multi.offsetOfMark(3).x, 14.0f);
  // The offset is stored as given, without the scale: y is 1 afterwards, not 2.
  multi.setOffsetOfMark(3, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(multi.entry(1).offset.y, 1.0f);

  multi.setActive(false);
  // Turns on the shapes of level 2 and level 0, but leaves the one of level -1 off.
  multi.setActiveByLevel(true, false);
  EXPECT_TRUE(enabled(multi.object(0)));
  EXPECT_FALSE(enabled(multi.object(1)));
  EXPECT_TRUE(enabled(multi.object(3)));
  // Switching off by mark outlasts the general switch: setActive(true) does not bring shapes 1 and
  // 2 back, and it takes another switch by mark to do so.
  multi.setActiveByMark(3, false);
  multi.setActive(true);
  EXPECT_FALSE(enabled(multi.object(1)));
  EXPECT_FALSE(enabled(multi.object(2)));
  EXPECT_TRUE(multi.isActive());
  multi.setActiveByMark(3, true);
  EXPECT_TRUE(enabled(multi.object(2)));
}

TEST_F(DamageCollisionTest, ABadFileGivesNoShapesAndAtMost64) {
  Fighter* f = fighter("F", 1, ActorBase::kCategoryEnemy, Vector4{});
  // The root must be an array. A single object gives an empty set, as does having no source, and
  // an empty set has no first object and is not active.
  CharaDamageCollisionMulti none(f, nullptr, descOf(f, parse(R"({"radius": 1})"), 1.0f));
  EXPECT_EQ(none.count(), 0u);
  EXPECT_EQ(none.firstObject(), nullptr);
  EXPECT_FALSE(none.isActive());
  CharaDamageCollisionMulti missing(f, nullptr, descOf(f, nullptr, 1.0f));
  EXPECT_EQ(missing.count(), 0u);

  std::string many = "[";
  // Builds 70 equal shapes, six more than the set accepts.
  for (int i = 0; i < 70; ++i) many += std::string(i ? "," : "") + R"({"radius": 1, "height": 1})";
  many += "]";
  CharaDamageCollisionMulti capped(f, nullptr, descOf(f, parse(many), 1.0f));
  EXPECT_EQ(capped.count(), 64u);
  EXPECT_EQ(ovn::test::countErrorNotices("[ERROR][damage]DamageCollisionMulti", true), 1);
}

TEST_F(DamageCollisionTest, HitResolutionNamesTheStruckShape) {
  Fighter* hero = fighter("HERO", 0, ActorBase::kCategoryHero, Vector4{});
  Fighter* enemy = fighter("ENEMY", 1, ActorBase::kCategoryEnemy, Vector4{});
  const ovn::JsonElement* root = parse(R"([{"radius": 1, "height": 1}, {"radius": 1, "height": 1},
                                           {"radius": 1, "height": 1, "mark": 5}])");
  std::unique_ptr<CharaDamageCollisionMulti> multi(
      new ("damageCollision") CharaDamageCollisionMulti(enemy, nullptr, descOf(enemy, root, 1.0f)));
  multi->setActive(false);
  // All three shapes lie in the same place. Leaving just the marked one on means that the name
  // reported for the hit can come from index 2 alone.
  multi->setActiveByMark(5, true);
  physics();  // the deferred switches apply
  AttackRequest r = requestOf(*hero, 0, 0.5f);
  hero->getAttackSet().startAttack(r, true);
  physics();
  hero->getAttackSet().list().checkHits();
  ASSERT_EQ(enemy->taken.size(), 1u);
  EXPECT_EQ(enemy->taken[0].shapeNameId, ovn::crc32String("DamageCollisionMulti2"));

  // Destroyed: the world deletes the objects at its next step.
  multi.reset();
  physics();
  // One step after the set is gone, its three objects must have left the world too. Any that
  // stayed would raise this count.
  EXPECT_EQ(jux::CollisionManager::instance_->objectsOfKind(0)->count(), 1024u);
}

}  // namespace
}  // namespace vask::test

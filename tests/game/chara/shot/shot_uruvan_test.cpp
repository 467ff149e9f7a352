// The weapon volley over real pooled weapon models of 21 and 59 joints:
// weapon counts by density, flights written into the joints, the end that
// waits for the weapons in flight, and the model's return.
#include "game/chara/shot/shot_uruvan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/core/error_message.h"
#include "game/chara/shot/shot_launcher.h"
#include "tests/game/chara/shot/shot_fixture.h"
#include "tests/game/chara/shot/shot_model_files.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;
using Weapon = Shot_Uruvan::VolleyWeapon;

constexpr float kVolleyFrame = 1.0f / 30.0f;

class ShotUruvanTest : public ShotFixture {
protected:
  void SetUp() override {
    ShotFixture::SetUp();
    ShotParameterDB::setModelSource(&JointedShotModelSource::instance());
    // Each model has two joints more than the weapons it carries: 21 for 19 weapons and 59 for 57.
    addResolvedFile("ch008_w32_00.mdl", jointedShotModel(21));
    addResolvedFile("ch008_w33_00.mdl", jointedShotModel(59));
  }
  void TearDown() override {
    ShotFixture::TearDown();
    ShotParameterDB::setModelSource(nullptr);
  }
  // Volley rows of radius r and density d (depth 4), with pooled models.
  bool load(std::int32_t models) {
    // Makes rows that differ in radius and density alone; the lifetime of 0.5 s is 15 frames.
    auto volley = [](const char* name, float radius, float density) {
      ShotRowFields f{.name = name, .kind = 5, .speed = 2.0f, .lifetime = 0.5f, .hitCount = -1};
      f.kindParams[0] = 4.0f;
      f.kindParams[1] = radius;
      f.kindParams[2] = density;
      return shotRowOf(f);
    };
    // The first three rows lie at and around the threshold of 20: 15 x 0.1 x 4 x pi = 18.8 and 16
    // x 0.1 x 4 x pi = 20.1. The last two feed the count values that an integer cannot hold.
    std::vector<ovn::test::DbRecord> rows{volley("POINT", 0.0f, 100.0f), volley("SPARSE", 2.0f, 15.0f),
                                          volley("DENSE", 2.0f, 16.0f), volley("NAN", NAN, NAN),
                                          volley("HUGE", 1e30f, 1e30f)};
    // These rows are not launched; they put the two weapon models in the pool, or leave it without
    // them when models is 0.
    if (models > 0) {
      rows.push_back(shotRowOf({.name = "FEW", .flightModel = "ch008_w32_00.mdl", .modelCount = models}));
      rows.push_back(shotRowOf({.name = "MANY", .flightModel = "ch008_w33_00.mdl", .modelCount = models}));
    }
    return loadShots(rows);
  }
  Shot_Uruvan* launch(const char* name) {
    return dynamic_cast<Shot_Uruvan*>(launchShot(request(name, Vector4{0.0f, 1.0f, 0.0f, 0.0f})));
  }
  static const jux::animation::JointTransform* joint(const Shot_Uruvan* shot, std::int32_t j) {
    AnimatedModel* m = shotModel(shot->getGateModelId());
    jux::animation::AnimationController* c = m ? m->controller() : nullptr;
    // A joint is reached through its track in the controller. Null means that the shot has no
    // model or the model no controller.
    return c ? c->getJointMotion(c->trackOfJoint(j)) : nullptr;
  }
  static std::int32_t modelsInUse() {
    std::int32_t n = 0;
    const auto& pool = ShotParameterDB::instance().pool();
    // Counts whatever is in use, which is enough here because the volley rows ask for no flight
    // model.
    for (std::uint32_t i = 0; i < pool.count(); ++i) n += pool[i].inUse ? 1 : 0;
    return n;
  }
};

TEST_F(ShotUruvanTest, NineteenWeaponsUnderTwentyByDensityAndFiftySevenFromTwentyOn) {
  ASSERT_TRUE(load(3));
  struct Case {
    const char* name;
    std::int32_t weapons;  // density x 0.1 x r^2 x pi: 0, 18.8, 20.1, not a number, huge
  };
  for (const Case& c : {Case{"POINT", 19}, Case{"SPARSE", 19}, Case{"DENSE", 57}, Case{"NAN", 19},
                        Case{"HUGE", 57}}) {
    Shot_Uruvan* shot = launch(c.name);
    ASSERT_NE(shot, nullptr) << c.name;
    EXPECT_EQ(shot->getType(), 12);
    // The weapons and their model are set up in the shot's first frame, not at launch.
    frame(kVolleyFrame);
    EXPECT_EQ(shot->getWeaponCount(), c.weapons) << c.name;
    ASSERT_EQ(shot->getWeapons().count(), static_cast<std::uint32_t>(c.weapons)) << c.name;
    EXPECT_NE(shot->getGateModelId(), 0u) << c.name;
    for (const Weapon& w : shot->getWeapons()) {
      // Also holds for the rows with no number or a huge one, whose radius must not get into the
      // positions unchecked.
      EXPECT_TRUE(std::isfinite(w.start.x) && std::isfinite(w.target.z)) << c.name;
      EXPECT_GE(w.speed, 3.0f);
      EXPECT_LE(w.speed, 15.0f);
    }
    // Radius 0: every weapon starts at the disc's centre.
    if (c.name == std::string("POINT")) {
      for (const Weapon& w : shot->getWeapons()) EXPECT_EQ(ovn::math::vectorLength3(w.start), 0.0f);
    }
    // Ending each volley before the next returns its model, so the cases do not use up the pool
    // between them.
    shot->vanish();
    frame(kVolleyFrame);
  }
}

TEST_F(ShotUruvanTest, WeaponsFlyInTheirJointsAndTheEndWaitsForTheLastToArriveThenGivesTheModelBack) {
  ASSERT_TRUE(load(1));
  Shot_Uruvan* shot = launch("SPARSE");
  ASSERT_NE(shot, nullptr);
  frame(kVolleyFrame);
  AnimatedModel* m = shotModel(shot->getGateModelId());
  ASSERT_NE(m, nullptr);
  // While this is on, the joints take the positions the shot writes into them.
  EXPECT_TRUE(m->isJointOverride());
  for (int f = 0; f < 10; ++f) frame(kVolleyFrame);
  // A weapon under way stands in its joint where its flight has got to.
  bool checked = false;
  for (const Weapon& w : shot->getWeapons()) {
    // Weapons that are still waiting or have not set off have no flight to compare.
    if (w.delay < 0.0f || w.progress <= 0.0f) continue;
    const jux::animation::JointTransform* entry = joint(shot, w.joint);
    ASSERT_NE(entry, nullptr);
    // A weapon's progress moves on after its joint is written, so the joint shows the step before.
    // At speed 3 a frame adds 0.1: with progress 0.3 the joint stands at 0.2 of the way.
    const float previous = w.progress - kVolleyFrame * w.speed;
    const Vector4 c = w.start + (w.target - w.start) * previous;
    EXPECT_NEAR(entry->translation.x, c.x, 1e-4f);
    EXPECT_NEAR(entry->translation.z, c.z, 1e-4f);
    checked = true;
  }
  // Fails if every weapon was skipped above.
  EXPECT_TRUE(checked);
  // The 0.5 s lifetime is over, but weapons are still in flight: the shot
  // waits, starting no new flight, and ends once the slowest has arrived.
  for (int f = 0; f < 6; ++f) frame(kVolleyFrame);
  // Seventeen frames are about 0.57 s, past the lifetime, yet the shot is still there.
  ASSERT_TRUE(listed(shot));
  int frames = 0;
  // The slowest weapon, at speed 3, needs a third of a second or 10 frames, so 20 is a generous
  // limit that also keeps a stuck shot from looping for ever.
  while (listed(shot) && frames < 20) {
    for (const Weapon& w : shot->getWeapons()) EXPECT_TRUE(w.stopping);
    frame(kVolleyFrame);
    ++frames;
  }
  EXPECT_FALSE(listed(shot));
  EXPECT_GT(frames, 0);
  // The model belongs to the pool and outlives the shot, so it can be asked after the end; the
  // next user must not inherit the override.
  EXPECT_FALSE(m->isJointOverride());
  EXPECT_EQ(modelsInUse(), 0);
}

TEST_F(ShotUruvanTest, WithoutAWeaponModelTheVolleyNotesItAndEndsByItsLifetime) {
  ASSERT_TRUE(load(0));
  Shot_Uruvan* shot = launch("SPARSE");
  ASSERT_NE(shot, nullptr);
  frame(kVolleyFrame);
  EXPECT_EQ(shot->getGateModelId(), 0u);
  bool noted = false;
  const ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_;
  // Without a message list the loop does not run and noted stays false.
  for (std::uint64_t i = 0; notices && i < notices->count(); ++i) {
    // The message names the smaller model because this density gives 19 weapons.
    noted = noted || notices->entry(i)->equals("[ERROR][Shot_Uruvan]Can't Get Model Index: ch008_w32_00.mdl");
  }
  EXPECT_TRUE(noted);
  // With the first frame this makes 0.7 s; no weapon is in flight to delay the end.
  for (int f = 0; f < 20; ++f) frame(kVolleyFrame);
  EXPECT_FALSE(listed(shot));
}

}  // namespace
}  // namespace vask::test

// The 3D cut scene's screen-wide actors: the controller actor's motor
// powers through the vibration task, the global actor's placement, its
// effects and negative-positive effect, and the light-data actor's light
// set and IBL pair (their names, loads, switching and delayed release).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/app/root_task.h"
#include "engine/core/relaxed_access.h"
#include "engine/input/controller.h"
#include "engine/render/config/render_config.h"
#include "game/event/event3d/event3d_actor_global.h"
#include "game/event/event3d/event3d_actor_shibl.h"
#include "game/resource/ibl_data_loader.h"
#include "game/resource/sh_light_data.h"
#include "game/ui/delay_delete_task.h"
#include "game/ui/vibration_control_task.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/game/resource/light_data_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/sh_light_image_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Requests are only collected; update() picks the strongest per motor and hands it to the
// vibration task. Clearing and giving back, by contrast, reach the motors without waiting for an
// update.
TEST(Event3dActorController, AFramesStrongestRequestIsAppliedOnceAndClearedMotorsStop) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ovn::Controller::create();
  VibrationControlTask* vibration = VibrationControlTask::createInstance(&root);
  ASSERT_NE(vibration, nullptr);
  vibration->setEnabled(true);
  const auto pad = static_cast<std::int32_t>(ovn::Controller::getInstance()->getCurrentPad());
  const auto motors = [&] {
    return std::to_string(vibration->motorPower(pad, 0)) + " " + std::to_string(vibration->motorPower(pad, 1));
  };

  Event3dActorController actor(nullptr);
  actor.requestVibration(0, 0.3f);
  // The largest request wins, not the last: 0.7 beats the later 0.5, and 0.7 * 255 = 178.5 is cut
  // to 178. Motor 1 asks for 1.5 and is held to 255.
  actor.requestVibration(0, 0.7f);
  actor.requestVibration(0, 0.5f);
  actor.requestVibration(1, 1.5f);
  actor.requestVibration(2, 1.0f);  // no such motor
  EXPECT_EQ(motors(), "0 0");       // nothing before the update
  actor.update(0.0f);
  EXPECT_EQ(motors(), "178 255");
  // No request since: the motors stay as they were set.
  actor.requestVibration(0, -1.0f);
  actor.update(0.0f);
  EXPECT_EQ(motors(), "178 255");
  actor.requestVibration(1, 0.2f);
  // No update lies between this call and the check. Both motors read zero, so motor 0 loses its
  // 178 as well.
  actor.clearVibration(1);
  EXPECT_EQ(motors(), "0 0");
  // With the player's setting off the task leaves the motors alone.
  vibration->setEnabled(false);
  actor.requestVibration(0, 1.0f);
  actor.update(0.0f);
  EXPECT_EQ(motors(), "0 0");
  vibration->setEnabled(true);
  actor.requestVibration(0, 1.0f);
  actor.update(0.0f);
  // Giving the actor back must also stop motors that an update has just started, or they would go
  // on running after the scene.
  actor.giveBack();
  EXPECT_EQ(motors(), "0 0");

  // The vibration task is a child of root and goes first, while the controller still exists.
  root.destroyChildren();
  ovn::Controller::destroy();
}

// The order matters: 1e30 * 255 does not fit an integer, and converting such a float is undefined
// in C++, so the range is applied to the float first. Truncation then gives 0.3 * 255 = 76.5 as
// 76. NaN compares false with everything and has to end at a fixed value too, here 255, while
// negative infinity ends at 0.
TEST(Event3dActorController, PowersAreHeldToTheMotorRangeBeforeTruncation) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<float, int> cases[] = {{0.0f, 0},  {0.3f, 76},  {0.7f, 178}, {1.0f, 255}, {1.5f, 255},
                                         {-0.5f, 0}, {1e30f, 255}, {-inf, 0},   {nan, 255}};
  for (const auto& [power, value] : cases) EXPECT_EQ(Event3dActorController::motorValue(power), value) << power;
}

TEST(Event3dGlobal, KeepsItsPlacementAndSwitchesTheNegativePositiveEffect) {
  Event3dGlobal global(nullptr);
  // Without an effect pool no effect plays.
  EXPECT_EQ(global.playEffect("ef_glow.efp", Vector4{}, Vector4{}, 1.0f, false, 0.0f), -1);
  global.begin(Vector4{1.0f, 2.0f, 3.0f, 1.0f}, Vector4{0.0f, 0.5f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(global.placementPosition().z, 3.0f);
  EXPECT_FLOAT_EQ(global.placementRotation().y, 0.5f);

  // This call must not count as the first one either. If it did, the later restore would have no
  // 0.25 to put back.
  global.setNegaPosi(0.8f);  // without the render settings: nothing
  ovn::RenderConfig::create();
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  ASSERT_NE(config, nullptr);
  ovn::writeSetting(config->negaPosiWeight, 0.25f);
  // Handed every frame: the amount before the first is the one put back.
  global.setNegaPosi(0.5f);
  global.setNegaPosi(0.8f);
  EXPECT_FLOAT_EQ(ovn::readSetting(config->negaPosiWeight), 0.8f);
  EXPECT_TRUE(ovn::readSetting(config->negaPosiEnable));
  global.restoreNegaPosi();
  EXPECT_FLOAT_EQ(ovn::readSetting(config->negaPosiWeight), 0.25f);
  // Restoring also switches the effect off, although the weight it puts back is not zero.
  EXPECT_FALSE(ovn::readSetting(config->negaPosiEnable));
  ovn::RenderConfig::destroy();
}

class Event3dGlobalEffectTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override { setUpPool(); }
  void TearDown() override { tearDownPool(); }
};

TEST_F(Event3dGlobalEffectTest, ItsEffectsArePlacedAtItsLastBeginAndTurnedByItsAngles) {
  // The table names just this one effect, which is why ev_none.efp is answered with -1 at the end.
  writeTables({effectTable("EvScene", {ovn::test::KeyedCell::string("ev_spark.efp")})});
  EffectPool* pool = boot();
  ASSERT_NE(pool, nullptr);
  addLoaded(*pool, "EvScene");
  Event3dGlobal global(nullptr);
  global.begin(Vector4{1.0f, 2.0f, 3.0f, 1.0f}, Vector4{0.0f, 0.5f, 0.0f, 0.0f});
  // The second begin() replaces the first placement entirely; the checks below would see 1 and 3
  // instead of 4 and -2 if the first were kept.
  global.begin(Vector4{4.0f, 0.0f, -2.0f, 1.0f}, Vector4{0.0f, 3.14159265f, 0.0f, 0.0f});
  const ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // Plays the effect and looks up its request under the global actor as owner. The result is null
  // when the play is refused or no request is found, so callers must assert it before reading
  // fields.
  const auto placed = [&](const Vector4& at, const Vector4& turn) {
    const std::int32_t id = global.playEffect("ev_spark.efp", at, turn, 1.5f, true, 0.0f);
    const ovn::EffectPlayRequest* request = id >= 0 ? effects->findRequest(&global, id) : nullptr;
    EXPECT_NE(request, nullptr);
    return request;
  };
  const ovn::EffectPlayRequest* still = placed(Vector4{}, Vector4{});
  ASSERT_NE(still, nullptr);
  EXPECT_FLOAT_EQ(still->position[0], 4.0f);
  EXPECT_FLOAT_EQ(still->position[2], -2.0f);
  EXPECT_FLOAT_EQ(still->rotation[1], 3.14159265f);
  EXPECT_FLOAT_EQ(still->scale, 1.5f);
  // Half a turn about y sends an offset along x the other way.
  const ovn::EffectPlayRequest* offset = placed(Vector4{1.0f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, 0.25f, 0.0f, 0.0f});
  ASSERT_NE(offset, nullptr);
  // The offset (1, 0, 0) turns into (-1, 0, 0), and 4 - 1 = 3. The position is compared with a
  // tolerance because the sine of a float pi is not exactly zero. The angles, unlike the offset,
  // are simply added.
  EXPECT_NEAR(offset->position[0], 3.0f, 1e-5f);
  EXPECT_NEAR(offset->position[2], -2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(offset->rotation[1], 3.14159265f + 0.25f);
  EXPECT_EQ(global.playEffect("ev_none.efp", Vector4{}, Vector4{}, 1.0f, false, 0.0f), -1);
}

// The rename cuts at most four characters from the dot on and then appends .mds. "b.abcd" loses
// ".abc" and keeps the d, giving "bd.mds"; "c.x" has only two characters to lose. The dot is
// looked for after the last slash or backslash, so the one in "dir.v2/file" does not count. A name
// without a dot is returned unchanged, and null gives an empty string.
TEST(Event3dActorSHIBL, TheIblRenameWorksOnTheFileNameOnlyAndNeverPastItsEnd) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.dds", "a.mds"},         {"b.abcd", "bd.mds"},   {"noext", "noext"},
      {"c.x", "c.mds"},           {"c.", "c.mds"},        {".dds", ".mds"},
      {"ibl/spe.tga", "ibl/spe.mds"}, {"dir.v2/file", "dir.v2/file"}, {"dir.v2\\tex.dds", "dir.v2\\tex.mds"},
      {"", ""},                   {nullptr, ""},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_STREQ(event3dIblTextureName(name).c_str(), expected) << (name ? name : "(null)");
  }
}

// The actor's loads over memory files and a started graphics device.
class Event3dActorSHIBLTest : public test::LightDataTest {
protected:
  void SetUp() override {
    test::LightDataTest::SetUp();
    ovn::test::SHProbeBlockSpec grid;
    grid.kind = 2;
    grid.cells[0] = grid.cells[1] = grid.cells[2] = 1;
    // The probe list must hold exactly as many probes as the grid's cells call for, so the count
    // is asked for rather than written out.
    for (std::uint64_t k = 0; k < ovn::test::shProbeCount(grid); ++k) {
      const std::vector<float> probe = ovn::test::shConstantProbe(0.5f, 0.5f, 0.5f);
      grid.probes.insert(grid.probes.end(), probe.begin(), probe.end());
    }
    ovn::test::SHVolumeSpec volume;
    volume.blocks.push_back(grid);
    addFile("shdata/ev_light.shlt", ovn::test::writeSHLightImage({volume}));
    // The textures are stored under .mds names only. The tests ask for .dds or .tga, so a pair can
    // load only if the actor has renamed both.
    addFile("ibl/ev_spe.mds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
    addFile("ibl/ev_irr.mds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
  }
  // Starts the load and drives the loader until the actor is done. The cap of 1000 passes turns a
  // stuck load into a failed assertion instead of an endless loop. True means only that nothing is
  // pending, so callers check the pointers themselves.
  bool loadAll(Event3dActorSHIBL& actor) {
    actor.load();
    for (int pass = 0; pass < 1000 && actor.isLoading(); ++pass) loader_->update();
    return !actor.isLoading();
  }
};

TEST_F(Event3dActorSHIBLTest, TheLightSetNeedsOnlyItsFileTheIblPairBothOthers) {
  Event3dActorSHIBL lightOnly(nullptr, "shdata/ev_light.shlt", "ibl/ev_spe.dds", nullptr);
  ASSERT_TRUE(loadAll(lightOnly));
  ASSERT_NE(lightOnly.shLight(), nullptr);
  EXPECT_EQ(lightOnly.ibl(), nullptr);
  EXPECT_STREQ(lightOnly.file(2).c_str(), "ibl/ev_spe.dds");  // not renamed without a pair

  Event3dActorSHIBL both(nullptr, "shdata/ev_light.shlt", "ibl/ev_spe.tga", "ibl/ev_irr.dds");
  ASSERT_TRUE(loadAll(both));
  ASSERT_TRUE(both.shLight() && both.ibl());
  EXPECT_STREQ(both.file(2).c_str(), "ibl/ev_spe.mds");
  EXPECT_STREQ(both.file(3).c_str(), "ibl/ev_irr.mds");
  EXPECT_TRUE(both.ibl()->isReady());
  // Loading alone switches nothing on; that is left to begin(), and end() undoes it.
  EXPECT_FALSE(both.shLight()->isEnabled());
  EXPECT_FALSE(both.ibl()->isActive());
  // A second sequence of the same files shares it; the renamed names are
  // the actor's own.
  EXPECT_TRUE(both.matches("SH_IBL", nullptr, "shdata/ev_light.shlt", "ibl/ev_spe.mds", "ibl/ev_irr.mds", 0));

  both.begin(Vector4{4.0f, 0.0f, -2.0f, 1.0f}, Vector4{});
  EXPECT_TRUE(both.shLight()->isEnabled());
  EXPECT_TRUE(both.ibl()->isActive());
  EXPECT_FLOAT_EQ(both.ibl()->areaSize().x, 1000.0f);
  // The position given to begin() becomes the translation of the pair's area, so the area follows
  // the actor's placement.
  EXPECT_FLOAT_EQ(both.ibl()->areaMatrix().row[3].x, 4.0f);
  EXPECT_FLOAT_EQ(both.ibl()->areaMatrix().row[3].z, -2.0f);
  both.end(true);
  EXPECT_FALSE(both.shLight()->isEnabled());
  EXPECT_FALSE(both.ibl()->isActive());

  // The two halves are independent in the other direction too: a null light file leaves the light
  // set out but does not hold back the pair.
  Event3dActorSHIBL noFile(nullptr, nullptr, "ibl/ev_spe.dds", "ibl/ev_irr.dds");
  ASSERT_TRUE(loadAll(noFile));
  EXPECT_EQ(noFile.shLight(), nullptr);
  EXPECT_NE(noFile.ibl(), nullptr);
}

TEST_F(Event3dActorSHIBLTest, LowQualityModelLoadsNothing) {
  setLowQualityModel(true);
  Event3dActorSHIBL actor(nullptr, "shdata/ev_light.shlt", "ibl/ev_spe.dds", "ibl/ev_irr.dds");
  actor.load();
  EXPECT_FALSE(actor.isLoading());
  EXPECT_EQ(actor.shLight(), nullptr);
  EXPECT_EQ(actor.ibl(), nullptr);
  // Neither object exists here, so begin() and end() have to cope with null pointers. The name
  // checked afterwards shows that the rename is skipped as well.
  actor.begin(Vector4{}, Vector4{});
  actor.end(false);
  EXPECT_STREQ(actor.file(2).c_str(), "ibl/ev_spe.dds");
}

TEST_F(Event3dActorSHIBLTest, ReleasedLoadersLiveUntilTheTreeDeletesTheirTasks) {
  // The root has to exist before the release, since the tasks that hold the released loaders are
  // looked for among its children.
  ovn::RootTask* root = ovn::RootTask::create();
  ASSERT_NE(root, nullptr);
  Event3dActorSHIBL actor(nullptr, "shdata/ev_light.shlt", "ibl/ev_spe.dds", "ibl/ev_irr.dds");
  ASSERT_TRUE(loadAll(actor));
  // Both are switched on first, so that finding them off after the release proves that release()
  // did it.
  actor.begin(Vector4{}, Vector4{});
  // The addresses are taken now because the getters answer null after the release. They are only
  // compared later, never followed.
  const void* lightObject = actor.shLight();
  const void* pairObject = actor.ibl();
  actor.release();
  EXPECT_EQ(actor.shLight(), nullptr);
  EXPECT_EQ(actor.ibl(), nullptr);
  ovn::WeakHandle held[2];
  std::uint32_t count = 0;
  // Collects a weak handle from each deleting task, skipping other children and stopping at two so
  // the array is not overrun. Weak handles are needed because a strong one would itself keep the
  // objects alive and spoil the last check.
  for (ovn::TaskBase* task = root->firstChild(); task; task = task->nextSibling()) {
    const auto* deleter = dynamic_cast<const DelayDeleteTask*>(task);
    if (!deleter || count == 2) continue;
    static_cast<const ovn::SharedRef*>(deleter->object())->weakHandle(held[count++]);
  }
  ASSERT_EQ(count, 2u);
  // The light set is handed over before the pair, and the children are met in that order.
  EXPECT_EQ(held[0].object(), lightObject);
  EXPECT_EQ(held[1].object(), pairObject);
  EXPECT_TRUE(held[0].isAlive() && held[1].isAlive());
  EXPECT_FALSE(held[0].get<SHLightData>()->isEnabled());
  EXPECT_FALSE(held[1].get<IBLDataLoader>()->isActive());
  // Destroying the tree deletes the waiting tasks and with them the last hold on both loaders.
  root->destroyNow();
  EXPECT_FALSE(held[0].isAlive() || held[1].isAlive());
}

}  // namespace
}  // namespace vask

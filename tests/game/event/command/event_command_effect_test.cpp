// The effect commands over the EventEffect sub-task and the effect
// manager: one package entry per key shared by plays and stops, the
// default key of the whole event name and id, event-local and kept
// effects, the 2D forms' rotation and scale, the curve, the sub-task's
// checks, the accessory messages and the debug print's text check.
#include "game/event/command/event_command_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/resource_path_resolver.h"
#include "engine/effect/effect_manager.h"
#include "game/event/command/event_command_debug.h"
#include "game/event/subtask/event_effect.h"
#include "tests/game/event/command/media_command_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

class EffectCommandTest : public MediaCommandTest {
protected:
  void SetUp() override {
    MediaCommandTest::SetUp();
    ovn::EffectManager::create(64, 256, 64, false);
    for (const char* name : {"fx_a", "fx_b"}) {
      const std::string path = std::string("resource/common/efp/") + name + ".efp";
      static const char kPackage[] = {'E', 'F', 'P'};
      platform::file::addMemoryFile(path.c_str(), kPackage, sizeof kPackage);
    }
    // Not listed with the manager (no stage is prepared): the test steps it.
    effects_ = EventEffect::setTask();
    ASSERT_NE(effects_, nullptr);
    effects_->startNow();
  }
  void TearDown() override {
    if (EventEffect* effects = EventEffect::getInstance()) effects->finish();
    EventEffect::destroyInstance();
    ovn::EffectManager::destroyInstance();
    ovn::Loader::setPathResolver(nullptr);
    MediaCommandTest::TearDown();
  }
  // The packages are found where the game's resolver places them (the
  // event scripts are not).
  void onEventsLoaded() override {
    ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
  }
  // The event started and its packages loaded: it holds its commands until
  // then, so they start in the frames that follow.
  void start(const std::string& body) {
    play(body, 0.0f);
    frame(0.0f);
    frame(0.0f);
  }
  const ovn::EffectPlayRequest* request(std::int32_t index) const {
    const EffectData* data = effects_->package(index);
    return data ? ovn::EffectManager::getInstance()->findRequest(effects_, data->serial) : nullptr;
  }
  std::int32_t indexOf(const char* key) const {
    return effects_->findIndex(static_cast<std::int32_t>(ovn::crc32String(key)));
  }

  EventEffect* effects_ = nullptr;
};

TEST_F(EffectCommandTest, PlaysUnderOneKeyShareOneEntryAndOneStop) {
  start("effect_startEffect('fx_a', 'glow', false, {1, 2, 3}, {0, 0, 0}, 2.0, 0)" + at(1) +
       "effect_startEffect2('fx_a', 'glow', {4, 5, 6}, {0, 0, 0}, 1.0, 0)" + at(2) +
       "effect_startEffect2('fx_b', 'other', {0, 0, 0}, {0, 0, 0}, 1.0, 1)" + at(3) + "effect_stopEffect('glow', true)" +
       at(4, 0.5f));
  ASSERT_EQ(effects_->packageCount(), 2u);
  const std::int32_t glow = indexOf("glow");
  ASSERT_GE(glow, 0);
  ASSERT_NE(request(glow), nullptr);  // both plays, under the package's one serial
  EXPECT_EQ(effects_->package(glow)->keep, 1);  // startEffect2 with 0 keeps it
  EXPECT_EQ(effects_->package(indexOf("other"))->keep, 0);
  for (int i = 0; i < 3; ++i) frame(0.25f);
  EXPECT_EQ(request(glow), nullptr);
  EXPECT_NE(request(indexOf("other")), nullptr);
  // The end of the event mode: what is not kept goes.
  effects_->releaseUnkept();
  EXPECT_EQ(effects_->packageCount(), 1u);
  EXPECT_EQ(indexOf("glow"), 0);
}

TEST_F(EffectCommandTest, EmptyKeysMeetOnlyUnderTheSameEventNameAndId) {
  EXPECT_EQ(EventCommandEffectKeyed::defaultKey("ev_media", 3), ovn::crc32String("ev_media_3"));
  // Two long names alike in their first 60 characters are two keys.
  const std::string stem(60, 'e');
  EXPECT_NE(EventCommandEffectKeyed::defaultKey((stem + "_one").c_str(), 1),
            EventCommandEffectKeyed::defaultKey((stem + "_two").c_str(), 1));

  start("effect_startEffect2('fx_a', '', {0, 0, 0}, {0, 0, 0}, 1.0, 1)" + at(3) +
       "effect_stopEffect('', true)" + at(4, 0.5f) + "effect_stopEffect('', true)" + at(3, 0.5f));
  ASSERT_EQ(effects_->packageCount(), 1u);
  EXPECT_EQ(effects_->package(0)->key, static_cast<std::int32_t>(ovn::crc32String("ev_media_3")));
  ASSERT_NE(request(0), nullptr);
  frame(0.25f);
  frame(0.25f);
  frame(0.25f);
  EXPECT_EQ(request(0), nullptr);  // stopped by the stop of id 3 only
}

TEST_F(EffectCommandTest, AnEventLocalEffectFadesAtASkipAndALastingOneStarts) {
  start("effect_startEffect('fx_a', 'local', false, {0, 0, 0}, {0, 0, 0}, 1.0, 0)" + at(1, 0.0f, 5.0f) +
       "effect_startEffect2('fx_b', 'lasting', {0, 0, 0}, {0, 0, 0}, 1.0, 0)" + at(2, 5.0f) +
       "effect_startEffect2D('fx_b', {0, 0, 0}, {0, 0, 0}, 1.0, 'screen', false)" + at(3, 5.0f));
  ASSERT_NE(request(indexOf("local")), nullptr);
  EXPECT_EQ(request(indexOf("lasting")), nullptr);
  task("ev_media")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(0.25f);
  // A soft stop lets the particles live out: the request is marked, not gone.
  const ovn::EffectPlayRequest* local = request(indexOf("local"));
  EXPECT_TRUE(local == nullptr || local->currentFrame == ovn::EffectPlayRequest::kExpiring);
  EXPECT_NE(request(indexOf("lasting")), nullptr);
  EXPECT_EQ(effects_->package(indexOf("lasting"))->keep, 1);
}

TEST_F(EffectCommandTest, TheScreenFormsTurnDegreesAndScaleByAThousand) {
  EventCommandEffect_Play2D zero("fx_a", {}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, "k", true);
  EXPECT_FLOAT_EQ(zero.scale_, 1000.0f);
  EXPECT_FLOAT_EQ(zero.rotation_.x, 3.1415927f);
  EXPECT_EQ(zero.rotation_.y, 0.0f);
  EventCommandEffect_PlayWithAttacheChara turned("fx_a", 0, {}, {90.0f, 180.0f, 0.0f, 0.0f}, 0.5f, "k", false);
  EXPECT_FLOAT_EQ(turned.scale_, 500.0f);
  EXPECT_FLOAT_EQ(turned.rotation_.x, 3.1415927f * 1.5f);
  EXPECT_FLOAT_EQ(turned.rotation_.y, 3.1415927f);

  start("effect_startEffect2D('fx_b.efp', {10, 20, 0}, {0, 0, 0}, 0, 'front', true)" + at(1));
  const ovn::EffectPlayRequest* front = request(indexOf("front"));
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->drawLayer, 22);
  EXPECT_EQ(front->scale, 1000.0f);
}

TEST_F(EffectCommandTest, TheCurveRisesByItsArcAndEndsPastItsDuration) {
  EventCommandEffect_SplineCurveEffect curve("fx_a", "c", {}, {}, 1.0f, 1.0f, 0.5f);
  const Vector4 a{0.0f, 0.0f, 0.0f, 0.0f}, b{4.0f, 0.0f, 0.0f, 0.0f};
  const Vector4 up = curve.middlePoint(a, b);
  EXPECT_FLOAT_EQ(up.x, 2.0f);
  EXPECT_FLOAT_EQ(up.y, 2.0f);  // distance 4 times 0.5
  curve.arcAngle_ = 3.1415927f / 2.0f;  // a quarter turn about -x
  const Vector4 turned = curve.middlePoint(a, b);
  EXPECT_NEAR(turned.y, 0.0f, 1e-5f);
  EXPECT_NEAR(turned.z, -2.0f, 1e-5f);
  curve.arcHeight_ = 0.0f;
  EXPECT_FLOAT_EQ(curve.middlePoint(a, b).y, 0.0f);  // a straight line

  start("effect_SplineCurveEffect('fx_a.efp', 'curve', {0, 0, 0}, {4, 0, 0}, 1.0, 0.5, 0)" + at(1, 0.0f, 5.0f));
  const std::int32_t index = indexOf("curve");
  ASSERT_NE(request(index), nullptr);
  frame(0.25f);
  EXPECT_NEAR(request(index)->position[0], 0.0f, 1e-4f);  // the first update: at the start
  frame(0.25f);
  EXPECT_NEAR(request(index)->position[0], 2.0f, 1e-4f);
  frame(0.25f);
  EXPECT_NEAR(request(index)->position[0], 4.0f, 1e-4f);
  EXPECT_EQ(command(0)->state_, EventCommandBase::kStateRunning);  // at its duration: one more update
  frame(0.25f);
  EXPECT_NE(command(0)->state_, EventCommandBase::kStateRunning);
}

TEST_F(EffectCommandTest, TheSubTaskAndTheCurvesDurationAreChecked) {
  for (const float duration : {0.0f, -1.0f, std::nanf("")}) {
    SCOPED_TRACE(duration);
    EventCommandEffect_SplineCurveEffect curve("fx_a.efp", "c", {}, {}, 1.0f, duration, 0.0f);
    EXPECT_FALSE(curve.checkAttachedActors());
    EXPECT_STREQ(curve.statusText_.c_str(), "interp <= 0");
  }
  EventCommandEffect_Stop stop("x", false);
  EXPECT_TRUE(stop.checkAttachedActors());
  effects_->finish();
  EXPECT_FALSE(stop.checkAttachedActors());
  EXPECT_STREQ(stop.statusText_.c_str(), "EventEffect is not QueriedTask");
  EventEffect::destroyInstance();
  EXPECT_FALSE(stop.checkAttachedActors());
  EXPECT_STREQ(stop.statusText_.c_str(), "EventEffect == NULL");
  // Without the sub-task a file command does not wait.
  EventCommandEffect_PlayOnCamera camera("fx_a", "k", 1.0f);
  EXPECT_TRUE(camera.validate());
}

TEST_F(EffectCommandTest, AccessoriesPostTheirShowAndHideMessages) {
  start("effect_showAccessoriesEffect('torch', true)" + at(1) + "effect_showAccessoriesEffect('torch', false)" + at(2) +
       "effect_showAccessoriesGroup('grp', 'lamp', true)" + at(3) + "effect_showAccessoriesGroup('grp', 'lamp', false)" +
       at(4));
  frame(0.0f);
  const std::int32_t torch = static_cast<std::int32_t>(ovn::crc32String("torch"));
  for (const std::int32_t code : {20015, 20014}) {
    ASSERT_EQ(seen(code).size(), 1u) << code;
    EXPECT_EQ(seen(code)[0].category, 2);
    ASSERT_EQ(seen(code)[0].data.intsB.size(), 1u);
    EXPECT_EQ(seen(code)[0].data.intsB.at(0), torch);
  }
  for (const std::int32_t code : {20017, 20016}) {
    ASSERT_EQ(seen(code).size(), 1u) << code;
    ASSERT_EQ(seen(code)[0].data.intsB.size(), 2u);
    EXPECT_EQ(seen(code)[0].data.intsB.at(1), static_cast<std::int32_t>(ovn::crc32String("lamp")));
  }
}

TEST_F(EffectCommandTest, TheActorAndCameraFormsNameTheirPackageAndTakeTheScale) {
  start("character_playEfpEffect('hero', 'fx_a', 'on_actor')" + at(1) + "character_playEfpEffect_setScale(3.0)" +
       "character_playEfpCameraEffect('fx_b', 'on_camera', 0.5)" + at(2) +
       "character_playEfpEffect_setScale(9.0)");  // not an actor play: nothing
  ASSERT_NE(request(indexOf("on_actor")), nullptr);
  EXPECT_EQ(request(indexOf("on_actor"))->scale, 3.0f);
  EXPECT_EQ(request(indexOf("on_camera"))->scale, 0.5f);
  EXPECT_NE(actor(14, "hero", -1), nullptr);
  // A name too long for "%s.efp" in 256 bytes loads nothing.
  EventCommandEffect_PlayOnCamera longName(std::string(252, 'x').c_str(), "k", 1.0f);
  EXPECT_TRUE(longName.fileName_.empty());
  EventCommandEffect_PlayOnActor fits("hero", std::string(251, 'x').c_str(), "k");
  EXPECT_STREQ(fits.fileName_.c_str(), (std::string(251, 'x') + ".efp").c_str());
}

TEST_F(EffectCommandTest, TheDebugPrintRefusesAnEmptyTextAndExactlyError) {
  const struct {
    const char* text;
    bool passes;
  } cases[] = {{"", false}, {"error", false}, {"ERROR", true}, {"errors", true}, {"hello", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EventCommandDebug_DebugPrint print(c.text);
    EXPECT_EQ(print.checkAttachedActors(), c.passes);
    if (!c.passes) {
      EXPECT_STREQ(print.statusText_.c_str(), "Invalid Text");
    }
  }
}

}  // namespace
}  // namespace vask::test

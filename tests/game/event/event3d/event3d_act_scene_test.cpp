// The scene-dressing actions of a 3D cut scene read from a document: the
// light, the screen and model colours, play speed, map, animation and
// vibration. They run on a scene of one cut whose acting sequence's actor
// records what it is asked, over the scene-effect area, the render
// settings and the fade task.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "engine/core/relaxed_access.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_act_light.h"
#include "game/event/event3d/event3d_act_play.h"
#include "game/event/event3d/event3d_act_screen.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/subtask/event_system.h"
#include "game/stage/scene_effect_area.h"
#include "tests/support/event3d_document_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using ovn::test::Event3dXmlAction;

// The text is what the tests compare: %g keeps six significant digits and drops trailing zeros, so
// 0.75f gives "0.75" and 2.0f gives "2". No float needs more than the 32 bytes in this form.
std::string sceneText(float v) {
  char out[32];
  std::snprintf(out, sizeof out, "%g", static_cast<double>(v));
  return out;
}

// Logs the calls the actions make on their actor.
class SceneActTestActor : public Event3dActor {
public:
  // The log belongs to the fixture; the actor only borrows the pointer, so the fixture has to
  // delete the task with its actors before the log goes.
  SceneActTestActor(Event3dTask* task, std::vector<std::string>* log) : Event3dActor(task, kKindOther), log_(log) {}

  void requestVibration(std::int32_t motor, float power) override {
    log_->push_back("request " + std::to_string(motor) + " " + sceneText(power));
  }
  void clearVibration(std::int32_t motor) override { log_->push_back("clear " + std::to_string(motor)); }
  void playAnimation(std::int32_t a, std::int32_t b) override {
    log_->push_back("playAnimation " + std::to_string(a) + " " + std::to_string(b));
  }
  void stopAnimation(std::int32_t a, std::int32_t b) override {
    log_->push_back("stopAnimation " + std::to_string(a) + " " + std::to_string(b));
  }
  void setNegaPosi(float amount) override { log_->push_back("setNegaPosi " + sceneText(amount)); }
  void restoreNegaPosi() override { log_->push_back("restoreNegaPosi"); }
  // Glow is kept instead of logged, because the glow action reads the earlier colour back through
  // getGlowColor before it writes its own.
  void setGlowColor(const Vector4& c) override { glow = c; }
  void getGlowColor(Vector4& out) const override { out = glow; }

  // The red of 0.2 differs from the full white the glow action fills in, so a test can see in it
  // whether the earlier colour came back.
  Vector4 glow{0.2f, 0.3f, 0.4f, 0.5f};

private:
  std::vector<std::string>* log_;
};

// The createHero lambda below captures nothing, so the actors it makes reach the fixture's log
// through this pointer. SetUp points it at the running test's log and TearDown clears it.
std::vector<std::string>* sceneActTestLog = nullptr;

// Each test loads its actions with load() and then calls start(), update() and end() on them by
// hand, so no cut is played and the order of calls is the test's own. at() only moves the scene's
// frame; an action blends to that frame at its next update().
class Event3dSceneActTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    // At 30 frames a second a window of 60 frames lasts 2 seconds, which the flash test counts on.
    ovn::Timer::create(30);
    ASSERT_NE(Event3dManager::createInstance(&root_), nullptr);
    // This one subscription hears both the show message 20012 and the hide message 20013. The
    // callback copies each message, since the reference it gets belongs to the dispatch.
    recorder_ = std::make_unique<message::MessageSubscription>(
        -1, [this](const message::messageData& m) { heard_.push_back(m); });
    sceneActTestLog = &log_;
    // The "Player" sequence of the document gets its actor from here. Index and name are ignored,
    // so the actor is of the logging type whatever the sequence says, and actor() can cast to it
    // without a check.
    services_.createHero = [](Event3dTask* task, std::int32_t, const char*) -> Event3dActor* {
      return new ("SceneActTestActor") SceneActTestActor(task, sceneActTestLog);
    };
    setEvent3dServices(&services_);
    ovn::RenderConfig::create();
    config_ = ovn::RenderConfig::getInstance();
    ASSERT_NE(config_, nullptr);
    fades_ = ovn::ColorFadeTask::create(&root_);
    area_ = SceneEffectArea::createInstance(&root_);
    ASSERT_TRUE(fades_ && area_);
  }
  // The order matters. The task goes first, while the services, the settings and the effect area
  // it works on still stand; the tasks under root_ follow; the subscription is dropped before the
  // message system it listens to. The event system and the render manager are destroyed here even
  // in tests that never created them.
  void TearDown() override {
    task_.reset();
    // The screen is a member of this fixture, so the render manager must not keep pointing at it.
    ovn::RenderManager::setCurrentScreen(nullptr);
    ovn::RenderManager::destroy();
    ovn::RenderConfig::destroy();
    // The global pointer leads to services_, which dies with this fixture; left in place it would
    // dangle into the next test.
    setEvent3dServices(nullptr);
    sceneActTestLog = nullptr;
    EventSystem::destroyInstance();
    root_.destroyChildren();
    ovn::Timer::destroy();
    recorder_.reset();
    messages_->destroyNow();
  }

  // A scene "en_act" of one cut of 0 to 100 frames whose "Player" sequence
  // holds the actions.
  void load(const std::vector<Event3dXmlAction>& actions) {
    ovn::test::Event3dXmlDocument document;
    ovn::test::Event3dXmlCut cut = ovn::test::event3dCut("c0", 0.0f, 100.0f);
    ovn::test::Event3dXmlSequence acting;
    acting.attributes = {{"name", "Player"}, {"index", "0"}};
    acting.sections.push_back({{{"name", "main"}}, actions});
    cut.sequences = {acting};
    document.cuts.push_back(cut);
    const std::string bytes = ovn::test::event3dDocument(document);
    // The document text is a local string, so nothing may read it through the task once load() has
    // returned.
    task_.reset(new ("Event3dTask") Event3dTask(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "en_act", 3,
                                                1, 0));
  }
  static Event3dXmlAction act(const std::string& tag, float start, float end, const std::string& content) {
    Event3dXmlAction action = ovn::test::event3dAction(tag, start, end);
    action.content = content;
    return action;
  }
  // The index is the action's place in the list given to load(). Nothing is checked on the way
  // down, so load() must have run and the index must lie inside that list.
  Event3dAct* action(std::uint32_t i) const {
    return task_->getCut(0)->getSequences()[0]->getSections()[0]->getActions()[i];
  }
  template <class T>
  T* actionAs(std::uint32_t i) const {
    // The cast gives null when the reader built another type for the tag, which is why tests
    // assert the pointer before they use it.
    return dynamic_cast<T*>(action(i));
  }
  void at(float frame) { task_->setFrame(frame); }
  // The messages posted since the last call: code and the second integer
  // list.
  std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> heard() {
    // Both dispatches run before heard_ is read, because the subscription's callback fills it from
    // inside them.
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> out;
    for (const message::messageData& m : heard_) {
      std::vector<std::int32_t> ids;
      for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) ids.push_back(m.data.intsB.at(i));
      out.push_back({m.code, ids});
    }
    heard_.clear();
    return out;
  }

  SceneActTestActor* actor() const {
    return static_cast<SceneActTestActor*>(task_->getCut(0)->getSequences()[0]->getActor());
  }
  // The light the area's overrides hold: power and RGB colour.
  std::string overriddenLight() const {
    // The area holds its light colour as HSV; it is turned back to RGB so that the expected
    // strings show the same parts as the document, as in "3 (1 0 0)" for power 3 and red.
    const Vector4 rgb = SceneEffectArea::hsvToRgb(area_->overrides_.lightColor);
    return sceneText(area_->overrides_.shLightPower) + " (" + sceneText(rgb.x) + " " + sceneText(rgb.y) + " " +
           sceneText(rgb.z) + ")";
  }
  std::string overriddenDirection() const {
    // Adding 0.0f turns a negative zero into a plain one, so a direction prints as "(0 0 -1)" and
    // not with "-0" parts.
    const Vector4& d = area_->overrides_.lightDir;
    return "(" + sceneText(d.x + 0.0f) + " " + sceneText(d.y + 0.0f) + " " + sceneText(d.z + 0.0f) + ")";
  }
  const ovn::ColorFadeTask::Channel& flashChannel() const { return fades_->channel(0); }

  message::MessageSystem* messages_ = nullptr;
  // Parent of the manager, the fade task and the effect area. It has no parent of its own, so
  // TearDown has to end its children.
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  ovn::RenderConfig* config_ = nullptr;
  ovn::ColorFadeTask* fades_ = nullptr;
  SceneEffectArea* area_ = nullptr;
  ovn::Screen screen_;
  Event3dServices services_;
  std::unique_ptr<Event3dTask> task_;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<message::messageData> heard_;
  std::vector<std::string> log_;
};

// ---- Light ----

TEST_F(Event3dSceneActTest, ALightAppliesItsPowerUpToTheFirstMissingValueAndGivesTheLookBack) {
  load({act("action.light", 0, 10, "<start value=\",1,0,0\"/>"),
        act("action.light", 0, 10, "<start value=\"2,1,,0\"/>"),
        act("action.light", 0, 10, "<start value=\"3,1,0,0\"/><end value=\"5,0,0,1\"/>")});
  // The base look is written before any start, since the actions fall back on it for what their
  // text leaves out. Green differs from the red the actions ask for, so the text shows which of
  // the two was used.
  area_->current_.shLightPower = 0.75f;
  area_->current_.lightColor = SceneEffectArea::rgbToHsv(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  // No power: neither power nor colour.
  action(0)->start();
  EXPECT_EQ(area_->overrideFlags_ & SceneEffectArea::kOverrideLight, 0u);
  // A colour part missing: the power only.
  action(1)->start();
  EXPECT_EQ(overriddenLight(), "2 (0 1 0)");
  action(2)->start();
  EXPECT_EQ(overriddenLight(), "3 (1 0 0)");
  at(5);
  action(2)->update(0.0f);
  // Half way through 0 to 10 the power is 3 + (5 - 3) x 0.5 = 4. The colour is mixed in RGB: red
  // to blue gives (0.5 0 0.5), where a mix of the two hues would give a colour of full brightness.
  EXPECT_EQ(overriddenLight(), "4 (0.5 0 0.5)");
  // The end writes the base look's power and colour over the overrides, not the action's end
  // values.
  action(2)->end();
  EXPECT_EQ(overriddenLight(), "0.75 (0 1 0)");
}

TEST_F(Event3dSceneActTest, ALightTurnsFromTheCamerasViewAtItsStartAlsoOnAnotherPlatformAndTurnsBack) {
  load({act("action.light", 0, 10,
            "<platform value=\"PSP2\"/><start value=\"3,1,0,0\"/>"
            "<ex dirTypeStart=\"3\" dirTypeEnd=\"0\" dirEnd=\"4,0,0\"/>"),
        act("action.light", 0, 10,
            "<ex dirTypeStart=\"1\" dirTypeEnd=\"9\" dirEnd=\"" + std::string(60, '9') + ",0,0\"/>")});
  ovn::RenderManager::create();
  ovn::RenderManager::setCurrentScreen(&screen_);
  ovn::RenderCamera& camera = screen_.getCamera(0);
  // Eye to target is (0,0,-2), so the view direction is (0,0,-1) once brought to unit length.
  camera.eye_ = Vector4{0.0f, 5.0f, 0.0f, 0.0f};
  camera.target_ = Vector4{0.0f, 5.0f, -2.0f, 0.0f};
  area_->current_.shLightPower = 0.75f;
  auto* light = actionAs<Event3dActLight>(0);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->dirTypeStart, 3);
  at(0);
  light->start();
  // The view is taken once: the camera turning later changes nothing.
  camera.target_ = Vector4{3.0f, 5.0f, 0.0f, 0.0f};
  light->update(0.0f);
  EXPECT_EQ(overriddenDirection(), "(0 0 -1)");
  at(5);
  light->update(0.0f);
  // The end vector 4,0,0 is brought to unit length first: half way from (0,0,-1) to (1,0,0) is
  // (0.5,0,-0.5). The mixed vector itself is not stretched back to length 1.
  EXPECT_EQ(overriddenDirection(), "(0.5 0 -0.5)");
  // "PSP2": the power stays the look's.
  EXPECT_FLOAT_EQ(area_->overrides_.shLightPower, 0.75f);
  light->end();
  // The base look of a scene not played yet is the default look's.
  const float third = 1.0f / std::sqrt(3.0f);
  // One over the square root of 3, about 0.577, is each part of the unit vector along (1,1,1).
  EXPECT_NEAR(area_->overrides_.lightDir.x, third, 1e-5f);
  EXPECT_NEAR(area_->overrides_.lightDir.z, third, 1e-5f);
  // A vector past the float range turns the light nowhere.
  action(1)->start();
  // Sixty nines exceed the largest float, about 3.4e38. The part reads as 0 and no infinity gets
  // into the direction, while the start of type 1 still takes the base look's direction.
  EXPECT_FLOAT_EQ(actionAs<Event3dActLight>(1)->dirTo.x, 0.0f);
  EXPECT_NEAR(actionAs<Event3dActLight>(1)->dirFrom.y, third, 1e-5f);
}

TEST_F(Event3dSceneActTest, ALightSyncModeHoldsItsModePlusOneForTheWindow) {
  load({act("action.lightSyncMode", 0, 10, "<param value=\"2\"/>")});
  action(0)->start();
  // Holding the mode plus one keeps 0 free for no override: a mode of 0 would be held as 1 and
  // could still be told from the 0 that end() leaves.
  EXPECT_EQ(area_->overrideLightSyncMode_, 3);
  action(0)->end();
  EXPECT_EQ(area_->overrideLightSyncMode_, 0);
}

// ---- Screen and model colours ----

TEST_F(Event3dSceneActTest, AFlashFadesUpOverItsFirstHalfAndDownOverItsSecondAndItsEndClearsIt) {
  load({act("action.flash", 0, 60, "<start value=\"0,1,0,1,1,1\"/>")});
  auto* flash = actionAs<Event3dActFlash>(0);
  ASSERT_NE(flash, nullptr);
  // The rate has to be set before start(), which works it into the fade's duration: 60 frames are
  // 2 seconds, 1 second at rate 2, and so 0.5 for each half.
  task_->getCut(0)->setPlayRate(2.0f);
  flash->start();
  // Prints the fade channel as start, end, duration and colour, read anew at each call.
  const auto channel = [this] {
    const ovn::ColorFadeTask::Channel& c = flashChannel();
    return sceneText(c.start) + " " + sceneText(c.end) + " " + sceneText(c.duration) + " (" + sceneText(c.color[0]) + " " +
           sceneText(c.color[1]) + " " + sceneText(c.color[2]) + ")";
  };
  // Two seconds of window at rate 2: each half takes half a second.
  EXPECT_EQ(channel(), "0 1 0.5 (1 1 1)");
  // The second half starts once half the window's own seconds have passed.
  for (int frame = 0; frame < 30; ++frame) flash->update(1.0f / 30.0f);
  // Thirty steps of 1/30 come to 1 second, half of the window's 2. The play rate shortens the
  // fades but not this count, so the phase turns with the step after.
  EXPECT_EQ(flash->phase, 1);
  flash->update(1.0f / 30.0f);
  EXPECT_EQ(flash->phase, 2);
  EXPECT_EQ(channel(), "1 0 0.5 (1 1 1)");
  flash->end();
  // The end leaves a fade from 0 to 0 without duration and keeps the colour. The elapsed time
  // returns to 0 so that the action can start again.
  EXPECT_EQ(channel(), "0 0 0 (1 1 1)");
  EXPECT_FLOAT_EQ(flash->elapsed, 0.0f);
}

TEST_F(Event3dSceneActTest, HazeAndColourShiftHoldTheirSwitchesForTheWindow) {
  load({act("action.haze", 0, 10, "<platform value=\"PSP2\"/><start value=\"0.9\"/>"),
        act("action.haze", 0, 10, "<start value=\"0.4\"/><end value=\"0.8\"/>"),
        act("action.colorShift", 0, 10, "<start value=\"0.01\"/>")});
  // The weight every haze action has to give back; it differs from the 0.4 to 0.8 the second
  // action writes.
  ovn::writeSetting(config_->hazeWeight, 0.03f);
  // Both earlier states of the switch are tried, so that giving it back is told apart from simply
  // turning it off.
  for (bool before : {false, true}) {
    ovn::writeSetting(config_->hazeEnable, before);
    action(0)->start();
    EXPECT_TRUE(ovn::readSetting(config_->hazeEnable));
    EXPECT_FLOAT_EQ(ovn::readSetting(config_->hazeWeight), 0.03f);  // "PSP2" keeps the value
    action(0)->end();
    EXPECT_EQ(ovn::readSetting(config_->hazeEnable), before);
  }
  ovn::writeSetting(config_->hazeEnable, false);
  action(1)->start();
  EXPECT_FLOAT_EQ(ovn::readSetting(config_->hazeWeight), 0.4f);
  at(5);
  action(1)->update(0.0f);
  // Half way from 0.4 to 0.8.
  EXPECT_FLOAT_EQ(ovn::readSetting(config_->hazeWeight), 0.6f);
  action(1)->end();
  EXPECT_FLOAT_EQ(ovn::readSetting(config_->hazeWeight), 0.03f);
  EXPECT_FALSE(ovn::readSetting(config_->hazeEnable));

  // The colour shift is off after its end, whatever it was.
  ovn::writeSetting(config_->colorShiftEnable, true);
  // The offset is given back like the haze weight, while the switch, true before the start, ends
  // up false.
  ovn::writeSetting(config_->colorShiftOffset, 0.002f);
  action(2)->start();
  EXPECT_FLOAT_EQ(ovn::readSetting(config_->colorShiftOffset), 0.01f);
  action(2)->end();
  EXPECT_FLOAT_EQ(ovn::readSetting(config_->colorShiftOffset), 0.002f);
  EXPECT_FALSE(ovn::readSetting(config_->colorShiftEnable));
}

TEST_F(Event3dSceneActTest, NegaPosiReachesTheActorEveryFrameAndGlowFillsWhiteAroundItsValues) {
  load({act("action.negaposi", 0, 10, "<platform value=\"PSP2\"/><start value=\"1\"/>"),
        act("action.negaposi", 0, 10, "<start value=\"1\"/><end value=\"0\"/>"),
        act("action.modelMaterialGlowColor", 0, 10, "<start value=\"0.5\"/>")});
  action(0)->start();
  action(0)->end();
  action(1)->start();
  at(5);
  action(1)->update(0.0f);
  action(1)->end();
  // The "PSP2" action sends no value at its start but still restores at its end, which gives the
  // first entry. The second sends 1 at frame 0 and 0.5 at frame 5, half way from 1 to 0.
  EXPECT_EQ(log_, (std::vector<std::string>{"restoreNegaPosi", "setNegaPosi 1", "setNegaPosi 0.5", "restoreNegaPosi"}));

  action(2)->start();
  const Vector4 glow = actor()->glow;
  // A single start value lands in the fourth part, and the three colour parts it leaves out become
  // 1.
  EXPECT_EQ(sceneText(glow.x) + " " + sceneText(glow.y) + " " + sceneText(glow.z) + " " + sceneText(glow.w), "1 1 1 0.5");
  action(2)->end();
  EXPECT_FLOAT_EQ(actor()->glow.x, 0.2f);
  EXPECT_FLOAT_EQ(actor()->glow.w, 0.5f);
}

// ---- Play speed, map, animation, vibration ----

TEST_F(Event3dSceneActTest, APlaySpeedSetsItsRateForTheWindowAndPutsTheEarlierOneBack) {
  load({act("action.playSpeed", 0, 10, ""), act("action.playSpeed", 0, 10, "<speed value=\"2.5\"/>"),
        act("action.playSpeed", 0, 10, "<speed/>"),
        act("action.playSpeed", 0, 10, "<speed value=\"" + std::string(60, '9') + "\"/>")});
  Event3dCut* cut = task_->getCut(0);
  struct Case {
    std::uint32_t action;
    float during;
  };
  // Without the child the rate is 1.0; a child without "value" or past the
  // float range reads 0, which the cut refuses.
  for (const Case& c : {Case{0, 1.0f}, Case{1, 2.5f}, Case{2, 0.5f}, Case{3, 0.5f}}) {
    // Set anew for each case, so that 0.5 during the window means the cut refused the rate and not
    // that an earlier case left it there.
    cut->setPlayRate(0.5f);
    action(c.action)->start();
    EXPECT_FLOAT_EQ(cut->getPlayRate(), c.during) << c.action;
    action(c.action)->end();
    EXPECT_FLOAT_EQ(cut->getPlayRate(), 0.5f) << c.action;
  }
  // Overlapping: the one that ends last puts back what it found.
  action(0)->start();
  // Action 0 found 0.5 and set 1.0; action 1 now finds that 1.0 and sets 2.5. Each remembers only
  // the rate it found, so the order of the ends decides what remains: first 0.5, then 1.0.
  action(1)->start();
  action(0)->end();
  EXPECT_FLOAT_EQ(cut->getPlayRate(), 0.5f);
  action(1)->end();
  EXPECT_FLOAT_EQ(cut->getPlayRate(), 1.0f);
}

TEST_F(Event3dSceneActTest, AMapShowsForItsWindowByItsKeyAndAnEmptyNameLoadsNone) {
  load({act("action.showMap", 0, 10, "<filename value=\"\"/>"),
        act("action.showMap", 0, 10, "<filename value=\"ev_bridge.dds\"/>")});
  // Only the second action counts: the one with an empty name has no resource to load, and its
  // getExtraResource() is null.
  ASSERT_EQ(task_->getExtraResources().count(), 1u);
  // The name is listed with the ending .map in place of .dds, and the same form goes into the key
  // the messages carry.
  EXPECT_STREQ(task_->getExtraResources()[0].c_str(), "ev_bridge.map");
  EXPECT_EQ(action(0)->getExtraResource(), nullptr);

  // Without the event system nothing is posted, and an end without a show
  // hides nothing.
  action(0)->start();
  action(0)->end();
  EXPECT_TRUE(heard().empty());

  ASSERT_NE(EventSystem::setTask(), nullptr);
  // A map is known by the hash of the scene's name, a colon and the map's file name, turned into
  // an integer for the message.
  const auto id = [](const char* key) { return message::idToInt(ovn::crc32String(key)); };
  for (std::uint32_t i : {0u, 1u}) {
    // With an empty name the key is just "en_act:"; the show and hide messages are posted for it
    // all the same.
    const std::int32_t map = id(i == 0 ? "en_act:" : "en_act:ev_bridge.map");
    action(i)->start();
    EXPECT_EQ(heard(), (std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>{{20012, {1, map}}})) << i;
    action(i)->end();
    // The second end must post nothing: the show is already taken back, so one 20013 is heard and
    // not two.
    action(i)->end();
    EXPECT_EQ(heard(), (std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>{{20013, {1, map}}})) << i;
  }
}

TEST_F(Event3dSceneActTest, AVibrationFallsLinearlyOverItsWindowAndItsEndClearsItsId) {
  load({act("action.vibration", 10, 20, "<start power=\"1\"/><end power=\"0\"/><id value=\" +1\"/>"),
        act("action.vibration", 5, 5,
            "<start power=\"1\"/><end power=\"" + std::string(60, '9') + "\"/><id value=\"99999999999\"/>"),
        act("action.playAnimation", 0, 10, "<start value=\"1\"/>")});
  auto* ramp = actionAs<Event3dActVibration>(0);
  ASSERT_NE(ramp, nullptr);
  // A leading space and a plus sign are accepted, and an id past the integer range is held at the
  // largest 32-bit value instead of wrapping round.
  EXPECT_EQ(ramp->vibrationId, 1);
  EXPECT_EQ(actionAs<Event3dActVibration>(1)->vibrationId, INT32_MAX);
  ramp->start();
  // Frames 10, 15 and 20 are the start, the middle and the end of the window, so the powers sent
  // are 1, 0.5 and 0.
  for (float frame : {10.0f, 15.0f, 20.0f}) {
    at(frame);
    ramp->update(1.0f / 30.0f);
  }
  ramp->end();
  // A window of length 0 sends its end power.
  action(1)->update(0.0f);
  action(2)->start();
  action(2)->end();
  // The second vibration, updated without a start, sends 0 because its end power is past the float
  // range. The animation gets the same pair, 0 and -1, at its start and its end, so the stop names
  // what was played.
  EXPECT_EQ(log_, (std::vector<std::string>{"request 1 1", "request 1 0.5", "request 1 0", "clear 1",
                                            "request 2147483647 0", "playAnimation 0 -1", "stopAnimation 0 -1"}));
}

}  // namespace
}  // namespace vask

// The actions that dress a 3D cut scene, read from a document and run
// against an actor that records what it is told and against the screen's
// own services (the fade task, the scene effect area, the render
// settings): sound, fades and post effects, interpolated values and the
// scene-effect file; then the scene's sound actor over the game's sound
// stream, and the layout actors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/relaxed_access.h"
#include "engine/render/config/render_config.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/event/event3d/event3d_act_interpolated.h"
#include "game/event/event3d/event3d_act_post_effect.h"
#include "game/event/event3d/event3d_act_sa_file.h"
#include "game/event/event3d/event3d_act_sound.h"
#include "game/event/event3d/event3d_actor_d2a.h"
#include "game/event/event3d/event3d_actor_factory.h"
#include "game/event/event3d/event3d_actor_sound.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/view/d2a_encounter_telop.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/scene_effect_area.h"
#include "platform/file/file.h"
#include "tests/support/event3d_document_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using ovn::readSetting;
using ovn::test::Event3dXmlAction;
using ovn::test::Event3dXmlCut;
using ovn::test::Event3dXmlDocument;
using ovn::test::Event3dXmlSequence;

// Builds small cut-scene documents in memory, loads them into a real Event3dTask and drives single
// actions by hand. A test sets the frame, calls start, update or end, and then compares the
// actor's log or the state of the fade task, effect area or render settings. The base fixture
// creates these services for each test and takes them down again, and the file and sound fixtures
// add their own on top. Frame counts become seconds at 30 frames a second, so the expected times
// are frame numbers divided by 30. The layout tests work on the actor factory and one telop actor
// directly.
std::string number(float v) {
  char out[32];
  std::snprintf(out, sizeof out, "%g", static_cast<double>(v));
  return out;
}

// An actor that keeps its colours and logs its sound calls.
class DressingActor : public Event3dActor {
public:
  // The log is borrowed, not owned, and must outlive the actor. The fixture ensures this by
  // destroying the task before its members go.
  DressingActor(Event3dTask* task, std::vector<std::string>* log) : Event3dActor(task, kKindOther), log_(log) {}

  // Each play call reports success, so an action under test never sees a refused sound.
  bool playBgm(const char* cue, float fadeIn) override { return note("playBgm", cue, fadeIn, nullptr); }
  bool playSe(const char* cue, float fadeIn, const Vector4* at) override { return note("playSe", cue, fadeIn, at); }
  bool playSeLayer(const char* cue, float fadeIn, const Vector4* at) override {
    return note("playSeLayer", cue, fadeIn, at);
  }
  bool playVoice(const char* cue, float fadeIn, const Vector4* at) override {
    return note("playVoice", cue, fadeIn, at);
  }
  // Stops carry no cue, so their log lines have two spaces before the time, as in "stopBgm  0.2".
  void stopBgm(float fadeOut) override { note("stopBgm", "", fadeOut, nullptr); }
  void stopSe(float fadeOut) override { note("stopSe", "", fadeOut, nullptr); }
  void stopVoice(float fadeOut) override { note("stopVoice", "", fadeOut, nullptr); }
  void stopSeLayer(float fadeOut) override { note("stopSeLayer", "", fadeOut, nullptr); }
  void setMaterialColor(const Vector4& c) override { material = c; }
  void getMaterialColor(Vector4& out) const override { out = material; }
  void setRimColor(const Vector4& c) override { rim = c; }
  Vector4 getRimColor() const override { return rim; }
  void setRimIntensity(float v) override { rimIntensity = v; }
  float getRimIntensity() const override { return rimIntensity; }
  // A fixed point that no document uses. If an action took the actor's place instead of its own
  // position, the log would show 7,8,9.
  Vector4 getPosition() const override { return Vector4{7.0f, 8.0f, 9.0f, 0.0f}; }

  // Uneven starting values make a restored colour easy to tell from a default or a blended one.
  Vector4 material{0.2f, 0.3f, 0.4f, 1.0f};
  Vector4 rim{0.1f, 0.1f, 0.1f, 0.5f};
  float rimIntensity = 0.25f;

private:
  // Writes "name cue seconds" and adds " at x,y,z" only when a position was passed. A missing
  // position is therefore visible in the log as well. The seconds use %g, so 0.5f prints as 0.5
  // and 0.0f as 0.
  bool note(const char* what, const char* cue, float seconds, const Vector4* at) {
    std::string line = std::string(what) + " " + cue + " " + number(seconds);
    if (at) line += " at " + number(at->x) + "," + number(at->y) + "," + number(at->z);
    log_->push_back(line);
    return true;
  }
  std::vector<std::string>* log_;
};

void expectColour(const Vector4& v, const Vector4& expected) {
  EXPECT_NEAR(v.x, expected.x, 1e-5f);
  EXPECT_NEAR(v.y, expected.y, 1e-5f);
  EXPECT_NEAR(v.z, expected.z, 1e-5f);
  EXPECT_NEAR(v.w, expected.w, 1e-5f);
}

// The createHero lambda captures nothing and reaches the current test's log through this pointer.
// SetUp points it at log_ and TearDown clears it.
std::vector<std::string>* dressingLog = nullptr;

class Event3dDressingTest : public ::testing::Test {
protected:
  // The services must stand before any document is loaded, because the actions look them up
  // through their singletons. Those made with &root_ are its children and go when TearDown
  // destroys the root's children.
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    // This rate of 30 is the divisor behind every expected time: 15 frames are 0.5 s and 60 frames
    // are 2 s.
    ovn::Timer::create(30);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ASSERT_NE(Event3dManager::createInstance(&root_), nullptr);
    fades_ = ovn::ColorFadeTask::create(&root_);
    area_ = SceneEffectArea::createInstance(&root_);
    ovn::RenderConfig::create();
    ASSERT_TRUE(fades_ && area_ && ovn::RenderConfig::getInstance());
    dressingLog = &log_;
    services_.createHero = [](Event3dTask* task, std::int32_t, const char*) -> Event3dActor* {
      return new ("DressingActor") DressingActor(task, dressingLog);
    };
    setEvent3dServices(&services_);
    eventBgmMayPlay = 1;
    eventBgmCueName.assignCStr("");
    // Not zero on purpose, so that a test can see an action set it back to 0.
    eventBgmElapsed = 5.0f;
  }
  // The task goes first, while the services its actions use still exist. The shared BGM variables
  // are globals and are put back so that no test inherits them.
  void TearDown() override {
    task_.reset();
    setEvent3dServices(nullptr);
    dressingLog = nullptr;
    eventBgmMayPlay = 1;
    eventBgmCueName.assignCStr("");
    eventBgmElapsed = 0.0f;
    root_.destroyChildren();
    if (ovn::Loader* loader = ovn::Loader::getInstance()) {
      loader->collect(true);
      loader->collect(true);
    }
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    ovn::RenderConfig::destroy();
    ovn::Timer::destroy();
    messages_->destroyNow();
  }
  // The loader's work until nothing is left.
  static void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    // The pass limit keeps a load that never finishes from hanging the run; the test's own
    // assertions then report it.
    for (int pass = 0; loader && pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }

  // A cut of 0 to 100 frames (its "deltaRate" when given) whose "Player"
  // sequence holds the actions.
  Event3dTask* load(const std::vector<Event3dXmlAction>& actions, const std::string& deltaRate = "") {
    // Each call replaces the scene held in task_, so action and actor pointers taken from an
    // earlier load are dangling afterwards. The document has one cut, one sequence and one
    // section, and the actions keep the order of the list.
    Event3dXmlDocument document;
    Event3dXmlCut cut = ovn::test::event3dCut("c0", 0.0f, 100.0f);
    if (!deltaRate.empty()) cut.attributes.push_back({"deltaRate", deltaRate});
    Event3dXmlSequence acting;
    acting.attributes = {{"name", "Player"}, {"index", "0"}};
    acting.sections.push_back({{{"name", "main"}}, actions});
    cut.sequences = {acting};
    document.cuts.push_back(cut);
    const std::string bytes = ovn::test::event3dDocument(document);
    task_.reset(new ("Event3dTask") Event3dTask(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "en_dress",
                                                3, 1, 0));
    return task_.get();
  }
  static Event3dXmlAction act(const std::string& tag, float start, float end, const std::string& content) {
    Event3dXmlAction action = ovn::test::event3dAction(tag, start, end);
    action.content = content;
    return action;
  }
  // The index is the action's place in the list given to load(). There is no range check.
  Event3dAct* action(std::uint32_t i = 0) const {
    return task_->getCut(0)->getSequences()[0]->getSections()[0]->getActions()[i];
  }
  template <class T>
  T* actionAs(std::uint32_t i = 0) const {
    // Gives null when the tag was read into another type, so a test can assert on the type before
    // it uses the fields.
    return dynamic_cast<T*>(action(i));
  }
  DressingActor* actor() const {
    // Valid only while the "Player" sequence gets its actor from createHero, since a static cast
    // does not check.
    return static_cast<DressingActor*>(task_->getCut(0)->getSequences()[0]->getActor());
  }
  // Sets only the frame. The tests then call start, update and end themselves, and the actions
  // work out their blend from this frame.
  void at(float frame) { task_->setFrame(frame); }
  ovn::RenderConfig& config() const { return *ovn::RenderConfig::getInstance(); }
  // The depth of field in force: the override while its flag is set, otherwise the area's current
  // values. Reading either one alone would miss a change made by switching between them.
  const SceneEffectParam& drawnDof() const {
    return (area_->overrideFlags_ & SceneEffectArea::kOverrideDof) ? area_->overrides_ : area_->current_;
  }

  // These raw pointers own nothing. messages_ is the one destroyed by hand, and last, after
  // everything that might still use it.
  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  ovn::ColorFadeTask* fades_ = nullptr;
  SceneEffectArea* area_ = nullptr;
  // The global service pointer refers to this member, so TearDown must clear it before the fixture
  // dies.
  Event3dServices services_;
  std::unique_ptr<Event3dTask> task_;
  std::vector<std::string> log_;
};

// ---- Sound ----

TEST_F(Event3dDressingTest, ASoundPlaysWithItsFadeInAndStopsOnlyWithAFadeOut) {
  // At 30 frames a second, fade_in 15 is 0.5 s and fade_out 6 is 0.2 s. A negative fade_in keeps
  // the sound from starting, yet its fade_out of 0 still sends a stop. Actions without a fade_out
  // send none. A play_pos_type of 1 passes the position on, and 2 drops it.
  load({act("action.BGM", 0, 10, "<file value=\"BGM_A\"/><fade_in value=\"15\"/><fade_out value=\"6\"/>"),
        act("action.Voice", 0, 10, "<file value=\"vo_a\"/><position position=\"1,2,3\"/>"),
        act("action.SE", 0, 10, "<file value=\"se_never\"/><fade_in value=\"-1\"/><fade_out value=\"0\"/>"),
        act("action.SE", 0, 10,
            "<file value=\"se_at\"/><play_pos_type value=\"1\"/><position position=\"1,2,3\"/>"),
        act("action.SE", 0, 10, "<file value=\"se_flat\"/><play_pos_type value=\"2\"/><position position=\"1,2,3\"/>")});
  at(0);
  // All five start before any ends, so the expected log holds every play line ahead of the stop
  // lines.
  for (std::uint32_t i = 0; i < 5; ++i) action(i)->start();
  for (std::uint32_t i = 0; i < 5; ++i) action(i)->end();
  // The scene is played at the origin: the world points are the
  // document's own.
  EXPECT_EQ(log_, (std::vector<std::string>{"playBgm BGM_A 0.5", "playVoice vo_a 0 at 1,2,3", "playSe se_at 0 at 1,2,3",
                                            "playSe se_flat 0", "stopBgm  0.2", "stopSe  0"}));
}

TEST_F(Event3dDressingTest, ASystemSoundRemembersItsNameAndIsSilentDuringFastForward) {
  // With play_system_type the sound goes through the layer calls, not playSe and stopSe. The
  // fade_out of 3 frames is 0.1 s.
  load({act("action.SE", 0, 10, "<file value=\"SE_LOOP\"/><play_system_type value=\"0\"/><fade_out value=\"3\"/>")});
  Event3dActSe* se = actionAs<Event3dActSe>();
  ASSERT_NE(se, nullptr);
  // While playing is barred nothing reaches the actor, but the cue name is stored and the elapsed
  // time drops from 5 to 0. That leaves enough to start the sound later.
  eventBgmMayPlay = 0;
  se->start();
  EXPECT_TRUE(log_.empty());
  EXPECT_STREQ(eventBgmCueName.c_str(), "SE_LOOP");
  EXPECT_EQ(eventBgmElapsed, 0.0f);
  eventBgmMayPlay = 1;
  se->start();
  se->end();
  EXPECT_EQ(log_, (std::vector<std::string>{"playSeLayer SE_LOOP 0", "stopSeLayer  0.1"}));
}

// ---- Fades and post effects ----

TEST_F(Event3dDressingTest, AFadeTakesItsChannelColourAndTheCutsRate) {
  struct Case {
    std::string content;
    std::string deltaRate;
    std::int32_t channel;
    float seconds;
    float color[4];
  };
  // Put into both channels beforehand. A fade without a colour must leave it there, which black or
  // white could not show as clearly.
  const float kept[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  // The fade lasts 60 frames, so 2 s, and a deltaRate of 2.0 halves that to 1 s. A missing
  // fadeLayer or 0 selects channel 1, while 1 and 2 select channel 0. The colour text is alpha
  // first: 80FF0000 is red at 128 / 255.
  const Case cases[] = {
      {"<fadeType value=\"1\"/><color value=\"FF000000\"/>", "2.0", 1, 1.0f, {0, 0, 0, 1}},
      {"<fadeType value=\"1\"/><fadeLayer value=\"0\"/><color value=\"80FF0000\"/>", "", 1, 2.0f,
       {1, 0, 0, 128.0f / 255.0f}},
      {"<fadeType value=\"1\"/><fadeLayer value=\"1\"/>", "", 0, 2.0f, {0.25f, 0.5f, 0.75f, 1.0f}},
      {"<fadeType value=\"1\"/><fadeLayer value=\"2\"/>", "", 0, 2.0f, {0.25f, 0.5f, 0.75f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // Both channels are reset for each case, so a fade sent to the wrong one cannot pass on
    // leftovers from the case before.
    for (std::int32_t channel : {0, 1}) {
      fades_->stopChannel(channel, true);
      fades_->startFade(channel, false, kept, 0.0f, true);
    }
    load({act("action.fade", 0, 60, c.content)}, c.deltaRate);
    action()->start();
    const ovn::ColorFadeTask::Channel& channel = fades_->channel(c.channel);
    EXPECT_EQ(channel.mode, ovn::ColorFadeTask::kCover);
    EXPECT_FLOAT_EQ(channel.duration, c.seconds);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(fades_->channelColor(c.channel)[i], c.color[i], 1e-5f) << i;
  }
  // A fade in uncovers; an unknown type does nothing.
  load({act("action.fade", 0, 30, "<fadeType value=\"0\"/>"), act("action.fade", 0, 30, "<fadeType value=\"5\"/>")});
  // Taken before the unknown type starts, because the loop above has already left the channel in
  // some mode.
  const std::int32_t mode = fades_->channel(1).mode;
  action(1)->start();
  EXPECT_EQ(fades_->channel(1).mode, mode);
  action(0)->start();
  EXPECT_TRUE(fades_->isUncovering(1));
}

TEST_F(Event3dDressingTest, DepthOfFieldIsOffForAZeroPowerWindowAndComesBackAfter) {
  // These are the area's own values, and end() must bring them back.
  area_->setEzDofEnable(true);
  area_->setEzDofPower(3.0f);
  // The first number is the blur power, followed by near, far, focal and range. A power of 0
  // switches the effect off, but the other four still blend: at frame 5 of 10, near is (1 + 5) / 2
  // = 3 and range is (4 + 8) / 2 = 6.
  load({act("action.postFxDof", 0, 10, "<start value=\"0,1,2,3,4\"/><end value=\"0,5,6,7,8\"/>"),
        act("action.postEffectDof", 0, 10, "<platform value=\"PS4\"/><start value=\"2,1,2,3,4\"/>")});
  Event3dActPostFxDof* off = actionAs<Event3dActPostFxDof>(0);
  at(0);
  off->start();
  EXPECT_FALSE(drawnDof().dofEnable);
  at(5);
  off->update(0.0f);
  // Near, far, focal and range in the order the document gives them.
  EXPECT_FLOAT_EQ(drawnDof().dofNear, 3.0f);
  EXPECT_FLOAT_EQ(drawnDof().dofFar, 4.0f);
  EXPECT_FLOAT_EQ(drawnDof().dofFocal, 5.0f);
  EXPECT_FLOAT_EQ(drawnDof().dofFocalRange, 6.0f);
  off->end();
  EXPECT_TRUE(drawnDof().dofEnable);
  EXPECT_FLOAT_EQ(drawnDof().dofBlurPower, 3.0f);
  // The same action with a power of 2 switches the effect on, and PS4 as the platform does not
  // hold it back.
  action(1)->start();
  EXPECT_TRUE(drawnDof().dofEnable);
  EXPECT_FLOAT_EQ(drawnDof().dofBlurPower, 2.0f);
}

TEST_F(Event3dDressingTest, APsp2PostEffectChangesNothingAndBloomTakesOnlyWhatItIsGiven) {
  // The first three must be ignored for their platform. The bloom gives only its scale, and the
  // two empty fields in "8,," must not be read as zeros.
  load({act("action.postFxBloom", 0, 10, "<platform value=\"PSP2\"/><start value=\"9,9,9\"/>"),
        act("action.postFxColorFilter", 0, 10, "<platform value=\"PSP2\"/><start value=\"1,0,0\"/>"),
        act("action.postFxDof", 0, 10, "<platform value=\"PSP2\"/><start value=\"1,1,1,1,1\"/>"),
        act("action.postFxBloom", 0, 10, "<platform value=\"ALL\"/><start value=\"4\"/><end value=\"8,,\"/>"),
        act("action.postFxColorFilter", 0, 10, "<start value=\"1,0,0\"/><end value=\"0,0,1\"/>")});
  for (std::uint32_t i = 0; i < 3; ++i) {
    action(i)->start();
    action(i)->update(0.0f);
    action(i)->end();
  }
  // No override flag after start, update and end shows that none of the three touched the area.
  EXPECT_EQ(area_->overrideFlags_, 0u);
  // A copy, not a reference, so that the weight and threshold can be compared with their values
  // before the bloom ran.
  const SceneEffectParam before = area_->current_;
  Event3dAct* bloom = action(3);
  at(0);
  bloom->start();
  EXPECT_EQ(area_->overrideFlags_, static_cast<std::uint32_t>(SceneEffectArea::kOverrideBloom));
  EXPECT_FLOAT_EQ(area_->overrides_.bloomScale, 4.0f);
  at(5);
  bloom->update(0.0f);
  // Halfway from 4 to 8.
  EXPECT_FLOAT_EQ(area_->overrides_.bloomScale, 6.0f);
  // The last update was at frame 5, yet end() puts the scale on its final 8. A window whose last
  // frame is skipped still finishes on the right value.
  bloom->end();
  EXPECT_FLOAT_EQ(area_->overrides_.bloomScale, 8.0f);
  EXPECT_FLOAT_EQ(area_->overrides_.bloomWeight, before.bloomWeight);
  EXPECT_FLOAT_EQ(area_->overrides_.bloomThreshold, before.bloomThreshold);
  // The filter's colours reach the area as the HSV it keeps.
  Event3dAct* filter = action(4);
  at(0);
  filter->start();
  // x holds the hue, and red has hue 0. Blue is checked after converting back to RGB, which spares
  // the test the hue's scale.
  EXPECT_NEAR(area_->overrideColorFilterMult_.x, 0.0f, 1e-5f);  // red
  filter->end();
  const Vector4 blue = SceneEffectArea::hsvToRgb(area_->overrideColorFilterMult_);
  EXPECT_NEAR(blue.z, 1.0f, 1e-5f);
  EXPECT_NEAR(blue.x, 0.0f, 1e-5f);
}

// ---- Interpolated values ----

TEST_F(Event3dDressingTest, AMaterialColourRunsRedToBlueAndGivesTheOldColourBack) {
  // The last entry is black for another platform; it would be obvious in the actor's colour if it
  // were applied.
  load({act("action.modelMaterialBaseColor", 0, 10, "<start value=\"1,0,0\"/><end value=\"0,0,1\"/>"),
        act("action.modelMaterialBaseColor", 0, 10, "<start value=\"0.5\"/>"),
        act("action.modelRimLight", 0, 10, "<start value=\"0.8\"/><end value=\"0.4\"/>"),
        act("action.modelMaterialBaseColor", 0, 10, "<platform value=\"PSP2\"/><start value=\"0,0,0\"/>")});
  auto* colour = actionAs<Event3dActModelMaterialColor>(0);
  ASSERT_NE(colour, nullptr);
  at(0);
  colour->start();
  expectColour(actor()->material, Vector4{1, 0, 0, 1});
  at(5);
  colour->update(0.0f);
  expectColour(actor()->material, Vector4{0.5f, 0, 0.5f, 1});
  // The actor gets back the colour it had before start(), not the blue the blend was heading for.
  colour->end();
  expectColour(actor()->material, Vector4{0.2f, 0.3f, 0.4f, 1});

  at(0);
  action(1)->start();
  // Only the first component was given, and the missing ones are filled with 1. This action is
  // never ended, so its colour stays in place for the last check of the test.
  expectColour(actor()->material, Vector4{0.5f, 1, 1, 1});
  Event3dAct* rim = action(2);
  // A single number drives the intensity alone: 0.8 to 0.4 is 0.6 at the midpoint, and the rim
  // colour is left as it was. Ending restores the actor's 0.25.
  rim->start();
  at(5);
  rim->update(0.0f);
  EXPECT_FLOAT_EQ(actor()->rimIntensity, 0.6f);
  expectColour(actor()->rim, Vector4{0.1f, 0.1f, 0.1f, 0.5f});
  rim->end();
  EXPECT_FLOAT_EQ(actor()->rimIntensity, 0.25f);
  action(3)->start();
  expectColour(actor()->material, Vector4{0.5f, 1, 1, 1});
}

TEST_F(Event3dDressingTest, ARadialBlurRunsByItselfOnlyWithAllFiveValuesAndStandsStillWhilePaused) {
  // The values are the power, the centre's x and y, and the frames where the rise ends and the
  // fall begins. So 15 / 30 = 0.5 s and 45 / 30 = 1.5 s, and the window's end gives 60 / 30 = 2 s.
  // The second action lacks the fifth value.
  load({act("action.postFxRadialBlur", 0, 60, "<start value=\"2,0.25,0.75,15,45\"/><end value=\"9,9,9,9,9\"/>"),
        act("action.postFxRadialBlur", 0, 60, "<start value=\"2,0.25,0.75,15\"/>")});
  ovn::RenderConfig& c = config();
  Event3dAct* blur = action(0);
  at(0);
  blur->start();
  EXPECT_TRUE(readSetting(c.radialBlurEnable));
  EXPECT_FLOAT_EQ(c.radialBlurMaxPower, 2.0f);
  EXPECT_FLOAT_EQ(c.radialBlurCenter[0], 0.25f);
  EXPECT_FLOAT_EQ(c.radialBlurCenter[1], 0.75f);
  // Up over half a second, down from 1.5 s, over at 2 s.
  EXPECT_FLOAT_EQ(c.radialBlurStopMagTime, 0.5f);
  EXPECT_FLOAT_EQ(c.radialBlurStartMinTime, 1.5f);
  EXPECT_FLOAT_EQ(c.radialBlurStopMinTime, 2.0f);
  at(30);
  blur->update(0.0f);
  EXPECT_FLOAT_EQ(c.radialBlurMaxPower, 2.0f) << "not blended";
  // Paused, the final pass's steps are undone every frame.
  ovn::writeSetting(c.radialBlurElapsed, 0.75f);
  // The pause remembers the elapsed time it finds, here 0.75. Each update then writes it back over
  // whatever the render pass has added, and after resume() the 0.9 is left alone.
  blur->pause(1);
  ovn::writeSetting(c.radialBlurElapsed, 0.9f);
  blur->update(0.0f);
  EXPECT_FLOAT_EQ(c.radialBlurElapsed, 0.75f);
  blur->resume(1);
  ovn::writeSetting(c.radialBlurElapsed, 0.9f);
  blur->update(0.0f);
  EXPECT_FLOAT_EQ(c.radialBlurElapsed, 0.9f);
  blur->end();
  EXPECT_FALSE(readSetting(c.radialBlurEnable));

  // With four values the blur is not enabled, though the values that were given are still written.
  // The end time reads 0, not the 2.0 of the action before, so it is no leftover.
  action(1)->start();
  EXPECT_FALSE(readSetting(c.radialBlurEnable));
  EXPECT_FLOAT_EQ(c.radialBlurMaxPower, 2.0f);
  EXPECT_FLOAT_EQ(c.radialBlurStopMagTime, 0.5f);
  EXPECT_FLOAT_EQ(c.radialBlurStopMinTime, 0.0f) << "the walk stops at the missing value";
}

// ---- Scene-effect file ----

class Event3dSaFileTest : public Event3dDressingTest {
protected:
  // The base must run first. The file sets only a bloom weight and a depth-of-field power, and 7.5
  // is the value the tests look for.
  void SetUp() override {
    Event3dDressingTest::SetUp();
    const std::string text =
        "{\"default_scene_effect\": {\"bloom\": {\"weight\": 7.5}, \"ezdof\": {\"power\": 4.0}}}";
    platform::file::addMemoryFile("ev_look.sa", text.data(), text.size());
  }
  // Prepared until the action waits no more.
  void prepare(Event3dAct* action) {
    // One settled load may lead the action to ask for more, so both steps repeat, up to 20 times.
    // Without that limit an action that waits forever would hang the test.
    action->prepare();
    for (int i = 0; i < 20 && action->isLoading(); ++i) settle();
    ASSERT_FALSE(action->isLoading());
  }
};

TEST_F(Event3dSaFileTest, TheFilesLookHoldsForTheWindowAndBlendsBackBeforeItsEnd) {
  // The extension in the document does not matter: "ev_look.xml" and plain "ev_look" both lead to
  // the .sa file. With a window of 10 to 40 and an outLength of 10, the blend back begins at frame
  // 40 - 10 = 30, which is why frames 29 and 30 are checked.
  load({act("action.SAfile", 10, 40, "<param file=\"ev_look.xml\" inLength=\"0\" outLength=\"10\"/>"),
        act("action.SAfile", 10, 40, "<param file=\"ev_look\" inLength=\"0\" outLength=\"0\"/>"),
        act("action.SAfile", 10, 40, "<param file=\"missing\"/>")});
  auto* look = actionAs<Event3dActSaFile>(0);
  ASSERT_NE(look, nullptr);
  EXPECT_STREQ(look->fileName.c_str(), "ev_look.sa");
  prepare(look);
  ASSERT_TRUE(look->isFileReady());
  // The scene's own look, to which each action must return. Were it 7.5 as well, the later checks
  // would prove nothing.
  const float baseWeight = task_->getSceneEffectBase().bloomWeight;
  ASSERT_NE(baseWeight, 7.5f);
  at(10);
  look->start();
  EXPECT_FLOAT_EQ(area_->current_.bloomWeight, 7.5f) << "inLength 0: at once";
  at(29);
  look->update(0.0f);
  EXPECT_FALSE(look->blendOutStarted);
  at(30);
  look->update(0.0f);
  EXPECT_TRUE(look->blendOutStarted);
  // Ended at frame 30, when the ten-frame blend has only just begun, the action must still leave
  // the base look fully restored.
  look->end();
  EXPECT_FLOAT_EQ(area_->current_.bloomWeight, baseWeight);

  auto* hold = actionAs<Event3dActSaFile>(1);
  prepare(hold);
  at(10);
  hold->start();
  at(40);
  hold->update(0.0f);
  EXPECT_FALSE(hold->blendOutStarted) << "outLength 0 holds to the end";
  EXPECT_FLOAT_EQ(area_->current_.bloomWeight, 7.5f);
  hold->end();
  EXPECT_FLOAT_EQ(area_->current_.bloomWeight, baseWeight);

  // A file that cannot be found ends the wait without becoming ready. Starting and ending the
  // action then leaves the look untouched.
  auto* missing = actionAs<Event3dActSaFile>(2);
  prepare(missing);
  EXPECT_FALSE(missing->isFileReady());
  missing->start();
  missing->end();
  EXPECT_FLOAT_EQ(area_->current_.bloomWeight, baseWeight);
}

// ---- The sound actor ----

class Event3dActorSoundTest : public Event3dDressingTest {
protected:
  // The sound manager is created under root_, so the base fixture has to be set up already.
  void SetUp() override {
    Event3dDressingTest::SetUp();
    sound_ = SoundManager::createInstance(&root_);
    stream_ = SoundStream::createInstance();
    ASSERT_TRUE(sound_ && stream_);
  }
  // The actor goes before the stream it plays through, and the base teardown comes last because it
  // destroys the root's children. The language is global and must be put back for later tests.
  void TearDown() override {
    actor_.reset();
    SoundStream::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::setLanguageIndex(language_);
    Event3dDressingTest::TearDown();
  }

  SoundManager* sound_ = nullptr;
  SoundStream* stream_ = nullptr;
  // Made without a task: the sound actor is tested by itself, outside any scene.
  std::unique_ptr<Event3dActorSound> actor_{new ("Event3dTask::Event3dActorSound") Event3dActorSound(nullptr)};
  // Read when the fixture is constructed, before a test can change the language.
  std::uint32_t language_ = static_cast<std::uint32_t>(ovn::getLanguageIndex());
};

TEST_F(Event3dActorSoundTest, TheSceneBgmPlaysOnceAndWhatTheSceneStartedStopsWithIt) {
  Event3dActorSound& s = *actor_;
  // takeOver() and giveBack() bracket the scene's time. What was started in between is what
  // giveBack() has to stop.
  s.takeOver();
  EXPECT_TRUE(s.playBgm("BGM_EV", 0.5f));
  const BgmRequest& request = lastBgmRequest();
  EXPECT_EQ(request.cueId, ovn::crc32String("BGM_EV"));
  EXPECT_EQ(request.level, 10);
  EXPECT_EQ(request.layer, 4);
  EXPECT_FLOAT_EQ(request.fadeIn, 0.5f);
  EXPECT_FALSE(s.playBgm("BGM_EV", 0.5f)) << "the cue that plays";
  EXPECT_TRUE(s.playSeLayer("SE_WIND", 0.0f, nullptr));
  // A layer sound takes the stream's sub BGM slot 4, and an empty name there later means that it
  // was stopped.
  EXPECT_STREQ(stream_->subBgmSlot(4)->name, "SE_WIND");
  EXPECT_TRUE(s.playVoice("vo_001", 0.0f, nullptr));
  EXPECT_TRUE(stream_->isVoiceLinePlaying());
  // Taken before giveBack(), so it is also the index of the single entry that giveBack() adds.
  // That entry fades out over 1 s.
  const std::uint32_t queued = stream_->queuedCount();
  s.giveBack();
  EXPECT_STREQ(stream_->subBgmSlot(4)->name, "");
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
  ASSERT_EQ(stream_->queuedCount(), queued + 1) << "the scene's BGM stops with it";
  EXPECT_FLOAT_EQ(stream_->queuedAt(queued).fadeOut, 1.0f);
  // Once stopped by its action, nothing more is queued at the end.
  s.takeOver();
  s.playBgm("BGM_EV", 0.0f);
  // The explicit stop settles the BGM, and the count is read after it. If the actor did not
  // remember this, giveBack() would queue a second stop.
  s.stopBgm(0.3f);
  const std::uint32_t stopped = stream_->queuedCount();
  s.giveBack();
  EXPECT_EQ(stream_->queuedCount(), stopped);
}

TEST_F(Event3dActorSoundTest, ASubtitleStaysThreeSecondsAndUntilItsVoiceEnds) {
  // Subtitles depend on the language, the option and the text database, so all three are set
  // before the first voice plays.
  ovn::setLanguageIndex(1);
  Event3dManager::getInstance()->setSubtitleOptionEnabled(true);
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  // The label is the fixed prefix followed by the voice's cue name, and vo_999 is left out on
  // purpose.
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{"SYS_NPSUBTITLE_vo_001", u"Hello"}, {"SYS_NPSUBTITLE_vo_002", u"Long"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  Event3dActorSound& s = *actor_;
  s.playVoice("vo_999", 0.0f, nullptr);
  EXPECT_EQ(s.subtitle().state, 0) << "no text, no subtitle";
  // A voice of one second: three seconds of subtitle.
  s.playVoice("vo_001", 0.0f, nullptr);
  ASSERT_EQ(s.subtitle().state, 2);
  EXPECT_EQ(std::u16string(s.subtitle().text.c_str()), u"Hello");
  // One second passes for the actor, then the stream ends the line. The next 19 steps make 2.9 s,
  // with the subtitle still up, and three more pass the limit at 3.2 s. The checks keep clear of
  // exactly 3.0 because sums of 0.1f are not exact.
  for (int i = 0; i < 10; ++i) s.updateAlways(0.1f);
  stream_->update(0.1f);  // no engine sound: the line ends
  ASSERT_FALSE(stream_->isVoiceLinePlaying());
  for (int i = 0; i < 19; ++i) s.updateAlways(0.1f);
  EXPECT_EQ(s.subtitle().state, 2);
  for (int i = 0; i < 3; ++i) s.updateAlways(0.1f);
  EXPECT_EQ(s.subtitle().state, 0);
  // A voice longer than three seconds: until it ends.
  s.playVoice("vo_002", 0.0f, nullptr);
  // Five seconds is well past the minimum, but the stream has not been updated, so the line still
  // counts as playing and holds the subtitle.
  for (int i = 0; i < 50; ++i) s.updateAlways(0.1f);
  EXPECT_EQ(s.subtitle().state, 2);
  // The stream must end the line first. Only the actor's next update sees that and drops the
  // subtitle.
  stream_->update(0.1f);
  s.updateAlways(0.1f);
  EXPECT_EQ(s.subtitle().state, 0);
}

// ---- Layouts ----

TEST_F(Event3dDressingTest, LayoutSequencesShareByFileAndTelopsById) {
  // The same layout file gives the same actor although the last argument differs. Telops go the
  // other way: they have no file and are matched by that argument, 12, even under another name.
  Event3dActorFactory factory;
  Event3dActor* a = factory.create(nullptr, "UI", "", "lay.d2b", "", "", 0);
  EXPECT_EQ(factory.create(nullptr, "UI", "", "lay.d2b", "", "", 1), a);
  Event3dActor* none = factory.create(nullptr, "UI", "", "", "", "", 0);
  EXPECT_NE(factory.create(nullptr, "UI", "", "", "", "", 0), none) << "without a file never";
  Event3dActor* telop = factory.create(nullptr, "UI", "ENCOUNT", "", "", "", 12);
  EXPECT_EQ(factory.create(nullptr, "UI", "BOSS_APPEAR", "", "", "", 12), telop);
  auto* encounter = dynamic_cast<Event3dActorEncounterTelop*>(telop);
  ASSERT_NE(encounter, nullptr);
  EXPECT_FALSE(encounter->isBossStyle()) << "the first one's style";
}

TEST_F(Event3dDressingTest, AnInvisibleTelopUpdatesWithoutDrawing) {
  Event3dActorEncounterTelop actor(nullptr, 12, true);
  actor.load();
  ASSERT_NE(actor.telop(), nullptr);
  // The layout does not exist in this test, so the loop also shows that a failed load does not
  // leave the actor waiting.
  for (int i = 0; i < 20 && actor.isLoading(); ++i) settle();
  EXPECT_FALSE(actor.isLoading()) << "a missing layout ends the wait";
  actor.begin(Vector4{}, Vector4{});
  EXPECT_TRUE(actor.isVisible());
  actor.playAnimation(0, 0);
  EXPECT_TRUE(actor.isAnimationPlaying());
  EXPECT_EQ(actor.telop()->style(), 2);
  EXPECT_EQ(actor.telop()->charaId(), 12);
  actor.end(false);
  EXPECT_FALSE(actor.isVisible());
  // Updating and drawing after end() must be harmless, because the actor still holds its telop
  // until release().
  actor.update(0.1f);
  actor.draw(0.1f);
  actor.stopAnimation(0, 0);
  EXPECT_FALSE(actor.isAnimationPlaying());
  actor.release();
  EXPECT_EQ(actor.telop(), nullptr);
}

}  // namespace
}  // namespace vask

// The placement, setting, motion and effect actions of a 3D cut scene, read
// from a document and run against an actor that records what it is told:
// their readers' values, their blends over the window and its blend-in,
// what they give back at the end, and a played cut that reaches its actor.
// The additive motion weights and the joints are those of a small animated
// body.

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
#include "engine/core/xml_document.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_act_effect.h"
#include "game/event/event3d/event3d_act_motion.h"
#include "game/event/event3d/event3d_act_placement.h"
#include "game/event/event3d/event3d_act_setting.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"
#include "tests/game/resource/animated_model_fixture.h"
#include "tests/support/event3d_document_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using ovn::test::Event3dXmlAction;
using ovn::test::Event3dXmlCut;
using ovn::test::Event3dXmlDocument;
using ovn::test::Event3dXmlSequence;

// Two pi over 360, about 0.01745. Documents give angles in degrees and the actor gets radians, so
// 90 arrives as 1.5708.
constexpr float kDegree = 6.283185307f / 360.0f;

// The fourth part is left out, so a difference in w does not show in the logs.
std::string text(const Vector4& v) {
  char out[96];
  // + 0 prints a negative zero as 0.
  std::snprintf(out, sizeof out, "(%g %g %g)", static_cast<double>(v.x) + 0.0, static_cast<double>(v.y) + 0.0,
                static_cast<double>(v.z) + 0.0);
  return out;
}

// An actor that keeps its placement and logs every other call it is given.
class Event3dActTestActor : public Event3dActor {
public:
  // The kind is fixed here for the actor's life, and actions choose their calls by it: an
  // attachment sends a matrix to a model and a target to a camera. The log is borrowed and may be
  // null.
  Event3dActTestActor(Event3dTask* task, std::int32_t kind, std::vector<std::string>* log)
      : Event3dActor(task, kind), log_(log) {}

  // The quotes make an empty name visible in the log, as in "addMotion '' 0".
  void addMotion(const char* name, std::int32_t flag) override {
    note("addMotion '" + std::string(name) + "' " + std::to_string(flag));
  }
  // Position is kept but not logged, and the same goes for scale, visibility, target and field of
  // view. Tests compare those by value, and the log holds only the calls whose order or choice
  // matters.
  void setPosition(const Vector4& p) override { position = p; }
  void setRotation(const Vector4& a) override {
    rotation = a;
    note("setRotation");
  }
  // Both rotation setters write the same field, so only the log tells which of the two an action
  // chose.
  void setOrbitRotation(const Vector4& a) override {
    rotation = a;
    note("setOrbitRotation");
  }
  void setScale(const Vector4& s) override { scale = s; }
  // The matrix is not taken apart into position and rotation. When a test sees the position change
  // as well, the action must have set it in a call of its own.
  void setMatrix(const Matrix4& m) override {
    matrix = m;
    note("setMatrix");
  }
  void setVisible(bool on) override { visible = on; }
  void setTarget(const Vector4& p) override { target = p; }
  void setFreeRotation(const Vector4& a) override { note("setFreeRotation " + text(a)); }
  void setFov(float radians) override { fov = radians; }
  void startShake(const float speed[2], float power, float duration, float fadeIn, float fadeOut) override {
    // The numbers appear as the two speeds, the power, the duration, the fade-in and the fade-out.
    char out[128];
    std::snprintf(out, sizeof out, "startShake %g %g %g %g %g %g", static_cast<double>(speed[0]),
                  static_cast<double>(speed[1]), static_cast<double>(power), static_cast<double>(duration),
                  static_cast<double>(fadeIn), static_cast<double>(fadeOut));
    note(out);
  }
  // The getters return what was set last, so an action that saves the earlier state at its start
  // has a real value to put back.
  Vector4 getPosition() const override { return position; }
  Vector4 getRotation() const override { return rotation; }
  Vector4 getScale() const override { return scale; }
  Vector4 getTarget() const override { return target; }
  bool isVisible() const override { return visible; }
  // The log order is layer, blend, name, pose blend time, speed, first frame, last frame, loop and
  // force, as in "playMotion 0 0.5 run.mtb 0.5 2 15 -1 0 1".
  void playMotion(std::int32_t layer, float blend, const char* name, float poseBlendTime, float speed, float first,
                  float last, bool loop, bool force) override {
    char out[192];
    std::snprintf(out, sizeof out, "playMotion %d %g %s %g %g %g %g %d %d", layer, static_cast<double>(blend), name,
                  static_cast<double>(poseBlendTime), static_cast<double>(speed), static_cast<double>(first),
                  static_cast<double>(last), loop ? 1 : 0, force ? 1 : 0);
    note(out);
  }
  void stopMotion(std::int32_t layer) override { note("stopMotion " + std::to_string(layer)); }
  void setReferenceEnabled(bool on) override { note(std::string("setReferenceEnabled ") + (on ? "1" : "0")); }
  void setFacialExpression(std::uint32_t face) override { note("setFacialExpression " + std::to_string(face)); }
  void resetPhysics() override { note("resetPhysics"); }
  // One flag stands for every weapon; the index is only logged, and isWeaponVisible ignores it.
  void setWeaponVisible(bool on, std::int32_t weapon) override {
    weaponVisible = on;
    note("setWeaponVisible " + std::to_string(on) + " " + std::to_string(weapon));
  }
  bool isWeaponVisible(std::int32_t /*weapon*/) const override { return weaponVisible; }
  void setModelSwitch(bool on) override { note("setModelSwitch " + std::to_string(on)); }
  void setNodeVisible(const char* node, bool on) override {
    note("setNodeVisible " + std::string(node) + " " + std::to_string(on));
  }
  // Every node counts as visible, so an action that hides or shows a node finds 1 before its start
  // and puts 1 back at its end.
  bool isNodeVisible(const char* /*node*/) const override { return true; }
  void stopMouth() override { note("stopMouth"); }
  void setFacialFlag1(bool on) override { note("setFacialFlag1 " + std::to_string(on)); }
  void setFacialFlag2(bool on) override { note("setFacialFlag2 " + std::to_string(on)); }
  std::int32_t playEffect(const char* effect, const Vector4& at, const Vector4& turn, float scale, bool oneShot,
                          float first) override {
    char out[192];
    std::snprintf(out, sizeof out, "playEffect %s %s %s %g %d %g", effect, text(at).c_str(), text(turn).c_str(),
                  static_cast<double>(scale), oneShot ? 1 : 0, static_cast<double>(first));
    note(out);
    // A fixed handle: the 7 in later pause, resume and stop entries shows that the action kept
    // what it was given here.
    return 7;
  }
  void stopEffect(std::int32_t id, bool atOnce) override {
    note("stopEffect " + std::to_string(id) + " " + std::to_string(atOnce));
  }
  void setEffectPaused(std::int32_t id, bool paused) override {
    note("setEffectPaused " + std::to_string(id) + " " + std::to_string(paused));
  }
  // Only the place, the high force and the angle are logged. std::to_string writes six decimals,
  // hence "0.000000" in the expected lines.
  void reactFromPoint(const Vector4& at, const Event3dReactionParam& param) override {
    note("reactFromPoint " + text(at) + " " + text(param.forceHigh) + " " + std::to_string(param.floatAngle));
  }
  void endReactWave() override { note("endReactWave"); }
  // The model is null until a test assigns one after load(), and the actor never frees it.
  AnimatedModel* getModel() override { return model; }
  const AnimatedModel* getModelConst() const override { return model; }

  Vector4 position{};
  Vector4 rotation{};
  // A scale of 1 lets a test tell the earlier scale given back from a scale that was never
  // written.
  Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  Vector4 target{};
  Matrix4 matrix = ovn::math::matrixIdentity();
  bool visible = false;
  bool weaponVisible = false;
  float fov = 0.0f;
  AnimatedModel* model = nullptr;

private:
  // Without a log the calls are dropped, so the actor also works for a caller that passes null.
  void note(const std::string& what) {
    if (log_) log_->push_back(what);
  }
  std::vector<std::string>* log_;
};

// The service lambdas capture nothing and reach the running test's state through these three
// variables. They outlive a test, which is why SetUp sets them again each time.
std::vector<std::string>* event3dActTestLog = nullptr;
// The kind the next "Player" sequence's actor gets.
std::int32_t event3dActTestKind = Event3dActor::kKindOther;
// Read anew each time the service is asked, so a test can switch it between two starts of the same
// action.
bool event3dActTestSkillControl = false;

// Builds on the animated model fixture for a body with joints and motion layers. Tests call
// start(), update() and end() on the loaded actions themselves, and only the last test plays the
// cut through the task.
class Event3dActTest : public test::AnimatedModelFixture {
protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the body it supplies outlives the
    // task and the actors that point at it.
    AnimatedModelFixture::SetUp();
    messages_ = message::MessageSystem::create(nullptr);
    // Frames become seconds at 30 a second: an interpTime of 15 reaches the actor as 0.5.
    ovn::Timer::create(30);
    ASSERT_NE(Event3dManager::createInstance(&root_), nullptr);
    ovn::ColorFadeTask::create(&root_);
    event3dActTestLog = &log_;
    event3dActTestKind = Event3dActor::kKindOther;
    event3dActTestSkillControl = false;
    // Makes the actor of a "Player" sequence. It reads the kind at this moment, so a test has to
    // set event3dActTestKind before load().
    services_.createHero = [](Event3dTask* task, std::int32_t, const char*) -> Event3dActor* {
      return new ("Event3dActTestActor") Event3dActTestActor(task, event3dActTestKind, event3dActTestLog);
    };
    // A "Camera" sequence gets the same class with the camera kind, whatever event3dActTestKind
    // holds; actor() can therefore cast in both cases.
    services_.createCamera = [](Event3dTask* task) -> Event3dActor* {
      return new ("Event3dActTestActor") Event3dActTestActor(task, Event3dActor::kKindCamera, event3dActTestLog);
    };
    services_.hasSpecialSkillControl = [] { return event3dActTestSkillControl; };
    setEvent3dServices(&services_);
  }
  void TearDown() override {
    // The task goes before the services, the log pointer and the base fixture's body, all of which
    // its actors use.
    task_.reset();
    setEvent3dServices(nullptr);
    event3dActTestLog = nullptr;
    root_.destroyChildren();
    ovn::Timer::destroy();
    messages_->destroyNow();
    AnimatedModelFixture::TearDown();
  }

  // A cut of 0 to 100 frames: a parent "Player" sequence of index 3, then
  // the acting one (index 0, or the given kind word) with the actions.
  Event3dTask* load(const std::vector<Event3dXmlAction>& actions, const char* kindWord = "Player") {
    Event3dXmlDocument document;
    Event3dXmlCut cut = ovn::test::event3dCut("c0", 0.0f, 100.0f);
    Event3dXmlSequence parent;
    // The index 3 is what "seq_id" in an action refers to; it is not the sequence's place in the
    // cut, which is 0.
    parent.attributes = {{"name", "Player"}, {"target", "parent"}, {"index", "3"}};
    Event3dXmlSequence acting;
    acting.attributes = {{"name", kindWord}, {"target", "acting"}, {"index", "0"}};
    acting.sections.push_back({{{"name", "main"}}, actions});
    cut.sequences = {parent, acting};
    document.cuts.push_back(cut);
    const std::string bytes = ovn::test::event3dDocument(document);
    // The new task is built before reset() deletes the old one, so for a moment both exist.
    // Pointers to actors and actions of an earlier load are dead afterwards and have to be fetched
    // again.
    task_.reset(new ("Event3dTask") Event3dTask(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "en_act", 3,
                                                1, 0));
    return task_.get();
  }
  static Event3dXmlAction act(const std::string& tag, float start, float end, const std::string& content,
                              const std::string& in = "") {
    Event3dXmlAction action = ovn::test::event3dAction(tag, start, end);
    // Without a value the attribute is left out altogether, which is the case of an action that
    // has no blend-in.
    if (!in.empty()) action.attributes.push_back({"timeIn", in});
    action.content = content;
    return action;
  }
  Event3dAct* action(std::uint32_t i = 0) const {
    // Sequence 1 is the acting one, since load() puts the parent before it. The index must lie
    // inside the list given to load().
    return task_->getCut(0)->getSequences()[1]->getSections()[0]->getActions()[i];
  }
  template <class T>
  T* actionAs(std::uint32_t i = 0) const {
    return dynamic_cast<T*>(action(i));
  }
  Event3dActTestActor* actor() const {
    return static_cast<Event3dActTestActor*>(task_->getCut(0)->getSequences()[1]->getActor());
  }
  Event3dActTestActor* parent() const {
    return static_cast<Event3dActTestActor*>(task_->getCut(0)->getSequences()[0]->getActor());
  }
  // The action's operation at a frame of the scene's clock.
  void at(float frame) { task_->setFrame(frame); }
  // The actions' notices (the fixture's own missing files left out).
  std::vector<std::string> notices() const {
    // A null instance simply yields an empty list. The entries are copied as strings in the order
    // they were reported.
    std::vector<std::string> out;
    const ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
    for (std::uint64_t i = 0; errors && i < errors->count(); ++i) {
      const std::string notice = errors->entry(i)->text;
      // rfind with position 0 can match only at the very start, so this tests for the prefix.
      if (notice.rfind("Event3DAct", 0) == 0) out.push_back(notice);
    }
    return out;
  }

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  Event3dServices services_;
  std::unique_ptr<Event3dTask> task_;
  std::vector<std::string> log_;
};

// The tolerance of 1e-4 covers the rounding of sines and joint matrices. The fourth part is not
// compared, and the given words name the step that failed.
void expectNear(const Vector4& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-4f) << what;
  EXPECT_NEAR(v.y, y, 1e-4f) << what;
  EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

// ---- Placement ----

TEST_F(Event3dActTest, APositionJumpsWithoutTimeInAndGlidesOnAQuarterSineWithIt) {
  // Both actions share the window 20 to 40 and the same points, so any difference between them
  // comes from the blend-in of 10 frames alone.
  const std::string points = "<start position=\"0,0,0\"/><end position=\"20,0,0\"/>";
  load({act("action.position", 20, 40, points), act("action.position", 20, 40, points, "10")});
  Event3dActPosition* jump = actionAs<Event3dActPosition>(0);
  Event3dActPosition* glide = actionAs<Event3dActPosition>(1);
  ASSERT_TRUE(jump && glide);
  EXPECT_EQ(glide->endPoint.type, Event3dActPoint::WORLD);
  // The actor stands far from both points, so a jump to 0 and a glide that begins at 100 cannot be
  // confused.
  actor()->position = Vector4{100.0f, 0.0f, 0.0f, 0.0f};
  at(20);
  jump->start();
  jump->update(0.0f);
  expectNear(actor()->position, 0, 0, 0, "jump at its first update");

  actor()->position = Vector4{100.0f, 0.0f, 0.0f, 0.0f};
  glide->start();
  glide->update(0.0f);
  expectNear(actor()->position, 100, 0, 0, "the glide from where it stood");
  // The window is a quarter through, 5 of 20 frames, so the path's point is 5. The blend-in is
  // half through, 5 of 10, with weight sin(pi / 4) = 0.7071, so the actor stands at 100 - 95 x
  // 0.7071, about 32.8.
  at(25);
  glide->update(0.0f);
  // 5 along the window, weighed by sin(0.5 x pi / 2) from 100.
  expectNear(actor()->position, 100.0f + (5.0f - 100.0f) * std::sin(0.25f * 3.14159265f), 0, 0, "half way in");
  // The blend-in is over and its weight is 1, so the actor is on the path itself, half way from 0
  // to 20.
  at(30);
  glide->update(0.0f);
  expectNear(actor()->position, 10, 0, 0, "blended in");
  // The end writes the end point whatever frame the clock is at, here 20 although the last update
  // gave 10.
  glide->end();
  expectNear(actor()->position, 20, 0, 0, "Position keeps its end");
}

TEST_F(Event3dActTest, AScaleGivesTheEarlierScaleBackARotationKeepsItsEnd) {
  load({act("action.scale", 0, 10, "<start value=\"2,2,2\"/><end value=\"4,4,4\"/>"),
        act("action.rotation", 0, 10, "<start value=\"0,0,0\"/><end value=\"0,90,0\"/>"),
        act("action.rotation", 0, 10, "<end value=\"0,90,0\"/><type value=\"1\"/>"),
        act("action.rotation", 0, 10, "<type value=\"7\"/>")});
  Event3dActScale* scale = actionAs<Event3dActScale>(0);
  at(0);
  scale->start();
  // Scale writes its start value in start() itself, before any update.
  expectNear(actor()->scale, 2, 2, 2, "the start value at once without a blend-in");
  at(5);
  scale->update(0.0f);
  expectNear(actor()->scale, 3, 3, 3, "half way");
  // Unlike position and rotation, scale puts back what it found at its start; the end value of 4
  // is never written here.
  scale->end();
  expectNear(actor()->scale, 1, 1, 1, "the scale before the action");

  Event3dActRotation* turn = actionAs<Event3dActRotation>(1);
  // Without a type child the mode stays -1, which differs from an unknown type: the 7 of the last
  // action reads as 0.
  EXPECT_EQ(turn->rotationMode, -1);
  // The clock still stands at frame 5, so the turn is 45 of 90 degrees, about 0.785 radians.
  turn->start();
  turn->update(0.0f);
  expectNear(actor()->rotation, 0, 45 * kDegree, 0, "half way, in radians");
  turn->end();
  expectNear(actor()->rotation, 0, 90 * kDegree, 0, "Rotation keeps its end");
  log_.clear();
  // Ended without a start, each action still makes its one call. Type 1 goes to the orbit setter
  // and mode 0 to the plain one.
  actionAs<Event3dActRotation>(2)->end();
  EXPECT_EQ(actionAs<Event3dActRotation>(3)->rotationMode, 0);
  actionAs<Event3dActRotation>(3)->end();
  EXPECT_EQ(log_, (std::vector<std::string>{"setOrbitRotation", "setRotation"}));
}

TEST_F(Event3dActTest, AZeroLengthWindowHoldsItsEndAtOnceAndNoNumberReachesTheActor) {
  // Sixty nines are more than a float can hold, so the values break the sums and not the reader.
  const std::string huge(60, '9');
  load({act("action.position", 10, 10, "<start position=\"0,0,0\"/><end position=\"8,0,0\"/>"),
        act("action.scale", 10, 5, "<start value=\"1,1,1\"/><end value=\"6,6,6\"/>"),
        act("action.position", 0, 10,
            "<start position=\"-" + huge + "," + huge + ",0\"/><end position=\"" + huge + ",0,0\"/>")});
  // The clock stands at the start of both windows. Neither has a positive length to divide by, so
  // the progress has to come out as complete.
  at(10);
  action(0)->start();
  action(0)->update(0.0f);
  expectNear(actor()->position, 8, 0, 0, "0-length window");
  action(1)->start();
  action(1)->update(0.0f);
  expectNear(actor()->scale, 6, 6, 6, "a window running backwards");
  // Past the float range the sums are no number: the actor keeps its place.
  action(2)->start();
  at(5);
  action(2)->update(0.0f);
  action(2)->end();
  // The 8 is what the first action left. Neither the update nor the end of the huge action may
  // overwrite it.
  expectNear(actor()->position, 8, 0, 0, "huge values");
}

TEST_F(Event3dActTest, APointFollowsAnActorsNodeOrTheActorItself) {
  AnimatedModel& body = hero();
  // The joints are computed before anything reads them, so the node's position is that of the
  // body's pose at time 0.
  body.animate(0.0f);
  body.computeJointMatrices();
  // The start names a node the body has and the end one it lacks. "targetActorSeqIdx" holds no
  // number, but its presence makes "seq_id" count; the target action below leaves it out.
  load({act("action.position", 0, 10,
            "<start type=\"1\" targetActorSeqIdx=\"x\" seq_id=\"3\" node=\"Head\"/>"
            "<end type=\"2\" targetActorSeqIdx=\"x\" seq_id=\"3\" node=\"Nope\"/>"),
        act("action.target", 0, 10, "<end type=\"1\" seq_id=\"3\"/>")});
  // load() has just made the actors, so the model and the place can be given to the parent only
  // now.
  parent()->model = &body;
  parent()->position = Vector4{4.0f, 5.0f, 6.0f, 0.0f};
  Event3dActPosition* follow = actionAs<Event3dActPosition>(0);
  Vector4 head{};
  ASSERT_TRUE(parent()->getModelJointPosition("Head", head));
  // resolve() is called without a start, so the point looks up its actor and node at the moment it
  // is asked.
  const Vector4 start = follow->startPoint.resolve();
  expectNear(start, head.x, head.y, head.z, "the node's translation");
  EXPECT_EQ(start.w, 0.0f);
  expectNear(follow->endPoint.resolve(), 4, 5, 6, "a missing node: the actor's position");
  // "seq_id" without "targetActorSeqIdx" keeps index -1: no such sequence.
  Event3dActTarget* aim = actionAs<Event3dActTarget>(1);
  EXPECT_EQ(aim->endPoint.seqIndex, -1);
  aim->start();
  // With no actor to aim at, neither start nor end moves the target from its initial 0.
  aim->end();
  expectNear(actor()->target, 0, 0, 0, "no actor of index -1");
}

TEST_F(Event3dActTest, AnAttachmentFollowsTheJointAndReportsAMissingParentOncePerStart) {
  AnimatedModel& body = hero();
  body.animate(0.0f);
  body.computeJointMatrices();
  // The three cases are a parent that does not exist, a parent with an offset at a joint, and a
  // parent without the named node. The parent of load() has index 3, so 5 finds nothing.
  load({act("action.attach", 0, 10, "<seq_id value=\"5\"/><offset position=\"1,2,3\" rotType=\"7\"/>"),
        act("action.attach", 0, 10,
            "<seq_id value=\"3\"/><node value=\"Head\"/><offset position=\"0,1,0\" rotation=\"0,90,0\" "
            "rotType=\"1\"/>"),
        act("action.attach", 0, 10, "<seq_id value=\"3\"/><node value=\"Nope\"/>")});
  EXPECT_TRUE(parent()->hasEffects());  // a parent's joints come from its animated model
  parent()->model = &body;
  Event3dAct* lost = action(0);
  // Four calls give two notices: each start reports the missing parent once, and the updates in
  // between stay silent instead of repeating it every frame.
  lost->start();
  lost->update(0.0f);
  lost->updateWhileWaiting(0.0f);
  lost->start();
  EXPECT_EQ(notices(), (std::vector<std::string>{"Event3DActAttach::start() not find parent actor : index5",
                                                 "Event3DActAttach::start() not find parent actor : index5"}));
  // Type 7 leaves the rotation and adds the position.
  expectNear(actor()->position, 1, 2, 3, "offset alone");
  expectNear(actor()->rotation, 0, 0, 0, "identity");
  expectNear(actor()->scale, 1, 1, 1, "row lengths");

  // The expected place is read from the parent itself, so the check does not depend on the
  // measures of the body.
  Vector4 head{};
  ASSERT_TRUE(parent()->getModelJointPosition("Head", head));
  action(1)->start();
  // The offset's y of 1, turned by the joint's identity orientation.
  expectNear(actor()->position, head.x, head.y + 1.0f, head.z, "at the joint");
  expectNear(actor()->rotation, 0, 90 * kDegree, 0, "the offset's turn");
  // Here the parent exists and only its node is missing, and the notice then names the node
  // instead of the index.
  action(2)->start();
  EXPECT_EQ(notices().back(), "Event3DActAttach::start() not find parent actor : node \"Nope\"");
}

TEST_F(Event3dActTest, AnAttachedModelTakesTheMatrixAndACameraItsTarget) {
  // Has to be set before load(), because the actor takes its kind when it is built.
  event3dActTestKind = Event3dActor::kKindModel;
  load({act("action.attach", 0, 10, "<offset position=\"1,2,3\" rotation=\"0,90,0\" rotType=\"0\"/>")});
  action(0)->start();
  // The last row of the matrix holds the translation.
  expectNear(actor()->matrix.row[3], 1, 2, 3, "the matrix");
  expectNear(actor()->position, 1, 2, 3, "and its translation");
  // The turn travels inside the matrix: no rotation setter is called for a model.
  EXPECT_EQ(log_, (std::vector<std::string>{"setMatrix"}));

  log_.clear();
  // The same attachment on a camera: the offset's position becomes the target, and its 90 degrees
  // go out as a free rotation of 1.5708 radians.
  load({act("action.attach", 0, 10, "<offset position=\"1,2,3\" rotation=\"0,90,0\" rotType=\"0\"/>")}, "Camera");
  action(0)->start();
  expectNear(actor()->target, 1, 2, 3, "a camera's target");
  EXPECT_EQ(log_, (std::vector<std::string>{"setFreeRotation (0 1.5708 0)"}));
}

// ---- Settings ----

TEST_F(Event3dActTest, VisibleHidesForItsWindowWithoutOnAndWritesItsSwitch) {
  // Without an "on" child the action hides its actor, and with "true" it shows it.
  load({act("action.visible", 0, 10, ""), act("action.visible", 0, 10, "<on value=\"true\"/>")});
  actor()->visible = true;
  action(0)->start();
  EXPECT_FALSE(actor()->visible);
  action(0)->end();
  EXPECT_TRUE(actor()->visible);
  // The second action is tried from the opposite state, so both directions of the give-back are
  // seen.
  actor()->visible = false;
  action(1)->start();
  EXPECT_TRUE(actor()->visible);
  action(1)->end();
  EXPECT_FALSE(actor()->visible);

  // The element comes from create(), so the pointer is given XmlNode::destroy as its deleter in
  // place of a plain delete.
  std::unique_ptr<ovn::XmlElement, void (*)(ovn::XmlNode*)> section(ovn::XmlElement::create("section"),
                                                                     &ovn::XmlNode::destroy);
  // Writes the action as a child of the section, which is why the tag's name and the switch are
  // both looked for in the section's text.
  action(1)->writeXml(section.get());
  std::string written;
  section->write(written, 0);
  EXPECT_NE(written.find("<on value=\"true\""), std::string::npos) << written;
  EXPECT_NE(written.find("name=\"action.visible\""), std::string::npos) << written;
}

TEST_F(Event3dActTest, ModelAndWeaponSettingsLastTheirWindow) {
  struct Case {
    std::string content;
    std::vector<std::string> calls;  // start, update, end
  };
  // Type 0 acts once and has nothing to undo, types 1, 4 and 5 undo their switch, and types 2 and
  // 3 put back what the actor reported, which is visible here. Types 6 and -1 do nothing. The
  // weapon ends hidden because the actor's flag was false before.
  const Case cases[] = {
      {"<type value=\"0\"/>", {"resetPhysics"}},
      {"<type value=\"1\"/>", {"setModelSwitch 1", "setModelSwitch 0"}},
      {"<type value=\"2\"/><targetName value=\"cape\"/>", {"setNodeVisible cape 0", "setNodeVisible cape 1"}},
      {"<type value=\"3\"/><targetName value=\"cape\"/>", {"setNodeVisible cape 1", "setNodeVisible cape 1"}},
      {"<type value=\"4\"/>", {"stopMouth", "setFacialFlag1 0", "setFacialFlag1 1"}},
      {"<type value=\"5\"/>", {"setFacialFlag2 0", "setFacialFlag2 1"}},
      {"<type value=\"6\"/>", {}},
      {"<type value=\"-1\"/>", {}},
      {"<weapon_config weapon=\"2\" visible=\"true\"/>", {"setWeaponVisible 1 2", "setWeaponVisible 0 2"}},
  };
  for (const Case& c : cases) {
    // The content picks the tag: only the last case mentions a weapon.
    const char* tag = c.content.find("weapon") != std::string::npos ? "action.weaponConfig" : "action.modelConfig";
    // A fresh load gives each case a new actor, so no switch of an earlier case is left over.
    load({act(tag, 0, 10, c.content)});
    log_.clear();
    action(0)->start();
    action(0)->update(0.0f);
    action(0)->end();
    EXPECT_EQ(log_, c.calls) << c.content;
  }
}

TEST_F(Event3dActTest, ACameraParameterBlendsTheFieldOfViewOrShakesOnlyACamera) {
  const std::string fov = "<start value=\"30\"/><end value=\"90\"/>";
  load({act("action.cameraparam", 0, 60, fov),
        act("action.cameraparam", 0, 60, fov + "<jolt power=\"2\" speedX=\"3\" speedY=\"4\" fadein=\"15\"/>")},
       "Camera");
  // The clock is set before the start, as the start already writes the field of view of the
  // current frame: 30 degrees, about 0.524 radians.
  at(0);
  action(0)->start();
  EXPECT_NEAR(actor()->fov, 30 * kDegree, 1e-5f);
  // Half of the 60 frames: 30 + (90 - 30) x 0.5 = 60 degrees.
  at(30);
  action(0)->update(0.0f);
  EXPECT_NEAR(actor()->fov, 60 * kDegree, 1e-5f);
  action(0)->end();
  EXPECT_NEAR(actor()->fov, 90 * kDegree, 1e-5f);
  log_.clear();
  action(1)->start();
  action(1)->update(0.0f);
  // One shake although an update followed the start. The 60 frames give a duration of 2 seconds
  // and the fade-in of 15 gives 0.5. The absent fade-out is -1 frame, so it arrives as -1/30.
  EXPECT_EQ(log_, (std::vector<std::string>{"startShake 3 4 2 2 0.5 -0.0333333"}));

  // Loaded again without the kind word, the actor is not a camera, and its field of view keeps the
  // initial 0.
  load({act("action.cameraparam", 0, 60, fov)});
  action(0)->start();
  action(0)->end();
  EXPECT_EQ(actor()->fov, 0.0f);  // not a camera
}

TEST_F(Event3dActTest, AReactionKeepsItsAngleInRangeAndActsWithTheSkillControl) {
  struct Case {
    const char* value;
    float stored;
  };
  // The angle is held between 0 and 180 as it is read: 200 becomes 180, -5 becomes 0, and 45
  // passes unchanged.
  for (const Case& c : {Case{"200", 180.0f}, Case{"-5", 0.0f}, Case{"45", 45.0f}}) {
    load({act("action.reaction", 0, 10, std::string("<floatAngle value=\"") + c.value + "\"/>")});
    EXPECT_EQ(actionAs<Event3dActReaction>()->param.floatAngle, c.stored) << c.value;
  }
  load({act("action.reaction", 0, 10,
            "<type value=\"1\"/><forceVector value=\"1,2,3\" high=\"9,9,9\" low=\"8,8,8\"/>"
            "<offset position=\"5,0,0\" rotType=\"7\"/>"),
        act("action.reaction", 0, 10, "<forceVector high=\"9,9,9\" low=\"8,8,8\"/>")});
  Event3dActReaction* reaction = actionAs<Event3dActReaction>(0);
  // The common value wins over the "high" and "low" beside it; without it, as in the second
  // action, each keeps its own.
  expectNear(reaction->param.forceLow, 1, 2, 3, "the value sets both");
  expectNear(actionAs<Event3dActReaction>(1)->param.forceLow, 8, 8, 8, "low");
  reaction->start();
  EXPECT_TRUE(log_.empty());  // no skill control
  // The control is asked at the start and not at load, so the same action acts once the flag is
  // on.
  event3dActTestSkillControl = true;
  reaction->start();
  // The actor stands at 0, so the place of the reaction is the offset alone, and the force is the
  // 1,2,3 of the common value.
  EXPECT_EQ(log_, (std::vector<std::string>{"reactFromPoint (5 0 0) (1 2 3) 0.000000"}));
  // An offset past the float range reads as 0.
  log_.clear();
  load({act("action.reaction", 0, 10,
            "<type value=\"1\"/><offset position=\"" + std::string(60, '9') + ",1,0\" rotType=\"7\"/>")});
  action(0)->start();
  // The whole offset is dropped, not just its bad part: the 1 given for y is gone as well.
  EXPECT_EQ(log_, (std::vector<std::string>{"reactFromPoint (0 0 0) (0 0 0) 0.000000"}));
}

// ---- Motions ----

TEST_F(Event3dActTest, AMotionEnteredLateStartsThatFarInAFacialOneAtItsFirstFrame) {
  // Shared by three kinds of motion, so the differences in the log come from the tags. The
  // spellings "True" and "true" are deliberate inputs here, since the switches do not all accept
  // the same one.
  const std::string body = "<file value=\"run\"/><blend value=\"0.5\"/><startFrame value=\"3\"/>"
                           "<speed value=\"2\"/><interpTime value=\"15\"/><loop value=\"True\"/>"
                           "<enableReference value=\"True\"/>";
  load({act("action.motion", 10, 50, body), act("action.facialMotion", 10, 50, body),
        act("action.motion(additional)", 10, 50, body + "<enableBlendWave value=\"true\"/>"),
        act("action.facialMotion", 10, 50, "<file value=\"smile\"/><faceType value=\"2\"/>")});
  // The document reader has the actor load each motion (flag: ignoreLerp).
  EXPECT_EQ(log_, (std::vector<std::string>{"addMotion 'run.mtb' 0", "addMotion 'run.mtb' 0",
                                            "addMotion 'run.amtb' 0", "addMotion 'smile.mtb' 0"}));
  Event3dActMotion* motion = actionAs<Event3dActMotion>(0);
  EXPECT_FALSE(motion->loop);  // only "true" loops
  EXPECT_TRUE(motion->reference);
  EXPECT_FALSE(actionAs<Event3dActMotion>(2)->blendWave);  // only "True" swings
  log_.clear();
  // Frame 22 is 12 frames into a window that begins at 10. A motion then starts at 3 + 12 = 15;
  // the speed of 2 does not enter that sum.
  at(22);
  for (std::uint32_t i = 0; i < 4; ++i) action(i)->start();
  // Resuming plays the motion again with the full blend of 1 and no pose blend time, so it is at
  // its place at once.
  action(0)->resume(6);
  action(1)->end();
  action(2)->end();
  // The facial motion goes to layer 8, by its bare name and from frame 3. The additive one goes to
  // layer 5 without a pose blend. The one with a face type sets only the expression and plays
  // nothing. Of the two ends, only that of the facial motion makes a call.
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "playMotion 0 0.5 run.mtb 0.5 2 15 -1 0 1", "setReferenceEnabled 1",
                      "playMotion 8 0.5 run 0.5 2 3 -1 0 1", "playMotion 5 0.5 run.amtb 0 2 15 -1 0 1",
                      "setReferenceEnabled 1", "setFacialExpression 2", "playMotion 0 1 run.mtb 0 2 15 -1 0 1",
                      "setReferenceEnabled 1", "stopMotion 8"}));
  EXPECT_EQ(actionAs<Event3dActMotion>(2)->layerIndex, 5);
}

TEST_F(Event3dActTest, AMotionWithoutAFileKeepsItsDefaults) {
  // The other children are given but must not be read, as there is no file for them to apply to.
  load({act("action.motion", 0, 10, "<blend value=\"0.5\"/><loop value=\"false\"/><speed value=\"3\"/>")});
  Event3dActMotion* motion = actionAs<Event3dActMotion>();
  EXPECT_EQ(motion->blend, 0.0f);
  EXPECT_TRUE(motion->loop);
  EXPECT_EQ(motion->speed, 1.0f);
  // The actor is still asked to load, with an empty name, so an actor has to be able to take one.
  EXPECT_EQ(log_, (std::vector<std::string>{"addMotion '' 0"}));
}

TEST_F(Event3dActTest, AnAdditiveMotionsWeightFadesInAndOut) {
  AnimatedModel& body = hero();
  load({act("action.motion(additional)", 0, 60,
            "<file value=\"wave\"/><blend value=\"0.8\"/><blendFadeIn value=\"10\"/><blendFadeOut value=\"10\"/>"),
        act("action.facialMotion(additional)", 0, 60,
            "<file value=\"blink\"/><blend value=\"0.5\"/><enableBlendWave value=\"True\"/>")});
  // The weight is written on the layer of the actor's model, not through a call the log would
  // show, so the model has to be in place before the first update.
  actor()->model = &body;
  struct Case {
    float frame;
    float weight;
  };
  at(0);
  action(0)->start();
  // The weight is 0.8 times the share of the fade: 5 of 10 frames in gives 0.4, the full 0.8 holds
  // from frame 10, and at 55 only 5 of the last 10 remain, again 0.4.
  for (const Case& c : {Case{5, 0.4f}, Case{10, 0.8f}, Case{55, 0.4f}, Case{60, 0.0f}}) {
    at(c.frame);
    action(0)->update(0.0f);
    EXPECT_NEAR(body.getLayerWeight(5), c.weight, 1e-5f) << c.frame;
  }
  // A swing over a fade-in of 0 frames holds the whole weight.
  action(1)->start();
  // Dividing by the fade-in of 0 frames would give no number, so the weight of 0.5 is used as it
  // stands. The facial additive motion has a layer of its own, 6.
  at(20);
  action(1)->update(0.0f);
  EXPECT_EQ(actionAs<Event3dActMotion>(1)->layerIndex, 6);
  EXPECT_NEAR(body.getLayerWeight(6), 0.5f, 1e-5f);
}

// ---- Effects ----

TEST_F(Event3dActTest, AnEffectPlaysAtTheActorUnlessPlacedAndStopsWithItsWindow) {
  // The first effect gives a position but no override, the second overrides with a node, and the
  // third is never started.
  load({act("action.effect", 10, 40,
            "<file value=\"ef_ch004_aura.efp\"/><position value=\"1,2,3\"/><startFrame value=\"4\"/>"
            "<scale value=\"2\"/><oneShotFlag value=\"true\"/>"),
        act("action.effect", 10, 40,
            "<file value=\"ef_ch004_flash\"/><overrideEfpNodeName value=\"true\"/><nodeName value=\"Head\"/>"
            "<clearParticleStop value=\"false\"/><is2dEffect value=\"true\"/>"),
        act("action.effect", 10, 40, "<file value=\"ef_never\"/>")});
  EXPECT_TRUE(actor()->hasEffects());
  // All three files are listed when the document is read, whether or not their actions ever start,
  // and the ending .efp is taken off.
  const EffectFileList& files = task_->getEffectFiles();
  ASSERT_EQ(files.count(), 3);
  EXPECT_STREQ(files.itemName(0), "ef_ch004_aura");
  EXPECT_FALSE(files.item(0).slow);
  EXPECT_TRUE(files.item(1).slow);  // the 2D flag
  Event3dActEffect* effect = actionAs<Event3dActEffect>(0);
  EXPECT_TRUE(effect->clearParticleStop);
  at(15);
  // The clock is 5 frames into the window, so the effect starts at 4 + 5 = 9. Without the override
  // the position 1,2,3 is not used, and the place sent is 0.
  effect->start();
  effect->pause(4);
  effect->resume(4);
  effect->end();
  // The first end gives the handle up, so the second must not stop anything again: the log holds
  // one stop for 7.
  effect->end();
  EXPECT_EQ(log_, (std::vector<std::string>{"playEffect ef_ch004_aura (0 0 0) (0 0 0) 2 1 9",
                                            "setEffectPaused 7 1", "setEffectPaused 7 0", "stopEffect 7 1"}));
  // Placed at a node: no pool here, so no instance, and the actor's own
  // play is not asked.
  log_.clear();
  Event3dActEffect* placed = actionAs<Event3dActEffect>(1);
  placed->start();
  EXPECT_EQ(placed->handle, -1);
  placed->end();
  // Once started, the action sends its stop even for the handle -1. The 0 is its clearParticleStop
  // of false, where the first effect sent 1 by default.
  EXPECT_EQ(log_, (std::vector<std::string>{"stopEffect -1 0"}));
  log_.clear();
  action(2)->end();  // never started: nothing to stop
  EXPECT_TRUE(log_.empty());
}

// ---- A played cut ----

TEST_F(Event3dActTest, APlayedCutPlacesHidesAndAnimatesItsActor) {
  // The windows lie apart except for the glide and the hiding, which overlap from 5 to 10. The
  // scale's window has length 0 at frame 40.
  load({act("action.position", 0, 10, "<start position=\"0,0,0\"/><end position=\"10,0,0\"/>"),
        act("action.visible", 5, 15, ""), act("action.motion", 20, 30, "<file value=\"run\"/>"),
        act("action.scale", 40, 40, "<end value=\"3,3,3\"/>")});
  // Getting ready may take several polls; the bound of 4 makes a scene that never gets ready fail
  // at the check below instead of hanging.
  for (int i = 0; i < 4 && task_->getState() != Event3dTask::kStatePrepared; ++i) task_->pollReady();
  ASSERT_EQ(task_->getState(), Event3dTask::kStatePrepared);
  ASSERT_TRUE(task_->play({}, {}, 0, 0, "", "", "", -1));
  // Loading already logged the motion's addMotion, and the last check wants the first entry to
  // come from the played cut.
  log_.clear();
  const float dt = 1.0f / 30.0f;
  bool hiddenMidway = false;
  // Sixty steps of one frame pass the end of every action's window, and the bound also ends the
  // loop if the scene never stops.
  for (int i = 0; i < 60 && task_->isPlaying(); ++i) {
    // One frame of the game runs in this order: execute, update, lateUpdate, each with the same
    // time step.
    task_->execute(dt);
    task_->update(dt);
    task_->lateUpdate(dt);
    // Sampled well inside the window of 5 to 15, so a step more or less at its edges does not
    // matter.
    if (task_->getCurrentFrame() > 8.0f && task_->getCurrentFrame() < 12.0f && !actor()->visible) hiddenMidway = true;
  }
  EXPECT_TRUE(hiddenMidway);
  EXPECT_TRUE(actor()->visible);
  expectNear(actor()->position, 10, 0, 0, "the end of the glide");
  ASSERT_FALSE(log_.empty());
  // Only the beginning is compared, because the first frame that follows depends on the step at
  // which the window was entered.
  EXPECT_EQ(log_[0].rfind("playMotion 0 0 run.mtb 0 1 ", 0), 0u) << log_[0];
}

}  // namespace
}  // namespace vask

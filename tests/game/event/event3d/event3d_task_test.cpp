// The 3D cut scene played from its document's bytes: the action and cut
// windows, the update order and time scale of a cut, the section filters,
// the markers, the task's states and clock, and what a scene takes over
// and gives back (the main character's event actor its motion). Models,
// motions and fades are the stand-ins'.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "game/event/actor/event3d_game_services.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_actor_factory.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_filter.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/subtask/event_system.h"
#include "game/stage/scene_effect_area.h"
#include "tests/support/event3d_document_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using ovn::test::Event3dXmlCut;
using ovn::test::Event3dXmlDocument;
using ovn::test::Event3dXmlAttributes;
using ovn::test::Event3dXmlSequence;

// One frame of the scene's clock: 30 frames a second times 1/30 s moves the counter by exactly 1,
// which lets the tests below name whole frames.
constexpr float kEvent3dTaskTestDt = 1.0f / 30.0f;

// An action that records its calls by frame.
class Event3dTaskTestAct : public Event3dAct {
public:
  // The log may be null; the act then only counts. Nothing here owns the log, so it must outlive
  // the act.
  Event3dTaskTestAct(Event3dSection* section, float start, float end, std::vector<std::string>* log,
                     std::string label)
      : Event3dAct(section, "action.test", start, end, 99), log_(log), label_(std::move(label)) {}

  void readXml(ovn::XmlReader&) override {}
  void writeXml(ovn::XmlElement*) const override {}
  void prepare() override { note("prepare"); }
  void start() override { note("start"); }
  void end() override { note("end"); }
  void pause(std::uint32_t reason) override { note("pause " + std::to_string(reason)); }
  void resume(std::uint32_t reason) override { note("resume " + std::to_string(reason)); }
  // Per-frame calls are counted and not logged. That keeps the log down to the changes of state,
  // and an update allocates nothing.
  void update(float) override { ++updates; }
  void updateWhileWaiting(float) override { ++waitingUpdates; }
  void lateUpdate(float, float) override {}

  int updates = 0;
  int waitingUpdates = 0;

private:
  // Writes entries such as "late start @20". The frame is cut to a whole number, so a start at
  // 20.7 would also read @20. Without a log no string is built at all.
  void note(const std::string& what) {
    if (log_) log_->push_back(label_ + " " + what + " @" + std::to_string(static_cast<int>(getCurrentFrame())));
  }
  std::vector<std::string>* log_;
  std::string label_;
};

// What the scene asked of the floors above it.
struct Event3dTaskTestWorld {
  // The object exists so that weak handles can be taken from it; the value of the int is not read.
  Event3dTaskTestWorld() { ovn::makeShared(actor, new int(0)); }
  ovn::SharedRef actor;  // the main actor's object
  bool hasMainActor = false;
  Vector4 actorPosition{100.0f, 0.0f, 50.0f, 1.0f};
  Vector4 actorRotation{};
  std::int32_t charaId = 7;
  bool effects[4] = {false, false, true, false};
  bool hasHero = true;
  std::uint8_t heroSwitch = 1;
  bool hasEnemies = true;
  std::uint8_t enemyFlag = 0;
  bool enemiesOff = false;
  bool allEnemiesOff = false;
  bool eventPause = false;
  std::vector<std::string> calls;
};

// The service lambdas capture nothing and find the current test's world through this pointer.
// SetUp points it at the fixture's member, and TearDown clears it after the scene is gone.
Event3dTaskTestWorld* event3dTaskTestWorld = nullptr;

Event3dServices event3dTaskTestServices() {
  Event3dServices s;
  // The game's actors of the kinds that drive the stage.
  s.createHero = event3dGameServices().createHero;
  s.createEnemy = event3dGameServices().createEnemy;
  s.createCamera = event3dGameServices().createCamera;
  // Without a main actor the handle is left untouched, and false tells the scene to play without
  // one.
  s.resolveMainActor = [](std::uint32_t, ovn::WeakHandle* out) {
    if (!event3dTaskTestWorld->hasMainActor) return false;
    event3dTaskTestWorld->actor.weakHandle(*out);
    return true;
  };
  // The pose is written in either case; the return value says whether it belongs to a main actor.
  s.getActorPose = [](const ovn::WeakHandle&, Vector4* p, Vector4* r) {
    *p = event3dTaskTestWorld->actorPosition;
    *r = event3dTaskTestWorld->actorRotation;
    return event3dTaskTestWorld->hasMainActor;
  };
  s.getActorCharaId = [](const ovn::WeakHandle&) { return event3dTaskTestWorld->charaId; };
  s.getActorEventEffects = [](const ovn::WeakHandle&, bool out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = event3dTaskTestWorld->effects[i];
    return true;
  };
  s.getHeroEventSwitch = [](std::uint8_t* out) {
    *out = event3dTaskTestWorld->heroSwitch;
    return event3dTaskTestWorld->hasHero;
  };
  s.setHeroEventSwitch = [](std::uint8_t v) { event3dTaskTestWorld->heroSwitch = v; };
  s.getEnemyEventFlag = [](std::uint8_t* out) {
    *out = event3dTaskTestWorld->enemyFlag;
    return event3dTaskTestWorld->hasEnemies;
  };
  // Raises the enemy flag to 1, which lets a test see whether the scene remembered the earlier
  // value and put it back.
  s.takeOverEnemies = [](bool all) {
    event3dTaskTestWorld->enemiesOff = true;
    event3dTaskTestWorld->eventPause = true;
    event3dTaskTestWorld->enemyFlag = 1;
    if (all) event3dTaskTestWorld->allEnemiesOff = true;
  };
  // The counterpart of the take-over. The flag returns only with restore, and allEnemiesOff is
  // cleared only with all, so a scene that took over all enemies must also pass all here or they
  // stay off.
  s.giveBackEnemies = [](bool restore, std::uint8_t flag, bool all) {
    event3dTaskTestWorld->eventPause = false;
    event3dTaskTestWorld->enemiesOff = false;
    if (restore) event3dTaskTestWorld->enemyFlag = flag;
    if (all) event3dTaskTestWorld->allEnemiesOff = false;
  };
  return s;
}

class Event3dTaskTest : public ::testing::Test {
protected:
  // The message system comes before the recorder that subscribes to it. The pattern and the four
  // effect switches are global and outlive a test, so they are put back to off here.
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    recorder_ = std::make_unique<message::MessageSubscription>(
        -1, [this](const message::messageData& m) { seen_.push_back(m); });
    ovn::Timer::create(30);
    ASSERT_NE(Event3dManager::createInstance(&root_), nullptr);
    fades_ = ovn::ColorFadeTask::create(&root_);
    event3dTaskTestWorld = &world_;
    setEvent3dServices(&services_);
    event3d_filter::selectPattern(false);
    for (int i = 0; i < 4; ++i) event3d_filter::setEventEffect(i, false);
  }
  // The scene is destroyed first, while its services, the world and the tasks under the root still
  // exist. The recorder drops its subscription before the message system goes.
  void TearDown() override {
    task_.reset();
    setEvent3dServices(nullptr);
    event3dTaskTestWorld = nullptr;
    root_.destroyChildren();
    ovn::Timer::destroy();
    recorder_.reset();
    messages_->destroyNow();
  }

  // Kind 3 plays at the given position, kind 2 beside the main actor. With prepareAtOnce 0 the
  // scene stays idle until a play is asked for. The new scene is built before reset destroys the
  // old one, so both exist for a moment; pointers to the old scene's cuts, sections and acts must
  // not be used afterwards.
  Event3dTask* load(const Event3dXmlDocument& document, std::int32_t kind = 3, std::int32_t prepareAtOnce = 1) {
    const std::string bytes = ovn::test::event3dDocument(document);
    task_.reset(new ("Event3dTask") Event3dTask(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "en_test",
                                                kind, prepareAtOnce, 0));
    return task_.get();
  }
  // A cut of one "Lantern" sequence with one empty section.
  static Event3dXmlCut oneSequenceCut(const std::string& name, float start, float end) {
    Event3dXmlCut cut = ovn::test::event3dCut(name, start, end);
    Event3dXmlSequence sequence;
    sequence.attributes = {{"name", "Lantern"}};
    sequence.sections.push_back({{{"name", "main"}}, {}});
    cut.sequences.push_back(sequence);
    return cut;
  }
  // Adds to the first section of the cut's first sequence, so the cut must have both, as
  // oneSequenceCut gives. Call it after load and before prepare, or the act misses its prepare
  // call. The returned pointer is good only until the next load.
  Event3dTaskTestAct* addAct(std::int32_t cut, float start, float end, const std::string& label,
                             bool enabled = true) {
    Event3dSection* section = task_->getCut(cut)->getSequences()[0]->getSections()[0];
    auto* act = new ("Event3dTaskTestAct") Event3dTaskTestAct(section, start, end, &log_, label);
    act->setEnabled(enabled);
    section->addAction(act);
    return act;
  }
  // Polls the preparation until the scene is prepared; the screen fades of
  // an earlier scene run to their end meanwhile (the scene waits for them).
  void prepare() {
    for (int i = 0; i < 4 && task_->getState() != Event3dTask::kStatePrepared; ++i) {
      // The fade at a scene's end lasts 1.0 second, so a single step of 1.0 brings it to its end
      // and the next poll can succeed.
      if (!task_->pollReady()) fades_->postExecute(1.0f);
    }
  }
  // Prepares the scene and plays it from the start.
  void playNow(const Vector4& position = {}) {
    // Leaves the scene playing at its first frame: the one execute starts it, and the counter has
    // not moved because no update has run. A failed assertion leaves only this helper, not the
    // calling test, so tests check the state again where it matters.
    prepare();
    ASSERT_EQ(task_->getState(), Event3dTask::kStatePrepared);
    ASSERT_TRUE(task_->play(position, {}, 0, 0, "", "", "", -1));
    task_->execute(kEvent3dTaskTestDt);
  }
  // One frame as the manager and the delayed update task run it.
  void frame(float dt = kEvent3dTaskTestDt) {
    // The execute starts and ends things by the current frame, and the update then advances the
    // counter. A marker or an end at frame N therefore shows up in the next call, which finds N +
    // 1. Messages go out last, so the recorder has them by the end of the frame.
    task_->execute(dt);
    task_->update(dt);
    task_->lateUpdate(dt);
    messages_->dispatchImmediate(dt);
    messages_->dispatchMain(dt);
  }
  // Delivers what is still queued, with a time step of zero, before it counts. The result covers
  // all messages since the test began or since seen_ was last cleared, not just the latest play.
  std::vector<message::messageData> seen(std::int32_t code) {
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
    std::vector<message::messageData> out;
    for (const message::messageData& m : seen_)
      if (m.code == code) out.push_back(m);
    return out;
  }

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<message::messageData> seen_;
  ovn::ColorFadeTask* fades_ = nullptr;
  Event3dTaskTestWorld world_;
  Event3dServices services_ = event3dTaskTestServices();
  std::unique_ptr<Event3dTask> task_;
  // The acts hold a plain pointer to this list. As a member declared after task_ it would be
  // destroyed before it, so the reset in TearDown is what keeps acts from outliving their log.
  std::vector<std::string> log_;
};

TEST_F(Event3dTaskTest, EachSequenceIsBoundToItsActorAsTheDocumentIsRead) {
  Event3dXmlDocument doc;
  Event3dXmlCut cut = ovn::test::event3dCut("c0", 0, 30);
  const std::vector<Event3dXmlAttributes> sequences = {
      {{"name", "Camera"}},
      {{"name", "Camera"}, {"target", "other"}},
      {{"name", "Model"}, {"file", "chr_a"}, {"id", "0"}},
      {{"name", "Model"}, {"file", "chr_a"}, {"id", "1"}},
      {{"name", "Model"}, {"file", "chr_a"}, {"id", "-4"}},  // a negative id counts as 0
      {{"name", "Enemy"}, {"autoAssign", "2"}, {"pauseMotion", "wait"}},
  };
  for (const Event3dXmlAttributes& attributes : sequences) {
    Event3dXmlSequence sequence;
    sequence.attributes = attributes;
    cut.sequences.push_back(sequence);
  }
  doc.cuts.push_back(cut);
  load(doc);
  const auto& read = task_->getCut(0)->getSequences();
  ASSERT_EQ(read.count(), 6u);
  EXPECT_EQ(read[0]->getActor()->kind(), Event3dActor::kKindCamera);
  EXPECT_EQ(read[1]->getActor(), read[0]->getActor());
  EXPECT_NE(read[2]->getActor(), read[3]->getActor());
  EXPECT_EQ(read[4]->getActor(), read[2]->getActor());
  EXPECT_EQ(read[5]->getActor()->kind(), Event3dActor::kKindEnemy);
  EXPECT_EQ(read[5]->getActor()->autoAssign(), 2);
  // Six sequences share four actors. The two cameras are one despite the different target, "chr_a"
  // with ids 0 and -4 is one, "chr_a" with id 1 is another, and the enemy is the fourth.
  EXPECT_EQ(task_->getActorFactory()->count(), 4u);
}

TEST_F(Event3dTaskTest, ActionsStartUpdateAndEndByTheirWindows) {
  Event3dXmlDocument doc;
  doc.cuts.push_back(oneSequenceCut("c0", 0, 30));
  load(doc);
  // A window of no length still plays for one frame: it starts at 5, updates once and ends at 6.
  Event3dTaskTestAct* point = addAct(0, 5, 5, "point");
  // Disabled before it is added, so it does not even get a prepare call and leaves no entry in the
  // log.
  Event3dTaskTestAct* off = addAct(0, 2, 10, "off", false);
  // Its window runs on to 40 while the cut stops at 30, so the end of the cut has to end it, at
  // frame 31.
  Event3dTaskTestAct* late = addAct(0, 20, 40, "late");
  // Its start and end pass between two frames: it never starts.
  Event3dTaskTestAct* between = addAct(0, 10.2f, 10.6f, "between");
  playNow();
  // The cut is over after 31 frames; the limit of 40 only keeps a scene that never ends from
  // hanging the test.
  for (int i = 0; i < 40 && task_->getState() == Event3dTask::kStatePlaying; ++i) frame();
  EXPECT_EQ(point->updates, 1);
  EXPECT_EQ(off->updates, 0);
  EXPECT_EQ(between->updates, 0);
  // Started at its frame, ended when the cut ended past frame 30.
  EXPECT_EQ(log_, (std::vector<std::string>{"point prepare @0", "late prepare @0", "between prepare @0", "point start @5", "point end @6",
                                             "late start @20", "late end @31"}));
  EXPECT_FALSE(late->isStarted());
}


TEST_F(Event3dTaskTest, ACutEndsAtTheFirstExecutePastItsWindow) {
  struct Case {
    float timeIn;
    float timeOut;
    float lastFrame;  // the last frame at which the cut still plays
  };
  // An out frame of 0 leaves the cut its own end at 300, while 30 to 120 begins at 30 and plays
  // through 120.
  const Case cases[] = {
      {0, 0, 300},
      {30, 120, 120},
      // An out frame before the in frame is no end.
      {30, 20, 300},
  };
  for (const Case& c : cases) {
    Event3dXmlDocument doc;
    Event3dXmlCut cut = oneSequenceCut("c0", 0, 300);
    cut.attributes.push_back({"timeIn", std::to_string(c.timeIn)});
    cut.attributes.push_back({"timeOut", std::to_string(c.timeOut)});
    doc.cuts.push_back(cut);
    load(doc);
    playNow();
    EXPECT_FLOAT_EQ(task_->getCurrentFrame(), c.timeIn);
    float lastPlayed = -1.0f;
    for (int i = 0; i < 400 && task_->getState() == Event3dTask::kStatePlaying; ++i) {
      // The frame is read before the execute and counts only if the scene still plays afterwards.
      // With an out frame of 120, the execute at 120 goes on and the one at 121 ends the cut, so
      // 120 is the last one kept.
      const float atExecute = task_->getCurrentFrame();
      task_->execute(kEvent3dTaskTestDt);
      if (task_->getState() == Event3dTask::kStatePlaying) lastPlayed = atExecute;
      task_->update(kEvent3dTaskTestDt);
    }
    EXPECT_FLOAT_EQ(lastPlayed, c.lastFrame) << c.timeIn << " " << c.timeOut;
    EXPECT_EQ(task_->getState(), Event3dTask::kStatePrepared);
  }
}

TEST_F(Event3dTaskTest, OnlyTheFirst150SequencesOfACutUpdateAndAFrameAllocatesNothing) {
  Event3dXmlDocument doc;
  Event3dXmlCut cut = ovn::test::event3dCut("crowd", 0, 300);
  // Ten sequences more than a cut updates, each with its own index.
  for (int i = 0; i < 160; ++i) {
    Event3dXmlSequence sequence;
    sequence.attributes = {{"name", "Lantern"}, {"index", std::to_string(i)}};
    sequence.sections.push_back({{{"name", "main"}}, {}});
    cut.sequences.push_back(sequence);
  }
  doc.cuts.push_back(cut);
  load(doc);
  std::vector<Event3dTaskTestAct*> acts;
  for (Event3dSequence* sequence : task_->getCut(0)->getSequences()) {
    Event3dSection* section = sequence->getSections()[0];
    // Without a log the act builds no strings, which would spoil the allocation count below.
    auto* act = new ("Event3dTaskTestAct") Event3dTaskTestAct(section, 0, 300, nullptr, "");
    section->addAction(act);
    acts.push_back(act);
  }
  playNow();
  frame();
  EXPECT_EQ(task_->getCut(0)->getUpdateCount(), 150u);
  // Taken after one whole frame, so that what the start and the first frame allocate is left out.
  // The loop calls the scene directly and not through frame(), because the recorder's growing list
  // of messages would count as well.
  const std::uint64_t before = ovn::memory::threadAllocationCount();
  for (int i = 0; i < 10; ++i) {
    task_->execute(kEvent3dTaskTestDt);
    task_->update(kEvent3dTaskTestDt);
    task_->lateUpdate(kEvent3dTaskTestDt);
  }
  EXPECT_EQ(ovn::memory::threadAllocationCount() - before, 0u);
  // Sequences 0 to 149 were updated; 150 to 159 stay at zero, so an act placed there silently does
  // nothing.
  for (std::size_t i = 0; i < acts.size(); ++i) EXPECT_EQ(acts[i]->updates > 0, i < 150) << i;
}

TEST_F(Event3dTaskTest, TheCutsDeltaRateScalesTheGameTime) {
  Event3dXmlDocument doc;
  Event3dXmlCut cut = oneSequenceCut("slow", 0, 60);
  cut.attributes.push_back({"deltaRate", "0.5"});
  doc.cuts.push_back(cut);
  load(doc);
  ovn::Timer* timer = ovn::Timer::getInstance();
  playNow();
  // The start of the cut sets the rate on the shared timer, so the whole game slows down and not
  // only the scene.
  EXPECT_TRUE(timer->slowDownActive_);
  EXPECT_FLOAT_EQ(timer->timeScale_, 0.5f);
  EXPECT_FLOAT_EQ(timer->slowDownFloor_, 0.5f);
  Event3dCut* c = task_->getCut(0);
  c->setPlayRate(0.0f);  // refused: the last rate stays
  EXPECT_FLOAT_EQ(timer->timeScale_, 0.5f);
  // The cut keeps the 2.0, but the game's time scale goes no higher than 1.0: a cut can slow the
  // game down and not speed it up.
  c->setPlayRate(2.0f);
  EXPECT_FLOAT_EQ(timer->timeScale_, 1.0f);
  EXPECT_FLOAT_EQ(c->getPlayRate(), 2.0f);
}

TEST_F(Event3dTaskTest, AWaitMarkerPausesTheCutUntilTheSceneIsContinued) {
  Event3dXmlDocument doc;
  Event3dXmlCut cut = oneSequenceCut("c0", 0, 90);
  cut.markers.push_back({{"name", "Result"}, {"timeStart", "45"}, {"type", "1"}});
  doc.cuts.push_back(cut);
  load(doc);
  Event3dTaskTestAct* act = addAct(0, 40, 60, "a");
  playNow();
  for (int i = 0; i < 60 && task_->getState() == Event3dTask::kStatePlaying; ++i) frame();
  ASSERT_EQ(task_->getState(), Event3dTask::kStateWaiting);
  EXPECT_TRUE(task_->isWaiting());
  // The pause is logged at frame 46, where the execute first finds the marker passed; the counter
  // is then set back to the marker's own 45.
  EXPECT_FLOAT_EQ(task_->getCurrentFrame(), 45.0f);
  EXPECT_EQ(seen(Event3dManager::kCodeWaitMarker).size(), 1u);
  EXPECT_EQ(log_.back(), "a pause 6 @46");  // the first frame past the marker
  // While the scene waits, each frame calls updateWhileWaiting in place of update, so five frames
  // add five to one count and none to the other.
  const int updates = act->updates;
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FLOAT_EQ(task_->getCurrentFrame(), 45.0f);
  EXPECT_EQ(act->updates, updates);
  EXPECT_EQ(act->waitingUpdates, 5);
  // stop (false) while waiting lets the scene play on.
  task_->stop(false);
  frame();
  EXPECT_EQ(task_->getState(), Event3dTask::kStatePlaying);
  EXPECT_EQ(log_.back(), "a resume 7 @45");
  for (int i = 0; i < 60 && task_->getState() == Event3dTask::kStatePlaying; ++i) frame();
  EXPECT_EQ(task_->getState(), Event3dTask::kStatePrepared);
  // The scene resumes on the marker's own frame and plays past it a second time, yet the marker is
  // not announced again.
  EXPECT_EQ(seen(Event3dManager::kCodeWaitMarker).size(), 1u);
}

TEST_F(Event3dTaskTest, OfAWaitAndAnEndMarkerOnOneFrameTheEarlierEnds) {
  for (bool endFirst : {true, false}) {
    Event3dXmlDocument doc;
    Event3dXmlCut cut = oneSequenceCut("c0", 0, 90);
    const Event3dXmlAttributes wait = {{"name", "Result"}, {"timeStart", "30"}, {"type", "1"}};
    const Event3dXmlAttributes end = {{"name", "Result"}, {"timeStart", "30"}, {"type", "2"}};
    // Both markers sit at frame 30, so only their order in the document differs between the two
    // passes.
    cut.markers = endFirst ? std::vector<Event3dXmlAttributes>{end, wait} : std::vector<Event3dXmlAttributes>{wait, end};
    doc.cuts.push_back(cut);
    // Shows that the end marker ends the scene and not just its cut. If this cut followed, the 60
    // frames of the loop would run out with the scene still playing.
    doc.cuts.push_back(oneSequenceCut("c1", 0, 90));
    load(doc);
    playNow();
    for (int i = 0; i < 60 && task_->getState() == Event3dTask::kStatePlaying; ++i) frame();
    EXPECT_EQ(task_->getState(), endFirst ? Event3dTask::kStatePrepared : Event3dTask::kStateWaiting) << endFirst;
  }
}

TEST_F(Event3dTaskTest, EachCutAnnouncesItsResultOncePerPlay) {
  Event3dXmlDocument doc;
  Event3dXmlCut first = oneSequenceCut("c0", 0, 30);
  // Two result markers in one cut: the one at 10 is announced and the one at 20 is not, since the
  // cut has already told its result.
  first.markers.push_back({{"name", "Result"}, {"timeStart", "10"}, {"type", "3"}});
  first.markers.push_back({{"name", "Result"}, {"timeStart", "20"}, {"type", "3"}});
  doc.cuts.push_back(first);
  // Its result lies past its end: announced when the cut ends.
  Event3dXmlCut second = oneSequenceCut("c1", 0, 30);
  second.markers.push_back({{"name", "Result"}, {"timeStart", "50"}, {"type", "3"}});
  doc.cuts.push_back(second);
  load(doc);
  const std::uint32_t resultId = ovn::crc32String("Result");
  for (int play = 0; play < 2; ++play) {
    // Cleared so that the second play is counted from zero. It must announce both results anew,
    // which fails if the first play's record is kept.
    seen_.clear();
    playNow();
    // Twelve frames take the first cut past its marker at 10 but not to the one at 20, so exactly
    // one message is due here.
    for (int i = 0; i < 12; ++i) frame();
    ASSERT_EQ(seen(Event3dCut::kCodeResultMarker).size(), 1u);
    EXPECT_TRUE(task_->hasMarkerFired(resultId));
    for (int i = 0; i < 80 && task_->getState() == Event3dTask::kStatePlaying; ++i) frame();
    const std::vector<message::messageData> results = seen(Event3dCut::kCodeResultMarker);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].category, Event3dManager::kCategory);
    // The message carries the CRC of the marker's name as its first integer, not the name itself.
    EXPECT_EQ(static_cast<std::uint32_t>(results[1].data.intsA.at(0)), resultId);
    EXPECT_FALSE(task_->hasMarkerFired(resultId));  // the play's end reset the cuts
  }
}

TEST_F(Event3dTaskTest, AStartMarkerBeginsTheCutAtItsWait) {
  Event3dXmlDocument doc;
  Event3dXmlCut cut = oneSequenceCut("c0", 0, 90);
  cut.markers.push_back({{"name", "Result"}, {"timeStart", "45"}, {"type", "1"}});
  cut.markers.push_back({{"name", "Result"}, {"timeStart", "70"}, {"type", "1"}});
  doc.cuts.push_back(cut);
  load(doc);
  prepare();
  // Two markers bear this name; the start goes to the one at 45.
  ASSERT_TRUE(task_->play({}, {}, 0, 0, "", "", "Result", 1));
  task_->execute(kEvent3dTaskTestDt);
  EXPECT_FLOAT_EQ(task_->getCurrentFrame(), 45.0f);
  // The marker the scene began on does not hold it: it plays the 25 frames to the next one and
  // waits there.
  for (int i = 0; i < 60 && task_->getState() == Event3dTask::kStatePlaying; ++i) frame();
  EXPECT_EQ(task_->getState(), Event3dTask::kStateWaiting);
  EXPECT_FLOAT_EQ(task_->getCurrentFrame(), 70.0f);
}

TEST_F(Event3dTaskTest, TheClockCountsThirtyFramesASecondWhilePlaying) {
  Event3dXmlDocument doc;
  doc.cuts.push_back(oneSequenceCut("c0", 0, 300));
  load(doc);
  playNow();
  for (int i = 1; i <= 60; ++i) {
    frame();
    // Checked each frame and not just at the end, so a drift shows at the frame where it begins.
    ASSERT_FLOAT_EQ(task_->getCurrentFrame(), static_cast<float>(i));
  }
  // Equal to the current frame only because the scene has a single cut that begins at 0.
  EXPECT_FLOAT_EQ(task_->getTotalFrame(), 60.0f);
  // Once the scene has stopped the counters stand still.
  task_->stop(true);
  // The stop itself may move the counter, so its value is read afterwards and the next update is
  // compared with that.
  const float stopped = task_->getCurrentFrame();
  task_->update(kEvent3dTaskTestDt);
  EXPECT_FLOAT_EQ(task_->getCurrentFrame(), stopped);
}

TEST_F(Event3dTaskTest, APlayAsksForPreparationFirstAndAPreparedSceneStartsInOneExecute) {
  Event3dXmlDocument doc;
  doc.cuts.push_back(oneSequenceCut("c0", 0, 30));
  load(doc, 3, 0);
  EXPECT_EQ(task_->getState(), Event3dTask::kStateIdle);
  // The false does not mean that nothing happened: the call moved the scene from idle to
  // preparing. The caller has to ask again once it is prepared.
  EXPECT_FALSE(task_->play({}, {}, 0, 0, "", "", "", -1));
  EXPECT_EQ(task_->getState(), Event3dTask::kStatePrepare);
  EXPECT_TRUE(task_->isLoading());
  EXPECT_FALSE(task_->play({}, {}, 0, 0, "", "", "", -1));  // refused while preparing
  EXPECT_TRUE(task_->pollReady());
  EXPECT_EQ(task_->getState(), Event3dTask::kStatePrepared);
  task_->stop(false);  // nothing plays: nothing happens
  EXPECT_EQ(task_->getState(), Event3dTask::kStatePrepared);
  ASSERT_TRUE(task_->play({}, {}, 4, 9, "", "", "", -1));
  EXPECT_EQ(task_->getPlayValue(), 4);
  task_->execute(kEvent3dTaskTestDt);
  EXPECT_EQ(task_->getState(), Event3dTask::kStatePlaying);
  EXPECT_EQ(task_->getPlayArg(), 9);

  // A scene that prepares on request releases its resources after five
  // executes, the one that ended it first, and is idle again.
  for (int i = 0; i < 40 && task_->getState() == Event3dTask::kStatePlaying; ++i) {
    // The update comes before the execute here, so the loop stops right after the execute that
    // ended the scene, and the countdown has been stepped just once, from 5 to 4.
    task_->update(kEvent3dTaskTestDt);
    task_->execute(kEvent3dTaskTestDt);
  }
  ASSERT_EQ(task_->getState(), Event3dTask::kStatePrepared);
  EXPECT_EQ(task_->getReleaseCountdown(), 4);
  EXPECT_TRUE(task_->isResourcesPrepared());
  EXPECT_FALSE(task_->play({}, {}, 0, 0, "", "", "", -1));  // refused while releasing
  // Three more executes bring the countdown from 4 to 1 with the scene still prepared; the next
  // one reaches 0 and releases it.
  for (int i = 0; i < 3; ++i) task_->execute(kEvent3dTaskTestDt);
  EXPECT_EQ(task_->getState(), Event3dTask::kStatePrepared);
  task_->execute(kEvent3dTaskTestDt);
  EXPECT_EQ(task_->getState(), Event3dTask::kStateIdle);
  EXPECT_FALSE(task_->isResourcesPrepared());
}

TEST_F(Event3dTaskTest, TheStartAndTheEndFadeAndAnnounceTheScene) {
  Event3dXmlDocument doc;
  doc.cuts.push_back(oneSequenceCut("c0", 0, 10));
  load(doc);
  playNow();
  // Both fade channels uncover the picture within 0.1 s at the start; after the end their duration
  // is 1.0 s.
  for (std::int32_t channel : {0, 1}) {
    EXPECT_EQ(fades_->channel(channel).mode, ovn::ColorFadeTask::kUncover) << channel;
    EXPECT_FLOAT_EQ(fades_->channel(channel).duration, 0.1f) << channel;
  }
  const std::vector<message::messageData> starts = seen(Event3dTask::kCodeSceneStart);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].category, Event3dTask::kCategory);
  // The scene is told apart by the CRC of the name that load gave it.
  EXPECT_EQ(static_cast<std::uint32_t>(starts[0].data.intsA.at(0)), ovn::crc32String("en_test"));
  EXPECT_TRUE(seen(Event3dTask::kCodeSceneEnd).empty());
  for (int i = 0; i < 20 && task_->getState() == Event3dTask::kStatePlaying; ++i) frame();
  EXPECT_EQ(seen(Event3dTask::kCodeSceneEnd).size(), 1u);
  for (std::int32_t channel : {0, 1}) EXPECT_FLOAT_EQ(fades_->channel(channel).duration, 1.0f) << channel;
}

TEST_F(Event3dTaskTest, AnEndCutStopsTheSceneAndTheStartCutIsWhereItBegins) {
  Event3dXmlDocument doc;
  doc.cuts.push_back(oneSequenceCut("c0", 0, 10));
  doc.cuts.push_back(oneSequenceCut("c1", 0, 10));
  doc.cuts.push_back(oneSequenceCut("c2", 0, 10));
  load(doc);
  prepare();
  // The first name is the cut to start with and the second the cut to end after. With both the
  // same, only that cut plays.
  ASSERT_TRUE(task_->play({}, {}, 0, 0, "c1", "c1", "", -1));
  task_->execute(kEvent3dTaskTestDt);
  EXPECT_EQ(task_->getCurrentCutIndex(), 1);
  // The total counts the 10 frames of the skipped first cut, so it is the place in the whole scene
  // and not the time played.
  EXPECT_FLOAT_EQ(task_->getTotalFrame(), 10.0f);
  std::vector<std::int32_t> cuts;
  for (int i = 0; i < 40 && task_->getState() == Event3dTask::kStatePlaying; ++i) {
    // Read before the frame runs, because the index is 0 again once the play has ended and would
    // add a second entry.
    if (cuts.empty() || cuts.back() != task_->getCurrentCutIndex()) cuts.push_back(task_->getCurrentCutIndex());
    frame();
  }
  EXPECT_EQ(cuts, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(task_->getState(), Event3dTask::kStatePrepared);
}

TEST_F(Event3dTaskTest, AnAbsoluteScenePlaysWhereGivenOthersBesideTheMainActor) {
  world_.hasMainActor = true;
  const Vector4 given{1.0f, 2.0f, 3.0f, 1.0f};
  for (std::int32_t kind : {3, 2}) {
    Event3dXmlDocument doc;
    doc.cuts.push_back(oneSequenceCut("c0", 0, 10));
    load(doc, kind);
    playNow(given);
    const Vector4 p = task_->getPlayPosition();
    // Kind 3 stays at (1, 2, 3). Kind 2 adds the actor's (100, 0, 50) and gives (101, 2, 53); the
    // actor's rotation is zero, so the offset is not turned.
    const float dx = kind == 3 ? 0.0f : world_.actorPosition.x;
    const float dz = kind == 3 ? 0.0f : world_.actorPosition.z;
    EXPECT_FLOAT_EQ(p.x, 1.0f + dx) << kind;
    EXPECT_FLOAT_EQ(p.y, 2.0f) << kind;
    EXPECT_FLOAT_EQ(p.z, 3.0f + dz) << kind;
  }
}

TEST_F(Event3dTaskTest, TheSceneGivesBackWhatItTookAlsoWhenStoppedWhileWaiting) {
  SceneEffectArea* area = SceneEffectArea::createInstance(&root_);
  ASSERT_NE(area, nullptr);
  EventSystem* system = EventSystem::setTask();
  ASSERT_NE(system, nullptr);
  ovn::Timer* timer = ovn::Timer::getInstance();
  for (bool stopWhileWaiting : {false, true}) {
    // Values that are neither the cut's 0.5 nor a full speed of 1.0, so a scene that resets the
    // timer instead of restoring it would fail.
    timer->slowDownActive_ = false;
    timer->slowDownFloor_ = 0.3f;
    timer->timeScale_ = 0.3f;
    area->setBloomWeight(7.0f);
    // Read back from the area after it was set, since the comparison at the end needs the value in
    // force.
    const float bloomBefore = area->current_.bloomWeight;
    world_.heroSwitch = 1;
    world_.enemyFlag = 0;
    Event3dXmlDocument doc;
    doc.attributes = {{"map", "NONE"}};
    Event3dXmlCut cut = oneSequenceCut("c0", 0, 30);
    cut.attributes.push_back({"deltaRate", "0.5"});
    if (stopWhileWaiting) cut.markers.push_back({{"name", "Result"}, {"timeStart", "15"}, {"type", "1"}});
    doc.cuts.push_back(cut);
    load(doc, 2);
    addAct(0, 0, 30, "a");
    playNow();
    EXPECT_TRUE(timer->slowDownActive_);
    // The map named "NONE" hides the stage's map for the length of the play: the depth goes from 0
    // to -1 and must be back at 0 afterwards.
    EXPECT_EQ(system->mapHideDepth(), -1);
    EXPECT_EQ(world_.heroSwitch, 0);
    EXPECT_TRUE(world_.enemiesOff && world_.allEnemiesOff && world_.eventPause);
    EXPECT_EQ(world_.enemyFlag, 1);
    for (int i = 0; i < 40 && task_->getState() == Event3dTask::kStatePlaying; ++i) frame();
    if (stopWhileWaiting) {
      ASSERT_EQ(task_->getState(), Event3dTask::kStateWaiting);
      // Stops a scene that is paused at its marker. The actions must be resumed before they are
      // ended, or one could end while it still counts as paused.
      task_->stop(true);
      // Resumed before it ended.
      EXPECT_EQ(log_[log_.size() - 2], "a resume 7 @15");
      EXPECT_EQ(log_.back(), "a end @15");
    }
    EXPECT_EQ(task_->getState(), Event3dTask::kStatePrepared) << stopWhileWaiting;
    EXPECT_FALSE(timer->slowDownActive_);
    EXPECT_FLOAT_EQ(timer->slowDownFloor_, 0.3f);
    EXPECT_FLOAT_EQ(timer->timeScale_, 0.3f);
    EXPECT_FLOAT_EQ(timer->slowDownTimeLeft_, -1.0f);
    EXPECT_EQ(area->overrideFlags_, 0u);
    EXPECT_FLOAT_EQ(area->current_.bloomWeight, bloomBefore);
    EXPECT_EQ(system->mapHideDepth(), 0);
    // The first hide and the last release were told (once per play).
    EXPECT_EQ(seen(EventSystem::kCodeMapHide).size(), stopWhileWaiting ? 2u : 1u);
    EXPECT_EQ(seen(EventSystem::kCodeMapShow).size(), stopWhileWaiting ? 2u : 1u);
    EXPECT_EQ(world_.heroSwitch, 1);
    EXPECT_EQ(world_.enemyFlag, 0);
    EXPECT_FALSE(world_.enemiesOff || world_.allEnemiesOff || world_.eventPause);
    EXPECT_EQ(seen(Event3dTask::kCodeSceneEnd).size(), stopWhileWaiting ? 2u : 1u);
    // The log starts over for the second pass, while seen_ is kept; that is why the counts above
    // expect 2 there.
    log_.clear();
  }
  EventSystem::destroyInstance();
}

// The 2D event's actor of the main character (kind 14, or the kind of
// what it found, 0 to 2) plays its motion again when the scene ends, and
// the events' music memory starts over.
TEST_F(Event3dTaskTest, AtItsEndTheMainCharactersEventActorPlaysItsMotionAgain) {
  // Records the motions it is told to play and reports a fixed current motion, so a replay shows
  // up as exactly that name.
  struct Character final : EventActor {
    explicit Character(std::int32_t kind) : EventActor(kind, "hero", -1) {}
    void playMotion(const char* name) override { played.emplace_back(name); }
    const char* currentMotionName() const override { return "EVT_IDLE1"; }
    std::vector<std::string> played;
  };
  // Static, so that the lambdas below can use it without a capture.
  static Character* found = nullptr;
  EventActorSide side;
  // The address only serves as a non-null factory; neither lambda that receives it looks behind
  // it.
  side.createFactory = [] { return reinterpret_cast<EventActorFactory*>(&found); };
  side.destroyFactory = [](EventActorFactory*) {};
  // Answers only for the main character's kind together with the CRC of "hero", the same id that
  // getActorNameId reports. A lookup by another kind or name finds nothing.
  side.find = [](EventActorFactory*, std::int32_t kind, std::uint32_t nameId, std::int32_t) -> EventActor* {
    return kind == Event3dTask::kMainEventActorKind && nameId == ovn::crc32String("hero") ? found : nullptr;
  };
  setEventActorSide(&side);
  EventInvoker::createInstance();
  services_.getActorNameId = [](const ovn::WeakHandle&) { return ovn::crc32String("hero"); };
  world_.hasMainActor = true;
  // Kinds 14 and 0 get their motion back; kind 5 is found as well but must be left alone.
  for (const std::int32_t kind : {14, 0, 5}) {
    SCOPED_TRACE(kind);
    Character character(kind);
    found = &character;
    // Set to values that differ from the cleared ones, so the checks after the play prove that the
    // scene's end reset them.
    eventBgmCueName.assignCStr("BGM_SCENE");
    eventBgmElapsed = 4.0f;
    eventBgmMayPlay = 0;
    Event3dXmlDocument doc;
    doc.cuts.push_back(oneSequenceCut("c0", 0, 3));
    load(doc, 3);
    playNow();
    for (int i = 0; i < 10 && task_->getState() != Event3dTask::kStatePrepared; ++i) frame();
    ASSERT_EQ(task_->getState(), Event3dTask::kStatePrepared);
    EXPECT_EQ(character.played, kind == 5 ? std::vector<std::string>{} : std::vector<std::string>{"EVT_IDLE1"});
    EXPECT_TRUE(eventBgmCueName.empty());
    EXPECT_EQ(eventBgmElapsed, 0.0f);
    EXPECT_EQ(eventBgmMayPlay, 1);
    // The scene must go before this pass ends, because the character it can reach through found is
    // a local of the loop body.
    task_.reset();
  }
  found = nullptr;
  // The invoker goes before the side is removed, and both before the side, a local here, leaves
  // its scope.
  EventInvoker::destroyInstance();
  setEventActorSide(nullptr);
}

TEST_F(Event3dTaskTest, TheSectionFiltersFollowTheGlobalPatternAndSwitches) {
  event3d_filter::setEventEffect(4, true);  // ignored
  event3d_filter::setEventEffect(2, true);
  EXPECT_TRUE(event3d_filter::passes(ovn::crc32String("EVENT_EFFECT_2")));
  EXPECT_FALSE(event3d_filter::passes(ovn::crc32String("EVENT_EFFECT_3")));
  EXPECT_TRUE(event3d_filter::passes(ovn::crc32String("PATTERN1")));
  EXPECT_FALSE(event3d_filter::passes(ovn::crc32String("PATTERN2")));
  // A section is held back only by a filter that is known and switched off; an unknown name or an
  // id of 0 lets it play.
  EXPECT_TRUE(event3d_filter::passes(ovn::crc32String("NO_SUCH_FILTER")));
  EXPECT_TRUE(event3d_filter::passes(0));
  // The two patterns exclude each other: choosing the second closes the first.
  event3d_filter::selectPattern(true);
  EXPECT_TRUE(event3d_filter::passes(ovn::crc32String("PATTERN2")));
  EXPECT_FALSE(event3d_filter::passes(ovn::crc32String("PATTERN1")));
}

TEST_F(Event3dTaskTest, AnEventEffectSectionPlaysOnlyWithThatSwitchOfTheMainActor) {
  world_.hasMainActor = true;
  for (bool on : {true, false}) {
    world_.effects[2] = on;
    Event3dXmlDocument doc;
    Event3dXmlCut cut = oneSequenceCut("c0", 0, 20);
    cut.sequences[0].sections.push_back({{{"name", "fx"}, {"filterName", "EVENT_EFFECT_2"}}, {}});
    doc.cuts.push_back(cut);
    load(doc, 2);
    Event3dSection* fx = task_->getCut(0)->getSequences()[0]->getSections()[1];
    auto* act = new ("Event3dTaskTestAct") Event3dTaskTestAct(fx, 0, 20, nullptr, "");
    fx->addAction(act);
    // The start copies the main actor's four switches into the global filter, so the world's value
    // has to be set before this call.
    playNow();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(act->updates > 0, on) << on;
    EXPECT_EQ(event3d_filter::eventEffect(2), on);
  }
  // Without a main actor the switches of the last play stay.
  world_.hasMainActor = false;
  // The last pass left the world's own switch 2 off, so a start that copied the switches without a
  // main actor would turn this one off and be noticed.
  event3d_filter::setEventEffect(2, true);
  Event3dXmlDocument doc;
  doc.cuts.push_back(oneSequenceCut("c0", 0, 20));
  load(doc, 2);
  playNow();
  EXPECT_TRUE(event3d_filter::eventEffect(2));
}

TEST_F(Event3dTaskTest, TheSampleTreesSceneWaitsAtItsMarkerAndThenPlaysItsSecondCut) {
  const std::string bytes = ovn::test::event3dSampleDocument();
  task_.reset(new ("Event3dTask") Event3dTask(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "en_ch004_01",
                                              Event3dTask::kKindAbsolute, 1, 0));
  ASSERT_EQ(task_->getCutCount(), 2u);
  playNow();
  EXPECT_TRUE(task_->isPlaying());
  for (int i = 0; i < 100 && task_->getState() == Event3dTask::kStatePlaying; ++i) frame();
  ASSERT_TRUE(task_->isWaiting());
  EXPECT_FLOAT_EQ(task_->getCurrentFrame(), 45.0f);
  EXPECT_TRUE(task_->continueFromWait());
  std::vector<std::int32_t> cuts;
  // Sampled after each frame, unlike a loop that reads the cut first, so the return to cut 0 at
  // the end of the play is seen too.
  for (int i = 0; i < 200 && task_->getState() != Event3dTask::kStatePrepared; ++i) {
    frame();
    if (cuts.empty() || cuts.back() != task_->getCurrentCutIndex()) cuts.push_back(task_->getCurrentCutIndex());
  }
  EXPECT_EQ(cuts, (std::vector<std::int32_t>{0, 1, 0}));  // 0 again once the play has ended
  EXPECT_EQ(task_->getState(), Event3dTask::kStatePrepared);
  EXPECT_EQ(seen(Event3dTask::kCodeSceneEnd).size(), 1u);
}

}  // namespace
}  // namespace vask

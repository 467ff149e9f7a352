// The scene-dressing actions of a 3D cut scene read from a document: play
// speed, map, animation and vibration. They run on a scene of one cut
// whose acting sequence's actor records what it is asked.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_act_play.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/subtask/event_system.h"
#include "tests/support/event3d_document_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using ovn::test::Event3dXmlAction;

std::string sceneText(float v) {
  char out[32];
  std::snprintf(out, sizeof out, "%g", static_cast<double>(v));
  return out;
}

// Logs the calls the actions make on their actor.
class SceneActTestActor : public Event3dActor {
public:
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

private:
  std::vector<std::string>* log_;
};

std::vector<std::string>* sceneActTestLog = nullptr;

class Event3dSceneActTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    ovn::Timer::create(30);
    ASSERT_NE(Event3dManager::createInstance(&root_), nullptr);
    recorder_ = std::make_unique<message::MessageSubscription>(
        -1, [this](const message::messageData& m) { heard_.push_back(m); });
    sceneActTestLog = &log_;
    services_.createHero = [](Event3dTask* task, std::int32_t, const char*) -> Event3dActor* {
      return new ("SceneActTestActor") SceneActTestActor(task, sceneActTestLog);
    };
    setEvent3dServices(&services_);
  }
  void TearDown() override {
    task_.reset();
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
    task_.reset(new ("Event3dTask") Event3dTask(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "en_act", 3,
                                                1, 0));
  }
  static Event3dXmlAction act(const std::string& tag, float start, float end, const std::string& content) {
    Event3dXmlAction action = ovn::test::event3dAction(tag, start, end);
    action.content = content;
    return action;
  }
  Event3dAct* action(std::uint32_t i) const {
    return task_->getCut(0)->getSequences()[0]->getSections()[0]->getActions()[i];
  }
  template <class T>
  T* actionAs(std::uint32_t i) const {
    return dynamic_cast<T*>(action(i));
  }
  void at(float frame) { task_->setFrame(frame); }
  // The messages posted since the last call: code and the second integer
  // list.
  std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> heard() {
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

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  Event3dServices services_;
  std::unique_ptr<Event3dTask> task_;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<message::messageData> heard_;
  std::vector<std::string> log_;
};

TEST_F(Event3dSceneActTest, APlaySpeedSetsItsRateForTheWindowAndPutsTheEarlierOneBack) {
  load({act("action.playSpeed", 0, 10, ""), act("action.playSpeed", 0, 10, "<speed value=\"2.5\"/>"),
        act("action.playSpeed", 0, 10, "<speed/>")});
  Event3dCut* cut = task_->getCut(0);
  struct Case {
    std::uint32_t action;
    float during;
  };
  // Without the child the rate is 1.0; a child without "value" reads 0,
  // which the cut refuses.
  for (const Case& c : {Case{0, 1.0f}, Case{1, 2.5f}, Case{2, 0.5f}}) {
    cut->setPlayRate(0.5f);
    action(c.action)->start();
    EXPECT_FLOAT_EQ(cut->getPlayRate(), c.during) << c.action;
    action(c.action)->end();
    EXPECT_FLOAT_EQ(cut->getPlayRate(), 0.5f) << c.action;
  }
  // Overlapping: the one that ends last puts back what it found.
  action(0)->start();
  action(1)->start();
  action(0)->end();
  EXPECT_FLOAT_EQ(cut->getPlayRate(), 0.5f);
  action(1)->end();
  EXPECT_FLOAT_EQ(cut->getPlayRate(), 1.0f);
}

TEST_F(Event3dSceneActTest, AMapShowsForItsWindowByItsKeyAndAnEmptyNameLoadsNone) {
  load({act("action.showMap", 0, 10, "<filename value=\"\"/>"),
        act("action.showMap", 0, 10, "<filename value=\"ev_bridge.dds\"/>")});
  ASSERT_EQ(task_->getExtraResources().count(), 1u);
  EXPECT_STREQ(task_->getExtraResources()[0].c_str(), "ev_bridge.map");
  EXPECT_EQ(action(0)->getExtraResource(), nullptr);

  // Without the event system nothing is posted, and an end without a show
  // hides nothing.
  action(0)->start();
  action(0)->end();
  EXPECT_TRUE(heard().empty());

  ASSERT_NE(EventSystem::setTask(), nullptr);
  const auto id = [](const char* key) { return message::idToInt(ovn::crc32String(key)); };
  for (std::uint32_t i : {0u, 1u}) {
    const std::int32_t map = id(i == 0 ? "en_act:" : "en_act:ev_bridge.map");
    action(i)->start();
    EXPECT_EQ(heard(), (std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>{{20012, {1, map}}})) << i;
    action(i)->end();
    action(i)->end();
    EXPECT_EQ(heard(), (std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>{{20013, {1, map}}})) << i;
  }
}

TEST_F(Event3dSceneActTest, AVibrationFallsLinearlyOverItsWindowAndItsEndClearsItsId) {
  load({act("action.vibration", 10, 20, "<start power=\"1\"/><end power=\"0\"/><id value=\" +1\"/>"),
        act("action.vibration", 5, 5, "<start power=\"1\"/><end power=\"0.25\"/><id value=\"99999999999\"/>"),
        act("action.playAnimation", 0, 10, "<start value=\"1\"/>")});
  auto* ramp = actionAs<Event3dActVibration>(0);
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->vibrationId, 1);
  EXPECT_EQ(actionAs<Event3dActVibration>(1)->vibrationId, INT32_MAX);
  ramp->start();
  for (float frame : {10.0f, 15.0f, 20.0f}) {
    at(frame);
    ramp->update(1.0f / 30.0f);
  }
  ramp->end();
  // A window of length 0 sends its end power.
  action(1)->update(0.0f);
  action(2)->start();
  action(2)->end();
  EXPECT_EQ(log_, (std::vector<std::string>{"request 1 1", "request 1 0.5", "request 1 0", "clear 1",
                                            "request 2147483647 0.25", "playAnimation 0 -1", "stopAnimation 0 -1"}));
}

}  // namespace
}  // namespace vask

// The five base script functions: they complete the command the script made
// just before them (its id and time window, its hold flag, its attached
// actors) and change nothing before the event's first command.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/app/script/command_binding.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace {

constexpr float kCommonFrame = 0.25f;
constexpr std::int32_t kProbeKind = 7;

// The probes validate only once the test lets them: until then the event
// waits in its start with its commands built.
bool gAttachProbesValid = false;

// A command of any category that is done at once.
class AttachProbeCommand final : public EventCommandBase {
public:
  explicit AttachProbeCommand(std::int32_t category) : EventCommandBase(category) {}
  bool validate() override { return gAttachProbesValid; }
  std::int32_t getCommandKind() const override { return kProbeKind; }
};

// "probe_push"(category): one probe on the current task.
void pushAttachProbe(std::int32_t category) {
  if (EventTask* task = EventCommandBase::currentTask()) {
    task->pushCommand(new ("AttachProbeCommand") AttachProbeCommand(category));
  }
}

class EventCommandCommonTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    setEventActorSide(&EventActorFactory::invokerSide());
    EventRuntimeTest::SetUp();
    ovn::script::registerCommand("probe_push", &pushAttachProbe);
    gAttachProbesValid = false;
  }
  void TearDown() override {
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
  }
  // ev001 with body, started: its commands are built and wait to validate.
  EventTask* startWith(const std::string& body) {
    addEvent("ev001", body);
    loadEvents({"ev001"});
    EXPECT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
    frame(0.0f);
    return task("ev001");
  }
};

TEST_F(EventCommandCommonTest, BeforeTheFirstCommandTheFiveChangeNothing) {
  EventTask* ev = startWith(
      "EventCommandBase_SetCommonParameter(3, 1.0, 2.0) common_attachPosition(0, 'A', 'K', 'N', true) "
      "character_attachPosition(0, 0, 'A', 'K') character_setRotateDirectionTarget(0, 'A', 'K', '', false) "
      "common_setCommandHoldFlag() probe_push(10)");
  ASSERT_NE(ev, nullptr);
  ASSERT_EQ(ev->commandCount(), 1u);
  const EventCommandBase* probe = ev->commandAt(0);
  EXPECT_EQ(probe->commandId_, -1);
  EXPECT_EQ(probe->startTime_, -1.0f);
  EXPECT_EQ(probe->endTime_, -1.0f);
  EXPECT_FALSE(probe->hold_);
  EXPECT_EQ(probe->attachedActors_.count(), 0u);
  EXPECT_EQ(ev->actorLogCount(), 0u);
}

TEST_F(EventCommandCommonTest, TheCommonParameterAndTheHoldFlagGoToTheLastCommand) {
  EventTask* ev = startWith(
      "probe_push(10) probe_push(10) EventCommandBase_SetCommonParameter(4.9, 1.5, 0.0) common_setCommandHoldFlag(5)");
  ASSERT_NE(ev, nullptr);
  ASSERT_EQ(ev->commandCount(), 2u);
  const EventCommandBase* first = ev->commandAt(0);
  const EventCommandBase* last = ev->commandAt(1);
  EXPECT_EQ(first->commandId_, -1);
  EXPECT_FALSE(first->hold_);
  EXPECT_EQ(last->commandId_, 4);  // an integer argument is truncated
  EXPECT_EQ(last->startTime_, 1.5f);
  EXPECT_EQ(last->endTime_, 0.0f);
  EXPECT_EQ(last->eventNameId_, ovn::crc32String("ev001"));
  EXPECT_TRUE(last->eventName_.equals("ev001"));
  EXPECT_TRUE(last->hold_);
}

// Each mode's actor kind, looked-up name and index; the entries come in call
// order and keep the node and option of the call.
TEST_F(EventCommandCommonTest, EachModeAttachesItsActorKindNameAndIndex) {
  struct Case {
    const char* call;
    std::int32_t kind;
    const char* name;
    std::int32_t index;
    const char* node;
    bool option;
  };
  const std::int32_t key = static_cast<std::int32_t>(ovn::crc32String("KEY"));
  const Case cases[] = {
      {"common_attachPosition(0, 'CHARA_A', 'KEY', 'Head', true)", 14, "CHARA_A", -1, "Head", true},
      {"common_attachPosition(1, 'GADGET_A', 'KEY', '', false)", 3, "GADGET_A", key, "", false},
      {"common_attachPosition(3, 'WORLD', 'KEY', '', true)", 4, "WORLD", key, "", true},
      {"common_attachPosition(4, 'ANY', 'KEY', '', false)", 5, "CALLDER", 1, "", false},
      {"common_attachPosition(5, 'CAMERA', 'KEY', 'Eye', false)", 6, "CAMERA", key, "Eye", false},
      {"character_setRotateDirectionTarget(1, 'GADGET_B', 'KEY', 'Top', true)", 3, "GADGET_B", key, "Top", true},
      // The first argument is ignored; no node, option false.
      {"character_attachPosition(99, 0, 'CHARA_B', 'KEY')", 14, "CHARA_B", -1, "", false},
      {"character_attachPosition(-5, 1, 'GADGET_A', 'KEY')", 3, "GADGET_A", key, "", false},
  };
  std::string body = "probe_push(10) probe_push(10) ";
  for (const Case& c : cases) body += std::string(c.call) + " ";
  EventTask* ev = startWith(body);
  ASSERT_NE(ev, nullptr);
  ASSERT_EQ(ev->commandCount(), 2u);
  const EventCommandBase* probe = ev->commandAt(1);
  ASSERT_EQ(probe->attachedActors_.count(), std::size(cases));
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.call);
    const AttachedActor& entry = probe->attachedActors_[i];
    EXPECT_FALSE(entry.invalid);
    EXPECT_EQ(entry.actorKind, c.kind);
    EXPECT_TRUE(entry.actorName.equals(c.name)) << entry.actorName.c_str();
    EXPECT_EQ(entry.actorIndex, c.index);
    EXPECT_TRUE(entry.nodeName.equals(c.node));
    EXPECT_EQ(entry.useNode, c.node[0] != '\0');
    EXPECT_EQ(entry.option, c.option);
    EXPECT_NE(ev->findActorByName(c.kind, c.name, c.index), nullptr);
  }
  EXPECT_EQ(probe->attachedActors_[0].attachMode, 0);
  EXPECT_EQ(probe->attachedActors_[6].attachMode, 0);
  EXPECT_EQ(probe->getAttachedEntry(1), &probe->attachedActors_[1]);
  EXPECT_EQ(ev->actorLogCount(), std::size(cases));  // the task releases them at its end
}

// Mode 2 (a character command's gadget) on a command of another family, and
// modes outside 0 to 5, append an invalid entry: the command never runs and
// the event ends failed.
TEST_F(EventCommandCommonTest, AnUnresolvedAttachmentKeepsTheCommandOutAndFailsTheEvent) {
  for (const char* call : {"common_attachPosition(2, 'GADGET_A', 'KEY', 'Node', true)",
                           "common_attachPosition(6, 'GADGET_A', 'KEY', '', false)",
                           "common_attachPosition(-1, 'GADGET_A', 'KEY', '', false)"}) {
    SCOPED_TRACE(call);
    invoker_->clearAll();
    EventTask* ev = startWith(std::string("probe_push(0) EventCommandBase_SetCommonParameter(1, 0.0, 0.0) ") + call);
    ASSERT_NE(ev, nullptr);
    ASSERT_EQ(ev->commandCount(), 1u);
    EventCommandBase* camera = ev->commandAt(0);
    ASSERT_EQ(camera->attachedActors_.count(), 1u);
    const AttachedActor& entry = camera->attachedActors_[0];
    EXPECT_TRUE(entry.invalid);
    EXPECT_EQ(entry.actorKind, -1);
    EXPECT_EQ(entry.actorIndex, -1);
    EXPECT_EQ(entry.attachMode, -1);
    EXPECT_TRUE(entry.actorName.empty());
    EXPECT_TRUE(entry.nodeName.empty());
    EXPECT_FALSE(entry.useNode);
    EXPECT_FALSE(entry.option);
    gAttachProbesValid = true;
    frame(kCommonFrame);
    EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev001|id01]Exist Invalid Attached Actor[|-1]\n");
    EXPECT_EQ(ev->state(), EventTask::kStateFailed);
    gAttachProbesValid = false;
  }
}

// Mode 4's free actor takes the caller's transform from the command kind's
// argument: its position vector 0, its rotation vector 1 in radians.
TEST_F(EventCommandCommonTest, TheCallersFreeActorTakesTheArgumentsTransform) {
  addEvent("ev001", "probe_push(10) probe_push(10) common_attachPosition(4, '', '', '', false)");
  loadEvents({"ev001"});
  CommandValueList values;
  values.addVector(ovn::math::Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  values.addVector(ovn::math::Vector4{0.5f, -1.5f, 0.25f, 0.0f});
  CommandArgumentList arguments;
  arguments.add(EventCommandBase::kCategorySystem, kProbeKind, values);
  ASSERT_TRUE(invoker_->startEventWithArguments("ev001", arguments, 5, false, 0));
  frame(0.0f);
  EventTask* ev = task("ev001");
  ASSERT_NE(ev, nullptr);
  ASSERT_EQ(ev->commandCount(), 2u);
  const AttachedActor& entry = ev->commandAt(1)->attachedActors_[0];
  EXPECT_EQ(entry.actorIndex, 1);  // the command's place in the list
  EventActor* caller = ev->findActorByName(5, "CALLDER", 1);
  ASSERT_NE(caller, nullptr);
  const ovn::math::Vector4 position = caller->getPosition();
  const ovn::math::Vector4 rotation = caller->getRotation();
  EXPECT_EQ(position.x, 1.0f);
  EXPECT_EQ(position.y, 2.0f);
  EXPECT_EQ(position.z, 3.0f);
  EXPECT_FLOAT_EQ(rotation.x, 0.5f);
  EXPECT_FLOAT_EQ(rotation.y, -1.5f);
  EXPECT_FLOAT_EQ(rotation.z, 0.25f);
}

TEST_F(EventRuntimeTest, WithoutAFactoryAnAttachmentIsInvalid) {
  ovn::script::registerCommand("probe_push", &pushAttachProbe);
  gAttachProbesValid = false;
  addEvent("ev001", "probe_push(10) common_attachPosition(5, 'CAMERA', 'KEY', '', false)");
  loadEvents({"ev001"});
  ASSERT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
  frame(0.0f);
  EventTask* ev = task("ev001");
  ASSERT_NE(ev, nullptr);
  ASSERT_EQ(ev->commandCount(), 1u);
  ASSERT_EQ(ev->commandAt(0)->attachedActors_.count(), 1u);
  EXPECT_TRUE(ev->commandAt(0)->attachedActors_[0].invalid);
}

}  // namespace
}  // namespace vask::test

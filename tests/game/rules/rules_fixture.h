#pragma once
// What the stage-rule tests share: the message bus and the error list, a
// task tree run frame by frame, a record of every message delivered, and
// small triggers and commands that ask, answer and report what they saw.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "game/rules/control_command_base.h"
#include "game/rules/message_control_trigger.h"
#include "tests/support/error_notice.h"

namespace vask::test {

using message::appendData;
using message::messageData;
using message::MessageSystem;

inline constexpr float kFrame = 1.0f / 30.0f;

class RulesTest : public ::testing::Test {
protected:
  void SetUp() override {
    system_ = MessageSystem::create(nullptr);
    ovn::ErrorMessage::create();
    recorder_ = std::make_unique<message::MessageSubscription>(-1,
                                                               [this](const messageData& m) { seen_.push_back(m); });
  }
  void TearDown() override {
    root_.destroyChildren();
    recorder_.reset();
    system_->destroyNow();
    ovn::ErrorMessage::destroy();
  }

  // One frame as the game runs it: the bus delivers what was posted, then
  // the tree runs its execute and post-execute phases and the delete pass.
  void frame(float dt = kFrame) {
    system_->dispatchImmediate(dt);
    system_->dispatchMain(dt);
    root_.queryChildren();
    root_.updatePauseFlags(false);
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseExecute, dt);
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhasePostExecute, dt);
    root_.deleteDeadChildren();
  }
  // Delivers what is queued without running the tree.
  void deliver() { system_->dispatchMain(kFrame); }

  // A message as another part of the game posts it (routing 1).
  static void post(std::int32_t category, std::int32_t code, std::int32_t tag = 0, appendData data = {}) {
    message::sendMessage({category, code, tag}, message::ROUTE_LOCAL, false, data);
  }
  // The messages delivered so far with that code.
  std::vector<messageData> seen(std::int32_t code) const {
    std::vector<messageData> out;
    for (const messageData& m : seen_) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }

  MessageSystem* system_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<messageData> seen_;
};

// Asks `ask` and waits for `answer` on its category and tag.
class AskTrigger : public MessageControlTrigger {
public:
  AskTrigger(std::int32_t category, std::int32_t tag, std::int32_t ask, std::int32_t answer, bool* deleted = nullptr)
      : MessageControlTrigger(category, tag), ask_(ask), answer_(answer), deleted_(deleted) {}
  ~AskTrigger() override {
    if (deleted_) *deleted_ = true;
  }
  void arm(MessageQuery& query) override {
    ++arms;
    query.setQuery(ask_, answer_, appendData());
  }
  int arms = 0;

private:
  std::int32_t ask_;
  std::int32_t answer_;
  bool* deleted_;
};

// Only sends: never completes by itself, counts its forced completions.
class SendOnlyTrigger : public MessageControlTrigger {
public:
  SendOnlyTrigger() : MessageControlTrigger(1, 0) {}
  void arm(MessageQuery& query) override { query.post(70, appendData()); }
  void onForceComplete() override { ++forced; }
  bool waitsForAnswer() const override { return false; }
  int forced = 0;
};

// A command whose verdicts and phase hooks a test sets, recording what it
// was told.
class ProbeCommand : public ControlCommandBase {
public:
  ProbeCommand(std::int32_t category = 1, std::int32_t reply = 99, std::int32_t tag = 0)
      : ControlCommandBase(category, 98, reply, tag) {}
  std::int32_t preStart(const messageData&) override { return preStartAnswer; }
  void onStart(const messageData&) override { ++starts; }
  std::int32_t onTriggerAnswered(std::int32_t index, MessageQuery&) override {
    answered.push_back(index);
    return answerVerdict;
  }
  std::int32_t onTriggerTimedOut(std::int32_t index) override {
    timedOut.push_back(index);
    return timeOutVerdict;
  }
  std::int32_t enterPhase(std::uint32_t phaseBit) override {
    return (skipPhases & phaseBit) != 0 ? 1 : 0;
  }
  void onFinish(bool result) override { finished.push_back(result); }

  std::int32_t preStartAnswer = 0;
  std::int32_t answerVerdict = kVerdictStop;
  std::int32_t timeOutVerdict = kVerdictStop;
  std::uint32_t skipPhases = 0;
  int starts = 0;
  std::vector<std::int32_t> answered;
  std::vector<std::int32_t> timedOut;
  std::vector<bool> finished;
};

}  // namespace vask::test

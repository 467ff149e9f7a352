#pragma once
// State_Hero_SpecialAttack (16, tag "State_SPECIALATTACK"): the wind-up of
// the hero's special attack. The state does not perform the attack: it asks
// the host for it (180003; routing 1 on the host or offline, else 2),
// charges while it waits, and on the answers of the stage rules (category
// 0x200) goes on:
//   180006: acknowledged -> the invincibility of a computer-driven hero
//           runs out (0.5 s) -> waiting for the decision;
//   180007: byte 1 starts the attack (the special music and effect, the
//           gauge emptied, the hero handed to State_EVENT, which plays the
//           attack as an event), byte 0 cancels it (220034) and clears the
//           actor manager's special-attack lock.
// Answers act only when their first int is the hero's name id and their
// second list's first int is this machine's member id; an answer without
// those values (or 180007 without its byte) is ignored. No acknowledgement
// within 5 s, or a hero that can no longer act, cancels.
//
// An event that interrupts the wind-up (a change to state 0 or 40 before
// the start or the cancel) pauses the charge cue; the next enter resumes it
// and goes on from phase 0 with the wait timer and the last answer kept.
//
// Threads: the task tree's thread (the hero's update and the message
// dispatch).

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/sound/sound_handle.h"
#include "game/actor/state_base.h"

namespace vask {

class Hero;

// The answer an 180006 or 180007 carries for the hero of nameHash on the
// member localMember: 0 none (another code, another hero or member, or a
// list too short), 1 acknowledged, 2 start, 3 cancel.
std::int32_t specialAttackAnswer(const message::messageData& message, std::uint32_t nameHash,
                                 std::int32_t localMember);

namespace hero {

class State_Hero_SpecialAttack final : public StateBase {
public:
  static constexpr std::uint32_t kId = 16;
  static constexpr std::int32_t kMessageRequest = 180003;
  static constexpr std::int32_t kMessageAcknowledge = 180006;
  static constexpr std::int32_t kMessageDecision = 180007;
  static constexpr std::int32_t kMessageCancelled = 220034;
  static constexpr float kAnswerWait = 5.0f;
  static constexpr float kInvincibleTime = 0.5f;
  enum Phase : std::int32_t { kWaitAcknowledge = 0, kInvincible = 1, kWaitDecision = 2 };
  enum Answer : std::int32_t { kNoAnswer = 0, kAcknowledged = 1, kStart = 2, kCancel = 3 };

  // The work block: the charge cue and the wind-up's resume and finished
  // flags. The hero resets it when the wind-up can no longer go on.
  struct Work {
    ovn::sound::SoundHandle chargeCue;
    bool resume = false;
    bool finished = false;
    // Stops the charge cue; clears both flags.
    void reset();
  };

  explicit State_Hero_SpecialAttack(Hero* owner);
  ~State_Hero_SpecialAttack() override;

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;
  void* getWork() override { return &work_; }

  // The answers of the stage rules (the subscription's handler).
  void onMessage(const message::messageData& message);

  std::int32_t getPhase() const { return phase_; }
  std::int32_t getAnswer() const { return answer_; }
  float getWaitTimer() const { return waitTimer_; }
  bool hasStartedMusic() const { return musicStarted_; }
  const Work& work() const { return work_; }

private:
  void start();
  void cancel();

  Hero& hero_;
  std::int32_t phase_ = kWaitAcknowledge;
  std::int32_t answer_ = kNoAnswer;
  float waitTimer_ = 0.0f;
  float invincibleTime_ = 0.0f;
  bool invincible_ = false;
  bool musicStarted_ = false;
  Work work_;
  message::MessageSubscription subscription_;
};

}  // namespace hero
}  // namespace vask

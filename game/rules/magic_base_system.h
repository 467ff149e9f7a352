#pragma once
// The magic-base waves of online battles: four built-in commands, each the
// single command of a singleton work of the stage-rule manager (online
// battles only).
//
// - MessageControlStartMagicBaseSystem (category 1, started by 31 with the
//   phase row in L1[0], reply 32): picks the wave's bases and their values,
//   asks the start relay to switch them on ({4, 40032} L0 [base ids], L1
//   [class value, phase value per base]), waits for the end of the wave
//   ({1, 33}), asks the stop relay to switch them off ({4, 40036} L0 [base
//   ids]) and posts {1, 60} when it finishes.
// - The relays, on the host only: MessageControlStartMagicBase (40032 ->
//   one {4, 40025} L0 [id], L1 [class, phase], B [1] per base),
//   MessageControlReportMagicBaseFall (40034 -> {4, 40027} with the same
//   two words and three values) and MessageControlStopMagicBase (40036 ->
//   one {4, 40025} L0 [id], B [0] per id), routing 3; each replies at once.
//
// The wave's picks: the trailing team (more than 10 points behind; -1 when
// the gap is smaller or no point manager exists) gives the class values of
// its live heroes (0 to 7, at most 8 distinct, in actor order); the row's
// phase values of the game-rule database's magicBasePhase table (its i32
// list, beside the row's four times that the battle scene reads); the
// candidates are the listed magic bases (gadget kind 23) whose state query
// does not answer 1. min(bases, phase values, 32) triples are drawn.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/rules/control_command_base.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

namespace magic_base {
inline constexpr std::int32_t kWaveStart = 31;
inline constexpr std::int32_t kWaveReply = 32;
inline constexpr std::int32_t kWaveEnd = 33;
inline constexpr std::int32_t kWaveFinished = 60;
inline constexpr std::int32_t kStart = 40032;
inline constexpr std::int32_t kStartReply = 40033;
inline constexpr std::int32_t kFall = 40034;
inline constexpr std::int32_t kFallReply = 40035;
inline constexpr std::int32_t kStop = 40036;
inline constexpr std::int32_t kStopReply = 40037;
inline constexpr std::int32_t kSwitch = 40025;
inline constexpr std::int32_t kFallReport = 40027;
inline constexpr std::int32_t kGadgetKind = 23;
inline constexpr std::int32_t kMaxTriples = 32;
inline constexpr std::int32_t kMaxClasses = 8;
inline constexpr float kTrailingGap = 10.0f;
}  // namespace magic_base

struct MagicBaseTriple {
  std::int32_t baseId = 0;
  std::int32_t classValue = -1;
  std::int32_t phaseValue = 0;
};

class ControlCommandStartMagicBase : public MessageControlTrigger {
public:
  ControlCommandStartMagicBase() : MessageControlTrigger(1, 0) {}
  // The wave selection for the phase row of the start data.
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;
  void onComplete(MessageQuery& query) override;

  std::int32_t tripleCount() const { return count_; }
  const MagicBaseTriple& triple(std::int32_t i) const { return triples_[i]; }
  // The trailing team of the point race, -1 for any.
  static std::int32_t trailingTeam();

private:
  MagicBaseTriple triples_[magic_base::kMaxTriples];
  std::int32_t count_ = 0;
};

class ControlCommandRequestStartMagicBase : public MessageControlTrigger {
public:
  ControlCommandRequestStartMagicBase() : MessageControlTrigger(4, 0) {}
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;
  bool waitsForAnswer() const override { return false; }

private:
  ovn::SimpleVector<MagicBaseTriple> triples_;
};

class ControlCommandReportMagicBaseFall : public MessageControlTrigger {
public:
  ControlCommandReportMagicBaseFall() : MessageControlTrigger(4, 0) {}
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;
  bool waitsForAnswer() const override { return false; }

private:
  std::int32_t fallWords_[2] = {};
  std::int32_t fallValues_[3] = {};
};

class ControlCommandStopMagicBase : public MessageControlTrigger {
public:
  ControlCommandStopMagicBase() : MessageControlTrigger(4, 0) {}
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;
  bool waitsForAnswer() const override { return false; }

private:
  ovn::SimpleVector<std::int32_t> baseIds_;
};

class MessageControlStartMagicBaseSystem : public ControlCommandBase {
public:
  MessageControlStartMagicBaseSystem();
  void onFinish(bool result) override;
  const ControlCommandStartMagicBase* waveTrigger() const;
};

class MessageControlStartMagicBase : public ControlCommandBase {
public:
  MessageControlStartMagicBase();
};

class MessageControlReportMagicBaseFall : public ControlCommandBase {
public:
  MessageControlReportMagicBaseFall();
};

class MessageControlStopMagicBase : public ControlCommandBase {
public:
  MessageControlStopMagicBase();
};

}  // namespace vask

#pragma once
// The smaller information controls, each one command with one presentation
// trigger inside a queued work of its own; each turns one report into one
// line on a HUD panel and answers when the panel has shown it:
//
// | work                                        | listens (category)           | ch | asks            |
// | MessageControlDefeatTargetInfomationWork    | 200097 (1024)                | 14 | 220093 / 220094 |
// | MessageControlPlayerAchievementInfomationWork | 200094 (1024)              | 13 | 220091 / 220092 |
// | MessageControlSectorRankInfomationWork      | 200104 (1024)                |  7 | 220105 / 220106 |
// | MessageControlMissionInfomationWork         | 160032 (256), replies 160033 | 13 | 220089 / 220090 |
// | MessageControlGadgetSituationInfomationWork | 40026-40029, 40082 (4)       |  9 | 220100 / 220101 |
//
// - defeat target: a character (hero or 605) defeated, withdrawn or
//   temporarily withdrawn by the player's own hand; L0 [line, 0], L1
//   [chara, its side, rank code: 2 boss, 3 flag2, else 0], B [record flag].
// - conquest by the principal: an area captured (kind 1) or protected (2)
//   by the player on the player's side: L0 [line], L1 [0].
// - sector rank: a sector's rank changed while its owner stayed (owner 2
//   compares the complements): L0 [0, 1 better / 0 worse / 2 equal], L1
//   [old rank, new rank].
// - mission information: L0 [the request's L0[0], 0].
// - gadget situation (network battles): magic bases launched, captured by
//   a team, stopped, and capture points changed: L0 [line, 4], L1 [team
//   code, value], L2 [5.0].
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "game/rules/message_control_work.h"
#include "game/rules/situation_information.h"

namespace vask {

// Asks 220093 L0 [line, 0], L1 [chara, side, rank], B [flag] (answer
// 220094).
class ControlCommandDefeatTargetInfomation : public MessageControlTrigger {
public:
  ControlCommandDefeatTargetInfomation();
  // The first two ints, three second-list values and one byte.
  void setData(const appendData& data) override;
  void arm(MessageQuery& query) override;

private:
  std::int32_t ints_[2] = {};
  std::int32_t values_[3] = {};
  std::uint8_t flag_ = 0;
};

class DefeatTargetInfomationCommand : public CharaListInfomationBase {
public:
  explicit DefeatTargetInfomationCommand(const StageCharaInfo& info);
  SituationLines evaluate(const SituationReport& report, const messageData& message) override;
  bool isTriggerEnabled(std::int32_t index) override;
  std::int32_t infoReplyCode() override { return 200098; }
  std::int32_t chatterReplyCode() override { return 200099; }

private:
  std::int32_t trigger_ = -1;
};

// Asks 220091 L0 [line], L1 [0] (answer 220092).
class ControlCommandConquerPrincipalInfomation : public MessageControlTrigger {
public:
  ControlCommandConquerPrincipalInfomation();
  void setData(const appendData& data) override;
  void arm(MessageQuery& query) override;

private:
  std::int32_t text_ = 0;
};

class ConquerPrincipalInfomationCommand : public CharaListInfomationBase {
public:
  explicit ConquerPrincipalInfomationCommand(const StageCharaInfo& info);
  SituationLines evaluate(const SituationReport& report, const messageData& message) override;
  bool isTriggerEnabled(std::int32_t index) override;
  std::int32_t infoReplyCode() override { return 200095; }
  std::int32_t chatterReplyCode() override { return 200096; }

private:
  std::int32_t trigger_ = -1;
};

// Asks 220105 L0 [two ints], L1 [two values, -1 when absent] on channel 5
// (answer 220106).
class ControlCommandAreaRankInfomation : public ModuleMutexTrigger {
public:
  ControlCommandAreaRankInfomation();
  void setData(const appendData& data) override;
  void arm(MessageQuery& query) override;

private:
  std::int32_t ints_[2] = {};
  std::int32_t values_[2] = {-1, -1};
};

class AreaRankInfomationCommand : public ControlCommandBase {
public:
  AreaRankInfomationCommand();
  void onStart(const messageData& request) override;
  bool isTriggerEnabled(std::int32_t index) override;

private:
  std::int32_t trigger_ = -1;
  bool line_ = false;
};

// Asks 220089 L0 [value, 0] with the request's L0[0] (answer 220090).
class MessageControlMissionInfomation : public MessageControlTrigger {
public:
  MessageControlMissionInfomation();
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;

private:
  std::int32_t value_ = 0;
};

class MissionInfomationCommand : public ControlCommandBase {
public:
  MissionInfomationCommand();
};

class GadgetSituationInfomationCommand : public ControlCommandBase {
public:
  // The own team id decides between a capture's own-team and other-team lines.
  explicit GadgetSituationInfomationCommand(std::int32_t teamId);
  void onStart(const messageData& request) override;
  bool isTriggerEnabled(std::int32_t index) override;

private:
  std::int32_t teamId_;
  std::int32_t trigger_ = -1;
  bool line_ = false;
};

class MessageControlDefeatTargetInfomationWork : public MessageControlRequestWork {
public:
  MessageControlDefeatTargetInfomationWork(ovn::TaskBase* parent, const StageCharaInfo& info);
  // Only heroes (1-30, 290-299) and 605.
  bool rejectRequest(const messageData& message) override;
};

class MessageControlPlayerAchievementInfomationWork : public MessageControlRequestWork {
public:
  MessageControlPlayerAchievementInfomationWork(ovn::TaskBase* parent, const StageCharaInfo& info);
};

class MessageControlSectorRankInfomationWork : public MessageControlRequestWork {
public:
  explicit MessageControlSectorRankInfomationWork(ovn::TaskBase* parent);
};

class MessageControlMissionInfomationWork : public MessageControlRequestWork {
public:
  explicit MessageControlMissionInfomationWork(ovn::TaskBase* parent);
  std::int32_t replyCodeFor(std::int32_t code) override;
};

class MessageControlGadgetSituationInfomationWork : public MessageControlRequestWork {
public:
  MessageControlGadgetSituationInfomationWork(ovn::TaskBase* parent, std::int32_t teamId);
};

// MessageControlParent's information works in their order: defeat target,
// areas, characters, then online the gadget work, offline the player,
// achievement and mission works, and last the sector ranks.
void createInformationWorks(ovn::TaskBase* parent, const StageCharaInfo& info, std::int32_t team, bool online);

}  // namespace vask

/*
 * Turns stage reports and gadget, rank and mission messages into queries for information lines. A
 * work listens for its message codes and holds a command; the command decides whether there is a
 * line, picks the text id and packs it with its values, and its trigger copies them in setData and
 * sends them in arm. The mission trigger instead reads the request itself. Positions in the packed
 * lists are the contract between command and trigger, so both must change together. Commands that
 * judge in onStart keep the verdict in line_ for isTriggerEnabled; those that judge in evaluate
 * set infoTrigger.
 */
#include "game/rules/other_information.h"

#include "engine/core/name_id.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/rules/situation_rules.h"

namespace vask {

namespace {

using message::appendData;
using message::messageData;

constexpr std::int32_t kPlant = 605;

// Payload ints are signed, so a checksum above 0x7FFFFFFF becomes a negative id with the same
// bits.
std::int32_t keyId(const char* key) { return static_cast<std::int32_t>(ovn::crc32String(key)); }

// The own-team and other-team lines of a captured magic base, by its kind.
struct MagicBaseLines {
  std::int32_t kind;
  const char* own;
  const char* other;
};
constexpr MagicBaseLines kMagicBaseLines[] = {
    {10, "SYS_MES_info_get_magic_base_str", "SYS_MES_info_lose_magic_base_str"},
    {20, "SYS_MES_info_get_magic_base_def", "SYS_MES_info_lose_magic_base_def"},
    {30, "SYS_MES_info_get_magic_base_atkspd", "SYS_MES_info_lose_magic_base_atkspd"},
    {40, "SYS_MES_info_get_magic_base_npgauge", "SYS_MES_info_lose_magic_base_npgauge"},
};
// Used when no row matches the kind; its own kind is not compared.
constexpr MagicBaseLines kOtherMagicBase = {0, "SYS_MES_info_get_magic_base", "SYS_MES_info_lose_magic_base"};

}  // namespace

// ---- Defeat target ---------------------------------------------------------------------

ControlCommandDefeatTargetInfomation::ControlCommandDefeatTargetInfomation() : MessageControlTrigger(2048, 0) {}

void ControlCommandDefeatTargetInfomation::setData(const appendData& data) {
  for (std::uint32_t i = 0; i < 2; ++i) ints_[i] = data.intsA.at(i);
  for (std::uint32_t i = 0; i < 3; ++i) values_[i] = data.intsB.at(i);
  flag_ = data.bools.at(0);
}

void ControlCommandDefeatTargetInfomation::arm(MessageQuery& query) {
  query.setQuery(220093, 220094, ints_[0], ints_[1], values_[0], values_[1], values_[2], flag_);
}

DefeatTargetInfomationCommand::DefeatTargetInfomationCommand(const StageCharaInfo& info)
    : CharaListInfomationBase(info, -1) {
  trigger_ = addTriggerInNewPhase(new ("MessageControlClass") ControlCommandDefeatTargetInfomation());
}

SituationLines DefeatTargetInfomationCommand::evaluate(const SituationReport& r, const messageData&) {
  SituationLines lines;
  // Reports outside kinds 9 to 11, or not caused by the player, get no line: infoTrigger is not
  // set and the trigger keeps its old data.
  if (r.kind < 9 || r.kind > 11 || !r.byPlayer) return lines;
  const StageCharaInfo::Record* record = findByActor(r.actor);
  appendData data;
  data.pushInt(keyId("SYS_MES_info_defeat_chara_by_player"));
  data.pushInt(0);
  data.intsB.push(r.chara);
  data.intsB.push(r.charaSide);
  // The boss group goes first: a boss with flag2 set gives 2, a non-boss or an actor without a
  // record gives 3 with flag2 and 0 without. record may be null, hence the checks here and below.
  data.intsB.push(record && isBossGroup(record->group) ? 2 : (r.flag2 ? 3 : 0));
  data.bools.push(record ? record->flag : std::uint8_t{0});
  passTriggerData(trigger_, data);
  lines.infoTrigger = trigger_;
  return lines;
}

bool DefeatTargetInfomationCommand::isTriggerEnabled(std::int32_t) { return true; }

// ---- Conquest by the principal ---------------------------------------------------------

ControlCommandConquerPrincipalInfomation::ControlCommandConquerPrincipalInfomation()
    : MessageControlTrigger(2048, 0) {}

// Keeps the text id alone; arm sends a constant 0 in place of the second packed int.
void ControlCommandConquerPrincipalInfomation::setData(const appendData& data) { text_ = data.intsA.at(0); }

void ControlCommandConquerPrincipalInfomation::arm(MessageQuery& query) { query.setQuery(220091, 220092, text_, 0); }

ConquerPrincipalInfomationCommand::ConquerPrincipalInfomationCommand(const StageCharaInfo& info)
    : CharaListInfomationBase(info, -1) {
  trigger_ = addTriggerInNewPhase(new ("MessageControlClass") ControlCommandConquerPrincipalInfomation());
}

SituationLines ConquerPrincipalInfomationCommand::evaluate(const SituationReport& r, const messageData&) {
  SituationLines lines;
  // Only side 1 gets these lines: kind 1 gives the suppression text, kind 2 the protect text,
  // other kinds none.
  if (!r.byPlayer || r.side != 1 || (r.kind != 1 && r.kind != 2)) return lines;
  appendData data;
  data.pushInt(keyId(r.kind == 1 ? "SYS_MES_info_suppression" : "SYS_MES_info_protect_area"));
  data.pushInt(0);
  passTriggerData(trigger_, data);
  lines.infoTrigger = trigger_;
  return lines;
}

bool ConquerPrincipalInfomationCommand::isTriggerEnabled(std::int32_t) { return true; }

// ---- Sector rank -----------------------------------------------------------------------

ControlCommandAreaRankInfomation::ControlCommandAreaRankInfomation() : ModuleMutexTrigger(2048, 0, 5, 0, 0, 0.0f, 0) {}

void ControlCommandAreaRankInfomation::setData(const appendData& data) {
  for (std::uint32_t i = 0; i < 2; ++i) {
    ints_[i] = data.intsA.at(i);
    // Old and new rank; one that was not packed becomes -1 rather than being read past the list's
    // end.
    values_[i] = i < data.intsB.size() ? data.intsB.at(i) : -1;
  }
}

void ControlCommandAreaRankInfomation::arm(MessageQuery& query) {
  query.setQuery(220105, 220106, ints_[0], ints_[1], values_[0], values_[1]);
}

AreaRankInfomationCommand::AreaRankInfomationCommand() : ControlCommandBase(1024, 200104, -1, 0) {
  trigger_ = addTriggerInNewPhase(new ("MessageControlClass") ControlCommandAreaRankInfomation());
}

void AreaRankInfomationCommand::onStart(const messageData& request) {
  const appendData& d = request.data;
  std::int32_t oldRank = d.intsB.at(0);
  std::int32_t newRank = d.intsB.at(1);
  const std::int32_t oldOwner = d.intsB.at(2);
  const std::int32_t newOwner = d.intsB.at(3);
  // A line needs the first flag clear, the second set and the same owner before and after; a
  // change of owner gives none.
  line_ = d.bools.at(0) == 0 && d.bools.at(1) != 0 && oldOwner == newOwner;
  if (!line_) return;
  appendData data;
  // Packed before the inversion below, so the trigger sends the real ranks for both sides.
  data.intsB.push(oldRank);
  data.intsB.push(newRank);
  // For the other side a lower rank is the better one.
  if (newOwner == 2) {
    // ~x equals -x - 1, which reverses the order without overflowing for any value.
    oldRank = ~oldRank;
    newRank = ~newRank;
  }
  data.pushInt(0);
  // Code 1 is a worse rank, 0 a better one, 2 no change. From 3 to 1 gives 1 for side 1; for side
  // 2 the values become -4 and -2, so the same step gives 0.
  data.pushInt(newRank < oldRank ? 1 : (oldRank < newRank ? 0 : 2));
  passTriggerData(trigger_, data);
}

bool AreaRankInfomationCommand::isTriggerEnabled(std::int32_t) { return line_; }

// ---- Mission information ---------------------------------------------------------------

MessageControlMissionInfomation::MessageControlMissionInfomation() : MessageControlTrigger(2048, 0) {}

// Takes the value straight from the starting request, so the command passes no data to this
// trigger.
void MessageControlMissionInfomation::onCommandStart(const messageData& request) {
  value_ = request.data.intsA.at(0);
}

void MessageControlMissionInfomation::arm(MessageQuery& query) {
  appendData data;
  data.pushInt(value_);
  data.pushInt(0);
  query.setQuery(220089, 220090, data);
}

MissionInfomationCommand::MissionInfomationCommand() : ControlCommandBase(2048, 160032, 220090, 0) {
  addTriggerInNewPhase(new ("MessageControlClass") MessageControlMissionInfomation());
}

// ---- Gadget situation ------------------------------------------------------------------

GadgetSituationInfomationCommand::GadgetSituationInfomationCommand(std::int32_t teamId)
    : ControlCommandBase(4, 40027, -1, 0), teamId_(teamId) {
  trigger_ = addTriggerInNewPhase(new ("MessageControlClass") ControlCommandWarSituationInfomation());
}

void GadgetSituationInfomationCommand::onStart(const messageData& request) {
  const appendData& d = request.data;
  // 0 means no line, and a code without a case below leaves it so. Team code 2 stays for the lines
  // that do not tell own from other team.
  std::int32_t text = 0;
  std::int32_t teamCode = 2;
  std::int32_t value = d.intsB.at(0);
  switch (request.code) {
    case 40026: text = keyId("SYS_MES_info_launch_magic_base"); break;
    case 40029: text = keyId("SYS_MES_info_stop_magic_base"); break;
    case 40082:
      text = keyId("SYS_MES_info_change_capture_point");
      value = -1;
      break;
    case 40027: {
      const std::int32_t team = d.intsB.at(0);
      const std::int32_t kind = d.intsB.at(2);
      // Team -1 makes no line, as text is still 0 here.
      if (team == -1) break;
      const MagicBaseLines* lines = &kOtherMagicBase;
      for (const MagicBaseLines& entry : kMagicBaseLines) {
        if (entry.kind == kind) lines = &entry;
      }
      // With teamId_ 1, ints of 1, 55, 20 give the own line of kind 20, team code 0 and value 55;
      // with 2 as the first int, the other line and team code 1. The value comes from the second
      // int because the first holds the team.
      const bool own = team == teamId_;
      text = keyId(own ? lines->own : lines->other);
      teamCode = own ? 0 : 1;
      value = d.intsB.at(1);
      break;
    }
    default:
      break;
  }
  line_ = text != 0;
  if (!line_) return;
  appendData data;
  data.pushInt(text);
  data.pushInt(4);
  data.intsB.push(teamCode);
  data.intsB.push(value);
  passTriggerData(trigger_, data);
}

bool GadgetSituationInfomationCommand::isTriggerEnabled(std::int32_t) { return line_; }

// ---- Works -----------------------------------------------------------------------------

MessageControlDefeatTargetInfomationWork::MessageControlDefeatTargetInfomationWork(ovn::TaskBase* parent,
                                                                                   const StageCharaInfo& info)
    : MessageControlRequestWork(parent, "", 1024, situation::kCharaReport, 0, 14, 0, 0) {
  addCommand(new ("MessageControlClass") DefeatTargetInfomationCommand(info));
}

// Judges the second int, the chara: only hero ids and kPlant are not rejected.
bool MessageControlDefeatTargetInfomationWork::rejectRequest(const messageData& message) {
  const std::int32_t chara = message.data.intsB.at(1);
  return !isHeroCharaId(chara) && chara != kPlant;
}

MessageControlPlayerAchievementInfomationWork::MessageControlPlayerAchievementInfomationWork(
    ovn::TaskBase* parent, const StageCharaInfo& info)
    : MessageControlRequestWork(parent, "", 1024, situation::kAreaReport, 0, 13, 0, 0) {
  addCommand(new ("MessageControlClass") ConquerPrincipalInfomationCommand(info));
}

MessageControlSectorRankInfomationWork::MessageControlSectorRankInfomationWork(ovn::TaskBase* parent)
    : MessageControlRequestWork(parent, "", 1024, 200104, 0, 7, 0, 0) {
  addCommand(new ("MessageControlClass") AreaRankInfomationCommand());
}

MessageControlMissionInfomationWork::MessageControlMissionInfomationWork(ovn::TaskBase* parent)
    : MessageControlRequestWork(parent, "", 256, 160032, 0, 13, 0, 0) {
  addCommand(new ("MessageControlClass") MissionInfomationCommand());
}

std::int32_t MessageControlMissionInfomationWork::replyCodeFor(std::int32_t) { return 160033; }

MessageControlGadgetSituationInfomationWork::MessageControlGadgetSituationInfomationWork(ovn::TaskBase* parent,
                                                                                         std::int32_t teamId)
    : MessageControlRequestWork(parent, "", 4, 40027, 0, situation::kWorkChannel, 0, 0) {
  // The base constructor takes 40027 alone; the other codes are added here, and the one command
  // tells them apart by request.code.
  for (std::int32_t code : {40026, 40028, 40029, 40082}) addListenCode(code);
  addCommand(new ("MessageControlClass") GadgetSituationInfomationCommand(teamId));
}

// Online play gets the gadget work; offline play gets the player situation, achievement and
// mission works instead. The defeat, area, chara and sector rank works are made in both. team
// matters only online, and no pointer is kept here: each work is just given parent.
void createInformationWorks(ovn::TaskBase* parent, const StageCharaInfo& info, std::int32_t team, bool online) {
  new ("MessageControlDefeatTargetInfomationWork") MessageControlDefeatTargetInfomationWork(parent, info);
  new ("MessageControlAreaSituationControlWork") MessageControlAreaSituationControlWork(parent, info);
  new ("MessageControlCharaSituationControlWork") MessageControlCharaSituationControlWork(parent, info);
  if (online) {
    new ("MessageControlGadgetSituationInfomationWork") MessageControlGadgetSituationInfomationWork(parent, team);
  } else {
    new ("MessageControlPlayerSituationInfomationWork") MessageControlPlayerSituationInfomationWork(parent, info);
    new ("MessageControlPlayerAchievementInfomationWork")
        MessageControlPlayerAchievementInfomationWork(parent, info);
    new ("MessageControlMissionInfomationWork") MessageControlMissionInfomationWork(parent);
  }
  new ("MessageControlSectorRankInfomationWork") MessageControlSectorRankInfomationWork(parent);
}

}  // namespace vask

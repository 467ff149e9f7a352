#pragma once
// The stage's situation texts and subtitle lines as the mission script sets
// them up.
//
// - StageTextCtrl: the script host's child task (task name "StageTextCtrl")
//   that turns a stage text key into the key to show for the stage's lead
//   character: the stage text database's choice for that character, and,
//   when the host prefers them (its baseTextOnly_ is false), the "<text>_f"
//   form of it where the text database holds one. A "_f" form over 127
//   characters is never looked up: the base text stays.
// - The situation numbers behind "GetAreaSituationFromScriptText" and
//   "GetCharaSituationFromScriptText": 0 for a name outside the tables.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"

namespace vask {

class StageTextCtrl final : public ovn::TaskBase {
public:
  explicit StageTextCtrl(ovn::TaskBase* parent);

  // Ready at once.
  bool query() override { return true; }
  // out = the key to show for key (null: empty) and charaId; empty when the
  // database gives nothing.
  void resolveText(ovn::SimpleString& out, const char* key, std::int32_t charaId, bool preferVariant) const;
  // The stage text database's flag of textId: true while that database is
  // absent or loading, false for a text without an entry.
  bool isTextFlagged(std::uint32_t textId) const;
};

// "CHANGE_AREA_SIDE" 1, "PROTECTED_AREA" 2, "ALERT_HP" 3, "DANGER_HP" 4,
// "START_FIGHT" 7, "FIRE_REMOTE_ATTACK" 13; else 0.
std::int32_t areaSituationOf(const char* name);
// "HP_WARNING" 0, "HP_ALERT" 1, "TRANSLATE_AREA" 6, "DEFEATED" 9,
// "WITHDRAW" 10, "TEMP_WITHDRAW" 11, "MEET_PLAYER" 13, "ATTACK_AREA" 17,
// "READY_ATTACK_AREA" 18, "LEAVE_FROM_STAGE" 21; else 0.
std::int32_t charaSituationOf(const char* name);

}  // namespace vask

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
// - ControlCommandPlaySubtitle and its rotation and random forms: the
//   subtitle lines a control asks the subtitle view to show.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/rules/message_control_trigger.h"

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

// A subtitle line of a mission's control: asks the subtitle view of every
// member to show it, {2048, 220111} U [text id, speaker side, flags] with
// routing 3 (only on the host or offline: elsewhere it asks nothing and is
// never answered), and waits for 220112 from this member and, in a
// session, from every present member. Without the script host it asks
// nothing and is never answered.
//   speaker side: 0 when the speaker is on side 1, 1 on side 2, else 2 (so
//   2 for a text the text database does not hold); the speaker is the
//   line's speaker name id, else the first roster character of the text's
//   speaker kind, else the lead when the kind is the lead's.
//   flags: 8 when skippable; 4 when the stage text database marks the text,
//   else 2 when the speaker's roster entry asks for subtitles.
class ControlCommandPlaySubtitle : public MessageControlTrigger {
public:
  static constexpr std::int32_t kCategory = 2048;
  static constexpr std::int32_t kCodeShow = 220111;
  static constexpr std::int32_t kCodeShown = 220112;
  struct Line {
    std::int32_t textId = 0;
    std::uint32_t speakerNameId = 0;
  };

  explicit ControlCommandPlaySubtitle(std::int32_t skippable);
  void arm(MessageQuery& query) override;
  // The line to show now.
  virtual Line currentLine() const = 0;

private:
  std::int32_t skippable_;
};

// The next line of a rotation of the host's: each play shows the current
// line and moves the rotation on, back to its first line after its last.
class ControlCommandPlaySubtitleRotation final : public ControlCommandPlaySubtitle {
public:
  ControlCommandPlaySubtitleRotation(std::int32_t skippable, std::int32_t key);
  // {0, 0} without the host or a line of the key.
  Line currentLine() const override;
  void onComplete(MessageQuery& query) override;

private:
  std::int32_t key_;
};

// One of a few subtitle lines, picked for each play: its only line, one of
// several at random (randomRange over the lines), {0, 0} without lines.
class ControlCommandPlaySubtitleRandom final : public ControlCommandPlaySubtitle {
public:
  explicit ControlCommandPlaySubtitleRandom(std::int32_t skippable) : ControlCommandPlaySubtitle(skippable) {}
  void addLine(std::int32_t textId, std::uint32_t speakerNameId) { lines_.push(Line{textId, speakerNameId}); }
  Line currentLine() const override;

private:
  ovn::SimpleVector<Line> lines_;
};

}  // namespace vask

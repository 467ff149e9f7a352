/*
 * Resolves script names and keys into what the stage shows: situation names into numbers, text
 * keys into the text for a character, and subtitle lines into a request to the subtitle view.
 * Situation names are compared by their CRC-32 hash. For a subtitle, arm takes one line from the
 * derived class's currentLine, works out speaker side and flags from the text record and the
 * host's roster, and then sends the query. The rotation form moves on when its play completes,
 * while the random form picks afresh for each play.
 */
#include "game/rules/stage_text_ctrl.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/database/stage_data.h"
#include "game/database/stage_text_param_record.h"
#include "game/rules/message_control_script_manager.h"

namespace vask {
namespace {

struct Situation {
  std::uint32_t id;
  std::int32_t number;
};

constexpr Situation kAreaSituations[] = {
    {ovn::crc32Constant("CHANGE_AREA_SIDE"), 1}, {ovn::crc32Constant("PROTECTED_AREA"), 2},
    {ovn::crc32Constant("ALERT_HP"), 3},         {ovn::crc32Constant("DANGER_HP"), 4},
    {ovn::crc32Constant("START_FIGHT"), 7},      {ovn::crc32Constant("FIRE_REMOTE_ATTACK"), 13},
};
constexpr Situation kCharaSituations[] = {
    {ovn::crc32Constant("HP_WARNING"), 0},    {ovn::crc32Constant("HP_ALERT"), 1},
    {ovn::crc32Constant("TRANSLATE_AREA"), 6}, {ovn::crc32Constant("DEFEATED"), 9},
    {ovn::crc32Constant("WITHDRAW"), 10},     {ovn::crc32Constant("TEMP_WITHDRAW"), 11},
    {ovn::crc32Constant("MEET_PLAYER"), 13},  {ovn::crc32Constant("ATTACK_AREA"), 17},
    {ovn::crc32Constant("READY_ATTACK_AREA"), 18}, {ovn::crc32Constant("LEAVE_FROM_STAGE"), 21},
};

// A null or unknown name gives 0, which in the character table is also the number of HP_WARNING.
template <std::size_t N>
std::int32_t stageTextCtrlLookup(const Situation (&table)[N], const char* name) {
  if (!name) return 0;
  const std::uint32_t id = ovn::crc32String(name);
  for (const Situation& s : table) {
    if (s.id == id) return s.number;
  }
  return 0;
}

// Room for a key and its "_f" form.
constexpr std::size_t kKeyCapacity = 128;

}  // namespace

StageTextCtrl::StageTextCtrl(ovn::TaskBase* parent) : ovn::TaskBase(parent, "StageTextCtrl", 0, 0) {}

void StageTextCtrl::resolveText(ovn::SimpleString& out, const char* key, std::int32_t charaId,
                                bool preferVariant) const {
  const char* text = key ? findStageText(charaId, key) : nullptr;
  if (!text) {
    out.assignCStr("");
    return;
  }
  // The base text is stored first, so each early return below leaves it in place.
  out.assignCStr(text);
  if (!preferVariant) return;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  char variant[kKeyCapacity];
  const int length = std::snprintf(variant, sizeof variant, "%s_f", text);
  // snprintf returns the length it wanted, so this catches a cut key before it is looked up. With
  // the terminator and the two characters of _f, a text of 125 characters still fits and one of
  // 126 does not.
  if (!texts || length < 0 || static_cast<std::size_t>(length) >= sizeof variant) return;
  if (texts->hasText(ovn::crc32String(variant))) out.assignCStr(variant);
}

bool StageTextCtrl::isTextFlagged(std::uint32_t textId) const { return stageTextFlag(textId); }

std::int32_t areaSituationOf(const char* name) { return stageTextCtrlLookup(kAreaSituations, name); }
std::int32_t charaSituationOf(const char* name) { return stageTextCtrlLookup(kCharaSituations, name); }

// ---- Subtitles ---------------------------------------------------------------------------

ControlCommandPlaySubtitle::ControlCommandPlaySubtitle(std::int32_t skippable)
    : MessageControlTrigger(kCategory, 0), skippable_(skippable) {}

void ControlCommandPlaySubtitle::arm(MessageQuery& query) {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  // Taken once and kept: a second call on the random form could draw a different line, and text
  // and speaker would no longer belong together.
  const Line line = currentLine();
  std::int32_t side = 2;
  std::int32_t flags = 0;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::TextRecord record;
  if (texts && texts->getTextRecord(record, static_cast<std::uint32_t>(line.textId))) {
    const std::int32_t kind = record.getParamId();
    const CharaData* byKind = nullptr;
    for (const CharaData& entry : host->charaRoster()) {
      if (entry.charaId_ == kind) {
        byKind = &entry;
        break;
      }
    }
    std::uint32_t speaker = line.speakerNameId;
    if (speaker == 0) {
      if (byKind && byKind->charaNameId != 0) {
        speaker = byKind->charaNameId;
      } else if (kind == host->leadCharaId()) {
        speaker = host->leadCharaNameId();
      }
    }
    const std::int32_t speakerSide = host->getSide(speaker, kind);
    side = speakerSide == 1 ? 0 : (speakerSide == 2 ? 1 : 2);
    // Flag 4 shuts out flag 2, so a marked and skippable text gives 12.
    if (host->stageTextCtrl() && host->stageTextCtrl()->isTextFlagged(static_cast<std::uint32_t>(line.textId))) {
      flags |= 4;
    } else {
      // The roster entry comes from the line's own speaker id, or from the kind when that is 0;
      // the lead found above affects the side alone.
      const CharaData* entry = line.speakerNameId == 0 ? byKind : host->findRosterEntry(line.speakerNameId);
      if (entry && entry->copyCharacterFlag_) flags |= 2;
    }
  }
  // Only the low byte counts: 256 is treated as not skippable.
  if ((skippable_ & 0xFF) != 0) flags |= 8;
  query.queryMembers(kCodeShow, kCodeShown, line.textId, side, flags);
}

ControlCommandPlaySubtitleRotation::ControlCommandPlaySubtitleRotation(std::int32_t skippable, std::int32_t key)
    : ControlCommandPlaySubtitle(skippable), key_(key) {}

ControlCommandPlaySubtitle::Line ControlCommandPlaySubtitleRotation::currentLine() const {
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return {};
  // Reading does not move the rotation, so a play that does not complete leaves the same line for
  // the next.
  const TextRotationManager::Entry entry = host->textRotation().current(key_);
  return {entry.textId, static_cast<std::uint32_t>(entry.extra)};
}

void ControlCommandPlaySubtitleRotation::onComplete(MessageQuery&) {
  if (MessageControlScriptManager* host = MessageControlScriptManager::getInstance()) host->textRotation().next(key_);
}

ControlCommandPlaySubtitle::Line ControlCommandPlaySubtitleRandom::currentLine() const {
  const auto count = static_cast<std::int32_t>(lines_.count());
  if (count == 0) return {};
  // A single line is returned without drawing a random number.
  if (count == 1) return lines_[0];
  return lines_[static_cast<std::uint32_t>(ovn::randomRange(0, count - 1))];
}

}  // namespace vask

/*
 * Drives a rolling day number and a table of difficulty ranks on layout parts handed in by the
 * caller, writing database texts into named objects. A change of day writes the new digit into the
 * slot the count label ends on and starts that label; update notices the label's end, writes the
 * day into both slots and goes back to the resting label. The table keeps no state: a mode or rank
 * just chooses the text key for a cell. Both constructors leave the part disabled, and the shared
 * step and draw helpers enable it just around their own call.
 */
#include "game/ui/d2a_common_days.h"

#include <cstdio>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr std::int32_t kLanguageUs = 1;
constexpr std::int32_t kLanguageCn = 13;
constexpr std::int32_t kLanguageTw = 14;
constexpr std::int32_t kTextSize = 64;

// Indexed by slot; the plain and "_us" entries at one index form the pair that setDigitText hands
// to setTwins.
constexpr std::uint32_t kNumber[2] = {ovn::crc32Constant("m_number_00"), ovn::crc32Constant("m_number_01")};
constexpr std::uint32_t kNumberUs[2] = {ovn::crc32Constant("m_number_00_us"), ovn::crc32Constant("m_number_01_us")};
constexpr std::uint32_t kDays = ovn::crc32Constant("m_days_00");
constexpr std::uint32_t kDaysUs = ovn::crc32Constant("m_days_00_us");
constexpr std::uint32_t kHeader = ovn::crc32Constant("m_header_00");
constexpr std::uint32_t kDifficulty = ovn::crc32Constant("m_difficulty_00");
constexpr std::uint32_t kRank = ovn::crc32Constant("m_rank_00");
constexpr std::uint32_t kDayTextKey = ovn::crc32Constant("SYS_COMMON_day_text");
constexpr std::uint32_t kRecordTitleKey = ovn::crc32Constant("SYS_COMMON_index_w_rec");
constexpr std::uint32_t kHiddenKey = ovn::crc32Constant("SYS_COMMON_index_hidden");
constexpr std::uint32_t kExtraKey = ovn::crc32Constant("SYS_COMMON_index_extra");
constexpr std::uint32_t kRankKeys[4] = {ovn::crc32Constant("SYS_COMMON_rank_ex"), ovn::crc32Constant("SYS_COMMON_rank_a"),
                                        ovn::crc32Constant("SYS_COMMON_rank_b"), ovn::crc32Constant("SYS_COMMON_rank_c")};
constexpr const char* kHeaderChild = "com_p_detail_header_00";
constexpr const char* kRowChild = "com_p_info_difficulty_00";

const ovn::TextDatabaseSystem* texts() { return ovn::TextDatabaseSystem::instance(); }

// These two languages have a caption for each day instead of one shared text, so a change of day
// must rewrite the caption too.
bool ownDayCaption() {
  const std::int32_t language = ovn::getLanguageIndex();
  return language == kLanguageCn || language == kLanguageTw;
}

// text (null: empty) cut to 63 characters, as "%ls" into 64.
void setCut(D2aTask* task, std::uint32_t object, const char16_t* text) {
  // Zero-filled and given at most 63 characters, so a terminator always remains: a text of 70
  // characters keeps its first 63.
  char16_t buffer[kTextSize] = {};
  for (std::int32_t i = 0; text && i < kTextSize - 1 && text[i]; ++i) buffer[i] = text[i];
  task->setTextByHash(object, buffer);
}

// The language rule for a pair of twin objects.
void setTwins(D2aTask* task, std::uint32_t plain, std::uint32_t us, const char16_t* text) {
  if (!task) return;
  const bool toUs = ovn::getLanguageIndex() == kLanguageUs;
  setCut(task, plain, toUs ? u"" : text);
  setCut(task, us, toUs ? text : u"");
}

const char16_t* textOf(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

// The text of a key into an object of task; nothing without either.
void setKeyText(D2aTask* task, std::uint32_t object, std::uint32_t key) {
  const ovn::TextDatabaseSystem* db = texts();
  if (!task || !db) return;
  ovn::SimpleStringWide text;
  db->getString(key, text, false);
  setCut(task, object, textOf(text));
}

// Builds the key of a numbered text at run time: day 3 gives the hash of "SYS_COMMON_day_num_3".
std::uint32_t formattedKey(const char* format, std::int32_t n) {
  char key[64];
  std::snprintf(key, sizeof(key), format, n);
  return ovn::crc32String(key);
}

void commonDaysRewind(D2aTask* task) {
  task->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
  task->setFrame(0.0f);
}

void disable(D2aTask* task) { task->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagActive); }

// The task enabled only around its own update, so the surrounding layout
// neither advances nor draws the part a second time.
void stepPart(D2aTask* task, float dt) {
  if (!task) return;
  task->flags_ |= D2aTask::kFlagActive;
  task->update(dt);
  disable(task);
}

void drawPart(D2aTask* task) {
  // A hidden part is left before its active flag is touched. stepPart has no such test, so a
  // hidden part still advances.
  if (!task || (task->flags_ & D2aTask::kFlagDisplay) == 0) return;
  task->flags_ |= D2aTask::kFlagActive;
  task->draw();
  disable(task);
}

}  // namespace

// ---------------------------------------------------------------- days

D2aCommonDays::D2aCommonDays(D2aTask* task, std::int32_t day) : task_(task), day_(day) {
  if (!task_) return;
  commonDaysRewind(task_);
  const ovn::TextDatabaseSystem* db = texts();
  if (!db) {
    // Without texts the part still rests and is the days' own to step and
    // draw: left enabled, its layout would step and draw it a second time.
    rest();
    disable(task_);
    return;
  }
  ovn::SimpleStringWide caption;
  if (ownDayCaption())
    db->getDayText(day, caption);
  else
    db->getString(kDayTextKey, caption, false);
  setDayText(textOf(caption));
  setDay(day);
  rest();
  disable(task_);
}

const char* D2aCommonDays::countLabelName(std::int32_t state) {
  switch (state) {
    case kResting:
      return "loop";
    case kCountingUp:
      return "count_up";
    case kCountingDown:
      return "coount_down";
    default:
      return "";
  }
}

void D2aCommonDays::update(float dt) {
  stepPart(task_, dt);
  // The resting label ends here too: it plays without the loop flag, and onLabelEnd sends it back
  // to its start, which is how it repeats.
  if (task_ && (task_->flags_ & D2aTask::kFlagPlaying) &&
      isD2aLabelEndReached(task_, countLabelName(countState_))) {
    onLabelEnd(countState_);
    // Set after onLabelEnd, because rest() clears the flag; in the other order labelEnded() would
    // not report the end.
    labelEnded_ = true;
  }
  if (quickTimer_ > 0.0f) quickTimer_ -= dt;
}

void D2aCommonDays::draw() { drawPart(task_); }

void D2aCommonDays::setDay(std::int32_t day) {
  setDigitText(day, 0);
  setDigitText(day, 1);
  day_ = day;
  if (ownDayCaption()) setOwnDayCaption(day);
}

// The new digit goes into the slot the label rolls to: 1 for up, 0 for down. At rest both slots
// hold the old day, so the other needs no write; during a running count it may hold an earlier day
// and is given the old one. From 3 to 4 at rest, slot 0 keeps 3, slot 1 gets 4, and the label's
// end writes 4 into both.
void D2aCommonDays::changeDay(std::int32_t day) {
  if (!task_ || day == day_) return;
  const bool moving = countState_ != kResting;
  const std::int32_t old = day_;
  // Tested before the comparison of the days, which would make 7 to 1 a count down.
  if (old == 7 && day == 1) {
    startCount(kCountingUp);
    setDigitText(day, 1);
    if (moving) setDigitText(old, 0);
  } else if ((old == 1 && day == 7) || day < old) {
    startCount(kCountingDown);
    setDigitText(day, 0);
    if (moving) setDigitText(old, 1);
  } else {
    startCount(kCountingUp);
    setDigitText(day, 1);
    if (moving) setDigitText(old, 0);
  }
  day_ = day;
  // Armed after startCount, which must see what is left from the previous change. A second change
  // 0.1 s after the first finds about 0.02 s left and runs at kQuickSpeed; one after 0.2 s runs at
  // normal speed.
  quickTimer_ = kQuickTime;
  if (ownDayCaption()) setOwnDayCaption(day);
}

void D2aCommonDays::setDigitText(std::int32_t day, std::int32_t slot) {
  // The cast turns a negative slot into a huge value, so one comparison covers both ends of the
  // range.
  if (static_cast<std::uint32_t>(slot) > 1u || day < 0 || day > 7) return;
  const ovn::TextDatabaseSystem* db = texts();
  if (!task_ || !db) return;
  ovn::SimpleStringWide text;
  db->getString(formattedKey("SYS_COMMON_day_num_%d", day), text, false);
  setTwins(task_, kNumber[slot], kNumberUs[slot], textOf(text));
}

void D2aCommonDays::startCount(std::int32_t state) {
  if (!task_) return;
  countState_ = state;
  labelEnded_ = false;
  task_->speed_ = state != kResting && quickTimer_ > 0.0f ? kQuickSpeed : 1.0f;
  setD2aFrameToLabelStart(task_, countLabelName(state));
  task_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagLoop);
  task_->flags_ |= D2aTask::kFlagPlaying;
}

void D2aCommonDays::onLabelEnd(std::int32_t state) {
  // day_ already holds the target, so setDay brings both slots to it before rest() jumps to the
  // resting label; otherwise the slot rolled away from would keep the old digit.
  if (state == kCountingUp || state == kCountingDown) setDay(day_);
  if (state == kResting || state == kCountingUp || state == kCountingDown) rest();
}

void D2aCommonDays::setDayText(const char16_t* text) { setTwins(task_, kDays, kDaysUs, text ? text : u""); }

void D2aCommonDays::rest() {
  if (!task_) return;
  countState_ = kResting;
  labelEnded_ = false;
  task_->speed_ = 1.0f;
  setD2aFrameToLabelStart(task_, countLabelName(kResting));
  task_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagLoop);
  task_->flags_ |= D2aTask::kFlagPlaying;
}

void D2aCommonDays::setOwnDayCaption(std::int32_t day) {
  const ovn::TextDatabaseSystem* db = texts();
  if (!db) return;
  ovn::SimpleStringWide caption;
  db->getDayText(day, caption);
  setDayText(textOf(caption));
}

// ---------------------------------------------------------------- difficulty record

D2aCommonDifficulityRecord::D2aCommonDifficulityRecord(D2aTask* task, std::int32_t mode) : task_(task) {
  if (!task_) return;
  commonDaysRewind(task_);
  if (texts()) {
    if (D2aTask* header = task_->findChild(kHeaderChild, 0)) setKeyText(header, kHeader, kRecordTitleKey);
    setMode(mode);
  }
  disable(task_);
}

void D2aCommonDifficulityRecord::update(float dt) { stepPart(task_, dt); }

void D2aCommonDifficulityRecord::draw() { drawPart(task_); }

// Null for a row out of range, which setKeyText ignores, so callers need no test of their own.
D2aTask* D2aCommonDifficulityRecord::row(std::int32_t n) const {
  return task_ && n >= 0 && n < kRows ? task_->findChild(kRowChild, n) : nullptr;
}

void D2aCommonDifficulityRecord::setMode(std::int32_t mode) {
  if (!texts()) return;
  switch (mode) {
    case 0:
      for (std::int32_t i = 0; i < kRows; ++i) {
        setKeyText(row(i), kDifficulty, kHiddenKey);
        setKeyText(row(i), kRank, kHiddenKey);
      }
      break;
    case 1:
    case 2:
      // The keys count from 1: row 0 reads the text ending in "_1_1", row 3 the one ending in
      // "_1_4".
      for (std::int32_t i = 0; i < kRows; ++i)
        setKeyText(row(i), kDifficulty, formattedKey("SYS_MENU_9-2_preview_mes_1_%d", i + 1));
      // Has to follow the loop, which has just written a name into row 3.
      if (mode == 2) hideLastRow();
      break;
    case 3:
      setKeyText(row(0), kDifficulty, kExtraKey);
      for (std::int32_t i = 1; i < kRows; ++i) setKeyText(row(i), kDifficulty, kHiddenKey);
      break;
    default:
      break;
  }
}

void D2aCommonDifficulityRecord::setRank(std::int32_t rank, std::int32_t rowIndex) {
  if (static_cast<std::uint32_t>(rowIndex) >= static_cast<std::uint32_t>(kRows) || !texts()) return;
  // Rank 1 picks "SYS_COMMON_rank_a"; 4 or -1 picks the hidden text and never reaches the table.
  const std::uint32_t key = rank >= 0 && rank < 4 ? kRankKeys[rank] : kHiddenKey;
  setKeyText(row(rowIndex), kRank, key);
}

void D2aCommonDifficulityRecord::hideLastRow() {
  setKeyText(row(kRows - 1), kDifficulty, kHiddenKey);
  setKeyText(row(kRows - 1), kRank, kHiddenKey);
}

}  // namespace vask

/*
 * Turns plain records (skill ids, levels, texts) into the look of detail-screen rows: texts
 * written into named layout objects, and animation states that show, dim or blank a part. A
 * composite row finds its child layouts at construction, binds a part to each and starts from an
 * empty look or emptied texts. After that a setter takes a record, sends an empty one to the
 * matching clear function and otherwise writes texts and states part by part. Update calls advance
 * the row and pass the same time step to its parts. Text goes through two small helpers that
 * tolerate a missing layout or null text.
 */
#include "game/ui/d2a_detail_rows.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

const std::uint32_t kRankText = ovn::crc32String("m_rank_00");
const std::uint32_t kNameAnimText = ovn::crc32String("m_name_00_anim");
const std::uint32_t kCcastName = ovn::crc32String("m_name_ccast_00");
const std::uint32_t kCcastDetail = ovn::crc32String("m_detail_ccast_00");
const std::uint32_t kBoostCaption = ovn::crc32String("m_boost_00");
const std::uint32_t kBoostNumber = ovn::crc32String("m_num_boost");
const std::uint32_t kDetailText = ovn::crc32String("m_detail_00");
const std::uint32_t kTrueName = ovn::crc32String("m_name_00");
const std::uint32_t kDetailRowsBondNumber = ovn::crc32String("m_num_00");
const std::uint32_t kClassText = ovn::crc32String("m_class_000");
// Indexed by the Caption enum of D2aObjHeroCaption, so the order here must stay name, bond, class.
const std::uint32_t kCaptionIds[3] = {ovn::crc32String("m_name_caption_00"), ovn::crc32String("m_bond_caption_00"),
                                      ovn::crc32String("m_class_caption_00")};
const std::uint32_t kCursorContent = ovn::crc32String("com_p_cursor_00");

// Valid line numbers are 0 to 2. The last, kCombinedLine, replaces the other two when both effects
// are joined.
constexpr std::int32_t kBuffLines = 3;
constexpr std::int32_t kCombinedLine = 2;

void rowText(ovn::D2aTask* task, std::uint32_t object, const char16_t* text) {
  if (task) task->setTextByHash(object, text ? text : u"");
}

// Looks the key up in the text database. Without a database the object keeps the text it has; it
// is not emptied.
void rowKeyText(ovn::D2aTask* task, std::uint32_t object, const char* key) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!task || !texts) return;
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String(key), text, false);
  rowText(task, object, text.c_str());
}

// Builds a numbered object's hash: "m_buff_%02d" with 1 gives "m_buff_01". The buffer holds 31
// characters plus the terminator, and a longer name would be cut and hash to another object.
std::uint32_t buffLineId(const char* format, std::int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return ovn::crc32String(name);
}

// Maps an empty effect to null, because setBuffLine hides a line on null but would show a blank
// one for an empty text. The pointer belongs to the given string and lasts only as long as it
// does.
const char16_t* rowEffect(const ovn::SimpleStringWide& text) { return text.empty() ? nullptr : text.c_str(); }

// The item's layout stopped at frame 0 before its parts are bound, so that
// the frame jump does not move the parts' own frames afterwards.
ovn::D2aTask* stoppedItemLayout(ovn::D2aTask* task) {
  if (task) {
    stopD2aTree(task);
    task->setFrame(0.0f);
  }
  return task;
}

}  // namespace

// ---- State classes ----

D2aObjActiveNone::D2aObjActiveNone(ovn::D2aTask* task) : D2aObjStateTable(task) {
  if (!task_) return;
  // Jumps to the first frame of "none" and applies it at once, so the row does not show another
  // frame before its first update.
  task_->setFrame(task_->getLabelStart("none"));
  task_->applyCurrentFrame();
}

D2aObjLoopNone::D2aObjLoopNone(ovn::D2aTask* task) : D2aObjStateTable(task) { rowText(task_, kRankText, u""); }

D2aObjLoopPassiveName::D2aObjLoopPassiveName(ovn::D2aTask* task) : D2aObjLoopPassive(task) {
  rowText(task_, kNameAnimText, u"");
}

// ---- D2aObjCharmSkillEntry ----

D2aObjCharmSkillEntry::D2aObjCharmSkillEntry(ovn::D2aTask* task)
    : D2aObjPassiveBlank(task), icon_(findD2aChild(task, "com_g_icon_ccast_00", 0)) {
  clearCharmSkill();
}

// Only id 0 means no skill here, while setInstallSkillItem also takes negative ids as none.
void D2aObjCharmSkillEntry::setCharmSkill(const CharmSkillRowRecord& record) {
  if (record.id == 0) {
    clearCharmSkill();
    return;
  }
  icon_.setDisplay(true);
  icon_.setIcon(record.id);
  setName(record.name);
  setDetail(record.detail);
  setState(kLoopPassive, false, true);
}

void D2aObjCharmSkillEntry::clearCharmSkill() {
  icon_.setDisplay(false);
  setName(u"");
  setDetail(u"");
  setState(kLoopBlank, false, true);
}

void D2aObjCharmSkillEntry::update(float dt) {
  D2aObjPassiveBlank::update(dt);
  icon_.update(dt);
}

void D2aObjCharmSkillEntry::setName(const char16_t* text) { rowText(task_, kCcastName, text); }
void D2aObjCharmSkillEntry::setDetail(const char16_t* text) { rowText(task_, kCcastDetail, text); }

// ---- D2aObjBoostRow ----

D2aObjBoostRow::D2aObjBoostRow(ovn::D2aTask* task, bool fillCaption) : D2aObjActiveNone(task) {
  if (fillCaption) rowKeyText(task_, kBoostCaption, "SYS_MENU_2-1-1-4_effects_1");
}

void D2aObjBoostRow::setBoostNumber(std::int32_t n) {
  if (task_) task_->setTextNumberByHash(kBoostNumber, n, 0);
}

void D2aObjBoostRow::clearBoostNumber() { rowText(task_, kBoostNumber, u""); }
void D2aObjBoostRow::setBoostText(const char16_t* text) { rowText(task_, kBoostCaption, text); }

// ---- D2aObjBuffRow ----

D2aObjBuffRow::D2aObjBuffRow(ovn::D2aTask* task) : D2aObjActiveNone(task) { clearBuffRow(); }

void D2aObjBuffRow::setBuffLine(std::int32_t n, const char16_t* text) {
  if (!task_ || n < 0 || n >= kBuffLines) return;
  if (!text) {
    setBuffLineVisible(n, false);
    return;
  }
  setBuffLineVisible(n, true);
  rowText(task_, buffLineId("m_buff_%02d", n), text);
}

void D2aObjBuffRow::setBuffLineVisible(std::int32_t n, bool shown) {
  if (!task_ || n < 0 || n >= kBuffLines) return;
  task_->setObjectVisibleByHash(buffLineId("n_buff_%02d", n), shown, 0);
}

void D2aObjBuffRow::showBuffLine(std::int32_t n, const char16_t* text) {
  if (n != 0 && n != 1) return;
  setBuffLine(n, text);
  setBuffLineVisible(kCombinedLine, false);
}

void D2aObjBuffRow::showCombinedLine(const char16_t* text) {
  setBuffLine(kCombinedLine, text);
  setBuffLineVisible(0, false);
  setBuffLineVisible(1, false);
}

void D2aObjBuffRow::clearBuffRow() {
  setDetail(u"");
  setBuffLineVisible(0, false);
  setBuffLineVisible(1, false);
}

void D2aObjBuffRow::setDetail(const char16_t* text) { rowText(task_, kDetailText, text); }

// ---- D2aObjInstallSkillListItem ----

D2aObjInstallSkillListItem::D2aObjInstallSkillListItem(ovn::D2aTask* task)
    : task_(stoppedItemLayout(task)),
      item_(findD2aChild(task, "list_g_item_grid_00", 0)),
      boost_(findD2aChild(task, "list_p_iskill_boost_00", 0), true),
      buff_(findD2aChild(task, "list_p_iskill_detail_00", 0)) {
  item_.initItem();
  clearInstallSkillItem();
}

void D2aObjInstallSkillListItem::update(float dt) {
  item_.update(dt);
  boost_.update(dt);
  buff_.update(dt);
}

// Both effect branches decide all three buff lines, so an item reused for another skill, or
// switched between joined and separate effects, keeps no line from before.
void D2aObjInstallSkillListItem::setInstallSkillItem(const InstallSkillItemRecord& record, bool undetermined,
                                                     bool combineEffects) {
  if (record.skillId <= 0) {
    clearInstallSkillItem();
    return;
  }
  item_.setState(D2aFrexibleListItem::kLoopPassive, false, true);
  item_.setIcon(record.skillId, 0);
  item_.setName(record.name.c_str());
  item_.setValue2(record.level, record.styled, undetermined ? 1 : 0);

  // A boost of 0 or less hides the row and empties its number; a boost of 3 plays "loop_active"
  // and shows 3.
  if (record.boost < 1) {
    boost_.setState(D2aObjActiveNone::kNone, false, true);
    boost_.clearBoostNumber();
  } else {
    boost_.setState(D2aObjActiveNone::kLoopActive, false, true);
    boost_.setBoostNumber(record.boost);
  }

  buff_.setState(D2aObjActiveNone::kLoopActive, false, true);
  buff_.setDetail(record.detail);
  const char16_t* first = rowEffect(record.effects[0]);
  const char16_t* second = rowEffect(record.effects[1]);
  if (combineEffects) {
    ovn::SimpleStringWide joined;
    if (first) joined.appendCStr(first);
    if (first && second) joined.appendCStr(u" & ");
    if (second) joined.appendCStr(second);
    buff_.showCombinedLine(first || second ? joined.c_str() : nullptr);
  } else {
    buff_.setBuffLine(0, first);
    buff_.setBuffLine(1, second);
    buff_.setBuffLineVisible(kCombinedLine, false);
  }
}

// Switches states only and writes no texts, so the boost caption set at construction is still
// there when the item is filled again.
void D2aObjInstallSkillListItem::clearInstallSkillItem() {
  item_.setState(D2aFrexibleListItem::kLoopBlank, false, true);
  boost_.setState(D2aObjActiveNone::kNone, false, true);
  buff_.setState(D2aObjActiveNone::kNone, false, true);
}

// ---- D2aObjHeroCaption ----

D2aObjHeroCaption::D2aObjHeroCaption(ovn::D2aTask* task, bool fillCaptions) : task_(task) {
  if (!task_) return;
  stopD2aTree(task_);
  task_->setFrame(0.0f);
  if (fillCaptions) {
    rowKeyText(task_, kCaptionIds[kNameCaption], "SYS_COMMON_index_truename");
    rowKeyText(task_, kCaptionIds[kBondCaption], "SYS_COMMON_index_k_lv_2");
    rowKeyText(task_, kCaptionIds[kClassCaption], "SYS_COMMON_index_class");
  }
  clearTexts();
}

void D2aObjHeroCaption::setCaption(std::int32_t kind, const char16_t* text) {
  if (kind < kNameCaption || kind > kClassCaption) return;
  rowText(task_, kCaptionIds[kind], text);
}

void D2aObjHeroCaption::show(const HeroCaptionRecord& record) {
  setTrueName(record.name);
  setBondLevel(record.bondLevel);
  setClassText(record.classText);
}

void D2aObjHeroCaption::setTrueName(const char16_t* text) { rowText(task_, kTrueName, text); }

// Level 7 shows "07", 12 shows "12" and 120 shows "120". Any 32-bit value fits the 16 characters,
// and the digits are plain ASCII, so casting each one widens it correctly. The zeroed array
// supplies the terminator.
void D2aObjHeroCaption::setBondLevel(std::int32_t level) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", level);
  char16_t wide[16] = {};
  for (int i = 0; digits[i] && i < 15; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  rowText(task_, kDetailRowsBondNumber, wide);
}

void D2aObjHeroCaption::setClassText(const char16_t* text) { rowText(task_, kClassText, text); }

void D2aObjHeroCaption::clearTexts() {
  rowText(task_, kTrueName, u"");
  rowText(task_, kDetailRowsBondNumber, u"");
  rowText(task_, kClassText, u"");
}

// ---- D2aObjSkillRow ----

D2aObjSkillRow::D2aObjSkillRow(ovn::D2aTask* task)
    : D2aObjActivePassiveButton(task),
      name_(findD2aChild(task, "list_p_skill_00", 0)),
      rank_(findD2aChild(task, "list_p_skill_01", 0)),
      bonus_(findD2aChild(task, "list_p_skill_bonus_00", 0)),
      cursor_(kCursorContent, findD2aChild(task, "com_g_cursor_00", 0)) {
  cursor_.setDisplay(false);
}

void D2aObjSkillRow::update(float dt) {
  D2aObjActivePassiveButton::update(dt);
  name_.update(dt);
  rank_.update(dt);
  bonus_.update(dt);
  cursor_.update(dt);
}

// Drops the request before it reaches the base class, so the state playing at that moment goes on.
void D2aObjSkillRow::setState(std::int32_t state, bool reverse, bool force) {
  if (state == kToPassive) return;
  D2aObjActivePassiveButton::setState(state, reverse, force);
}

// The texts live in the child layouts, so they are written through each part's own task, not the
// row's. For the name part, state 0 is "loop" and 1 is "loop_passive".
void D2aObjSkillRow::setSkillRow(const SkillRowRecord& record) {
  rowText(name_.task(), kNameAnimText, record.name);
  name_.setState(0, false, true);
  rowText(rank_.task(), kRankText, record.rank);
  rank_.setState(D2aObjLoopNone::kLoop, false, true);
  bonus_.setState(record.bonus ? D2aObjActivePassiveNone::kLoopActive : D2aObjActivePassiveNone::kLoopPassive, false,
                  true);
}

// The name part has no "none" state, so it rests in "loop_passive" with an empty text while rank
// and bonus go to "none". The cursor is not touched.
void D2aObjSkillRow::clearSkillRow() {
  rowText(name_.task(), kNameAnimText, u"");
  name_.setState(1, false, true);
  rowText(rank_.task(), kRankText, u"");
  rank_.setState(D2aObjLoopNone::kNone, false, true);
  bonus_.setState(D2aObjActivePassiveNone::kNone, false, true);
}

void D2aObjSkillRow::setCursorDisplay(bool display) { cursor_.setDisplay(display); }

void D2aObjSkillRow::setCursorState(std::int32_t state) { cursor_.setState(state, false, true); }

}  // namespace vask

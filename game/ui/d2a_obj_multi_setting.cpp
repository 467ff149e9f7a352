/*
 * Fills and drives a settings panel made of an account block, a rule button and a list of
 * captioned value rows. Setters on the panel pass their text down to these parts, which write it
 * into text objects addressed by name hash; fixed captions come from the text database instead. A
 * selection index spans the rule button and the list rows, so one set of calls moves the highlight
 * over both. Null tasks and null texts are absorbed by the small helpers at the top, so a part
 * absent from the layout stays inert. Update and stop run from the panel down through each part to
 * the row cursors.
 */
#include "game/ui/d2a_obj_multi_setting.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"

namespace vask {
namespace {

using ovn::crc32Constant;

constexpr std::uint32_t kCursor = crc32Constant("com_g_cursor_00");
constexpr std::uint32_t kObjMultiSettingCursorContent = crc32Constant("com_p_cursor_00");
constexpr std::uint32_t kObjMultiSettingCaption = crc32Constant("m_caption_00");
constexpr std::uint32_t kCaption2 = crc32Constant("m_caption_01");
// List rows and the rule button keep their value in different text objects: setValue writes this
// one, setRuleName the next.
constexpr std::uint32_t kRowValue = crc32Constant("m_setting_name_00_anim");
constexpr std::uint32_t kRuleValue = crc32Constant("m_setting_name_00");
constexpr std::uint32_t kAccountName = crc32Constant("m_psn_id_00");
constexpr std::uint32_t kObjMultiSettingTitle = crc32Constant("m_title_00");
constexpr std::uint32_t kObjMultiSettingColon = crc32Constant("m_colon_00");
constexpr std::uint32_t kColon2 = crc32Constant("m_colon_01");
constexpr std::uint32_t kRow = crc32Constant("list_g_item_setting_player_00");
constexpr const char* kObjMultiSettingAccountPart = "multi_p_detail_account_00";
constexpr const char* kObjMultiSettingRulePart = "multi_p_setting_rule_00";
constexpr const char* kListPart = "multi_g_setting_player_00";
constexpr float kPriorityBase = 5000.0f;

// The order is the row order that the panel's setters rely on: row 0 takes the hero, 1 and 2 the
// skill sets, 3 the talisman, 4 the costume. If kRowCount grows without a new key here, the extra
// entry is a null pointer that setDefaultCaptions would hash.
constexpr const char* kRowCaptionKeys[D2aObjSettingItemList::kRowCount] = {
    "SYS_COMMON_index_player", "SYS_COMMON_index_askill", "SYS_COMMON_index_iskill", "SYS_COMMON_index_mcode",
    "SYS_COMMON_index_costume"};

const char16_t* orEmpty(const char16_t* text) { return text ? text : u""; }
// The result points into s, so s must outlive its use. A temporary argument lasts until the end of
// the full statement, which is enough when the result goes straight into a setter, but not when it
// is kept in a local.
const char16_t* objMultiSettingTextOf(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

void objMultiSettingSetText(ovn::D2aTask* task, std::uint32_t object, const char16_t* text) {
  if (task) task->setTextByHash(object, orEmpty(text));
}

// The text wrapped in the outline-font tag.
ovn::SimpleStringWide outlined(const char16_t* text) {
  ovn::SimpleStringWide wrapped;
  ovn::wrapOutlineFontTag(ovn::SimpleStringWide(orEmpty(text)), wrapped);
  return wrapped;
}

// Without the text database or the task it returns early, and the object keeps the text it had.
void objMultiSettingSetKeyText(ovn::D2aTask* task, std::uint32_t object, const char* key) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts || !task) return;
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String(key), text, false);
  objMultiSettingSetText(task, object, objMultiSettingTextOf(text));
}

// Passes null through, so widgets can be built on a missing parent without a check at each
// constructor.
ovn::D2aTask* objMultiSettingChildOf(ovn::D2aTask* task, std::uint32_t id, std::int32_t n) {
  return task ? task->findChildByHash(id, n) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ row

D2aObjSettingItem::D2aObjSettingItem(ovn::D2aTask* task)
    : D2aObjActivePassiveButton(task),
      cursor_(kObjMultiSettingCursorContent, objMultiSettingChildOf(task, kCursor, 0)) {}

// The cursor is a member of this class and unknown to the base button, so it has to be stepped and
// stopped here as well.
void D2aObjSettingItem::update(float dt) {
  D2aObjActivePassiveButton::update(dt);
  cursor_.update(dt);
}

void D2aObjSettingItem::stop() {
  D2aObjActivePassiveButton::stop();
  cursor_.stop();
}

void D2aObjSettingItem::setCaption(const char16_t* text) {
  objMultiSettingSetText(task_, kObjMultiSettingCaption, text);
}
void D2aObjSettingItem::setValue(const char16_t* text) { objMultiSettingSetText(task_, kRowValue, text); }
// Played forwards and forced, so repeating a command restarts it.
void D2aObjSettingItem::setCursorState(std::int32_t state) { cursor_.setState(state, false, true); }
void D2aObjSettingItem::clearTexts() {
  setCaption(u"");
  setValue(u"");
}

// ------------------------------------------------------------------ rows

const char* D2aObjSettingItemList::rowCaptionKey(std::int32_t row) {
  return row >= 0 && row < kRowCount ? kRowCaptionKeys[row] : "";
}

D2aObjSettingItemList::D2aObjSettingItemList(ovn::D2aTask* task) : D2aObjSimpleLoop2(task) {
  // A row whose layout object is missing is still pushed, with a null task, so that vector index
  // and row number stay equal.
  for (std::int32_t i = 0; i < kRowCount; ++i) {
    D2aObjSettingItem row(objMultiSettingChildOf(task, kRow, i));
    // Must come before setDefaultCaptions, since it empties the caption too. Clearing the local
    // row is enough: the text is written to the layout task, not kept in the row.
    row.clearTexts();
    rows_.push(row);
  }
  setDefaultCaptions();
}

void D2aObjSettingItemList::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  for (D2aObjSettingItem& row : rows_) row.update(dt);
}

void D2aObjSettingItemList::stop() {
  D2aObjSimpleLoop2::stop();
  for (D2aObjSettingItem& row : rows_) row.stop();
}

void D2aObjSettingItemList::setDefaultCaptions() {
  if (!ovn::TextDatabaseSystem::instance()) return;
  // Bounded by both the key table and the rows really held, so neither is read past its end.
  for (std::int32_t i = 0; i < kRowCount && i < rowCount(); ++i) {
    objMultiSettingSetKeyText(rows_[static_cast<std::uint32_t>(i)].task(), kObjMultiSettingCaption, kRowCaptionKeys[i]);
  }
}

void D2aObjSettingItemList::setRowCaption(std::int32_t index, const char16_t* text) {
  if (D2aObjSettingItem* r = row(index)) r->setCaption(text);
}
void D2aObjSettingItemList::setRowValue(std::int32_t index, const char16_t* text) {
  if (D2aObjSettingItem* r = row(index)) r->setValue(text);
}
void D2aObjSettingItemList::setRowState(std::int32_t index, std::int32_t state) {
  if (D2aObjSettingItem* r = row(index)) r->setState(state, false, true);
}
void D2aObjSettingItemList::setRowCursorState(std::int32_t index, std::int32_t state) {
  if (D2aObjSettingItem* r = row(index)) r->setCursorState(state);
}
// An invalid index gives false for any state.
bool D2aObjSettingItemList::isRowState(std::int32_t index, std::int32_t state) const {
  return isValidRow(index) && rows_[static_cast<std::uint32_t>(index)].isState(state);
}

// ------------------------------------------------------------------ rule

D2aObjRuleSetting::D2aObjRuleSetting(ovn::D2aTask* task) : D2aObjSettingItem(task) {}

// Writes the rule's own value object. The inherited setValue and clearTexts address the row value
// object, so they do not change the rule name.
void D2aObjRuleSetting::setRuleName(const char16_t* text) {
  const ovn::SimpleStringWide wrapped = outlined(text);
  objMultiSettingSetText(task_, kRuleValue, objMultiSettingTextOf(wrapped));
}

// ------------------------------------------------------------------ account

D2aObjAccountDetail::D2aObjAccountDetail(ovn::D2aTask* task) : D2aObjSimpleLoop2(task) {}

void D2aObjAccountDetail::setAccountName(const char* name) {
  if (!name) {
    objMultiSettingSetText(task_, kAccountName, u"");
    return;
  }
  ovn::SimpleStringWide wide;
  // Without the helper, wide stays empty and the previous name is replaced by an empty one rather
  // than left standing.
  if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_) unicode->convertStrBuff(wide, name);
  const ovn::SimpleStringWide wrapped = outlined(objMultiSettingTextOf(wide));
  objMultiSettingSetText(task_, kAccountName, objMultiSettingTextOf(wrapped));
}

void D2aObjAccountDetail::setTitle(const char16_t* text) { objMultiSettingSetText(task_, kObjMultiSettingTitle, text); }
void D2aObjAccountDetail::setCaption(const char16_t* text) {
  objMultiSettingSetText(task_, kObjMultiSettingCaption, text);
}
void D2aObjAccountDetail::setCaption2(const char16_t* text) { objMultiSettingSetText(task_, kCaption2, text); }

void D2aObjAccountDetail::setDefaultCaptions() {
  objMultiSettingSetKeyText(task_, kObjMultiSettingCaption, "SYS_COMMON_index_id_nx");
  objMultiSettingSetKeyText(task_, kCaption2, "SYS_COMMON_index_title");
  objMultiSettingSetKeyText(task_, kObjMultiSettingColon, "SYS_COMMON_word_colon");
  objMultiSettingSetKeyText(task_, kColon2, "SYS_COMMON_word_colon");
}

// Empties only the name and title; the captions and colons set by setDefaultCaptions remain.
void D2aObjAccountDetail::clear() {
  objMultiSettingSetText(task_, kAccountName, u"");
  objMultiSettingSetText(task_, kObjMultiSettingTitle, u"");
}

// ------------------------------------------------------------------ panel

D2aObjMultiSetting::D2aObjMultiSetting(ovn::D2aTask* panel)
    : D2aObjSimpleInLoopOut2(panel),
      account_(objMultiSettingChildOf(panel, ovn::crc32String(kObjMultiSettingAccountPart), 0)),
      rule_(objMultiSettingChildOf(panel, ovn::crc32String(kObjMultiSettingRulePart), 0)),
      list_(objMultiSettingChildOf(panel, ovn::crc32String(kListPart), 0)) {
  account_.setDefaultCaptions();
  account_.clear();
  // The list fills its captions in its own constructor, but the rule button does not, so the panel
  // sets this one.
  objMultiSettingSetKeyText(rule_.task(), kObjMultiSettingCaption, "SYS_COMMON_index_rule");
  rule_.setRuleName(u"");
}

// A part added to the panel needs a call both here and in stop, as nothing else in the panel
// forwards to it.
void D2aObjMultiSetting::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  account_.update(dt);
  rule_.update(dt);
  list_.update(dt);
}

void D2aObjMultiSetting::stop() {
  D2aObjSimpleInLoopOut2::stop();
  account_.stop();
  rule_.stop();
  list_.stop();
}

void D2aObjMultiSetting::setAccountName(const char* name) { account_.setAccountName(name); }
void D2aObjMultiSetting::setTitle(const char16_t* text) { account_.setTitle(text); }
void D2aObjMultiSetting::setRuleName(const char16_t* text) { rule_.setRuleName(text); }

void D2aObjMultiSetting::setRuleDisplay(bool on) { rule_.setDisplay(on); }

void D2aObjMultiSetting::setPlayerHero(std::int32_t hero) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Without row 0 or the text database the previous hero name stays.
  if (!list_.isValidRow(0) || !texts) return;
  ovn::SimpleStringWide name;
  // A hero of -1 means the choice is not revealed, so a fixed text stands in for the name.
  if (hero == -1) {
    texts->getString(ovn::crc32String("SYS_COMMON_index_hidden"), name, false);
  } else {
    texts->getCharaNameLong(hero, name, false);
  }
  list_.setRowValue(0, objMultiSettingTextOf(name));
}

void D2aObjMultiSetting::setActiveSkillSet(const char16_t* text) {
  // Skill set names get the outline-font tag here; the talisman and costume texts below are passed
  // on unwrapped.
  list_.setRowValue(1, objMultiSettingTextOf(outlined(text)));
}
void D2aObjMultiSetting::setInstallSkillSet(const char16_t* text) {
  list_.setRowValue(2, objMultiSettingTextOf(outlined(text)));
}
void D2aObjMultiSetting::setTalisman(const char16_t* text) { list_.setRowValue(3, text); }
void D2aObjMultiSetting::setCostume(const char16_t* text) { list_.setRowValue(4, text); }

// Maps the selection index: 0 is the rule, and n from 1 upwards is list row n - 1. Index 3, for
// example, gives row 2, the install skill set. Callers check the result for null.
D2aObjSettingItem* D2aObjMultiSetting::button(std::int32_t index) {
  if (index == 0) return &rule_;
  return list_.row(index - 1);
}

const D2aObjSettingItem* D2aObjMultiSetting::button(std::int32_t index) const {
  // The cast is only there to share the mapping; the non-const overload modifies nothing itself.
  return const_cast<D2aObjMultiSetting*>(this)->button(index);
}

// Button and cursor are commanded together, and both are forced, so activating an active entry
// replays its transition.
void D2aObjMultiSetting::activate(std::int32_t index) {
  if (D2aObjSettingItem* b = button(index)) {
    b->setState(D2aObjActivePassiveButton::kToActive, false, true);
    b->setCursorState(D2aObjInOutActiveDisable::kShowActive);
  }
}

void D2aObjMultiSetting::deactivate(std::int32_t index) {
  if (D2aObjSettingItem* b = button(index)) {
    b->setState(D2aObjActivePassiveButton::kToPassive, false, true);
    b->setCursorState(D2aObjInOutActiveDisable::kClose);
  }
}

// Goes straight to the passive loop, without the kToPassive transition that deactivate plays.
void D2aObjMultiSetting::setPassiveAtOnce(std::int32_t index) {
  if (D2aObjSettingItem* b = button(index)) b->setState(D2aObjActivePassiveButton::kLoopPassive, false, true);
}

// An index that matches no entry activates none and sets all of them passive.
void D2aObjMultiSetting::select(std::int32_t index) {
  for (std::int32_t i = 0; i < kSelectionCount; ++i) {
    if (i == index) {
      activate(i);
    } else {
      setPassiveAtOnce(i);
    }
  }
}

// Covers the press and the release animation, so it stays true until the button leaves kPressUp. A
// missing button counts as not pressed.
bool D2aObjMultiSetting::isPressing(std::int32_t index) const {
  const D2aObjSettingItem* b = button(index);
  return b && (b->isState(D2aObjActivePassiveButton::kPressDown) || b->isState(D2aObjActivePassiveButton::kPressUp));
}

void D2aObjMultiSetting::setPriority(const char* object, float p) {
  // Priorities are given relative to kPriorityBase: p = 5000 writes 0, p = 5010 writes 10 and p =
  // 4990 writes -10. The object is looked up by name on the panel's own task, so the part widgets
  // are not involved.
  if (task_) task_->setObjectPosByHash(ovn::crc32String(object), p - kPriorityBase, 4, 0);
}

void D2aObjMultiSetting::setAccountPriority(float p) { setPriority(kObjMultiSettingAccountPart, p); }
void D2aObjMultiSetting::setRulePriority(float p) { setPriority(kObjMultiSettingRulePart, p); }
void D2aObjMultiSetting::setListPriority(float p) { setPriority(kListPart, p); }

}  // namespace vask

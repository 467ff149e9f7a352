/*
 * Shows skills, talismans, materials and the player's profile by copying record fields into text
 * objects and into icon objects bound to child layouts. Constructors find the children, put them
 * in a starting state and mostly end with a clear, so a panel is blank until its first record.
 * Data goes downwards: a panel hands a record to its row or entry, which writes its own texts and
 * drives its icon. Update takes the same path, parent first, and a child left out of it would not
 * be advanced. The set methods turn icon parts on and the clear methods turn them off.
 */
#include "game/ui/d2a_craft_panels.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

const std::uint32_t kCraftPanelsName = ovn::crc32String("m_name_00");
const std::uint32_t kDetail = ovn::crc32String("m_detail_00");
const std::uint32_t kItemName = ovn::crc32String("m_name_00_anim");
const std::uint32_t kCraftPanelsCaption = ovn::crc32String("m_caption_00");
const std::uint32_t kCraftPanelsCaptionPage = ovn::crc32String("m_caption_page_00");
const std::uint32_t kPossession = ovn::crc32String("m_resource_have_00");
const std::uint32_t kEquipNum = ovn::crc32String("m_resource_have_01");
const std::uint32_t kGrayout = ovn::crc32String("t_grayout_00");
// Same name as kSkillIconPart, used differently: the hash moves the reference object within the
// item's layout, while the string finds the child layout behind it.
const std::uint32_t kSkillIconObject = ovn::crc32String("com_g_icon_iskill_00");
const std::uint32_t kMasterName = ovn::crc32String("m_name_master_00");

constexpr const char* kSkillIconPart = "com_g_icon_iskill_00";
constexpr const char* kCraftItemPart = "basecamp_p_craft_item_iskill_00";
constexpr const char* kMaterialPart = "basecamp_g_craft_item_iskill_00";
constexpr const char* kCraftPanelsQpPart = "basecamp_p_craft_item_qp_00";
constexpr const char* kMcodeFramePart = "com_g_mcode_custom_00";
constexpr const char* kMcodeIconPart = "com_g_icon_mcode_00";
constexpr const char* kSkillEntryPart = "basecamp_p_disassemble_item_iskill_00";
constexpr const char* kTalismanEntryPart = "basecamp_p_disassemble_item_mcode_00";

constexpr std::int32_t kColourTag = 14;
constexpr float kCraftIconDepth = -5000.0f;
constexpr float kGrayoutDepth = -10.0f;

void panelText(ovn::D2aTask* task, std::uint32_t object, const char16_t* text) {
  if (task) task->setTextByHash(object, text ? text : u"");
}

// The database's text of key; false without the database.
bool panelKeyString(const char* key, ovn::SimpleStringWide& out) {
  // On false, out is left untouched. setPossession relies on this and simply joins the empty
  // strings.
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return false;
  texts->getString(ovn::crc32String(key), out, false);
  return true;
}

void panelKeyText(ovn::D2aTask* task, std::uint32_t object, const char* key) {
  ovn::SimpleStringWide text;
  if (task && panelKeyString(key, text)) panelText(task, object, text.c_str());
}

// A decimal count as a wide text.
ovn::SimpleStringWide panelNumber(std::int32_t n) {
  char digits[16];
  // The longest value, -2147483648, takes 11 characters and the terminator, so 16 is enough.
  std::snprintf(digits, sizeof digits, "%d", n);
  char16_t wide[16] = {};
  // Digits and the minus sign are ASCII, so each char widens directly. The array starts as zeros
  // and index 15 is never written, so the text is terminated.
  for (int i = 0; digits[i] && i < 15; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  return ovn::SimpleStringWide(wide);
}

// The skill icon of an entry or an item: marks hidden, icon state 2.
D2aObjSkillIcon quietSkillIcon(ovn::D2aTask* task) {
  // Returned by value so that the constructors can use it in their initialiser lists, with the
  // marks already hidden when the owner's body runs.
  D2aObjSkillIcon icon(task);
  icon.setEquipDisplay(false);
  icon.setNewDisplay(false);
  icon.setIconState(2);
  return icon;
}

}  // namespace

// ---- D2aObjSkillEntry ----

D2aObjSkillEntry::D2aObjSkillEntry(ovn::D2aTask* task)
    : D2aObjLoopDisable(task), icon_(quietSkillIcon(findD2aChild(task, kSkillIconPart, 0))) {
  // icon_ is already built at this point, which clearSkillEntry needs because it switches the
  // icon's parts off.
  clearSkillEntry();
}

void D2aObjSkillEntry::update(float dt) {
  D2aObjLoopDisable::update(dt);
  icon_.update(dt);
}

void D2aObjSkillEntry::setSkillEntry(const SkillEntryRecord& record) {
  setEntrySkill(record.skillId, record.level);
  setName(record.name);
  setDetail(record.detail);
  // quietSkillIcon hid the equip mark at construction; each record sets it again either way, so it
  // does not carry over from the previous skill.
  icon_.setEquipDisplay(record.equipped != 0);
}

void D2aObjSkillEntry::setEntrySkill(std::int32_t skillId, std::int32_t level) {
  // clearSkillEntry hid the parts, so they are turned on again for each skill; without this an
  // entry would stay without its icon after a clear.
  icon_.setPartsDisplay(true);
  icon_.setSkill(skillId);
  icon_.setPlus(level, false, false);
}

void D2aObjSkillEntry::clearSkillEntry() {
  icon_.setPartsDisplay(false);
  setName(u"");
  setDetail(u"");
}

void D2aObjSkillEntry::setName(const char16_t* text) { panelText(task_, kCraftPanelsName, text); }
void D2aObjSkillEntry::setDetail(const char16_t* text) { panelText(task_, kDetail, text); }

// ---- D2aCraftSkillResult ----

D2aCraftSkillResult::D2aCraftSkillResult(ovn::D2aTask* task, bool showCaption) : D2aObjSkillEntry(task) {
  // The base constructor has already emptied the entry; only the caption is added here, and
  // setting or clearing an entry later does not touch it.
  if (showCaption) panelKeyText(task_, kCraftPanelsCaption, "SYS_COMMON_index_iskill");
}

// ---- D2aObjDisassembleSkillPanel ----

D2aObjDisassembleSkillPanel::D2aObjDisassembleSkillPanel(ovn::D2aTask* task, bool fillCaption)
    : D2aObjSimpleLoop2(task), entry_(findD2aChild(task, kSkillEntryPart, 0)) {
  // The entry is a layout of its own with its own state, so setting the panel's state does not
  // start it.
  entry_.setState(0, false, true);
  if (fillCaption) panelKeyText(task_, kCraftPanelsCaption, "SYS_COMMON_index_iskill");
}

void D2aObjDisassembleSkillPanel::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  entry_.update(dt);
}

void D2aObjDisassembleSkillPanel::setCaption(const char16_t* text) { panelText(task_, kCraftPanelsCaption, text); }

// ---- D2aObjCraftItem ----

D2aObjCraftItem::D2aObjCraftItem(ovn::D2aTask* task)
    : D2aObjFullButton(task, true), icon_(quietSkillIcon(findD2aChild(task, kSkillIconPart, 0))) {
  // Position channel 4 of the icon's reference object, set once here; the setters below do not
  // write it.
  if (task_) task_->setObjectPosByHash(kSkillIconObject, kCraftIconDepth, 4, 0);
  clearItemName();
}

void D2aObjCraftItem::update(float dt) {
  D2aObjFullButton::update(dt);
  icon_.update(dt);
}

void D2aObjCraftItem::setItemName(const char16_t* text) {
  ovn::SimpleStringWide name(text ? text : u"");
  // Changes name in place, so it has to run before the text is written. Empty names take this path
  // too, since clearItemName goes through setItemName.
  makeMessageTagText(name, kColourTag);
  panelText(task_, kItemName, name.c_str());
}

void D2aObjCraftItem::clearItemName() {
  setItemName(u"");
  // Clears the icon along with the name. Setting a name alone does not bring the icon back;
  // setItemSkill does.
  icon_.setPartsDisplay(false);
}

void D2aObjCraftItem::setItemSkill(std::int32_t skillId, std::int32_t level) {
  icon_.setPartsDisplay(true);
  icon_.setSkill(skillId);
  icon_.setPlus(level, false, false);
}

// ---- D2aObjCraftMaterial ----

D2aObjCraftMaterial::D2aObjCraftMaterial(ovn::D2aTask* task)
    : D2aObjLoopDisable(task), item_(findD2aChild(task, kCraftItemPart, 0)) {
  item_.setState(0, false, true);
  if (task_) task_->setObjectPosByHash(kGrayout, kGrayoutDepth, 4, 0);
  clearMaterial();
}

void D2aObjCraftMaterial::update(float dt) {
  D2aObjLoopDisable::update(dt);
  item_.update(dt);
}

void D2aObjCraftMaterial::setPossession(std::int32_t count, bool blank) {
  if (!task_) return;
  if (blank) {
    // Blank removes the whole line, caption and colon included, and count is not read.
    panelText(task_, kPossession, u"");
    return;
  }
  ovn::SimpleStringWide text;
  ovn::SimpleStringWide colon;
  panelKeyString("SYS_COMMON_index_possession_cnt", text);
  panelKeyString("SYS_COMMON_word_colon", colon);
  // Builds caption, colon and number as one text, for example the caption, the colon and "12" for
  // a count of 12. Without the database the first two are empty and the number stands alone.
  text.appendCStr(colon.c_str());
  text.appendCStr(panelNumber(count).c_str());
  panelText(task_, kPossession, text.c_str());
}

void D2aObjCraftMaterial::setEquipNum(std::int32_t count, bool blank) {
  ovn::SimpleStringWide text;
  // The sentence itself comes from the database, so without it the object keeps its present text
  // even for a blank.
  if (!task_ || !panelKeyString("SYS_MENU_2-1-3-2_preview_mes_1", text)) return;
  ovn::SimpleStringWide shown;
  // Blank takes out only the number and leaves the rest of the sentence, unlike setPossession. The
  // text made by panelNumber is a temporary that lives until this call ends, so its c_str must not
  // be kept in a variable beforehand.
  ovn::replaceTextAll(text, u"[equip_num]", blank ? u"" : panelNumber(count).c_str(), shown);
  panelText(task_, kEquipNum, shown.c_str());
}

void D2aObjCraftMaterial::setMaterialCounts(std::int32_t held, std::int32_t equipped) {
  setPossession(held, false);
  setEquipNum(equipped, false);
}

void D2aObjCraftMaterial::clearMaterial() {
  panelText(task_, kPossession, u"");
  setEquipNum(0, true);
  // Takes the item's icon away as well, so an emptied row shows neither name nor picture.
  item_.clearItemName();
}

// ---- D2aObjCraftMaterialPanel ----

D2aObjCraftMaterialPanel::D2aObjCraftMaterialPanel(ovn::D2aTask* task, bool fillCaptions)
    : D2aObjSimpleLoop2(task), qp_(findD2aChild(task, kCraftPanelsQpPart, 0), true) {
  for (std::uint32_t i = 0; i < kRows; ++i) {
    // The index picks the child of that name in order, so row i of the panel is row i of the
    // record. A row is pushed even if its child is missing, which keeps the count at kRows.
    rows_.push(D2aObjCraftMaterial(findD2aChild(task_, kMaterialPart, static_cast<std::int32_t>(i))));
  }
  if (fillCaptions) {
    panelKeyText(task_, kCraftPanelsCaptionPage, "SYS_MENU_2-1-3-2_preview_title_1");
    panelKeyText(task_, kCraftPanelsCaption, "SYS_COMMON_index_r_Material");
  }
}

void D2aObjCraftMaterialPanel::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  for (D2aObjCraftMaterial& row : rows_) row.update(dt);
  qp_.update(dt);
}

void D2aObjCraftMaterialPanel::setCraftInfo(const CraftInfoRecord& info) {
  // A null row pointer counts as zero rows. The method then returns before any write, so the panel
  // keeps what it showed, QP included; clearCraftInfo is the call that empties it.
  const std::uint32_t count = info.rows ? info.rowCount : 0;
  if (count == 0) return;
  qp_.setQpHave(info.qpHeld);
  qp_.setQpNeed(info.qpNeeded);
  // Exactly enough counts as enough: 500 held for 500 needed plays kLoop, 499 plays kDisable.
  qp_.setState(info.qpHeld < info.qpNeeded ? D2aObjQpCounter::kDisable : D2aObjQpCounter::kLoop, false, true);
  // Bounded by both counts, so a record longer than the panel is cut and a shorter one writes only
  // its own rows.
  for (std::uint32_t i = 0; i < count && i < rows_.count(); ++i) {
    const CraftMaterialRow& source = info.rows[i];
    D2aObjCraftMaterial& row = rows_[i];
    // Skill id 0 marks an empty slot: the row is blanked and its name, level and counts are not
    // read.
    if (source.skillId == 0) {
      row.clearMaterial();
    } else {
      row.item().setItemSkill(source.skillId, source.level);
      row.item().setItemName(source.name.c_str());
      row.setMaterialCounts(source.held, source.equipped);
    }
    // The enough flag drives the row and its icon together, also for an empty slot: row state 0
    // with icon state 2, or row state 1 with icon state 4. The row's state does not reach the
    // icon, so both are set.
    row.setState(source.enough ? 0 : 1, false, true);
    row.item().setIconState(source.enough ? 2 : 4);
  }
}

void D2aObjCraftMaterialPanel::clearCraftInfo(std::int32_t qp) {
  for (D2aObjCraftMaterial& row : rows_) {
    row.setPossession(0, true);
    row.setEquipNum(0, true);
    row.item().clearItemName();
  }
  // The held QP stays on show with no craft chosen; only the need is emptied.
  qp_.setQpHave(qp);
  qp_.clearQpNeed();
}

// ---- D2aObjQpPanel ----

D2aObjQpPanel::D2aObjQpPanel(ovn::D2aTask* task, bool fillCaption)
    : D2aObjSimpleLoop2(task), qp_(findD2aChild(task, kCraftPanelsQpPart, 0), true) {
  qp_.setState(D2aObjQpCounter::kLoop, false, true);
  if (fillCaption) panelKeyText(task_, kCraftPanelsCaption, "SYS_COMMON_word_qp");
  // The counter was built with all its captions; hiding the held part leaves the QP label and the
  // need.
  qp_.setQpHaveVisible(false);
}

void D2aObjQpPanel::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  qp_.update(dt);
}

void D2aObjQpPanel::setCaption(const char16_t* text) { panelText(task_, kCraftPanelsCaption, text); }

// ---- D2aObjTalismanEntry ----

D2aObjTalismanEntry::D2aObjTalismanEntry(ovn::D2aTask* task)
    : D2aObjSimpleLoop2(task),
      frame_(findD2aChild(task, kMcodeFramePart, 0)),
      icon_(findD2aChild(task, kMcodeIconPart, 0)) {
  frame_.setState(0, false, true);
  // State 1 here, where the skill icons start in 2. The equip mark is left to setTalismanEntry,
  // which sets it for each record.
  icon_.setIconState(1);
  icon_.setNewDisplay(false);
}

void D2aObjTalismanEntry::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  frame_.update(dt);
  icon_.update(dt);
}

void D2aObjTalismanEntry::setTalismanEntry(const TalismanEntryRecord& record) {
  setName(record.name);
  icon_.setCodeKind(record.codeKind, record.alternate != 0);
  icon_.setEquipDisplay(record.equipped != 0);
}

void D2aObjTalismanEntry::setName(const char16_t* text) { panelText(task_, kCraftPanelsName, text); }

// ---- D2aObjDisassembleItemPanel ----

D2aObjDisassembleItemPanel::D2aObjDisassembleItemPanel(ovn::D2aTask* task, bool fillCaption)
    : D2aObjSimpleLoop2(task),
      talisman_(findD2aChild(task, kTalismanEntryPart, 0)),
      skill_(findD2aChild(task, kSkillEntryPart, 0)) {
  // Both entries are started here but neither is hidden; the show methods and clearItemPanel
  // decide which is visible.
  talisman_.setState(0, false, true);
  skill_.setState(0, false, true);
  if (fillCaption) panelKeyText(task_, kCraftPanelsCaptionPage, "SYS_MENU_2-1-3-3_preview_title_1");
}

void D2aObjDisassembleItemPanel::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  talisman_.update(dt);
  skill_.update(dt);
}

void D2aObjDisassembleItemPanel::showTalismanItem(const TalismanEntryRecord& record) {
  // The panel holds one item at a time: this method and showSkillItem each set the caption, fill
  // and show their own entry and hide the other. The hidden entry keeps its old contents, which
  // are overwritten before it is shown again.
  setItemKindCaption(kTalisman);
  talisman_.setTalismanEntry(record);
  talisman_.setBackColor();
  talisman_.setDisplay(true);
  skill_.setDisplay(false);
}

void D2aObjDisassembleItemPanel::showSkillItem(const SkillEntryRecord& record) {
  setItemKindCaption(kSkill);
  skill_.setSkillEntry(record);
  skill_.setDisplay(true);
  talisman_.setDisplay(false);
}

void D2aObjDisassembleItemPanel::setItemKindCaption(std::int32_t kind) {
  // A kind other than these two leaves the caption as it is.
  if (kind == kTalisman) panelKeyText(task_, kCraftPanelsCaption, "SYS_COMMON_index_mcode");
  if (kind == kSkill) panelKeyText(task_, kCraftPanelsCaption, "SYS_COMMON_index_iskill");
}

void D2aObjDisassembleItemPanel::clearItemPanel() {
  talisman_.setDisplay(false);
  skill_.setDisplay(false);
  // Only the item kind caption goes; the page caption written by the constructor stays, because
  // the show methods do not write it again.
  panelText(task_, kCraftPanelsCaption, u"");
}

// ---- D2aObjMasterProfile ----

D2aObjMasterProfile::D2aObjMasterProfile(ovn::D2aTask* task) : D2aObjSimpleInLoopOut2(task) {
  setProfileCaptions();
}

void D2aObjMasterProfile::setProfileCaptions() {
  struct Caption {
    const char* object;
    const char* key;
  };
  // Pairs an object with its text key; the four colons share one key. A new caption needs only a
  // new pair, since the loop below covers the whole table.
  static constexpr Caption kCaptions[] = {
      {"m_msg_master_00", "SYS_MENU_2-1-3_preview_mes_1"},      {"m_caption_name_00", "SYS_MENU_2-1-3_preview_mes_2"},
      {"m_caption_gender_00", "SYS_MENU_2-1-3_preview_mes_3"}, {"m_caption_height_00", "SYS_MENU_2-1-3_preview_mes_4"},
      {"m_caption_weight_00", "SYS_MENU_2-1-3_preview_mes_5"}, {"m_colon_00", "SYS_COMMON_word_colon"},
      {"m_colon_01", "SYS_COMMON_word_colon"},                 {"m_colon_02", "SYS_COMMON_word_colon"},
      {"m_colon_03", "SYS_COMMON_word_colon"}};
  for (const Caption& caption : kCaptions) panelKeyText(task_, ovn::crc32String(caption.object), caption.key);
}

void D2aObjMasterProfile::setMasterProfile(std::int32_t gender, const char16_t* name) {
  panelText(task_, kMasterName, name);
  // The gender indexes kKeys, so other values must stop here. The name is already written by then,
  // while the gender, height and weight texts keep what they had.
  if (gender != 0 && gender != 1) return;
  static constexpr const char* kObjects[] = {"m_gender_00", "m_height_number_00", "m_weight_number_00"};
  static constexpr const char* kKeys[2][3] = {
      {"SYS_MENU_2-1-3_preview_mes_3_1", "SYS_MENU_2-1-3_preview_mes_4_1", "SYS_MENU_2-1-3_preview_mes_5_1"},
      {"SYS_MENU_2-1-3_preview_mes_3_1_f", "SYS_MENU_2-1-3_preview_mes_4_1_f", "SYS_MENU_2-1-3_preview_mes_5_1_f"}};
  // Columns of kKeys follow the order of kObjects, so the two tables must change together. For
  // gender 1 and i = 1, "m_height_number_00" gets "SYS_MENU_2-1-3_preview_mes_4_1_f".
  for (int i = 0; i < 3; ++i) panelKeyText(task_, ovn::crc32String(kObjects[i]), kKeys[gender][i]);
}

}  // namespace vask

#pragma once
// The panels of the home base's workshop screens (install-skill craft, item
// disassembly, the install-skill gallery and the craft top screen), each a
// state object over one reference layout of its screen:
// - D2aObjSkillEntry: an install skill's icon, name and detail;
// - D2aObjDisassembleSkillPanel: the install skill an item gives;
// - D2aObjCraftItem, D2aObjCraftMaterial, D2aObjCraftMaterialPanel: the two
//   material rows of a craft with its QP cost;
// - D2aObjQpPanel: a QP cost alone;
// - D2aObjTalismanEntry, D2aObjDisassembleItemPanel: the talisman or the
//   install skill a disassembly shows;
// - D2aObjMasterProfile: the preview of the player's master;
// - D2aCraftSkillResult: the install skill a craft makes (and the one the
//   install-skill gallery shows).
// Every panel's update runs its own finish detection and then its members'.
// A null text shows the empty text. Without a layout every operation does
// nothing; without the text database the panels write none of the
// database's texts.
//
// Threads: the owning screen's phases.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_craft_cost.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_icons.h"

namespace vask {

// An install skill as an entry shows it.
struct SkillEntryRecord {
  std::int32_t skillId = 0;
  std::int32_t level = 0;
  std::uint8_t equipped = 0;
  const char16_t* name = nullptr;
  const char16_t* detail = nullptr;
};

// One material of a craft: the install skill it takes (0: none), how many
// the player holds and has equipped, and whether that is enough.
struct CraftMaterialRow {
  std::int32_t skillId = 0;
  std::int32_t level = 0;
  std::int32_t held = 0;
  std::int32_t equipped = 0;
  std::uint8_t enough = 0;
  ovn::SimpleStringWide name;
};

// A craft's QP and its material rows (rowCount rows at rows; null rows
// count as none).
struct CraftInfoRecord {
  std::int32_t qpHeld = 0;
  std::int32_t qpNeeded = 0;
  std::uint32_t rowCount = 0;
  const CraftMaterialRow* rows = nullptr;
};

// A talisman as an entry shows it.
struct TalismanEntryRecord {
  const char16_t* name = nullptr;
  std::int32_t codeKind = 0;
  std::uint8_t equipped = 0;
  std::uint8_t alternate = 0;
};

// 0 "loop", 1 "disable"; "m_name_00", "m_detail_00" and the install-skill
// icon on the child "com_g_icon_iskill_00" (marks hidden, icon state 2).
class D2aObjSkillEntry : public D2aObjLoopDisable {
public:
  D2aObjSkillEntry() = default;
  // Then clearSkillEntry.
  explicit D2aObjSkillEntry(ovn::D2aTask* task);

  void update(float dt) override;
  // The icon shows the skill with its level and equip mark; the name and
  // the detail.
  void setSkillEntry(const SkillEntryRecord& record);
  // The icon part of setSkillEntry alone.
  void setEntrySkill(std::int32_t skillId, std::int32_t level);
  // The icon's parts hidden; name and detail empty.
  void clearSkillEntry();
  void setName(const char16_t* text);
  void setDetail(const char16_t* text);
  void setIconState(std::int32_t kind) { icon_.setIconState(kind); }
  const D2aObjSkillIcon& icon() const { return icon_; }

private:
  D2aObjSkillIcon icon_;
};

// The install-skill result over "basecamp_g_craft_iskill_result_00": the
// skill entry itself (icon with level, name and detail; 0 "loop", 1
// "disable") under the caption "m_caption_00".
class D2aCraftSkillResult : public D2aObjSkillEntry {
public:
  static constexpr const char* kLayoutName = "basecamp_g_craft_iskill_result_00";

  D2aCraftSkillResult() = default;
  // With showCaption the caption "SYS_COMMON_index_iskill" from the
  // database.
  D2aCraftSkillResult(ovn::D2aTask* task, bool showCaption);

  void setSkill(const SkillEntryRecord& record) { setSkillEntry(record); }
};

// 0 "loop"; "m_caption_00" and the entry on the child
// "basecamp_p_disassemble_item_iskill_00".
class D2aObjDisassembleSkillPanel : public D2aObjSimpleLoop2 {
public:
  D2aObjDisassembleSkillPanel() = default;
  // The entry plays "loop"; with fillCaption the caption from the database.
  D2aObjDisassembleSkillPanel(ovn::D2aTask* task, bool fillCaption);

  void update(float dt) override;
  void setSkillEntry(const SkillEntryRecord& record) { entry_.setSkillEntry(record); }
  // The entry's state, forced.
  void setEntryState(std::int32_t state) { entry_.setState(state, false, true); }
  void setIconState(std::int32_t kind) { entry_.setIconState(kind); }
  void setCaption(const char16_t* text);
  const D2aObjSkillEntry& entry() const { return entry_; }

private:
  D2aObjSkillEntry entry_;
};

// A button that returns to "loop_active" after a press; "m_name_00_anim"
// and the install-skill icon on "com_g_icon_iskill_00" (marks hidden, icon
// state 2, depth -5000).
class D2aObjCraftItem : public D2aObjFullButton {
public:
  D2aObjCraftItem() = default;
  // Then clearItemName.
  explicit D2aObjCraftItem(ovn::D2aTask* task);

  void update(float dt) override;
  // The name in the colour tag 14.
  void setItemName(const char16_t* text);
  // The empty name in the colour tag 14; the icon's parts hidden.
  void clearItemName();
  // The icon's parts shown with the skill and its level.
  void setItemSkill(std::int32_t skillId, std::int32_t level);
  void setIconState(std::int32_t kind) { icon_.setIconState(kind); }
  const D2aObjSkillIcon& icon() const { return icon_; }

private:
  D2aObjSkillIcon icon_;
};

// 0 "loop", 1 "disable"; "m_resource_have_00" (possession),
// "m_resource_have_01" (equipped), "t_grayout_00" (depth -10) and the item
// on the child "basecamp_p_craft_item_iskill_00".
class D2aObjCraftMaterial : public D2aObjLoopDisable {
public:
  D2aObjCraftMaterial() = default;
  // The item plays "loop_passive"; then clearMaterial.
  explicit D2aObjCraftMaterial(ovn::D2aTask* task);

  void update(float dt) override;
  // "SYS_COMMON_index_possession_cnt", "SYS_COMMON_word_colon" and the
  // count; blank: the empty text.
  void setPossession(std::int32_t count, bool blank);
  // "SYS_MENU_2-1-3-2_preview_mes_1" with every "[equip_num]" the count
  // (blank: removed).
  void setEquipNum(std::int32_t count, bool blank);
  void setMaterialCounts(std::int32_t held, std::int32_t equipped);
  // Possession empty, the equip text blank, the item's name cleared.
  void clearMaterial();
  D2aObjCraftItem& item() { return item_; }
  const D2aObjCraftItem& item() const { return item_; }

private:
  D2aObjCraftItem item_;
};

// 0 "loop"; "m_caption_page_00", "m_caption_00", two material rows on the
// first and second child "basecamp_g_craft_item_iskill_00" and the QP
// counter (with its captions) on "basecamp_p_craft_item_qp_00".
class D2aObjCraftMaterialPanel : public D2aObjSimpleLoop2 {
public:
  static constexpr std::uint32_t kRows = 2;

  D2aObjCraftMaterialPanel() = default;
  D2aObjCraftMaterialPanel(ovn::D2aTask* task, bool fillCaptions);

  void update(float dt) override;
  // With at least one row: the QP counter's numbers, "disable" when the QP
  // held is below the need, else "loop". Each of the first two rows: a row
  // without a skill cleared, else its item and counts shown; "loop" with
  // icon state 2 when it has enough, else "disable" with icon state 4.
  // Rows past the panel's two are not read.
  void setCraftInfo(const CraftInfoRecord& info);
  // Every row's texts blank and its item's name cleared; the QP held shown
  // and the need emptied.
  void clearCraftInfo(std::int32_t qp);

  const D2aObjCraftMaterial& row(std::uint32_t i) const { return rows_[i]; }
  std::uint32_t rowCount() const { return rows_.count(); }
  const D2aObjQpCounter& qpCounter() const { return qp_; }

private:
  ovn::SimpleVector<D2aObjCraftMaterial> rows_;
  D2aObjQpCounter qp_;
};

// 0 "loop"; "m_caption_00" and the QP counter on
// "basecamp_p_craft_item_qp_00", shown without its held part.
class D2aObjQpPanel : public D2aObjSimpleLoop2 {
public:
  D2aObjQpPanel() = default;
  D2aObjQpPanel(ovn::D2aTask* task, bool fillCaption);

  void update(float dt) override;
  void setCaption(const char16_t* text);
  D2aObjQpCounter& counter() { return qp_; }
  const D2aObjQpCounter& counter() const { return qp_; }

private:
  D2aObjQpCounter qp_;
};

// 0 "loop"; "m_name_00", the talisman frame on "com_g_mcode_custom_00" and
// the talisman icon on "com_g_icon_mcode_00" (icon state 1, new mark
// hidden).
class D2aObjTalismanEntry : public D2aObjSimpleLoop2 {
public:
  D2aObjTalismanEntry() = default;
  explicit D2aObjTalismanEntry(ovn::D2aTask* task);

  void update(float dt) override;
  // The name, the code and the equip mark.
  void setTalismanEntry(const TalismanEntryRecord& record);
  // The frame's background tint.
  void setBackColor() { frame_.setBackColor(); }
  void setCodeKind(std::int32_t kind, bool alternate) { icon_.setCodeKind(kind, alternate); }
  void setEquipDisplay(bool display) { icon_.setEquipDisplay(display); }
  void setName(const char16_t* text);
  const D2aObjTextureIcon& icon() const { return icon_; }
  const D2aObjMcodeCustom& frame() const { return frame_; }

private:
  D2aObjMcodeCustom frame_;
  D2aObjTextureIcon icon_;
};

// 0 "loop"; "m_caption_page_00", the kind caption "m_caption_00", the
// talisman entry on "basecamp_p_disassemble_item_mcode_00" and the skill
// entry on "basecamp_p_disassemble_item_iskill_00"; one of the two shows.
class D2aObjDisassembleItemPanel : public D2aObjSimpleLoop2 {
public:
  enum ItemKind : std::int32_t { kTalisman = 0, kSkill = 1 };

  D2aObjDisassembleItemPanel() = default;
  D2aObjDisassembleItemPanel(ovn::D2aTask* task, bool fillCaption);

  void update(float dt) override;
  // The talisman with the frame's background; the skill entry hidden.
  void showTalismanItem(const TalismanEntryRecord& record);
  // The skill; the talisman entry hidden.
  void showSkillItem(const SkillEntryRecord& record);
  // Kind 0 "SYS_COMMON_index_mcode", 1 "SYS_COMMON_index_iskill"; another
  // kind changes nothing.
  void setItemKindCaption(std::int32_t kind);
  // Both entries hidden, the kind caption empty.
  void clearItemPanel();

  const D2aObjTalismanEntry& talismanEntry() const { return talisman_; }
  const D2aObjSkillEntry& skillEntry() const { return skill_; }

private:
  D2aObjTalismanEntry talisman_;
  D2aObjSkillEntry skill_;
};

// 0 "in", 1 "loop", 2 "out"; the master's captions and colons, name,
// gender, height and weight.
class D2aObjMasterProfile : public D2aObjSimpleInLoopOut2 {
public:
  D2aObjMasterProfile() = default;
  // Then setProfileCaptions.
  explicit D2aObjMasterProfile(ovn::D2aTask* task);

  void setProfileCaptions();
  // The name; gender 0 or 1 the texts of that gender (1 the "_f" ones)
  // into the gender, height and weight; another gender leaves them.
  void setMasterProfile(std::int32_t gender, const char16_t* name);
};

}  // namespace vask

#pragma once
// The multiplayer player-setting panel shown before an online match: the
// account plate (name and title), the room rule button and five setting
// rows (hero, active-skill set, install-skill set, talisman, costume). All
// are state objects bound to tasks of one layout that the owner keeps; they
// hold no tasks of their own.
//
//   D2aObjMultiSetting ("in", "loop", "out") on the panel task
//     D2aObjAccountDetail on "multi_p_detail_account_00"
//     D2aObjRuleSetting on "multi_p_setting_rule_00"
//     D2aObjSettingItemList on "multi_g_setting_player_00": five
//       D2aObjSettingItem on its occurrences 0 to 4 of
//       "list_g_item_setting_player_00" (a missing occurrence gives a row
//       without a task, which changes nothing on screen)
//
// A button and its cursor ("com_g_cursor_00" / "com_p_cursor_00") per
// selection index: 0 the rule button, 1 to 5 rows 0 to 4.
//
// Text arguments may be null (an empty text is used).
//
// Threads: the main thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

// One setting row.
class D2aObjSettingItem : public D2aObjActivePassiveButton {
public:
  D2aObjSettingItem() = default;
  explicit D2aObjSettingItem(ovn::D2aTask* task);
  void update(float dt) override;
  void stop() override;

  void setCaption(const char16_t* text);
  void setValue(const char16_t* text);
  void setCursorState(std::int32_t state);
  void clearTexts();
  const D2aObjInOutActiveDisable& cursor() const { return cursor_; }

protected:
  D2aObjInOutActiveDisable cursor_;
};

class D2aObjSettingItemList : public D2aObjSimpleLoop2 {
public:
  static constexpr std::int32_t kRowCount = 5;
  // The row captions' text keys, by row.
  static const char* rowCaptionKey(std::int32_t row);

  D2aObjSettingItemList() = default;
  explicit D2aObjSettingItemList(ovn::D2aTask* task);
  void update(float dt) override;
  void stop() override;

  void setDefaultCaptions();
  void setRowCaption(std::int32_t index, const char16_t* text);
  void setRowValue(std::int32_t index, const char16_t* text);
  void setRowState(std::int32_t index, std::int32_t state);
  void setRowCursorState(std::int32_t index, std::int32_t state);
  bool isRowState(std::int32_t index, std::int32_t state) const;
  bool isValidRow(std::int32_t index) const { return index >= 0 && index < static_cast<std::int32_t>(rows_.count()); }
  D2aObjSettingItem* row(std::int32_t index) { return isValidRow(index) ? &rows_[static_cast<std::uint32_t>(index)] : nullptr; }
  std::int32_t rowCount() const { return static_cast<std::int32_t>(rows_.count()); }

private:
  ovn::SimpleVector<D2aObjSettingItem> rows_;
};

class D2aObjRuleSetting : public D2aObjSettingItem {
public:
  D2aObjRuleSetting() = default;
  explicit D2aObjRuleSetting(ovn::D2aTask* task);
  // The caption on "m_caption_00", the rule (outline-wrapped) on
  // "m_setting_name_00".
  void setRuleName(const char16_t* text);
};

class D2aObjAccountDetail : public D2aObjSimpleLoop2 {
public:
  D2aObjAccountDetail() = default;
  explicit D2aObjAccountDetail(ovn::D2aTask* task);
  // UTF-8; null empties the name.
  void setAccountName(const char* name);
  void setTitle(const char16_t* text);
  void setCaption(const char16_t* text);
  void setCaption2(const char16_t* text);
  void setDefaultCaptions();
  void clear();
};

class D2aObjMultiSetting : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr std::int32_t kSelectionCount = 6;

  explicit D2aObjMultiSetting(ovn::D2aTask* panel);
  void update(float dt) override;
  void stop() override;

  void setAccountName(const char* name);
  void setTitle(const char16_t* text);
  void setRuleName(const char16_t* text);
  void setRuleDisplay(bool on);
  // -1 shows "SYS_COMMON_index_hidden".
  void setPlayerHero(std::int32_t hero);
  void setActiveSkillSet(const char16_t* text);
  void setInstallSkillSet(const char16_t* text);
  void setTalisman(const char16_t* text);
  void setCostume(const char16_t* text);

  void select(std::int32_t index);
  void activate(std::int32_t index);
  void deactivate(std::int32_t index);
  void setPassiveAtOnce(std::int32_t index);
  bool isPressing(std::int32_t index) const;

  // The first key of channel 4 of the part's object := p - 5000.
  void setAccountPriority(float p);
  void setRulePriority(float p);
  void setListPriority(float p);

  D2aObjAccountDetail& account() { return account_; }
  D2aObjRuleSetting& rule() { return rule_; }
  D2aObjSettingItemList& list() { return list_; }

private:
  // The button of a selection index; null for a row that does not exist.
  D2aObjSettingItem* button(std::int32_t index);
  const D2aObjSettingItem* button(std::int32_t index) const;
  void setPriority(const char* object, float p);

  D2aObjAccountDetail account_;
  D2aObjRuleSetting rule_;
  D2aObjSettingItemList list_;
};

}  // namespace vask

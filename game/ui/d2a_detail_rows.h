#pragma once
// The row widgets of the home base's detail screens, each bound to one
// reference layout of its screen: the charm-skill entry, the boost and buff
// rows of an install skill, the install-skill grid item that holds them,
// the hero caption block and the skill row; and the small state classes
// they are built from (every state replays itself when it ends). A null
// text shows the empty text; without a layout every operation does
// nothing.
//
// Threads: the owning screen's phases.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_skill_list.h"

namespace vask {

namespace d2a_states {

inline constexpr R kActiveNone[] = {{"loop_active", R::kGo, 0}, {"none", R::kGo, 1}};
inline constexpr R kPassiveBlank[] = {{"loop_passive", R::kGo, 0}, {"loop_blank", R::kGo, 1}};
inline constexpr R kActivePassiveNone[] = {
    {"loop_active", R::kGo, 0}, {"loop_passive", R::kGo, 1}, {"none", R::kGo, 2}};
inline constexpr R kLoopNone[] = {{"loop", R::kGo, 0}, {"none", R::kGo, 1}};

}  // namespace d2a_states

// 0 "loop_active", 1 "none"; bound to a layout it shows the first frame of
// "none" at once.
class D2aObjActiveNone : public D2aObjStateTable<d2a_states::kActiveNone> {
public:
  enum State : std::int32_t { kLoopActive = 0, kNone = 1 };
  D2aObjActiveNone() = default;
  explicit D2aObjActiveNone(ovn::D2aTask* task);
};

// 0 "loop_passive", 1 "loop_blank".
class D2aObjPassiveBlank : public D2aObjStateTable<d2a_states::kPassiveBlank> {
public:
  enum State : std::int32_t { kLoopPassive = 0, kLoopBlank = 1 };
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "loop_active", 1 "loop_passive", 2 "none".
class D2aObjActivePassiveNone : public D2aObjStateTable<d2a_states::kActivePassiveNone> {
public:
  enum State : std::int32_t { kLoopActive = 0, kLoopPassive = 1, kNone = 2 };
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "loop", 1 "none"; bound to a layout it empties "m_rank_00".
class D2aObjLoopNone : public D2aObjStateTable<d2a_states::kLoopNone> {
public:
  enum State : std::int32_t { kLoop = 0, kNone = 1 };
  D2aObjLoopNone() = default;
  explicit D2aObjLoopNone(ovn::D2aTask* task);
};

// 0 "loop", 1 "loop_passive"; bound to a layout it empties
// "m_name_00_anim".
class D2aObjLoopPassiveName : public D2aObjLoopPassive {
public:
  D2aObjLoopPassiveName() = default;
  explicit D2aObjLoopPassiveName(ovn::D2aTask* task);
};

// A charm skill as a row shows it (id 0: none); the item database's
// CharmSkillRecord is the skill itself, one name per type in the program.
struct CharmSkillRowRecord {
  std::int32_t id = 0;
  const char16_t* name = nullptr;
  const char16_t* detail = nullptr;
};

// An install skill as a grid item shows it (id 0 or less: none); an empty
// effect text counts as none.
struct InstallSkillItemRecord {
  std::int32_t skillId = 0;
  std::int32_t level = 0;
  std::int32_t boost = 0;
  std::int32_t styled = 0;
  ovn::SimpleStringWide name;
  const char16_t* detail = nullptr;
  ovn::SimpleStringWide effects[2];
};

// A skill as a skill row shows it.
struct SkillRowRecord {
  const char16_t* name = nullptr;
  const char16_t* rank = nullptr;
  std::uint8_t bonus = 0;
};

// A row (0 "loop_passive", 1 "loop_blank") with "m_name_ccast_00",
// "m_detail_ccast_00" and the charm-skill icon on "com_g_icon_ccast_00".
class D2aObjCharmSkillEntry : public D2aObjPassiveBlank {
public:
  D2aObjCharmSkillEntry() = default;
  // Then clearCharmSkill.
  explicit D2aObjCharmSkillEntry(ovn::D2aTask* task);

  // Id 0 clears the row; another shows the icon of the id, the texts and
  // "loop_passive".
  void setCharmSkill(const CharmSkillRowRecord& record);
  // Icon hidden, texts empty, "loop_blank".
  void clearCharmSkill();
  void update(float dt) override;
  void setName(const char16_t* text);
  void setDetail(const char16_t* text);
  const D2aObjCcastIcon& icon() const { return icon_; }

private:
  D2aObjCcastIcon icon_;
};

// A boost row: "m_boost_00" (its caption) and "m_num_boost".
class D2aObjBoostRow : public D2aObjActiveNone {
public:
  D2aObjBoostRow() = default;
  // With fillCaption "m_boost_00" from the database.
  D2aObjBoostRow(ovn::D2aTask* task, bool fillCaption);
  void setBoostNumber(std::int32_t n);
  void clearBoostNumber();
  void setBoostText(const char16_t* text);
};

// A buff row: "m_detail_00" and three buff lines n (0 to 2), each the
// object "n_buff_%02d" holding the text "m_buff_%02d". Lines 0 and 1 show
// the effects one by one, line 2 both joined.
class D2aObjBuffRow : public D2aObjActiveNone {
public:
  D2aObjBuffRow() = default;
  // Then clearBuffRow.
  explicit D2aObjBuffRow(ovn::D2aTask* task);

  // A text shows the line with it; null hides the line. Lines outside 0 to
  // 2 do nothing.
  void setBuffLine(std::int32_t n, const char16_t* text);
  void setBuffLineVisible(std::int32_t n, bool shown);
  // Line 0 or 1 with the text, line 2 hidden.
  void showBuffLine(std::int32_t n, const char16_t* text);
  // Line 2 with the text, lines 0 and 1 hidden.
  void showCombinedLine(const char16_t* text);
  // The detail empty, lines 0 and 1 hidden (line 2 is left).
  void clearBuffRow();
  void setDetail(const char16_t* text);
};

// One install skill of a detail grid: the grid item with its skill icon on
// "list_g_item_grid_00", the boost row on "list_p_iskill_boost_00" and the
// buff row on "list_p_iskill_detail_00".
class D2aObjInstallSkillListItem {
public:
  D2aObjInstallSkillListItem() = default;
  // The layout stopped at frame 0; the parts bound and in their empty look
  // (the item's "loop_blank", both rows "none").
  explicit D2aObjInstallSkillListItem(ovn::D2aTask* task);
  virtual ~D2aObjInstallSkillListItem() = default;

  // The item (with its icon) and both rows.
  virtual void update(float dt);

  // Id 0 or less: the empty look. Otherwise the item shows the skill, its
  // name and its level; the boost row its boost ("none" below 1); the buff
  // row the detail and the effects, joined by " & " on line 2 with
  // combineEffects, else on lines 0 and 1.
  void setInstallSkillItem(const InstallSkillItemRecord& record, bool undetermined, bool combineEffects);
  void clearInstallSkillItem();

  const D2aSkillListItem& item() const { return item_; }
  const D2aObjBoostRow& boostRow() const { return boost_; }
  const D2aObjBuffRow& buffRow() const { return buff_; }

private:
  ovn::D2aTask* task_ = nullptr;
  D2aSkillListItem item_{nullptr};
  D2aObjBoostRow boost_;
  D2aObjBuffRow buff_;
};

// The hero caption block: true name, bond level and class with their
// captions.
class D2aObjHeroCaption {
public:
  enum Caption : std::int32_t { kNameCaption = 0, kBondCaption = 1, kClassCaption = 2 };

  D2aObjHeroCaption() = default;
  // The layout stopped at frame 0; with fillCaptions the three captions
  // from the database; the three texts emptied.
  D2aObjHeroCaption(ovn::D2aTask* task, bool fillCaptions);
  virtual ~D2aObjHeroCaption() = default;

  // Kinds 0 "m_name_caption_00", 1 "m_bond_caption_00", 2
  // "m_class_caption_00"; others do nothing.
  void setCaption(std::int32_t kind, const char16_t* text);
  // The true name, the bond level (two digits at least) and the class.
  void show(const HeroCaptionRecord& record);
  void setTrueName(const char16_t* text);
  void setBondLevel(std::int32_t level);
  void setClassText(const char16_t* text);
  void clearTexts();
  ovn::D2aTask* task() const { return task_; }

private:
  ovn::D2aTask* task_ = nullptr;
};

// A skill row (the button states, state 2 "to_passive" ignored): the name
// part on "list_p_skill_00", the rank part on "list_p_skill_01", the bonus
// part on "list_p_skill_bonus_00" and the cursor on "com_g_cursor_00" with
// its content on "com_p_cursor_00" (hidden at first).
class D2aObjSkillRow : public D2aObjActivePassiveButton {
public:
  D2aObjSkillRow() = default;
  explicit D2aObjSkillRow(ovn::D2aTask* task);

  void update(float dt) override;
  void setState(std::int32_t state, bool reverse, bool force) override;
  // Name and rank playing "loop", the bonus "loop_active" or, without the
  // bonus, "loop_passive".
  void setSkillRow(const SkillRowRecord& record);
  // Texts empty; name "loop_passive", rank and bonus "none".
  void clearSkillRow();
  void setCursorDisplay(bool display);
  // The cursor's command (0 show active, 1 go disabled, 2 show disabled,
  // 3 close), forced.
  void setCursorState(std::int32_t state);

  const D2aObjLoopPassiveName& namePart() const { return name_; }
  const D2aObjLoopNone& rankPart() const { return rank_; }
  const D2aObjActivePassiveNone& bonusPart() const { return bonus_; }
  const D2aObjInOutActiveDisable& cursor() const { return cursor_; }

private:
  D2aObjLoopPassiveName name_;
  D2aObjLoopNone rank_;
  D2aObjActivePassiveNone bonus_;
  D2aObjInOutActiveDisable cursor_;
};

}  // namespace vask

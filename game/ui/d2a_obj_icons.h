#pragma once
// Item icons: one D2a layout each, with an equip mark (child
// "com_p_icon_equip_00", D2aObjActiveDisable), a new mark (child
// "com_p_icon_new_00", D2aObjInLoopActiveDisable) and the parts of its
// kind, all driven together from one icon state kind. Parts are the first
// child layouts of those names; a missing child leaves its part inert.
//
// D2aObjListIcon: the icon of the generic list items: the window on the
// icon layout (0 "in", 1 "loop", 2 "out") and the list part on child
// "com_p_icon_list_00" (D2aObjActivePassiveDisable) whose "t_icon_00" shows
// one cell of a 4 x 4 sheet by the icon's kind (1 to 9).
//
// D2aObjSkillIcon, D2aObjTextureIcon: the install-skill and the talisman
// icons (below); the active-skill icon of the menus is
// D2aObjActiveSkillListIcon (d2a_active_skill_list_icon.h).
//
// Icons do not own their layouts. Threads: the owner's phases.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

class D2aObjIconBase {
public:
  D2aObjIconBase() = default;
  // Binds the marks to their children and hides both.
  explicit D2aObjIconBase(ovn::D2aTask* task);
  D2aObjIconBase(const D2aObjIconBase&) = default;
  D2aObjIconBase& operator=(const D2aObjIconBase&) = default;
  virtual ~D2aObjIconBase() = default;

  virtual void update(float dt);
  virtual void setEquipDisplay(bool display);
  virtual void setNewDisplay(bool display);
  // Every part's display flag.
  virtual void setDisplay(bool display);
  virtual void setNewState(std::int32_t state, bool reverse, bool force);
  virtual bool isNewDisplayed() const;
  virtual void setIconState(std::int32_t kind) = 0;
  virtual void stop();
  // One colour channel (0 alpha, 1 red, 2 green, 3 blue; 0 to 255) of the
  // icon's "_root_" at key 0.
  virtual void setRootColorChannel(float value, std::int32_t channel);

  ovn::D2aTask* task() const { return task_; }
  const D2aObjActiveDisable& equipMark() const { return equip_; }
  const D2aObjInLoopActiveDisable& newMark() const { return new_; }

protected:
  ovn::D2aTask* task_ = nullptr;
  D2aObjActiveDisable equip_;
  D2aObjInLoopActiveDisable new_;
};

class D2aObjListIcon : public D2aObjIconBase {
public:
  D2aObjListIcon() = default;
  explicit D2aObjListIcon(ovn::D2aTask* task);

  void update(float dt) override;
  void setDisplay(bool display) override;
  // Kinds 0 to 7 (0 "in", 1 active, 2 and 3 held active, 4 going passive,
  // 5 passive, 6 going disabled, 7 disabled); other kinds do nothing.
  void setIconState(std::int32_t kind) override;
  void stop() override;
  // The window and the list part only (the marks keep their own).
  void setPartsDisplay(bool display);
  // The list part is going or gone disabled.
  bool isDisabled() const;
  // A kind of 1 to 9 other than the current one shows cell kind - 1;
  // others change nothing.
  void setKind(std::int32_t kind);

  const D2aObjSimpleInLoopOut2& window() const { return window_; }
  const D2aObjActivePassiveDisable& listPart() const { return listPart_; }
  std::int32_t kind() const { return kind_; }

private:
  D2aObjSimpleInLoopOut2 window_;
  D2aObjActivePassiveDisable listPart_;
  std::int32_t kind_ = 0;
};


// D2aObjSkillIcon: the install-skill icon: the frame on the icon layout
// (D2aObjInLoopDisable), the slot part on child "com_p_icon_iskill_00"
// (D2aObjAddSlotButton) showing the skill, and the plus text
// "m_plus_00_anim" (hidden at first).
class D2aObjSkillIcon : public D2aObjIconBase {
public:
  D2aObjSkillIcon() = default;
  explicit D2aObjSkillIcon(ovn::D2aTask* task);

  void update(float dt) override;
  void setDisplay(bool display) override;
  // Kinds 0 to 5 (0 and 2 passive, 1 active, 3 going disabled,
  // 4 disabled, 5 back to active); other kinds do nothing.
  void setIconState(std::int32_t kind) override;
  void stop() override;
  // An id other than the current one: the slot shows the skill in its
  // group's colour.
  void setSkill(std::int32_t skillId);
  // The slot part's skill icon and group colour of one value (the cache is
  // not consulted).
  void setSkillAndColour(std::int32_t value);
  // The slot part's state (forced); the frame's (not forced).
  void setSlotState(std::int32_t state);
  void setFrameState(std::int32_t state);
  // "SYS_COMMON_word_plus" and the count (in the colour tag 64 when
  // styled), or with undetermined the word and "SYS_COMMON_unknown_1_half";
  // a count of 0 or less otherwise hides the text. Nothing without the
  // text database.
  void setPlus(std::int32_t count, bool styled, bool undetermined);
  void setPlusVisible(bool visible);
  // The frame and the slot part only.
  void setPartsDisplay(bool display);

  const D2aObjInLoopDisable& frame() const { return frame_; }
  const D2aObjAddSlotButton& slot() const { return slot_; }
  std::int32_t skillId() const { return skillId_; }

private:
  D2aObjInLoopDisable frame_;
  D2aObjAddSlotButton slot_;
  std::int32_t skillId_ = -2;
};

// D2aObjTextureIcon: the talisman icon: the frame on the icon layout
// (D2aObjPlainInLoop) and the code part on child "com_p_icon_mcode_00"
// (D2aObjInLoopActiveDisable) whose "t_icon_mcode_00_anim" shows the
// code's cell of a 4 x 4 sheet.
class D2aObjTextureIcon : public D2aObjIconBase {
public:
  D2aObjTextureIcon() = default;
  explicit D2aObjTextureIcon(ovn::D2aTask* task);

  void update(float dt) override;
  void setDisplay(bool display) override;
  // The code part and the new mark play the kind; 0 then plays the
  // frame's "in", 1 to 4 its "loop" with the equip mark active.
  void setIconState(std::int32_t kind) override;
  void stop() override;
  // Kinds 0 to 4 show cells 0 to 4 (alternate: 8 to 12), -1 cell 15;
  // nothing for another kind or the pair already shown.
  void setCodeKind(std::int32_t kind, bool alternate);
  // The frame and the code part only.
  void setPartsDisplay(bool display);

  const D2aObjInLoopActiveDisable& codePart() const { return code_; }
  std::int32_t codeKind() const { return codeKind_; }
  bool alternate() const { return alternate_; }

private:
  D2aObjPlainInLoop frame_;
  D2aObjInLoopActiveDisable code_;
  std::int32_t codeKind_ = -2;
  bool alternate_ = false;
};

}  // namespace vask

#pragma once
// D2aActiveSkillCustomize: the screen of the active-skill customise page
// (page 23), the layout "basecamp_l_askill_custom_00.d2b" with a detail
// panel ("askill_g_detail_00": name, description, icon, rank stars and the
// two parameters) for the skill under the list cursor, and a set panel
// ("askill_g_set_00": its title "m_name_00" and the four slots of the set
// list with their key marks). The page owns the skill list; the layout's
// placeholder "list_g_window_00" is hidden.
//
// The screen is a task made under its page (setTask) and held as a
// singleton: the page reaches it through getInstance and tests it first.
// It updates and draws only between show and deactivate.
//
// Slot looks (setSlotLook): 0 cursor, 1 cursor at once, 2 normal, 3 normal
// at once, 4 disabled, 5 disabled at once, 6 pressed, 7 empty; a slot
// outside 0 to 3 is ignored.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/app/task_base.h"
#include "game/ui/d2a_active_skill.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

// The skill the detail panel shows.
struct ActiveSkillDetail {
  ovn::SimpleStringWide name;
  ovn::SimpleStringWide description;
  std::int32_t charaNumber = -1;
  std::int32_t skillId = 0;
  std::int32_t rank = 0;
  float power = 0.0f;
  float coolDown = 0.0f;
};

class D2aActiveSkillCustomize final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_askill_custom_00.d2b";
  static constexpr const char* kDetailPanel = "askill_g_detail_00";
  static constexpr const char* kSetPanel = "askill_g_set_00";
  static constexpr const char* kListPlaceholder = "list_g_window_00";
  static constexpr std::int32_t kSlots = 4;
  enum Look : std::int32_t {
    kLookCursor = 0, kLookCursorNow = 1, kLookNormal = 2, kLookNormalNow = 3, kLookDisabled = 4,
    kLookDisabledNow = 5, kLookPressed = 6, kLookEmpty = 7,
  };

  // Makes the screen under parent unless one exists or parent is null; the
  // instance.
  static D2aActiveSkillCustomize* setTask(ovn::TaskBase* parent);
  static D2aActiveSkillCustomize* getInstance();
  ~D2aActiveSkillCustomize() override;

  bool query() override { return isLoaded(); }
  void execute(float dt) override { update(dt); }
  void executePaused(float dt) override { update(dt); }
  void draw(float dt) override;

  // False until the layout and its child layouts have loaded; then the
  // panels are bound (once) and true. A layout that failed to allocate
  // counts as loaded.
  bool isLoaded();
  void update(float dt);

  void show();
  void hide();
  void deactivate();
  // "in" / "out" is no longer playing.
  bool isOpened() const { return !root_.isState(D2aObjSimpleInLoopOut2::kIn); }
  bool isClosed() const { return !root_.isState(D2aObjSimpleInLoopOut2::kOut); }
  bool isActive() const { return active_; }

  void setHero(std::int32_t hero);
  void setDetail(const ActiveSkillDetail& detail);
  void clearDetail();
  // Parameter index 0 or 1: look 0 "loop_power", 1 "loop_cooldown", its
  // caption and its kind's icon.
  void setParamCaption(std::int32_t index, std::int32_t look, const char16_t* text);
  void setStarsVisible(bool visible);
  void setSetTitle(const char16_t* text);
  void setSlotLook(std::int32_t slot, std::int32_t look);
  void setSlotEmpty(std::int32_t slot) { setSlotLook(slot, kLookEmpty); }
  void setSlotSkill(std::int32_t slot, const char16_t* name, std::int32_t hero, std::int32_t skill);
  void setSlotHidden(std::int32_t slot, const char16_t* text);
  // The slot's press animation has ended (true for a slot outside 0 to 3).
  bool isSlotIdle(std::int32_t slot) const;
  // The key mark alone: 0 "to_active" (unless "loop_active" plays), 2
  // "to_passive" (unless "loop_passive" plays), other marks that label
  // index; nothing for a negative slot.
  void setSlotMark(std::int32_t slot, std::int32_t mark);

  ovn::D2aTask* layout() const { return d2anime_; }
  const D2aObjActiveSkillDetail& detailPanel() const { return detailPanel_; }
  const D2aObjActiveSkillSetList& setPanel() const { return setPanel_; }
  bool starsVisible() const { return starsVisible_; }

private:
  explicit D2aActiveSkillCustomize(ovn::TaskBase* parent);
  void onLoaded();

  ovn::D2aTask* d2anime_ = nullptr;
  D2aObjSimpleInLoopOut2 root_;
  D2aObjActiveSkillDetail detailPanel_;
  D2aObjActiveSkillSetList setPanel_;
  bool active_ = false;
  bool loaded_ = false;
  bool starsVisible_ = true;
};

}  // namespace vask

#pragma once
// The active-skill icon of the lists and menus: an item icon
// (d2a_obj_icons.h) whose kind part is the active-skill icon part
// (d2a_active_skill.h).
//
// Threads: the owner's phases.

#include <cstdint>

#include "game/ui/d2a_active_skill.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_icons.h"

namespace vask {

// D2aObjActiveSkillListIcon: the frame on the icon layout
// (D2aObjInLoopDisable) and the skill part, a D2aObjActiveSkillIcon on
// child "askill_p_icon_00", with the hero whose atlas it shows and the
// cell shown cached.
class D2aObjActiveSkillListIcon : public D2aObjIconBase {
public:
  D2aObjActiveSkillListIcon() = default;
  explicit D2aObjActiveSkillListIcon(ovn::D2aTask* task);

  void update(float dt) override;
  void setDisplay(bool display) override;
  // Kinds 0 to 4 (0 "in", 1 active, 2 going disabled, 3 disabled, 4 back
  // to active); other kinds do nothing. The skill part is disabling while
  // it plays "to_disable" or "loop_disable"; a disabled icon shows the
  // skill only with setShowIconWhenDisabled.
  void setIconState(std::int32_t kind) override;
  void stop() override;
  void setShowIconWhenDisabled(bool show) { showIconWhenDisabled_ = show; }
  // A hero other than the cached one (-1 at first): the skill part loads
  // its skill-icon atlas.
  void setHero(std::int32_t hero);
  // A cell (0 to 7 of the 4 x 2 atlas) other than the cached one (0 at
  // first, so cell 0 right after construction is skipped): the skill part
  // shows it.
  void setIconCell(std::int32_t cell);
  bool isSkillState(std::int32_t state) const { return skill_.isState(state); }
  // The frame and the skill part only.
  void setPartsDisplay(bool display);

  const D2aObjInLoopDisable& frame() const { return frame_; }
  const D2aObjActiveSkillIcon& skillPart() const { return skill_; }
  std::int32_t hero() const { return hero_; }
  std::int32_t cell() const { return cell_; }

private:
  D2aObjInLoopDisable frame_;
  D2aObjActiveSkillIcon skill_;
  std::int32_t hero_ = -1;
  std::int32_t cell_ = 0;
  bool showIconWhenDisabled_ = false;
};

}  // namespace vask

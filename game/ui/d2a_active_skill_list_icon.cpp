/*
 * Drives a list icon made of two animated parts, a frame on the layout itself and a skill picture
 * on one of its children, on top of what the base class holds. Update, display and stop calls go
 * to the base first and then to both parts, so the three stay in step. setIconState turns one kind
 * number into matching animation states for the frame, the skill part and the base's equip_ and
 * new_ marks. setHero and setIconCell choose the picture, and each skips the work when the cached
 * value is asked for again.
 */
#include "game/ui/d2a_active_skill_list_icon.h"

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"

namespace vask {
namespace {

const std::uint32_t kActiveSkillPartId = ovn::crc32String("askill_p_icon_00");
const std::uint32_t kActiveSkillTextureId = ovn::crc32String("t_icon_askill_00");

ovn::D2aTask* childOf(ovn::D2aTask* task, std::uint32_t fileId) {
  return task ? task->findChildByHash(fileId, 0) : nullptr;
}

}  // namespace

// ---- D2aObjActiveSkillListIcon ----

D2aObjActiveSkillListIcon::D2aObjActiveSkillListIcon(ovn::D2aTask* task)
    : D2aObjIconBase(task), frame_(task), skill_(childOf(task, kActiveSkillPartId)) {}

void D2aObjActiveSkillListIcon::update(float dt) {
  D2aObjIconBase::update(dt);
  frame_.update(dt);
  skill_.update(dt);
}

void D2aObjActiveSkillListIcon::setDisplay(bool display) {
  D2aObjIconBase::setDisplay(display);
  setPartsDisplay(display);
}

void D2aObjActiveSkillListIcon::setPartsDisplay(bool display) {
  frame_.setDisplay(display);
  skill_.setDisplay(display);
}

void D2aObjActiveSkillListIcon::stop() {
  D2aObjIconBase::stop();
  frame_.stop();
  skill_.stop();
}

void D2aObjActiveSkillListIcon::setIconState(std::int32_t kind) {
  using Skill = D2aObjActiveSkillIcon;
  if (kind < 0 || kind > 4) return;
  // Read before the switch because the setState calls below change what the skill part plays.
  // Kinds 0 and 2 leave a disabling skill part as it is, and kind 1 uses it to choose between a
  // way back and the plain active loop.
  const bool disabling = skill_.isDisabled();
  switch (kind) {
    case 0:
      frame_.setState(0, false, false);
      if (!disabling) {
        skill_.setState(Skill::kIn, false, false);
        skill_.setIconVisible(true);
      }
      break;
    case 1:
      frame_.setState(1, false, false);
      if (disabling) {
        skill_.setState(Skill::kDisableToActive, false, true);
        skill_.setIconVisible(true);
      } else {
        skill_.setState(Skill::kLoopActive, false, false);
      }
      break;
    case 2:
      // Asking for kind 2 again, or after kind 3, does not restart the frame's animation; new_
      // gets the same guard below.
      if (!frame_.isState(2) && !frame_.isState(3)) frame_.setState(2, false, false);
      if (!disabling) {
        skill_.setState(Skill::kToDisable, false, false);
        skill_.setIconVisible(true);
      }
      break;
    case 3:
      frame_.setState(3, false, false);
      skill_.setState(Skill::kLoopDisable, false, false);
      skill_.setIconVisible(showIconWhenDisabled_);
      break;
    case 4:
      frame_.setState(4, false, false);
      skill_.setState(Skill::kDisableToActive, false, false);
      skill_.setIconVisible(true);
      break;
    default:
      break;
  }
  equip_.setState(0, false, false);
  if (kind == 2) {
    if (!new_.isState(2) && !new_.isState(3)) new_.setState(2, false, false);
  } else {
    new_.setState(1, false, false);
  }
}

void D2aObjActiveSkillListIcon::setHero(std::int32_t hero) {
  if (hero == hero_) return;
  skill_.setIconTexture(hero);
  hero_ = hero;
}

void D2aObjActiveSkillListIcon::setIconCell(std::int32_t cell) {
  // A cell off the atlas would show a stretch of the texture beside it.
  if (cell == cell_ || cell < 0 || cell > 7) return;
  cell_ = cell;
  ovn::D2aTask* part = skill_.task();
  if (!part) return;
  float uv[4];
  activeSkillAtlasCell(cell, uv);
  part->setObjectVisibleByHash(kActiveSkillTextureId, true, 0);
  part->setTextureUvByHash(kActiveSkillTextureId, uv, 0);
}

}  // namespace vask

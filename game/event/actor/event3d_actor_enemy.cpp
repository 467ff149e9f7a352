/*
 * Passes a scene's orders for the whole group of fighters on to the special-skill control, which
 * owns the formation and its members. begin lines the formation up, the react methods start a
 * reaction on it, and the two end methods bring the members back to idle. The actor itself keeps
 * just the last visibility and placement, and both are stored even when there is no control.
 */
#include "game/event/actor/event3d_actor_enemy.h"

#include "game/actor/actor_base.h"
#include "game/actor/special_skill_control.h"
#include "game/event/event3d/event3d_task.h"

namespace vask {

namespace {

// Renames the scene's reaction values into launch parameters without scaling them; shared by the
// point and plane reactions.
LaunchParameters event3dEnemyLaunch(const Event3dReactionParam& param) {
  LaunchParameters launch;
  launch.cornerA = param.forceHigh;
  launch.cornerB = param.forceLow;
  launch.launchValue = param.gravity;
  launch.angleRange = param.floatAngle;
  return launch;
}

}  // namespace

void Event3dActorEnemy::begin(const Vector4& position, const Vector4& rotation) {
  Event3dActor::begin(position, rotation);
  SpecialSkillControl* control = SpecialSkillControl::getInstance();
  const ovn::WeakHandle* main = task_ ? &task_->getMainActorHandle() : nullptr;
  // The main actor's name and the cut index select the formation, so both must be valid. main is
  // null without a task, so this test also guards the later uses of task_.
  if (control && main && main->isAlive() && task_->getKind() == Event3dTask::kKindCharacter &&
      task_->getCurrentCutIndex() >= 0) {
    control->startFormation(main->get<ActorBase>()->getNameHash(), task_->getCurrentCutIndex(), position, rotation);
  }
  placement_ = position;
}

void Event3dActorEnemy::setVisible(bool visible) {
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) control->setFormationShown(visible);
  visible_ = visible;
}

void Event3dActorEnemy::reactStagger() {
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) control->startEventDamage();
}

void Event3dActorEnemy::reactFromPoint(const Vector4& position, const Event3dReactionParam& param) {
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance())
    control->launchAll(position, event3dEnemyLaunch(param));
}

void Event3dActorEnemy::reactBlowAway(float a, float b, float c, float d, float e, float f) {
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) control->startTornadoDamage(a, b, c, d, e, f);
}

void Event3dActorEnemy::reactWave(const Vector4& position, const Vector4& angles) {
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) control->setSpiral(position, angles);
}

// Also runs for each updateReactBehindPlane, with the plane's current position and angles.
void Event3dActorEnemy::reactBehindPlane(const Vector4& position, const Vector4& angles,
                                         const Event3dReactionParam& param) {
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance())
    control->launchBehindPlane(position, angles, event3dEnemyLaunch(param));
}

// Ends in the same reset as endReactBehindPlane: the formed members go to idle whichever reaction
// they were in.
void Event3dActorEnemy::endReactWave() {
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) control->resetFormedToIdle();
}

void Event3dActorEnemy::endReactBehindPlane() {
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) control->resetFormedToIdle();
}

}  // namespace vask

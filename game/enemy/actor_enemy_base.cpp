/*
 * Takes an enemy's motion-command file from its name to a list source in the runtime, and supplies
 * the enemy bits of the damage facts. The order is setMotionCommandFile, then createMotionCommand,
 * which requests the file and makes the runtime, then isMotionCommandLoading, polled until it
 * returns false. The enemy manager is looked up on each call and may be absent; the enemy then
 * goes on without a list.
 */
#include "game/enemy/actor_enemy_base.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/enemy/enemy_manager.h"

namespace vask {
namespace {

Actor_EnemyBase::MotionCommandMaker motionCommandMaker = nullptr;

}  // namespace

void Actor_EnemyBase::setMotionCommandMaker(MotionCommandMaker make) { motionCommandMaker = make; }

Actor_EnemyBase::Actor_EnemyBase(ovn::TaskBase* parent, const char* name, const char* modelFilePath)
    : ActorSimpleModel(parent, name, kCategoryEnemy, kModelPhysics, modelFilePath) {
  classBits_ |= kClassEnemy;
  charaId_ = kBaseKind;
}

ControllerBase* Actor_EnemyBase::activeController() const {
  ControllerBase* controller = getController();
  return controller && controller->isEnemyController() ? controller : nullptr;
}

// The old name, id and sourced flag are dropped first, so a rejected name leaves id 0 and no
// motion-command stage. The buffer of 64 takes 63 characters and the terminator.
void Actor_EnemyBase::setMotionCommandFile(const char* fileName) {
  motionCommandFile_[0] = '\0';
  motionCommandFileId_ = 0;
  motionCommandSourced_ = false;
  // A name that does not fit is no file name of the game's: none.
  if (!fileName || !*fileName || std::strlen(fileName) >= sizeof motionCommandFile_) return;
  std::strcpy(motionCommandFile_, fileName);
  motionCommandFileId_ = ovn::crc32String(fileName);
}

void Actor_EnemyBase::createMotionCommand() {
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies || motionCommandFileId_ == 0) return;
  enemies->requestMotionCommandFile(motionCommandFile_);
  // A binary file's runtime comes with the enemy kinds.
  if (enemies->isBinaryMotionCommandFile(motionCommandFileId_) != 0 || !motionCommandMaker) return;
  if (MotionCommandRuntime* runtime = motionCommandMaker(*this)) setMotionCommand(runtime);
}

// The flag latches on each false answer, so the list is added once. Polled before a runtime
// exists, this latches too, and the file is then not attached until setMotionCommandFile resets
// the flag.
bool Actor_EnemyBase::isMotionCommandLoading() const {
  if (motionCommandSourced_) return false;
  const EnemyManager* enemies = EnemyManager::getInstance();
  const LH_MotionCommand* file = enemies ? enemies->getMotionCommandFile(motionCommandFileId_) : nullptr;
  MotionCommandRuntime* runtime = getMotionCommand();
  if (!file || !runtime) {
    motionCommandSourced_ = true;
    return false;
  }
  if (enemies->isMotionCommandFileReady(motionCommandFileId_)) {
    runtime->addListSource(0, file, 0);
  } else if (file->isLoading()) {
    return true;
  }
  // Loaded, or failed: a file that never loads plays no list rather than
  // holding the enemy's set-up.
  motionCommandSourced_ = true;
  return false;
}

// The bits add up: kind 701 on the player's team in state 100 gives 0x8 + 0x4 + 0x10 + 0x80 =
// 0x9c.
void Actor_EnemyBase::situationBits(std::uint16_t& out) const {
  std::uint16_t bits = 0x8;
  const GameTask* game = GameTask::getInstance();
  if (game && game->isPlayerTeam(team_)) bits |= 0x4;
  const std::uint32_t state = getCurrentStateId();
  const std::int32_t kind = getCharaId();
  if (kind == 505 && (state == 300 || state == 301)) bits |= 0x20;
  if (kind == 701) {
    bits |= 0x10;
    if (state == 100) bits |= 0x80;
    if (state == 101) bits |= 0x400;
  }
  out = bits;
}

}  // namespace vask

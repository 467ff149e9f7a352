#include "game/chara/hero/hero.h"

#include "engine/core/memory.h"
#include "game/flow/action_part_task.h"

namespace vask {
namespace {

ActorBase* createHero(ovn::TaskBase* parent, const char* name, std::int32_t value, std::uint32_t heroFlags,
                      std::int32_t charaId, const SpawnDescription& setup) {
  return new ("Hero") Hero(parent, name, value, heroFlags, charaId, setup);
}

const ovn::WeakHandle* supportCharacter(ActorBase* hero, std::int32_t slot) {
  auto* asHero = dynamic_cast<Hero*>(hero);
  SupportHero* holder = asHero ? asHero->getSupportHero() : nullptr;
  return holder ? holder->getSupportCharacter(slot) : nullptr;
}

// The battle scene names a support character.
bool stageHasSupport() {
  const ActionPartTask* scene = ActionPartTask::getInstance();
  return scene && (scene->getSupportCharaId(0) != -1 || scene->getSupportCharaId(1) != -1);
}

}  // namespace

const ActorManager::HeroClass Hero::kManagerClass = {&createHero, &supportCharacter};

// ---- SupportHero -------------------------------------------------------------------

void* SupportHero::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "SupportHero", nullptr);
}

void SupportHero::operator delete(void* block) { ovn::memory::release(block); }

void SupportHero::setSupportCharacter(std::int32_t slot, const ActorBase* actor) {
  if (slot != 0 && slot != 1) return;
  if (actor) {
    supportCharas_[slot].assign(actor->getSelfHandle());
  } else {
    supportCharas_[slot].release();
  }
}

const ovn::WeakHandle* SupportHero::getSupportCharacter(std::int32_t slot) const {
  return slot == 0 || slot == 1 ? &supportCharas_[slot] : nullptr;
}

// ---- Hero ------------------------------------------------------------------------------

Hero::Hero(ovn::TaskBase* parent, const char* name, std::int32_t camp, std::uint32_t spawnFlags,
           std::int32_t charaId, const SpawnDescription& setup)
    : ActorMajor(parent, name, camp, kCategoryHero, 0, nullptr), spawnFlags_(spawnFlags), spawnInfo_(setup) {
  classBits_ |= kClassHero;
  charaId_ = charaId;
  if (spawnFlags & kSpawnPlayer) flags_ |= kActorPlayer;
  // A support hero never holds supports of its own.
  if ((spawnFlags & kSpawnPlayer) && !(spawnFlags & kSpawnSupport) && stageHasSupport()) {
    supportHero_ = new SupportHero(getSelfHandle());
  }
}

Hero::~Hero() { delete supportHero_; }

bool Hero::usesDimmedLook(const Hero*) { return false; }

void Hero::startScriptedJump(float gravity, float rate, float startTime, float speed, bool groundAtApex) {
  const bool airborne = (flags_ & kActorOnGround) == 0;
  jumpGroundAtApex_ = groundAtApex ? 1 : 0;
  jumpTime_ = startTime;
  jumpGravity_ = gravity;
  jumpRate_ = rate;
  jumpSpeed_ = speed;
  flags3_ |= kMoveJumping | kMoveAirControl | kMoveVelocity;
  flags3_ &= ~(kMoveDirect | kMoveWalking);
  flags_ |= kActorRising;
  if (!airborne) jumpCount_ = 0;
}

void Hero::resetJump() {
  jumpCount_ = 0;
  flags3_ &= ~kMoveJumping;
  flags_ &= ~kActorRising;
}

}  // namespace vask

/*
 * Gives controllers their common frame: a start-up phase, then per-frame hooks that fill the input
 * records as long as the owner can act. The update methods decide whether the hooks run or the
 * input is cleared, and derived controllers supply the hooks, which do nothing by default.
 * Clearing moves the current stick into the previous one first, so a reader can still see the
 * stick being let go. A stick override is applied last and so replaces what the hooks produced.
 */
#include "game/chara/control/controller_base.h"

#include "engine/core/memory.h"

namespace vask {

namespace {

// Indexed by kind, so the order must follow the kind constants.
constexpr const char* kKindNames[kControllerKindCount] = {
    "CON_NONE",          "CON_PAD",          "CON_AI",           "CON_IPC",
    "CON_NETWORK",       "CON_CHECK",        "CON_AI_ENEMY_BASE", "CON_AI_NORMAL",
    "CON_AI_DRONE",      "CON_AI_SOULSWORD", "CON_AI_QUEENDRONE", "CON_AI_GATEKEEPER",
    "CON_AI_TITAN_BRANNOC", "CON_AI_BOSS_FEELER", "CON_AI_BASECAMP_NPC", "CON_SUPPORT_HERO",
    "CON_MASTER_GADGET", "CON_AI_BOSS_ROBO", "CON_AGING",
};

}  // namespace

const char* kindName(std::int32_t kind) {
  return kind >= 0 && kind < kControllerKindCount ? kKindNames[kind] : "";
}

void InputRecord::setStickAmount(float amount) {
  prevStickAmount = stickAmount;
  // Written so that a NaN amount stores 0.
  stickAmount = amount > 1.0f ? 1.0f : (amount >= 0.0f ? amount : 0.0f);
}

void* ControllerBase::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag ? tag : "ControllerBase", nullptr);
}

void* ControllerBase::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "ControllerBase", nullptr);
}

void ControllerBase::operator delete(void* block) { ovn::memory::release(block); }
// Matches the tagged operator new; the language calls it if a constructor throws after that
// allocation.
void ControllerBase::operator delete(void* block, const char*) { ovn::memory::release(block); }

// The mask has one bit per kind, so kind 2 gives 0x4; a kind outside 0 to 31 gives 0, as the shift
// would be undefined. A null owner is accepted, and update then just clears the input.
ControllerBase::ControllerBase(ControllerOwner* owner, std::int32_t kind)
    : kind_(kind), kindMask_(kind >= 0 && kind < 32 ? 1u << kind : 0u), ownerView_(owner) {
  if (owner) owner_ = owner->getSelfHandle();
}

ControllerBase::~ControllerBase() = default;

void ControllerBase::onUpdate(float) {}
void ControllerBase::onUpdateLate(float) {}
void ControllerBase::onPausedUpdate(float) {}
void ControllerBase::onPausedUpdateLate(float) {}
void ControllerBase::draw(float) const {}
void ControllerBase::reset() {}
void ControllerBase::disableStick() {}
void ControllerBase::deactivate() {}
void ControllerBase::onStartUp() {}
void ControllerBase::onReady() {}
void ControllerBase::activate() {}
// The next update goes through the start-up hooks again before any input is produced.
void ControllerBase::restart() { startState_ = kStartingUp; }
bool ControllerBase::isStartingUp() { return false; }
void ControllerBase::setPadIndex(std::int32_t) {}
bool ControllerBase::isAutonomous() const { return false; }
bool ControllerBase::isSupport() const { return kind_ == CON_SUPPORT_HERO; }
bool ControllerBase::isStickFlicked() const { return false; }

// Unlike clearInput it leaves the raw stick alone, and without all it keeps commands and buttons
// too.
void ControllerBase::stopInput(bool all) {
  commandInput_.prevStickAmount = commandInput_.stickAmount;
  commandInput_.stickAmount = 0.0f;
  commandInput_.prevStickHeading = commandInput_.stickHeading;
  commandInput_.stickHeading = ovn::math::Vector4{};
  if (all) {
    commandInput_.command = 0;
    commandInput_.buttons = 0;
    skillInput_.command = 0;
  }
}

void ControllerBase::onCommandUsed(std::int32_t) {}
bool ControllerBase::extraQuery() { return false; }

float ControllerBase::getLookInput(ovn::math::Vector4& out) {
  out = ovn::math::Vector4{};
  return 0.0f;
}

bool ControllerBase::isLookStarted() const { return false; }
std::int32_t ControllerBase::getPadIndex() const { return 0; }
const ovn::WeakHandle& ControllerBase::getTarget() const {
  // Static, so the returned reference stays valid after the call.
  static const ovn::WeakHandle none;
  return none;
}
void ControllerBase::setTarget(const ovn::WeakHandle&) {}

void ControllerBase::update(float dt) {
  if (startState_ == kStartingUp) {
    // Polled on each update until it returns false. The update that finishes start-up returns
    // without input, so onUpdate first runs on the next one.
    if (isStartingUp()) return;
    onStartUp();
    onReady();
    startState_ = kRunning;
    return;
  }
  if (startState_ != kRunning) return;
  if (ownerView_ && ownerView_->isActorActive() && !ownerView_->isActorSuspended() &&
      ownerView_->isActorControllable()) {
    onUpdate(dt);
    onUpdateLate(dt);
    if (stickOverride_) setStick(overrideAmount_, overrideHeading_);
  } else {
    clearInput();
  }
}

void ControllerBase::setStickOverride(float amount, const ovn::math::Vector4& heading) {
  stickOverride_ = true;
  // Limits the amount to 0 to 1: -0.5 gives 0, 1.5 gives 1, and NaN fails the first test and gives
  // 0.
  overrideAmount_ = amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
  overrideHeading_ = heading;
}

// Differs from update in that it neither advances start-up nor asks whether the owner is
// controllable, and it does not apply the stick override.
void ControllerBase::pausedUpdate(float dt) {
  if (startState_ != kRunning) return;
  if (ownerView_ && ownerView_->isActorActive() && !ownerView_->isActorSuspended()) {
    onPausedUpdate(dt);
    onPausedUpdateLate(dt);
  } else {
    clearInput();
  }
}

void ControllerBase::clearInput() {
  commandInput_.command = 0;
  commandInput_.buttons = 0;
  skillInput_.command = 0;
  // The previous values must be saved before the zeroing. From 0.8, one call leaves 0.8 as
  // previous and 0 as current; a second call leaves both at 0.
  commandInput_.prevStickAmount = commandInput_.stickAmount;
  commandInput_.stickAmount = 0.0f;
  commandInput_.prevStickHeading = commandInput_.stickHeading;
  commandInput_.stickHeading = ovn::math::Vector4{};
  commandInput_.rawStick = ovn::math::Vector4{};
}

void ControllerNone::onUpdate(float) { clearInput(); }
void Controller_MASTER_GADGET::onUpdate(float) { clearInput(); }

}  // namespace vask

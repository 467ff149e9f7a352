/*
 * Arranges heroes and enemies around the user of a special skill, drives the reactions of those
 * placed and puts them back afterwards. startFormation picks spots from the user's rows and marks
 * each placed actor with kInFormation; the reaction methods reach actors through that flag, so
 * they do nothing before it. endFormation restores the saved placements, clears the flag and
 * starts two waits, which update steps through until the end message is sent. The spot use counts,
 * the handles of hidden enemies, the spiral and the end state are kept in the one instance between
 * these calls.
 */
#include "game/actor/special_skill_control.h"

#include <algorithm>
#include <cmath>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "game/resource/animated_model.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/enemy_side.h"
#include "game/actor/event_state_requests.h"
#include "game/actor/state_base.h"
#include "game/camera/camera_handles.h"
#include "game/chara/damage/chara_collision.h"
#include "game/database/hero_data.h"
#include "game/database/special_position.h"
#include "game/sound/bgm.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

SpecialSkillControl* specialSkillControlInstance = nullptr;

// State ids of the reactions.
constexpr std::uint32_t kStateEvent = 40;
constexpr std::uint32_t kStateEventDamage = 46;
constexpr std::uint32_t kStateEventFloatDamage = 47;
constexpr std::uint32_t kStateEventTornadoDamage = 48;
constexpr std::uint32_t kStateEventSpiralDamage = 49;
// The action mode of the event states.
constexpr std::int32_t kActionModeEvent = 18;
// Bits of the flag words the formation reads or writes.
constexpr std::uint32_t kEnemyMidSized = 0x8;        // flags5
constexpr std::uint32_t kEnemyEligible = 0x80000;    // flags3, online
constexpr std::uint32_t kEnemyHidden = 0x100;        // flags3
constexpr std::uint32_t kDefeatedHeroMark = 0x10000;  // flags3
constexpr std::uint32_t kActionModeOneMark = 0x200000;  // flags3
// The boss and the mid-sized enemy characters.
constexpr std::int32_t kBossChara = 701;
constexpr std::int32_t kMidSizedFirst = 602;
constexpr std::int32_t kMidSizedLast = 605;
// Network controllers.
constexpr std::int32_t kNetworkController = 4;
// Effect flag 4: hidden.
constexpr std::uint32_t kEffectHidden = 0x4;

bool isOnline() { return NetTask::isOnlineActive(); }

// Null for an actor that is not an ActorSimpleModel, so callers test the result before use.
CharaMoveCollision* specialSkillControlMoveCollisionOf(ActorBase& actor) {
  auto* model = dynamic_cast<ActorSimpleModel*>(&actor);
  return model ? model->getMoveCollision() : nullptr;
}

void setScale(ActorBase& actor, const Vector4& scale) {
  if (auto* model = dynamic_cast<ActorSimpleModel*>(&actor)) model->setActorScale(scale);
}

bool specialSkillControlIsDefeated(const ActorBase& actor) { return actor.hasActorFlag(ActorBase::kActorDefeated); }

// Either the character number, 602 to 605 inclusive, or the flag is enough. A boss could pass
// through the flag, which is why startFormation tests for kBossChara separately.
bool isMidSized(const ActorBase& enemy) {
  const std::int32_t chara = enemy.getCharaId();
  return (chara >= kMidSizedFirst && chara <= kMidSizedLast) || (enemy.getFlags5() & kEnemyMidSized);
}

// The cast is unchecked: Request must be the work type of the state with that id. Null when the
// actor lacks the state or the state has no work.
template <class Request>
Request* requestOf(ActorBase& actor, std::uint32_t stateId) {
  StateBase* state = actor.findState(stateId);
  return state ? static_cast<Request*>(state->getWork()) : nullptr;
}

const Vector4 kSpecialSkillControlUnitScale{1.0f, 1.0f, 1.0f, 0.0f};

}  // namespace

// ---- SpiralCurve ---------------------------------------------------------------------------

void SpiralCurve::setOrigin(const Vector4& point) {
  origin = point;
  // Row 3 carries the translation; the rotation in the other rows stays, so setOrigin can be
  // called without setting the angles again.
  frame.row[3] = Vector4{origin.x, origin.y, origin.z, 1.0f};
}

void SpiralCurve::setAngles(const Vector4& rotation) {
  angles = rotation;
  frame = ovn::math::makeRotationFromAngles(angles);
  // The new rotation replaced the whole matrix, so the origin has to be written into it again.
  frame.row[3] = Vector4{origin.x, origin.y, origin.z, 1.0f};
}

// The point at time t on a widening spiral around the frame's z axis. At t 0 both radii and the
// height are 0, so the curve starts at the origin; at t equal to duration the power term is 1 and
// the full height is reached. A duration of 0 would divide by zero, so it answers the origin for
// any t.
Vector4 SpiralCurve::evaluate(float t) const {
  Vector4 local{0.0f, 0.0f, 0.0f, 1.0f};
  if (duration != 0.0f) {
    const float theta = t * angularSpeed + phase;
    local = Vector4{std::sin(theta) * t * radiusX, std::cos(theta) * t * radiusY,
                    std::pow(t / duration, heightExponent) * height, 1.0f};
  }
  Vector4 world = ovn::math::transform(local, frame);
  world.w = 0.0f;
  return world;
}

// ---- FormationRows --------------------------------------------------------------------------

FormationRows::FormationRows(std::int32_t charaId) {
  // The hero data answers an unknown character with the first record: a
  // user without rows of its own (an enemy) must not place its opponents on
  // another character's spots, so it gets none.
  const HeroData* record = findHeroData(charaId);
  if (!record || record->charaNumber != charaId) return;
  for (const SpecialPosition* row : record->specialPositions) {
    if (row) rows_.push_back(row);
  }
}

// Null rows are skipped. rows_ keeps pointers and not copies, so the rows must outlive this
// object.
FormationRows::FormationRows(const SpecialPosition* const* rows, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (rows[i]) rows_.push_back(rows[i]);
  }
}

// A slot number outside the counters answers 0, so such a row always counts as free; takeSpot
// leaves it uncounted by the same test.
std::int32_t FormationRows::useCount(const std::int32_t* useCounts, const SpecialPosition& row) {
  return row.slotNumber >= 0 && row.slotNumber < SpecialSkillControl::kUseCountCapacity ? useCounts[row.slotNumber]
                                                                                         : 0;
}

std::int32_t FormationRows::countEntries(std::int32_t target, std::int32_t cut) const {
  std::int32_t count = 0;
  for (const SpecialPosition* row : rows_) count += row->target == target && row->cut == cut;
  return count;
}

// r counts down on matching rows only, because the && reaches r-- last: r 0 is the first match, r
// 1 the second. Null when fewer rows match.
const SpecialPosition* FormationRows::nth(std::int32_t r, std::int32_t target, std::int32_t cut) const {
  for (const SpecialPosition* row : rows_) {
    if (row->target == target && row->cut == cut && r-- == 0) return row;
  }
  return nullptr;
}

// Target 2 stands for the unique spots: the first unused one wins, and once they are taken the
// r-th row of group 0 is used. For other targets the r-th row is taken even if it is in use, so
// actors can share a spot. When there is none, the first row of the cut in the same group, or an
// unused one in a higher group, steps in: target 0 can end on an unused row of group 1.
const SpecialPosition* FormationRows::pickEntry(std::int32_t r, std::int32_t target, std::int32_t cut,
                                                const std::int32_t* useCounts) const {
  if (target == 2) {
    for (const SpecialPosition* row : rows_) {
      if (row->target == 2 && row->cut == cut && useCount(useCounts, *row) <= 0) return row;
    }
    return nth(r, 0, cut);
  }
  if (const SpecialPosition* row = nth(r, target, cut)) return row;
  for (const SpecialPosition* row : rows_) {
    if (row->cut != cut) continue;
    if (row->target == target || (row->target > target && useCount(useCounts, *row) <= 0)) return row;
  }
  return nullptr;
}

const SpecialPosition* FormationRows::findEntry(std::int32_t target, std::int32_t cut) const {
  for (const SpecialPosition* row : rows_) {
    if (row->target == target && row->cut == cut) return row;
  }
  return nullptr;
}

// ---- Life cycle -----------------------------------------------------------------------------

SpecialSkillControl::SpecialSkillControl() { spiral_.setAngles(spiral_.angles); }

SpecialSkillControl::~SpecialSkillControl() {
  if (specialSkillControlInstance == this) specialSkillControlInstance = nullptr;
}

// Answers the existing instance, or null when the allocation failed. The object is built in a
// block from the engine's memory, so it must be ended through destroy and not with delete.
SpecialSkillControl* SpecialSkillControl::create() {
  if (specialSkillControlInstance) return specialSkillControlInstance;
  void* block = ovn::memory::allocate(sizeof(SpecialSkillControl), "SpSkillControl", 0);
  if (block) specialSkillControlInstance = new (block) SpecialSkillControl();
  return specialSkillControlInstance;
}

void SpecialSkillControl::destroy() {
  if (!specialSkillControlInstance) return;
  SpecialSkillControl* doomed = specialSkillControlInstance;
  // The destructor clears the instance pointer, so the block is released through the local copy.
  doomed->~SpecialSkillControl();
  ovn::memory::release(doomed);
}

SpecialSkillControl* SpecialSkillControl::getInstance() { return specialSkillControlInstance; }

// Touches the end steps only; the formation flags, the hidden enemies and the player hook timer
// stay as they are.
void SpecialSkillControl::reset() {
  endState_ = kEndIdle;
  endValue_ = 0;
  endTimer_ = 0.0f;
  endActor_.release();
}

void SpecialSkillControl::update(float dt) {
  // Runs first, so a hook timer started by finishEnd already loses this dt in the same update.
  stepEnd(dt);
  stepPlayerHook(dt);
}

// ---- Formation ------------------------------------------------------------------------------

template <class Op>
void SpecialSkillControl::forEachFormed(Op op) {
  ActorManager* manager = ActorManager::getInstance();
  if (!manager) return;
  for (const std::int32_t category : {ActorBase::kCategoryHero, ActorBase::kCategoryEnemy}) {
    const std::int32_t count = manager->getActorCount(category);
    for (std::int32_t i = 0; i < count; ++i) {
      ActorBase* actor = manager->getActor(category, i, false);
      // The flag alone decides who is reached; actors that startFormation hid or passed over do
      // not carry it.
      if (actor && (actor->getFlags2() & kInFormation)) op(*actor);
    }
  }
}

// Turns the row's point by the formation's yaw and adds the origin. Pitch and roll of the rotation
// given to startFormation have no influence on the spots.
Vector4 SpecialSkillControl::toWorld(const Placement& at, const SpecialPosition& row) const {
  Vector4 point;
  row.computePoint(point);
  point.w = 0.0f;
  const Vector4 turned = ovn::math::transform(point, ovn::math::makeRotationY(at.yaw));
  return Vector4{at.origin.x + turned.x, at.origin.y + turned.y, at.origin.z + turned.z, at.origin.w};
}

// count must be at least 1, as r is drawn from 0 to count - 1; the callers test it. On false,
// position and scale are untouched, so the values the caller put there stand. The spot is counted
// as used only once it has really been taken.
bool SpecialSkillControl::takeSpot(const Placement& at, std::int32_t target, std::int32_t count, Vector4& position,
                                   Vector4& scale) {
  const std::int32_t r = ovn::randomRange(0, count - 1);
  const SpecialPosition* row = at.rows->pickEntry(r, target, at.cut, useCounts_);
  if (!row) return false;
  position = toWorld(at, *row);
  scale = Vector4{row->scale, row->scale, row->scale, 0.0f};
  if (row->slotNumber >= 0 && row->slotNumber < kUseCountCapacity) ++useCounts_[row->slotNumber];
  return true;
}

// The actor looks at the row with target -1 of this cut, or at the user when the cut has none. The
// height difference is dropped, so the actor turns level. from must be the final spot, since it is
// stored together with the angles.
void SpecialSkillControl::face(ActorBase& actor, const ActorBase& user, const Placement& at, const Vector4& from) {
  Vector4 look = user.getPosition();
  if (const SpecialPosition* row = at.rows->findEntry(-1, at.cut)) look = toWorld(at, *row);
  Vector4 direction{look.x - from.x, 0.0f, look.z - from.z, 0.0f};
  ovn::math::directionToAngles(direction);
  if (auto* major = dynamic_cast<ActorMajor*>(&actor)) major->setPendingPlacementB(from, direction);
}

// Fills in the centre ahead of time from the row with target -2. startTornadoDamage later sets the
// other fields of the same request and leaves the centre alone.
void SpecialSkillControl::setTornadoCentre(ActorBase& actor, const Placement& at) {
  const SpecialPosition* row = at.rows->findEntry(-2, at.cut);
  if (!row) return;
  if (auto* request = requestOf<EventTornadoRequest>(actor, kStateEventTornadoDamage)) {
    request->center = toWorld(at, *row);
  }
}

// Does nothing when no hero or enemy has that name hash. The order matters: heroes and bosses
// choose before mid-sized and ordinary enemies, because each spot taken raises a use count that
// later picks look at. The allies are cleared away last, when kInFormation tells who was placed.
void SpecialSkillControl::startFormation(std::uint32_t userNameHash, std::int32_t cut, const Vector4& origin,
                                         const Vector4& rotation) {
  ActorManager* manager = ActorManager::getInstance();
  ActorBase* user = manager ? manager->findHeroOrEnemyByNameHash(userNameHash, true) : nullptr;
  if (!user) return;
  user->setStopFlags(user->getStopFlags() & ~ActorBase::kStopFrozen);
  const EnemySide* side = getEnemySide();
  if (enemyManagerExists() && side->setSpecialSkill) side->setSpecialSkill(true);
  // A further formation before the end starts with each spot free again, although actors already
  // placed keep the return placement saved the first time.
  std::fill(std::begin(useCounts_), std::end(useCounts_), 0);

  const FormationRows rows(user->getCharaId());
  const Placement at{cut, origin, rotation.y, &rows};
  const std::int32_t heroes = manager->getActorCount(ActorBase::kCategoryHero);
  // Bosses and player characters take the unique spots first.
  for (const bool first : {true, false}) {
    for (std::int32_t i = 0; i < heroes; ++i) {
      ActorBase* hero = manager->getActor(ActorBase::kCategoryHero, i, true);
      // Both passes visit each hero, but the comparison holds in just one of them, so none is
      // placed twice.
      if (hero && (hero->isBoss() || hero->hasActorFlag(ActorBase::kActorPlayer)) == first) {
        placeHero(*user, *hero, at);
      }
    }
  }

  const bool online = isOnline();
  // Offline, only enemies in the user's area take part; online, the area is not compared.
  const auto qualifies = [&](const ActorBase& enemy) { return online || enemy.getAreaId() == user->getAreaId(); };
  // Bosses and mid-sized enemies stand in the picture also when defeated.
  const auto inPicture = [&](const ActorBase& enemy) {
    return qualifies(enemy) && enemy.hasActorFlag(ActorBase::kActorDefeated | ActorBase::kActorActive);
  };
  const std::int32_t enemies = manager->getActorCount(ActorBase::kCategoryEnemy);
  // At most two bosses: one alone stands on group 3, two on groups 4 and 5.
  ActorBase* bosses[2] = {};
  std::int32_t bossCount = 0;
  for (std::int32_t i = 0; i < enemies && bossCount < 2; ++i) {
    ActorBase* enemy = manager->getActor(ActorBase::kCategoryEnemy, i, false);
    if (enemy && inPicture(*enemy) && enemy->getCharaId() == kBossChara) bosses[bossCount++] = enemy;
  }
  if (bossCount == 2) {
    placeEnemy(*user, *bosses[0], 4, at);
    placeEnemy(*user, *bosses[1], 5, at);
  } else if (bossCount == 1) {
    placeEnemy(*user, *bosses[0], 3, at);
  }
  for (std::int32_t i = 0; i < enemies; ++i) {
    ActorBase* enemy = manager->getActor(ActorBase::kCategoryEnemy, i, true);
    // Leaving out the boss character keeps the three enemy passes apart, so no enemy uses up two
    // spots.
    if (enemy && inPicture(*enemy) && isMidSized(*enemy) && enemy->getCharaId() != kBossChara) {
      placeEnemy(*user, *enemy, 1, at);
    }
  }
  for (std::int32_t i = 0; i < enemies; ++i) {
    ActorBase* enemy = manager->getActor(ActorBase::kCategoryEnemy, i, true);
    if (!enemy || !qualifies(*enemy) || specialSkillControlIsDefeated(*enemy) || isMidSized(*enemy) ||
        enemy->getCharaId() == kBossChara) {
      continue;
    }
    const bool eligible = online ? (enemy->getFlags3() & kEnemyEligible) != 0 : enemy->isActorActive();
    if (eligible) placeEnemy(*user, *enemy, 0, at);
  }

  // Allies leave the picture.
  for (std::int32_t i = 0; i < heroes; ++i) {
    ActorBase* hero = manager->getActor(ActorBase::kCategoryHero, i, true);
    // Relies on the flag set by the passes above and so has to come after them.
    if (!hero || hero == user || hero->getTeam() != user->getTeam() || (hero->getFlags2() & kInFormation)) continue;
    hero->hook125();
    hero->setPresent(false);
  }
  for (std::int32_t i = 0; i < enemies; ++i) {
    ActorBase* enemy = manager->getActor(ActorBase::kCategoryEnemy, i, false);
    if (!enemy || enemy->getTeam() != user->getTeam() || !enemy->isActorActive() ||
        (enemy->getFlags2() & kInFormation)) {
      continue;
    }
    // A defeated ally has its death completed instead of being hidden, so it is not in the list
    // that restoreAll shows again.
    if (specialSkillControlIsDefeated(*enemy)) {
      static const std::uint32_t kReason = ovn::crc32String("SpecialSkillControl::startFormation");
      if (side && side->completeEnemyDeath) side->completeEnemyDeath(enemy, kReason, 0);
    } else {
      hideUntilEnd(*enemy);
    }
  }
}

void SpecialSkillControl::placeHero(ActorBase& user, ActorBase& hero, const Placement& at) {
  // Only living, active opponents of the user are placed; heroes of the user's own team are dealt
  // with at the end of startFormation.
  if (specialSkillControlIsDefeated(hero) || !hero.isActorActive() || hero.getTeam() == user.getTeam()) return;
  hero.hook125();
  if (hero.getAreaId() != user.getAreaId() || user.getAreaMask() == 0) {
    // No handle is kept for a hidden hero, because restoreAll shows each hero again.
    hero.setPresent(false);
    return;
  }
  Vector4 target = hero.getPosition();
  Vector4 scale = kSpecialSkillControlUnitScale;
  // Group 0 is counted because the unique spots fall back to it. A cut without rows in group 0
  // leaves the hero where it is, at unit scale.
  if (at.rows->countEntries(0, at.cut) >= 1) takeSpot(at, 2, at.rows->countEntries(0, at.cut), target, scale);

  if (CharaMoveCollision* body = specialSkillControlMoveCollisionOf(hero)) {
    // Both are switched off before the warp and on again in restoreAll.
    body->setActive(false);
    body->setSnapOn(false);
  }
  if (ControllerBase* controller = hero.getController()) controller->clearInput();
  if (MotionCommandRuntime* runtime = hero.getMotionCommand()) {
    runtime->endAttacks();
    runtime->stopEffects(0, true);
  }
  hero.changeState(kStateEvent, false, 0);
  if (CharaStatus* status = hero.getStatus()) status->resetModifiers();
  if (MotionCommandRuntime* runtime = hero.getMotionCommand()) {
    static const std::uint32_t kIdle = ovn::crc32String("SPDAMAGE_IDLE");
    if (runtime->rowHasList(kIdle, 0)) runtime->playById(kIdle, 0, true, false);
  }
  auto* major = dynamic_cast<ActorMajor*>(&hero);
  // The return placement is saved once, before the warp. Saving it again in a second formation
  // would replace the hero's real place with a spot.
  if (!(hero.getFlags2() & kInFormation)) {
    hero.addFlags2(kInFormation);
    if (major) major->setPendingPlacementA(hero.getPosition(), hero.getRotation());
  }
  hero.warpTo(target);
  setScale(hero, scale);
  // Comes after the warp, as the position read here must be the new one.
  face(hero, user, at, hero.getPosition());
  hero.setPresent(true);
  hero.addFlags2(kPlaced);
  setTornadoCentre(hero, at);
  if (hero.isSuspended()) hero.resume();
  hero.setStopFlags(hero.getStopFlags() & ~ActorBase::kStopFrozen);
}

void SpecialSkillControl::hideUntilEnd(ActorBase& enemy) {
  // An enemy that was not present beforehand is not recorded, so restoreAll does not bring it into
  // view. A weak handle is kept because the enemy may be gone by then.
  if (enemy.isPresent()) hiddenEnemies_.push_back(enemy.getSelfHandle());
  enemy.setPresent(false);
}

void SpecialSkillControl::placeEnemy(ActorBase& user, ActorBase& enemy, std::int32_t group, const Placement& at) {
  // Enemies in action mode 1 are left where they are and only lose the mark; restoreAll sets it
  // again on those still in that mode.
  if (enemy.getActionMode() == 1) {
    enemy.removeFlags3(kActionModeOneMark);
    return;
  }
  const bool online = isOnline();
  // Online, both teams are admitted. Offline, an enemy must be an opponent in the user's area, and
  // the user's area mask must not be 0; the others are hidden until the end.
  const bool admitted = enemy.getTeam() != user.getTeam()
                            ? online || (enemy.getAreaId() == user.getAreaId() && user.getAreaMask() != 0)
                            : online;
  if (!admitted) {
    hideUntilEnd(enemy);
    return;
  }
  std::int32_t g = group;
  std::int32_t k = at.rows->countEntries(g, at.cut);
  // A group without rows in this cut falls back to group 0. One boss asks for group 3; if there is
  // none, it draws from group 0 with that group's count.
  if (k < 1 && g != 0) {
    g = 0;
    k = at.rows->countEntries(0, at.cut);
  }
  if (online) {
    enemy.resume();
    enemy.setActive(true);
  }
  // Read before anything moves the enemy, because it becomes the place restoreAll returns it to.
  const Vector4 start = enemy.getPosition();
  Vector4 target = start;
  const ActorManager* manager = ActorManager::getInstance();
  const ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr;
  // With no spot to take online, an enemy up to 30 units from the player (900 is 30 squared) keeps
  // its offset, carried over to the formation's origin. An offset of x 4 and z 3 gives origin.x +
  // 4 and origin.z + 3, at the origin's height.
  if (online && k < 1 && player) {
    Vector4 offset = start - player->getPosition();
    if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z > 900.0f) {
      const float s1 = ovn::randomFloat() < 0.5f ? -1.0f : 0.0f;
      offset.x = ovn::randomFloatRange(3.0f, 30.0f) * s1;
      const float s2 = ovn::randomFloat() < 0.5f ? -1.0f : 0.0f;
      offset.z = ovn::randomFloatRange(3.0f, 30.0f) * s2;
    }
    target = Vector4{at.origin.x + offset.x, at.origin.y, at.origin.z + offset.z, at.origin.w};
  }
  Vector4 scale = kSpecialSkillControlUnitScale;
  if (k >= 1) takeSpot(at, g, k, target, scale);

  CharaMoveCollision* body = specialSkillControlMoveCollisionOf(enemy);
  if (body) {
    body->setActive(false);
    // A suspended enemy keeps its snap setting; restoreAll makes the same test before switching it
    // on.
    if (!enemy.isSuspended()) body->setSnapOn(false);
  }
  if (StateBase* state = enemy.getCurrentState()) state->setFinished(true);
  enemy.resetToIdle(false);
  enemy.setStopFlags(enemy.getStopFlags() & ~ActorBase::kStopModelUpdate);
  if (CharaStatus* status = enemy.getStatus()) status->resetModifiers();
  // As with heroes, a second formation must not overwrite the return placement.
  if (!(enemy.getFlags2() & kInFormation)) {
    enemy.addFlags2(kInFormation);
    if (auto* major = dynamic_cast<ActorMajor*>(&enemy)) major->setPendingPlacementA(start, enemy.getRotation());
  }
  enemy.setPosition(target);
  setScale(enemy, scale);
  // The collision body is moved separately, to the same target as the actor.
  if (body) body->warpAll(target);
  face(enemy, user, at, target);
  enemy.setPresent(true);
  enemy.removeFlags3(kEnemyHidden);
  enemy.setStopFlags(enemy.getStopFlags() & ~ActorBase::kStopFrozen);
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->clearFlags(&enemy, -2, kEffectHidden);
  enemy.addFlags2(kPlaced);
  setTornadoCentre(enemy, at);
}

void SpecialSkillControl::setFormationShown(bool shown) {
  // Reaches the placed actors only, so hidden allies stay hidden even when shown is true.
  forEachFormed([shown](ActorBase& actor) { actor.setPresent(shown); });
}

void SpecialSkillControl::startEventDamage() {
  forEachFormed([](ActorBase& actor) { actor.changeState(kStateEventDamage, true, 0); });
}

// Gives each actor its own launch: every axis of the velocity is drawn between the two corners.
// angleRange is in degrees, so 90 gives a yaw offset between about -1.57 and 1.57 radians. Without
// the state or its work the actor is left as it is.
void launchFloatDamage(ActorBase& actor, const Vector4& origin, const LaunchParameters& launch) {
  auto* request = requestOf<EventFloatRequest>(actor, kStateEventFloatDamage);
  if (!request) return;
  request->sourcePosition = origin;
  const float x = ovn::randomFloatRange(launch.cornerA.x, launch.cornerB.x);
  const float y = ovn::randomFloatRange(launch.cornerA.y, launch.cornerB.y);
  const float z = ovn::randomFloatRange(launch.cornerA.z, launch.cornerB.z);
  request->launchVelocity = Vector4{x, y, z, 0.0f};
  request->gravity = launch.launchValue;
  request->yawOffset = ovn::randomFloatRange(-launch.angleRange, launch.angleRange) * ovn::math::kTwoPi / 360.0f;
  // The request is filled before the change, so the values are there when the state begins.
  actor.changeState(kStateEventFloatDamage, true, 0);
}

void SpecialSkillControl::launchAll(const Vector4& origin, const LaunchParameters& launch) {
  forEachFormed([&](ActorBase& actor) { launchFloatDamage(actor, origin, launch); });
}

void SpecialSkillControl::startTornadoDamage(float a, float b, float c, float d, float e, float f) {
  forEachFormed([=](ActorBase& actor) {
    StateBase* state = actor.findState(kStateEventTornadoDamage);
    if (!state) return;
    if (auto* request = static_cast<EventTornadoRequest*>(state->getWork())) {
      request->spinSpeed = a;
      request->riseSpeed = b;
      // Mind the order of the arguments: the fourth is the grow rate and the third the shrink
      // rate.
      request->growRate = d;
      request->shrinkRate = c;
      request->maxRadiusFactor = e;
      request->growTime = f;
    }
    actor.changeState(kStateEventTornadoDamage, true, 0);
  });
}

void SpecialSkillControl::setSpiral(const Vector4& origin, const Vector4& angles) {
  spiral_.radiusX = 1.0f;
  spiral_.radiusY = 0.84f;
  spiral_.angularSpeed = 2.596f;
  spiral_.heightExponent = 0.383f;
  spiral_.phase = 3.0f;
  spiral_.height = 294.877f;
  spiral_.duration = 14.206f;
  spiral_.reactionStep = 0.05f;
  spiral_.stateValueA = 0.2f;
  spiral_.stateValueB = 1.0f;
  spiral_.stateValueC = 2.04f;
  spiral_.stateValueD = 1.896f;
  // Origin and angles must be set before the reactions start; only these two come from the caller,
  // the shape of the curve is fixed above.
  spiral_.setOrigin(origin);
  spiral_.setAngles(angles);
  // The two categories are delayed independently: the first hero and the first enemy both start
  // with delay 0.
  startSpiral(ActorBase::kCategoryHero);
  startSpiral(ActorBase::kCategoryEnemy);
}

// Starts the spiral reaction one actor after another, those with the highest key first. The keys
// are drawn once and stored, because drawing them inside the comparison would give the sort no
// consistent order.
void SpecialSkillControl::startSpiral(std::int32_t category) {
  ActorManager* manager = ActorManager::getInstance();
  if (!manager) return;
  struct Keyed {
    ActorBase* actor;
    float key;
  };
  std::vector<Keyed> formed;
  const std::int32_t count = manager->getActorCount(category);
  for (std::int32_t i = 0; i < count; ++i) {
    ActorBase* actor = manager->getActor(category, i, false);
    if (!actor || !(actor->getFlags2() & kInFormation)) continue;
    // Actors not of the enemy class get 0.7 to 1.0 and so tend to go early. Enemies are keyed by
    // character number: below 600 0 to 0.5, 600 to 606 0.25 to 1.0, 607 to 700 exactly 0, above
    // that 0.6 to 1.0.
    float key = ovn::randomFloat() * 0.3f + 0.7f;
    if (actor->getClassBits() & ActorBase::kClassEnemy) {
      const std::int32_t chara = actor->getCharaId();
      if (chara < 600) {
        key = ovn::randomFloat() * 0.5f;
      } else if (chara <= 606) {
        key = ovn::randomFloat() * 0.75f + 0.25f;
      } else if (chara <= 700) {
        key = 0.0f;
      } else {
        key = ovn::randomFloat() * 0.4f + 0.6f;
      }
    }
    formed.push_back({actor, key});
  }
  // Stable, so actors with equal keys, such as the enemies with key 0, stay in the manager's
  // order.
  std::stable_sort(formed.begin(), formed.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
  float delay = 0.0f;
  for (const Keyed& entry : formed) {
    auto* request = requestOf<EventSpiralRequest>(*entry.actor, kStateEventSpiralDamage);
    if (!request) continue;
    request->startDelay = delay;
    entry.actor->changeState(kStateEventSpiralDamage, true, 0);
    // Grows only for actors that really started, so one without the state leaves no gap: three
    // starters get 0, 0.05 and 0.10.
    delay += spiral_.reactionStep;
  }
}

void SpecialSkillControl::launchBehindPlane(const Vector4& point, const Vector4& angles,
                                            const LaunchParameters& launch) {
  const Matrix4 rotation = ovn::math::makeRotationFromAngles(angles);
  // The plane faces along its turned z axis. Without a turn and with point.z at 10, an actor at z
  // 8 gives -2 and is launched, one at z 12 gives 2 and is not; one exactly on the plane is
  // launched too.
  const Vector4 normal = ovn::math::transform(Vector4{0.0f, 0.0f, 1.0f, 0.0f}, rotation);
  forEachFormed([&](ActorBase& actor) {
    const Vector4 d = actor.getPosition() - point;
    if (d.x * normal.x + d.y * normal.y + d.z * normal.z <= 0.0f &&
        actor.getCurrentStateId() != kStateEventFloatDamage) {
      launchFloatDamage(actor, point, launch);
    }
  });
}

void SpecialSkillControl::resetFormedToIdle() {
  // The actors stay in the formation; their flag and saved placement are still there for
  // restoreAll.
  forEachFormed([](ActorBase& actor) { actor.resetToIdle(false); });
}

// ---- The end ---------------------------------------------------------------------------------

void SpecialSkillControl::endFormation(std::uint32_t userNameHash, std::int32_t value) {
  // Everyone is back in place before the user is looked up and the waits begin.
  restoreAll();
  stopBgmLayer(4, -1.0f, 0);
  ActorManager* manager = ActorManager::getInstance();
  if (manager) manager->resetSkillTargets();
  endValue_ = value;
  endTimer_ = 0.0f;
  endActor_.release();
  ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr;
  if (player) resetCameraUnit(player->getCameraUnit());
  ActorBase* user = manager ? manager->findHeroByNameHash(userNameHash) : nullptr;
  if (user) {
    // Online, the end actor is set only where the user is not driven by the network. Elsewhere it
    // stays empty, and the later steps skip the calls on it.
    if (!isOnline()) {
      endActor_.assign(user->getSelfHandle());
    } else if (!user->isNetworkDriven()) {
      CharaMoveCollision* body = specialSkillControlMoveCollisionOf(*user);
      if (body && user->hasActorFlag(ActorBase::kActorAirborne) && !body->isSnapOn()) body->setSnapOn(true);
      endActor_.assign(user->getSelfHandle());
    }
    if (player == user) user->countSpecialUse();
  }
  // Set even when the user was not found, so the waits still run and finishEnd still sends its
  // message.
  endState_ = kEndFirstWait;
}

void SpecialSkillControl::restoreAll() {
  const EnemySide* side = getEnemySide();
  if (enemyManagerExists() && side->setSpecialSkill) side->setSpecialSkill(false);
  ActorManager* manager = ActorManager::getInstance();
  if (!manager) return;
  const std::int32_t heroes = manager->getActorCount(ActorBase::kCategoryHero);
  for (std::int32_t i = 0; i < heroes; ++i) {
    ActorBase* hero = manager->getActor(ActorBase::kCategoryHero, i, false);
    if (!hero) continue;
    // Applies to all heroes, placed or not, which also brings back the allies hidden by
    // startFormation.
    hero->setPresent(true);
    if (hero->getFlags2() & kInFormation) {
      auto* major = dynamic_cast<ActorMajor*>(hero);
      if (major) major->warpTo(major->getPendingPlacementAPosition());
      if (auto* model = dynamic_cast<ActorSimpleModel*>(hero)) model->resetModelPose(model->getModelSlot());
      setScale(*hero, kSpecialSkillControlUnitScale);
      hero->removeFlags2(kInFormation);
      // The continue leaves such a hero's action state and collision alone and also skips
      // applyDown below.
      if (hero->getControllerKind() == kNetworkController) continue;
      if (hero->getActionMode() == kActionModeEvent) hero->resetToIdle(false);
      if (CharaMoveCollision* body = specialSkillControlMoveCollisionOf(*hero)) {
        body->setActive(true);
        body->setSnapOn(true);
      }
    } else if (specialSkillControlIsDefeated(*hero)) {
      hero->removeFlags3(kDefeatedHeroMark);
    }
    applyDown(*hero);
  }
  const std::int32_t enemies = manager->getActorCount(ActorBase::kCategoryEnemy);
  for (std::int32_t i = 0; i < enemies; ++i) {
    ActorBase* enemy = manager->getActor(ActorBase::kCategoryEnemy, i, false);
    if (!enemy) continue;
    if (enemy->getFlags2() & kInFormation) {
      CharaMoveCollision* body = specialSkillControlMoveCollisionOf(*enemy);
      if (body) {
        body->setActive(false);
        if (!enemy->isSuspended()) body->setSnapOn(true);
      }
      if (auto* major = dynamic_cast<ActorMajor*>(enemy)) major->warpTo(major->getPendingPlacementAPosition());
      setScale(*enemy, kSpecialSkillControlUnitScale);
      // Comes after the warp, as the body takes over the position the actor has now.
      if (body) body->warpAll(enemy->getPosition());
      enemy->removeFlags2(kInFormation);
      enemy->addFlags2(kReturnToPlace);
      enemy->resetToIdle(false);
    }
    if (enemy->getActionMode() == 1) enemy->addFlags3(kActionModeOneMark);
  }
  // The enemies that left the picture come back, unless defeated meanwhile.
  for (ovn::WeakHandle& handle : hiddenEnemies_) {
    // The enemy may have been deleted since it was hidden, so the handle is tested before it is
    // resolved.
    ActorBase* enemy = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
    if (enemy && !specialSkillControlIsDefeated(*enemy)) enemy->setPresent(true);
    handle.release();
  }
  hiddenEnemies_.clear();
}

// Online only: puts a hero that is defeated, down or without hit points back into its down pose
// after the formation moved or reset it. A hero without a status counts as down only when
// defeated.
void SpecialSkillControl::applyDown(ActorBase& hero) {
  if (!isOnline()) return;
  const CharaStatus* status = hero.getStatus();
  const bool down = specialSkillControlIsDefeated(hero) || (status && (status->isDown() || status->getHp() <= 0.0f));
  if (!down) return;
  hero.setStopFlags(hero.getStopFlags() & ~ActorBase::kStopFrozen);
  if (hero.getControllerKind() == kNetworkController) {
    hero.removeActorFlags(0x4 | 0x8 | 0x10);
    return;
  }
  // The hero's down-pending value and down hook are not set here.
  hero.addActorFlags(0x4);
  if (MotionCommandRuntime* runtime = hero.getMotionCommand()) runtime->playByName("DOWN", 1, true, false);
  if (AnimatedModel* model = hero.getModel(-1)) {
    for (std::int32_t layer = 3; layer <= 6; ++layer) model->stopMotion(layer);
  }
}

// endTimer_ is not reset between the waits, so 0.2 and 0.5 are both measured from endFormation and
// the second wait lasts about 0.3. Each call makes one step at most: even a dt of 1.0 needs two
// updates to finish.
void SpecialSkillControl::stepEnd(float dt) {
  if (endState_ == kEndFirstWait) {
    endTimer_ += dt;
    if (endTimer_ > 0.2f) {
      if (ActorBase* user = heroEndActor()) user->ultimateHit(static_cast<std::uint32_t>(endValue_));
      endState_ = kEndSecondWait;
    }
  } else if (endState_ == kEndSecondWait) {
    endTimer_ += dt;
    if (endTimer_ > 0.5f) finishEnd(dt);
  }
}

// Null when the user is gone, was not recorded or is not of the hero class, so both end steps
// carry on without it.
ActorBase* SpecialSkillControl::heroEndActor() const {
  ActorBase* user = endActor_.isAlive() ? endActor_.get<ActorBase>() : nullptr;
  return user && (user->getClassBits() & ActorBase::kClassHero) ? user : nullptr;
}

void SpecialSkillControl::finishEnd(float dt) {
  // Set before the calls below, so that an endFormation started from one of them would keep its
  // own state.
  endState_ = kEndIdle;
  if (ActorBase* user = heroEndActor()) user->onSpecialSkillEnd(dt);
  if (isOnline()) {
    const ActorManager* manager = ActorManager::getInstance();
    ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr;
    const ActorBase* user = endActor_.isAlive() ? endActor_.get<ActorBase>() : nullptr;
    // When the player used the skill itself, its hook runs at once. Otherwise, also when the end
    // actor is empty, stepPlayerHook calls it after 4.0 of update time.
    if (player && user && player->getNameHash() == user->getNameHash()) {
      player->hook214();
    } else {
      playerHookTimer_ = 4.0f;
    }
  }
  // The hero's special attack is over for the battle scene.
  if (BattleState* scene = BattleState::getInstance()) scene->clearUltimateActor(0);
  // Sent whether or not the user still exists.
  message::sendMessage(message::MessageHeader{0x200, kEndMessage, 0}, message::hostRouting(), false,
                       message::appendData());
}

void SpecialSkillControl::stepPlayerHook(float dt) {
  // A timer of 0 means nothing is pending. It counts down only while online and is set back to
  // exactly 0 after running out, so the hook is called once for each start.
  if (!isOnline() || playerHookTimer_ <= 0.0f) return;
  playerHookTimer_ -= dt;
  if (playerHookTimer_ <= 0.0f) {
    const ActorManager* manager = ActorManager::getInstance();
    if (ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr) player->hook214();
    playerHookTimer_ = 0.0f;
  }
}

}  // namespace vask

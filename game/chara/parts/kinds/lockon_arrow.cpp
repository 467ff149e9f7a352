/*
 * Floats a model about one unit from the player's character towards a target, spinning and bobbing
 * along that line. createLockonArrow starts the model load, query polls it and sets the starting
 * state, then execute moves the arrow and draw submits it. execute first puts the player's
 * position in position_, which search measures from, and later turns the same member into the
 * arrow's own place. search stores its choice through takeTarget, and execute tests that choice
 * again before using it. show_ and active_ gate drawing at once, while alpha_ follows alphaTarget_
 * in steps.
 */
#include "game/chara/parts/kinds/lockon_arrow.h"

#include <cmath>
#include <new>

#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_manager.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/enemy_side.h"
#include "game/resource/animated_model.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

using ovn::math::Vector4;

constexpr float kBobLimit = 0.1f;
constexpr float kBobSpeed = 0.5f;
constexpr float kOffsetY = 1.1f;
// Radians per second; the spin wraps once it reaches 3.14, by 6.28.
constexpr float kSpinSpeed = 4.0f;
constexpr float kSpinWrap = 3.14f;
constexpr float kSpinTurn = 6.28f;
constexpr float kFadeSpeed = 10.0f;
// The dot product of the player's forward direction and the direction to
// the target above which the target counts as in front.
constexpr float kInFront = 0.2f;
// Compared with a squared length: it stands for a distance of about 0.00035, below which the
// direction is not normalised.
constexpr float kTinyLengthSq = 1.1920929e-7f;
// The argument the arrow asks the exclusion from targeting with.
constexpr std::int32_t kArrowAsker = 4;
// The unit members the arrow picks first: character kind 605, preferred
// when of the enemy category with a variant of 200 or more.
constexpr std::int32_t kPickedKind = 605;
constexpr std::int32_t kPreferredVariant = 200;
// The player's flags that keep the arrow away.
constexpr std::uint32_t kPlayerBlocked3 = 0x4000000;
constexpr std::uint32_t kPlayerBlocked4 = 0x1000000;

const std::uint32_t kModelSwitch = ovn::crc32String("SET_model");

ActorBase* livePlayer() {
  const GameTask* game = GameTask::getInstance();
  return game ? static_cast<ActorBase*>(game->getPlayer()) : nullptr;
}

// Without a game task this is false for everyone, so callers that negate it then treat each actor
// as an opponent.
bool isOnPlayerTeam(const ActorBase& actor) {
  const GameTask* game = GameTask::getInstance();
  return game && game->isPlayerTeam(actor.getTeam());
}

// The player's character may show the arrow: not suspended, targetable,
// visible, not defeated, and without the two blocking flags.
bool playerShowsArrow(const ActorBase& player) {
  const std::uint32_t flags = player.getActorFlags();
  return !player.isSuspended() && player.isTargetable() && (flags & ActorBase::kActorControllable) &&
         !(flags & ActorBase::kActorDefeated) && !(player.getFlags3() & kPlayerBlocked3) &&
         !(player.getFlags4() & kPlayerBlocked4);
}

bool isPreferredMember(const ActorBase& actor) {
  std::int32_t variant = 0;
  return enemyVariant(&actor, variant) && (actor.getClassBits() & ActorBase::kClassEnemy) &&
         variant >= kPreferredVariant;
}

}  // namespace

LockonArrow* createLockonArrow(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  auto* arrow = new (LockonArrow::kTag) LockonArrow(parent);
  // The model is built in a tagged block, which is why the destructor calls ~AnimatedModel itself
  // and then releases the block. If the allocation fails, model_ stays null and query keeps
  // returning false.
  if (void* block = ovn::memory::allocate(sizeof(AnimatedModel), LockonArrow::kTag, 0)) {
    arrow->model_ = new (block) AnimatedModel(LockonArrow::kModelFlags);
    arrow->model_->loadModel(LockonArrow::kModelPath, 0);
  }
  return arrow;
}

LockonArrow::LockonArrow(ovn::TaskBase* parent) : TaskBase(parent, kTag, 0, 0) {}

LockonArrow::~LockonArrow() {
  if (model_) {
    model_->~AnimatedModel();
    ovn::memory::release(model_);
    model_ = nullptr;
  }
  target_.release();
}

ActorBase* LockonArrow::target() const { return target_.isAlive() ? target_.get<ActorBase>() : nullptr; }

bool LockonArrow::query() {
  // update returns true while the model is still loading, so the state below is set once, on the
  // first call that finds it done.
  if (!model_ || model_->update()) return false;
  position_ = Vector4{};
  angles_ = Vector4{};
  scale_ = Vector4{1.0f, 1.0f, 1.0f, 0.0f};
  offset_ = Vector4{0.0f, kOffsetY, 0.0f, 0.0f};
  bob_ = 0.0f;
  show_ = 0;
  alpha_ = 0.0f;
  ready_ = 1;
  appliedKind_ = -1;
  return true;
}

void LockonArrow::execute(float dt) {
  bob_ += bobSpeed_ * dt;
  // The sign of bobSpeed_ is the direction. At 0.095 going up, a dt of 0.016 gives 0.103, which is
  // clamped to 0.1 and turns the speed to -0.5. This runs before the early returns, so the bob
  // goes on while the arrow is hidden.
  if (bobSpeed_ > 0.0f) {
    bobSpeed_ = kBobSpeed;
    if (bob_ > kBobLimit) {
      bob_ = kBobLimit;
      bobSpeed_ = -kBobSpeed;
    }
  } else {
    bobSpeed_ = -kBobSpeed;
    if (bob_ < -kBobLimit) {
      bob_ = -kBobLimit;
      bobSpeed_ = kBobSpeed;
    }
  }
  searchTimer_ += dt;
  // The value 0 is the signal to search further down. With a dt of 0.03 the timer reads 0.03,
  // 0.06, 0.09 and then 0.12, which becomes 0, so one update in four searches. A wrap that falls
  // on an update returning early is not made up for; the next wrap searches.
  if (searchTimer_ > kSearchInterval) searchTimer_ = 0.0f;

  const BattleState* scene = BattleState::getInstance();
  ActorBase* player = livePlayer();
  if ((scene && scene->getHaltKind() != 0) || ActorManager::inEventMode() || !player || !playerShowsArrow(*player)) {
    // Returning here skips the fade step as well, so alpha_ keeps its value and the fade resumes
    // from it when the arrow comes back.
    show_ = 0;
    alphaTarget_ = 0.0f;
    return;
  }

  // Must come before search, which ranks candidates by their distance from position_; until this
  // line it still holds the arrow's place from the last update.
  position_ = player->getPosition();
  if (searchTimer_ == 0.0f) search(*player);

  ActorBase* aimed = target();
  if (!aimed || aimed->isSuspended() || !aimed->isActorActive() || aimed->hasActorFlag(ActorBase::kActorDefeated) ||
      aimed->getAreaId() != player->getAreaId() || aimed->isExcludedFromTargeting(kArrowAsker)) {
    show_ = 0;
    alphaTarget_ = 0.0f;
    // target_ keeps its handle, but draw needs active_, which takeTarget alone sets again. A
    // target that becomes valid once more is therefore drawn after the next successful search, not
    // at once.
    if (active_) {
      appliedKind_ = -1;
      active_ = 0;
    }
    return;
  }

  const Vector4& at = aimed->getPosition();
  Vector4 d{at.x - position_.x, at.y - position_.y, at.z - position_.z, 0.0f};
  const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
  const float length = std::sqrt(lengthSq);
  AnimatedModel* targetModel = aimed->getModel(-1);
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  const bool inView = targetModel && targetModel->model().isInView(render ? render->getCamera(0, -1) : nullptr);
  // Two distances keep the arrow from flickering at one limit. A target in view and in front at
  // 2.9 hides it, 3.2 leaves it hidden, and 3.6 clears hiddenNear_. That last update still hides,
  // so the arrow shows from the next one.
  if (!hiddenNear_) {
    const Vector4 forward = player->getForward();
    // A target exactly at the player's position gives 0 instead of a division by zero, and 0 does
    // not count as in front.
    const float facing =
        length > 0.0f ? (forward.x * d.x + forward.y * d.y + forward.z * d.z) / length : 0.0f;
    if (inView && length < kHideDistance && facing > kInFront) {
      hiddenNear_ = 1;
      show_ = 0;
      alphaTarget_ = 0.0f;
    } else {
      show_ = 1;
      alphaTarget_ = 1.0f;
    }
  } else {
    if (inView && length > kShowDistance) hiddenNear_ = 0;
    show_ = 0;
    alphaTarget_ = 0.0f;
  }

  if (lengthSq > kTinyLengthSq) d = Vector4{d.x / length, d.y / length, d.z / length, 0.0f};
  angles_ = d;
  ovn::math::directionToAngles(angles_);
  // d has unit length here unless the target is practically at the player, so the arrow stands 0.9
  // to 1.1 units along the line to the target.
  const float reach = bob_ + 1.0f;
  position_ = Vector4{position_.x + d.x * reach, position_.y + d.y * reach, position_.z + d.z * reach, position_.w};

  placeModel(dt);
  if (model_ && model_->isReady()) {
    model_->animate(dt);
    model_->computeJointMatrices();
    model_->postUpdate(0, dt, 0);
  }
  // appliedKind_ is -1 after a target was lost or before the first one, which matches no kind and
  // so forces the switch to be set again.
  if (targetKind_ != appliedKind_) {
    if (model_) model_->model().setVisibilitySwitch(kModelSwitch, false);
    appliedKind_ = targetKind_;
  }

  // At 10 per second a full fade takes 0.1 seconds; fmin and fmax stop a long step at the target
  // value.
  const float step = kFadeSpeed * dt;
  if (alpha_ < alphaTarget_) {
    alpha_ = std::fmin(alpha_ + step, alphaTarget_);
  } else {
    alpha_ = std::fmax(alpha_ - step, alphaTarget_);
  }
  if (model_) model_->setModelOpacity(alpha_);
}

void LockonArrow::placeModel(float dt) {
  offset_.y = kOffsetY;
  spin_ += kSpinSpeed * dt;
  // Keeps the spin roughly between -3.14 and 3.14: 3.12 plus 0.064 gives 3.184, which becomes
  // -3.096.
  if (spin_ >= kSpinWrap) spin_ -= kSpinTurn;
  // Replaces the roll that directionToAngles left in angles_, so the spin turns the arrow about
  // its pointing direction.
  angles_.z = spin_;
  if (!model_) return;
  ovn::math::Matrix4 world = ovn::math::makeRotationFromAngles(angles_);
  const float scales[3] = {scale_.x, scale_.y, scale_.z};
  // The first three rows are the model's own axes, so scaling a row stretches the model along that
  // axis; row 3 is the translation.
  for (int axis = 0; axis < 3; ++axis) {
    ovn::math::Vector4& row = world.row[axis];
    row = Vector4{row.x * scales[axis], row.y * scales[axis], row.z * scales[axis], row.w};
  }
  world.row[3] = Vector4{position_.x + offset_.x, position_.y + offset_.y, position_.z + offset_.z, 1.0f};
  model_->setWorldMatrix(world);
}

namespace {

float distanceSq(const ActorBase& actor, const Vector4& from) {
  const Vector4& at = actor.getPosition();
  const float dx = at.x - from.x;
  const float dy = at.y - from.y;
  const float dz = at.z - from.z;
  return dx * dx + dy * dy + dz * dz;
}

// The candidate that take accepts: one that prefer marks over any other,
// and of the same standing the strictly nearer to from (ties keep the
// earlier); null when take accepts none.
template <class Take, class Prefer>
ActorBase* pickTarget(const std::vector<ActorBase*>& candidates, const Vector4& from, Take take, Prefer prefer) {
  ActorBase* best = nullptr;
  bool bestPreferred = false;
  float bestDistance = 0.0f;
  for (ActorBase* candidate : candidates) {
    if (!take(*candidate)) continue;
    const bool preferred = prefer(*candidate);
    const float distance = distanceSq(*candidate, from);
    // With an unmarked candidate at squared distance 4, then preferred ones at 100 and 81, the
    // choice moves from 4 to 100 to 81: preference outranks distance.
    if (!best || (preferred && !bestPreferred) || (preferred == bestPreferred && distance < bestDistance)) {
      best = candidate;
      bestPreferred = preferred;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

void LockonArrow::takeTarget(ActorBase& target, std::int32_t kind) {
  target_.assign(target.getSelfHandle());
  targetKind_ = kind;
  if (!active_) appliedKind_ = -1;
  active_ = 1;
}

void LockonArrow::search(const ActorBase& player) {
  locked_ = 0;
  if (const auto* major = dynamic_cast<const ActorMajor*>(&player); major && major->hasLockOnTarget()) {
    // When the player reports a lock-on but no actor comes back, the search goes on to pick a
    // target itself.
    if (ActorBase* locked = major->getLockOnTarget()) {
      takeTarget(*locked, kLockOnTarget);
      locked_ = 1;
      return;
    }
  }
  if (!enemyManagerExists()) return;
  const auto opposing = [](const ActorBase& actor) { return !isOnPlayerTeam(actor); };
  const auto none = [](const ActorBase&) { return false; };

  // The battle units' kind-605 members, those of the enemy category with a
  // variant of 200 or more first; then the area's opponents, marked ones
  // first; then any unit member not on the player's team.
  candidates_.clear();
  // The list is kept for the last fallback below, which goes through the same members with a wider
  // test.
  enemyManagerCollectUnitMembers(candidates_);
  ActorBase* best = pickTarget(
      candidates_, position_,
      [](const ActorBase& actor) { return actor.getCharaId() == kPickedKind && !isOnPlayerTeam(actor); },
      &isPreferredMember);
  if (!best) {
    std::vector<ActorBase*> opponents;
    enemyManagerCollectOpponents(opponents, false);
    best = pickTarget(opponents, position_, [](const ActorBase&) { return true; },
                      [](const ActorBase& actor) { return actor.isMarked(); });
  }
  if (!best) best = pickTarget(candidates_, position_, opposing, none);
  // When nothing qualifies, target_ keeps the earlier actor, and execute's own tests decide
  // whether it may still be pointed at.
  if (best) takeTarget(*best, kPickedTarget);
}

void LockonArrow::draw(float) {
  if (!active_ || !show_ || !model_ || !model_->isReady()) return;
  const BattleState* scene = BattleState::getInstance();
  if (scene && !scene->isHudShown()) return;
  // Time has already been advanced in execute, so the model is drawn with a dt of 0.
  model_->draw(0.0f);
}

}  // namespace vask

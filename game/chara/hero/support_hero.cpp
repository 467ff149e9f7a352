/*
 * Picks an ally to perform a support skill, announces the summon by message and frames the pair
 * with its own camera. A request gathers candidates, rolls for a record and holds the chosen actor
 * in supporter_, which blocks further requests until release empties it. The summon goes out at
 * once or later through summonPending, and onSupporterArrived then plays the theme and starts the
 * camera or the slow motion. The per-frame update drives that camera first and then lets an idle
 * supporter go. Actors are held through weak handles, so each use tests that they are still alive.
 */
#include "game/chara/hero/support_hero.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/status/chara_status.h"
#include "game/database/hero_db.h"
#include "game/database/voice_data_db.h"
#include "game/net/net_task.h"
#include "game/sound/sound_stream.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// "Support" fields.
constexpr std::uint32_t kOwner = 8;
// These are byte offsets into a "Support" row. The searches read them through the table's
// accessors and supportType reads them from the raw record, so both must agree with the row
// layout.
constexpr std::uint32_t kLevel = 16;
constexpr std::uint32_t kChanceTable = 24;
constexpr std::uint32_t kFirstParameter = 40;
constexpr std::uint32_t kSecondParameter = 44;
constexpr std::uint32_t kType = 50;
// The summon's ground test and the camera's wall probes share this mask, so a change affects both.
constexpr std::uint16_t kSupportHeroGroundMask = 3;
constexpr std::int32_t kCategorySupport = 0x200;
constexpr std::int32_t kSupportControllerKind = 15;
// The summon point when the caller gives none.
const ovn::math::Vector4 kDefaultSummon{0.0f, 0.0f, 0.0f, 1.0f};
constexpr std::int32_t kThemePriority = 4;
constexpr std::int32_t kMessageSlowMotion = 74;
constexpr std::int32_t kSlowMotionKind = 4;
constexpr float kSlowMotionTime = 1.5f;
// The framing stands this far beside the pair's midpoint.
constexpr float kCameraSide = 5.0f;
constexpr float kSupportHeroZoomRate = 10.0f;  // per second
constexpr float kCameraProbeGap = 0.1f;
constexpr float kCameraOnBlend = 0.2f;
constexpr float kCameraFreezeBlend = 0.5f;
constexpr float kCameraOffBlend = 0.3f;
constexpr std::uint8_t kCameraDelayFrames = 2;

using ovn::math::Vector4;

bool isActiveOnField(const ActorBase& actor) { return actor.hasActorFlag(ActorBase::kActorActive); }

// An unknown record or a missing database gives type 0. That type starts neither the camera nor
// the slow motion, and chooseTheme groups it with types 3 and up.
std::int32_t supportType(std::int32_t recordId) {
  const HeroDB* db = HeroDB::getInstance();
  const std::uint8_t* record = db ? db->findSupport(recordId) : nullptr;
  std::int16_t type = 0;
  if (record) std::memcpy(&type, record + kType, sizeof(type));
  return type;
}

// Spine0's height above the actor's feet (0 without a model or the node).
float supportHeroChestHeight(ActorBase& actor) {
  // The name is hashed once, on the first call. The lookup starts from the actor's own position,
  // which makes the difference below 0 when no node is found.
  static const std::uint32_t spine = ovn::crc32String("Spine0");
  Vector4 node = actor.getPosition();
  getModelNodePosition(actor.getModel(-1), spine, node);
  return node.y - actor.getPosition().y;
}

// The horizontal unit direction from one point to another; (0, 0, 1) when
// they stand on one spot.
Vector4 flatDirection(const Vector4& from, const Vector4& to) {
  const float x = to.x - from.x;
  const float z = to.z - from.z;
  const float length = std::sqrt(x * x + z * z);
  // The negated test also catches a NaN length, which would pass a plain "less than" test and
  // spoil the division.
  if (!(length > 1e-6f)) return Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  return Vector4{x / length, 0.0f, z / length, 0.0f};
}

// The nearest hit point on the walls and ground between two points.
bool probe(const Vector4& from, const Vector4& to, Vector4& hit) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  jux::CollisionHitList hits;
  // Without a collision manager the way counts as clear, and hit keeps its old value whenever the
  // result is false.
  if (!collision || !collision->rayTestNearest(from, to, kSupportHeroGroundMask, nullptr, &hits) || hits.count() == 0) {
    return false;
  }
  hit = hits.at(0).position;
  return true;
}

}  // namespace

void* SupportHero::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "SupportHero", nullptr);
}

void SupportHero::operator delete(void* block) { ovn::memory::release(block); }

SupportHero::SupportHero(const ovn::WeakHandle& owner) {
  owner_.assign(owner);
  if (CameraController* cameras = CameraController::getInstance()) {
    cameras->createUnit(camera_, "SUPPORT", kCameraXsca, kCameraPriority, 0, 0);
  }
  candidates_.reserve(10);
}

SupportHero::~SupportHero() = default;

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

ActorBase* SupportHero::getSupporter() const {
  return supporter_.isAlive() ? supporter_.get<ActorBase>() : nullptr;
}

// Rebuilds the list from scratch for each request, because it holds plain actor pointers that may
// not outlive the call. Allies on the field come first, then the waiting support characters, which
// are still considered when there is no actor manager.
void SupportHero::buildCandidates() {
  candidates_.clear();
  const GameTask* game = GameTask::getInstance();
  const ActorBase* player = game && game->getPlayer() ? static_cast<const ActorBase*>(game->getPlayer()) : nullptr;
  const ActorManager* actors = ActorManager::getInstance();
  if (!player) return;
  if (actors) {
    const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
    for (std::int32_t i = 0; i < count; ++i) {
      ActorBase* hero = actors->getActor(ActorBase::kCategoryHero, i, true);
      // Leaves out the player, heroes already run by a support controller, and heroes that are
      // inactive or in another team or area.
      if (!hero || hero == player || hero->hasActorFlag(0x2000000) ||
          hero->getControllerKind() == kSupportControllerKind || !isActiveOnField(*hero) ||
          hero->getTeam() != player->getTeam() || hero->getAreaId() != player->getAreaId()) {
        continue;
      }
      candidates_.push({hero, 0, 0});
    }
  }
  for (const ovn::WeakHandle& handle : supportCharas_) {
    ActorBase* chara = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
    // The test is the reverse of the one above: a support character qualifies only while it is off
    // the field.
    if (!chara || isActiveOnField(*chara)) continue;
    bool known = false;
    // Compares character ids, not actors, so a character already fighting on the field cannot also
    // be called in. If both slots hold the same character, only slot 0 enters.
    for (const Candidate& c : candidates_) known |= c.actor->getCharaId() == chara->getCharaId();
    if (!known) candidates_.push({chara, 1, 0});
  }
}

// Walks the rows in table order and returns the first that fits the candidate and wins its chance
// roll. The result 0 means none, so the caller moves on to the next candidate.
std::int32_t SupportHero::findSupportRecord(const ActorBase& candidate, std::int32_t kind,
                                            std::int32_t argument) const {
  const HeroDB* db = HeroDB::getInstance();
  if (!db || kind < 0 || kind > 6) return 0;
  const std::int32_t type = kind + 1;
  std::int32_t parameter = 0;
  if (kind == 0) {
    const ActorBase* owner = owner_.isAlive() ? owner_.get<ActorBase>() : nullptr;
    // Only kind 0 uses the argument: it becomes a side for the owner's character, and a negative
    // side ends the search. For kind 1 the parameter stays 0, so its row must hold 0 at offset 40.
    parameter = db->getTriggerSkillSide(argument, owner ? owner->getCharaId() : 0);
    if (parameter < 0) return 0;
  }
  std::int32_t level = kDefaultLevel;
  if (ActorManager::getInstance()) {
    const CharaStatus* status = const_cast<ActorBase&>(candidate).getStatus();
    // A candidate without a status counts with level 30. The level limits the rows here and also
    // selects the chance below.
    level = status ? status->level() : kDefaultLevel;
  }
  const DbRecordTable& table = db->supportTable();
  for (std::int32_t r = 0; r < table.rows(); ++r) {
    if (parseCharaId(table.text(r, kOwner)) != candidate.getCharaId() || table.i32(r, kLevel) > level ||
        table.i16(r, kType) != type) {
      continue;
    }
    if ((type == 1 && table.i32(r, kSecondParameter) != parameter) ||
        (type == 2 && table.i32(r, kFirstParameter) != parameter)) {
      continue;
    }
    const char* chanceTable = table.text(r, kChanceTable);
    const float chance = chanceTable ? db->getSupportAdjust(chanceTable, level) : 0.0f;
    // A chance of 100 or more wins without a draw; 35 wins when the draw is below 35. A lost roll
    // goes on to the next fitting row, so two rows of 50 give 75 percent together.
    if (chance >= 100.0f || chance > ovn::randomFloatRange(0.0f, 100.0f)) return table.i32(r, 0);
  }
  return 0;
}

bool SupportHero::request(std::int32_t kind, bool deferred, std::int32_t argument) {
  const BattleState* scene = BattleState::getInstance();
  if (NetTask::isOnlineActive() || (scene && scene->isHolding()) || hasSupporter()) return false;
  buildCandidates();
  const std::int32_t count = static_cast<std::int32_t>(candidates_.count());
  if (count == 0) return false;
  // The walk begins after a random index and wraps, trying each candidate at most once. With 3
  // candidates and start 1 the order is 2, 0, 1.
  const std::int32_t start = ovn::randomRange(0, count - 1);
  for (std::int32_t step = 1; step <= count; ++step) {
    Candidate& candidate = candidates_[static_cast<std::uint32_t>((start + step) % count)];
    candidate.tried = 1;
    const std::int32_t record = findSupportRecord(*candidate.actor, kind, argument);
    if (record == 0) continue;
    // The supporter is set before the summon, because a refused summon undoes it through release.
    // The request still returns true then. A deferred choice holds the place too and blocks other
    // requests meanwhile.
    supporter_.assign(candidate.actor->getSelfHandle());
    supporterKind_ = static_cast<std::int32_t>(candidate.kind);
    idleTime_ = 0.0f;
    if (!deferred) {
      summon(record, candidate.actor->getNameHash(), candidate.actor->getCharaId(), nullptr);
    } else {
      pendingKind_ = kind;
      pendingHero_ = candidate.actor->getNameHash();
      pendingRecord_ = record;
      pendingChara_ = candidate.actor->getCharaId();
    }
    return true;
  }
  return false;
}

bool SupportHero::summonPending(const ovn::math::Vector4& position) {
  // The pending values are not cleared, so the getters still give the last deferred choice after
  // it was sent.
  summon(pendingRecord_, pendingHero_, pendingChara_, &position);
  return true;
}

// Prefers a row written for this supporter and this owner, and returns it without touching
// lastTheme_. Otherwise it takes the first fitting row that differs from the last one: with rows 4
// and 9 the calls give 4, 9, 4. If the last row is the only one that fits, the result is -1, which
// plays no lines, and the row is free again next time.
std::int32_t SupportHero::chooseTheme(std::int32_t recordId, std::int32_t supporterChara) {
  const VoiceDataDB* voices = VoiceDataDB::getInstance();
  const ActorBase* owner = owner_.isAlive() ? owner_.get<ActorBase>() : nullptr;
  if (!voices) return lastTheme_;
  const std::int32_t type = supportType(recordId);
  // Types 1 and 2 use the rows with value 0, all other types those with value 1.
  const std::int32_t flag = (type < 1 || type > 2) ? 1 : 0;
  std::int32_t firstOther = -1;
  bool any = false;
  for (std::int32_t row = 0; row < voices->supportCount(); ++row) {
    if (voices->supportValue(row, 0) != flag || voices->supportChara(row, 0) != supporterChara) continue;
    if (owner && voices->supportChara(row, 1) == owner->getCharaId()) return row;
    any = true;
    if (firstOther < 0 && row != lastTheme_) firstOther = row;
  }
  if (!any) return lastTheme_;
  lastTheme_ = firstOther;
  return firstOther;
}

void SupportHero::summon(std::int32_t recordId, std::uint32_t supporterName, std::int32_t supporterChara,
                         const ovn::math::Vector4* position) {
  const ActorBase* owner = owner_.isAlive() ? owner_.get<ActorBase>() : nullptr;
  // Both refusals in this method release the supporter. Otherwise hasSupporter would stay true for
  // a summon that was not sent, and new requests would fail.
  if (!owner) {
    release();
    return;
  }
  if (owner->hasActorFlag(ActorBase::kActorAirborne)) {
    // No support high in the air: the ground must be within reach below.
    jux::CollisionManager* collision = jux::CollisionManager::instance_;
    const ovn::math::Vector4& from = owner->getPosition();
    const ovn::math::Vector4 to{from.x, from.y - kSummonMaxHeight, from.z, from.w};
    jux::CollisionHitList hits;
    // An airborne owner is also refused when there is no collision manager, since the ground
    // cannot be confirmed.
    if (!collision || !collision->rayTestNearest(from, to, kSupportHeroGroundMask, nullptr, &hits)) {
      release();
      return;
    }
  }
  // The theme is chosen only after the refusals, so a refused summon leaves lastTheme_ as it was.
  const std::int32_t theme = chooseTheme(recordId, supporterChara);
  message::appendData data;
  data.pushId(owner->getNameHash());
  data.pushInt(recordId);
  data.pushId(supporterName);
  data.intsB.push(theme);
  // The order of the pushes is the message's layout, so the receiver must change along with it.
  data.pushVector(position ? *position : kDefaultSummon);
  message::sendMessageCopy({kCategorySupport, kMessageSummon, -1}, data);
}

void SupportHero::onSupporterArrived(std::int32_t recordId, std::int32_t themeRow) {
  const VoiceDataDB* voices = VoiceDataDB::getInstance();
  SoundStream* stream = SoundStream::getInstance();
  const char* first = themeRow >= 0 && voices ? voices->supportCue(themeRow, 0) : nullptr;
  if (first && stream && !stream->isVoiceBusy(kThemePriority)) {
    const std::int32_t line = stream->playVoiceWithPriority(first, kThemePriority, 0.0f, 0);
    const char* second = voices->supportCue(themeRow, 1);
    // The second line is queued behind the first by its id, so it is skipped when the first did
    // not start (id 0).
    if (line != 0 && second) {
      stream->playVoiceWithPriority(second, SoundStream::kVoiceFollowUp | kThemePriority, 0.0f, line);
    }
  }

  const std::int32_t type = supportType(recordId);
  if (type == 1) {
    if (!hasSupporter()) return;
    if (const CameraController* cameras = CameraController::getInstance()) {
      // The unit starts from the present view, so switching it on does not jump before the pair is
      // framed.
      setCameraUnitEye(camera_, cameras->getViewEye(0));
      setCameraUnitTargetPosition(camera_, cameras->getViewTarget(0));
    }
    activateCameraUnit(camera_, true, kCameraOnBlend);
    cameraDelay_ = kCameraDelayFrames;
    cameraFrozen_ = 0;
  } else if (type >= 3 && type <= 7) {
    message::appendData data;
    data.pushInt(kSlowMotionKind);
    data.pushFloat(currentCameraParameters().deadSlowMotion);
    data.pushFloat(kSlowMotionTime);
    message::postMessageWithData({1, kMessageSlowMotion, -1}, data);
  }
}

// Runs only while the support unit is active. With the delay at 2, the first frame follows the
// living pair and the second stores their positions and freezes them. Later frames use the stored
// positions, even if the supporter has gone. The camera ends when the owner leaves its action
// class.
void SupportHero::stepCamera(float dt) {
  if (!isCameraUnitActive(camera_)) return;
  const ActorBase* owner = owner_.isAlive() ? owner_.get<ActorBase>() : nullptr;
  if (owner && owner->getActionMode() != kCameraActionClass) {
    switchCameraOff();
    return;
  }
  if (cameraDelay_ != 0) {
    const std::uint8_t was = cameraDelay_--;
    if (was == 1 || was >= 129) {
      // The pair is framed where it stood when the support began.
      cameraDelay_ = 0;
      ActorBase* supporter = getSupporter();
      ActorBase* self = owner_.isAlive() ? owner_.get<ActorBase>() : nullptr;
      if (!supporter || !self) {
        switchCameraOff();
        return;
      }
      supporterPosition_ = supporter->getPosition();
      ownerPosition_ = self->getPosition();
      supporterChestHeight_ = supportHeroChestHeight(*supporter);
      ownerChestHeight_ = supportHeroChestHeight(*self);
      cameraFrozen_ = 1;
      // With dt 0 the zoom does not move; the call only places the camera at the frozen spot. It
      // may switch the unit off, hence the test before the blend.
      frameCamera(0.0f, 1.0f);
      if (!isCameraUnitActive(camera_)) return;
      startCameraUnitBlend(camera_, kCameraFreezeBlend);
    }
  }
  frameCamera(dt, 1.3f);
}

void SupportHero::frameCamera(float dt, float zoomTarget) {
  const ActorBase* owner = owner_.isAlive() ? owner_.get<ActorBase>() : nullptr;
  const ActorBase* supporter = getSupporter();
  // Live framing needs both actors, because their positions are read below; frozen framing needs
  // neither.
  if (!cameraFrozen_ && (!owner || !supporter)) {
    switchCameraOff();
    return;
  }
  const Vector4 h = cameraFrozen_ ? supporterPosition_ : supporter->getPosition();
  const Vector4 o = cameraFrozen_ ? ownerPosition_ : owner->getPosition();
  const Vector4 e = flatDirection(o, h);
  const Vector4 m{(o.x + h.x) * 0.5f, 0.0f, (o.z + h.z) * 0.5f, 0.0f};
  // A horizontal normal to the line from owner to supporter, turned to the side the owner faces.
  // For an owner at (0, 0, 0) facing +z and a supporter at (4, 0, 0), the midpoint is x 2 and the
  // normal is +z.
  Vector4 n{-e.z, 0.0f, e.x, 0.0f};
  if (owner) {
    const Vector4 facing = owner->getForward();
    if (n.x * facing.x + n.z * facing.z < 0.0f) n = Vector4{-n.x, 0.0f, -n.z, 0.0f};
  }
  // The look-at point lies 5 in front of the pair, and a leads from it back to the midpoint. In
  // the same example it is at z 5; with distance 8 * 1.3 = 10.4 the eye lands at z -5.4, looking
  // across the pair.
  const Vector4 q{m.x + kCameraSide * n.x, o.y + supporterChestHeight_, m.z + kCameraSide * n.z, 0.0f};
  const Vector4 a = flatDirection(q, m);

  const float step = kSupportHeroZoomRate * dt;
  // Eases from either side without overshooting. From 1.2 a frame of 1/60 s would add 0.167, so
  // min stops it at 1.3.
  if (cameraZoom_ < zoomTarget) {
    cameraZoom_ = std::min(cameraZoom_ + step, zoomTarget);
  } else {
    cameraZoom_ = std::max(cameraZoom_ - step, zoomTarget);
  }
  const float distance = cameraDistance_ * cameraZoom_;
  Vector4 eye{q.x + a.x * distance, q.y + a.y * distance + eyeRaise_, q.z + a.z * distance, 0.0f};
  Vector4 target{q.x, q.y + targetRaise_, q.z, 0.0f};

  // Keep walls out from between the eye and what it looks at.
  Vector4 hit;
  // Since a points from the target to the eye, adding it moves the target off the wall towards the
  // eye, and subtracting it below moves the eye towards the target. The second probe starts from
  // the corrected target.
  if (probe(eye, target, hit)) target = Vector4{hit.x + a.x * kCameraProbeGap, hit.y, hit.z + a.z * kCameraProbeGap, 0.0f};
  if (probe(target, eye, hit)) eye = Vector4{hit.x - a.x * kCameraProbeGap, hit.y, hit.z - a.z * kCameraProbeGap, 0.0f};

  const float dx = target.x - eye.x;
  const float dy = target.y - eye.y;
  const float dz = target.z - eye.z;
  // Walls may shorten the view to half the wanted distance, 5.2 at zoom 1.3. At or below that the
  // support camera gives up.
  const float least = distance * 0.5f;
  if (dx * dx + dy * dy + dz * dz > least * least) {
    setCameraUnitEye(camera_, eye);
    setCameraUnitTargetPosition(camera_, target);
  } else {
    switchCameraOff();
  }
}

// Does nothing when the unit is already off, so callers need not check. The owner's camera is
// reset and given the blend first; the support unit then drops out without a blend of its own.
// Without an owner only the unit is switched off.
void SupportHero::switchCameraOff() {
  if (!isCameraUnitActive(camera_)) return;
  if (const ActorBase* owner = owner_.isAlive() ? owner_.get<ActorBase>() : nullptr) {
    const CameraUnitPtr& own = owner->getCameraUnit();
    setCameraUnitManual(own, false);
    resetCameraUnitAngle(own);
    startCameraUnitBlend(own, kCameraOffBlend);
    endCameraUnitFov(own, kCameraOffBlend, 0);
  }
  activateCameraUnit(camera_, false, 0.0f);
}

void SupportHero::update(float dt) {
  // The camera runs before the supporter is tested, because it must still be able to end after the
  // supporter is gone.
  stepCamera(dt);
  const ActorBase* supporter = getSupporter();
  if (!supporter) return;
  const ControllerBase* controller = supporter->getController();
  // The idle time must be unbroken: one active frame sets it back to 0. A chosen character still
  // off the field counts as idle, so it has 2 s to appear.
  if (!isActiveOnField(*supporter) || supporter->isActorSuspended() || (controller && controller->isAutonomous())) {
    idleTime_ += dt;
    if (idleTime_ >= kIdleRelease) release();
  } else {
    idleTime_ = 0.0f;
  }
}

// Frees the place for the next request. The camera is left alone and goes on from its frozen
// positions until stepCamera ends it.
void SupportHero::release() {
  supporter_.release();
  supporterKind_ = 0;
  idleTime_ = 0.0f;
}

}  // namespace vask

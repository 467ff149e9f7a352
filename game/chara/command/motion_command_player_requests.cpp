// MotionCommandPlayer: the sound and effect requests of a step, executed
// after it (postStep), and the effect keys the running list started.
#include <cstring>

#include "engine/app/motion_command_container.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/chara/command/motion_command_player.h"
#include "game/resource/effect_file_container.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

constexpr std::uint32_t kMotionPlayerRequestsEffectHidden = 0x2;  // flag 2 of an owner's key
constexpr std::uint32_t kPlayFlagAreaJump = 0x1;

// The queues start with room for 10 records.
constexpr std::uint32_t kFirstQueueCapacity = 10;

// Masking to the low five bits keeps the shift defined for any input: 3 gives 0x8, 33 wraps to bit
// 1 and -1 to bit 31.
std::uint32_t userBit(std::int32_t bit) { return 1u << (static_cast<std::uint32_t>(bit) & 31u); }

}  // namespace

MotionSoundRequest* MotionCommandPlayer::newSoundRequest() {
  // The queue's records are reused from step to step, so the record is put back to its defaults
  // and the caller sets just the fields that differ.
  MotionSoundRequest* request = nextQueueRecord(soundQueue_, soundUsed_, kFirstQueueCapacity);
  *request = MotionSoundRequest{};
  return request;
}

MotionEffectRequest* MotionCommandPlayer::newEffectRequest() {
  MotionEffectRequest* request = nextQueueRecord(effectQueue_, effectUsed_, kFirstQueueCapacity);
  request->clear();
  return request;
}

// Runs the delayed stop first, so a delay key asked for again in this step is played after its old
// stop instead of being ended by it. The timer counts in scaled time: at a speed scale of 0.5, a
// dt of 0.1 takes off 0.05.
void MotionCommandPlayer::postStep(float dt) {
  if (delayedStopTimer_ > 0.0f) {
    delayedStopTimer_ -= dt * speedScale();
    if (delayedStopTimer_ <= 0.0f) {
      delayedStopTimer_ = 0.0f;
      for (std::int32_t key : kDelayEffectKeys) stopOwnerEffectKey(owner(), key, 1);
    }
  }
  runEffectRequests();
  runSoundRequests();
}

void MotionCommandPlayer::runEffectRequests() {
  ActorBase* actor = owner();
  // First pass: folds the requests on one key into a single request, issued at the place of the
  // first one that opens it. Resident, stop and time factor requests cannot open a merge and are
  // left for the second pass. Without an owner neither pass runs.
  for (std::int32_t i = 0; actor && i < effectUsed_; ++i) {
    MotionEffectRequest& opening = effectQueue_[static_cast<std::uint32_t>(i)];
    std::uint8_t mask = 0;
    switch (opening.kind) {
      case MotionEffectRequest::kPlay:
        mask = EffectRequest::kRequestPlay;
        break;
      case MotionEffectRequest::kSpeed:
        mask = EffectRequest::kRequestApplySpeed;
        break;
      case MotionEffectRequest::kForward:
        mask = 0x4;
        break;
      case MotionEffectRequest::kUserBit:
      case MotionEffectRequest::kUserBitMask:
        mask = EffectRequest::kRequestApplyUserBits;
        break;
      default:
        continue;
    }
    // Set when an earlier opening request already took this one in, so it must not go out twice.
    if (opening.handled) continue;
    opening.handled = 1;
    EffectRequest merged = opening.request;
    // attach means two things here: a bit number for kUserBit, a ready mask for kUserBitMask. With
    // attach 3 the first adds 0x8 and the second 0x3, so both on one key give 0xB.
    if (opening.kind == MotionEffectRequest::kUserBit) merged.userBits |= userBit(opening.request.attach);
    if (opening.kind == MotionEffectRequest::kUserBitMask) {
      merged.userBits |= static_cast<std::uint32_t>(opening.request.attach);
    }
    // A tracked key is ended by stopEffects; an untracked one is left running by it.
    if (opening.kind == MotionEffectRequest::kPlay && !opening.keepUntracked) {
      addStartedKey(static_cast<std::int32_t>(opening.request.key));
    }
    // Later records are applied in queue order, so the last value wins while the user bits add up.
    // A play with speed 1 followed by a speed request of 0.5 becomes one request with both flags
    // and speed 0.5; in the reverse order the play's speed stands.
    for (std::int32_t j = i + 1; j < effectUsed_; ++j) {
      MotionEffectRequest& later = effectQueue_[static_cast<std::uint32_t>(j)];
      if (later.handled || later.request.key != merged.key) continue;
      later.handled = 1;
      const EffectRequest& r = later.request;
      switch (later.kind) {
        case MotionEffectRequest::kPlay:
          mask |= EffectRequest::kRequestPlay;
          merged.joint = r.joint;
          merged.part = r.part;
          merged.value = r.value;
          merged.direction = r.direction;
          merged.offset = r.offset;
          merged.attach = r.attach;
          merged.speed = r.speed;
          if (!later.keepUntracked) addStartedKey(static_cast<std::int32_t>(r.key));
          break;
        case MotionEffectRequest::kSpeed:
          mask |= EffectRequest::kRequestApplySpeed;
          merged.speed = r.speed;
          break;
        case MotionEffectRequest::kForward:
          mask |= 0x4;
          merged.advance = r.advance;
          break;
        case MotionEffectRequest::kUserBit:
          mask |= EffectRequest::kRequestApplyUserBits;
          merged.userBits |= userBit(r.attach);
          break;
        case MotionEffectRequest::kUserBitMask:
          mask |= EffectRequest::kRequestApplyUserBits;
          merged.userBits |= static_cast<std::uint32_t>(r.attach);
          break;
        default:
          // A resident play, a stop or a time factor of a key played here
          // in the same step is dropped.
          break;
      }
    }
    // The mask tells which parts of the merged request count, since the other fields hold only
    // what the opening record carried.
    merged.requestFlags = mask;
    actor->playAttachedEffect(merged);
  }

  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // Second pass: what the merge did not take in, in queue order. These requests run after all
  // merged ones, whatever their place in the queue.
  for (std::int32_t i = 0; actor && i < effectUsed_; ++i) {
    MotionEffectRequest& request = effectQueue_[static_cast<std::uint32_t>(i)];
    if (request.handled) continue;
    const EffectRequest& r = request.request;
    const auto key = static_cast<std::int32_t>(r.key);
    switch (request.kind) {
      case MotionEffectRequest::kResident:
        // The key is tracked only if the resident effect really started.
        if (playResidentEffect(*actor, r.effect, key) && !request.keepUntracked) addStartedKey(key);
        break;
      case MotionEffectRequest::kStop:
        stopOwnerEffectKey(actor, key, r.attach);
        break;
      case MotionEffectRequest::kTimeFactor:
        if (effects) effects->setSpeedFactor(actor->effectOwner(), key, r.speed);
        break;
      default:
        break;
    }
  }
  // Also done when there is no owner: the requests are then dropped, not carried over to the next
  // step.
  for (std::int32_t i = 0; i < effectUsed_; ++i) effectQueue_[static_cast<std::uint32_t>(i)].clear();
  effectUsed_ = 0;
}

void MotionCommandPlayer::runSoundRequests() {
  ActorBase* actor = owner();
  const GameTask* game = GameTask::getInstance();
  const bool isPlayer = actor && game && game->isPlayer(actor);
  for (std::int32_t i = 0; actor && i < soundUsed_; ++i) {
    const MotionSoundRequest& request = soundQueue_[static_cast<std::uint32_t>(i)];
    // A name index takes precedence over cueName, and the cue id is used only when neither gives a
    // name.
    const char* name = request.cueNameIndex >= 0 ? nameAt(request.cueNameIndex) : request.cueName;
    // A cue of the file that is gone by now plays nothing (not cue 0).
    if (request.cueNameIndex >= 0 && !name) continue;
    if (request.atPosition) {
      actor->playVoice(request.bank, name, &request.position, 1.0f, 0);
    } else if (!name) {
      actor->playSound(request.bank, static_cast<std::uint32_t>(request.cue), nullptr, 1.0f, 0);
    } else {
      // The flag needs a player as owner and AREA_JUMP anywhere in the cue name; sounds at a
      // position get 0 instead.
      const std::uint32_t flags = isPlayer && std::strstr(name, "AREA_JUMP") ? kPlayFlagAreaJump : 0;
      actor->playVoice(request.bank, name, nullptr, 1.0f, flags);
    }
  }
  for (std::int32_t i = 0; i < soundUsed_; ++i) soundQueue_[static_cast<std::uint32_t>(i)] = MotionSoundRequest{};
  soundUsed_ = 0;
}

void MotionCommandPlayer::addStartedKey(std::int32_t key) {
  if (key == 0) return;
  ActorBase* actor = owner();
  // Clears the hidden flag before the duplicate check, so a key that is already tracked but was
  // hidden loses the flag too when played again.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance(); effects && actor) {
    effects->clearFlags(actor->effectOwner(), key, kMotionPlayerRequestsEffectHidden);
  }
  // Keeps each key in the list once, so stopEffects handles it once.
  for (std::int32_t started : startedKeys_) {
    if (started == key) return;
  }
  startedKeys_.push(key);
}

// Ends what the list started. A delay key only arms the timer unless immediate is set; postStep
// later stops the whole kDelayEffectKeys set with mode 1, so stopMode does not reach those keys.
void MotionCommandPlayer::stopEffects(std::int32_t stopMode, bool immediate) {
  for (std::int32_t key : startedKeys_) {
    if (isDelayEffectKey(key) && !immediate) {
      delayedStopTimer_ = kDelayedStopTime;
    } else {
      stopOwnerEffectKey(owner(), key, stopMode);
    }
  }
  // The keys are forgotten at once, even those still waiting for their delayed stop, which from
  // here on depends on the timer alone.
  startedKeys_.clear();
}

}  // namespace vask

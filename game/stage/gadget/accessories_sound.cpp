/*
 * Plays one cue for a point, line or box of the stage, either as a sound effect through handle_ or
 * as a stream through the sub-BGM and BGM calls. query moves the points into world space once;
 * after that execute checks the scene, camera and area each frame and passes on to
 * updateSoundEffect, updateStream or stopSound. playing_ records that a start was made, so sounds
 * begin and end on changes and not every frame. Messages mostly act through muted_, which makes
 * isAudible false.
 */
#include "game/stage/gadget/accessories_sound.h"

#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

namespace {

struct NameEntry {
  std::uint32_t nameId;
  std::int32_t value;
};
const NameEntry kCategories[] = {{ovn::crc32String("SE"), Accessories_Sound::kCategorySe},
                                 {ovn::crc32String("ENVIRONMENT"), Accessories_Sound::kCategoryEnvironment},
                                 {ovn::crc32String("BGM"), Accessories_Sound::kCategoryBgm}};
const NameEntry kShapes[] = {{ovn::crc32String("POINT"), Accessories_Sound::kShapePoint},
                             {ovn::crc32String("LINE"), Accessories_Sound::kShapeLine},
                             {ovn::crc32String("BOX"), Accessories_Sound::kShapeBox}};
const std::uint32_t kStreamId = ovn::crc32String("STREAM");

// The value of the entry of nameId; fallback when none has it.
template <std::size_t N>
std::int32_t lookUp(const NameEntry (&table)[N], std::uint32_t nameId, std::int32_t fallback) {
  // Names are compared by hash. Text that matches no entry takes the fallback, which readRecord
  // sets to a sound effect for the category and a point for the shape.
  for (const NameEntry& entry : table) {
    if (entry.nameId == nameId) return entry.value;
  }
  return fallback;
}

ovn::math::Vector4 applyTransform(const ovn::math::Vector4& p, const ovn::math::Matrix4& m) {
  // The fourth component is 1 so that the matrix's translation applies, and is put back to 0
  // afterwards, as in the points placePoints writes.
  ovn::math::Vector4 world = ovn::math::transform({p.x, p.y, p.z, 1.0f}, m);
  world.w = 0.0f;
  return world;
}

float distance3(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  return ovn::math::vectorLength3(ovn::math::subtract(a, b));
}

const PlayerActor* player() {
  const GameTask* game = GameTask::getInstance();
  return game ? game->getPlayer() : nullptr;
}

// A battle or the home base runs (its scene task is active).
bool isSceneRunning() {
  const BattleState* battle = BattleState::getInstance();
  return (battle && battle->getTask().hasFlags(ovn::TaskBase::kFlagActive)) || GameTask::isBasecampActive();
}

}  // namespace

Accessories_Sound::Accessories_Sound(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                     std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : AccessoryGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  points_.reserve(8);
  readRecord(record);
}

Accessories_Sound::~Accessories_Sound() {
  handle_.release();
  subscription_.reset();
}

void Accessories_Sound::readRecord(const std::uint8_t* record) {
  readRecordHead(record);
  if (!record) return;
  const auto text = [record](std::uint32_t offset) {
    const char* value = gadgetRecordText(record, offset);
    return value ? value : "";
  };
  label_.assignCStr(text(64));
  labelId_ = label_.c_str()[0] ? ovn::crc32String(label_.c_str()) : 0;
  streamed_ = ovn::crc32String(text(80)) == kStreamId ? 1 : 0;
  category_ = lookUp(kCategories, ovn::crc32String(text(88)), kCategorySe);
  shape_ = lookUp(kShapes, ovn::crc32String(text(96)), kShapePoint);
  cueName_.assignCStr(text(104));
  cueId_ = ovn::crc32String(cueName_.c_str());
  // The cue id doubles as the placement value, by which updateStream asks the gadget manager about
  // other gadgets.
  placementValue_ = static_cast<std::int32_t>(cueId_);
  // The record holds a percentage: 80 becomes 0.8.
  volume_ = gadgetRecordValue<float>(record, 120) * 0.01f;
  auxText_.assignCStr(text(128));
  playAtStart_ = gadgetRecordValue<std::uint8_t>(record, 136);
  bgmValue_ = ovn::math::truncateSaturated(gadgetRecordValue<float>(record, 140));
  fadeIn_ = gadgetRecordValue<float>(record, 144);
  fadeOut_ = gadgetRecordValue<float>(record, 148);
  bgmFlag_ = gadgetRecordValue<std::uint8_t>(record, 152);
  std::uint32_t count = gadgetRecordValue<std::uint32_t>(record, 156);
  const auto* elements = gadgetRecordValue<const std::uint8_t*>(record, 160);
  // A count without an array is ignored, so the loop never reads through null.
  if (!elements) count = 0;
  for (std::uint32_t i = 0; i < count; ++i) points_.push(gadgetRecordValue<ovn::math::Vector4>(elements, i * 16));
}

bool Accessories_Sound::query() {
  if (!setupDone_) {
    if (!AccessoryGadgetBase::query()) return false;
    setUpPlacement();
    // This start value matters for boxes. For points and lines, execute overwrites enabled_ from
    // the camera test.
    enabled_ = playAtStart_ && !hiddenAtStart_ ? 1 : 0;
    // Has to follow setUpPlacement, whose position it uses, and run once only: line points are
    // rewritten in place, so a second pass would transform them twice.
    placePoints();
    setupDone_ = 1;
  }
  return true;
}

void Accessories_Sound::placePoints() {
  if (shape_ == kShapeBox) {
    // The box is its four corners alone; line points a box record carries
    // would bend its outline. They stand around the placed (world)
    // position, as the height test does: the group's transform is in it
    // already.
    points_.clear();
    appendFootprintCorners(points_);
    return;
  }
  const ovn::math::Vector4 origin = applyTransform(initialPosition_, parentTransform_);
  const ovn::math::Matrix4 rotation = rotationMatrixInOrder(getRotation(), rotationOrder_);
  // Scale comes first, then rotation, then the move to the origin. With scale 2, no turn and
  // origin (10, 0, 5), the point (1, 0, 0) lands at (12, 0, 5).
  for (ovn::math::Vector4& p : points_) {
    const ovn::math::Vector4 scaled{p.x * scale_.x, p.y * scale_.y, p.z * scale_.z, 0.0f};
    const ovn::math::Vector4 turned = ovn::math::transform3x3(scaled, rotation);
    p = {origin.x + turned.x, origin.y + turned.y, origin.z + turned.z, 0.0f};
  }
}

bool Accessories_Sound::isAudible() const {
  const PlayerActor* actor = player();
  if (!actor || muted_) return false;
  // Points and lines have no player test here; their reach is decided by the camera test in
  // execute.
  if (shape_ != kShapeBox) return true;
  return isInBox(points_, actor->getPlayerPosition());
}

// Takes the closest candidate over all segments: the foot of p on the segment in the horizontal
// plane, or else the nearer end. Fewer than two points form no segment and give the zero vector.
ovn::math::Vector4 Accessories_Sound::nearestLinePoint(const ovn::math::Vector4& p) const {
  if (points_.count() < 2) return {};
  ovn::math::Vector4 best{};
  float bestDistance = 1e16f;
  for (std::uint32_t i = 0; i + 1 < points_.count(); ++i) {
    const ovn::math::Vector4& a = points_[i];
    const ovn::math::Vector4& b = points_[i + 1];
    const ovn::math::Vector4 d = ovn::math::subtract(b, a);
    // Only the signs matter: they differ when p lies between the two ends along the segment. For a
    // = (0, 0, 0), b = (10, 0, 0) and p = (4, 0, 3), the first is false and the second true. At x
    // = 12 both are false, and the nearer end, b, is taken.
    const bool besideA = ovn::math::dot3Scalar(d, ovn::math::normalize3(ovn::math::subtract(a, p))) > 0.0f;
    const bool besideB = ovn::math::dot3Scalar(d, ovn::math::normalize3(ovn::math::subtract(b, p))) > 0.0f;
    const float flat = d.x * d.x + d.z * d.z;
    ovn::math::Vector4 candidate;
    if (besideA != besideB && flat > 0.0f) {
      // In the same example t = 4 * 10 / 100 = 0.4, so the foot is at x = 4, z = 0. It takes p's
      // own height, so its distance to p is purely horizontal.
      const float t = ((p.x - a.x) * d.x + (p.z - a.z) * d.z) / flat;
      candidate = {a.x + t * d.x, p.y, a.z + t * d.z, 0.0f};
    } else {
      // A vertical segment has no foot in the horizontal plane: its nearer
      // end stands for it.
      candidate = distance3(a, p) <= distance3(b, p) ? a : b;
    }
    const float distance = distance3(candidate, p);
    // The strict comparison keeps the earlier segment's candidate on a tie.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
  return best;
}

void Accessories_Sound::execute(float dt) {
  // Returns without stopping anything, so a cue that already plays is left as it is.
  if (!player() || !isSceneRunning() || cueId_ == 0) return;
  if (shape_ != kShapeBox) {
    // For points and lines enabled_ is recomputed from the camera each frame, so a value set
    // elsewhere does not last. A box keeps what it was given.
    updateOutOfAreaByCamera();
    enabled_ = outOfArea_ ? 0 : 1;
  }
  if (!enabled_ || !areaActive_ || suspended_) {
    stopSound();
    return;
  }
  AccessoryGadgetBase::execute(dt);
  if (streamed_) {
    updateStream();
  } else {
    updateSoundEffect();
  }
}

void Accessories_Sound::fadeOutHandle() {
  handle_.fade(fadeOut_, volume_, 0.0f);
  // The stop gets the same time as the fade. Clearing playing_ marks the fade as begun, while the
  // handle can still be active.
  handle_.stop(fadeOut_, false);
  playing_ = 0;
}

void Accessories_Sound::updateSoundEffect() {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return;
  const bool audible = isAudible();
  if (handle_.isActive()) {
    // Without the playing_ test, the fade would start again on each frame that the handle stays
    // active. A player who returns during the fade gets a new start only once the handle is
    // inactive.
    if (!audible && playing_) fadeOutHandle();
    return;
  }
  if (!audible) return;
  switch (shape_) {
    case kShapeLine:
      // A line without points has no points_[0] to start from, so it is marked as playing with no
      // sound made.
      if (points_.count() == 0) {
        playing_ = 1;
        return;
      }
      sound->playStageSeById(handle_, cueId_, &points_[0].x, 0, 1.0f);
      // The sound starts at the first point and is then given the whole line.
      handle_.setPositions(points_);
      break;
    case kShapeBox:
      sound->playStageSeById(handle_, cueId_, nullptr, 0, volume_);
      break;
    default: {
      const ovn::math::Vector4 at = getPosition();
      sound->playStageSeById(handle_, cueId_, &at.x, 0, volume_);
      break;
    }
  }
  // All shapes share this fade from silence to volume_, which is why the line may start with a
  // plain 1.0.
  handle_.fade(fadeIn_, 0.0f, volume_);
  playing_ = 1;
}

void Accessories_Sound::updateStream() {
  SoundStream* stream = SoundStream::getInstance();
  if (!stream) return;
  const char* cue = cueName_.c_str();
  if (!isAudible()) {
    if (!playing_) return;
    if (category_ == kCategoryEnvironment) {
      if (stream->isSubBgmPlaying(cue)) stream->stopSubBgm(cue, kEnvironmentSlot, fadeOut_, false);
    } else {
      const GadgetManager* manager = GadgetManager::getInstance();
      // The BGM is left running when the manager reports another gadget for the same cue id and
      // label, so moving between two such gadgets does not cut it. Without a manager it is
      // stopped.
      if (!manager || !manager->hasOtherTypedGadget(placementValue_, label_.c_str())) {
        stopBgmByName(cue, -1.0f, 0);
      }
    }
    // Cleared even if the BGM was left running, so this gadget asks for it again when it is next
    // audible.
    playing_ = 0;
    return;
  }
  // A stream is set up once per audible spell; nothing below is refreshed while it plays.
  if (playing_) return;
  if (category_ == kCategoryEnvironment) {
    switch (shape_) {
      case kShapePoint:
        if (cue[0]) {
          const ovn::math::Vector4 at = getPosition();
          stream->playSubBgm(cue, kEnvironmentSlot, fadeIn_, volume_, 0.0f, true, &at.x);
        }
        break;
      case kShapeLine:
        if (cue[0]) {
          // The nearest point is worked out from where the player stands at the start. The player
          // is known to exist, since isAudible returned true.
          const ovn::math::Vector4 at = nearestLinePoint(player()->getPlayerPosition());
          stream->playSubBgm(cue, kEnvironmentSlot, fadeIn_, volume_, 0.0f, true, &at.x);
        }
        break;
      case kShapeBox:
        // A box has no single source, so its stream is started without a position.
        if (cue[0]) stream->playSubBgm(cue, kEnvironmentSlot, fadeIn_, volume_, 0.0f, false);
        break;
      default:
        break;
    }
    // Set even for an empty cue name, so it is not tried again each frame.
    playing_ = 1;
    return;
  }
  playBgm(cue, bgmValue_, 0, bgmFlag_, fadeIn_, fadeOut_, volume_, 0);
  playing_ = 1;
}

void Accessories_Sound::stopSound() {
  if (!streamed_) {
    if (SoundManager::getInstance() && handle_.isActive()) fadeOutHandle();
    return;
  }
  const char* cue = cueName_.c_str();
  if (category_ == kCategoryEnvironment) {
    SoundStream* stream = SoundStream::getInstance();
    if (!stream || !stream->isSubBgmPlaying(cue) || isAudible() || !playing_) return;
    stream->stopSubBgm(cue, kEnvironmentSlot, fadeOut_, false);
    playing_ = 0;
    return;
  }
  if (!playing_) return;
  stopBgmByName(cue, fadeOut_, 0);
  playing_ = 0;
}

void Accessories_Sound::kindHookA() {
  // Streamed cues leave here with muted_ unchanged, so hide and show requests do not affect them.
  if (streamed_ || !SoundManager::getInstance()) return;
  handle_.pause(true);
  muted_ = 1;
}

void Accessories_Sound::kindHookB() {
  if (streamed_ || !SoundManager::getInstance()) return;
  handle_.pause(false);
  muted_ = 0;
}

void Accessories_Sound::onMessage(const message::messageData& message) {
  const std::int32_t code = message.code;
  if (isHideRequest(code)) {
    kindHookA();
  } else if (isShowRequest(code)) {
    kindHookB();
  } else if (code == kCodeStop) {
    stopSound();
    // With muted_ set, isAudible stays false and later frames do not start the cue again until a
    // message clears it.
    muted_ = 1;
  } else if (code == kCodeMute) {
    // The byte means audible, not muted: 1 clears muted_ and 0 sets it.
    muted_ = message.data.bools.at(0) != 0 ? 0 : 1;
  }
}

}  // namespace vask

/*
 * Plays bursts of pooled effects at points taken from a gadget record. The constructor unpacks the
 * record, query finishes loading and registers the effect names, and execute then decides each
 * frame whether to stop, wait or play. playBurst picks one name and hands the points to
 * spawnEffect, which records what playSpawnedEffect managed to start. The spawns share effectId_:
 * the id one returns is passed to the next, and stopAndRearm uses it to tell whether there is
 * anything to stop.
 */
#include "game/stage/gadget/accessories_effect.h"

#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/camera/camera_controller.h"
#include "game/database/gadget_db.h"
#include "game/resource/effect_pool.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

namespace {

struct ModeEntry {
  std::uint32_t nameId;
  std::int32_t mode;
};
const ModeEntry kModes[] = {{ovn::crc32String("FIXED"), Accessories_Effect::kModeFixed},
                            {ovn::crc32String("RANDOM"), Accessories_Effect::kModeRandom}};

}  // namespace

Accessories_Effect::Accessories_Effect(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                       std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : AccessoryGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  spawnPoints_.reserve(8);
  kindFlag_ = 0;
  readRecord(record);
}

Accessories_Effect::~Accessories_Effect() {
  stopAllEffects();
  // The handler captures this, so the subscription ends before the members it reads are destroyed.
  subscription_.reset();
}

// Characters gather in current until a separator closes the name; spaces inside a name vanish too.
// For example "fx a,;fx_b" gives "fxa" and "fx_b".
std::vector<std::string> Accessories_Effect::splitEffectNames(const char* text) {
  std::vector<std::string> names;
  if (!text) return names;
  std::string current;
  for (const char* c = text; *c; ++c) {
    if (*c == ' ' || *c == '\t' || *c == '\n') continue;
    if (*c == ',' || *c == ';') {
      if (!current.empty()) names.push_back(current);
      current.clear();
      continue;
    }
    current.push_back(*c);
  }
  if (!current.empty()) names.push_back(current);
  return names;
}

void Accessories_Effect::readRecord(const std::uint8_t* record) {
  readRecordHead(record, false);
  if (!record) return;
  const auto text = [record](std::uint32_t offset) {
    const char* value = gadgetRecordText(record, offset);
    return value ? value : "";
  };
  label_.assignCStr(text(32));
  // An id of 0 stands for no label, which onMessage relies on to ignore wake messages.
  labelId_ = label_.c_str()[0] ? ovn::crc32String(label_.c_str()) : 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::uint32_t repeat = 0;
  std::memcpy(&minimum, record + 44, sizeof minimum);
  std::memcpy(&maximum, record + 48, sizeof maximum);
  std::memcpy(&repeat, record + 52, sizeof repeat);
  repeatCount_ = static_cast<std::int32_t>(repeat);
  minInterval_ = static_cast<float>(minimum);
  maxInterval_ = static_cast<float>(maximum);
  effectNames_ = splitEffectNames(gadgetRecordText(record, 8));

  std::uint32_t count = 0;
  const std::uint8_t* elements = nullptr;
  std::memcpy(&count, record + 56, sizeof count);
  std::memcpy(&elements, record + 64, sizeof elements);
  // A count without an array would have the loop below read through null.
  if (!elements) count = 0;

  if (const GadgetGroup* group = getGroup()) parentTransform_ = group->transform_;
  // directionToAngles works in place: angles goes in as the third row of the group's transform and
  // comes out as the angles added to each point.
  ovn::math::Vector4 angles = parentTransform_.row[2];
  angles.w = 0.0f;
  ovn::math::directionToAngles(angles);
  const ovn::math::Vector4 actor = getRotation();
  for (std::uint32_t i = 0; i < count; ++i) {
    // An element is 48 bytes, three vectors of 16 in the order position, parameters, rotation, so
    // point 2 starts at byte 96.
    const std::uint8_t* element = elements + std::size_t{i} * 48;
    const auto vector = [element](std::uint32_t offset) {
      return gadgetRecordValue<ovn::math::Vector4>(element, offset);
    };
    SpawnPoint point{vector(0), vector(16), vector(32)};
    const ovn::math::Vector4 degrees = point.rotation;
    // A record angle of 90 degrees with an actor angle of 0.5 and a group angle of 0 becomes about
    // 1.571 + 0.5 = 2.071 radians. w is carried over unconverted.
    point.rotation = {degrees.x * ovn::math::kDegreesToRadians + actor.x + angles.x,
                      degrees.y * ovn::math::kDegreesToRadians + actor.y + angles.y,
                      degrees.z * ovn::math::kDegreesToRadians + actor.z + angles.z, degrees.w};
    spawnPoints_.push_back(point);
  }

  // A text matching no entry leaves mode_ at its default, kModeFixed.
  const std::uint32_t modeId = ovn::crc32String(text(24));
  for (const ModeEntry& entry : kModes) {
    if (entry.nameId == modeId) {
      mode_ = entry.mode;
      break;
    }
  }
}

bool Accessories_Effect::query() {
  // The set-up runs once, after the base reports that it has loaded; until then the call returns
  // false.
  if (!setupDone_) {
    if (!AccessoryGadgetBase::query()) return false;
    for (const std::string& name : effectNames_) registerEffects(name.c_str(), 1);
    kindFlag_ = 1;
    setUpPlacement();
    playing_ = 1;
    setupDone_ = 1;
  }
  return true;
}

bool Accessories_Effect::isAreaLookedAt() const {
  const CameraController* camera = CameraController::getInstance();
  const AreaLoader* loader = AreaLoader::instance();
  if (!camera || !loader) return true;
  const ovn::math::Vector4& target = camera->getViewTarget(0);
  for (std::uint32_t n = 0; n < loader->areaCount(); ++n) {
    const auto index = static_cast<std::int32_t>(n);
    // An area that shares the name id but does not contain the target is passed over; the first
    // one that contains it decides.
    if (loader->getAreaNameId(index) == groupId_ && loader->testAreaRegions(index, target, 1.0f)) {
      return isGroupAreaShown();
    }
  }
  return false;
}

void Accessories_Effect::execute(float dt) {
  if (isGroupLoading() || !enabled_ || !areaActive_) {
    stopAndRearm();
    return;
  }
  if (GameTask::getInstance()) {
    AccessoryGadgetBase::execute(dt);
    if (!isAreaLookedAt()) {
      stopAndRearm();
      return;
    }
  }
  if (!playing_ || fired_) return;
  if (minInterval_ < 0.0f || maxInterval_ < 0.0f) {
    // Set before the burst because spawnAt clears it again when a spawn fails, which lets the
    // one-shot be tried on the next frame. Setting it afterwards would hide that failure.
    fired_ = 1;
    playBurst();
    return;
  }
  fired_ = 0;
  // The timer is tested before it is reduced, so the burst comes on the call after the one that
  // ran it out: 0.02 left with dt 0.016 goes to 0.004, then -0.012, and the third call plays.
  if (timer_ < 0.001f) {
    playBurst();
  } else {
    timer_ -= dt;
  }
}

void Accessories_Effect::playBurst() {
  // A burst without names, or a random burst without points, would pick
  // from an empty list: it plays nothing.
  const auto names = static_cast<std::int32_t>(effectNames_.size());
  const auto points = static_cast<std::int32_t>(spawnPoints_.size());
  recordedCount_ = 0;
  if (names > 0 && !(mode_ == kModeRandom && points == 0)) {
    const std::string& name = effectNames_[names < 2 ? 0 : ovn::randomRange(0, names - 1)];
    const auto spawnAt = [this, &name](const SpawnPoint& point) {
      const ovn::math::Vector4 local{point.position.x, point.position.y, point.position.z, 1.0f};
      ovn::math::Vector4 world = ovn::math::transform(local, parentTransform_);
      world.w = 0.0f;
      const SpawnPoint block{world, point.parameters, point.rotation};
      // Passing effectId_ in and storing the result keeps the spawns under one id. After a re-arm
      // the first passes 0 and gets a new id, which the later ones pass on.
      effectId_ = spawnEffect(name.c_str(), block, point.rotation, point.parameters.x, effectId_);
      if (effectId_ == 0) fired_ = 0;
    };
    // A burst ends once it has recorded its limit: the spawns beyond would
    // play nothing, and their 0 would drop the shared id (so leaving the
    // area would stop nothing) and re-arm a one-shot to play the whole
    // burst again every frame. Spawns that fail (an effect not in the pool)
    // are counted too, so no record's repeat count or point list can stall
    // the frame.
    std::uint32_t spawns = 0;
    // With 5 points and a repeat count of 10 in fixed mode, 50 spawns are asked for; if all
    // succeed the burst stops at 32, after six full rounds and two points of the seventh. If all
    // fail, it stops after 33 tries.
    const auto more = [this, &spawns] { return spawns <= kMaxRecorded && recordedCount_ < kMaxRecorded; };
    for (std::int32_t r = 0; r < repeatCount_ && more(); ++r) {
      if (mode_ == kModeFixed) {
        for (std::size_t i = 0; i < spawnPoints_.size() && more(); ++i, ++spawns) {
          spawnAt(spawnPoints_[i]);
        }
      } else {
        spawnAt(spawnPoints_[static_cast<std::size_t>(ovn::randomRange(0, points - 1))]);
        ++spawns;
      }
    }
  }
  // Drawn anew after each burst, also after one that played nothing, so the wait varies from burst
  // to burst.
  timer_ = minInterval_ >= 0.0f && maxInterval_ >= 0.0f ? ovn::randomFloatRange(minInterval_, maxInterval_) : 0.0f;
}

std::int32_t Accessories_Effect::spawnEffect(const char* name, const SpawnPoint& block,
                                             const ovn::math::Vector4& rotation, float startValue,
                                             std::int32_t effectId) {
  if (recordedCount_ >= kMaxRecorded) return 0;
  const std::int32_t id = playSpawnedEffect(name, block.position, rotation, startValue, effectId);
  // Only effects that started take a slot, so recorded_ has no gaps.
  if (id == 0) return 0;
  recorded_[recordedCount_++] = {id, block.position};
  return id;
}

std::int32_t Accessories_Effect::playSpawnedEffect(const char* name, const ovn::math::Vector4& position,
                                                   const ovn::math::Vector4& rotation, float startValue,
                                                   std::int32_t effectId) {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->findByName(name, found) || !found.container) return 0;
  const float at[4] = {position.x, position.y, position.z, position.w};
  const float turn[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
  const std::int32_t id = found.container->playWithOffsetForActor(static_cast<std::uint32_t>(found.index), this,
                                                                 nullptr, at, turn, startValue, effectId, 1, 1.0f);
  // Callers take 0 as failure, so negative results become 0.
  return id < 0 ? 0 : id;
}

void Accessories_Effect::refreshPlacement() {
  AccessoryGadgetBase::refreshPlacement();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  for (std::uint32_t i = 0; i < recordedCount_; ++i) {
    const ovn::math::Vector4& p = recorded_[i].position;
    ovn::math::Vector4 world = ovn::math::transform({p.x, p.y, p.z, 1.0f}, parentTransform_);
    world.w = 0.0f;
    effects->setPosition(effectOwner(), recorded_[i].effectId, world);
  }
}

void Accessories_Effect::stopAndRearm() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // execute comes here every frame while the gadget is out of use; clearing the id makes the stop
  // happen once. Without an effect manager the id is kept, so the stop is tried again next time.
  if (effectId_ != 0 && effects) {
    effects->stop(effectOwner(), -2, false);
    effectId_ = 0;
  }
  playing_ = 1;
  fired_ = 0;
  timer_ = 0.0f;
}

void Accessories_Effect::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  if (applyEffectRequest(*this, message.code, data) || message.code != kCodeWake) return;
  // A gadget without a label is addressed by no label.
  if (labelId_ == 0 || data.intsA.size() == 0 || data.intsA.at(0) != message::idToInt(labelId_)) return;
  setEffectsShown(*this, data.bools.at(0) != 0);
}

}  // namespace vask

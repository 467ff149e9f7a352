#pragma once
// Accessories_Effect: the effect group, an emitter of particle effects placed
// around a stage area. While the camera looks into the gadget's own area it
// plays one effect picked from its list at its spawn points (all at once,
// "FIXED", or one random point, "RANDOM"), repeatCount_ times per burst,
// and repeats bursts after a random interval, or plays one burst per visit
// when an interval is negative. Leaving the area, being hidden or disabled,
// or the group becoming busy stops its effects and re-arms it.
//
// Messages (category mask 6): the hide and show requests; 20016 and 20017
// hide and show it by {group name id, gadget name id} (intsB), and while
// hidden so the show requests are ignored; 20018 freezes (byte set) or
// thaws its effects; 40022 wakes (byte 1) or puts it to sleep (byte 0) by
// its label's name id (intsA).
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/vector_math.h"
#include "game/stage/gadget/accessory_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Accessories_Effect : public AccessoryGadgetBase {
public:
  static constexpr std::uint32_t kRecordSize = 72;
  static constexpr std::int32_t kModeFixed = 0;
  static constexpr std::int32_t kModeRandom = 1;
  // Effects one burst records (and so plays) at most.
  static constexpr std::uint32_t kMaxRecorded = 32;

  static constexpr std::int32_t kCodeWake = 40022;
  // Codes 20000 to 59999.
  static constexpr std::int32_t kCategoryMask = 6;

  // One spawn point: position in the group's coordinates, parameters (x is
  // the play's start value), rotation (degrees in the record, radians once
  // read, the actor's and the group's angles added).
  struct SpawnPoint {
    ovn::math::Vector4 position;
    ovn::math::Vector4 parameters;
    ovn::math::Vector4 rotation;
  };
  struct Recorded {
    std::int32_t effectId = 0;
    ovn::math::Vector4 position;
  };

  Accessories_Effect(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                     const std::uint8_t* record, std::uint32_t dataId);
  ~Accessories_Effect() override;

  // The base's loading machine; once done: the effect names registered
  // (attached), kindFlag_ 1, the placement set-up.
  bool query() override;
  void execute(float dt) override;
  void refreshPlacement() override;

  // Plays name at the block's world position with rotation and start value
  // under effectId (0 asks for a new id), recording it; the id, or 0 when
  // kMaxRecorded effects are recorded or the name is unknown.
  virtual std::int32_t spawnEffect(const char* name, const SpawnPoint& block, const ovn::math::Vector4& rotation,
                                   float startValue, std::int32_t effectId);

  void onMessage(const message::messageData& message);

  // The names of an effect name text: "," or ";" end a name, spaces, tabs
  // and line feeds are dropped, empty names are skipped. Null gives none.
  static std::vector<std::string> splitEffectNames(const char* text);

  std::vector<std::string> effectNames_;
  std::vector<SpawnPoint> spawnPoints_;
  Recorded recorded_[kMaxRecorded];
  std::uint32_t recordedCount_ = 0;
  std::int32_t mode_ = kModeFixed;
  std::int32_t repeatCount_ = 1;
  float minInterval_ = -1.0f;
  float maxInterval_ = -1.0f;
  std::uint8_t playing_ = 0;
  std::uint8_t fired_ = 0;
  float timer_ = 0.0f;
  std::int32_t effectId_ = 0;
  std::uint8_t hiddenByGroupEvent_ = 0;

protected:
  // The play itself: the effect pool's entry of name through its container,
  // the gadget as owner, no model; the effect manager's id, or 0 when the
  // pool or the name is missing.
  virtual std::int32_t playSpawnedEffect(const char* name, const ovn::math::Vector4& position,
                                         const ovn::math::Vector4& rotation, float startValue, std::int32_t effectId);

private:
  void readRecord(const std::uint8_t* record);
  // True when the camera's look-at point lies in the gadget's own area and
  // that area is shown (true without game task, camera or area loader).
  bool isAreaLookedAt() const;
  void playBurst();
  void stopAndRearm();

  std::uint8_t setupDone_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask

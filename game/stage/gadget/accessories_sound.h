#pragma once
// Accessories_Sound: an ambient sound placed on the stage. It plays one cue,
// as a sound effect through a sound handle of the sound manager, or as a
// stream: an environment stream (slot 2 of the sound stream's sub-BGM
// group) or a BGM request. Its emitter is a point, a polyline or a box: a
// point or line sound plays while the camera eye is inside the gadget's own
// area, a box sound while the player stands inside the box. It fades in as
// it starts and out as it stops; nothing plays outside a running battle or
// home base, or without a player.
//
// playing_ records that a start was issued, or that there was nothing to
// start (an empty cue name or an empty line), so nothing is retried until a
// stop path clears it.
//
// Messages (category mask 7): hide requests pause a sound effect and mute
// it, show requests resume it (streams ignore both); 40011 stops the sound
// and mutes it; 40014 unmutes it when its first byte is set, else mutes it.
// The gadget's cue id is its placementValue_, the value by which the
// gadget manager tells whether another sound gadget still holds a BGM.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/sound/sound_handle.h"
#include "game/stage/gadget/accessory_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Accessories_Sound : public AccessoryGadgetBase {
public:
  static constexpr std::uint32_t kRecordSize = 176;
  enum Category : std::int32_t { kCategorySe = 0, kCategoryEnvironment = 1, kCategoryBgm = 2 };
  enum Shape : std::int32_t { kShapePoint = 0, kShapeLine = 1, kShapeBox = 2 };
  // The sub-BGM slot environment streams play on.
  static constexpr std::int32_t kEnvironmentSlot = 2;
  static constexpr std::int32_t kCodeStop = 40011;
  static constexpr std::int32_t kCodeMute = 40014;
  // Codes 0 to 59999.
  static constexpr std::int32_t kCategoryMask = 7;

  Accessories_Sound(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                    const std::uint8_t* record, std::uint32_t dataId);
  ~Accessories_Sound() override;

  // The base's loading machine; once done, the placement: enabled_ from the
  // play-at-start byte (and not hidden at start), then points_ in the world.
  bool query() override;
  void execute(float dt) override;
  // Pause and resume of a sound effect (hide and show requests).
  void kindHookA() override;
  void kindHookB() override;

  // A player exists, the gadget is not muted, and for a box the player
  // stands inside it (footprint and height, both ends included).
  bool isAudible() const;
  // The point of the line nearest p: on a segment beside which p lies, the
  // foot of the perpendicular in the horizontal plane at p's height, else
  // the nearer end; (0, 0, 0, 0) with fewer than two points.
  ovn::math::Vector4 nearestLinePoint(const ovn::math::Vector4& p) const;

  void onMessage(const message::messageData& message);

  ovn::SimpleString cueName_;
  std::uint32_t cueId_ = 0;
  float volume_ = 0.0f;
  std::int32_t bgmValue_ = 0;
  float fadeIn_ = 0.0f;
  float fadeOut_ = 0.0f;
  // 1 stream, 0 sound effect.
  std::int32_t streamed_ = 0;
  std::int32_t category_ = kCategorySe;
  std::uint8_t bgmFlag_ = 1;
  // The record's line points until placement, then the line in the world
  // or the four corners of the box.
  ovn::SimpleVector<ovn::math::Vector4> points_;
  std::int32_t shape_ = kShapePoint;
  ovn::sound::SoundHandle handle_;
  std::uint8_t playing_ = 0;
  std::uint8_t muted_ = 0;
  std::uint8_t playAtStart_ = 1;

private:
  void readRecord(const std::uint8_t* record);
  void placePoints();
  void updateSoundEffect();
  void updateStream();
  void stopSound();
  // Fades handle_ out over fadeOut_, stops it and clears playing_.
  void fadeOutHandle();

  std::uint8_t setupDone_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask

#pragma once
// Accessories_PointLight: a dynamic point light of the render manager's
// light manager, placed on the stage and animated through up to three keys.
// Each key gives a colour, two intensities between which the light swings
// along a sine of its period, a range and a duration after which the next
// key takes over, in a loop. The gadget name chooses how many keys the
// record gives: "POINT_LIGHT_NONE" none, "POINT_LIGHT_2" two,
// "POINT_LIGHT_3" three, any other one.
//
// The light lives from the placement to the gadget's end; it is switched on
// and off every frame with enabled_ and areaActive_ and follows the gadget
// while both are set. A gadget without keys (and no key added before its
// placement) makes no light and does nothing each frame. Without the render
// manager's light manager nothing is lit. The handler (category mask 2)
// ignores every message.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/vector_math.h"
#include "game/stage/gadget/accessory_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
}  // namespace message

class Accessories_PointLight : public AccessoryGadgetBase {
public:
  static constexpr std::uint32_t kRecordSize = 192;
  static constexpr std::int32_t kCategoryMask = 2;

  struct LightKey {
    // r, g, b from the record (missing ones 0), fourth 1.0.
    ovn::math::Vector4 colour{0.0f, 0.0f, 0.0f, 1.0f};
    float intensityA = 0.0f;
    float intensityB = 0.0f;
    float range = 0.0f;
    // Handed to the light manager unchanged (its far range).
    float lightValue = 0.0f;
    // Seconds of the swing; 0 or less: constant intensity B.
    float period = 0.0f;
    // Seconds before the next key; 0 or less: the key never ends.
    float duration = 0.0f;
    // The light's place relative to the gadget.
    ovn::math::Vector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
  };

  Accessories_PointLight(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                         const std::uint8_t* record, std::uint32_t dataId);
  // Removes the light.
  ~Accessories_PointLight() override;

  // The base's loading machine; once done, the placement and the light of
  // the current key (its colour at intensity B).
  bool query() override;
  void execute(float dt) override;

  void addKey(const LightKey& key) { keys_.push_back(key); }
  // Replaces key index, every field; nothing for an index outside the keys.
  void setKey(std::int32_t index, const LightKey& key);

  std::vector<LightKey> keys_;
  std::int32_t currentKey_ = 0;
  // The light manager's id; 0 while there is no light.
  std::int32_t lightId_ = 0;
  float keyTime_ = 0.0f;

private:
  void readRecord(const std::uint8_t* record);

  std::uint8_t setupDone_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask

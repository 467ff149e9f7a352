#pragma once
// Accessories_LensFlare: a lens flare source on the stage (a sun, a bright
// lamp) drawn by the render manager's lens-flare manager. The gadget
// registers one flare at its position the first time it runs while
// enabled_ and areaActive_ are set, keeps it for its whole life (disabling
// it later does not remove it) and removes it as it is destroyed. Without
// the lens-flare manager nothing is registered. The handler (category
// mask 2) ignores every message.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/stage/gadget/accessory_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
}  // namespace message

class Accessories_LensFlare : public AccessoryGadgetBase {
public:
  static constexpr std::uint32_t kRecordSize = 128;
  static constexpr std::int32_t kCategoryMask = 2;

  Accessories_LensFlare(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                        const std::uint8_t* record, std::uint32_t dataId);
  ~Accessories_LensFlare() override;

  // The base's loading machine, then the placement.
  bool query() override;
  void execute(float dt) override;
  // The base's re-placement; a registered flare moves with the gadget.
  void refreshPlacement() override;

  // r, g, b from the record (missing ones 0), fourth 1.0.
  ovn::math::Vector4 colour{0.0f, 0.0f, 0.0f, 1.0f};
  ovn::SimpleString textureA;
  ovn::SimpleString textureB;
  float flareValue1 = 0.0f;
  float flareValue2 = 0.0f;
  float flareValue3 = 0.0f;
  // The lens-flare manager's id; 0 while none.
  std::int32_t flareId_ = 0;

private:
  void readRecord(const std::uint8_t* record);

  std::uint8_t setupDone_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask

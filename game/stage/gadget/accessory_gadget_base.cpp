#include "game/stage/gadget/accessory_gadget_base.h"

#include <cstring>

#include "engine/core/matrix.h"
#include "engine/effect/effect_manager.h"
#include "game/database/gadget_db.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

AccessoryGadgetBase::AccessoryGadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                         std::uint32_t groupId, std::uint32_t dataId)
    : GadgetBase(parent, name, category, groupId, dataId) {}

void AccessoryGadgetBase::refreshPlacement() {
  if (const GadgetGroup* group = getGroup()) parentTransform_ = group->transform_;
  ovn::math::Vector4 angles = parentTransform_.row[2];
  angles.w = 0.0f;
  ovn::math::directionToAngles(angles);
  const ovn::math::Vector4& origin = parentTransform_.row[3];
  const ovn::math::Vector4 turned = ovn::math::transform3x3(initialPosition_, rotationMatrixInOrder(angles, 0));
  setPosition({turned.x + origin.x, turned.y + origin.y, turned.z + origin.z, turned.w});
}

void AccessoryGadgetBase::setAllEffectFlags(std::uint32_t bits, bool on) const {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  if (on) {
    effects->setFlags(effectOwner(), ovn::EffectManager::kAllIds, bits);
  } else {
    effects->clearFlags(effectOwner(), ovn::EffectManager::kAllIds, bits);
  }
}

void AccessoryGadgetBase::readAccessoryHead(const std::uint8_t* record, bool withPlacement) {
  const char* name = record ? gadgetRecordText(record, 0) : nullptr;
  setGadgetName(name ? name : "");
  if (!record || !withPlacement) return;
  const auto vector = [record](std::uint32_t offset) {
    ovn::math::Vector4 v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
  };
  ovn::math::Vector4 position = vector(kHeadPosition);
  if (gadgetData_) {
    position.x += gadgetData_->mdl_offset[0];
    position.y += gadgetData_->mdl_offset[1];
    position.z += gadgetData_->mdl_offset[2];
  }
  setPosition(position);
  const ovn::math::Vector4 degrees = vector(kHeadRotation);
  setRotation({degrees.x * ovn::math::kDegreesToRadians, degrees.y * ovn::math::kDegreesToRadians,
               degrees.z * ovn::math::kDegreesToRadians, 0.0f});
  scale_ = vector(kHeadSize);
}

}  // namespace vask

#include "game/stage/gadget/gadget_base.h"

#include "game/database/gadget_db.h"

namespace vask {

GadgetBase::GadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                       std::uint32_t dataId)
    : ActorBase(parent, name, category), groupId_(groupId), dataId_(dataId) {
  ovn::math::matrixIdentity(parentTransform_);
  setActive(false);
  classBits_ |= kClassGadget;
  team_ = -1;
  onTeamChanged();
}

std::int32_t GadgetBase::getDataType() const { return gadgetData_ ? gadgetData_->type : -1; }

std::int32_t GadgetBase::getDataKind() const { return gadgetData_ ? gadgetData_->kind : -1; }

GadgetBase* asGadget(ActorBase* actor) {
  return actor && (actor->getClassBits() & ActorBase::kClassGadget) ? static_cast<GadgetBase*>(actor) : nullptr;
}

}  // namespace vask

#include "game/stage/gadget/gimmick_gadget_base.h"

#include "game/actor/actor_manager.h"
#include "game/chara/status/chara_status.h"
#include "game/database/stage_data.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

GimmickGadgetBase::GimmickGadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                     std::uint32_t groupId, std::uint32_t dataId)
    : GadgetBase(parent, name, category, groupId, dataId) {
  addActorFlags(kActorInvincible);
  kindFlag_ = 0;
}

std::int32_t GimmickGadgetBase::groupAreaValue() const {
  const GadgetManager* manager = GadgetManager::getInstance();
  const StageData* stage = manager ? manager->stageSet() : nullptr;
  if (!stage) return -1;
  const AreaData* area = stage->areaAt(stage->areaIndexById(groupId_));
  return area ? area->areaSide_ : -1;
}

void GimmickGadgetBase::applyHealthPacket(float health, float maxHealth, std::uint32_t nameHash) {
  const ActorManager* actors = ActorManager::getInstance();
  ActorBase* gadget = actors ? actors->findActorByNameHash(kCategoryGadget, nameHash) : nullptr;
  CharaStatus* status = gadget ? gadget->getStatus() : nullptr;
  if (!status) return;
  status->setMaxHp(maxHealth);
  status->setHp(health, 0);
}

}  // namespace vask

/*
 * Gives the gimmick kinds their shared routines: reading the common part of a placement record,
 * pausing effects, writing health that arrives by packet and handling a row's set of models. The
 * model helpers work on spans that the caller owns. loadNamedModels() fills the entries, and the
 * other three step, bind and place what it left there. A record has to be read before labelId_ can
 * serve the lookups that find a gadget's stage data.
 */
#include "game/stage/gadget/gimmick_gadget_base.h"

#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_manager.h"
#include "game/chara/status/chara_status.h"
#include "game/database/gadget_db.h"
#include "game/database/stage_data.h"
#include "game/resource/animated_model.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

GimmickGadgetBase::GimmickGadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                     std::uint32_t groupId, std::uint32_t dataId)
    : GadgetBase(parent, name, category, groupId, dataId) {
  // A class mark: in the flags word, bit 0x10 would keep every attack off
  // the gimmicks that are there to be hit (item boxes, destructibles).
  classBits_ |= kClassGimmick;
  kindFlag_ = 0;
}

std::int32_t GimmickGadgetBase::groupAreaValue() const {
  const GadgetManager* manager = GadgetManager::getInstance();
  const StageData* stage = manager ? manager->stageSet() : nullptr;
  if (!stage) return -1;
  const AreaData* area = stage->areaAt(stage->areaIndexById(groupId_));
  return area ? area->areaSide_ : -1;
}

void GimmickGadgetBase::readCommonRecord(const std::uint8_t* record, std::uint32_t secondText) {
  // Turns a null text into an empty one, so the label's first character can be tested below.
  const auto text = [record](std::uint32_t offset) {
    const char* value = gadgetRecordText(record, offset);
    return value ? value : "";
  };
  // The head is read even for a null record; everything after the return reads through the pointer
  // and has to stay below it.
  readRecordHead(record);
  if (!record) return;
  addShapesFromRecord(record);
  label_.assignCStr(text(96));
  labelId_ = label_.c_str()[0] ? ovn::crc32String(label_.c_str()) : 0;
  // Copied as bytes because a byte pointer promises no alignment for a typed read. The field's
  // size sets the length, so a type wider than four bytes would run into the hidden flag at 108.
  std::memcpy(&placementValue_, record + 104, sizeof placementValue_);
  hiddenAtStart_ = record[108];
  areaMode_ = record[109];
  // Offset 0 holds the name, which leaves 0 free to mean that there is no second text.
  if (secondText) auxText2_.assignCStr(text(secondText));
}

void GimmickGadgetBase::pauseEffectIds(std::initializer_list<std::int32_t> ids, bool paused) const {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  for (std::int32_t id : ids) {
    if (paused) {
      effects->setFlags(effectOwner(), id, 4);
    } else {
      effects->clearFlags(effectOwner(), id, 4);
    }
  }
}

// Any missing link, from the manager down to the status, drops the packet without keeping it for
// later.
void GimmickGadgetBase::applyHealthPacket(float health, float maxHealth, std::uint32_t nameHash) {
  const ActorManager* actors = ActorManager::getInstance();
  ActorBase* gadget = actors ? actors->findActorByNameHash(kCategoryGadget, nameHash) : nullptr;
  CharaStatus* status = gadget ? gadget->getStatus() : nullptr;
  if (!status) return;
  status->setMaxHp(maxHealth);
  status->setHp(health, 0);
}

bool GimmickGadgetBase::loadNamedModels(std::span<std::shared_ptr<AnimatedModel>> models,
                                        std::span<const char* const> names, std::uint32_t flags) {
  bool made = false;
  for (std::size_t i = 0; i < models.size() && i < names.size(); ++i) {
    // A skipped slot keeps the pointer it had. The result says that a model was created, not that
    // its file was found.
    if (!names[i] || !names[i][0]) continue;
    models[i] = std::make_shared<AnimatedModel>(flags);
    models[i]->load((std::string(names[i]) + ".mdl").c_str());
    made = true;
  }
  return made;
}

void GimmickGadgetBase::bindModels(std::span<std::shared_ptr<AnimatedModel>> models) {
  for (auto& model : models) {
    if (model) motionSetHandle_.applyMotions(*model);
  }
}

bool GimmickGadgetBase::updateModelLoading(std::span<std::shared_ptr<AnimatedModel>> models) {
  bool loading = false;
  // update() stands before the || so that it runs for every model in each call. With loading
  // first, one unfinished model would keep those behind it from being stepped.
  for (auto& model : models) loading = (model && model->update()) || loading;
  return loading;
}

void GimmickGadgetBase::transformModels(std::span<std::shared_ptr<AnimatedModel>> models) {
  const ovn::math::Vector4 rotation = getRotation();
  const ovn::math::Vector4 turned{rotation.x + rotationOffset_.x, rotation.y + rotationOffset_.y,
                                  rotation.z + rotationOffset_.z, rotation.w + rotationOffset_.w};
  for (auto& model : models) applyModelTransform(model.get(), getPosition(), turned, scale_);
}

}  // namespace vask

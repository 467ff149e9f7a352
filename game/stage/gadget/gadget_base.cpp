#include "game/stage/gadget/gadget_base.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "game/database/gadget_db.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"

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

const char* GadgetBase::getParamText(const char* name) const {
  return gadgetData_ ? gadgetData_->paramText(ovn::crc32String(name)) : "";
}

std::int32_t GadgetBase::getParamInt(const char* name) const {
  return gadgetData_ ? gadgetData_->paramInt(ovn::crc32String(name)) : 0;
}

float GadgetBase::getParamFloat(const char* name) const {
  return gadgetData_ ? gadgetData_->paramFloat(ovn::crc32String(name)) : 0.0f;
}

namespace {

// Appends the first characters of part (at most budget, none for a budget
// of 0 or less) reversed; returns how many.
std::int64_t appendReversed(std::string& out, const char* part, std::int64_t budget) {
  const std::int64_t length =
      std::min<std::int64_t>(static_cast<std::int64_t>(std::strlen(part)), std::max<std::int64_t>(budget, 0));
  for (std::int64_t i = length; i > 0; --i) out += part[i - 1];
  return length;
}

float fadeAlpha(float timer) { return std::clamp((1.0f - 4.0f * timer) * 0.75f + 0.25f, 0.0f, 1.0f); }

}  // namespace

void GadgetBase::setGadgetName(const char* name) {
  gadgetName_.assignCStr(name ? name : "");
  const Gadget* database = Gadget::getInstance();
  gadgetData_ = database ? database->findByName(gadgetName_.c_str()) : nullptr;
  GadgetGroup* group = getGroup();
  char counter[16];
  std::snprintf(
      counter, sizeof counter, "%u",
      group ? static_cast<std::uint32_t>(group->nextCounter(
                  static_cast<std::int32_t>(ovn::crc32String(gadgetName_.c_str())), static_cast<std::int32_t>(dataId_)))
            : 0u);
  char dataId[16];
  std::snprintf(dataId, sizeof dataId, "%u", dataId_);
  std::string actorName;
  const std::int64_t c1 = appendReversed(actorName, group ? group->getName() : "NO_GROUP", 13);
  const std::int64_t c2 = appendReversed(actorName, gadgetName_.c_str(), 18 - c1);
  const std::int64_t c3 = appendReversed(actorName, counter, 21 - c1 - c2);
  appendReversed(actorName, dataId, 31 - c1 - c2 - c3);
  setName(actorName.c_str());
}

GadgetGroup* GadgetBase::getGroup() const {
  GadgetManager* manager = GadgetManager::getInstance();
  return manager ? manager->findGroup(groupId_) : nullptr;
}

void GadgetBase::stepFade(float dt, bool occluding) {
  if (occluding) {
    fadeTimer_ = fadeTimer_ < kFadeTime ? fadeTimer_ + dt : kFadeTime;
  } else {
    fadeTimer_ = fadeTimer_ > 0.0f ? fadeTimer_ - dt : 0.0f;
  }
  applyFade();
}

void GadgetBase::applyFade() {
  const float alpha = fadeAlpha(fadeTimer_);
  // The model takes the alpha once the gadget base owns its model.
  if (std::fabs(alpha - alpha_) >= FLT_EPSILON) alpha_ = alpha;
}

float GadgetBase::fadeDrawKey() const { return fadeAlpha(fadeTimer_) < 1.0f ? kFadeDrawKey : 0.0f; }

void GadgetBase::registerEffects(const char* list, std::uint8_t attached) {
  for (const std::string& name : splitGadgetNameList(list)) {
    if (!name.empty())
      effects_.push(GadgetEffectEntry{ovn::SimpleString(name.c_str()), ovn::crc32String(name.c_str()), attached});
  }
}

void GadgetBase::registerEffectsFromParam(const char* name) { registerEffects(getParamText(name), 1); }

bool GadgetBase::isEffectAttached(std::uint32_t nameId) const {
  for (const GadgetEffectEntry& effect : effects_) {
    if (effect.nameId == nameId) return effect.attached != 0;
  }
  return true;
}

std::vector<std::string> splitGadgetNameList(const char* list) {
  std::vector<std::string> names;
  if (!list) return names;
  std::string name;
  for (const char* at = list; *at; ++at) {
    if (*at == ',') {
      names.push_back(name);
      name.clear();
    } else if (!std::strchr("\t\n\r \"", *at)) {
      name += *at;
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

GadgetBase* asGadget(ActorBase* actor) {
  return actor && (actor->getClassBits() & ActorBase::kClassGadget) ? static_cast<GadgetBase*>(actor) : nullptr;
}

}  // namespace vask

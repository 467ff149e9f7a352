/*
 * Reads a flare's colour, two texture names and values from the record, waits in query for the
 * base's loading to finish, and hands them to the lens-flare manager from execute. flareId_ links
 * the steps: execute adds a flare only while it is 0, refreshPlacement moves the flare it names,
 * and the destructor removes that flare. The manager is looked up afresh each time and may be
 * absent.
 */
#include "game/stage/gadget/accessories_lens_flare.h"

#include <cstring>

#include "engine/app/message/message_subscription.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/lens_flare_manager.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

namespace {

// Null when either the render manager or its flare manager is missing, so one check is enough for
// callers.
ovn::LensFlareManager* flareManager() {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  return render ? render->lensFlareManager_ : nullptr;
}

}  // namespace

Accessories_LensFlare::Accessories_LensFlare(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                             std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : AccessoryGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(kCategoryMask, [](const message::messageData&) {})) {
  readRecord(record);
}

Accessories_LensFlare::~Accessories_LensFlare() {
  // The manager holds the flare by id, not through this object, so it has to be told to drop it.
  if (ovn::LensFlareManager* flares = flareManager(); flares && flareId_ != 0) flares->removeFlare(flareId_);
  subscription_.reset();
}

void Accessories_LensFlare::readRecord(const std::uint8_t* record) {
  readRecordHead(record);
  if (!record) return;
  areaMode_ = record[64];
  colour = readColourList(record, 72, 80);
  textureA.assignCStr(gadgetRecordText(record, 88));
  textureB.assignCStr(gadgetRecordText(record, 96));
  flareValue1 = gadgetRecordValue<float>(record, 104);
  flareValue2 = gadgetRecordValue<float>(record, 108);
  flareValue3 = gadgetRecordValue<float>(record, 112);
}

bool Accessories_LensFlare::query() {
  // The base's query and the placement are not run again once this flag is set.
  if (!setupDone_) {
    if (!AccessoryGadgetBase::query()) return false;
    setUpPlacement();
    setupDone_ = 1;
  }
  return true;
}

void Accessories_LensFlare::execute(float dt) {
  // A disabled gadget, or one out of its area, skips the base's frame work as well.
  if (!enabled_ || !areaActive_) return;
  AccessoryGadgetBase::execute(dt);
  ovn::LensFlareManager* flares = flareManager();
  // A nonzero id ends the work here; if addFlare gave 0, the next frame would try again.
  if (!flares || flareId_ != 0) return;
  // An unnamed texture is none: the manager then loads nothing for it,
  // rather than a file of the empty path.
  const auto named = [](const ovn::SimpleString& name) { return name.c_str()[0] ? name.c_str() : nullptr; };
  // Only the x scale reaches the flare; y and z are not passed.
  flareId_ = flares->addFlare(named(textureA), named(textureB), getPosition(), colour, scale_.x, flareValue1,
                              flareValue2, flareValue3);
}

void Accessories_LensFlare::refreshPlacement() {
  // The base goes first so that getPosition below is read after its re-placement.
  AccessoryGadgetBase::refreshPlacement();
  if (ovn::LensFlareManager* flares = flareManager(); flares && flareId_ != 0) {
    flares->setFlarePosition(flareId_, getPosition());
  }
}

}  // namespace vask

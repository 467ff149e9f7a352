// The parts of ActorSimpleModel's slots: made from the slots' attachment
// records, stepped and drawn with the current slot, their shown states kept
// in partVisibleMask for network play.

#include "engine/core/matrix.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/weapon_part_drawer.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/motion_keywords.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_db.h"

namespace vask {

// Builds, steps, draws and deletes the parts that each model slot owns through its parts list.
// Most calls fetch one slot and forward to its parts in list order. updateParts runs in two
// passes, shown and hidden, and for an actor that is not network-controlled it records each part's
// visibility in partVisibleMask_; drawParts reads that mask back when the actor is
// network-controlled. When armsDraw_ exists it gets the first say on building parts and on
// resetting which are shown, with the plain slot code as fallback.
void ActorSimpleModel::placePartAtSpecialPosition(std::int32_t key, std::int32_t positionId) {
  const std::int32_t partId = weaponIndexById(getCharaId(), static_cast<std::uint32_t>(key));
  // The weapon index doubles as the part id looked up below, so a negative index means there is no
  // part to place.
  if (partId < 0) return;
  const HeroDB* heroes = HeroDB::getInstance();
  HeroSpecialPosition record;
  if (!heroes || !heroes->readSpecialPosition(static_cast<std::uint32_t>(positionId), record)) return;
  CharaPartsModel* part = getPart(partId, -1);
  if (!part) return;
  using ovn::math::Vector4;
  const ovn::math::Matrix4 turn = ovn::math::makeRotationFromAngles(rotation_);
  const Vector4& offset = record.offset;
  // The offset goes in with w at 1 and has w cleared afterwards, so worldOffset stays a pure
  // displacement to be used beside position_.
  Vector4 worldOffset = ovn::math::transform(Vector4{offset.x, offset.y, offset.z, 1.0f}, turn);
  worldOffset.w = 0.0f;
  // 2 * pi / 360 is about 0.01745, so a record angle of 90 becomes about 1.571 radians.
  constexpr float kRadiansPerDegree = 2.0f * ovn::math::kPi / 360.0f;
  const Vector4 angles = record.angles * kRadiansPerDegree;
  // The record's angles turn the +z axis first and the actor's rotation turns the result. Swapping
  // the two would apply the record's angles in world space instead of relative to the actor.
  Vector4 facing = ovn::math::transform(Vector4{0.0f, 0.0f, 1.0f, 1.0f}, ovn::math::makeRotationFromAngles(angles));
  facing = ovn::math::transform(Vector4{facing.x, facing.y, facing.z, 1.0f}, turn);
  facing.w = 0.0f;
  ovn::math::directionToAngles(facing);
  part->placeFree(static_cast<std::uint32_t>(positionId), position_, offset, worldOffset, facing);
  part->start(0, 0);
}

void ActorSimpleModel::createParts(std::int32_t, std::int32_t slot) {
  modelPattern* s = slotAt(slot);
  if (!s || slot < 0) return;
  // New parts are appended, so a slot that still has parts must go through destroyParts first or
  // each record ends up with two.
  for (const PartsDescriptor& descriptor : s->attachments) s->parts.push(new ("SM_PARTS") CharaPartsModel(descriptor));
}

void ActorSimpleModel::destroyParts(std::int32_t slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  ovn::SimpleVector<CharaPartsModel*>& parts = slots_[slot].parts;
  while (parts.count() > 0) {
    CharaPartsModel* part = parts[0];
    // The pointer leaves the list before the delete, so the list holds no dangling part while the
    // destructor runs.
    parts.eraseAt(0);
    delete part;
  }
}

void ActorSimpleModel::updateParts(float dt, bool shown) {
  if (isUpdateStopped()) return;
  const modelPattern* s = slotAt(-1);
  if (!s) return;
  const bool network = getControllerKind() == CON_NETWORK;
  const auto step = [&](CharaPartsModel* part) {
    part->update(dt);
    // Under network control the mask is an input to drawParts, so local visibility must not
    // overwrite it.
    if (network) return;
    // An id outside the mask has no bit.
    const std::uint32_t bit = partBit(part->getId());
    if (part->isVisible()) {
      partVisibleMask_ |= bit;
    } else {
      partVisibleMask_ &= ~bit;
    }
  };
  // A part that other parts hang on (a hidden carrier of shown bits) takes
  // its place first, in the shown pass whatever its own state, so that its
  // followers find its joints where it stands this frame.
  const auto carries = [s](CharaPartsModel* part) {
    for (const CharaPartsModel* other : s->parts) {
      if (other != part && other->follows(part->model())) return true;
    }
    return false;
  };
  if (shown) {
    for (CharaPartsModel* part : s->parts) {
      if (carries(part)) step(part);
    }
  }
  for (CharaPartsModel* part : s->parts) {
    // Carriers are left out here because the shown pass has already stepped them. With a hidden
    // carrier C and a shown follower F, the shown pass steps C and then F, and the hidden pass
    // steps neither.
    if (part->isVisible() != shown || carries(part)) continue;
    step(part);
  }
}

void ActorSimpleModel::drawParts(float dt) {
  const modelPattern* s = slotAt(-1);
  if (!s) return;
  const bool own = getControllerKind() != CON_NETWORK || isSyncSuppressed();
  for (CharaPartsModel* part : s->parts) {
    // A part outside the mask keeps its own state.
    const std::uint32_t bit = partBit(part->getId());
    // The condition groups as (own || bit == 0). For a networked actor with mask 0b101, a part
    // with bit 0b010 is drawn hidden even if its own state says visible.
    const bool shown = own || bit == 0 ? part->isVisible() : (partVisibleMask_ & bit) != 0;
    part->draw(dt, shown);
  }
}

void ActorSimpleModel::resetPartsFrame() {
  if (const modelPattern* s = slotAt(-1)) {
    for (CharaPartsModel* part : s->parts) part->endFrame();
  }
}

void ActorSimpleModel::partsHook16(std::int32_t slot) {
  if (const modelPattern* s = slotAt(slot)) {
    for (CharaPartsModel* part : s->parts) part->cancel();
  }
}

void ActorSimpleModel::createPartsFor(std::int32_t kind, std::int32_t slot) {
  // A drawer that returns false has declined the slot, and the parts then come from the attachment
  // records.
  if (!armsDraw_ || !armsDraw_->buildParts(kind, slot)) createParts(kind, slot);
}

void ActorSimpleModel::setPartShown(bool shown, std::int32_t id) {
  if (armsDraw_) armsDraw_->setPartDrawn(shown, id);
}

void ActorSimpleModel::queryPartsShown(std::int32_t value) {
  // Without a drawer this does nothing; the parts are hidden here only when a drawer exists and
  // returns false.
  if (armsDraw_ && !armsDraw_->resetWeaponForm(value != 0)) resetPartsShown();
}

void ActorSimpleModel::delegateHook() {
  if (armsDraw_) armsDraw_->resetWeaponMotion();
}

void ActorSimpleModel::createWeaponDrawer() {
  // The drawer is made at most once while armsDraw_ is set, so repeated calls keep the existing
  // one.
  if (!armsDraw_ && isHeroCharaId(charaId_)) armsDraw_ = WeaponPartDrawer::make(*this);
}

void ActorSimpleModel::resetPartsShown() {
  if (const modelPattern* s = slotAt(-1)) {
    for (CharaPartsModel* part : s->parts) part->setVisible(false, false, currentSlot_);
  }
}

void ActorSimpleModel::partsHookA() {
  if (const modelPattern* s = slotAt(-1)) {
    for (CharaPartsModel* part : s->parts) part->onOwnerDown();
  }
}

void ActorSimpleModel::partsHookB() {
  if (const modelPattern* s = slotAt(-1)) {
    for (CharaPartsModel* part : s->parts) part->onOwnerRevive();
  }
}

void ActorSimpleModel::attachParts(std::int32_t slot) {
  if (const modelPattern* s = slotAt(slot)) {
    for (CharaPartsModel* part : s->parts) part->attach(selfHandle_, this, 0, slot);
  }
}

void ActorSimpleModel::refreshParts(std::int32_t slot) {
  if (const modelPattern* s = slotAt(slot)) {
    for (CharaPartsModel* part : s->parts) part->refresh();
  }
}

void ActorSimpleModel::resetParts(std::int32_t slot) {
  if (const modelPattern* s = slotAt(slot)) {
    for (CharaPartsModel* part : s->parts) part->reset();
  }
}

bool ActorSimpleModel::anyPartBusy(std::int32_t slot) const {
  // A negative slot means the current one, and a slot past the end counts as not busy.
  if (slot < 0) slot = currentSlot_;
  if (slot >= kSlotCount) return false;
  // Every part takes its step, busy or not.
  bool busy = false;
  for (CharaPartsModel* part : slots_[slot].parts) busy = part->setupStep() || busy;
  return busy;
}

std::uint32_t ActorSimpleModel::getPartCount(std::int32_t slot) const {
  if (slot < 0) slot = currentSlot_;
  return slot < kSlotCount ? slots_[slot].parts.count() : 0u;
}

CharaPartsModel* ActorSimpleModel::getPart(std::int32_t id, std::int32_t slot) {
  if (const modelPattern* s = slotAt(slot)) {
    for (CharaPartsModel* part : s->parts) {
      // If two parts share an id, the one earlier in the list wins.
      if (part->getId() == id) return part;
    }
  }
  return nullptr;
}

CharaPartsModel* ActorSimpleModel::getPartAt(std::int32_t index, std::int32_t slot) {
  const modelPattern* s = slotAt(slot);
  // The sign is tested before the cast, since -1 as unsigned would be a huge index.
  if (!s || index < 0 || static_cast<std::uint32_t>(index) >= s->parts.count()) return nullptr;
  return s->parts[static_cast<std::uint32_t>(index)];
}

}  // namespace vask

/*
 * Turns the rows of the loaded reaction file into heap entries that are looked up by name id, and
 * gives a struck actor's class its knock-back multipliers. create starts the load, isLoading moves
 * the load state on, and parse builds the entries out of file_. All of it hangs on one singleton,
 * which owns the entries, so a pointer from find points into them. The common table is not turned
 * into entries: applyCommonScale searches its rows on each call.
 */
#include "game/chara/damage/damage_reaction_data.h"

#include <cstring>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/net/net_task.h"

namespace vask {
namespace {

DamageReactionData* reactionDataInstance = nullptr;

using ovn::math::kDegreesToRadians;

// Field offsets of a "DamageReaction" row.
constexpr std::uint32_t kName = 0;
constexpr std::uint32_t kCounterShot = 8;
constexpr std::uint32_t kHold = 16;  // x, y, z
constexpr std::uint32_t kUpSpeed = 28;
constexpr std::uint32_t kSpeed = 32;
constexpr std::uint32_t kHangTime = 36;
constexpr std::uint32_t kYawOffset = 40;
constexpr std::uint32_t kSpread = 44;
constexpr std::uint32_t kHitCount = 48;
constexpr std::uint32_t kKindCode = 50;
constexpr std::uint32_t kCarry = 51;
constexpr std::uint32_t kHoldGiven = 52;  // x, y, z
constexpr std::uint32_t kFaceHitPoint = 55;
constexpr std::uint32_t kCommonScaleByte = 56;
// Of a "DamageReactionCommon" row.
constexpr std::uint32_t kCommonClass = 12;

bool reactionDataKeepsSubKind(std::int32_t kind) {
  return kind == 1 || kind == 3 || kind == 4 || kind == 7 || kind == 8 || kind == 13;
}

}  // namespace

void DamageReactionData::create() {
  if (reactionDataInstance) return;
  void* block = ovn::memory::allocate(sizeof(DamageReactionData), "DamageReactionData", 0);
  if (!block) return;
  reactionDataInstance = new (block) DamageReactionData();
  reactionDataInstance->file_.load(kPath);
}

void DamageReactionData::destroy() {
  if (!reactionDataInstance) return;
  // The object was built with placement new in a block from ovn::memory, so its destructor is
  // called by hand before the block goes back.
  reactionDataInstance->~DamageReactionData();
  ovn::memory::release(reactionDataInstance);
  reactionDataInstance = nullptr;
}

DamageReactionData* DamageReactionData::getInstance() { return reactionDataInstance; }

DamageReactionData::DamageReactionData() { entries_.reserve(8); }

DamageReactionData::~DamageReactionData() {
  for (DamageDataData* entry : entries_) {
    entry->~DamageDataData();
    ovn::memory::release(entry);
  }
  file_.release(false);
}

bool DamageReactionData::isLoading() {
  if (!reactionDataInstance || reactionDataInstance->loadState_ != 0) return false;
  // loadState_ goes from 0 to 2 and is not set back, so a finished load stays finished until the
  // singleton is destroyed.
  if (!reactionDataInstance->file_.isLoading()) reactionDataInstance->loadState_ = 2;
  return true;
}

void DamageReactionData::parse() {
  if (!reactionDataInstance || reactionDataInstance->parsed_) return;
  // Set before build runs: a build that stops early, on a missing table or a failed allocation, is
  // not tried again and still counts as parsed.
  reactionDataInstance->parsed_ = true;
  reactionDataInstance->build();
}

void DamageReactionData::build() {
  // Fetched before the reaction table is checked, so the common scale does not depend on that
  // table being there.
  common_ = DbRecordTable(file_, file_.findTable(ovn::crc32String("DamageReactionCommon")), kCommonRowSize, {});
  const DbRecordTable rows(file_, file_.findTable(ovn::crc32String("DamageReaction")), kReactionRowSize,
                           {kName, kCounterShot});
  if (!rows.present()) {
    // A file that failed to load was reported by its loader already.
    if (file_.getVersion() != 0) ovn::ErrorMessage::reportLoadError(kPath);
    return;
  }
  // Names are not checked for duplicates. Two rows of one name both become entries, and find
  // returns the earlier one.
  for (std::int32_t row = 0; row < rows.rows(); ++row) {
    const char* name = rows.text(row, kName);
    if (!name) continue;
    DamageReaction r;
    const std::int32_t code = rows.i8(row, kKindCode);
    r.kind = damageKindFromCode(code);
    r.subKind = reactionDataKeepsSubKind(r.kind) ? damageSubKindFromCode(code) : 0;
    const char* counter = rows.text(row, kCounterShot);
    // An id of 0 stands for a row without a counter shot.
    r.counterShotId = counter ? ovn::crc32String(counter) : 0u;
    float hold[3] = {};
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
      // Each axis has its own byte at 52 to 54 beside its float at 16, 20 or 24. An axis not given
      // stays 0 with its flag clear, which tells it from an axis given as 0. The shift yields 0x1,
      // 0x2 and 0x4 for x, y and z.
      if (!rows.u8(row, kHoldGiven + axis)) continue;
      hold[axis] = rows.f32(row, kHold + axis * 4);
      r.flags |= DamageReaction::kHoldX << axis;
    }
    r.holdOffset = ovn::math::Vector4{hold[0], hold[1], hold[2], 0.0f};
    r.carry = rows.u8(row, kCarry) != 0;
    if (rows.u8(row, kFaceHitPoint)) r.flags |= DamageReaction::kFaceHitPoint;
    if (rows.u8(row, kCommonScaleByte)) r.flags |= DamageReaction::kCommonScale;
    r.knockVelocity = ovn::math::Vector4{0.0f, rows.f32(row, kUpSpeed), rows.f32(row, kSpeed), 0.0f};
    r.hangTime = rows.f32(row, kHangTime);
    // The row holds degrees: 90 is kept as about 1.571.
    r.knockYawOffset = rows.f32(row, kYawOffset) * kDegreesToRadians;
    r.knockSpread = rows.f32(row, kSpread) * kDegreesToRadians;
    r.hitCount = rows.i16(row, kHitCount);

    void* block = ovn::memory::allocate(sizeof(DamageDataData), "DamageDataData", 0);
    // A failed allocation ends the build, but the entries pushed so far stay and can be found.
    if (!block) return;
    // name starts as all zeros, so the copy below needs to write no terminator.
    auto* entry = new (block) DamageDataData();
    // The text was checked to end inside the file; keep at most 63
    // characters, but the id is the whole name's.
    std::memcpy(entry->name, name, strnlen(name, DamageDataData::kNameCapacity - 1));
    entry->nameId = ovn::crc32String(name);
    entry->reaction = r;
    entries_.push(entry);
  }
}

const DamageReaction* DamageReactionData::find(std::uint32_t nameId) {
  if (!reactionDataInstance) return nullptr;
  for (const DamageDataData* entry : reactionDataInstance->entries_) {
    if (entry->nameId == nameId) return &entry->reaction;
  }
  return nullptr;
}

std::int32_t DamageReactionData::targetClassOf(const ActorBase& actor) {
  const HitActorOps* ops = HitActorOps::get();
  if (!ops) return 1;
  const std::uint32_t bits = ops->flagWord(actor, 0);
  std::int32_t targetClass = 1;
  if (bits & 0x1) {
    targetClass = 0;
  } else if (bits & 0x2) {
    const std::int32_t kind = ops->kindId(actor);
    if (kind == 601 || kind == 602 || kind == 605) targetClass = 2;
    if (kind == 603 || kind == 604) targetClass = 3;
  }
  // Tested last so that it overrides the classes above: offline, a player's hero is class 4, not
  // 0.
  if (!NetTask::isOnlineActive() && ops->isPlayer(actor)) targetClass = 4;
  return targetClass;
}

bool DamageReactionData::applyCommonScale(const ActorBase* actor, ovn::math::Vector4& vector) {
  if (!reactionDataInstance || !actor || !reactionDataInstance->common_.present()) return false;
  const std::int32_t targetClass = targetClassOf(*actor);
  const DbRecordTable& table = reactionDataInstance->common_;
  for (std::int32_t row = 0; row < table.rows(); ++row) {
    if (table.i8(row, kCommonClass) != targetClass) continue;
    // The values replace those in vector and are not multiplied into them. The first row of the
    // class wins.
    vector.x = table.f32(row, 0);
    vector.y = table.f32(row, 4);
    vector.z = table.f32(row, 8);
    return true;
  }
  return false;
}

bool DamageReactionData::exists() { return reactionDataInstance != nullptr; }

bool DamageReactionData::isParsed() { return reactionDataInstance && reactionDataInstance->parsed_; }

}  // namespace vask

/*
 * Maps the entry names of a bundle to kinds, knows where each kind's records keep texts and lists,
 * and turns records into gadgets. createGadgetKindData() joins a kind's layout and maker in a
 * holder with its own core. Loading that core runs onLoaded(), which rewrites the stored
 * references in place as pointers, and createGadgets() then makes one gadget per record. Gadgets
 * are handed pointers into the bundle's bytes, so the bundle has to outlive them.
 */
#include "game/stage/gadget/gadget_kind.h"

#include <array>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "game/actor/actor_base.h"
#include "game/stage/gadget/accessories_effect.h"
#include "game/stage/gadget/accessories_effect_area.h"
#include "game/stage/gadget/accessories_lens_flare.h"
#include "game/stage/gadget/accessories_model.h"
#include "game/stage/gadget/accessories_player_effect.h"
#include "game/stage/gadget/accessories_point_light.h"
#include "game/stage/gadget/accessories_sound.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gimmick_basecamp_door.h"
#include "game/stage/gadget/gimmick_capture_point.h"
#include "game/stage/gadget/gimmick_destructable_object.h"
#include "game/stage/gadget/gimmick_item_folder.h"
#include "game/stage/gadget/gimmick_magic_base.h"
#include "game/stage/gadget/gimmick_obstacle.h"
#include "game/stage/gadget/gimmick_path_wall.h"
#include "game/stage/gadget/gimmick_pillar_cannon.h"
#include "game/stage/gadget/gimmick_sacred_wall.h"
#include "game/stage/gadget/parmanent_switch_collision.h"
#include "game/stage/gadget/parmanent_warp_hole.h"

namespace vask {

namespace {

// The index is the kind number, so the order must match the kGadget constants; a null entry is a
// number without a name. These numbers differ from GadgetGroup's DataKind: SOUND is 15 here, while
// kKindSound is 10.
constexpr const char* kKindNames[kGadgetKindLimit] = {
    "ACCESSORIES_MODEL", "ACCESSORIES_PLAYER",
    "BOSS_FIREWALL",     "CAPTURE_POINT",
    "CHECK_COLLISION",   "DOOR",
    "EFFECT_AREA",       "EFFECT_GROUP",
    "GATE_OF_ASHKARA",   "ITEM_FOLDER",
    "LENS_FLARE",        nullptr,
    "OBSTACLE",          nullptr,
    "SACRED_WALL",       "SOUND",
    "WARP_HOLE",         "WATER_PILLAR",
    "BASECAMP_DOOR",     "PATH_WALL",
    "DESTRUCTABLE_OBJ",  "POINT_LIGHT",
    "MAGIC_BASE",        "PILLAR_CANNON",
};

struct KindNameId {
  std::uint32_t nameId;
  std::int32_t kind;
};

// Filled once, before any stage loads, in ascending kind order.
const std::array<KindNameId, 22> kKindTable = [] {
  // The size must equal the number of names above that are not null: 24 entries less two gaps
  // gives 22. With more names next would run past the end, and with fewer the leftover rows would
  // read as name id 0, kind 0.
  std::array<KindNameId, 22> table{};
  std::size_t next = 0;
  for (std::int32_t kind = 0; kind < kGadgetKindLimit; ++kind) {
    if (kKindNames[kind]) table[next++] = {ovn::crc32String(kKindNames[kind]), kind};
  }
  return table;
}();

// Appends without a bounds check, so the arrays in GadgetRecordLayout must hold the longest lists
// passed below: eight texts for kGadgetSound and four lists for kGadgetBasecampDoor.
GadgetRecordLayout layoutOf(std::uint32_t size, std::uint32_t tables, std::initializer_list<std::uint16_t> texts,
                            std::initializer_list<GadgetListField> lists) {
  GadgetRecordLayout layout;
  layout.recordSize = size;
  layout.tableCount = tables;
  for (std::uint16_t text : texts) layout.textFields[layout.textCount++] = text;
  for (const GadgetListField& list : lists) layout.lists[layout.listCount++] = list;
  return layout;
}

// All numbers are byte positions or sizes within a record and must match the file format. A list
// such as {68, 72, 0, 48} has its count at 68, its reference at 72, its elements in table 0, and
// 48 bytes per element. Every layout names offset 0 as a text, because createGadgets() reads the
// gadget's name there. Kinds not set here keep a zeroed layout and so get no holder.
const std::array<GadgetRecordLayout, kGadgetKindLimit> kLayouts = [] {
  std::array<GadgetRecordLayout, kGadgetKindLimit> t{};
  t[kGadgetAccessoriesModel] = layoutOf(144, 1, {0, 96, 120, 128, 136}, {kGadgetShapeLists[0], kGadgetShapeLists[1]});
  t[kGadgetAccessoriesPlayer] = layoutOf(80, 0, {0, 64}, {});
  t[kGadgetBasecampDoor] =
      layoutOf(160, 1, {0, 128, 144}, {{68, 72, 0, 48}, {80, 88, 0, 48}, {96, 104, 0, 48}, {112, 120, 0, 48}});
  t[kGadgetCapturePoint] = layoutOf(96, 0, {0, 64, 80}, {});
  t[kGadgetCheckCollision] = layoutOf(128, 0, {0, 64, 88, 96, 104, 112}, {});
  t[kGadgetDestructableObj] = layoutOf(144, 1, {0, 96, 112, 128}, {kGadgetShapeLists[0], kGadgetShapeLists[1]});
  t[kGadgetEffectArea] = layoutOf(96, 0, {0, 72}, {});
  t[kGadgetEffectGroup] = layoutOf(72, 1, {0, 8, 16, 24, 32}, {{56, 64, 0, 48}});
  t[kGadgetItemFolder] = layoutOf(160, 1, {0, 96, 120, 128, 136, 152}, {kGadgetShapeLists[0], kGadgetShapeLists[1]});
  t[kGadgetLensFlare] = layoutOf(128, 1, {0, 88, 96}, {{72, 80, 0, 4}});
  t[kGadgetMagicBase] = layoutOf(128, 1, {0, 96, 120}, {kGadgetShapeLists[0], kGadgetShapeLists[1]});
  t[kGadgetObstacle] = layoutOf(128, 1, {0, 96, 120}, {kGadgetShapeLists[0], kGadgetShapeLists[1]});
  t[kGadgetPathWall] = layoutOf(144, 1, {0, 112, 128}, {kGadgetShapeLists[0], kGadgetShapeLists[1], {96, 104, 0, 48}});
  t[kGadgetPillarCannon] = layoutOf(128, 1, {0, 96, 112}, {kGadgetShapeLists[0], kGadgetShapeLists[1]});
  t[kGadgetPointLight] = layoutOf(192, 1, {0, 64}, {{76, 80, 0, 4}, {112, 120, 0, 4}, {152, 160, 0, 4}});
  t[kGadgetSacredWall] = layoutOf(128, 1, {0, 96, 112}, {kGadgetShapeLists[0], kGadgetShapeLists[1]});
  t[kGadgetSound] = layoutOf(176, 1, {0, 64, 80, 88, 96, 104, 112, 128}, {{156, 160, 0, 16}});
  t[kGadgetWarpHole] = layoutOf(160, 2, {0, 96, 120, 128}, {kGadgetShapeLists[0], kGadgetShapeLists[1], {136, 144, 1, 4}});
  return t;
}();

// Until a kind's own class exists, its records become plain gadgets.
GadgetBase* makePlainGadget(GadgetGroup* group, const char* name, std::uint32_t groupId, const std::uint8_t*,
                            std::uint32_t bundleId) {
  return new ("Gadget") GadgetBase(group, name, ActorBase::kCategoryGadget, groupId, bundleId);
}

template <class Kind>
GadgetBase* makeGadget(GadgetGroup* group, const char* name, std::uint32_t groupId, const std::uint8_t* record,
                       std::uint32_t bundleId) {
  return new ("Gadget") Kind(group, name, ActorBase::kCategoryGadget, groupId, record, bundleId);
}

// A kind with a class of its own needs a case here as well as a layout; without the case its
// records become plain gadgets, which are not given their record.
GadgetMaker makerOf(std::int32_t kind) {
  switch (kind) {
    case kGadgetAccessoriesModel: return makeGadget<Accessories_Model>;
    case kGadgetAccessoriesPlayer: return makeGadget<Accessories_PlayerEffect>;
    case kGadgetBasecampDoor: return makeGadget<GimmickBasecampDoor>;
    case kGadgetCapturePoint: return makeGadget<Gimmick_CapturePoint>;
    case kGadgetDestructableObj: return makeGadget<GimmickDestructableObject>;
    case kGadgetCheckCollision: return makeGadget<Parmanent_SwitchCollision>;
    case kGadgetEffectArea: return makeGadget<Accessories_Effect_Area>;
    case kGadgetEffectGroup: return makeGadget<Accessories_Effect>;
    case kGadgetItemFolder: return makeGadget<Gimmick_ItemFolder>;
    case kGadgetMagicBase: return makeGadget<Gimmick_MagicBase>;
    case kGadgetObstacle: return makeGadget<Gimmick_Obstacle>;
    case kGadgetPathWall: return makeGadget<Gimmick_PathWall>;
    case kGadgetPillarCannon: return makeGadget<Gimmick_PillarCannon>;
    case kGadgetSacredWall: return makeGadget<Gimmick_SacredWall>;
    case kGadgetSound: return makeGadget<Accessories_Sound>;
    case kGadgetPointLight: return makeGadget<Accessories_PointLight>;
    case kGadgetLensFlare: return makeGadget<Accessories_LensFlare>;
    case kGadgetWarpHole: return makeGadget<Parmanent_WarpHole>;
    default: return makePlainGadget;
  }
}

// Copying with memcpy reads the field without needing an aligned or typed pointer into the raw
// record.
std::uint64_t loadU64(const std::uint8_t* at) {
  std::uint64_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void storePointer(std::uint8_t* at, T* pointer) {
  std::memcpy(at, &pointer, sizeof pointer);
}

}  // namespace

std::int32_t findGadgetKind(std::uint32_t nameId) {
  for (const KindNameId& entry : kKindTable) {
    if (entry.nameId == nameId) return entry.kind;
  }
  return -1;
}

const char* gadgetKindName(std::int32_t kind) {
  return kind >= 0 && kind < kGadgetKindLimit ? kKindNames[kind] : nullptr;
}

// A record size of 0 marks a kind without a layout. Negative kinds are refused too, so the -1 of
// findGadgetKind() can be passed straight in.
const GadgetRecordLayout* gadgetRecordLayout(std::int32_t kind) {
  if (kind < 0 || kind >= kGadgetKindLimit || kLayouts[kind].recordSize == 0) return nullptr;
  return &kLayouts[kind];
}

// Must run only once over the same bytes, since a second pass would take the pointers already
// written for references. One bad record fails the whole core, and the records before it stay
// rewritten.
bool GadgetParamCore::onLoaded() {
  for (std::uint32_t i = 0; i < headerCount(); ++i) {
    if (!relocateRecord(headerRecord(i))) return false;
  }
  return true;
}

bool GadgetParamCore::relocateRecord(std::uint8_t* record) const {
  for (std::uint8_t i = 0; i < layout_.textCount; ++i) {
    // The field holds a reference into the core's strings until it is overwritten with the address
    // of the text. A reference that string() can't resolve ends the record here, with its earlier
    // fields already changed.
    const char* text = string(loadU64(record + layout_.textFields[i]));
    if (!text) return false;
    storePointer(record + layout_.textFields[i], text);
  }
  for (std::uint8_t i = 0; i < layout_.listCount; ++i) {
    const GadgetListField& list = layout_.lists[i];
    std::uint32_t count = 0;
    std::memcpy(&count, record + list.countOffset, sizeof count);
    const std::uint64_t first = loadU64(record + list.referenceOffset);
    const ovn::Json2BinBlock* table = block(list.table);
    if (!table || !table->elements) {
      // A table without elements can only back empty lists.
      if (count != 0) return false;
      // The stored reference is replaced even for an empty list, so that no reader mistakes the
      // leftover number for an address.
      storePointer(record + list.referenceOffset, static_cast<std::uint8_t*>(nullptr));
      continue;
    }
    // Counts how many list elements fit in the table, whose own element size may differ. A table
    // of 6 elements of 16 bytes has 96 bytes, which is room for 2 list elements of 48. The product
    // is taken in 64 bits so that it can't wrap.
    const std::uint64_t elements =
        std::uint64_t{table->elementSize} * std::uint64_t{table->elementCount} / list.elementSize;
    // first counts list elements, not bytes. With room for 2, first 1 and count 1 pass and the
    // pointer lands 48 bytes in, while first 1 and count 2 fail. Testing first on its own keeps
    // the subtraction from wrapping below zero. An empty list may start right at the end.
    if (first > elements || count > elements - first) return false;
    storePointer(record + list.referenceOffset, table->elements + first * list.elementSize);
  }
  return true;
}

const char* gadgetRecordText(const std::uint8_t* record, std::uint32_t offset) {
  const char* text = nullptr;
  std::memcpy(&text, record + offset, sizeof text);
  return text;
}

// The holder owns its core, so deleting the holder is enough to free both.
GadgetKindData::~GadgetKindData() { ovn::memory::destroyTagged(core_); }

const std::uint8_t* GadgetKindData::getRecord(std::uint32_t index) const {
  return core_ ? core_->record(index) : nullptr;
}

std::uint32_t GadgetKindData::getRecordCount() const { return core_ ? core_->recordCount() : 0; }

// Hands the entry's bytes to the core, which relocates them where they lie. Like the other methods
// here it does nothing without a core, so a holder whose core could not be created stays
// harmlessly empty.
void GadgetKindData::setSource(std::uint8_t* data, std::uint32_t size) {
  if (core_) core_->takeSlice(data, size);
}

void GadgetKindData::setLoadState(std::int32_t state) {
  if (core_) core_->setState(static_cast<ovn::LoadState>(state));
}

// Only the queued and read states count as pending; in any other state, or without a core, the
// bundle's stepKindData() passes the holder over.
bool GadgetKindData::isPending() const {
  if (!core_) return false;
  const ovn::LoadState state = core_->state();
  return state == ovn::LOAD_STATE_QUEUED || state == ovn::LOAD_STATE_READ;
}

void GadgetKindData::step() {
  if (core_) core_->process();
}

void GadgetKindData::createGadgets(GadgetGroup* group, std::uint32_t groupId, std::uint32_t bundleId) {
  if (!core_) return;
  for (std::uint32_t i = 0; i < core_->recordCount(); ++i) {
    const std::uint8_t* record = core_->record(i);
    // Offset 0 holds a real pointer only after relocateRecord() has run, so gadgets must not be
    // created before the core has loaded. The maker's result is not kept here; the new gadget is
    // reached through the group it was given.
    maker_(group, gadgetRecordText(record, 0), groupId, record, bundleId);
  }
}

GadgetKindData* createGadgetKindData(std::int32_t kind, const char* bundlePath) {
  const GadgetRecordLayout* layout = gadgetRecordLayout(kind);
  if (!layout) return nullptr;
  // The core's path names it in notices; the bundle's path is cut so that
  // "#KIND" always fits.
  const std::string name = std::string("#") + kKindNames[kind];
  std::string path = bundlePath ? bundlePath : "";
  // One character is kept for the terminator. For "#SOUND", six characters, the bundle path may
  // use the capacity less 7. Cutting the path and not the name keeps the kind readable in notices.
  const std::size_t room = ovn::LoadCore::kPathCapacity - 1 - name.size();
  if (path.size() > room) path.resize(room);
  path += name;
  auto* core =
      ovn::memory::createTagged<GadgetParamCore>("GADGET_J2BDATA", ovn::memory::getHeap(0), path.c_str(), *layout);
  auto* holder =
      ovn::memory::createTagged<GadgetKindData>("GADGET_J2BDATA", ovn::memory::getHeap(0), kind, core, makerOf(kind));
  // No holder took ownership of the core, so it has to be freed here.
  if (!holder) ovn::memory::destroyTagged(core);
  return holder;
}

}  // namespace vask

/*
 * Maps a character kind to a table row and lets the row decide which part objects a slot gets,
 * which of them are drawn at rest and which restart their motion. The public operations check the
 * owner and the row, then hand a live reference to the private ones. Single draws and rest forms
 * both pass through drawPart, so its follow-on rules apply to either. Parts have to be built
 * before drawing has an effect, since drawPart returns when the slot holds no part of that id.
 */
#include "game/chara/hero/arms_draw.h"

#include <cstdint>
#include <initializer_list>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/parts/parts_guardian_bits.h"
#include "game/chara/parts/parts_mirror.h"
#include "game/chara/parts/kinds/parts_effect_kinds.h"
#include "game/chara/parts/kinds/parts_form_switch.h"
#include "game/chara/parts/kinds/parts_iron_maiden.h"
#include "game/chara/parts/kinds/parts_weapon_kinds.h"

namespace vask {

namespace {

// Rows and kinds are separate numberings that partly overlap: kind 28 is row 24, while kind 24 is
// row 29. Aliases share a row, as kinds 1 and 291 share row 0.
struct KindRow {
  std::int32_t row;
  std::int32_t kind;
};

// Searched in order: the first entry of the kind gives its row.
constexpr KindRow kKindRows[] = {
    {0, 1},   {0, 291}, {2, 2},   {3, 3},   {4, 4},   {5, 5},   {24, 28}, {6, 6},   {6, 293}, {8, 7},   {9, 8},
    {10, 9},  {10, 292}, {25, 21}, {12, 10}, {13, 11}, {14, 12}, {15, 13}, {15, 294}, {17, 14}, {26, 22}, {18, 15},
    {19, 16}, {20, 27}, {21, 25}, {22, 26}, {23, 23}, {27, 29}, {28, 30}, {29, 24}, {30, 17},
};
// Counts kind entries, not distinct rows: 27 reached rows plus the four aliases 291 to 294 make
// 31, which equals the row count because four rows (1, 7, 11 and 16) have no kind. Adding another
// alias trips this check even though no row was added.
static_assert(sizeof kKindRows / sizeof kKindRows[0] == ARMSDRAW::kRowCount);

// The base kind of each row (the rules its rest form follows); 0 for the
// rows no kind reaches.
constexpr std::int32_t kRowKind[ARMSDRAW::kRowCount] = {1,  0,  2,  3,  4,  5,  6,  0,  7,  8,  9,  0,  10, 11, 12, 13,
                                                        0,  14, 15, 16, 27, 25, 26, 23, 28, 21, 22, 29, 30, 24, 17};

// One rest-form step: draw or clear the parts first..last.
struct RestStep {
  bool draw;
  // Both ends are inclusive; a single part has first equal to last.
  std::int8_t first;
  std::int8_t last;
};

constexpr RestStep draw(std::int8_t first, std::int8_t last) { return {true, first, last}; }
constexpr RestStep draw(std::int8_t id) { return {true, id, id}; }
constexpr RestStep clear(std::int8_t first, std::int8_t last) { return {false, first, last}; }
constexpr RestStep clear(std::int8_t id) { return {false, id, id}; }

// Borrows its steps from the constexpr arrays below, which have static storage, so copies stay
// valid and nothing is freed.
struct RestForm {
  const RestStep* steps;
  std::size_t count;
  std::uint32_t mask;
};

// N is deduced from the array, so the count cannot disagree with the steps.
template <std::size_t N>
constexpr RestForm restForm(const RestStep (&steps)[N], std::uint32_t mask) {
  return {steps, N, mask};
}

constexpr RestStep kRow0[] = {draw(0, 1), clear(2, 3)};
constexpr RestStep kRow2[] = {clear(0, 3)};
constexpr RestStep kDrawFirst[] = {draw(0)};
constexpr RestStep kRow4[] = {draw(0), clear(1, 5)};
// Ids 1 to 3 appear in no step, so this rest form leaves them as they were.
constexpr RestStep kRow6[] = {draw(0), clear(4, 6), clear(8, 10), clear(7), clear(11, 13)};
constexpr RestStep kDrawFirstClearTwo[] = {draw(0), clear(1, 2)};
constexpr RestStep kRow14[] = {clear(0, 4)};
constexpr RestStep kRow17[] = {draw(0), clear(1, 3), clear(6, 7)};
constexpr RestStep kDrawFirstClearThree[] = {draw(0), clear(1, 3)};
// Parts 4 and 5 need no step: this row is kind 27, where drawing part 3 makes drawPart clear them.
constexpr RestStep kRow20[] = {draw(0, 1), clear(2), draw(3), clear(6, 8)};
constexpr RestStep kRow25[] = {draw(0), clear(1, 6)};
constexpr RestStep kRow26[] = {draw(0), clear(1), draw(2), clear(3, 6)};
constexpr RestStep kRow27[] = {draw(0, 1), clear(2, 5)};
constexpr RestStep kRow29[] = {draw(0, 2), clear(3, 18)};

// The rest form of each row that has a plain one (rows 5, 9, 13, 24 and the
// rows no kind reaches are handled in restOf); mask is the drawn-part mask.
bool restFormOf(std::int32_t row, RestForm& out) {
  switch (row) {
    case 0: out = restForm(kRow0, 3); return true;
    case 2: out = restForm(kRow2, 0); return true;
    case 3: case 8: case 12: case 19: case 30: out = restForm(kDrawFirst, 1); return true;
    case 4: out = restForm(kRow4, 1); return true;
    case 6: out = restForm(kRow6, 1); return true;
    case 10: case 15: case 21: case 22: out = restForm(kDrawFirstClearTwo, 1); return true;
    case 14: out = restForm(kRow14, 0); return true;
    case 17: out = restForm(kRow17, 1); return true;
    case 18: case 23: case 28: out = restForm(kDrawFirstClearThree, 1); return true;
    // Bit n of the mask stands for drawn part n: parts 0, 1 and 3 give 1 + 2 + 8 = 11. A change to
    // a row's draw steps needs the same change here.
    case 20: out = restForm(kRow20, 11); return true;
    case 25: out = restForm(kRow25, 1); return true;
    case 26: out = restForm(kRow26, 5); return true;
    case 27: out = restForm(kRow27, 3); return true;
    case 29: out = restForm(kRow29, 7); return true;
    // Leaves out untouched; restOf then turns to its own switch.
    default: return false;
  }
}

// Looks up by place in the slot's list, not by part id. With three entries, positions 0 to 2 give
// a pointer into the list and 3 or -1 gives null.
const PartsDescriptor* definitionAt(const ActorSimpleModel::modelPattern& slot, std::int32_t position) {
  return position >= 0 && static_cast<std::uint32_t>(position) < slot.attachments.count()
             ? &slot.attachments[static_cast<std::uint32_t>(position)]
             : nullptr;
}

}  // namespace

void* ARMSDRAW::operator new(std::size_t size) { return ovn::memory::allocateOrDie(size, 16, "ARMSDRAW", nullptr); }

void ARMSDRAW::operator delete(void* block) { ovn::memory::release(block); }

ARMSDRAW::~ARMSDRAW() = default;

// Gives null until the owner's self handle is bound, so operations called while the owner is still
// being constructed do nothing.
ActorSimpleModel* ARMSDRAW::liveOwner() const { return owner_->getSelfHandle().isAlive() ? owner_ : nullptr; }

std::int32_t ARMSDRAW::rowOfKind(std::int32_t kind) {
  for (const KindRow& entry : kKindRows) {
    if (entry.kind == kind) return entry.row;
  }
  return -1;
}

// ---- Drawing -------------------------------------------------------------------------------------

void ARMSDRAW::setPartDrawn(bool drawn, std::int32_t partId) {
  ActorSimpleModel* owner = liveOwner();
  if (owner) drawPart(*owner, drawn, partId, owner->getCharaKind());
}

void ARMSDRAW::drawPart(ActorSimpleModel& owner, bool drawn, std::int32_t partId, std::int32_t kind) {
  CharaPartsModel* part = owner.getPart(partId, -1);
  // Returning here also skips the follow-on rules below, so a held part drags no other part along.
  if (!part || part->isHeld()) return;
  owner.setPartShownById(drawn, partId, -1);
  part->followAttachNode();
  if (kind == 1) {
    // Clearing any part of kind 1 restarts part 0's motion. The rest form of row 0 clears parts 2
    // and 3, so it can restart that motion twice.
    if (!drawn) {
      if (CharaPartsModel* weapon = owner.getPart(0, -1)) weapon->playDefaultMotion();
    }
    return;
  }
  // These are kinds, not rows: 24 is row 29 and 27 is row 20.
  if (kind != 24 && kind != 27) return;
  if (partId == 0) {
    CharaPartsModel* blade = owner.getPart(1, -1);
    if (blade && blade->model().isReady()) {
      static const std::uint32_t kBlade = ovn::crc32String("ken");
      // The switch on part 1's model runs opposite to part 0: drawing part 0 turns it off,
      // clearing part 0 turns it on.
      blade->model().model().setVisibilitySwitch(kBlade, !drawn);
    }
  }
  if (kind != 27 || !drawn || partId < 3 || partId > 5) return;
  // Parts 3, 4 and 5 show one at a time: drawing one clears the other two
  // (their drawn state only).
  for (std::int32_t other = 3; other <= 5; ++other) {
    if (other == partId) continue;
    CharaPartsModel* cleared = owner.getPart(other, -1);
    if (cleared && !cleared->isHeld()) owner.setPartShownById(false, other, -1);
  }
  if (partId == 3) part->playDefaultMotion();
}

// True means that the kind has a row, not that something was drawn; row 13, for one, has no parts
// to draw.
bool ARMSDRAW::resetWeaponForm(bool variant) {
  ActorSimpleModel* owner = liveOwner();
  if (!owner) return false;
  const std::int32_t row = rowOfKind(owner->getCharaKind());
  if (row < 0) return false;
  restOf(*owner, row, variant);
  return true;
}

void ARMSDRAW::restOf(ActorSimpleModel& owner, std::int32_t row, bool variant) {
  // The row's base kind is used instead of the owner's own, so alias 291 rests by the rules of
  // kind 1.
  const std::int32_t kind = kRowKind[row];
  const auto run = [&](const RestStep* first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      // Steps run strictly in order because a draw can change other parts through drawPart; a
      // later step overrides what an earlier one caused.
      for (std::int32_t id = first[i].first; id <= first[i].last; ++id) drawPart(owner, first[i].draw, id, kind);
    }
  };
  // The list's backing array lives until the call ends, which is long enough because run finishes
  // inside it.
  const auto steps = [&](std::initializer_list<RestStep> list) { run(list.begin(), list.size()); };
  RestForm form{};
  if (restFormOf(row, form)) {
    run(form.steps, form.count);
    if (row == 25) {
      // Part 0's model hides its two extra blades.
      CharaPartsModel* weapon = owner.getPart(0, -1);
      if (weapon && weapon->model().isReady()) {
        weapon->model().model().setVisibilitySwitchByName("SET_ch021_w10", false);
        weapon->model().model().setVisibilitySwitchByName("SET_ch021_w11", false);
      }
    }
    // This switch sits on the owner's own model, not on a part, so the part steps above cannot
    // reach it.
    if (row == 17 || row == 18) owner.setModelSwitchByName("Weapon", false);
    owner.hook232(form.mask);
    return;
  }
  switch (row) {
    case 5:
      // The mask 0x1003 below is bits 0, 1 and 12, the three parts drawn here. Parts 9, 10, 16 and
      // 17 keep their state unless variant is set.
      steps({draw(1), draw(0), clear(2, 8), clear(18, 21), clear(11), draw(12), clear(13, 15)});
      if (variant) steps({clear(9, 10), clear(16, 17)});
      owner.hook232(0x1003);
      return;
    case 9:
      owner.resetPartsShown();
      owner.hook232(0);
      return;
    case 13:
      owner.hook232(0);
      return;
    case 24:
      steps({draw(0), clear(1, 14)});
      // Part 15 is the thrown weapon that build makes for this row; without variant its state is
      // kept.
      if (variant) steps({clear(15)});
      owner.hook232(1);
      return;
    default:
      // The rows no kind reaches.
      return;
  }
}

bool ARMSDRAW::resetWeaponMotion() {
  ActorSimpleModel* owner = liveOwner();
  if (!owner) return false;
  const std::int32_t row = rowOfKind(owner->getCharaKind());
  if (row < 0) return false;
  const auto restart = [owner](std::int32_t id) {
    if (CharaPartsModel* part = owner->getPart(id, -1)) part->playDefaultMotion();
  };
  // The cases are rows: 24 here is kind 28 and 30 is kind 17. Rows without a case restart nothing,
  // yet the answer is still true.
  switch (row) {
    case 0:
      restart(0);
      restart(1);
      break;
    case 3: case 8: case 18: case 22: case 24: case 25: case 28: case 30:
      restart(0);
      break;
    default:
      break;
  }
  return true;
}

// ---- Part sets -----------------------------------------------------------------------------------

bool ARMSDRAW::buildParts(std::int32_t kind, std::int32_t modelSlot) {
  ActorSimpleModel* owner = liveOwner();
  const std::int32_t row = rowOfKind(kind);
  if (!owner || row < 0) return false;
  build(*owner, row, modelSlot);
  return true;
}

void ARMSDRAW::build(ActorSimpleModel& owner, std::int32_t row, std::int32_t modelSlot) {
  ActorSimpleModel::modelPattern* slot = owner.slotAt(modelSlot);
  // Building needs an explicit slot index; the -1 that the drawing code passes for the current
  // slot is refused.
  if (!slot || modelSlot < 0) return;
  const ovn::SimpleVector<PartsDescriptor>& definitions = slot->attachments;
  const std::int32_t count = static_cast<std::int32_t>(definitions.count());
  // Order of insertion matters: an id lookup finds the first match, so of two parts with the same
  // id the one built earlier is used.
  const auto add = [slot](CharaPartsModel* part) {
    slot->parts.push(part);
    return part;
  };
  // A fixed position the list does not hold builds nothing.
  const auto plainAt = [&](std::int32_t position, const char* tag) -> CharaPartsModel* {
    const PartsDescriptor* definition = definitionAt(*slot, position);
    return definition ? add(new (tag) CharaPartsModel(*definition)) : nullptr;
  };
  // Visits the definitions in list order; a maker that returns null skips that entry, which lets a
  // case build it separately.
  const auto each = [&](auto&& make) {
    for (std::int32_t i = 0; i < count; ++i) {
      const PartsDescriptor& definition = definitions[static_cast<std::uint32_t>(i)];
      if (CharaPartsModel* part = make(definition)) add(part);
    }
  };
  switch (row) {
    case 3:
    case 30:
      if (const PartsDescriptor* definition = definitionAt(*slot, 0)) {
        add(new ("BRANNOC_SWORD") AuraSwordPart(*definition));
      }
      return;
    case 4:
      each([](const PartsDescriptor& d) -> CharaPartsModel* {
        if (d.id == 2) return new ("PARTS_IRONMAIDEN") PartsIronMaiden(d);
        return new ("PARTS") CharaPartsModel(d);
      });
      return;
    case 5: {
      each([](const PartsDescriptor& d) -> CharaPartsModel* {
        // Skipped by id here and built by position below. The two passes complement each other
        // when list entries 9, 10, 16 and 17 carry those same ids.
        if (d.id == 9 || d.id == 10 || d.id == 16 || d.id == 17) return nullptr;
        if (d.id == 12) return new ("SM_PARTS") PartsMirror(d);
        return new ("SM_PARTS") CharaPartsModel(d);
      });
      // The two thrown weapons, each followed by the part that hangs on it.
      for (const std::int32_t position : {9, 10}) {
        const PartsDescriptor* definition = definitionAt(*slot, position);
        if (!definition) continue;
        auto* thrown = static_cast<PartsThrownWeapon*>(add(new ("SM_PARTS_SC") PartsThrownWeapon(*definition, nullptr)));
        // The partner sits seven places on: 9 pairs with 16 and 10 with 17. If the list is too
        // short, plainAt gives null and that is what gets bound. The weapon is built first, so it
        // precedes its partner in the slot.
        thrown->bindPartner(plainAt(position + 7, "SM_PARTS"));
      }
      return;
    }
    case 6:
      each([](const PartsDescriptor& d) -> CharaPartsModel* {
        if (d.id == 0) return new ("SM_PARTS_EDGE") PartsFormSwitch(d);
        if (d.id == 8) return new ("SM_PARTS_PT") PartsGlow(d);
        return new ("SM_PARTS") CharaPartsModel(d);
      });
      return;
    case 10:
      each([](const PartsDescriptor& d) -> CharaPartsModel* {
        if (d.id == 1) return new ("PARTS_CAERW_EFFECT") TimedEffectPart(d);
        return new ("PARTS_CAERW") CharaPartsModel(d);
      });
      return;
    case 12:
      if (const PartsDescriptor* definition = definitionAt(*slot, 0)) {
        add(new ("PARTS_SKILL_EFFECT") SkillEffectPart(*definition));
      }
      return;
    case 13:
      // The kind has no part objects.
      return;
    case 14:
      each([](const PartsDescriptor& d) -> CharaPartsModel* {
        // The unsigned cast makes one test cover both bounds: ids 0 and 1 pass, while -1 becomes
        // 4294967295 and fails.
        if (static_cast<std::uint32_t>(d.id) <= 1u) return new ("SM_PARTS_CHAIN") ChainPart(d);
        return new ("SM_PARTS") CharaPartsModel(d);
      });
      return;
    case 17:
      plainAt(0, "PARTS_CH014");
      if (const PartsDescriptor* definition = definitionAt(*slot, 1)) {
        add(new ("PARTS_CHARGE_RIDE") PartsChargeRide(*definition));
      }
      // Positions 4 and 5 are left out, and the rest form of this row has no step for ids 4 and 5
      // either.
      for (const std::int32_t position : {2, 3, 6, 7}) plainAt(position, "PARTS_CH014");
      return;
    case 19:
      if (const PartsDescriptor* definition = definitionAt(*slot, 0)) {
        add(new ("PARTS_FORM_EFFECT") FormEffectPart(*definition));
      }
      return;
    case 20:
      for (std::int32_t position = 0; position <= 8; ++position) {
        const PartsDescriptor* definition = definitionAt(*slot, position);
        if (!definition) continue;
        // Chosen by position, not by id; the other positions from 0 to 8 become plain parts.
        if (position == 7) {
          add(new ("PARTS_CAMERA_CLIP") CameraClipPart(*definition, 1.8f));
        } else {
          add(new ("PARTS_CH027") CharaPartsModel(*definition));
        }
      }
      return;
    case 24:
      each([](const PartsDescriptor& d) -> CharaPartsModel* {
        if (d.id == 15) return new ("CH028_PARTS_SC") PartsThrownWeapon(d, nullptr);
        return new ("CH028_PARTS") CharaPartsModel(d);
      });
      return;
    case 29: {
      // The bits' carrier comes first; the parts that hang on it follow its
      // model (without a carrier, the owner's).
      const PartsDescriptor* carrierDefinition = definitionAt(*slot, 2);
      CharaPartsModel* carrier =
          carrierDefinition ? add(new ("CH024_PARTS") GuardianBitController(*carrierDefinition)) : nullptr;
      AnimatedModel* carrierModel = carrier ? &carrier->model() : nullptr;
      each([carrierModel](const PartsDescriptor& d) -> CharaPartsModel* {
        // The carrier was already built from position 2; making id 2 again would put a second one
        // in the slot.
        if (d.id == 2) return nullptr;
        CharaPartsModel* part = nullptr;
        if (d.id >= 19 && d.id <= 22) {
          part = new ("CH024_PARTS_SWORD") GuardianBit(d);
        } else {
          part = new ("SM_PARTS") CharaPartsModel(d);
        }
        // Works out to ids 3 to 14 and 19 to 22. Ids 0, 1 and 15 to 18 get no follow model here.
        if (d.id >= 3 && d.id <= 22 && (d.id <= 14 || d.id >= 19)) part->setFollowModel(carrierModel);
        return part;
      });
      return;
    }
    case 1: case 7: case 11: case 16:
      return;
    default:
      // The plain build: one part per definition.
      owner.createParts(kRowKind[row], modelSlot);
      return;
  }
}

}  // namespace vask

#pragma once
// ARMSDRAW: the weapon part drawer of a hero-kind character (kinds 1 to 30
// and 290 to 299). It knows, per kind, which part objects a model slot gets
// (the part sets), which parts the kind's rest form draws, how drawing or
// clearing one part drags others along, and which parts restart their idle
// motion. The character reaches it only through its part operations
// (createPartsFor, setPartShown, queryPartsShown, delegateHook), so the
// actor framework, the motion commands and the states never see the kinds.
//
// Masters and mobs of a hero kind get theirs through the maker the game
// installs (WeaponPartDrawer::setMaker).
//
// The kinds map to 31 rows (aliases share their base kind's row); kinds 18
// to 20, 290 and 295 to 299 have none, and the character then falls back to
// the plain parts and to hiding them all. "Part n" below is the first part
// of the owner's current model slot whose id is n; a missing part, or a held
// one (an action of the owner holds it), is left alone.
//
// Threads: the owner's update, states and motion commands (the task
// tree's thread).

#include <cstddef>
#include <cstdint>

#include "game/actor/weapon_part_drawer.h"

namespace vask {

class ActorSimpleModel;

class ARMSDRAW : public WeaponPartDrawer {
public:
  static constexpr std::int32_t kRowCount = 31;

  // Every operation first checks that the owner lives (its self handle,
  // which the actor manager binds after construction; the owner deletes
  // its drawer, so the drawer never outlives it).
  explicit ARMSDRAW(ActorSimpleModel* owner) : owner_(owner) {}
  ~ARMSDRAW() override;
  ARMSDRAW(const ARMSDRAW&) = delete;
  ARMSDRAW& operator=(const ARMSDRAW&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // The row of kind (0 to 30); -1 for a kind without one.
  static std::int32_t rowOfKind(std::int32_t kind);
  // The part set of kind's row for the model slot; false (nothing built)
  // for a kind without a row or a dead owner. Fixed positions that the
  // slot's part list does not hold build nothing.
  bool buildParts(std::int32_t kind, std::int32_t modelSlot) override;
  // The rest form of the owner's kind (getCharaKind): its parts drawn and
  // cleared in the row's order, then the drawn-part mask. variant also
  // clears the thrown weapons of kinds 5 and 28. False without a row.
  bool resetWeaponForm(bool variant) override;
  // Restarts the idle weapon motion of the kind's weapon parts; false
  // without a row.
  bool resetWeaponMotion() override;
  // Draws or clears one part with the owner kind's follow-on rules.
  void setPartDrawn(bool drawn, std::int32_t partId) override;

private:
  ActorSimpleModel* liveOwner() const;
  void drawPart(ActorSimpleModel& owner, bool drawn, std::int32_t partId, std::int32_t kind);
  void restOf(ActorSimpleModel& owner, std::int32_t row, bool variant);
  void build(ActorSimpleModel& owner, std::int32_t row, std::int32_t modelSlot);

  ActorSimpleModel* owner_;
};

}  // namespace vask

#pragma once
// WeaponPartDrawer: what the actor framework reaches of a character's weapon
// part drawer (ARMSDRAW, game/chara/hero), which knows per hero kind which
// part objects a model slot gets, the kind's rest form, the follow-on rules
// of drawing one part and the weapon idle motions. Heroes always own one;
// masters and mobs of a hero kind get theirs from the maker the game
// installs at start-up (the drawer sits above the actors). ActorSimpleModel
// owns the drawer and routes its part operations through it.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

namespace vask {

class ActorSimpleModel;

class WeaponPartDrawer {
public:
  using Maker = WeaponPartDrawer* (*)(ActorSimpleModel& owner);

  virtual ~WeaponPartDrawer() = default;

  // The part set of kind for the model slot; false when the kind has none
  // (the owner then builds the plain parts).
  virtual bool buildParts(std::int32_t kind, std::int32_t modelSlot) = 0;
  // The rest form of the owner's kind; false when the kind has none.
  virtual bool resetWeaponForm(bool variant) = 0;
  virtual bool resetWeaponMotion() = 0;
  virtual void setPartDrawn(bool drawn, std::int32_t partId) = 0;

  // The drawer of a master or mob of a hero kind; null without a maker.
  static WeaponPartDrawer* make(ActorSimpleModel& owner) { return maker_ ? maker_(owner) : nullptr; }
  static void setMaker(Maker make) { maker_ = make; }

private:
  static inline Maker maker_ = nullptr;
};

}  // namespace vask

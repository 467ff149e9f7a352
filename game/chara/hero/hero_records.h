#pragma once
// HeroRecords: the records the hero shares with its callers (values, copied
// freely; no pointer in them is owned) and the service tables the layers
// above the heroes install into it at start-up. Hero derives from it, so
// each is named Hero::Name. No state of its own, no threads.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class ControllerBase;
class ControllerOwner;
class Hero;
class StateBase;

struct HeroRecords {
  // The creators of the controllers that sit above this library (null
  // members make nothing); rc must outlive the installation, null removes.
  struct RoleControllers {
    ControllerBase* (*createSupport)(ControllerOwner* owner);
    ControllerBase* (*createHeroAi)(ControllerOwner* owner);
  };

  // The item layer's user of an item (message 180033, Hero::setItemUser).
  using ItemUser = void (*)(std::int32_t item, Hero& hero, const ovn::math::Vector4& position, std::int32_t value);

  // Four counters of one frame's own hits: all, with hit flag 0x8000, 0x4000
  // and 0x800.
  struct HitCounter {
    std::uint8_t changed = 0;
    std::int32_t count = 0;
  };
  using HitCounters = HitCounter[4];

  // The pending warp the warp states clear on enter (with kWarpSequence).
  struct WarpFields {
    std::int32_t area = 0;
    std::int32_t value = 0;
    std::int32_t paid = 0;
  };

  // One row of the hero's state table.
  struct StateRow {
    std::uint32_t id;
    const char* tag;
    const char* name;
    // Who gets the state.
    enum Who : std::uint8_t { kEveryHero, kMasterOnly, kPlayerOnly } who;
    // Creates the state object; a row without a creator registers no state.
    StateBase* (*create)(Hero& hero, const StateRow& row);
  };

  // The record an event leaves with the hero; the hero keeps it for the
  // event and reads none of it itself.
  struct EventRecord {
    std::int32_t a = 0;
    std::int64_t b = 0;
    std::int32_t c = 0;
    std::int32_t d = 0;
    std::uint8_t set = 0;
  };
};

}  // namespace vask

#pragma once
// The four holds a battle HUD element keeps from the battle's messages: a
// hero's special scene (1 on, 4 off), the stage's finish (5, kept), an event
// (100001 on, 100005 off) and an ultimate attack (180008 on, 180010 off).
// While any is on the element neither updates nor draws.

#include <cstdint>

namespace vask {

struct HudHoldFlags {
  bool ultimate = false;
  bool event = false;
  bool hero = false;
  bool finish = false;

  // Takes a hold code; false for any other code.
  bool apply(std::int32_t code) {
    switch (code) {
      case 1: hero = true; return true;
      case 4: hero = false; return true;
      case 5: finish = true; return true;
      case 100001: event = true; return true;
      case 100005: event = false; return true;
      case 180008: ultimate = true; return true;
      case 180010: ultimate = false; return true;
      default: return false;
    }
  }
  bool any() const { return ultimate || event || hero || finish; }
};

}  // namespace vask

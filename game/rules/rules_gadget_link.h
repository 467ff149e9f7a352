#pragma once
// What the stage rules ask of the gadgets, which sit above them in the
// build (the gadget library is above the areas): the first gadget actor of
// a kind with a gadget id. The game installs the link (game_start.h);
// without it no gadget is found.
//
// Threads: installed on the first thread before the game runs; called on
// the task tree's thread.

#include <cstdint>

namespace vask {

struct RulesGadget {
  std::int32_t kind = -1;
  // The group word the gadget received at its creation.
  std::int32_t group = 0;
  // The gadget's state query (1 excludes a magic base).
  std::int32_t state = 0;
  bool alive = false;
};

struct RulesGadgetLink {
  // The first gadget actor (category 5) with that gadget id; false when
  // there is none.
  bool (*findGadget)(std::uint32_t gadgetId, RulesGadget& out) = nullptr;
};

// Null removes it.
void installRulesGadgetLink(const RulesGadgetLink* link);
// The first gadget with that id, false without one (or without a link).
bool findRulesGadget(std::uint32_t gadgetId, RulesGadget& out);

}  // namespace vask

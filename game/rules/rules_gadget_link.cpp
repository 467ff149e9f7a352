/*
 * Forwards gadget lookups through one shared, replaceable link pointer.
 */
#include "game/rules/rules_gadget_link.h"

#include <atomic>

namespace vask {
namespace {
std::atomic<const RulesGadgetLink*> installed{nullptr};
}  // namespace

// Stores only the pointer, so the link must outlive its use.
void installRulesGadgetLink(const RulesGadgetLink* link) { installed.store(link); }

bool findRulesGadget(std::uint32_t gadgetId, RulesGadget& out) {
  const RulesGadgetLink* link = installed.load();
  // With a null link or function, out stays unchanged.
  return link && link->findGadget && link->findGadget(gadgetId, out);
}

}  // namespace vask

// Seeds of packet_link: scripts of sends, frames and link faults (a clean
// exchange, losses, duplicates, reordering), a bulk transfer under loss and
// the sync stream switched on and off.
#include <vector>

#include "fuzz/engine/online/packet_link_script.h"
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(packet_link) {
  using namespace ovn::fuzz::packet_link;
  const ovn::fuzz::Seed clean = {step(kSendEvent, 3), step(kFrame, 0), step(kDeliver, 0), step(kFrame, 0),
                                 step(kDeliver, 0)};
  const ovn::fuzz::Seed faults = {step(kSendEvent, 0), step(kFrame, 0), step(kSendEvent, 1), step(kFrame, 0),
                                  step(kSendEvent, 2), step(kFrame, 0), step(kDrop, 0),    step(kDuplicate, 1),
                                  step(kReorder, 0),   step(kDeliver, 1), step(kDeliver, 0), step(kFrame, 19),
                                  step(kDeliver, 0),   step(kDuplicate, 0), step(kDeliver, 0), step(kDeliver, 0)};
  ovn::fuzz::Seed bulk = {step(kStartBulk, 31), step(kSync, 1)};
  for (int i = 0; i < 30; ++i) {
    bulk.push_back(step(kFrame, 1));
    bulk.push_back(i % 3 == 0 ? step(kDrop, 0) : step(kDeliver, 0));
    if (i == 15) bulk.push_back(step(kSync, 0));
  }
  return {clean, faults, bulk};
}

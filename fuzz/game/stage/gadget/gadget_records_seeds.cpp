/*
 * Makes two seeds per listed kind, a blob without records and one with two, each selected by its
 * kind number.
 */
#include "fuzz/game/stage/gadget/gadget_blob_seed.h"
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(gadget_records) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (const vask::fuzz::GadgetSeedKind& kind : vask::fuzz::kGadgetSeedKinds) {
    for (std::uint32_t records : {0u, 2u})
      seeds.push_back(ovn::fuzz::selected(kind.kind, vask::fuzz::gadgetSeedBlob(kind, records)));
  }
  return seeds;
}

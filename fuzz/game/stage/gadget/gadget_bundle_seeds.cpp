/*
 * Writes three bundles: every kind of the seed table, a repeated name beside an unlisted one, and
 * no entries.
 */
#include "fuzz/game/stage/gadget/gadget_blob_seed.h"
#include "fuzz/seeds.h"
#include "tests/support/bundle_writer.h"

OVN_FUZZ_SEEDS(gadget_bundle) {
  using vask::fuzz::gadgetSeedBlob;
  using vask::fuzz::kGadgetSeedKinds;
  std::vector<ovn::test::BundleEntrySpec> all;
  for (const vask::fuzz::GadgetSeedKind& kind : kGadgetSeedKinds) all.push_back({kind.name, gadgetSeedBlob(kind, 2)});
  // Index 11 is a table position, not a kind number: the row there is WARP_HOLE, kind 16, and a
  // row inserted before it would shift it.
  const vask::fuzz::GadgetSeedKind& warp = kGadgetSeedKinds[11];
  return {ovn::test::writeBundle(all),
          ovn::test::writeBundle(
              {{"WARP_HOLE", gadgetSeedBlob(warp, 3)}, {"WARP_HOLE", gadgetSeedBlob(warp, 0)}, {"DOOR", {1, 2, 3}}}),
          ovn::test::writeBundle({})};
}

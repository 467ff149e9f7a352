/*
 * Starting reaction tables: three named rows, one long-named row beside two common rows, and no
 * rows.
 */
#include "fuzz/seeds.h"
#include "tests/support/damage_reaction_writer.h"

OVN_FUZZ_SEEDS(damage_reaction_file) {
  using ovn::test::damageReactionCommonRow;
  using ovn::test::damageReactionRow;
  ovn::test::DbRecord held = damageReactionRow("HELD", 9);
  held.f32(16, 1.5f).i8(52, 1).i8(51, 1).text(8, "COUNTER_SHOT");
  // The target looks up HIT and HIT_AIR by name, so these rows give it something to find; the
  // 70-letter name tries its check on stored name length.
  return {ovn::test::damageReactionFile({damageReactionRow("HIT", 1), damageReactionRow("HIT_AIR", 5), held}),
          ovn::test::damageReactionFile({damageReactionRow(std::string(70, 'R'), 12)},
                                        {damageReactionCommonRow(2.0f, 1.0f, 0.5f, 0),
                                         damageReactionCommonRow(1.0f, 1.0f, 1.0f, 4)}),
          ovn::test::damageReactionFile({})};
}

/*
 * Builds stored formula blocks, from a whole sample to short hand-made formulas and one too deep
 * to evaluate.
 */
#include "fuzz/seeds.h"
#include "tests/support/d2a_formula_writer.h"

using ovn::test::StoredFormulaWriter;

OVN_FUZZ_SEEDS(d2a_formula_block) {
  StoredFormulaWriter deep;
  // 33 values with no operator between them, one more than the evaluator's 32-entry stack holds.
  for (int i = 0; i < 33; ++i) deep.value(1.0f);
  deep.end();
  return {
      ovn::test::writeSampleFormulaBlock(),
      StoredFormulaWriter().value(-2147483648.0f).value(-1.0f).op(9).end().bytes(),
      StoredFormulaWriter().variable(4).variable(0).op(2).end().variable(3).op(16).end().bytes(),
      deep.bytes(),
      StoredFormulaWriter().value(1.0f).op(12).end().bytes(),
  };
}

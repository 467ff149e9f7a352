/*
 * Appends formulas in postfix order, operands before their operator, each of the three closed by
 * an end byte.
 */
#include "tests/support/d2a_formula_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeSampleFormulaBlock() {
  StoredFormulaWriter w;
  w.variable(0xFFFFFFFFu).value(2.0f).op(4).variable(1).op(6);
  w.variable(2).value(2.0f).op(5).value(0.0f).op(16).op(2).end();
  w.variable(0xFFFFFFFFu).end();
  w.end();
  return w.bytes();
}

}  // namespace ovn::test

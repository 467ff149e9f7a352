// Any text as a layout formula: when it parses, its byte code must fit the
// size the tree announces and evaluate to what the tree evaluates to,
// "this" and bound channels included, whenever the code keeps within the
// evaluator's 32-entry stack.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_formula_block.h"
#include "engine/text/d2a_parse_tree.h"
#include "engine/text/d2a_variable_table.h"
#include "fuzz/check.h"

namespace {

// The deepest stack the code reaches.
std::int32_t stackDepth(const std::uint8_t* code, std::uint32_t size) {
  // Codes 0 and 1 take five bytes and add a value; any other code takes one byte and is counted as
  // leaving one value fewer. Two values, an operator, a value and an operator give depths 1, 2, 1,
  // 2, 1, so the result is 2.
  std::int32_t depth = 0;
  std::int32_t deepest = 0;
  for (std::uint32_t at = 0; at < size && code[at] != 0xFF;) {
    if (code[at] <= 1) {
      deepest = ++depth > deepest ? depth : deepest;
      at += 5;
    } else {
      --depth;
      ++at;
    }
  }
  return deepest;
}

// NaN compares unequal even to itself, so two NaN results need their own test to count as
// agreement.
bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ovn::D2aVariableTable table;
  // The values 3 and 40 differ, so that code reading the wrong one of these channels gives another
  // result than the tree.
  ovn::D2aVarFloat gauge;
  gauge.nameId = ovn::crc32String("gauge");
  gauge.values[0] = 3.0f;
  ovn::D2aVarPos cursor;
  cursor.nameId = ovn::crc32String("cursor");
  cursor.values[1] = 40.0f;
  table.add(&gauge);
  table.add(&cursor);
  ovn::D2aGlobalParse tree;
  tree.variables_ = &table;
  tree.thisBinding_.input = true;
  // The second pass reparses the same text in the same tree, also after a failed parse, so
  // leftovers of the first pass would show.
  for (int pass = 0; pass < 2; ++pass) {
    const bool parsed = pass == 0 ? tree.parse(text.c_str()) : tree.reparse(text.c_str());
    if (!parsed) {
      ovn::fuzz::require(tree.getRoot() == nullptr);
      continue;
    }
    const std::int32_t room = tree.maxByteCodeSize();
    auto* code = static_cast<std::uint8_t*>(ovn::memory::allocateFrom(static_cast<std::uint64_t>(room), "fuzz",
                                                                      ovn::memory::getCurrentAllocator()));
    if (!code) return 0;
    // Receives the addresses of the floats the code refers to; the evaluator below needs this same
    // list.
    ovn::SimpleVector<const float*> values;
    const std::int32_t written = tree.writeByteCode(code, &values);
    ovn::fuzz::require(written >= 2 && written <= room + 1);
    // The count returned above may exceed the room by one, so the length is measured from the code
    // itself and must fit the room.
    const auto length = ovn::formulaLength(code, static_cast<std::uint32_t>(room), 0);
    ovn::fuzz::require(length > 0 && static_cast<std::int32_t>(length) <= room);
    // Deeper code is not compared, since the evaluator's stack cannot hold its values.
    if (stackDepth(code, length) <= ovn::formula::kStackSize) {
      // Each input is the value of "this": for "this*2" both sides must give 0, 5 and -14.
      for (const float input : {0.0f, 2.5f, -7.0f}) {
        const float fromCode = ovn::evaluateFormula(code, length, {values.data(), values.count()}, input);
        ovn::fuzz::require(same(fromCode, tree.evaluate(input)));
      }
    }
    ovn::memory::release(code);
  }
  return 0;
}

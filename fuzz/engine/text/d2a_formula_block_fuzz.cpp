// Any bytes as the stored formula block of a layout with three user float
// variables: the block is resolved in place, then a formula is evaluated
// from every byte of it, as slots that point anywhere into the block would;
// none may read outside the block or the values, and a resolved block
// exports and resolves again to the same memory form.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/text/d2a_formula_block.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1u << 16) return 0;
  // An exact copy, so that reading past the block is seen.
  auto* block = static_cast<std::uint8_t*>(ovn::memory::allocateFrom(size, "fuzz", ovn::memory::getCurrentAllocator()));
  auto* again = static_cast<std::uint8_t*>(ovn::memory::allocateFrom(size, "fuzz", ovn::memory::getCurrentAllocator()));
  if (!block || !again) return 0;
  std::memcpy(block, data, size);
  const float variables[3] = {1.5f, -2.0f, 100.0f};
  const float* addresses[3] = {&variables[0], &variables[1], &variables[2]};
  const ovn::FormulaValues values{addresses, 3};
  const auto bytes = static_cast<std::uint32_t>(size);
  ovn::resolveFormulaBlock(block, bytes, values);
  for (std::uint32_t at = 0; at < bytes; ++at) (void)ovn::evaluateFormula(block + at, bytes - at, values, 0.5f);
  std::memcpy(again, block, size);
  ovn::fuzz::require(ovn::exportFormulaBlock(again, bytes, values));
  ovn::fuzz::require(ovn::resolveFormulaBlock(again, bytes, values));
  ovn::fuzz::require(std::memcmp(again, block, size) == 0);
  ovn::memory::release(block);
  ovn::memory::release(again);
  return 0;
}

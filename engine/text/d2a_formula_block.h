#pragma once
// The formula block of a D2a layout: the byte code of all its formulas back
// to back, each ended by 0xFF (engine/text/parse_tree.h gives the records),
// and its two forms.
//
// Stored form (a ".d2b" file): big-endian; an opcode-1 index is 0 for
// nothing, 0xFFFFFFFF for the formula's input value and n >= 1 for the n-th
// user float variable of the file. In memory the same records hold the
// float and the index in host byte order, the index naming the n-th
// address of the layout's FormulaValues (the user float variables' values
// in file order for a ".d2b" file). Records keep their offsets and lengths,
// so that the objects' formula slots stay valid across the conversion.
//
// The stored form comes from files: resolveFormulaBlock checks each formula
// as it converts it. A formula that would need more than 32 stack entries
// or pops a missing value is made empty (every one of its bytes becomes
// 0xFF, so it and any slot inside it evaluate to 0); an index past the end
// of the values becomes 0 (nothing); an unknown opcode, or a formula that
// runs past the end of the block, empties the rest of the block.
//
// Threads: the caller's; the functions keep no state.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/text/parse_tree.h"

namespace ovn {

// Stored form to memory form, in place. False when anything was refused.
bool resolveFormulaBlock(std::uint8_t* block, std::uint32_t size, const FormulaValues& values);
// Memory form to stored form, in place; stops at the first record that is
// not well formed (false).
bool exportFormulaBlock(std::uint8_t* block, std::uint32_t size, const FormulaValues& values);
// The length of the memory-form formula that starts at offset, its end
// byte included; 0 when it is not well formed or runs past size.
std::uint32_t formulaLength(const std::uint8_t* block, std::uint32_t size, std::uint32_t offset);

// One value that the block's formulas may read, with the flag that
// compactFormulaBlock sets when a kept formula reads it.
struct FormulaVariableEntry {
  const float* address = nullptr;
  bool used = false;
};

// Keeps only the formulas that a slot points at (slots: addresses of
// formula pointers into block, null entries and null slots ignored):
// they are copied in block order without gaps into a new block of exactly
// their size (tag "SimpleArray"), every slot moves with its formula, a slot
// that points at no formula start becomes null, and each entry whose
// address a kept formula reads gets its used flag. The block must be in
// memory form; values resolves its indices.
void compactFormulaBlock(SimpleArray<std::uint8_t>& block, FormulaVariableEntry* entries, std::uint32_t entryCount,
                         const std::uint8_t** const* slots, std::uint32_t slotCount, const FormulaValues& values);

}  // namespace ovn

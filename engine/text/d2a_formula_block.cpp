/*
 * Converts formula byte code between stored and host byte order, measures single formulas and
 * drops those that no slot points at. resolveFormulaBlock does the full check: it follows the
 * stack depth through each formula and overwrites what it refuses with end bytes.
 * exportFormulaBlock and formulaLength walk the same records but check only opcodes and record
 * bounds. compactFormulaBlock steps through the block with formulaLength, once to measure and once
 * to copy, and then moves the slots.
 */
#include "engine/text/d2a_formula_block.h"

#include <cstring>

namespace ovn {
namespace {

bool isOperator(std::uint8_t op) {
  return (op >= formula::kOpAdd && op <= formula::kOpMod) || op == formula::kOpInt;
}

std::uint32_t readBig(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
  // would be shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

void writeBig(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Copies bytes because an operand follows a one-byte opcode and so may lie at any address.
std::uint32_t readHost(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void writeHost(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

void emptyRange(std::uint8_t* block, std::uint32_t from, std::uint32_t to) {
  std::memset(block + from, formula::kOpEnd, to - from);
}

}  // namespace

bool resolveFormulaBlock(std::uint8_t* block, std::uint32_t size, const FormulaValues& values) {
  if (!block) return size == 0;
  bool clean = true;
  std::uint32_t at = 0;
  while (at < size) {
    const std::uint32_t start = at;
    // Stack entries in use at this point of the formula: value, variable, add gives 1, 2, 1.
    std::int32_t depth = 0;
    bool sound = true;
    bool ended = false;
    while (at < size && !ended) {
      const std::uint8_t op = block[at];
      if (op == formula::kOpValue || op == formula::kOpVariable) {
        // Leaves ended false, so the cut-off record counts as a formula without an end.
        // Subtracting from size cannot wrap, whereas adding to at could.
        if (size - at < formula::kRecordBytes) break;
        std::uint32_t word = readBig(block + at + 1);
        // Indices count from 1, so with 3 values 3 is kept and 4 becomes 0.
        if (op == formula::kOpVariable && word != formula::kInputIndex && word > values.count) {
          word = 0;
          clean = false;
        }
        writeHost(block + at + 1, word);
        // A failed depth check does not stop the walk: the end byte must still be found so that
        // the next formula can be checked.
        if (++depth > formula::kStackSize) sound = false;
        at += formula::kRecordBytes;
      } else if (isOperator(op)) {
        if (depth < 2) sound = false;
        // Held at 0 so that later records are counted from a valid depth.
        if (depth > 0) --depth;
        ++at;
      } else if (op == formula::kOpEnd) {
        ++at;
        ended = true;
      } else {
        break;
      }
    }
    // Without an end byte the next formula's start is unknown, so everything from this one's start
    // is emptied.
    if (!ended) {
      emptyRange(block, start, size);
      return false;
    }
    if (!sound) {
      emptyRange(block, start, at);
      clean = false;
    }
  }
  return clean;
}

bool exportFormulaBlock(std::uint8_t* block, std::uint32_t size, const FormulaValues& values) {
  (void)values;
  if (!block) return size == 0;
  std::uint32_t at = 0;
  while (at < size) {
    const std::uint8_t op = block[at];
    if (op == formula::kOpValue || op == formula::kOpVariable) {
      if (size - at < formula::kRecordBytes) return false;
      // Converted as the walk goes: when a later record makes the function return false, the
      // earlier ones are already in stored form.
      writeBig(block + at + 1, readHost(block + at + 1));
      at += formula::kRecordBytes;
    } else if (isOperator(op) || op == formula::kOpEnd) {
      ++at;
    } else {
      return false;
    }
  }
  return true;
}

std::uint32_t formulaLength(const std::uint8_t* block, std::uint32_t size, std::uint32_t offset) {
  if (!block) return 0;
  std::uint32_t at = offset;
  while (at < size) {
    const std::uint8_t op = block[at];
    if (op == formula::kOpValue || op == formula::kOpVariable) {
      if (size - at < formula::kRecordBytes) return 0;
      at += formula::kRecordBytes;
    } else if (isOperator(op)) {
      ++at;
    } else if (op == formula::kOpEnd) {
      // Value, variable, add and end give twice kRecordBytes plus 2.
      return at + 1 - offset;
    } else {
      return 0;
    }
  }
  return 0;
}

void compactFormulaBlock(SimpleArray<std::uint8_t>& block, FormulaVariableEntry* entries, std::uint32_t entryCount,
                         const std::uint8_t** const* slots, std::uint32_t slotCount, const FormulaValues& values) {
  const std::uint8_t* old = block.data();
  const std::uint32_t size = block.count();
  auto isReferenced = [&](const std::uint8_t* start) {
    for (std::uint32_t i = 0; i < slotCount; ++i) {
      // Only an exact start counts; a slot into the middle of a formula does not keep it.
      if (slots[i] && *slots[i] == start) return true;
    }
    return false;
  };
  // First pass: the kept size, and the values the kept formulas read.
  std::uint64_t kept = 0;
  for (std::uint32_t at = 0; at < size;) {
    const std::uint32_t length = formulaLength(old, size, at);
    if (length == 0) break;
    if (isReferenced(old + at)) {
      kept += length;
      for (std::uint32_t r = at; r < at + length - 1;) {
        if (old[r] == formula::kOpVariable) {
          const std::uint32_t index = readHost(old + r + 1);
          // 0 and the input index name no address, and index n is found at n - 1.
          if (index != 0 && index != formula::kInputIndex && index <= values.count) {
            for (std::uint32_t e = 0; e < entryCount; ++e) {
              if (entries[e].address == values.addresses[index - 1]) entries[e].used = true;
            }
          }
        }
        // One comparison covers both opcodes with an operand; formulaLength has already refused
        // unknown ones.
        r += old[r] <= formula::kOpVariable ? formula::kRecordBytes : 1;
      }
    }
    at += length;
  }
  SimpleArray<std::uint8_t> fresh;
  fresh.resize(static_cast<std::uint32_t>(kept));
  // Second pass: copy, and move every slot that points at a kept start.
  std::uint32_t fill = 0;
  for (std::uint32_t at = 0; at < size;) {
    const std::uint32_t length = formulaLength(old, size, at);
    if (length == 0) break;
    if (isReferenced(old + at)) {
      std::memcpy(fresh.data() + fill, old + at, length);
      for (std::uint32_t i = 0; i < slotCount; ++i) {
        // Several slots may share one formula, so the loop goes through all of them. The old block
        // must stay untouched until this pass ends, as slots are matched by their old addresses.
        if (slots[i] && *slots[i] == old + at) *slots[i] = fresh.data() + fill;
      }
      fill += length;
    }
    at += length;
  }
  // Slots that pointed at no formula start cannot follow it.
  for (std::uint32_t i = 0; i < slotCount; ++i) {
    if (!slots[i] || !*slots[i]) continue;
    const std::uint8_t* p = *slots[i];
    if (!(fresh.data() && p >= fresh.data() && p < fresh.data() + fresh.count())) *slots[i] = nullptr;
  }
  block.resize(0);
  // SimpleArray cannot be moved: copy the kept bytes into the block.
  block.resize(fresh.count());
  if (fresh.count()) std::memcpy(block.data(), fresh.data(), fresh.count());
  for (std::uint32_t i = 0; i < slotCount; ++i) {
    // Keeps the offset and swaps the base: a slot 12 bytes into fresh ends up 12 bytes into block.
    // This has to follow the last resize, which settles the block's address.
    if (slots[i] && *slots[i]) *slots[i] = block.data() + (*slots[i] - fresh.data());
  }
}

}  // namespace ovn

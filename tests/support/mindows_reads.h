/*
 * Walks the folder's linked children from getHead through getNext; a null folder counts as empty,
 * so lookups can be chained without checks.
 */
#pragma once
// Reading a debug menu's folder in tests: its children by position or name.

#include <cstdint>
#include <cstring>

#include "engine/diag/mindows.h"

namespace ovn::test {

inline std::uint32_t childCount(const MindowsFolder* folder) {
  std::uint32_t count = 0;
  for (const MindowsCommon* at = folder ? folder->getHead() : nullptr; at; at = at->getNext()) ++count;
  return count;
}

// The index counts down at each child, so 2 returns the third; an index past the end gives null.
inline MindowsCommon* childAt(const MindowsFolder* folder, std::uint32_t index) {
  for (MindowsCommon* at = folder ? folder->getHead() : nullptr; at; at = at->getNext()) {
    if (index-- == 0) return at;
  }
  return nullptr;
}

// With duplicate names the first child wins.
inline MindowsCommon* childNamed(const MindowsFolder* folder, const char* name) {
  for (MindowsCommon* at = folder ? folder->getHead() : nullptr; at; at = at->getNext()) {
    if (std::strcmp(at->name(), name) == 0) return at;
  }
  return nullptr;
}

// Only that first match is tested, so a non-folder ahead of a folder of the same name gives null.
inline MindowsFolder* folderNamed(const MindowsFolder* folder, const char* name) {
  MindowsCommon* item = childNamed(folder, name);
  return item && item->isFolder() ? static_cast<MindowsFolder*>(item) : nullptr;
}

}  // namespace ovn::test

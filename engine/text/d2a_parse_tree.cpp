/*
 * Makes the leaves of layout formula trees and reuses one node store across texts. A variable leaf
 * keeps the address of a float, not its value, so that float must outlive the tree's use.
 */
#include "engine/text/d2a_parse_tree.h"

#include <cstring>

#include "engine/core/text_parse.h"
#include "engine/text/d2a_variable_table.h"

namespace ovn {

BaseNode* D2aParseTree::makeLeaf(const char* word) {
  // The table is asked first, so a channel found as "this" hides the binding.
  const float* value = variables_ ? variables_->findValue(word) : nullptr;
  if (value || std::strcmp(word, "this") == 0) {
    VariableNode* leaf = newVariableNode();
    if (!leaf) return nullptr;
    if (value) {
      leaf->value_ = value;
    } else {
      leaf->value_ = thisBinding_.value;
      leaf->input_ = thisBinding_.input;
    }
    return leaf;
  }
  ValueNode* leaf = newValueNode();
  if (leaf) leaf->value_ = parseFloat(word);
  return leaf;
}

bool D2aGlobalParse::reparse(const char* text) {
  emptyRoot();
  std::int32_t count = 0;
  if (!countNodes(text, count)) return false;
  // A store that parse or clear let go is made again.
  if (count > capacity_ || count > storeCapacity_) {
    // A first text of 4 nodes gets room for 10; a later one of 12 gets 12.
    const std::int32_t room = capacity_ == -1 && count < 10 ? 10 : count;
    if (!allocateStore(room)) {
      capacity_ = -1;
      return false;
    }
    capacity_ = room;
  }
  return buildRoot(text, count);
}

}  // namespace ovn

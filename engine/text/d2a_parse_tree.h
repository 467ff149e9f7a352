#pragma once
// ovn::D2aParseTree: the parse tree of D2a layout formulas. Its leaves name
// the layout's variables by dotted channel name ("gauge", "gauge.val",
// "cursor.y", "bar.u0", "tint.a") through a variable table, and "this" names
// the channel's own value; every other word is a number (a name that
// nothing matches reads 0).
//
// ovn::D2aGlobalParse keeps its node store from one text to the next
// (reparse), so that compiling a layout's formulas allocates only when a
// text needs more nodes than any before it.
//
// Threads: a tree is used by one thread at a time; its variable table and
// "this" binding are its own, so layouts may compile their formulas on
// several threads at once.

#include <cstdint>

#include "engine/text/parse_tree.h"

namespace ovn {

class D2aVariableTable;

class D2aParseTree : public ParseTree {
public:
  // What "this" names: the input value, or a float (null: nothing, 0).
  struct ThisBinding {
    const float* value = nullptr;
    bool input = false;
  };

  D2aParseTree() = default;
  ~D2aParseTree() override = default;

  // The table whose channels the names are looked up in (null: none); set
  // it before parsing, clear it when the layout is done.
  const D2aVariableTable* variables_ = nullptr;
  ThisBinding thisBinding_;

protected:
  // A variable leaf of the table's channel when the table finds the word;
  // else for "this" a leaf bound as thisBinding_ says; else the number.
  BaseNode* makeLeaf(const char* word) override;
};

class D2aGlobalParse : public D2aParseTree {
public:
  D2aGlobalParse() = default;
  ~D2aGlobalParse() override = default;

  // Parses like parse but keeps the store: an invalid text returns false
  // and leaves the store as it is; a text that needs more nodes than
  // capacity_ gets a store of exactly its count (10 for the first store,
  // when fewer are needed). True when a root was built.
  bool reparse(const char* text);

  // Nodes of each kind the store has room for; -1 before the first store.
  std::int32_t capacity_ = -1;
};

}  // namespace ovn

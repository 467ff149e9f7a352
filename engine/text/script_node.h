#pragma once
// Script text nodes: a text whose rich-text tags have been rewritten, parsed
// into a small tree of text runs and elements (the tags no rewrite removed:
// "wait_return", "skip", "v_center", "symbol" and unknown ones). Each element
// keeps its name, its "|"-separated arguments and the count of characters
// other than newline that precede it in the parsed text.
//
// Ownership: a container owns its children; the document (the root, on its
// user's stack) owns the whole tree. Trees are walked and destroyed without
// recursion, so any nesting depth is safe.
//
// Threads: a document is used by one thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"

namespace ovn {

class ScriptNode {
public:
  static constexpr std::int32_t kElement = 1;
  static constexpr std::int32_t kText = 2;

  ScriptNode(const char16_t* name, std::int32_t kind) : name(name), kind(kind) {}
  virtual ~ScriptNode() = default;
  ScriptNode(const ScriptNode&) = delete;
  ScriptNode& operator=(const ScriptNode&) = delete;

  // Appends the node's characters without tags.
  virtual void appendPlainText(SimpleStringWide& out) const = 0;
  // Appends the node's content in tag form.
  virtual void appendMarkup(SimpleStringWide& out) const = 0;
  SimpleStringWide getPlainText() const;
  SimpleStringWide getName() const { return name; }
  // A copy of attribute index; empty outside the list.
  SimpleStringWide getAttribute(std::uint32_t index) const;

  SimpleStringWide name;
  ScriptNode* parent = nullptr;
  std::int32_t kind;
  std::int32_t position = 0;
  SimpleVector<SimpleStringWide> attributes;
};

class ScriptContainer : public ScriptNode {
public:
  explicit ScriptContainer(const char16_t* name) : ScriptNode(name, kElement) {}
  ~ScriptContainer() override;

  void appendPlainText(SimpleStringWide& out) const override;
  void appendMarkup(SimpleStringWide& out) const override;
  // Appends every node below this one named name, in document order.
  void findByName(const char16_t* name, SimpleVector<ScriptNode*>& out) const;
  SimpleVector<ScriptNode*> collectByName(const char16_t* name) const;

  SimpleVector<ScriptNode*> children;
};

class ScriptTextNode : public ScriptNode {
public:
  ScriptTextNode(const char16_t* text, std::uint64_t length);
  void appendPlainText(SimpleStringWide& out) const override { out.append(text.c_str(), text.length()); }
  void appendMarkup(SimpleStringWide& out) const override { out.append(text.c_str(), text.length()); }

  SimpleStringWide text;
};

class ScriptDocument : public ScriptContainer {
public:
  ScriptDocument() : ScriptContainer(u"_document") {}
  // Builds the tree of text (NUL-terminated; null is empty) under this
  // empty root. Unclosed elements end with the text; a closing tag that
  // matches no open element is ignored; a tag cut off by the end of the text
  // still makes its element.
  void parse(const char16_t* text);
  // Nodes made so far would exceed this: the rest of the text is dropped.
  static constexpr std::uint32_t kMaxNodes = 1u << 20;
};

}  // namespace ovn

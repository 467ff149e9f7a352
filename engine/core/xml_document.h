#pragma once
// XML document tree: nodes, the DOM reader and the document writer.
//
// The reader is small and lenient: elements, quoted attribute values, text,
// comments and leading declarations. Only "&lt;" and "&gt;" in attribute
// values are decoded; end tags are not compared with their start tags; bytes
// are kept in the text's own encoding (nothing is converted).
//
// Ownership: an element owns its children and its attributes; a reader owns
// the root it made. A reader builds its whole tree in one arena of its own
// (node_arena.h): a copy of the text, whose bytes the names, values, texts
// and comments of the tree are, and the nodes and their lists; the arena
// goes with the tree. Nodes made by code (the create functions) come from
// the current allocator's tagged allocation and are destroyed with delete
// (or destroy); an element takes ownership of the nodes appended to it.
// Edits of a reader's nodes keep their texts in its arena. One thread at a
// time per tree or reader. Nothing here touches the process locale.
//
// Texts are views: valid until the node changes or goes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node_arena.h"

namespace ovn {

class XmlAttribute;

// Deepest element nesting the DOM reader accepts (the root is depth 1). A
// deeper text fails like a malformed one, so hostile input cannot exhaust
// the stack of the reader, the writer or the tree's destructor.
inline constexpr std::uint32_t kXmlMaxDepth = 512;

class XmlNode {
public:
  static constexpr std::int32_t kElement = 0;
  static constexpr std::int32_t kText = 1;
  static constexpr std::int32_t kComment = 2;

  virtual ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  // Destroys a node and what it owns, wherever it lives: a node of a
  // reader's arena is destructed in place, any other is deleted. Null is
  // ignored.
  static void destroy(XmlNode* node);

  // Appends the node to out at the given indentation depth (tabs). Lines end
  // in a bare line feed; XmlDocument::save turns them into CR LF.
  virtual void write(std::string& out, std::uint32_t depth) const = 0;

  std::int32_t kind() const { return kind_; }
  // The element's name, the text, or the comment's text.
  std::string_view nodeText() const { return {text_, size_}; }
  void setNodeText(std::string_view text);

protected:
  XmlNode(std::int32_t kind, std::string_view text);

private:
  friend class XmlDomReader;
  friend class XmlElement;

  std::uint8_t kind_;
  std::uint8_t inArena_ = 0;  // lives in a reader's arena; its text is a view there
  std::uint32_t size_ = 0;
  const char* text_ = "";
};

class XmlAttribute {
public:
  // Null when memory is exhausted (tag "XmlAttribute").
  static XmlAttribute* create(std::string_view name, std::string_view value);
  virtual ~XmlAttribute();
  XmlAttribute(const XmlAttribute&) = delete;
  XmlAttribute& operator=(const XmlAttribute&) = delete;

  // Destroys an attribute wherever it lives (see XmlNode::destroy).
  static void destroy(XmlAttribute* attribute);

  // A space, name="value", with '<' and '>' escaped in the value.
  virtual void write(std::string& out, std::uint32_t depth) const;

  std::string_view name() const { return {name_, nameSize_}; }
  std::string_view value() const { return {value_, valueSize_}; }
  void setValue(std::string_view value);

private:
  friend class XmlDomReader;
  friend class XmlElement;
  XmlAttribute() = default;

  std::uint8_t inArena_ = 0;  // as XmlNode's
  std::uint32_t nameSize_ = 0;
  const char* name_ = "";
  const char* value_ = "";
  std::uint32_t valueSize_ = 0;
};

class XmlElement final : public XmlNode {
public:
  // Null when memory is exhausted (tag "XmlElement").
  static XmlElement* create(std::string_view name);
  // Destroys the children first, then the attributes.
  ~XmlElement() override;

  void write(std::string& out, std::uint32_t depth) const override;

  std::string_view name() const { return nodeText(); }
  // Take ownership; null is ignored.
  void appendChild(XmlNode* child);
  void appendAttribute(XmlAttribute* attribute);

  // In document order.
  const NodeList<XmlNode*>& children() const { return children_; }
  const NodeList<XmlAttribute*>& attributes() const { return attributes_; }

  // The i-th child that is an element (text and comments not counted), or null.
  XmlElement* childElement(std::int32_t i) const;
  // The first child element whose name equals name byte for byte, or null.
  XmlElement* childElementByName(const char* name) const;
  // The i-th child element with that name, or null.
  XmlElement* childElementByNameAt(const char* name, std::int32_t i) const;
  // A copy of the first text child's text, or empty when there is none.
  std::string text() const;
  // The first attribute with that name, or null.
  XmlAttribute* attribute(const char* name) const;

private:
  friend class XmlDomReader;
  explicit XmlElement(std::string_view name) : XmlNode(kElement, name) {}
  // The arena this element lives in; null for one made by code.
  NodeArena* arena() const;

  NodeList<XmlNode*> children_;
  NodeList<XmlAttribute*> attributes_;
};

class XmlText final : public XmlNode {
public:
  // Null when memory is exhausted (tag "XmlText").
  static XmlText* create(std::string_view text);
  // Tabs, then the text unchanged; no line break.
  void write(std::string& out, std::uint32_t depth) const override;

private:
  friend class XmlDomReader;
  explicit XmlText(std::string_view text) : XmlNode(kText, text) {}
};

class XmlComment final : public XmlNode {
public:
  // Null when memory is exhausted (tag "XmComment").
  static XmlComment* create(std::string_view text);
  // Tabs, then <!--text-->; no line break.
  void write(std::string& out, std::uint32_t depth) const override;

private:
  friend class XmlDomReader;
  explicit XmlComment(std::string_view text) : XmlNode(kComment, text) {}
};

// Builds a tree from a text in memory. The text is only read during parse.
class XmlDomReader {
public:
  XmlDomReader() : nodes_("XmlDomReader") {}
  ~XmlDomReader();
  XmlDomReader(const XmlDomReader&) = delete;
  XmlDomReader& operator=(const XmlDomReader&) = delete;

  // Replaces any earlier root with a new one parsed from text. False when the
  // text does not begin with '<' (after leading "<?...?>" and "<!...>"
  // declarations), ends inside an element, nests deeper than kXmlMaxDepth or
  // memory runs out; the root and the nodes made so far then stay in the
  // reader. With keepText, texts between tags (white space included) become
  // XmlText children; otherwise they are dropped. Comments are always kept.
  bool parse(const char* text, std::uint32_t length, bool keepText);

  XmlElement* root() const { return root_; }
  // Deletes the root (and with it the whole tree) and leaves the reader
  // without one; nothing without a root.
  void releaseRoot() { destroyTree(); }
  // The slot XmlDocument::save writes from; the reader still owns the tree.
  XmlElement* const* rootSlot() const { return &root_; }

private:
  void destroyTree();
  void skipDeclarations();
  bool parseElement(XmlElement* element, std::uint32_t depth);
  bool parseAttributes();
  void skipWhiteSpace();
  // A node of this reader's arena, or null when memory is exhausted.
  template <class T>
  T* make(std::string_view text);
  // Moves the children and attributes waiting from start into element.
  void adoptChildren(XmlElement* element, std::size_t start);
  void adoptAttributes(XmlElement* element);

  const char* text_ = nullptr;
  std::uint32_t length_ = 0;
  XmlElement* root_ = nullptr;
  std::uint32_t position_ = 0;
  bool keepText_ = false;
  NodeArena nodes_;
  // What the elements being parsed have read so far, moved into exact-size
  // lists when each is done.
  std::vector<XmlNode*> children_;
  std::vector<XmlAttribute*> attributes_;
};

class XmlDocument {
public:
  // Writes the declaration <?xml version="1.0" encoding="Shift-JIS"?> and the
  // tree held in *rootSlot to path, replacing the file, with every line feed
  // written as CR LF and all other bytes unchanged. False when the slot is
  // empty, the file cannot be opened, or writing it fails.
  static bool save(XmlElement* const* rootSlot, const char* path);
};

}  // namespace ovn

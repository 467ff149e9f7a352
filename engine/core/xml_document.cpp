#include "engine/core/xml_document.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/load/file_access.h"
#include "engine/core/memory.h"
#include "engine/core/text_writer.h"
#include "platform/file/file.h"

namespace ovn {
namespace {

// Byte classes of the reader: one table look-up per byte.
enum : std::uint8_t {
  kWhiteSpace = 1,  // tab, line feed, carriage return, space
  kNameEnd = 2,     // ends an element's name: white space, '/', '>'
  kAttributeEnd = 4,  // ends an attribute's name: white space, '='
  kValueEnd = 8,    // ends an attribute's value: '"', '\''
  kAmpersand = 16,
  kBracket = 32,    // written escaped in attribute values: '<', '>'
};

constexpr std::array<std::uint8_t, 256> xmlDocumentMakeByteClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (unsigned char c : {'\t', '\n', '\r', ' '}) classes[c] |= kWhiteSpace | kNameEnd | kAttributeEnd;
  classes['/'] |= kNameEnd;
  classes['>'] |= kNameEnd | kBracket;
  classes['<'] |= kBracket;
  classes['='] |= kAttributeEnd;
  classes['"'] |= kValueEnd;
  classes['\''] |= kValueEnd;
  classes['&'] |= kAmpersand;
  return classes;
}

constexpr std::array<std::uint8_t, 256> kXmlDocumentByteClasses = xmlDocumentMakeByteClasses();

inline std::uint8_t xmlDocumentByteClass(char c) { return kXmlDocumentByteClasses[static_cast<unsigned char>(c)]; }

// A block for one node from the current allocator; null when memory is out.
void* taggedBlock(std::size_t size, const char* tag) {
  return memory::allocateFrom(size, tag, memory::getCurrentAllocator());
}

// A copy of text from the current allocator, for a node made by code; the
// shared empty text for no bytes.
const char* ownCopy(std::string_view text, const char* tag) {
  if (text.empty()) return "";
  void* block = memory::allocateOrDie(text.size(), 16, tag, nullptr);
  std::memcpy(block, text.data(), text.size());
  return static_cast<const char*>(block);
}

// A copy of text in arena; the shared empty text for no bytes.
const char* arenaCopy(NodeArena* arena, std::string_view text) {
  if (text.empty()) return "";
  void* block = arena->allocate(text.size(), 1);
  if (!block) memory::reportExhausted(text.size(), "XmlDomReader");
  std::memcpy(block, text.data(), text.size());
  return static_cast<const char*>(block);
}

void releaseOwn(const char* text, std::uint32_t size) {
  if (size) memory::release(const_cast<char*>(text));
}

// Gives a text field of node the bytes of value: in the node's arena when it
// lives in one, else in a block of its own (tag) that replaces the old one.
void replaceText(const void* node, bool inArena, const char*& text, std::uint32_t& size, std::string_view value,
                 const char* tag) {
  const char* copy = inArena ? arenaCopy(NodeArena::owner(node), value) : ownCopy(value, tag);
  if (!inArena) releaseOwn(text, size);
  text = copy;
  size = static_cast<std::uint32_t>(value.size());
}

// A node of an arena is destructed in place, any other deleted.
template <class T>
void destroyWherever(T* node, bool inArena) {
  if (inArena) {
    node->~T();
  } else {
    delete node;
  }
}

// A document is written in the two-byte code page, where every byte of
// 0x80 or above starts a two-byte character: its second byte is never an
// escape's nor an entity's, whatever its value.
inline bool startsTwoByteCharacter(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// "&lt;" and "&gt;" become '<' and '>' in place in the length bytes at
// text; every other '&' stays as it is. Returns the new length.
std::uint32_t decodeInPlace(char* text, std::uint32_t length) {
  std::uint32_t out = 0;
  std::uint32_t i = 0;
  while (i < length) {
    if (startsTwoByteCharacter(text[i]) && length - i >= 2) {
      text[out++] = text[i++];
      text[out++] = text[i++];
    } else if (text[i] == '&' && length - i >= 4 && text[i + 2] == 't' && text[i + 3] == ';' &&
        (text[i + 1] == 'l' || text[i + 1] == 'g')) {
      text[out++] = text[i + 1] == 'l' ? '<' : '>';
      i += 4;
    } else {
      text[out++] = text[i++];
    }
  }
  return out;
}

bool sameName(std::string_view a, const char* b) {
  const std::size_t length = std::strlen(b);
  return a.size() == length && std::memcmp(a.data(), b, length) == 0;
}

void writeAttribute(TextWriter& w, const XmlAttribute& attribute) {
  const std::string_view name = attribute.name();
  const std::string_view value = attribute.value();
  char* out = w.claim(name.size() + 4 * value.size() + 4);
  *out++ = ' ';
  if (!name.empty()) std::memcpy(out, name.data(), name.size());
  out += name.size();
  *out++ = '=';
  *out++ = '"';
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (startsTwoByteCharacter(c) && i + 1 < value.size()) {
      *out++ = c;
      *out++ = value[++i];
    } else if (xmlDocumentByteClass(c) & kBracket) {
      std::memcpy(out, c == '<' ? "&lt;" : "&gt;", 4);
      out += 4;
    } else {
      *out++ = c;
    }
  }
  *out++ = '"';
  w.commit(out);
}

void writeNode(TextWriter& w, const XmlNode& node, std::uint32_t depth) {
  w.tabs(depth);
  if (node.kind() == XmlNode::kText) {
    w.put(node.nodeText());
    return;
  }
  if (node.kind() == XmlNode::kComment) {
    w.literal("<!--");
    w.put(node.nodeText());
    w.literal("-->");
    return;
  }
  const auto& element = static_cast<const XmlElement&>(node);
  w.put('<');
  w.put(element.name());
  for (const XmlAttribute* attribute : element.attributes()) writeAttribute(w, *attribute);
  const NodeList<XmlNode*>& children = element.children();
  if (children.empty()) {
    w.literal(" />\n");
    return;
  }
  if (children.size() == 1 && children[0]->kind() == XmlNode::kText) {
    w.put('>');
    w.put(children[0]->nodeText());
  } else {
    w.literal(">\n");
    for (const XmlNode* child : children) writeNode(w, *child, depth + 1);
    w.tabs(depth);
  }
  w.literal("</");
  w.put(element.name());
  w.literal(">\n");
}

}  // namespace

// ------------------------------------------------------------------- nodes

XmlNode::XmlNode(std::int32_t kind, std::string_view text) : kind_(static_cast<std::uint8_t>(kind)) {
  // Nodes made by code own their text; the reader replaces it with a view.
  text_ = ownCopy(text, "XmlNode");
  size_ = static_cast<std::uint32_t>(text.size());
}

XmlNode::~XmlNode() {
  if (!inArena_) releaseOwn(text_, size_);
}

void XmlNode::destroy(XmlNode* node) {
  if (node) destroyWherever(node, node->inArena_ != 0);
}

void XmlNode::setNodeText(std::string_view text) { replaceText(this, inArena_ != 0, text_, size_, text, "XmlNode"); }

XmlAttribute* XmlAttribute::create(std::string_view name, std::string_view value) {
  void* block = taggedBlock(sizeof(XmlAttribute), "XmlAttribute");
  if (!block) return nullptr;
  auto* attribute = new (block) XmlAttribute();
  attribute->name_ = ownCopy(name, "XmlAttribute");
  attribute->nameSize_ = static_cast<std::uint32_t>(name.size());
  attribute->setValue(value);
  return attribute;
}

XmlAttribute::~XmlAttribute() {
  if (inArena_) return;
  releaseOwn(name_, nameSize_);
  releaseOwn(value_, valueSize_);
}

void XmlAttribute::destroy(XmlAttribute* attribute) {
  if (attribute) destroyWherever(attribute, attribute->inArena_ != 0);
}

void XmlAttribute::setValue(std::string_view value) {
  replaceText(this, inArena_ != 0, value_, valueSize_, value, "XmlAttribute");
}

void XmlAttribute::write(std::string& out, std::uint32_t) const {
  TextWriter w(out);
  writeAttribute(w, *this);
}

XmlElement* XmlElement::create(std::string_view name) {
  void* block = taggedBlock(sizeof(XmlElement), "XmlElement");
  return block ? new (block) XmlElement(name) : nullptr;
}

XmlElement::~XmlElement() {
  for (XmlNode* child : children_) destroy(child);
  for (XmlAttribute* attribute : attributes_) XmlAttribute::destroy(attribute);
  NodeArena* storage = arena();
  children_.release(storage);
  attributes_.release(storage);
}

NodeArena* XmlElement::arena() const { return inArena_ ? NodeArena::owner(this) : nullptr; }

void XmlElement::appendChild(XmlNode* child) {
  if (!child) return;
  NodeArena* storage = arena();
  // A node from elsewhere under a reader's tree must be destroyed on its own.
  if (storage && !child->inArena_) storage->requireWalk();
  children_.push(storage, child);
}

void XmlElement::appendAttribute(XmlAttribute* attribute) {
  if (!attribute) return;
  NodeArena* storage = arena();
  if (storage && !attribute->inArena_) storage->requireWalk();
  attributes_.push(storage, attribute);
}

void XmlElement::write(std::string& out, std::uint32_t depth) const {
  TextWriter w(out);
  writeNode(w, *this, depth);
}

XmlElement* XmlElement::childElement(std::int32_t i) const {
  if (i < 0) return nullptr;
  for (XmlNode* child : children_) {
    if (child->kind() != kElement) continue;
    if (i-- == 0) return static_cast<XmlElement*>(child);
  }
  return nullptr;
}

XmlElement* XmlElement::childElementByName(const char* name) const { return childElementByNameAt(name, 0); }

XmlElement* XmlElement::childElementByNameAt(const char* name, std::int32_t i) const {
  if (!name || i < 0) return nullptr;
  for (XmlNode* child : children_) {
    if (child->kind() != kElement || !sameName(child->nodeText(), name)) continue;
    if (i-- == 0) return static_cast<XmlElement*>(child);
  }
  return nullptr;
}

std::string XmlElement::text() const {
  for (const XmlNode* child : children_) {
    if (child->kind() == kText) return std::string(child->nodeText());
  }
  return std::string();
}

XmlAttribute* XmlElement::attribute(const char* name) const {
  if (!name) return nullptr;
  for (XmlAttribute* attribute : attributes_) {
    if (sameName(attribute->name(), name)) return attribute;
  }
  return nullptr;
}

XmlText* XmlText::create(std::string_view text) {
  void* block = taggedBlock(sizeof(XmlText), "XmlText");
  return block ? new (block) XmlText(text) : nullptr;
}

void XmlText::write(std::string& out, std::uint32_t depth) const {
  TextWriter w(out);
  writeNode(w, *this, depth);
}

XmlComment* XmlComment::create(std::string_view text) {
  void* block = taggedBlock(sizeof(XmlComment), "XmComment");
  return block ? new (block) XmlComment(text) : nullptr;
}

void XmlComment::write(std::string& out, std::uint32_t depth) const {
  TextWriter w(out);
  writeNode(w, *this, depth);
}

// -------------------------------------------------------------- DOM reader

XmlDomReader::~XmlDomReader() { destroyTree(); }

void XmlDomReader::destroyTree() {
  // A tree only of the arena's nodes holds nothing else: it goes with the
  // arena, unwalked.
  if (root_ && nodes_.walkRequired()) XmlNode::destroy(root_);
  root_ = nullptr;
  nodes_.clear();
}

template <class T>
T* XmlDomReader::make(std::string_view text) {
  void* block = nodes_.allocate(sizeof(T), alignof(T));
  if (!block) return nullptr;
  // Built empty (nothing to copy), then given its view of the arena's text.
  T* node = ::new (block) T(std::string_view());
  node->inArena_ = 1;
  node->text_ = text.data();
  node->size_ = static_cast<std::uint32_t>(text.size());
  return node;
}

void XmlDomReader::skipWhiteSpace() {
  while (position_ < length_ && (xmlDocumentByteClass(text_[position_]) & kWhiteSpace)) ++position_;
}

void XmlDomReader::skipDeclarations() {
  // Declarations are skipped only when the text itself opens with one; after
  // that, "<?...?>" and "<!...>" may follow each other in any order.
  if (length_ < 2 || text_[0] != '<' || (text_[1] != '?' && text_[1] != '!')) return;
  for (;;) {
    skipWhiteSpace();
    if (length_ - position_ < 2 || text_[position_] != '<') return;
    if (text_[position_ + 1] == '?') {
      std::uint32_t p = position_ + 3;
      while (p < length_ && !(text_[p - 1] == '?' && text_[p] == '>')) ++p;
      position_ = p < length_ ? p + 1 : length_;
    } else if (text_[position_ + 1] == '!') {
      // Up to the matching '>': each further '<' needs one more '>'.
      std::uint32_t open = 1;
      std::uint32_t p = position_ + 2;
      for (; p < length_; ++p) {
        if (text_[p] == '<') {
          ++open;
        } else if (text_[p] == '>' && --open == 0) {
          break;
        }
      }
      position_ = p < length_ ? p + 1 : length_;
    } else {
      return;
    }
  }
}

bool XmlDomReader::parse(const char* text, std::uint32_t length, bool keepText) {
  destroyTree();
  text_ = text ? text : "";
  length_ = text ? length : 0;
  keepText_ = keepText;
  position_ = 0;

  skipDeclarations();
  if (position_ >= length_ || text_[position_] != '<') return false;
  // The tree's texts are views of one copy of the rest of the text, where
  // attribute values are decoded in place.
  char* copy = static_cast<char*>(nodes_.allocate(length_ - position_, 1));
  if (!copy) return false;
  std::memcpy(copy, text_ + position_, length_ - position_);
  text_ = copy;
  length_ -= position_;
  position_ = 0;

  root_ = make<XmlElement>({});
  if (!root_) return false;
  children_.clear();
  attributes_.clear();
  return parseElement(root_, 1);
}

void XmlDomReader::adoptChildren(XmlElement* element, std::size_t start) {
  const std::size_t count = children_.size() - start;
  if (count == 0) return;
  void* storage = nodes_.allocate(count * sizeof(XmlNode*), alignof(XmlNode*));
  if (!storage) memory::reportExhausted(count * sizeof(XmlNode*), "XmlDomReader");
  std::memcpy(storage, children_.data() + start, count * sizeof(XmlNode*));
  element->children_.adopt(static_cast<XmlNode**>(storage), static_cast<std::uint32_t>(count));
  children_.resize(start);
}

void XmlDomReader::adoptAttributes(XmlElement* element) {
  const std::size_t count = attributes_.size();
  if (count == 0) return;
  void* storage = nodes_.allocate(count * sizeof(XmlAttribute*), alignof(XmlAttribute*));
  if (!storage) memory::reportExhausted(count * sizeof(XmlAttribute*), "XmlDomReader");
  std::memcpy(storage, attributes_.data(), count * sizeof(XmlAttribute*));
  element->attributes_.adopt(static_cast<XmlAttribute**>(storage), static_cast<std::uint32_t>(count));
  attributes_.clear();
}

bool XmlDomReader::parseAttributes() {
  // text_ is this reader's own copy: values are decoded where they stand.
  char* text = const_cast<char*>(text_);
  for (;;) {
    skipWhiteSpace();
    if (position_ >= length_) return false;
    if (text_[position_] == '/' || text_[position_] == '>') return true;

    const std::uint32_t nameBegin = position_;
    while (position_ < length_ && !(xmlDocumentByteClass(text_[position_]) & kAttributeEnd)) ++position_;
    const std::uint32_t nameEnd = position_;

    // The '=' and the opening quote are passed without a look: the reader is
    // lenient about what stands there.
    skipWhiteSpace();
    if (position_ >= length_) return false;
    ++position_;
    skipWhiteSpace();
    if (position_ >= length_) return false;
    ++position_;

    const std::uint32_t valueBegin = position_;
    bool entities = false;
    while (position_ < length_) {
      const std::uint8_t c = xmlDocumentByteClass(text_[position_]);
      if (c & kValueEnd) break;
      entities |= (c & kAmpersand) != 0;
      ++position_;
    }
    if (position_ >= length_) return false;
    void* block = nodes_.allocate(sizeof(XmlAttribute), alignof(XmlAttribute));
    if (!block) return false;
    auto* attribute = ::new (block) XmlAttribute();
    attribute->inArena_ = 1;
    attribute->name_ = text_ + nameBegin;
    attribute->nameSize_ = nameEnd - nameBegin;
    attribute->value_ = text_ + valueBegin;
    attribute->valueSize_ = position_ - valueBegin;
    if (entities) attribute->valueSize_ = decodeInPlace(text + valueBegin, attribute->valueSize_);
    attributes_.push_back(attribute);
    ++position_;
  }
}

bool XmlDomReader::parseElement(XmlElement* element, std::uint32_t depth) {
  ++position_;  // the '<'
  const std::uint32_t nameBegin = position_;
  while (position_ < length_ && !(xmlDocumentByteClass(text_[position_]) & kNameEnd)) ++position_;
  element->text_ = text_ + nameBegin;
  element->size_ = position_ - nameBegin;

  const bool attributesRead = parseAttributes();
  adoptAttributes(element);
  if (!attributesRead) return false;
  if (text_[position_] == '/') {
    position_ = length_ - position_ >= 2 ? position_ + 2 : length_;
    return true;
  }
  ++position_;  // the '>'

  // Children wait above start until this element is done, or has failed:
  // the nodes made so far stay in the tree either way.
  const std::size_t start = children_.size();
  const bool read = [&] {
    for (;;) {
      const std::uint32_t textBegin = position_;
      const void* open = std::memchr(text_ + position_, '<', length_ - position_);
      position_ = open ? static_cast<std::uint32_t>(static_cast<const char*>(open) - text_) : length_;
      if (keepText_ && position_ > textBegin) {
        XmlText* text = make<XmlText>({text_ + textBegin, position_ - textBegin});
        if (!text) return false;
        children_.push_back(text);
      }
      if (position_ >= length_) return false;

      const std::uint32_t rest = length_ - position_;
      if (rest >= 2 && text_[position_ + 1] == '/') {
        // The end tag's name is not compared with the element's.
        const void* close = std::memchr(text_ + position_ + 2, '>', rest - 2);
        if (!close) {
          position_ = length_;
          return false;
        }
        position_ = static_cast<std::uint32_t>(static_cast<const char*>(close) - text_) + 1;
        return true;
      }
      if (rest >= 4 && std::memcmp(text_ + position_, "<!--", 4) == 0) {
        const std::uint32_t commentBegin = position_ + 4;
        std::uint32_t p = commentBegin;
        while (length_ - p >= 3) {
          const void* dash = std::memchr(text_ + p, '-', length_ - p - 2);
          if (!dash) {
            p = length_;
            break;
          }
          p = static_cast<std::uint32_t>(static_cast<const char*>(dash) - text_);
          if (text_[p + 1] == '-' && text_[p + 2] == '>') break;
          ++p;
        }
        if (length_ - p < 3) {
          position_ = length_;
          return false;
        }
        XmlComment* comment = make<XmlComment>({text_ + commentBegin, p - commentBegin});
        if (!comment) return false;
        children_.push_back(comment);
        position_ = p + 3;
        continue;
      }

      if (depth >= kXmlMaxDepth) return false;
      XmlElement* child = make<XmlElement>({});
      if (!child) return false;
      children_.push_back(child);
      if (!parseElement(child, depth + 1)) return false;
    }
  }();
  adoptChildren(element, start);
  return read;
}

// ------------------------------------------------------------------ writer

bool XmlDocument::save(XmlElement* const* rootSlot, const char* path) {
  if (!rootSlot || !*rootSlot || !path) return false;

  std::string body("<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\n");
  (*rootSlot)->write(body, 0);

  // The file is text: every line feed goes out as CR LF, whatever it stands in.
  std::string out;
  out.reserve(body.size() + body.size() / 8);
  for (char c : body) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }

  const int fd = platform::file::openRegular(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  const bool written = writeAll(fd, out.data(), out.size());
  return ::close(fd) == 0 && written;
}

}  // namespace ovn

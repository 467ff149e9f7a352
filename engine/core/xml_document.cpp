#include "engine/core/xml_document.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A block for one node from the current allocator; null when memory is out.
void* taggedBlock(std::size_t size, const char* tag) {
  return memory::allocateFrom(size, tag, memory::getCurrentAllocator());
}

void appendTabs(std::string& out, std::uint32_t count) { out.append(count, '\t'); }

// "&lt;" and "&gt;" become '<' and '>'; every other '&' stays as it is.
void appendDecoded(std::string& out, const char* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length) {
    if (text[i] == '&' && length - i >= 4 && text[i + 2] == 't' && text[i + 3] == ';') {
      if (text[i + 1] == 'l') {
        out.push_back('<');
        i += 4;
        continue;
      }
      if (text[i + 1] == 'g') {
        out.push_back('>');
        i += 4;
        continue;
      }
    }
    out.push_back(text[i]);
    ++i;
  }
}

bool sameName(const std::string& a, const char* b) {
  const std::size_t length = std::strlen(b);
  return a.size() == length && std::memcmp(a.data(), b, length) == 0;
}

}  // namespace

// ------------------------------------------------------------------- nodes

XmlAttribute* XmlAttribute::create(std::string_view name, std::string_view value) {
  void* block = taggedBlock(sizeof(XmlAttribute), "XmlAttribute");
  return block ? new (block) XmlAttribute(name, value) : nullptr;
}

void XmlAttribute::write(std::string& out, std::uint32_t) const {
  out.push_back(' ');
  out.append(name_);
  out.append("=\"");
  for (char c : value_) {
    if (c == '<') {
      out.append("&lt;");
    } else if (c == '>') {
      out.append("&gt;");
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

XmlElement* XmlElement::create(std::string_view name) {
  void* block = taggedBlock(sizeof(XmlElement), "XmlElement");
  return block ? new (block) XmlElement(name) : nullptr;
}

XmlElement::~XmlElement() {
  for (XmlNode* child : children_) delete child;
  for (XmlAttribute* attribute : attributes_) delete attribute;
}

void XmlElement::appendChild(XmlNode* child) {
  if (child) children_.push_back(child);
}

void XmlElement::appendAttribute(XmlAttribute* attribute) {
  if (attribute) attributes_.push_back(attribute);
}

void XmlElement::write(std::string& out, std::uint32_t depth) const {
  appendTabs(out, depth);
  out.push_back('<');
  out.append(name());
  for (const XmlAttribute* attribute : attributes_) attribute->write(out, depth);
  if (children_.empty()) {
    out.append(" />\n");
    return;
  }
  if (children_.size() == 1 && children_[0]->kind() == kText) {
    out.push_back('>');
    out.append(children_[0]->nodeText());
  } else {
    out.append(">\n");
    for (const XmlNode* child : children_) child->write(out, depth + 1);
    appendTabs(out, depth);
  }
  out.append("</");
  out.append(name());
  out.append(">\n");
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
    if (child->kind() == kText) return child->nodeText();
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
  appendTabs(out, depth);
  out.append(nodeText());
}

XmlComment* XmlComment::create(std::string_view text) {
  void* block = taggedBlock(sizeof(XmlComment), "XmComment");
  return block ? new (block) XmlComment(text) : nullptr;
}

void XmlComment::write(std::string& out, std::uint32_t depth) const {
  appendTabs(out, depth);
  out.append("<!--");
  out.append(nodeText());
  out.append("-->");
}

// -------------------------------------------------------------- DOM reader

XmlDomReader::~XmlDomReader() { delete root_; }

void XmlDomReader::skipWhiteSpace() {
  while (position_ < length_ && isWhiteSpace(text_[position_])) ++position_;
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
  delete root_;
  root_ = nullptr;
  text_ = text ? text : "";
  length_ = text ? length : 0;
  keepText_ = keepText;
  position_ = 0;

  skipDeclarations();
  if (position_ >= length_ || text_[position_] != '<') return false;
  root_ = XmlElement::create("");
  if (!root_) return false;
  return parseElement(root_, 1);
}

bool XmlDomReader::parseAttributes(XmlElement* element) {
  for (;;) {
    skipWhiteSpace();
    if (position_ >= length_) return false;
    if (text_[position_] == '/' || text_[position_] == '>') return true;

    const std::uint32_t nameBegin = position_;
    while (position_ < length_ && !isWhiteSpace(text_[position_]) && text_[position_] != '=') ++position_;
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
    while (position_ < length_ && text_[position_] != '"' && text_[position_] != '\'') ++position_;
    if (position_ >= length_) return false;
    XmlAttribute* attribute = XmlAttribute::create(std::string_view(text_ + nameBegin, nameEnd - nameBegin), "");
    if (!attribute) return false;
    element->appendAttribute(attribute);
    appendDecoded(attribute->value_, text_ + valueBegin, position_ - valueBegin);
    ++position_;
  }
}

bool XmlDomReader::parseElement(XmlElement* element, std::uint32_t depth) {
  ++position_;  // the '<'
  const std::uint32_t nameBegin = position_;
  while (position_ < length_ && !isWhiteSpace(text_[position_]) && text_[position_] != '/' &&
         text_[position_] != '>') {
    ++position_;
  }
  element->setNodeText(std::string_view(text_ + nameBegin, position_ - nameBegin));

  if (!parseAttributes(element)) return false;
  if (text_[position_] == '/') {
    position_ = length_ - position_ >= 2 ? position_ + 2 : length_;
    return true;
  }
  ++position_;  // the '>'

  for (;;) {
    const std::uint32_t textBegin = position_;
    while (position_ < length_ && text_[position_] != '<') ++position_;
    if (keepText_ && position_ > textBegin) {
      XmlText* text = XmlText::create(std::string_view(text_ + textBegin, position_ - textBegin));
      if (!text) return false;
      element->appendChild(text);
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
      while (length_ - p >= 3 && std::memcmp(text_ + p, "-->", 3) != 0) ++p;
      if (length_ - p < 3) {
        position_ = length_;
        return false;
      }
      XmlComment* comment = XmlComment::create(std::string_view(text_ + commentBegin, p - commentBegin));
      if (!comment) return false;
      element->appendChild(comment);
      position_ = p + 3;
      continue;
    }

    if (depth >= kXmlMaxDepth) return false;
    XmlElement* child = XmlElement::create("");
    if (!child) return false;
    element->appendChild(child);
    if (!parseElement(child, depth + 1)) return false;
  }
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

  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  written = std::fclose(file) == 0 && written;
  return written;
}

}  // namespace ovn

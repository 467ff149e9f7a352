#pragma once
// XmlReader: a pull reader that walks an XML text node by node without
// building a tree.
//
// Lenient and error-free: constructs it does not know come through as start
// tags (a "<!--" comment or "<!" declaration in the body is a start tag whose
// name begins with '!'), end tags are not matched, and the end of the text
// ends the walk through hasMore. Only "<--" opens a comment node. Text is
// reported only right after a start tag; other text is passed over.
//
// Characters: with the two-byte code page every byte of 0x80 or above starts
// a two-byte character; in UTF-8 the first byte gives the length (0xC2-0xDF
// two bytes, 0xE0-0xEF three, 0xF0-0xF7 four, 0xF8-0xFB five, 0xFC-0xFD six,
// others one). A multi-byte character is always copied or skipped whole, so
// none of its bytes is taken for a delimiter. Bytes are never converted.
//
// Typical loop:
//   XmlReader reader(text, length, XmlReader::kUtf8);
//   while (reader.hasMore()) {
//     if (reader.kind() == XmlReader::kStartTag) { reader.name(); reader.attribute("id"); ... }
//     reader.next();
//   }
//
// The text is not owned and must stay valid during the walk. Returned strings
// are the reader's own and stay valid until its next query. One thread.

#include <cstdint>
#include <string>

namespace ovn {

class XmlReader {
public:
  // Encodings.
  static constexpr std::int32_t kCodePage = 1;  // two-byte code page
  static constexpr std::int32_t kUtf8 = 2;
  // Node kinds.
  static constexpr std::int32_t kNone = 0;
  static constexpr std::int32_t kStartTag = 1;
  static constexpr std::int32_t kEndTag = 2;
  static constexpr std::int32_t kText = 3;
  static constexpr std::int32_t kComment = 4;

  // Starts at kind kNone, past a UTF-8 byte-order mark (encoding kUtf8
  // only), leading white space and declarations. A null text reads as empty.
  XmlReader(const char* text, std::uint32_t length, std::int32_t encoding);

  bool hasMore() const { return position_ < length_; }
  // Moves to the next node and sets kind. Every call either moves forward or
  // reports a node that the following call moves past, so a loop over
  // hasMore always ends.
  void next();

  std::int32_t kind() const { return kind_; }
  // Set while the current end tag (kind kEndTag) is the close of a "/>" tag.
  bool selfClosing() const { return selfClosing_; }

  // The current start tag's name (on the end of a "/>" tag: the name last
  // read by this call). Of any length.
  const std::string& name();
  // The text from the position up to the next '<'; on a start tag, the text
  // after the tag.
  const std::string& text();
  // The text from the position up to the next "--".
  const std::string& comment();

  // Attributes of the current start tag, in order; off a start tag 0 or an
  // empty string. Only double quotes delimit values; "&lt;" and "&gt;" are
  // decoded. attribute(name) is empty when no attribute has that name.
  std::int32_t attributeCount();
  const std::string& attributeName(std::int32_t i);
  const std::string& attributeValue(std::int32_t i);
  const std::string& attribute(const char* name);

private:
  // Position just past the character that starts at position (< length).
  std::uint32_t charEnd(std::uint32_t position) const {
    return static_cast<unsigned char>(text_[position]) < 0x80 ? position + 1 : multiByteCharEnd(position);
  }
  std::uint32_t multiByteCharEnd(std::uint32_t position) const;
  // The first position from p whose byte is one of Stops, passing whole
  // characters (a byte inside a character is never taken); length when none.
  template <char... Stops>
  std::uint32_t until(std::uint32_t p) const;
  std::uint32_t findLessThan(std::uint32_t position) const;
  // Position past the tag name (up to white space or '>').
  std::uint32_t skipTagName() const;
  void skipPrologue();
  // Walks the current start tag's attributes, calling visit(index, rawName,
  // rawValue) as each value closes and once for an unclosed last one; stops
  // when visit returns true. With only >= 0 just that attribute's bytes are
  // collected (the others are visited empty).
  template <class Visit>
  void walkAttributes(std::int32_t only, Visit&& visit);

  const char* text_;
  std::uint32_t length_;
  std::uint32_t position_ = 0;
  std::string result_;
  std::string savedName_;
  std::string scratchName_;
  std::string scratchValue_;
  std::int32_t kind_ = kNone;
  bool selfClosing_ = false;
  std::int32_t encoding_;
  // Where the walk of attribute resumeIndex_ of the start tag at resumeTag_
  // starts (just after the previous value's closing quote).
  std::uint32_t resumeTag_ = UINT32_MAX;
  std::int32_t resumeIndex_ = 0;
  std::uint32_t resumePosition_ = 0;
};

}  // namespace ovn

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
#include <string_view>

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
  // Reads the current start tag's name as name() does (the one a later "/>"
  // end tag names), without copying it.
  void readName();
  // Whether name() would read name, compared where it lies, uncopied.
  bool nameIs(std::string_view name);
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
  // Whether attribute i's name, decoded, is name (false off a start tag or
  // past the attributes); a plain name is compared where it lies, uncopied.
  bool attributeNameIs(std::int32_t i, std::string_view name);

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
  // Where one attribute of the current start tag lies: its name is the bytes
  // outside quotes after the previous attribute up to its opening quote, less
  // white space and '='; its value the bytes between its quotes (up to a '>'
  // or the end of the text when it is not closed). An attribute ends at its
  // closing quote; the last one, at the end of the tag, may have neither.
  struct AttributeSpan {
    std::uint32_t nameBegin = 0;  // of the name's first run
    std::uint32_t nameEnd = 0;    // of its last run
    std::uint32_t valueBegin = 0;
    std::uint32_t valueEnd = 0;
    std::uint8_t nameRuns = 0;    // 0, 1, or 2 for several
    std::uint8_t escapes = 0;     // kNameEscape, kValueEscape: holds an '&'
  };
  static constexpr std::uint8_t kNameEscape = 1;
  static constexpr std::uint8_t kValueEscape = 2;
  // Attributes kept by the index of a tag; the rest are found by walking.
  static constexpr std::int32_t kIndexedAttributes = 32;

  // Walks the current start tag's attributes from attribute index, whose
  // region starts at from (outside quotes), calling visit(index, span,
  // closed) as each value closes (closed true) and once for the last one
  // (closed false); stops when visit returns true. Returns the count of '='
  // outside values that it passed.
  template <class Visit>
  std::int32_t walkAttributes(std::int32_t index, std::uint32_t from, Visit&& visit) const;
  // Indexes the current start tag's attributes, once per tag.
  void indexAttributes();
  // The span of attribute i (>= 0) of the current start tag, or null when
  // the tag has no attribute i. Beyond the index the walk resumes after the
  // last span it found, so that asking in order stays one pass.
  const AttributeSpan* attributeSpan(std::int32_t i);
  // The name and the value of span, decoded, into out.
  void spanName(const AttributeSpan& span, std::string& out) const;
  // Whether span's name, decoded, is name; scratch holds a joined or
  // escaped name.
  bool spanNameIs(const AttributeSpan& span, std::string_view name, std::string& scratch) const;
  void spanValue(const AttributeSpan& span, std::string& out) const;

  const char* text_;
  std::uint32_t length_;
  std::uint32_t position_ = 0;
  std::string result_;
  // The name last read by name(), in the text.
  std::uint32_t savedName_ = 0;
  std::uint32_t savedNameSize_ = 0;
  std::int32_t kind_ = kNone;
  bool selfClosing_ = false;
  std::int32_t encoding_;
  // The attribute index of the start tag at indexedTag_: its count, its first
  // spans (spanCount_ of them) and whether they are all its spans.
  std::uint32_t indexedTag_ = UINT32_MAX;
  std::int32_t indexedCount_ = 0;
  std::int32_t spanCount_ = 0;
  bool indexComplete_ = true;  // (an empty index until the first tag is indexed)
  AttributeSpan spans_[kIndexedAttributes];
  // The last span found beyond the index, its number, and whether it was
  // closed (a later one may follow).
  AttributeSpan farSpan_;
  std::int32_t farIndex_ = -1;
  bool farClosed_ = false;
};

}  // namespace ovn

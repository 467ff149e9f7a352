#pragma once
// JSON documents: a small tree of typed elements, parsed from text, read
// through typed accessors, edited, and written back compact or indented with
// comments.
//
// The accepted text is a lenient dialect:
// - "//" line comments and "/*" block comments wherever white space may be;
// - a comma may follow the last item of an array or member of an object;
// - keys are double-quoted strings;
// - strings know the escapes \" \' \\ \n \t; any other backslash pair stays
//   in the value as its two characters; a raw line feed ends the string with
//   a failure;
// - numbers are 64-bit integers (digits only, optional sign) or single
//   precision reals ('.' and/or an exponent); a leading '+' is accepted; an
//   integer past the 64-bit range takes the range's end (INT64_MAX or
//   INT64_MIN), a real beyond the float range the largest float of its sign,
//   so one such number never costs the document;
// - a document's root is an object or an array; a UTF-8 byte-order mark at
//   the start is skipped; the text is otherwise taken as bytes and ends at
//   its NUL.
//
// Nesting: parsing fails once objects and arrays nest deeper than
// JsonElement::kMaxDepth, so that no text can exhaust the stack. A parsed
// tree is therefore at most that deep. Trees built by code are not limited,
// but writing and destroying them recurses once per level.
//
// Ownership: an element lives in exactly one container (or as a document's
// root) and is destroyed with it. A document parses its whole tree (nodes,
// texts and item lists) into one arena of its own (node_arena.h) that goes
// with the document; such elements are never deleted one by one. Elements
// made by code are created with `new` (each class allocates under its own
// tag through the engine's tagged allocation) and handed to a container,
// which takes ownership; so are the values that parseValue returns. Edits of
// a document's elements keep their texts and lists in its arena, so memory
// given up by an edit comes back only with the document.
//
// Size: a document's tree is several times the size of its text, so an
// element holds only what it needs (16 bytes, 24 for a string or number,
// 32 for a container). Comments, which only code sets, are kept beside the
// elements in a table of their own (locked, so any thread may use it).
//
// Failures: parsing sets the error flag of the element that failed and of
// every element that was parsing it, up to the document, which then has no
// root. The flag is never cleared by parsing. The typed accessors never fail.
//
// Threads: an element and its tree belong to one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/node_arena.h"

namespace ovn {

class JsonArray;
class JsonObject;
class JsonDocument;
struct JsonParser;

class JsonElement {
public:
  // The type field's values.
  enum Type : std::int32_t {
    kDocument = 0,
    kString = 1,
    kObject = 2,
    kArray = 3,
    kNumber = 4,
    kBool = 5,
    kNull = 6,
  };

  // Objects and arrays nested deeper than this fail to parse. Far above any
  // real document, far below what the stack of any engine thread holds.
  static constexpr std::uint32_t kMaxDepth = 512;

  virtual ~JsonElement();

  // Parses this element from text (leading white space and comments skipped)
  // and returns the position after it; on failure sets the error flag and
  // returns the position where parsing stopped. A null text gives null.
  virtual const char* parse(const char* text) = 0;
  // Appends the compact text: no white space, no comments.
  virtual void write(std::string& out) const = 0;
  // Appends the indented text with comments; indent is the depth in tabs,
  // indentFirst says whether the first line gets the indentation.
  virtual void writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const = 0;
  // Replaces out with the value's text; containers give "[JsonArray]",
  // "[JsonObject]" and "[JsonDocument]".
  virtual void toString(std::string& out) const = 0;

  // Parses one value of any kind into a new element stored in *result and
  // returns the position after it. On failure sets context's error flag,
  // leaves *result null and returns where parsing stopped. With a null
  // result the value is parsed and discarded (objects, arrays and strings in
  // full, other values as a token). context must not be null.
  static const char* parseValue(JsonElement* context, JsonElement** result, const char* text);

  // Destroys an element and what it owns, wherever it lives: an element of a
  // document's arena is destructed in place, any other is deleted. Null is
  // ignored. Containers destroy their items this way.
  static void destroy(JsonElement* element);

  // Typed accessors, safe on any element. Texts are views whose bytes are
  // followed by a NUL; they stay valid until the element changes or goes.
  // The text of a string element, else an empty string.
  std::string_view getString() const;
  // intValue of an integer number, else 0 (a real number gives 0 too).
  std::int64_t getInt64() const;
  // floatValue of any number, else 0.
  float getFloat() const;
  // The value of a bool, else false.
  bool getBool() const;
  JsonObject* asObject();
  const JsonObject* asObject() const;
  JsonArray* asArray();
  const JsonArray* asArray() const;
  // For an object, the value of the first member whose key has the same
  // bytes as key; else null (also for a null key).
  JsonElement* getMember(const char* key) const;
  // For an array with more than i items, item i (which may be null); else null.
  JsonElement* getItem(std::uint32_t i) const;

  std::int32_t type() const { return type_; }
  // Empty when there is none.
  std::string_view comment() const;
  // A null or empty comment clears it.
  void setComment(const char* comment);
  bool error() const { return error_ != 0; }
  void setError(bool error) { error_ = error ? 1 : 0; }

protected:
  explicit JsonElement(std::int32_t type) : type_(static_cast<std::uint8_t>(type)) {}
  // A copy lives outside any arena: the comment is copied.
  JsonElement(const JsonElement& other);
  JsonElement& operator=(const JsonElement& other);
  // Takes over the comment and the storage; other keeps no comment.
  JsonElement(JsonElement&& other) noexcept
      : type_(other.type_), error_(other.error_), flags_(other.flags_ & kInArena) {
    if (other.flags_ & kHasComment) takeComment(other);
  }
  JsonElement& operator=(JsonElement&& other) noexcept;

  // Whether this element lives in a document's arena, and that arena (null
  // for an element made by code). arena() must not be asked of a member's
  // key, which lives inside its object's member list.
  bool inArena() const { return (flags_ & kInArena) != 0; }
  NodeArena* arena() const;
  void placeInArena() { flags_ |= kInArena; }
  // Enters a non-empty comment in the table, without telling an arena.
  void storeComment(const char* comment);
  // Gives back a text kept in a block of its own (nothing in an arena).
  void releaseText(const char* text) const;
  // Called before this container takes child: a child that does not live in
  // this element's arena must be destroyed on its own when the arena goes.
  void noteChild(const JsonElement* child) const;

private:
  friend struct JsonParser;

  enum Flags : std::uint8_t {
    kInArena = 1,
    kHasComment = 2,  // an entry in the comment table
  };
  // Moves other's comment entry to this element.
  void takeComment(JsonElement& other);
  void eraseComment();

  std::uint8_t type_;
  std::uint8_t error_ = 0;
  std::uint8_t flags_ = 0;
  // Derived classes put their first small fields in the padding after here.
};

class JsonString final : public JsonElement {
public:
  JsonString() : JsonElement(kString) {}
  // A string holding a copy of text's bytes (null gives the empty string).
  explicit JsonString(const char* text);
  // Copies live outside any arena; a move takes the text over.
  JsonString(const JsonString& other);
  JsonString& operator=(const JsonString& other);
  JsonString(JsonString&& other) noexcept;
  JsonString& operator=(JsonString&& other) noexcept;
  ~JsonString() override;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  const char* parse(const char* text) override;
  void write(std::string& out) const override;
  void writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const override;
  void toString(std::string& out) const override;

  // The bytes as read, escapes resolved (followed by a NUL).
  std::string_view value() const {
    return length_ != kOutOfLine ? std::string_view(storage_, length_) : outOfLine();
  }
  // Null gives the empty string.
  void setValue(const char* text);

private:
  friend struct JsonParser;
  friend class JsonObject;
  // Texts up to this long are kept in the element itself.
  static constexpr std::uint64_t kInlineCapacity = 11;
  static constexpr std::uint8_t kOutOfLine = 0xFF;
  static constexpr std::uint32_t kMeasured = UINT32_MAX;

  // A key of an object that lives in arena (null: outside any).
  JsonString(NodeArena* arena, std::string_view text, std::string_view comment);
  // Makes the size bytes at text the value: kept here when short, else
  // copied to arena (to a block of its own when arena is null).
  void assign(NodeArena* arena, const char* text, std::uint64_t size);
  std::string_view outOfLine() const;
  // Gives back a text kept in a block of its own.
  void releaseValue();
  // Takes other's value, leaving other empty.
  void takeValue(JsonString& other);

  // The length of a text kept inline, or kOutOfLine.
  std::uint8_t length_ = 0;
  // Inline: the text and its NUL. Out of line: the u32 size (kMeasured: 4
  // GiB or more, measured when asked) and the text's address.
  alignas(4) char storage_[kInlineCapacity + 1] = {};
};

// A number. It always carries both forms: an integer keeps its value in
// intValue and the same value converted in floatValue; a real keeps
// floatValue and, in intValue, its value truncated towards zero to 32 bits
// (INT32_MIN when it does not fit, as the hardware conversion gives).
class JsonValue final : public JsonElement {
public:
  // The integer 0.
  JsonValue() : JsonValue(std::int64_t{0}) {}
  explicit JsonValue(std::int64_t value);
  explicit JsonValue(std::int32_t value) : JsonValue(std::int64_t{value}) {}
  explicit JsonValue(float value);

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // Takes the number unquoted, starting with a digit, or quoted (a sign is
  // then allowed); a quoted text that is not a sign and digits only is
  // converted as a real.
  const char* parse(const char* text) override;
  void write(std::string& out) const override;
  void writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const override;
  void toString(std::string& out) const override;

  void setInt64(std::int64_t value);
  void setFloat(float value);

  std::int64_t intValue() const { return intValue_; }
  float floatValue() const { return floatValue_; }
  bool isInteger() const { return isInteger_ != 0; }

private:
  friend struct JsonParser;
  std::uint8_t isInteger_ = 1;
  float floatValue_ = 0.0f;
  std::int64_t intValue_ = 0;
};

class JsonBool final : public JsonElement {
public:
  explicit JsonBool(bool value = false) : JsonElement(kBool), value_(value ? 1 : 0) {}

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // The token must be exactly "true" or "false".
  const char* parse(const char* text) override;
  void write(std::string& out) const override;
  void writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const override;
  void toString(std::string& out) const override;

  bool value() const { return value_ != 0; }
  void setValue(bool value) { value_ = value ? 1 : 0; }

private:
  std::uint8_t value_;
};

class JsonNull final : public JsonElement {
public:
  JsonNull() : JsonElement(kNull) {}

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // The token must be exactly "null".
  const char* parse(const char* text) override;
  void write(std::string& out) const override;
  void writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const override;
  void toString(std::string& out) const override;
};

// An array owns its items; an item slot may be null (written as "null").
class JsonArray final : public JsonElement {
public:
  JsonArray();
  ~JsonArray() override;
  JsonArray(const JsonArray&) = delete;
  JsonArray& operator=(const JsonArray&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  const char* parse(const char* text) override;
  void write(std::string& out) const override;
  void writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const override;
  void toString(std::string& out) const override;

  // Inserts before item i, or appends when i is at or beyond the count.
  // The array takes ownership of item.
  void insert(std::uint32_t i, JsonElement* item);
  void append(JsonElement* item);
  // Parse the value first (this array as context) and add it only when
  // parsing succeeded; a failure leaves this array's error flag set.
  void insertFromText(std::uint32_t i, const char* text);
  void appendFromText(const char* text);
  // Destroys item i and closes the gap; nothing when i is out of range.
  void removeAt(std::uint32_t i);

  std::uint32_t count() const { return items_.count(); }
  const NodeList<JsonElement*>& items() const { return items_; }

private:
  friend struct JsonParser;
  NodeList<JsonElement*> items_;
};

// An object's member. A plain record: the object that holds it owns value.
struct JsonMember {
  // Its value is the key text; its comment is the member's comment.
  JsonString key;
  JsonElement* value = nullptr;
};

// An object keeps its members in insertion order; a member's value may be
// null (written as "null").
class JsonObject final : public JsonElement {
public:
  JsonObject();
  ~JsonObject() override;
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // A repeated key replaces the earlier value and keeps the earlier position.
  const char* parse(const char* text) override;
  void write(std::string& out) const override;
  void writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const override;
  void toString(std::string& out) const override;

  // When a member's key has the same bytes as key's value, its old value is
  // destroyed and replaced in place; otherwise a copy of key (with its
  // comment) and value are appended. The object takes ownership of value.
  void set(const JsonString& key, JsonElement* value);
  // A null key destroys value and changes nothing else.
  void set(const char* key, JsonElement* value);
  // Parses a value from text (this object as context) and sets it when
  // parsing succeeded; a failure leaves this object's error flag set.
  void setFromText(const char* key, const char* text);
  // Sets a string holding exactly the bytes of s (no escapes are read); a
  // null s changes nothing.
  void setString(const char* key, const char* s);
  void setInt(const char* key, std::int32_t value);
  void setInt64(const char* key, std::int64_t value);
  void setFloat(const char* key, float value);
  // Destroys the first member whose key is key and closes the gap; false
  // when there is none.
  bool remove(const char* key);

  // The first member whose key has the same bytes as key, else null.
  const JsonMember* findMember(const char* key) const;

  std::uint32_t count() const { return members_.count(); }
  const NodeList<JsonMember>& members() const { return members_; }

private:
  friend struct JsonParser;
  JsonMember* find(std::string_view key) const;
  // Replaces the value of the member named key, or appends a member whose
  // key is made by makeKey(); takes ownership of value.
  template <class MakeKey>
  void setMember(std::string_view key, JsonElement* value, MakeKey&& makeKey);
  // A member's key in this object's storage.
  JsonString makeKey(std::string_view text, std::string_view comment) const;

  NodeList<JsonMember> members_;
};

// A parsed text: owns its root (an object or an array, null until parsed)
// and the arena the parsed tree lives in.
class JsonDocument final : public JsonElement {
public:
  JsonDocument() : JsonElement(kDocument), nodes_("JsonDocument") {}
  ~JsonDocument() override;
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // Destroys any previous root and parses a whole text; returns the position
  // where parsing stopped. Afterwards root, end and line are set and error
  // tells success. The error flag is never cleared: parse once.
  const char* parse(const char* text) override;
  // Both clear out first, then write the root (nothing when there is none).
  void write(std::string& out) const override;
  void writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const override;
  void toString(std::string& out) const override;

  JsonElement* root() const { return root_; }
  // Where parsing stopped (the end of the text on success), null before.
  const char* end() const { return end_; }
  // 1 + the line feeds from the text's first byte up to and including the
  // byte at end; -1 until parsed.
  std::int32_t line() const { return line_; }

private:
  void destroyTree();

  JsonElement* root_ = nullptr;
  const char* end_ = nullptr;
  std::int32_t line_ = -1;
  NodeArena nodes_;
};

}  // namespace ovn

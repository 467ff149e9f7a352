#include "engine/core/json.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/memory.h"
#include "engine/core/text_writer.h"
#include "engine/core/thread.h"

namespace ovn {

// The layout the size figures of the header rest on.
static_assert(sizeof(JsonString) <= 24 && sizeof(JsonValue) <= 24 && sizeof(JsonBool) <= 16);
static_assert(sizeof(JsonArray) <= 32 && sizeof(JsonObject) <= 32 && sizeof(JsonMember) <= 32);

namespace {

// ---------------------------------------------------------------- scanning

// Byte classes of the scanner: one table look-up per byte instead of a
// chain of comparisons.
enum : std::uint8_t {
  kBlank = 1,       // tab, line feed, carriage return, space
  kTokenStop = 2,   // ends a literal or number: NUL, the blanks, ',', ']', '}'
  kSlash = 4,       // '/': a comment may start here
  kStringStop = 8,  // ends a run of plain string bytes: NUL, '"', '\\', line feed
  kEscaped = 16,    // written with a backslash: tab, line feed, '"', '\\'
};

constexpr std::array<std::uint8_t, 256> makeByteClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (unsigned char c : {'\t', '\n', '\r', ' '}) classes[c] |= kBlank | kTokenStop;
  for (unsigned char c : {'\0', ',', ']', '}'}) classes[c] |= kTokenStop;
  classes['/'] |= kSlash;
  for (unsigned char c : {'\0', '"', '\\', '\n'}) classes[c] |= kStringStop;
  for (unsigned char c : {'\t', '\n', '"', '\\'}) classes[c] |= kEscaped;
  return classes;
}

constexpr std::array<std::uint8_t, 256> kByteClasses = makeByteClasses();

inline std::uint8_t byteClass(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips white space and comments. An unclosed block comment runs to the end
// of the text.
const char* skipSpaceAndComments(const char* p) {
  for (;;) {
    while (byteClass(*p) & kBlank) ++p;
    if (p[0] != '/') return p;
    if (p[1] == '/') {
      p += 2;
      while (*p && *p != '\n') ++p;
    } else if (p[1] == '*') {
      p += 2;
      while (*p && !(p[0] == '*' && p[1] == '/')) ++p;
      if (*p) p += 2;
    } else {
      return p;
    }
  }
}

// Most values follow their ':' or ',' directly: one look-up decides.
inline const char* skipSpace(const char* p) {
  return (byteClass(*p) & (kBlank | kSlash)) ? skipSpaceAndComments(p) : p;
}

// A literal or number runs up to the end of the text, white space, ',', ']',
// '}' or the start of a comment.
const char* tokenEnd(const char* p) {
  for (;; ++p) {
    const std::uint8_t c = byteClass(*p);
    if (!(c & (kTokenStop | kSlash))) continue;
    if (c & kTokenStop) return p;
    if (p[1] == '/' || p[1] == '*') return p;
  }
}

bool tokenIs(const char* begin, const char* end, const char* literal, std::size_t length) {
  return static_cast<std::size_t>(end - begin) == length && std::memcmp(begin, literal, length) == 0;
}

// The first NUL, '"', '\\' or line feed from p. Bytes before limit (the
// text's NUL, when known) are examined sixteen at a time.
const char* findStringStop(const char* p, const char* limit) {
#if defined(__SSE2__)
  if (limit) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (limit - p >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                        _mm_cmpeq_epi8(bytes, lineFeed));
      const int mask = _mm_movemask_epi8(hits);
      if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
      p += 16;
    }
  }
#else
  (void)limit;
#endif
  while (!(byteClass(*p) & kStringStop)) ++p;
  return p;
}

// Line feeds in [begin, end).
std::uint64_t countLineFeeds(const char* begin, const char* end) {
  std::uint64_t count = 0;
  const char* p = begin;
#if defined(__SSE2__)
  const __m128i lineFeed = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    count += static_cast<std::uint64_t>(
        __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)))));
    p += 16;
  }
#endif
  for (; p < end; ++p) count += *p == '\n';
  return count;
}

// ----------------------------------------------------------------- numbers

// A number token taken apart by scanNumber.
struct NumberText {
  bool negative = false;
  bool integer = false;
  // Digits and at most one '.', without sign and exponent; may be empty
  // ("e5" is a number).
  const char* mantissa = nullptr;
  const char* mantissaEnd = nullptr;
  bool hasExponent = false;
  bool exponentNegative = false;
  // Clamped: anything this large already over- or underflows a float.
  std::int32_t exponent = 0;
};

constexpr std::int32_t kExponentClamp = 100000;

// An optional sign, then a non-empty rest: digits with at most one '.', each
// '.' followed directly by a digit, optionally ended by 'e' or 'E' and an
// integer. Digits only (after the sign) make an integer, anything else a real.
bool scanNumber(const char* p, const char* end, NumberText& out) {
  if (p < end && (*p == '+' || *p == '-')) {
    out.negative = *p == '-';
    ++p;
  }
  if (p == end) return false;
  out.mantissa = p;
  bool point = false;
  while (p < end && (isDigit(*p) || *p == '.')) {
    if (*p == '.') {
      if (point || p + 1 == end || !isDigit(p[1])) return false;
      point = true;
    }
    ++p;
  }
  out.mantissaEnd = p;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) {
      out.exponentNegative = *p == '-';
      ++p;
    }
    if (p == end || !isDigit(*p)) return false;
    out.hasExponent = true;
    for (; p < end && isDigit(*p); ++p) {
      if (out.exponent < kExponentClamp) out.exponent = out.exponent * 10 + (*p - '0');
    }
  }
  if (p != end) return false;
  out.integer = !point && !out.hasExponent;
  return true;
}

// Decimal digits as a 64-bit integer; a value past the range saturates to
// its end (INT64_MAX or INT64_MIN) rather than wrapping into another
// number, possibly of the other sign.
std::int64_t integerValue(const NumberText& number) {
  constexpr std::uint64_t kMagnitudeLimit = std::uint64_t{1} << 63;  // |INT64_MIN|
  std::uint64_t value = 0;
  bool saturated = false;
  for (const char* p = number.mantissa; p < number.mantissaEnd && !saturated; ++p) {
    const auto digit = static_cast<std::uint64_t>(*p - '0');
    if (value > (kMagnitudeLimit - digit) / 10) {
      saturated = true;
    } else {
      value = value * 10 + digit;
    }
  }
  if (number.negative) return saturated ? INT64_MIN : static_cast<std::int64_t>(0 - value);
  if (saturated || value > static_cast<std::uint64_t>(INT64_MAX)) return INT64_MAX;
  return static_cast<std::int64_t>(value);
}

// Digits and points the way the engine's float text parsing reads them: a
// point switches to the fraction (further points change nothing), the k-th
// fraction digit adds d * f^k with f the float nearest 0.1, all in double.
double realDigits(const char* p, const char* end) {
  const double tenth = static_cast<double>(0.1f);
  double sum = 0.0;
  double scale = 1.0;
  bool fraction = false;
  for (; p < end && (isDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      fraction = true;
    } else if (!fraction) {
      sum = sum * 10.0 + (*p - '0');
    } else {
      scale *= tenth;
      sum += (*p - '0') * scale;
    }
  }
  return sum;
}

// Rounds to single precision; a value beyond the float range becomes the
// largest float of its sign, so the number stays one that writes back as a
// number. False only for a value that is not a number.
bool toFloat(double value, float& out) {
  // Values from here on would round to infinity.
  constexpr double kOverflow = 0x1.ffffffp+127;
  if (std::isnan(value)) return false;
  if (!(std::fabs(value) < kOverflow)) {
    out = value < 0.0 ? -FLT_MAX : FLT_MAX;
    return true;
  }
  out = static_cast<float>(value);
  if (out == 0.0f) out = 0.0f;  // no negative zero
  return true;
}

bool realValue(const NumberText& number, float& out) {
  double value = realDigits(number.mantissa, number.mantissaEnd);
  if (number.negative) value = -value;
  if (number.hasExponent && value != 0.0 && std::isfinite(value)) {
    double power = std::pow(10.0, static_cast<double>(number.exponent));
    value = number.exponentNegative ? value / power : value * power;
  }
  return toFloat(value, out);
}

// The real conversion of a quoted number that is not a number token: spaces
// skipped, then a '-', '.' or digit must come first, else the value is 0.
bool looseRealValue(const char* p, const char* end, float& out) {
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  } else if (p == end || !(isDigit(*p) || *p == '.')) {
    out = 0.0f;
    return true;
  }
  double value = realDigits(p, end);
  return toFloat(negative ? -value : value, out);
}

// ------------------------------------------------------------ number texts

// The decimal digits of value, backwards from end; returns the first.
char* writeDigitsBackwards(std::uint64_t value, char* end) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* p = end;
  while (value >= 100) {
    const auto pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  }
  if (value >= 10) {
    const auto pair = static_cast<std::size_t>(value) * 2;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  } else {
    *--p = static_cast<char>('0' + value);
  }
  return p;
}

// "%lld" of value into text (at least 21 bytes); returns the length.
std::size_t formatInteger(std::int64_t value, char* text) {
  char digits[24];
  char* end = digits + sizeof(digits);
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char* first = writeDigitsBackwards(magnitude, end);
  if (negative) *--first = '-';
  const auto length = static_cast<std::size_t>(end - first);
  std::memcpy(text, first, length);
  return length;
}

// "%.2f" of value into text (at least 64 bytes), byte for byte what the C
// runtime writes: the exact binary value rounded to hundredths, ties to
// even, the sign kept for values that round to zero. The runtime itself
// writes the few values this does not cover (infinities, NaN, beyond 2^54).
std::size_t formatHundredths(float value, char* text) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  const std::uint32_t exponentBits = (bits >> 23) & 0xFF;
  const std::uint64_t mantissa = exponentBits ? (bits & 0x7FFFFF) | 0x800000 : bits & 0x7FFFFF;
  const std::int32_t exponent = exponentBits ? static_cast<std::int32_t>(exponentBits) - 150 : -149;
  // value = mantissa * 2^exponent, and mantissa * 100 < 2^31.
  std::uint64_t hundredths = 0;
  if (exponentBits == 0xFF || exponent > 30) {
    const int length = std::snprintf(text, 64, "%.2f", static_cast<double>(value));
    return length > 0 ? static_cast<std::size_t>(length) : 0;
  }
  if (exponent >= 0) {
    hundredths = (mantissa * 100) << exponent;
  } else if (exponent > -32) {
    const std::uint32_t shift = static_cast<std::uint32_t>(-exponent);
    const std::uint64_t scaled = mantissa * 100;
    hundredths = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (hundredths & 1))) ++hundredths;
  }
  // From 2^-32 down the value is below half a hundredth.
  char digits[32];
  char* end = digits + sizeof(digits);
  char* first = writeDigitsBackwards(hundredths, end);
  while (end - first < 3) *--first = '0';
  std::size_t length = 0;
  if (bits >> 31) text[length++] = '-';
  const auto whole = static_cast<std::size_t>(end - first) - 2;
  std::memcpy(text + length, first, whole);
  length += whole;
  text[length++] = '.';
  text[length++] = end[-2];
  text[length++] = end[-1];
  return length;
}

// ------------------------------------------------------------------ writing

// The quoted text with tab, line feed, double quote and backslash escaped;
// every other byte as it is.
void writeQuoted(TextWriter& w, std::string_view text) {
  char* out = w.claim(2 * text.size() + 2);
  *out++ = '"';
  for (const char c : text) {
    if (byteClass(c) & kEscaped) {
      *out++ = '\\';
      *out++ = c == '\t' ? 't' : c == '\n' ? 'n' : c;
    } else {
      *out++ = c;
    }
  }
  *out++ = '"';
  w.commit(out);
}

void writeNumber(TextWriter& w, const JsonValue& value) {
  char* out = w.claim(64);
  w.commit(out + (value.isInteger() ? formatInteger(value.intValue(), out) : formatHundredths(value.floatValue(), out)));
}

// " /* comment */" when there is one.
void writeTrailingComment(TextWriter& w, std::string_view comment) {
  if (comment.empty()) return;
  w.literal(" /* ");
  w.put(comment);
  w.literal(" */");
}

void writeCompact(TextWriter& w, const JsonElement* element);
void writeIndented(TextWriter& w, const JsonElement* element, std::uint32_t indent, bool indentFirst);

void writeScalar(TextWriter& w, const JsonElement* element) {
  switch (element->type()) {
    case JsonElement::kString:
      writeQuoted(w, element->getString());
      break;
    case JsonElement::kNumber:
      writeNumber(w, *static_cast<const JsonValue*>(element));
      break;
    case JsonElement::kBool:
      if (element->getBool()) {
        w.literal("true");
      } else {
        w.literal("false");
      }
      break;
    default:
      w.literal("null");
      break;
  }
}

void writeCompact(TextWriter& w, const JsonElement* element) {
  switch (element->type()) {
    case JsonElement::kArray: {
      w.put('[');
      bool first = true;
      for (const JsonElement* item : element->asArray()->items()) {
        if (!first) w.put(',');
        first = false;
        if (item) {
          writeCompact(w, item);
        } else {
          w.literal("null");
        }
      }
      w.put(']');
      break;
    }
    case JsonElement::kObject: {
      w.put('{');
      bool first = true;
      for (const JsonMember& member : element->asObject()->members()) {
        if (!first) w.put(',');
        first = false;
        writeQuoted(w, member.key.value());
        w.put(':');
        if (member.value) {
          writeCompact(w, member.value);
        } else {
          w.literal("null");
        }
      }
      w.put('}');
      break;
    }
    case JsonElement::kDocument:
      // A document held as a value writes itself (clearing what came first).
      element->write(w.flushed());
      break;
    default:
      writeScalar(w, element);
      break;
  }
}

void writeIndented(TextWriter& w, const JsonElement* element, std::uint32_t indent, bool indentFirst) {
  if (element->type() == JsonElement::kDocument) {
    element->writeFormatted(w.flushed(), indent, indentFirst);
    return;
  }
  if (indentFirst) w.tabs(indent);
  switch (element->type()) {
    case JsonElement::kArray: {
      const JsonArray* array = element->asArray();
      w.put('[');
      writeTrailingComment(w, element->comment());
      w.put('\n');
      const std::uint32_t count = array->count();
      for (std::uint32_t i = 0; i < count; ++i) {
        if (const JsonElement* item = array->items()[i]) {
          writeIndented(w, item, indent + 1, true);
        } else {
          w.tabs(indent + 1);
          w.literal("null");
        }
        if (i + 1 < count) w.put(',');
        w.put('\n');
      }
      w.tabs(indent);
      w.put(']');
      break;
    }
    case JsonElement::kObject: {
      const JsonObject* object = element->asObject();
      w.put('{');
      writeTrailingComment(w, element->comment());
      w.put('\n');
      const std::uint32_t count = object->count();
      for (std::uint32_t i = 0; i < count; ++i) {
        const JsonMember& member = object->members()[i];
        const std::string_view keyComment = member.key.comment();
        if (!keyComment.empty()) {
          w.tabs(indent + 1);
          w.literal("/* ");
          w.put(keyComment);
          w.literal(" */\n");
        }
        w.tabs(indent + 1);
        writeQuoted(w, member.key.value());
        w.put(':');
        if (member.value) {
          writeIndented(w, member.value, indent + 1, false);
        } else {
          w.literal("null");
        }
        if (i + 1 < count) w.put(',');
        w.put('\n');
      }
      w.tabs(indent);
      w.put('}');
      break;
    }
    default:
      writeScalar(w, element);
      writeTrailingComment(w, element->comment());
      break;
  }
}

// --------------------------------------------------------------- storage

constexpr const char* kTextTag = "JsonElement::JsonString";

void* allocateElement(std::size_t size, const char* tag) { return memory::allocateOrDie(size, 16, tag, nullptr); }

// A NUL-terminated copy in arena, or from the heap when arena is null; the
// shared empty text for length 0.
const char* copyText(NodeArena* arena, const char* text, std::uint64_t length) {
  if (length == 0) return "";
  void* block = arena ? arena->allocate(length + 1, 1) : memory::allocateOrDie(length + 1, 16, kTextTag, nullptr);
  if (!block) memory::reportExhausted(length + 1, kTextTag);
  char* copy = static_cast<char*>(block);
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Comments of every element, by element. Only code sets comments, rarely,
// so the elements do not carry room for them.
struct CommentTable {
  thread::Mutex mutex;
  std::unordered_map<const JsonElement*, std::string> entries;
};

CommentTable& comments() {
  // Never destroyed: elements may outlive the static destructors.
  static CommentTable* table = new CommentTable();
  return *table;
}

}  // namespace

// ------------------------------------------------------------------ parser

// Builds elements from text with the nesting depth carried along, so that
// no text can recurse deeper than kMaxDepth containers. A document's parser
// takes every node, text and list from the document's arena; any other
// parser takes them from the heap, one block each, as code-made elements.
//
// The items of the containers being parsed wait on two stacks shared by all
// levels and are moved into an array of the exact size when the container
// closes, so no list is grown on the way.
struct JsonParser {
  // One member of an object being parsed; its key is made when the object
  // is done.
  struct PendingMember {
    const char* key;       // in the text, or in escapedKeys_
    std::uint64_t size;    // of the key
    std::uint64_t prefix;  // the key's first eight bytes, zero-padded
    JsonElement* value;
  };
  // A string's value as read: a view of the text, or of the parser's
  // scratch buffer when it held escapes (valid until the next string).
  struct Text {
    const char* data = nullptr;  // null: no string was read
    std::uint64_t size = 0;
  };

  // arena: null for the heap. limit: the text's NUL when known, so that the
  // bytes before it may be read in blocks; null reads byte by byte.
  JsonParser(NodeArena* arena, const char* limit) : arena_(arena), limit_(limit) {}

  const char* value(JsonElement* context, JsonElement** result, const char* text, std::uint32_t depth);
  const char* array(JsonArray& array, const char* text, std::uint32_t depth);
  const char* object(JsonObject& object, const char* text, std::uint32_t depth);
  // A quoted string at text (white space and comments skipped first). On
  // success sets out to its value and returns the position after the
  // closing quote; otherwise returns the position of the opening quote (or
  // where one was expected) and leaves out empty.
  const char* quoted(const char* text, Text& out);
  // Gives string the value read, in this parser's storage.
  void fill(JsonString& string, const Text& text);
  // The literal or number of a token, or null when it is neither.
  JsonElement* token(const char* begin, const char* end);
  static bool assignNumber(JsonValue& value, const NumberText& number);

private:
  template <class T, class... Args>
  T* make(Args&&... args);
  void closeArray(JsonArray& array, std::size_t start);
  void addMember(JsonObject& object, std::size_t start, const Text& key, JsonElement* value);
  void closeObject(JsonObject& object, std::size_t start);
  template <class T>
  T* exactStorage(std::size_t count);

  NodeArena* arena_;
  const char* limit_;
  std::vector<JsonElement*> items_;
  std::vector<PendingMember> members_;
  std::string scratch_;  // a string's value with its escapes resolved
  // Keys with escapes of the objects being parsed, which cannot point into
  // the text: kept where they stay put until the parse is over.
  std::deque<std::string> escapedKeys_;
};

template <class T, class... Args>
T* JsonParser::make(Args&&... args) {
  if (!arena_) return new T(std::forward<Args>(args)...);
  void* block = arena_->allocate(sizeof(T), alignof(T));
  if (!block) memory::reportExhausted(sizeof(T), "JsonDocument");
  T* element = ::new (block) T(std::forward<Args>(args)...);
  element->flags_ |= JsonElement::kInArena;
  return element;
}

template <class T>
T* JsonParser::exactStorage(std::size_t count) {
  const std::uint64_t bytes = std::uint64_t{count} * sizeof(T);
  void* block = arena_ ? arena_->allocate(bytes, alignof(T)) : memory::allocateOrDie(bytes, 16, "SimpleVector", nullptr);
  if (!block) memory::reportExhausted(bytes, "SimpleVector");
  return static_cast<T*>(block);
}

const char* JsonParser::value(JsonElement* context, JsonElement** result, const char* text, std::uint32_t depth) {
  *result = nullptr;
  const char* p = skipSpace(text);
  if (*p == '{' || *p == '[') {
    JsonElement* child = nullptr;
    const char* next = nullptr;
    if (*p == '{') {
      auto* object = make<JsonObject>();
      next = this->object(*object, p, depth + 1);
      child = object;
    } else {
      auto* array = make<JsonArray>();
      next = this->array(*array, p, depth + 1);
      child = array;
    }
    if (child->error()) {
      JsonElement::destroy(child);
      context->setError(true);
      return next;
    }
    *result = child;
    return next;
  }
  if (*p == '"') {
    Text string;
    const char* next = quoted(p, string);
    if (!string.data) {
      context->setError(true);
      return next;
    }
    auto* child = make<JsonString>();
    fill(*child, string);
    *result = child;
    return next;
  }
  const char* end = tokenEnd(p);
  JsonElement* element = end == p ? nullptr : token(p, end);
  if (!element) {
    context->setError(true);
    return p;
  }
  *result = element;
  return end;
}

const char* JsonParser::array(JsonArray& array, const char* text, std::uint32_t depth) {
  const char* p = skipSpace(text);
  if (*p != '[' || depth > JsonElement::kMaxDepth) {
    array.setError(true);
    return p;
  }
  p = skipSpace(p + 1);
  if (*p == ']') return p + 1;
  const std::size_t start = items_.size();
  for (;;) {
    JsonElement* item = nullptr;
    p = value(&array, &item, p, depth);
    if (!item) break;
    items_.push_back(item);
    p = skipSpace(p);
    bool comma = false;
    if (*p == ',') {
      comma = true;
      p = skipSpace(p + 1);
    }
    if (*p == ']') {
      closeArray(array, start);
      return p + 1;
    }
    if (*p == 0 || !comma) {
      array.setError(true);
      break;
    }
  }
  // The items read so far stay in the failed array.
  closeArray(array, start);
  return p;
}

void JsonParser::closeArray(JsonArray& array, std::size_t start) {
  const std::size_t count = items_.size() - start;
  if (count == 0) return;
  if (array.items_.empty()) {
    auto* storage = exactStorage<JsonElement*>(count);
    std::memcpy(storage, items_.data() + start, count * sizeof(JsonElement*));
    array.items_.adopt(storage, static_cast<std::uint32_t>(count));
  } else {
    // An array parsed again appends.
    for (std::size_t i = start; i < items_.size(); ++i) array.append(items_[i]);
  }
  items_.resize(start);
}

const char* JsonParser::object(JsonObject& object, const char* text, std::uint32_t depth) {
  const char* p = skipSpace(text);
  if (*p != '{' || depth > JsonElement::kMaxDepth) {
    object.setError(true);
    return p;
  }
  p = skipSpace(p + 1);
  if (*p == '}') return p + 1;
  const std::size_t start = members_.size();
  for (;;) {
    Text key;
    p = quoted(p, key);
    if (!key.data) {
      object.setError(true);
      break;
    }
    if (key.data == scratch_.data()) key.data = escapedKeys_.emplace_back(scratch_).data();
    p = skipSpace(p);
    if (*p != ':') {
      object.setError(true);
      break;
    }
    JsonElement* member = nullptr;
    p = value(&object, &member, p + 1, depth);
    if (!member) break;
    addMember(object, start, key, member);
    p = skipSpace(p);
    bool comma = false;
    if (*p == ',') {
      comma = true;
      p = skipSpace(p + 1);
    }
    if (*p == '}') {
      closeObject(object, start);
      return p + 1;
    }
    if (*p == 0 || !comma) {
      object.setError(true);
      break;
    }
  }
  // The members read so far stay in the failed object.
  closeObject(object, start);
  return p;
}

void JsonParser::addMember(JsonObject& object, std::size_t start, const Text& key, JsonElement* value) {
  if (!object.members_.empty()) {
    // An object parsed again: its own set() finds the earlier members.
    const std::string_view text(key.data, key.size);
    object.setMember(text, value, [&] { return object.makeKey(text, {}); });
    return;
  }
  // A repeated key replaces the earlier value and keeps the earlier place.
  std::uint64_t prefix = 0;
  std::memcpy(&prefix, key.data, key.size < 8 ? key.size : 8);
  for (std::size_t i = start; i < members_.size(); ++i) {
    PendingMember& earlier = members_[i];
    if (earlier.prefix != prefix || earlier.size != key.size) continue;
    if (key.size > 8 && std::memcmp(earlier.key + 8, key.data + 8, key.size - 8) != 0) continue;
    JsonElement::destroy(earlier.value);
    earlier.value = value;
    return;
  }
  members_.push_back({key.data, key.size, prefix, value});
}

void JsonParser::closeObject(JsonObject& object, std::size_t start) {
  const std::size_t count = members_.size() - start;
  if (count == 0) return;
  auto* storage = exactStorage<JsonMember>(count);
  for (std::size_t i = 0; i < count; ++i) {
    const PendingMember& pending = members_[start + i];
    JsonMember* member = ::new (storage + i) JsonMember();
    fill(member->key, {pending.key, pending.size});
    member->value = pending.value;
  }
  object.members_.adopt(storage, static_cast<std::uint32_t>(count));
  members_.resize(start);
}

const char* JsonParser::quoted(const char* text, Text& out) {
  out = Text();
  const char* p = skipSpace(text);
  if (*p != '"') return p;
  const char* open = p++;
  const char* stop = findStringStop(p, limit_);
  if (*stop == '"') {
    // No escapes: the value is the text itself.
    out.data = p;
    out.size = static_cast<std::uint64_t>(stop - p);
    return stop + 1;
  }
  // Find the closing quote first: a backslash takes the byte after it along,
  // whatever it is, unless the text ends there.
  const char* close = stop;
  while (*close != '"') {
    if (*close != '\\' || close[1] == 0) return open;
    close = findStringStop(close + 2, limit_);
  }
  scratch_.assign(p, static_cast<std::size_t>(stop - p));
  for (p = stop; p < close;) {
    if (*p != '\\') {
      const char* run = p;
      while (p < close && *p != '\\') ++p;
      scratch_.append(run, static_cast<std::size_t>(p - run));
      continue;
    }
    switch (p[1]) {
      case '"': scratch_ += '"'; break;
      case '\'': scratch_ += '\''; break;
      case '\\': scratch_ += '\\'; break;
      case 'n': scratch_ += '\n'; break;
      case 't': scratch_ += '\t'; break;
      default:
        scratch_ += '\\';
        scratch_ += p[1];
        break;
    }
    p += 2;
  }
  out.data = scratch_.data();
  out.size = scratch_.size();
  return close + 1;
}

void JsonParser::fill(JsonString& string, const Text& text) {
  if (arena_) string.flags_ |= JsonElement::kInArena;
  string.assign(arena_, text.data, text.size);
}

JsonElement* JsonParser::token(const char* begin, const char* end) {
  switch (*begin) {
    case 't':
      if (tokenIs(begin, end, "true", 4)) return make<JsonBool>(true);
      break;
    case 'f':
      if (tokenIs(begin, end, "false", 5)) return make<JsonBool>(false);
      break;
    case 'n':
      if (tokenIs(begin, end, "null", 4)) return make<JsonNull>();
      break;
    default:
      break;
  }
  NumberText number;
  if (!scanNumber(begin, end, number)) return nullptr;
  if (number.integer) return make<JsonValue>(integerValue(number));
  float real = 0.0f;
  if (!realValue(number, real)) return nullptr;
  return make<JsonValue>(real);
}

bool JsonParser::assignNumber(JsonValue& value, const NumberText& number) {
  if (number.integer) {
    value.setInt64(integerValue(number));
    return true;
  }
  float real = 0.0f;
  if (!realValue(number, real)) return false;
  value.setFloat(real);
  return true;
}

// ------------------------------------------------------------------ element

JsonElement::~JsonElement() { eraseComment(); }

JsonElement::JsonElement(const JsonElement& other) : type_(other.type_), error_(other.error_) {
  if (other.flags_ & kHasComment) {
    CommentTable& table = comments();
    thread::ScopedLock lock(table.mutex);
    const std::string copy = table.entries[&other];
    table.entries[this] = copy;
    flags_ |= kHasComment;
  }
}

JsonElement& JsonElement::operator=(const JsonElement& other) {
  if (this != &other) {
    error_ = other.error_;
    setComment(other.comment().data());
  }
  return *this;
}

JsonElement& JsonElement::operator=(JsonElement&& other) noexcept {
  if (this != &other) {
    error_ = other.error_;
    takeComment(other);
  }
  return *this;
}

void JsonElement::takeComment(JsonElement& other) {
  eraseComment();
  if (!(other.flags_ & kHasComment)) return;
  CommentTable& table = comments();
  thread::ScopedLock lock(table.mutex);
  auto entry = table.entries.extract(&other);
  entry.key() = this;
  table.entries.insert(std::move(entry));
  other.flags_ &= static_cast<std::uint8_t>(~kHasComment);
  flags_ |= kHasComment;
}

void JsonElement::eraseComment() {
  if (!(flags_ & kHasComment)) return;
  CommentTable& table = comments();
  thread::ScopedLock lock(table.mutex);
  table.entries.erase(this);
  flags_ &= static_cast<std::uint8_t>(~kHasComment);
}

std::string_view JsonElement::comment() const {
  if (!(flags_ & kHasComment)) return std::string_view("");
  CommentTable& table = comments();
  thread::ScopedLock lock(table.mutex);
  // The entry's text stays where it is until this element's comment changes.
  const auto entry = table.entries.find(this);
  return entry != table.entries.end() ? std::string_view(entry->second) : std::string_view("");
}

void JsonElement::setComment(const char* comment) {
  if (!comment || !*comment) {
    eraseComment();
    return;
  }
  storeComment(comment);
  // The entry must be erased with the element, so the arena cannot just let
  // it go.
  if (inArena()) arena()->requireWalk();
}

void JsonElement::storeComment(const char* comment) {
  {
    CommentTable& table = comments();
    thread::ScopedLock lock(table.mutex);
    table.entries[this] = comment;
  }
  flags_ |= kHasComment;
}

NodeArena* JsonElement::arena() const { return inArena() ? NodeArena::owner(this) : nullptr; }

void JsonElement::destroy(JsonElement* element) {
  if (!element) return;
  if (element->inArena()) {
    element->~JsonElement();
  } else {
    delete element;
  }
}

void JsonElement::releaseText(const char* text) const {
  // Texts hold no NUL (they come from NUL-terminated texts), so only the
  // shared empty text starts with one.
  if (!inArena() && text && *text) memory::release(const_cast<char*>(text));
}

void JsonElement::noteChild(const JsonElement* child) const {
  if (inArena() && child && !child->inArena()) arena()->requireWalk();
}

const char* JsonElement::parseValue(JsonElement* context, JsonElement** result, const char* text) {
  if (result) *result = nullptr;
  if (!text) {
    context->setError(true);
    return nullptr;
  }
  // Values handed out are the caller's: they come from the heap.
  JsonParser parser(nullptr, nullptr);
  if (result) return parser.value(context, result, text, 0);
  const char* p = skipSpace(text);
  if (*p != '{' && *p != '[' && *p != '"') {
    // Discarded tokens are not checked.
    const char* end = tokenEnd(p);
    if (end == p) context->setError(true);
    return end;
  }
  JsonElement* discarded = nullptr;
  const char* next = parser.value(context, &discarded, p, 0);
  destroy(discarded);
  return next;
}

std::string_view JsonElement::getString() const {
  return type_ == kString ? static_cast<const JsonString*>(this)->value() : std::string_view("");
}

std::int64_t JsonElement::getInt64() const {
  if (type_ != kNumber) return 0;
  const auto* number = static_cast<const JsonValue*>(this);
  return number->isInteger() ? number->intValue() : 0;
}

float JsonElement::getFloat() const {
  return type_ == kNumber ? static_cast<const JsonValue*>(this)->floatValue() : 0.0f;
}

bool JsonElement::getBool() const { return type_ == kBool && static_cast<const JsonBool*>(this)->value(); }

JsonObject* JsonElement::asObject() { return type_ == kObject ? static_cast<JsonObject*>(this) : nullptr; }
const JsonObject* JsonElement::asObject() const {
  return type_ == kObject ? static_cast<const JsonObject*>(this) : nullptr;
}
JsonArray* JsonElement::asArray() { return type_ == kArray ? static_cast<JsonArray*>(this) : nullptr; }
const JsonArray* JsonElement::asArray() const {
  return type_ == kArray ? static_cast<const JsonArray*>(this) : nullptr;
}

JsonElement* JsonElement::getMember(const char* key) const {
  const JsonObject* object = asObject();
  if (!object) return nullptr;
  const JsonMember* member = object->findMember(key);
  return member ? member->value : nullptr;
}

JsonElement* JsonElement::getItem(std::uint32_t i) const {
  const JsonArray* array = asArray();
  return array && i < array->count() ? array->items()[i] : nullptr;
}

// ------------------------------------------------------------------- string

JsonString::JsonString(const char* text) : JsonElement(kString) { setValue(text); }

JsonString::JsonString(NodeArena* arena, std::string_view text, std::string_view comment) : JsonElement(kString) {
  // A key lives in its object's list, where arena() cannot find the arena:
  // it is used as given.
  if (arena) placeInArena();
  assign(arena, text.data(), text.size());
  if (!comment.empty()) storeComment(std::string(comment).c_str());
}

JsonString::JsonString(const JsonString& other) : JsonElement(other) {
  const std::string_view text = other.value();
  assign(nullptr, text.data(), text.size());
}

JsonString& JsonString::operator=(const JsonString& other) {
  if (this != &other) {
    JsonElement::operator=(other);
    // Through a copy: other's text may be this one's.
    const std::string text(other.value());
    releaseValue();
    assign(arena(), text.data(), text.size());
  }
  return *this;
}

JsonString::JsonString(JsonString&& other) noexcept : JsonElement(std::move(other)) { takeValue(other); }

JsonString& JsonString::operator=(JsonString&& other) noexcept {
  if (this == &other) return *this;
  if (inArena() != other.inArena()) return *this = static_cast<const JsonString&>(other);
  JsonElement::operator=(std::move(other));
  releaseValue();
  takeValue(other);
  return *this;
}

JsonString::~JsonString() { releaseValue(); }

std::string_view JsonString::outOfLine() const {
  std::uint32_t size = 0;
  const char* text = nullptr;
  std::memcpy(&size, storage_, sizeof(size));
  std::memcpy(&text, storage_ + sizeof(size), sizeof(text));
  return {text, size != kMeasured ? size : std::strlen(text)};
}

void JsonString::assign(NodeArena* arena, const char* text, std::uint64_t size) {
  if (size <= kInlineCapacity) {
    if (size) std::memcpy(storage_, text, size);
    storage_[size] = '\0';
    length_ = static_cast<std::uint8_t>(size);
    return;
  }
  const char* copy = copyText(arena, text, size);
  const std::uint32_t field = size < kMeasured ? static_cast<std::uint32_t>(size) : kMeasured;
  std::memcpy(storage_, &field, sizeof(field));
  std::memcpy(storage_ + sizeof(field), &copy, sizeof(copy));
  length_ = kOutOfLine;
}

void JsonString::releaseValue() {
  if (length_ == kOutOfLine) releaseText(outOfLine().data());
  length_ = 0;
  storage_[0] = '\0';
}

void JsonString::takeValue(JsonString& other) {
  length_ = other.length_;
  std::memcpy(storage_, other.storage_, sizeof(storage_));
  other.length_ = 0;
  other.storage_[0] = '\0';
}

void* JsonString::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonString"); }
void JsonString::operator delete(void* block) { memory::release(block); }

void JsonString::setValue(const char* text) {
  // Through a copy: text may be this string's own.
  const std::string copy(text ? text : "");
  releaseValue();
  assign(arena(), copy.data(), copy.size());
}

const char* JsonString::parse(const char* text) {
  if (!text) return nullptr;
  JsonParser parser(nullptr, nullptr);
  JsonParser::Text value;
  const char* next = parser.quoted(text, value);
  if (!value.data) {
    setError(true);
    return next;
  }
  releaseValue();
  assign(arena(), value.data, value.size);
  return next;
}

void JsonString::write(std::string& out) const {
  TextWriter w(out);
  writeQuoted(w, value());
}

void JsonString::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  TextWriter w(out);
  writeIndented(w, this, indent, indentFirst);
}

void JsonString::toString(std::string& out) const {
  out.clear();
  write(out);
}

// ------------------------------------------------------------------- number

JsonValue::JsonValue(std::int64_t value) : JsonElement(kNumber) { setInt64(value); }
JsonValue::JsonValue(float value) : JsonElement(kNumber) { setFloat(value); }

void* JsonValue::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonValue"); }
void JsonValue::operator delete(void* block) { memory::release(block); }

const char* JsonValue::parse(const char* text) {
  if (!text) return nullptr;
  const char* p = skipSpace(text);
  if (*p == '"') {
    JsonParser parser(nullptr, nullptr);
    JsonParser::Text quoted;
    const char* next = parser.quoted(p, quoted);
    if (!quoted.data) {
      setError(true);
      return next;
    }
    const char* begin = quoted.data;
    const char* end = begin + quoted.size;
    NumberText number;
    bool converted = false;
    if (scanNumber(begin, end, number)) {
      converted = JsonParser::assignNumber(*this, number);
    } else {
      float real = 0.0f;
      converted = looseRealValue(begin, end, real);
      if (converted) setFloat(real);
    }
    if (!converted) {
      setError(true);
      return p;
    }
    return next;
  }
  const char* end = tokenEnd(p);
  NumberText number;
  if (!isDigit(*p) || !scanNumber(p, end, number) || !JsonParser::assignNumber(*this, number)) {
    setError(true);
    return p;
  }
  return end;
}

void JsonValue::write(std::string& out) const {
  TextWriter w(out);
  writeNumber(w, *this);
}

void JsonValue::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  TextWriter w(out);
  writeIndented(w, this, indent, indentFirst);
}

void JsonValue::toString(std::string& out) const {
  out.clear();
  write(out);
}

void JsonValue::setInt64(std::int64_t value) {
  isInteger_ = 1;
  intValue_ = value;
  floatValue_ = static_cast<float>(value);
}

void JsonValue::setFloat(float value) {
  isInteger_ = 0;
  floatValue_ = value;
  // Out of range (and NaN) gives what the hardware's truncating conversion
  // gives there, without the undefined conversion.
  if (value >= -2147483648.0f && value < 2147483648.0f) {
    intValue_ = static_cast<std::int32_t>(value);
  } else {
    intValue_ = INT32_MIN;
  }
}

// --------------------------------------------------------------- bool, null

void* JsonBool::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonBool"); }
void JsonBool::operator delete(void* block) { memory::release(block); }

const char* JsonBool::parse(const char* text) {
  if (!text) return nullptr;
  const char* p = skipSpace(text);
  const char* end = tokenEnd(p);
  if (tokenIs(p, end, "true", 4)) {
    value_ = 1;
  } else if (tokenIs(p, end, "false", 5)) {
    value_ = 0;
  } else {
    setError(true);
    return p;
  }
  return end;
}

void JsonBool::write(std::string& out) const { out += value_ ? "true" : "false"; }

void JsonBool::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  TextWriter w(out);
  writeIndented(w, this, indent, indentFirst);
}

void JsonBool::toString(std::string& out) const { out = value_ ? "true" : "false"; }

void* JsonNull::operator new(std::size_t size) { return allocateElement(size, "JsonElement::jsonNull"); }
void JsonNull::operator delete(void* block) { memory::release(block); }

const char* JsonNull::parse(const char* text) {
  if (!text) return nullptr;
  const char* p = skipSpace(text);
  const char* end = tokenEnd(p);
  if (!tokenIs(p, end, "null", 4)) {
    setError(true);
    return p;
  }
  return end;
}

void JsonNull::write(std::string& out) const { out += "null"; }

void JsonNull::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  TextWriter w(out);
  writeIndented(w, this, indent, indentFirst);
}

void JsonNull::toString(std::string& out) const { out = "null"; }

// -------------------------------------------------------------------- array

JsonArray::JsonArray() : JsonElement(kArray) {}

JsonArray::~JsonArray() {
  for (JsonElement* item : items_) destroy(item);
  items_.release(arena());
}

void* JsonArray::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonArray"); }
void JsonArray::operator delete(void* block) { memory::release(block); }

const char* JsonArray::parse(const char* text) {
  if (!text) return nullptr;
  JsonParser parser(arena(), nullptr);
  return parser.array(*this, text, 1);
}

void JsonArray::write(std::string& out) const {
  TextWriter w(out);
  writeCompact(w, this);
}

void JsonArray::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  TextWriter w(out);
  writeIndented(w, this, indent, indentFirst);
}

void JsonArray::toString(std::string& out) const { out = "[JsonArray]"; }

void JsonArray::insert(std::uint32_t i, JsonElement* item) {
  noteChild(item);
  items_.insert(arena(), i, item);
}

void JsonArray::append(JsonElement* item) {
  noteChild(item);
  items_.push(arena(), item);
}

void JsonArray::insertFromText(std::uint32_t i, const char* text) {
  JsonElement* item = nullptr;
  parseValue(this, &item, text);
  if (item) insert(i, item);
}

void JsonArray::appendFromText(const char* text) {
  JsonElement* item = nullptr;
  parseValue(this, &item, text);
  if (item) append(item);
}

void JsonArray::removeAt(std::uint32_t i) {
  if (i >= items_.count()) return;
  destroy(items_[i]);
  items_.eraseAt(i);
}

// ------------------------------------------------------------------- object

JsonObject::JsonObject() : JsonElement(kObject) {}

JsonObject::~JsonObject() {
  for (JsonMember& member : members_) destroy(member.value);
  members_.release(arena());
}

void* JsonObject::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonObject"); }
void JsonObject::operator delete(void* block) { memory::release(block); }

const char* JsonObject::parse(const char* text) {
  if (!text) return nullptr;
  JsonParser parser(arena(), nullptr);
  return parser.object(*this, text, 1);
}

void JsonObject::write(std::string& out) const {
  TextWriter w(out);
  writeCompact(w, this);
}

void JsonObject::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  TextWriter w(out);
  writeIndented(w, this, indent, indentFirst);
}

void JsonObject::toString(std::string& out) const { out = "[JsonObject]"; }

const JsonMember* JsonObject::findMember(const char* key) const { return key ? find(key) : nullptr; }

JsonMember* JsonObject::find(std::string_view key) const {
  JsonMember* members = members_.data();
  const std::uint32_t count = members_.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string_view text = members[i].key.value();
    if (text.size() == key.size() && std::memcmp(text.data(), key.data(), key.size()) == 0) return members + i;
  }
  return nullptr;
}

template <class MakeKey>
void JsonObject::setMember(std::string_view key, JsonElement* value, MakeKey&& makeKey) {
  noteChild(value);
  if (JsonMember* member = find(key)) {
    if (member->value != value) {
      destroy(member->value);
      member->value = value;
    }
    return;
  }
  ::new (members_.appendSlot(arena())) JsonMember{makeKey(), value};
}

JsonString JsonObject::makeKey(std::string_view text, std::string_view comment) const {
  NodeArena* storage = arena();
  if (storage && !comment.empty()) storage->requireWalk();
  return JsonString(storage, text, comment);
}

void JsonObject::set(const JsonString& key, JsonElement* value) {
  setMember(key.value(), value, [&] { return makeKey(key.value(), key.comment()); });
}

void JsonObject::set(const char* key, JsonElement* value) {
  if (!key) {
    destroy(value);
    return;
  }
  setMember(key, value, [&] { return makeKey(key, {}); });
}

void JsonObject::setFromText(const char* key, const char* text) {
  JsonElement* value = nullptr;
  parseValue(this, &value, text);
  if (value) set(key, value);
}

void JsonObject::setString(const char* key, const char* s) {
  if (s) set(key, new JsonString(s));
}

void JsonObject::setInt(const char* key, std::int32_t value) { set(key, new JsonValue(value)); }
void JsonObject::setInt64(const char* key, std::int64_t value) { set(key, new JsonValue(value)); }
void JsonObject::setFloat(const char* key, float value) { set(key, new JsonValue(value)); }

bool JsonObject::remove(const char* key) {
  JsonMember* member = key ? find(key) : nullptr;
  if (!member) return false;
  destroy(member->value);
  member->value = nullptr;
  members_.eraseAt(static_cast<std::uint32_t>(member - members_.begin()));
  return true;
}

// ----------------------------------------------------------------- document

JsonDocument::~JsonDocument() { destroyTree(); }

void JsonDocument::destroyTree() {
  // A tree only of the arena's nodes holds nothing else: it goes with the
  // arena, unwalked.
  if (root_ && nodes_.walkRequired()) destroy(root_);
  root_ = nullptr;
  nodes_.clear();
}

void* JsonDocument::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonDocument"); }
void JsonDocument::operator delete(void* block) { memory::release(block); }

const char* JsonDocument::parse(const char* text) {
  destroyTree();
  if (!text) {
    setError(true);
    return nullptr;
  }
  const char* limit = text + std::strlen(text);
  const char* p = text;
  if (limit - p > 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
      static_cast<unsigned char>(p[2]) == 0xBF) {
    p += 3;
  }
  p = skipSpace(p);
  if (*p == '{' || *p == '[') {
    JsonParser parser(&nodes_, limit);
    p = parser.value(this, &root_, p, 0);
    if (root_) {
      p = skipSpace(p);
      if (*p) setError(true);
    }
  } else {
    setError(true);
  }
  end_ = p;
  // The line feeds up to and including the byte at end.
  const std::uint64_t lines = 1 + countLineFeeds(text, p < limit ? p + 1 : limit);
  line_ = lines > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(lines);
  return p;
}

void JsonDocument::write(std::string& out) const {
  out.clear();
  if (!root_) return;
  TextWriter w(out);
  writeCompact(w, root_);
}

void JsonDocument::writeFormatted(std::string& out, std::uint32_t indent, bool) const {
  out.clear();
  TextWriter w(out);
  const std::string_view text = comment();
  if (!text.empty()) {
    w.literal("/* ");
    w.put(text);
    w.literal(" */\n");
  }
  if (root_) writeIndented(w, root_, indent, false);
}

void JsonDocument::toString(std::string& out) const { out = "[JsonDocument]"; }

}  // namespace ovn

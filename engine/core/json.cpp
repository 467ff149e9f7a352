#include "engine/core/json.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"

namespace ovn {

namespace {

const std::string kEmptyText;

bool isBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips white space and comments. An unclosed block comment runs to the end
// of the text.
const char* skipSpace(const char* p) {
  for (;;) {
    while (isBlank(*p)) ++p;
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

// A literal or number runs up to the end of the text, white space, ',', ']',
// '}' or the start of a comment.
const char* tokenEnd(const char* p) {
  for (;; ++p) {
    char c = *p;
    if (c == 0 || isBlank(c) || c == ',' || c == ']' || c == '}') return p;
    if (c == '/' && (p[1] == '/' || p[1] == '*')) return p;
  }
}

bool tokenIs(const char* begin, const char* end, const char* literal) {
  std::size_t length = std::strlen(literal);
  return static_cast<std::size_t>(end - begin) == length && std::memcmp(begin, literal, length) == 0;
}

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

// Decimal digits in 64-bit arithmetic that wraps silently, as the engine's
// integer text parsing does.
std::int64_t integerValue(const NumberText& number) {
  std::uint64_t value = 0;
  for (const char* p = number.mantissa; p < number.mantissaEnd; ++p) {
    value = value * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  return static_cast<std::int64_t>(number.negative ? 0 - value : value);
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

// Rounds to single precision; false when the value has no finite float
// (it could not be written back as a number).
bool toFloat(double value, float& out) {
  // Values from here on round to infinity.
  constexpr double kOverflow = 0x1.ffffffp+127;
  if (!(std::fabs(value) < kOverflow)) return false;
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

void appendTabs(std::string& out, std::uint32_t count) { out.append(count, '\t'); }

// The quoted text with tab, line feed, double quote and backslash escaped;
// every other byte as it is.
void appendQuoted(std::string& out, const std::string& value) {
  out += '"';
  const char* p = value.data();
  const char* end = p + value.size();
  while (p < end) {
    const char* run = p;
    while (p < end && *p != '\t' && *p != '\n' && *p != '"' && *p != '\\') ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    out += '\\';
    out += *p == '\t' ? 't' : *p == '\n' ? 'n' : *p;
    ++p;
  }
  out += '"';
}

void appendNumber(std::string& out, const JsonValue& value) {
  char text[64];
  int length = value.isInteger()
                   ? std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value.intValue()))
                   : std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value.floatValue()));
  if (length > 0) out.append(text, static_cast<std::size_t>(length));
}

void* allocateElement(std::size_t size, const char* tag) { return memory::allocateOrDie(size, 16, tag, nullptr); }

}  // namespace

// Parsing with the nesting depth carried along, so that no text can recurse
// deeper than kMaxDepth containers.
struct JsonParser {
  static const char* value(JsonElement* context, JsonElement** result, const char* text, std::uint32_t depth);
  static const char* array(JsonArray& array, const char* text, std::uint32_t depth);
  static const char* object(JsonObject& object, const char* text, std::uint32_t depth);
  static const char* string(JsonString& string, const char* text);
  // The literal or number of a token, or null when it is neither.
  static JsonElement* token(const char* begin, const char* end);
  static bool assignNumber(JsonValue& value, const NumberText& number);
};

const char* JsonParser::value(JsonElement* context, JsonElement** result, const char* text, std::uint32_t depth) {
  if (result) *result = nullptr;
  if (!text) {
    context->setError(true);
    return nullptr;
  }
  const char* p = skipSpace(text);
  JsonElement* element = nullptr;
  const char* next = p;
  if (*p == '{') {
    auto* child = new JsonObject();
    next = object(*child, p, depth + 1);
    element = child;
  } else if (*p == '[') {
    auto* child = new JsonArray();
    next = array(*child, p, depth + 1);
    element = child;
  } else if (*p == '"') {
    auto* child = new JsonString();
    next = string(*child, p);
    element = child;
  } else {
    const char* end = tokenEnd(p);
    if (end == p) {
      context->setError(true);
      return p;
    }
    if (!result) return end;
    element = token(p, end);
    if (!element) {
      context->setError(true);
      return p;
    }
    *result = element;
    return end;
  }
  if (element->error()) {
    delete element;
    context->setError(true);
    return next;
  }
  if (result) {
    *result = element;
  } else {
    delete element;
  }
  return next;
}

const char* JsonParser::array(JsonArray& array, const char* text, std::uint32_t depth) {
  const char* p = skipSpace(text);
  if (*p != '[' || depth > JsonElement::kMaxDepth) {
    array.setError(true);
    return p;
  }
  p = skipSpace(p + 1);
  if (*p == ']') return p + 1;
  for (;;) {
    JsonElement* item = nullptr;
    p = value(&array, &item, p, depth);
    if (!item) return p;
    array.items_.push(item);
    p = skipSpace(p);
    bool comma = false;
    if (*p == ',') {
      comma = true;
      p = skipSpace(p + 1);
    }
    if (*p == ']') return p + 1;
    if (*p == 0 || !comma) {
      array.setError(true);
      return p;
    }
  }
}

const char* JsonParser::object(JsonObject& object, const char* text, std::uint32_t depth) {
  const char* p = skipSpace(text);
  if (*p != '{' || depth > JsonElement::kMaxDepth) {
    object.setError(true);
    return p;
  }
  p = skipSpace(p + 1);
  if (*p == '}') return p + 1;
  JsonString key;
  for (;;) {
    p = string(key, p);
    if (key.error()) {
      object.setError(true);
      return p;
    }
    p = skipSpace(p);
    if (*p != ':') {
      object.setError(true);
      return p;
    }
    JsonElement* member = nullptr;
    p = value(&object, &member, p + 1, depth);
    if (!member) return p;
    object.set(key, member);
    p = skipSpace(p);
    bool comma = false;
    if (*p == ',') {
      comma = true;
      p = skipSpace(p + 1);
    }
    if (*p == '}') return p + 1;
    if (*p == 0 || !comma) {
      object.setError(true);
      return p;
    }
  }
}

const char* JsonParser::string(JsonString& string, const char* text) {
  const char* p = skipSpace(text);
  if (*p != '"') {
    string.setError(true);
    return p;
  }
  const char* open = p++;
  std::string& value = string.value_;
  value.clear();
  for (;;) {
    const char* run = p;
    while (*p && *p != '"' && *p != '\\' && *p != '\n') ++p;
    value.append(run, static_cast<std::size_t>(p - run));
    if (*p == '"') return p + 1;
    if (*p == 0 || *p == '\n' || p[1] == 0) {
      string.setError(true);
      return open;
    }
    switch (p[1]) {
      case '"': value += '"'; break;
      case '\'': value += '\''; break;
      case '\\': value += '\\'; break;
      case 'n': value += '\n'; break;
      case 't': value += '\t'; break;
      default:
        value += '\\';
        value += p[1];
        break;
    }
    p += 2;
  }
}

JsonElement* JsonParser::token(const char* begin, const char* end) {
  if (tokenIs(begin, end, "true")) return new JsonBool(true);
  if (tokenIs(begin, end, "false")) return new JsonBool(false);
  if (tokenIs(begin, end, "null")) return new JsonNull();
  NumberText number;
  if (!scanNumber(begin, end, number)) return nullptr;
  auto* value = new JsonValue();
  if (!assignNumber(*value, number)) {
    delete value;
    return nullptr;
  }
  return value;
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

const char* JsonElement::parseValue(JsonElement* context, JsonElement** result, const char* text) {
  return JsonParser::value(context, result, text, 0);
}

const std::string& JsonElement::getString() const {
  return type_ == kString ? static_cast<const JsonString*>(this)->value() : kEmptyText;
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
  JsonMember* member = object->findMember(key);
  return member ? member->value : nullptr;
}

JsonElement* JsonElement::getItem(std::uint32_t i) const {
  const JsonArray* array = asArray();
  return array && i < array->count() ? array->items()[i] : nullptr;
}

void JsonElement::setComment(const char* comment) {
  if (comment) {
    comment_ = comment;
  } else {
    comment_.clear();
  }
}

void JsonElement::writeTrailingComment(std::string& out) const {
  if (comment_.empty()) return;
  out += " /* ";
  out += comment_;
  out += " */";
}

// ------------------------------------------------------------------- string

JsonString::JsonString(const char* text) : JsonElement(kString) { setValue(text); }

void* JsonString::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonString"); }
void JsonString::operator delete(void* block) { memory::release(block); }

const char* JsonString::parse(const char* text) {
  if (!text) return nullptr;
  return JsonParser::string(*this, text);
}

void JsonString::write(std::string& out) const { appendQuoted(out, value_); }

void JsonString::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  if (indentFirst) appendTabs(out, indent);
  appendQuoted(out, value_);
  writeTrailingComment(out);
}

void JsonString::toString(std::string& out) const {
  out.clear();
  appendQuoted(out, value_);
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
    JsonString quoted;
    const char* next = JsonParser::string(quoted, p);
    if (quoted.error()) {
      setError(true);
      return next;
    }
    const char* begin = quoted.value().data();
    const char* end = begin + quoted.value().size();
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

void JsonValue::write(std::string& out) const { appendNumber(out, *this); }

void JsonValue::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  if (indentFirst) appendTabs(out, indent);
  appendNumber(out, *this);
  writeTrailingComment(out);
}

void JsonValue::toString(std::string& out) const {
  out.clear();
  appendNumber(out, *this);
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
  if (tokenIs(p, end, "true")) {
    value_ = 1;
  } else if (tokenIs(p, end, "false")) {
    value_ = 0;
  } else {
    setError(true);
    return p;
  }
  return end;
}

void JsonBool::write(std::string& out) const { out += value_ ? "true" : "false"; }

void JsonBool::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  if (indentFirst) appendTabs(out, indent);
  write(out);
  writeTrailingComment(out);
}

void JsonBool::toString(std::string& out) const { out = value_ ? "true" : "false"; }

void* JsonNull::operator new(std::size_t size) { return allocateElement(size, "JsonElement::jsonNull"); }
void JsonNull::operator delete(void* block) { memory::release(block); }

const char* JsonNull::parse(const char* text) {
  if (!text) return nullptr;
  const char* p = skipSpace(text);
  const char* end = tokenEnd(p);
  if (!tokenIs(p, end, "null")) {
    setError(true);
    return p;
  }
  return end;
}

void JsonNull::write(std::string& out) const { out += "null"; }

void JsonNull::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  if (indentFirst) appendTabs(out, indent);
  out += "null";
  writeTrailingComment(out);
}

void JsonNull::toString(std::string& out) const { out = "null"; }

// -------------------------------------------------------------------- array

JsonArray::JsonArray() : JsonElement(kArray) {}

JsonArray::~JsonArray() {
  for (JsonElement* item : items_) delete item;
}

void* JsonArray::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonArray"); }
void JsonArray::operator delete(void* block) { memory::release(block); }

const char* JsonArray::parse(const char* text) {
  if (!text) return nullptr;
  return JsonParser::array(*this, text, 1);
}

void JsonArray::write(std::string& out) const {
  out += '[';
  for (std::uint32_t i = 0; i < items_.count(); ++i) {
    if (i) out += ',';
    if (items_[i]) {
      items_[i]->write(out);
    } else {
      out += "null";
    }
  }
  out += ']';
}

void JsonArray::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  if (indentFirst) appendTabs(out, indent);
  out += '[';
  writeTrailingComment(out);
  out += '\n';
  std::uint32_t count = items_.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (items_[i]) {
      items_[i]->writeFormatted(out, indent + 1, true);
    } else {
      appendTabs(out, indent + 1);
      out += "null";
    }
    if (i + 1 < count) out += ',';
    out += '\n';
  }
  appendTabs(out, indent);
  out += ']';
}

void JsonArray::toString(std::string& out) const { out = "[JsonArray]"; }

void JsonArray::insert(std::uint32_t i, JsonElement* item) {
  std::uint32_t count = items_.count();
  items_.push(item);
  if (i >= count) return;
  for (std::uint32_t k = count; k > i; --k) items_[k] = items_[k - 1];
  items_[i] = item;
}

void JsonArray::append(JsonElement* item) { items_.push(item); }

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
  delete items_[i];
  items_.eraseAt(i);
}

// ------------------------------------------------------------------- object

JsonObject::JsonObject() : JsonElement(kObject) {}

JsonObject::~JsonObject() {
  for (JsonMember& member : members_) delete member.value;
}

void* JsonObject::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonObject"); }
void JsonObject::operator delete(void* block) { memory::release(block); }

const char* JsonObject::parse(const char* text) {
  if (!text) return nullptr;
  return JsonParser::object(*this, text, 1);
}

void JsonObject::write(std::string& out) const {
  out += '{';
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    const JsonMember& member = members_[i];
    if (i) out += ',';
    appendQuoted(out, member.key.value());
    out += ':';
    if (member.value) {
      member.value->write(out);
    } else {
      out += "null";
    }
  }
  out += '}';
}

void JsonObject::writeFormatted(std::string& out, std::uint32_t indent, bool indentFirst) const {
  if (indentFirst) appendTabs(out, indent);
  out += '{';
  writeTrailingComment(out);
  out += '\n';
  std::uint32_t count = members_.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    const JsonMember& member = members_[i];
    if (!member.key.comment().empty()) {
      appendTabs(out, indent + 1);
      out += "/* ";
      out += member.key.comment();
      out += " */\n";
    }
    appendTabs(out, indent + 1);
    appendQuoted(out, member.key.value());
    out += ':';
    if (member.value) {
      member.value->writeFormatted(out, indent + 1, false);
    } else {
      out += "null";
    }
    if (i + 1 < count) out += ',';
    out += '\n';
  }
  appendTabs(out, indent);
  out += '}';
}

void JsonObject::toString(std::string& out) const { out = "[JsonObject]"; }

JsonMember* JsonObject::findMember(const char* key) const {
  if (!key) return nullptr;
  std::size_t length = std::strlen(key);
  JsonMember* members = members_.data();
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    const std::string& text = members[i].key.value();
    if (text.size() == length && std::memcmp(text.data(), key, length) == 0) return members + i;
  }
  return nullptr;
}

void JsonObject::set(const JsonString& key, JsonElement* value) {
  for (JsonMember& member : members_) {
    if (member.key.value() == key.value()) {
      if (member.value != value) {
        delete member.value;
        member.value = value;
      }
      return;
    }
  }
  JsonMember member;
  member.key = key;
  member.value = value;
  members_.push(member);
}

void JsonObject::set(const char* key, JsonElement* value) {
  if (!key) {
    delete value;
    return;
  }
  set(JsonString(key), value);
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
  JsonMember* member = findMember(key);
  if (!member) return false;
  delete member->value;
  member->value = nullptr;
  members_.eraseAt(static_cast<std::uint32_t>(member - members_.begin()));
  return true;
}

// ----------------------------------------------------------------- document

JsonDocument::~JsonDocument() { delete root_; }

void* JsonDocument::operator new(std::size_t size) { return allocateElement(size, "JsonElement::JsonDocument"); }
void JsonDocument::operator delete(void* block) { memory::release(block); }

const char* JsonDocument::parse(const char* text) {
  delete root_;
  root_ = nullptr;
  if (!text) {
    setError(true);
    return nullptr;
  }
  const char* p = text;
  if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
      static_cast<unsigned char>(p[2]) == 0xBF && p[3] != 0) {
    p += 3;
  }
  p = skipSpace(p);
  if (*p == '{' || *p == '[') {
    p = JsonParser::value(this, &root_, p, 0);
    if (root_) {
      p = skipSpace(p);
      if (*p) setError(true);
    }
  } else {
    setError(true);
  }
  end_ = p;
  std::int64_t lines = 1;
  for (const char* q = text; q <= p && *q; ++q) {
    if (*q == '\n') ++lines;
  }
  line_ = lines > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(lines);
  return p;
}

void JsonDocument::write(std::string& out) const {
  out.clear();
  if (root_) root_->write(out);
}

void JsonDocument::writeFormatted(std::string& out, std::uint32_t indent, bool) const {
  out.clear();
  if (!comment().empty()) {
    out += "/* ";
    out += comment();
    out += " */\n";
  }
  if (root_) root_->writeFormatted(out, indent, false);
}

void JsonDocument::toString(std::string& out) const { out = "[JsonDocument]"; }

}  // namespace ovn

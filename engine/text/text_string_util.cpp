#include "engine/text/text_string_util.h"

#include <cstdint>
#include <string>

namespace ovn {
namespace {

constexpr std::uint64_t kReplaceAllLimit = 1u << 15;

std::uint64_t lengthOf(const char16_t* text) {
  std::uint64_t n = 0;
  if (text)
    while (text[n] != 0) ++n;
  return n;
}

// text with [at, at + length) replaced by replacement.
SimpleStringWide spliced(const SimpleStringWide& text, std::uint64_t at, std::uint64_t length,
                         const char16_t* replacement) {
  SimpleStringWide result;
  result.append(text.c_str(), at);
  if (replacement) result.appendCStr(replacement);
  const std::uint64_t total = text.length();
  if (at + length < total) result.append(text.c_str() + at + length, total - at - length);
  return result;
}

}  // namespace

void replaceTextOnce(const SimpleStringWide& text, const char16_t* pattern, const char16_t* replacement,
                     SimpleStringWide& out) {
  const std::uint64_t patternLength = lengthOf(pattern);
  const std::uint64_t at = patternLength == 0 ? SimpleStringWide::npos : text.find(pattern, 0, patternLength);
  if (at == SimpleStringWide::npos) {
    out = text;
    return;
  }
  out = spliced(text, at, patternLength, replacement);
}

void replaceTextAll(const SimpleStringWide& text, const char16_t* pattern, const char16_t* replacement,
                    SimpleStringWide& out) {
  const std::uint64_t patternLength = lengthOf(pattern);
  if (patternLength == 0) {
    out = text;
    return;
  }
  std::u16string result(text.c_str(), static_cast<std::size_t>(text.length()));
  const std::u16string needle(pattern, static_cast<std::size_t>(patternLength));
  const std::u16string with = replacement ? std::u16string(replacement) : std::u16string();
  // Nothing before the last occurrence's start matched, so a new occurrence
  // can begin at most patternLength - 1 units before it: searching from
  // there finds what a search from the beginning finds.
  const std::size_t growthLimit = result.size() + kReplaceAllLimit;
  std::size_t from = 0;
  for (std::uint64_t budget = kReplaceAllLimit; budget > 0 && result.size() <= growthLimit; --budget) {
    const std::size_t at = result.find(needle, from);
    if (at == std::u16string::npos) break;
    result.replace(at, needle.size(), with);
    from = at >= needle.size() - 1 ? at - (needle.size() - 1) : 0;
  }
  out.assign(result.data(), result.size());
}

void wrapTextTags(const SimpleStringWide& text, SimpleStringWide& out, const char16_t* part,
                  const char16_t* opening, const char16_t* closing) {
  const std::uint64_t partLength = lengthOf(part);
  SimpleStringWide result;
  if (partLength == 0) {
    if (opening) result.appendCStr(opening);
    result.append(text.c_str(), text.length());
    if (closing) result.appendCStr(closing);
  } else {
    const std::uint64_t at = text.find(part, 0, partLength);
    if (at == SimpleStringWide::npos) return;
    result.append(text.c_str(), at);
    if (opening) result.appendCStr(opening);
    result.append(part, partLength);
    if (closing) result.appendCStr(closing);
    const std::uint64_t rest = at + partLength;
    if (rest < text.length()) result.append(text.c_str() + rest, text.length() - rest);
  }
  out = result;
}

void wrapOutlineFontTag(const SimpleStringWide& text, SimpleStringWide& out, const char16_t* part) {
  wrapTextTags(text, out, part, u"<olfont>", u"</olfont>");
}

void trimLeadingChar(const SimpleStringWide& text, const char16_t* character, SimpleStringWide& out) {
  if (!character || character[0] == 0) return;
  const std::uint64_t length = text.length();
  const char16_t* units = text.c_str();
  std::uint64_t n = 0;
  while (n < length && units[n] == character[0]) ++n;
  if (n == 0) return;
  out = text.substr(n, SimpleStringWide::npos);
}

void trimTrailingChar(const SimpleStringWide& text, const char16_t* character, SimpleStringWide& out) {
  if (!character || character[0] == 0) return;
  const std::uint64_t length = text.length();
  const char16_t* units = text.c_str();
  std::uint64_t end = length;
  while (end > 0 && units[end - 1] == character[0]) --end;
  if (end == length) return;
  out = text.substr(0, end);
}

void trimChar(const SimpleStringWide& text, const char16_t* character, SimpleStringWide& out) {
  trimLeadingChar(text, character, out);
  trimTrailingChar(out, character, out);
}

}  // namespace ovn

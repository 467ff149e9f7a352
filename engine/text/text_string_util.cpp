#include "engine/text/text_string_util.h"

#include <cstdint>
#include <string>
#include <string_view>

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

std::uint64_t replaceTextAll(const SimpleStringWide& text, const char16_t* pattern, const char16_t* replacement,
                             SimpleStringWide& out) {
  std::uint64_t budget = kReplaceAllLimit;
  return replaceTextAll(text, pattern, replacement, out, budget);
}

std::uint64_t replaceTextAll(const SimpleStringWide& text, const char16_t* pattern, const char16_t* replacement,
                             SimpleStringWide& out, std::uint64_t& budget) {
  const std::uint64_t patternLength = lengthOf(pattern);
  if (patternLength == 0) {
    out = text;
    return out.length();
  }
  // One pass, the same replacements as searching the whole result again
  // after each: units move to `done` (as if one at a time) and an occurrence is
  // seen where it ends, so the first one seen is the leftmost; it is
  // replaced there and its replacement goes back in front of the units
  // still to read, to be read with the units before it that `done` keeps
  // (nothing that ends earlier can match: it was read already). Replacing
  // inside the result would move its tail at every occurrence, which made
  // a long text with many occurrences cost its length times their number.
  const std::size_t n = static_cast<std::size_t>(patternLength);
  const char16_t* source = text.c_str();
  const std::size_t sourceLength = static_cast<std::size_t>(text.length());
  const std::size_t withLength = replacement ? static_cast<std::size_t>(lengthOf(replacement)) : 0;
  std::u16string done;
  done.reserve(sourceLength);
  std::u16string ahead;  // replacement units still to read, the next one last
  std::size_t next = 0;  // the next unit of source to read once ahead is empty
  // The units at the end of done that are source's units just before next.
  // Once they are n - 1, an occurrence can only end further in source: a
  // search finds the first one and the units up to its end move at once,
  // instead of a unit at a time with a comparison each (a table's rows
  // each read the whole text, most of them finding nothing).
  std::size_t fromSource = 0;
  const std::u16string_view whole(source, sourceLength);
  const std::u16string_view sought(pattern, n);
  const std::size_t growthLimit = sourceLength + kReplaceAllLimit;
  while (!ahead.empty() || next < sourceLength) {
    if (!ahead.empty()) {
      // The replacement units still to read move at once, and those after
      // the first occurrence ending among them go back: the same units a
      // read of one at a time would stop at (none ends before them).
      const std::size_t before = done.size();
      done.append(ahead.rbegin(), ahead.rend());
      ahead.clear();
      fromSource = 0;
      const std::size_t at = std::u16string_view(done).find(sought, before + 1 >= n ? before + 1 - n : 0);
      if (at == std::u16string_view::npos) continue;
      const std::size_t end = at + n;
      ahead.assign(done.rbegin(), done.rbegin() + static_cast<std::ptrdiff_t>(done.size() - end));
      done.resize(end);
    } else if (fromSource + 1 >= n) {
      const std::size_t at = whole.find(sought, next + 1 - n);
      const std::size_t end = at == std::u16string_view::npos ? sourceLength : at + n;
      done.append(source + next, end - next);
      fromSource += end - next;
      next = end;
      if (at == std::u16string_view::npos) break;
    } else {
      done.push_back(source[next++]);
      ++fromSource;
    }
    if (done.size() < n || done.back() != pattern[n - 1] ||
        done.compare(done.size() - n, n, pattern, n) != 0)
      continue;
    if (budget == 0 || done.size() + ahead.size() + (sourceLength - next) > growthLimit) break;
    --budget;
    done.resize(done.size() - n);
    fromSource = 0;
    for (std::size_t i = withLength; i > 0; --i) ahead.push_back(replacement[i - 1]);
  }
  done.append(ahead.rbegin(), ahead.rend());
  done.append(source + next, sourceLength - next);
  out.assign(done.data(), done.size());
  return done.size();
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

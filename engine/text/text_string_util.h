#pragma once
// Wide-text helpers that screens and the text database use to prepare texts
// for display: placeholder replacement, wrapping in a pair of tags and
// trimming. They keep no state; out may be the same string as text.

#include "engine/core/simple_string_wide.h"

namespace ovn {

// out = text with the first occurrence of pattern replaced by replacement
// (null: nothing); without an occurrence (or with an empty pattern) out =
// text.
void replaceTextOnce(const SimpleStringWide& text, const char16_t* pattern, const char16_t* replacement,
                     SimpleStringWide& out);
// Replaces the first occurrence of pattern, searching from the start of the
// result each time, until none is left, so an occurrence that a replacement
// forms with the characters before it is replaced too. Callers pass a
// non-empty pattern that replacement does not contain; an empty pattern
// replaces nothing, and a replacement that keeps forming the pattern stops
// after 32768 replacements or once the result has grown by 32768 units.
// Returns out's length in units.
std::uint64_t replaceTextAll(const SimpleStringWide& text, const char16_t* pattern, const char16_t* replacement,
                             SimpleStringWide& out);
// The same making at most budget replacements (in place of 32768), budget
// lowered by those made: a caller replacing many patterns in turn bounds
// them together.
std::uint64_t replaceTextAll(const SimpleStringWide& text, const char16_t* pattern, const char16_t* replacement,
                             SimpleStringWide& out, std::uint64_t& budget);
// Without part (null or empty): out = opening + text + closing. With part:
// when text contains it, out = the text before its first occurrence +
// opening + part + closing + the rest; otherwise out is left unchanged. A
// null opening or closing adds nothing.
void wrapTextTags(const SimpleStringWide& text, SimpleStringWide& out, const char16_t* part,
                  const char16_t* opening, const char16_t* closing);
// wrapTextTags with "<olfont>" and "</olfont>": the outline font that can
// show any character a player entered.
void wrapOutlineFontTag(const SimpleStringWide& text, SimpleStringWide& out, const char16_t* part = nullptr);
// out = text without its leading run of character[0]; out is left
// unchanged when text has no such run (or character is null or empty).
void trimLeadingChar(const SimpleStringWide& text, const char16_t* character, SimpleStringWide& out);
// The same for the trailing run.
void trimTrailingChar(const SimpleStringWide& text, const char16_t* character, SimpleStringWide& out);
// trimLeadingChar (text, character, out), then trimTrailingChar (out,
// character, out).
void trimChar(const SimpleStringWide& text, const char16_t* character, SimpleStringWide& out);

}  // namespace ovn

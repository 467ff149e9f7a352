#pragma once
// A float as the text the fixture writers put into their files: three
// decimals, as the files written by hand give them.

#include <cstdio>
#include <string>

namespace ovn::test {

inline std::string numberText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  return text;
}

}  // namespace ovn::test

#pragma once
// The draw errors the game's program prints over the sample tree today
// (the list known_draw_errors of tests/game/known_notices.cmake, which the
// scripts that run the program use): the program tests that read its
// standard error admit these lines and no other "DrawError: " line.

#include <string>

namespace vask::test {

// The line is one of the list's, whole.
bool isKnownDrawError(const std::string& line);

}  // namespace vask::test

#pragma once
// Camera command lists ("comlist" JSON) for tests and fuzz seeds: one
// "comlist" entry per program with its comment and name, and the root
// member of that name holding the program's tokens.

#include <string>
#include <vector>

namespace ovn::test {

struct CameraProgramSpec {
  std::string comment;
  std::string name;
  // Tokens as JSON text: "\"FOV\"", "30", "true" ...; see keyword() for the
  // quoted form.
  std::vector<std::string> tokens;
  // The program's root member is left out (the entry then has no program).
  bool omitProgram = false;
};

// text in double quotes (no escaping: test keywords and names only).
std::string quoted(const std::string& text);

// {"comlist": [{"comment": ..., "name": ...}, ...], "<name>": [tokens], ...}
std::string writeCameraCommandList(const std::vector<CameraProgramSpec>& programs);

// A list of two programs that exercise every keyword: "ORBIT" (channels,
// moves, eases, delays, a collision check, culling) and "RAIL" (spline
// points, spline play and keep, locks, freezes).
std::vector<CameraProgramSpec> sampleCameraPrograms();

}  // namespace ovn::test

#include "tests/game/known_draw_errors.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace vask::test {
namespace {

// The quoted arguments of set(known_draw_errors ...), one a line, with the
// CMake escapes \" and \\ undone.
std::vector<std::string> readList() {
  std::vector<std::string> lines;
  std::ifstream file(VASK_SOURCE_DIR "/tests/game/known_notices.cmake");
  std::string line;
  bool inList = false;
  while (std::getline(file, line)) {
    const std::size_t first = line.find_first_not_of(' ');
    if (!inList) {
      inList = first != std::string::npos && line.compare(first, 21, "set(known_draw_errors") == 0;
      continue;
    }
    if (first == std::string::npos || line[first] == '#') continue;
    if (line[first] != '"') break;
    std::string text;
    std::size_t i = first + 1;
    for (; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      text += line[i];
    }
    lines.push_back(text);
    // The list ends after its last text; a comment may follow a text.
    const std::size_t close = line.find(')', i);
    if (close != std::string::npos && close < line.find('#', i)) break;
  }
  return lines;
}

}  // namespace

bool isKnownDrawError(const std::string& line) {
  static const std::vector<std::string> known = readList();
  return std::find(known.begin(), known.end(), line) != known.end();
}

}  // namespace vask::test

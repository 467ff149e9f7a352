#pragma once
// JSON motion-command files for tests, fuzz seeds and the benchmark: a root
// object with "comlist" naming the lists and one member per list holding its
// flattened commands. A command is a tuple: its name (quoted by the writer)
// followed by its arguments as raw JSON texts ("3", "true", "\"FOOT\"").
// Broken texts cover what a file on disk may hold that the writer never
// makes.

#include <string>
#include <vector>

namespace ovn::test {

using JsonCommand = std::vector<std::string>;

struct JsonCommandList {
  std::string name;
  std::vector<JsonCommand> commands;
};

// s as a JSON string, with '"' and '\\' escaped.
std::string jsonQuoted(const std::string& s);

// The file of lists; "comlist" names them in order unless comlist is given
// (then it names exactly those, which may repeat or miss a member).
std::string motionCommandJsonText(const std::vector<JsonCommandList>& lists,
                                  const std::vector<std::string>* comlist = nullptr);

// Syntax errors, wrong member kinds, arrays ending inside arguments and a
// list past the word limit.
std::vector<std::string> brokenMotionCommandJsonTexts();

}  // namespace ovn::test

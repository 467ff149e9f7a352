#pragma once
// Writes key scripts (platform/input/key_script.h) line by line, for the
// tests and the seeds of the script reader's fuzz target.

#include <cstdint>
#include <string>

namespace ovn::test {

class KeyScriptText {
public:
  KeyScriptText& down(std::uint32_t frame, const char* key) { return event(frame, key, "down"); }
  KeyScriptText& up(std::uint32_t frame, const char* key) { return event(frame, key, "up"); }
  // count presses, one every `every` frames.
  KeyScriptText& press(std::uint32_t frame, const char* key, std::uint32_t count = 1, std::uint32_t every = 2);
  KeyScriptText& comment(const char* text);
  // A line as it is, bad ones included.
  KeyScriptText& line(const std::string& text);
  const std::string& text() const { return text_; }

private:
  KeyScriptText& event(std::uint32_t frame, const char* key, const char* state);
  std::string text_;
};

}  // namespace ovn::test

/*
 * Collects a script in text_: the other writers format their arguments and hand them to line,
 * which ends each with a newline and returns the object for chaining.
 */
#include "tests/support/key_script_writer.h"

namespace ovn::test {

KeyScriptText& KeyScriptText::event(std::uint32_t frame, const char* key, const char* state) {
  return line(std::to_string(frame) + " " + key + " " + state);
}

// press(10, "A", 3, 2) writes "10 A press 3 2".
KeyScriptText& KeyScriptText::press(std::uint32_t frame, const char* key, std::uint32_t count, std::uint32_t every) {
  return line(std::to_string(frame) + " " + key + " press " + std::to_string(count) + " " + std::to_string(every));
}

KeyScriptText& KeyScriptText::comment(const char* text) { return line(std::string("# ") + text); }

KeyScriptText& KeyScriptText::line(const std::string& text) {
  text_ += text;
  text_ += '\n';
  return *this;
}

}  // namespace ovn::test

/*
 * Builds motion-command JSON by plain string joining: well-formed files from lists, and a fixed
 * set of broken ones.
 */
#include "tests/support/motion_command_json_writer.h"

namespace ovn::test {

std::string jsonQuoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string motionCommandJsonText(const std::vector<JsonCommandList>& lists, const std::vector<std::string>* comlist) {
  std::vector<std::string> names;
  // A pointer to an empty vector isn't the same as null: it gives an empty comlist, while the
  // lists still get their members.
  if (comlist) {
    names = *comlist;
  } else {
    for (const JsonCommandList& list : lists) names.push_back(list.name);
  }
  std::string out = "{\"comlist\":[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ",{\"name\":" : "{\"name\":") + jsonQuoted(names[i]) + "}";
  out += "]";
  for (const JsonCommandList& list : lists) {
    out += "," + jsonQuoted(list.name) + ":[";
    // Spans the whole list, not one command, since commands run on without brackets of their own:
    // MOTION with 3 and true, then END, gives ["MOTION",3,true,"END"].
    bool first = true;
    for (const JsonCommand& command : list.commands) {
      for (std::size_t i = 0; i < command.size(); ++i) {
        if (!first) out += ",";
        out += i == 0 ? jsonQuoted(command[i]) : command[i];
        first = false;
      }
    }
    out += "]";
  }
  return out + "}";
}

std::vector<std::string> brokenMotionCommandJsonTexts() {
  std::string tooLong = "{\"comlist\":[{\"name\":\"L\"}],\"L\":[";
  // 700 commands of three values and the END make 2101 values; each comma is followed by another
  // value, so only the length is out of the ordinary.
  for (int i = 0; i < 700; ++i) tooLong += "\"MSPEED\",1,2,";
  tooLong += "\"END\"]}";
  return {
      "{\"comlist\":[{\"name\":\"A\"}],\"A\":[\"MOTION\",3,",
      "{\"comlist\":[{\"name\":\"A\"}],\"A\":[\"MOTION\",3,true]}",
      "{\"comlist\":[{\"name\":\"A\"}],\"A\":[\"ATK_START\",1,2]}",
      "{\"comlist\":{\"name\":\"A\"},\"A\":[\"END\"]}",
      "{\"comlist\":[1,null,{\"name\":7}],\"A\":{\"END\":1}}",
      "{\"comlist\":[{\"nam\":\"A\"}],\"A\":[\"END\"]}",
      "[\"comlist\"]",
      "",
      tooLong,
  };
}

}  // namespace ovn::test

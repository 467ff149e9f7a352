#pragma once
// Lua text the event script seeds share: the base command function that
// gives the command made last its id and start, and a loop that calls every
// global function whose name matches one of some Lua patterns, in sorted
// order, each with the same arguments and an id of its own.

#include <initializer_list>
#include <string>

namespace vask::fuzz {

inline std::string commonParameterAt(int id, const char* start = "0") {
  return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", " + start + ", 0)\n";
}

inline std::string callEveryName(std::initializer_list<const char*> patterns, const std::string& args) {
  std::string match;
  for (const char* pattern : patterns) {
    match += std::string(match.empty() ? "" : " or ") + "name:find('" + pattern + "')";
  }
  return "local names = {}\n"
         "for name, f in pairs(_G) do\n"
         "  if type(f) == 'function' and (" + match + ") then names[#names + 1] = name end\n"
         "end\n"
         "table.sort(names)\n"
         "for i, name in ipairs(names) do _G[name](" + args + ") EventCommandBase_SetCommonParameter(i, i / 8, 0) end\n";
}

}  // namespace vask::fuzz

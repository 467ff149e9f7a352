#pragma once
// Lua text the event script seeds share: the base command function that
// gives the command made last its id and start, and a loop that calls every
// global function whose name starts with one of some prefixes, in sorted
// order, each with the same arguments and an id of its own.

#include <initializer_list>
#include <string>

namespace vask::fuzz {

inline std::string commonParameterAt(int id, const char* start = "0") {
  return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", " + start + ", 0)\n";
}

// The event scripts have no string library, so a name is picked by
// comparison: it starts with prefix when it lies between prefix and prefix
// with its last character raised by one (the host compares bytes).
inline std::string startsWith(const char* prefix) {
  std::string above = prefix;
  if (!above.empty()) above.back() = static_cast<char>(above.back() + 1);
  return std::string("(name >= '") + prefix + "' and name < '" + above + "')";
}

// Calls every global function whose name starts with one of prefixes, in
// sorted order, each with the Lua argument list args; each call's command
// then gets its own id and the start given (a Lua expression of i), unless
// start is null.
inline std::string callEveryName(std::initializer_list<const char*> prefixes, const std::string& args,
                                 const char* start = "i / 8") {
  std::string match;
  for (const char* prefix : prefixes) match += std::string(match.empty() ? "" : " or ") + startsWith(prefix);
  std::string call = std::string("_G[name](") + args + ")";
  if (start) call += std::string(" EventCommandBase_SetCommonParameter(i, ") + start + ", 0)";
  return "local names = {}\n"
         "for name, f in pairs(_G) do\n"
         "  if type(f) == 'function' and type(name) == 'string' and (" + match + ") then names[#names + 1] = name end\n"
         "end\n"
         "table.sort(names)\n"
         "for i, name in ipairs(names) do " + call + " end\n";
}

}  // namespace vask::fuzz

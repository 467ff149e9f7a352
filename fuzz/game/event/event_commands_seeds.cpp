// Seeds of event_commands: frame controls, then event function bodies that
// call the test family and the base command functions with every argument
// kind, holes, NaN, 1e10, long strings and '%'.
#include <string>
#include <vector>

#include "fuzz/seeds.h"

namespace {

// Builds one input in the layout the target parses: a count byte, the frame controls, then Lua
// text up to the end. The target takes the count modulo 32, so more than 31 controls would spill
// surplus bytes into the script.
ovn::fuzz::Seed body(const std::vector<std::uint8_t>& controls, const std::string& source) {
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(controls.size())};
  seed.insert(seed.end(), controls.begin(), controls.end());
  seed.insert(seed.end(), source.begin(), source.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(event_commands) {
  // This is Lua source, so the 10240 '%' characters appear only when the script runs and the seed
  // stays far below the target's 0x8000-byte limit. The variable is local, so this text must
  // precede the calls that use it.
  const std::string longText = "local t = {} for i = 1, 10240 do t[i] = '%' end local long = table.concat(t)\n";
  // In the second seed 80 is 64 + 16, a pause with a step of 16/64 = 0.25 s; 144 resumes and 208
  // forces a skip.
  return {
      body({16, 16, 16, 16},
           "testfamily_command(0, 0, 0, 'a', {1, 2, 3}, {4, 5}, 0.5, true)\n"
           "EventCommandBase_SetCommonParameter(1, 0, 0)\n"
           "testfamily_command(0.25, 0, 1, 'hold', {1, 2}, {}, 0.25, false) common_setCommandHoldFlag()\n"
           "testfamily_command(0, 2, 512, nil, nil, nil, -1, true)\n"
           "testfamily_setTime(3, 0.1, 0)\n"),
      body({16, 80, 144, 16, 208, 16},
           "testfamily_command(0/0, 1e10, 8 + 32, '%s%n', {0/0, 1e10, -1e10}, {0/0}, 1e10, 1)\n"
           "testfamily_command(-1, -1, 64, '', {}, {1, 2}, 0, false)\n"
           "testfamily_command('0.5', '1', '16', 5, 'x', 'y', '0.1', 'z')\n"),
      body({16, 16, 255},
           longText +
               "testfamily_command(0, 0, 256, long, {1, 2, 3, 4}, {1, 2, 3}, -1, true)\n"
               "testfamily_command(0, 0, 4 + 1024 + 2048, long, {1, nil, 3}, {nil, 2}, 0.1, false)\n"
               "common_attachPosition(0, 'hero', 'key', long, true) character_attachPosition(9, 4, 'x', long)\n"),
      body({16, 16, 16},
           "testfamily_command(0, 0, 128, 'COMMACRO_EVENT_END', {}, {}, -1, false)\n"
           "testfamily_command(0, 0, 16 + 2, 'b', {}, {}, 0, false)\n"
           "for i = 1, 40 do testfamily_command(i / 10, 0, i % 7, tostring(i), {i, i, i}, {i, i}, i / 20, i % 2 == 0) "
           "end\n"),
      body({}, "testfamily_setTime(1, 2, 3) common_setCommandHoldFlag() testfamily_command() testfamily_command(1)"),
  };
}

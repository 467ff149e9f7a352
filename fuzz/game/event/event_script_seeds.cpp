// Seeds of event_script: list and event scripts that call the runtime's
// globals with their own and with wrong types and yield, made by the Lua
// text the tests use; scheduler descriptions of commands and requests;
// requests to play 3D events.
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed text(const std::string& source) { return ovn::fuzz::selected(0, {source.begin(), source.end()}); }

}  // namespace

OVN_FUZZ_SEEDS(event_script) {
  const std::string event =
      "function fz_ev_SetEventInfo() setCoroutineSeamlessFlag() setCoroutineEndCameraParam(2, 0.5) "
      "setEventSkipType(1) setEventPriorityInfo(3, 0, 0) end\n"
      "function fz_ev() test_pushCommand(0, 1, 0, 0.5, 0) coroutine.yield() test_pushCommand(0.5, 0, 1, 1, 0) end\n";
  return {
      text("function loadEventScriptList() loadEventScript('fz_ev.luac') loadEntryScript('a', 'fz_ev') "
           "EventInvoker_setEventAreaInfo('fz_ev', 'area', 'fb') end\n" + event),
      text("function loadEventScriptList() loadEventCoroutine('fz_ev.luac', 5, 7, 5, 2, 'x') end\n" + event),
      text("function loadEventScriptList() loadEventScript({}) loadEventCoroutine(nil, 'a', {}, true) "
           "loadEntryScript(1) setCoroutineQuickFlag() setEventSkipType('x') coroutine.yield() end"),
      text("function loadEventScriptList() loadEventScript('fz_ev.luac') end\n"
           "function fz_ev_SetEventInfo() setCoroutineNormalFlag() coroutine.yield() end\n"
           "function fz_ev() while true do coroutine.yield() end end"),
      text("function loadEventScriptList() loadEventScript('fz_ev.luac') end\n"
           "function fz_ev() test_pushCommand(0, 0, 8, -1, 0) error('x') end"),
      ovn::fuzz::selected(1, {3, 0, 0, 1, 0, 16, 0, 8, 0, 4, 0, 32, 1, 16, 0, 0, 0, 0, 0, 2, 16, 1, 64, 2, 32, 3}),
      ovn::fuzz::selected(1, {2, 32, 16, 0, 0, 255, 1, 0, 0, 8, 0, 0, 0, 32, 0, 32, 2, 32, 1, 32, 4}),
      // Requests: kind 2 for character 7, kind 3, kind 1 without a hero, no
      // lists at all, a kind out of range.
      ovn::fuzz::selected(2, {3, 1, 0, 2, 0, 7, 3, 1, 0, 3, 0, 0, 3, 1, 0, 1, 0, 0, 0, 0, 4, 2, 1, 200, 5, 9, 3}),
      // The command from a script, with its arguments of every type.
      text("function loadEventScriptList() loadEventScript('fz_ev.luac') end\n"
           "function fz_ev() system_startEvent3dTask('ev', {1, 2}, 'x') system_startEvent3dTask({}, 5) "
           "system_startEvent3dTask(7, {1, 2, 3, 4}, 270) system_startEvent3dTask() end"),
  };
}

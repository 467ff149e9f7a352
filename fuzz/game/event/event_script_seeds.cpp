// Seeds of event_script: list and event scripts that call the runtime's
// globals with their own and with wrong types and yield, made by the Lua
// text the tests use; scheduler descriptions of commands and requests.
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
  };
}

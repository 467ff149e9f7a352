// Key scripts from raw bytes: the reader takes a script whole or refuses it
// whole, and a script it takes is in wait then frame order, within its
// bounds, has its waits met by their steps, and plays into the board
// without reading past anything.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/hid/virtual_bus.h"
#include "platform/input/key_script.h"
#include "platform/input/virtual_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::input::KeyScript;
  KeyScript script;
  // Nothing reads the pad here: its reports are only queued.
  script.setPadWaits(0, 0);
  std::string error;
  if (!script.parse(reinterpret_cast<const char*>(data), size, &error)) {
    if (!script.events().empty() || error.empty()) std::abort();
    return 0;
  }
  const auto& events = script.events();
  if (events.size() > KeyScript::kMaxEvents) std::abort();
  std::uint32_t frame = 0;
  std::uint32_t wait = 0;
  for (const KeyScript::Event& e : events) {
    if (e.wait < wait || e.wait > script.waits().size()) std::abort();
    if (e.wait > wait) frame = 0;
    if (e.frame < frame || e.frame > KeyScript::kMaxFrame) std::abort();
    if (e.target == KeyScript::Target::kMouseButton && e.code >= 8) std::abort();
    if (e.target == KeyScript::Target::kKey && e.code == 0) std::abort();
    if (e.target == KeyScript::Target::kPadButton && e.code >= platform::input::ScriptPad::kButtonCount) std::abort();
    if (e.target == KeyScript::Target::kPadStick &&
        (e.code > 1 || e.x < -100 || e.x > 100 || e.y < -100 || e.y > 100)) {
      std::abort();
    }
    frame = e.frame;
    wait = e.wait;
  }
  for (const std::string& step : script.waits()) {
    if (step.empty()) std::abort();
    script.notePrinted(step, frame);
  }
  if (script.waitsMet() != script.waits().size()) std::abort();
  script.apply(std::uint64_t{frame} * 2 + 1);
  script.rewind();  // unplugs the pad
  platform::input::board::reset();
  platform::hid::bus::reset();  // the pads' devices gone from the bus too
  return 0;
}

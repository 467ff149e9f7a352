// The pad layer's work table as the user data hands it over: the bytes go
// to CPAD::setWork; a table it takes then drives a frame with the keys its
// key codes name held and a pad button down, and every pad-code query,
// assignment and table word is asked.
//
// Invariants: setWork takes exactly the tables isValidWork accepts; a taken
// table is kept byte for byte, a refused one leaves the table in use as it
// was; an assignment list holds at most one binding.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/app/cpad.h"
#include "engine/input/keyboard.h"
#include "fuzz/check.h"
#include "platform/input/virtual_board.h"
#include "tests/support/input_window.h"

namespace {

namespace board = platform::input::board;
using ovn::CPAD;

CPAD& setUp() {
  static ovn::test::InputWindow window;
  const board::PadId pad = board::plugXInputPad();
  platform::input::XInputGamepad g;
  g.buttons = 0x1000;  // A: cross
  g.thumbLX = 20000;
  board::setGamepad(pad, g);
  CPAD::create(0);
  ovn::fuzz::require(CPAD::getInstance() != nullptr);
  // The pad layer's controller runs the pad library's threads: stop them
  // before the window goes and the engine's heap is finalised at exit.
  std::atexit([] { CPAD::destroy(); });
  return *CPAD::getInstance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CPAD& pad = setUp();
  const ovn::CPADWork before = pad.getWork();
  const bool valid = CPAD::isValidWork(data, size);
  const bool taken = pad.setWork(data, size);
  ovn::fuzz::require(taken == valid);
  if (!taken) {
    ovn::fuzz::require(std::memcmp(&pad.getWork(), &before, sizeof before) == 0);
    return 0;
  }
  ovn::fuzz::require(std::memcmp(&pad.getWork(), data, sizeof(ovn::CPADWork)) == 0);

  for (std::uint16_t key : pad.getWork().keys) board::setKey(ovn::Keyboard::scanCodeOf(key), true);
  pad.update(0.1f);
  ovn::SimpleVector<ovn::CPADAssignment> list;
  for (std::uint32_t table : {0u, CPAD::kMenuCode}) {
    for (std::uint32_t index = 0; index < 30; ++index) {
      const std::uint32_t code = table | index;
      for (std::int32_t p = -1; p <= 5; ++p) {
        (void)pad.isTrigger(p, code);
        (void)pad.isHold(p, code);
        (void)pad.isRepeat(p, code);
        (void)pad.isRelease(p, index, table != 0);
      }
      for (std::int32_t mode = 0; mode <= 2; ++mode) {
        pad.getAssignment(code, list, mode);
        ovn::fuzz::require(list.count() <= 1);
      }
      (void)pad.getWorkMask(code);
      (void)CPAD::getBindingIndex(code);
    }
  }
  for (std::int32_t i = -1; i <= ovn::CPADWork::kWords; ++i) (void)pad.getWorkWord(i);
  (void)pad.pollAssignInput(1);
  (void)pad.isConfirmSwapped();
  board::releaseAllKeys();
  pad.update(0.1f);
  return 0;
}

#include "game/basecamp/floor_select_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"

namespace vask {
namespace {

struct Call {
  std::int32_t floor;
  bool decided;
  bool operator==(const Call&) const = default;
};
std::vector<Call> calls;

void press(FloorSelectController& floors, std::uint64_t bits) {
  ovn::Controller* input = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  pad.pressed = bits;
  pad.repeat = bits;
  floors.update();
  pad.pressed = 0;
  pad.repeat = 0;
}

TEST(FloorSelectController, MovesAndDecisionsReachTheFloorOperations) {
  ovn::Controller::create();
  calls.clear();
  FloorSelectController floors([](void*, std::int32_t floor, bool decided) { calls.push_back({floor, decided}); },
                               nullptr);
  EXPECT_EQ(floors.itemCount(), 3);
  press(floors, ovn::PAD_LS_UP);  // wraps to the top floor
  press(floors, ovn::PAD_LS_DOWN);
  press(floors, ovn::PAD_MENU_CIRCLE);
  press(floors, 0);
  EXPECT_EQ(calls, (std::vector<Call>{{2, false}, {0, false}, {0, true}}));
  ovn::Controller::destroy();
}

}  // namespace
}  // namespace vask

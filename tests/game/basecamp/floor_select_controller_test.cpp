/*
 * Feeds simulated pad input to a floor cursor and checks that the room-select view follows it.
 * Each simulated press writes the current pad's slot, runs one update and clears the slot again,
 * so the steps stay independent while cursor and view carry their state from one step to the next.
 * The input, error-message and loader singletons are created before the view and destroyed after
 * it.
 */
#include "game/basecamp/floor_select_controller.h"

#include <gtest/gtest.h>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/tagged_object.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/ui/d2a_room_select.h"

namespace vask {
namespace {

// Sets both pressed and repeat, so the key counts whichever of the two update() reads.
void press(FloorSelectController& floors, std::uint64_t bits) {
  ovn::Controller* input = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  pad.pressed = bits;
  pad.repeat = bits;
  floors.update();
  pad.pressed = 0;
  pad.repeat = 0;
}

TEST(FloorSelectController, ButtonsMoveUpAndDownAndPressTheRoomSelectFloors) {
  ovn::Controller::create();
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::TaskBase root(nullptr, "Root", 0, 0);
  D2ARoomSelect* view = D2ARoomSelect::create(&root, 0);
  ASSERT_NE(view, nullptr);
  FloorSelectController* floors = FloorSelectController::create(view);
  ASSERT_NE(floors, nullptr);
  EXPECT_EQ(floors->itemCount(), D2ARoomSelect::kFloorCount);
  press(*floors, ovn::PAD_KEY_RIGHT);  // a horizontal key: nothing
  EXPECT_FALSE(floors->isMoved());
  press(*floors, ovn::PAD_KEY_UP);  // wraps to the top floor
  EXPECT_EQ(floors->getCursor(), D2ARoomSelect::kFloorCount - 1);
  EXPECT_EQ(view->floor(), D2ARoomSelect::kFloorCount - 1);
  press(*floors, ovn::PAD_KEY_DOWN);
  EXPECT_EQ(view->floor(), 0);
  EXPECT_FALSE(view->isFloorPressPending());
  // Moving the cursor left no press pending, so the pending press checked below comes from this
  // button.
  press(*floors, ovn::PAD_MENU_CIRCLE);
  EXPECT_TRUE(floors->isDecided());
  EXPECT_TRUE(view->isFloorPressPending());
  press(*floors, ovn::PAD_MENU_CROSS);
  EXPECT_TRUE(floors->isCancelled());

  FloorSelectController alone(nullptr);  // without a view the cursor only moves
  press(alone, ovn::PAD_KEY_DOWN);
  EXPECT_EQ(alone.getCursor(), 1);

  // The controller was built on the view, so it goes before the root's children do.
  ovn::memory::destroyTagged(floors);
  root.destroyChildren();
  ovn::Loader::getInstance()->collect(true);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  ovn::Controller::destroy();
}

}  // namespace
}  // namespace vask

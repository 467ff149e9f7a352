/*
 * Fills the pad work table with its defaults and passes its key codes on to the controller. The
 * constant arrays are copied whole into the table, so the place of each value in them is the code,
 * action or binding index it serves.
 */
#include "engine/app/pad_assignment.h"

#include <cstring>

#include "engine/input/controller.h"

namespace ovn {
namespace {

// Device-pad masks of the normal codes; 0..7, the stick directions, are unbound.
constexpr std::uint32_t kPadMasks[CPADWork::kPadMasks] = {
    0,    0,    0,   0,    0,    0,     0,    0,   1024, 256, 512, 8192,  2048,  128,
    256,  1024, 2048, 512, 64,   4096,  4,    8,   16,   32,  32768, 16384, 2,   1,
};

constexpr std::uint32_t kMenuMasks[2][CPADWork::kMenuMasks] = {
    {64, 128, 2097152, 1048576, 1048576, 4194304, 2097152, 2, 2, 8388608, 4194304, 1, 1, 8388608, 8388608},
    {64, 128, 1048576, 2097152, 2097152, 4194304, 1048576, 2, 2, 8388608, 4194304, 1, 1, 8388608, 8388608},
};

constexpr std::uint16_t kKeys[CPADWork::kKeys] = {
    4080, 3897, 3874, 4081, 3886, 3869, 3860, 3882, 3887, 3855, 0,    4082, 3845, 3843,
    3844, 3842, 3870, 3872, 3871, 3857, 3915, 3917, 3916, 3912, 4043, 4045, 4048, 4040,
    3868, 3841, 3855, 3854, 3856, 3873, 3858, 3859, 3900, 3899, 3902, 3903,
};

}  // namespace

void resetPadAssignment(CPADWork& table, std::int32_t layout) {
  // Also puts the sticks back to 0 for movement and 1 for the camera, which none of the copies
  // below touch.
  table = CPADWork();
  // kPadMasks here is the array above, not the count in CPADWork, so sizeof gives 28 * 4 = 112
  // bytes.
  std::memcpy(table.padMasks, kPadMasks, sizeof(kPadMasks));
  std::memcpy(table.menuMasks, kMenuMasks[layout == 1 ? 1 : 0], sizeof(table.menuMasks));
  std::memcpy(table.keys, kKeys, sizeof(kKeys));
}

void reapplyKeyAssignment(Controller& controller, const CPADWork& table) {
  if (controller.getDeviceCount() >= 1) controller.setPadBindings(1, Controller::defaultPadBindings());
  controller.setKeyBindings(table.keys);
}

}  // namespace ovn

#include "engine/app/pad_assignment.h"

#include <cstring>

#include "engine/input/controller.h"

namespace ovn {
namespace {

constexpr std::int32_t kButtons[PadAssignmentTable::kButtonPairs][2] = {
    {0, 0},      {0, 0},     {0, 0},       {0, 0},    {1024, 256}, {512, 8192},     {2048, 128},
    {256, 1024}, {2048, 512}, {64, 4096},  {4, 8},    {16, 32},    {32768, 16384}, {2, 1},
};

constexpr std::int32_t kMasks[2][PadAssignmentTable::kInputMasks] = {
    {64, 128, 2097152, 1048576, 1048576, 4194304, 2097152, 2, 2, 8388608, 4194304, 1, 1, 8388608, 8388608},
    {64, 128, 1048576, 2097152, 2097152, 4194304, 1048576, 2, 2, 8388608, 4194304, 1, 1, 8388608, 8388608},
};

constexpr std::uint16_t kKeys[PadAssignmentTable::kKeyPairs][2] = {
    {4080, 3897}, {3874, 4081}, {3886, 3869}, {3860, 3882}, {3887, 3855}, {0, 4082},    {3845, 3843},
    {3844, 3842}, {3870, 3872}, {3871, 3857}, {3915, 3917}, {3916, 3912}, {4043, 4045}, {4048, 4040},
    {3868, 3841}, {3855, 3854}, {3856, 3873}, {3858, 3859}, {3900, 3899}, {3902, 3903},
};

}  // namespace

void resetPadAssignment(PadAssignmentTable& table, std::int32_t layout) {
  table = PadAssignmentTable();
  table.first = 0;
  table.second = 1;
  std::memcpy(table.buttons, kButtons, sizeof(kButtons));
  std::memcpy(table.inputMasks, kMasks[layout == 1 ? 1 : 0], sizeof(table.inputMasks));
  std::memcpy(table.keys, kKeys, sizeof(kKeys));
}

void reapplyKeyAssignment(Controller& controller, const PadAssignmentTable& table) {
  if (controller.getDeviceCount() >= 1) controller.setPadBindings(1, Controller::defaultPadBindings());
  controller.setKeyBindings(&table.keys[0][0]);
}

}  // namespace ovn

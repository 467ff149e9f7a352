#pragma once
// UserCameraOptions: the camera part of the player's options (the running
// configuration's camera record) as the option pages and the game task hand
// it to the camera controller. Layout: switch 1 at byte 0, switch 2 at 1,
// the two further values at 4 and 8, the flag at 12, sliders 1 to 4 at 16,
// 20, 24 and 28 (the options page writes slider value / 10, so 0.0 to 1.0).
// The member values are those UserOptions::setDefaults leaves.

#include <cstddef>
#include <cstdint>

namespace vask {

struct UserCameraOptions {
  std::uint8_t switch1 = 0;  // reverse horizontal camera input
  std::uint8_t switch2 = 0;  // reverse vertical camera input
  float value1 = 0.5f;       // horizontal mouse sensitivity
  float value2 = 0.5f;       // vertical mouse sensitivity
  std::uint8_t flag = 1;     // the mouse turns the camera
  float sliders[4] = {0.5f, 0.5f, 0.5f, 0.7f};
};

static_assert(offsetof(UserCameraOptions, value1) == 4 && offsetof(UserCameraOptions, flag) == 12 &&
              offsetof(UserCameraOptions, sliders) == 16 && sizeof(UserCameraOptions) == 32);

}  // namespace vask

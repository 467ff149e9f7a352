#pragma once
// ContactWindowHud: the battle HUD's radio-call window (speaker's face,
// name plate, caption and voice meter). So far only its placement exists:
// the offset from its anchor and its size, each in the window's two modes.
// The HUD element itself joins the in-game HUD manager with its own work.

namespace vask {

class ContactWindowHud {
public:
  // Offset from the anchor (x, y): mode flag clear, mode flag set.
  static constexpr float kOffset[2] = {-60.0f, 0.0f};
  static constexpr float kOffsetModeSet[2] = {-60.0f, 16.0f};
  // Size before scaling (width, height): mode flag set, mode flag clear.
  static constexpr float kSizeModeSet[2] = {940.0f, 160.0f};
  static constexpr float kSize[2] = {940.0f, 128.0f};
};

}  // namespace vask

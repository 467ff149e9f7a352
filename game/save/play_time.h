#pragma once
// PlayTime: the play-time format of the save data (8 bytes): hours, minutes
// (0 to 59) and seconds (0 to below 60).
//
// Adding carries 60 seconds into a minute and 60 minutes into an hour. The
// save data is outside input, so the arithmetic never trusts it: a time
// whose seconds are not finite or negative counts as 0 seconds, minutes of
// 60 or more carry, and hours stop at 65535 (the largest the field holds)
// instead of wrapping.
//
// Threads: a plain value.

#include <cstdint>

namespace vask {

struct PlayTime {
  static constexpr std::uint32_t kMaxHours = 0xFFFF;

  std::uint16_t hours = 0;
  std::uint16_t minutes = 0;
  float seconds = 0.0f;

  // The time in seconds (hours x 3600 + minutes x 60 + seconds; bad seconds
  // count as 0).
  double totalSeconds() const;
  // Adds other field by field, then carries as above.
  PlayTime& operator+=(const PlayTime& other);
  // Adds a frame's seconds; a negative or non-finite dt adds nothing.
  void addSeconds(float dt);
};

PlayTime operator+(PlayTime a, const PlayTime& b);
bool operator==(const PlayTime& a, const PlayTime& b);

static_assert(sizeof(PlayTime) == 8);

}  // namespace vask

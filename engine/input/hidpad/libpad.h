#pragma once
// Libpad: the HID pad library for DUALSHOCK 4 pads on a cable or behind the
// wireless adapter. A flat interface of free functions returning i32 codes:
// 0 or a count on success, the negative 8092xxxxh codes below on failure.
//
// Start the library, open one of four ports (1..4) and keep the handle,
// read the port's buffered states every frame, set vibration; close the
// ports and end the library. Behind it a watcher thread finds pads every
// 500 ms, one reader thread per device turns its reports into states, and
// a writer thread carries vibration and light colour to the pads.
//
// Threads: every operation may be called from any thread. Port records and
// the handle counter survive an end and a new start.

#include <cstdint>

namespace ovn {

constexpr std::int32_t kLibpadBadArgument = static_cast<std::int32_t>(0x80920001u);
constexpr std::int32_t kLibpadBadHandle = static_cast<std::int32_t>(0x80920003u);
constexpr std::int32_t kLibpadPortOpen = static_cast<std::int32_t>(0x80920004u);
constexpr std::int32_t kLibpadNotStarted = static_cast<std::int32_t>(0x80920005u);
constexpr std::int32_t kLibpadLightRefused = static_cast<std::int32_t>(0x80920006u);
constexpr std::int32_t kLibpadNoPort = static_cast<std::int32_t>(0x80920007u);
constexpr std::int32_t kLibpadFatal = static_cast<std::int32_t>(0x809200FFu);

// Every allocation of the library goes through these two; a null function
// means the C runtime's.
struct LibpadAllocator {
  void* (*allocate)(std::uint64_t size) = nullptr;
  void (*release)(void* pointer) = nullptr;
};

struct LibpadTouch {
  std::uint16_t x;
  std::uint16_t y;
  std::uint8_t id;
  std::uint8_t reserved[3];
};

// One pad state. Neutral: all zero except sticks 128, orientation
// (0, 0, 0, 1), acceleration (0, 1, 0), connected 0.
struct LibpadState {
  std::uint32_t buttons;  // Share (0x1) and PS (0x10000) only with the system-buttons switch on
  std::uint8_t leftX, leftY, rightX, rightY;  // 128 = centre
  std::uint8_t l2, r2;
  float orientation[4];      // quaternion x, y, z, w
  float acceleration[3];     // g
  float angularVelocity[3];  // radians per second
  std::uint8_t touchCount;   // 0..2
  std::uint8_t reserved0[7];
  LibpadTouch touches[2];  // the first touchCount are valid
  std::uint8_t connected;  // 1 when the state comes from a bound pad
  std::uint64_t timestamp; // microseconds of the host clock
  std::uint8_t reserved1[16];
  std::uint8_t connectCount;  // fresh bindings of the port since it was last closed
  std::uint8_t reserved2[15];
};

struct LibpadInfo {
  float touchDensity;  // 42.2 or 44.86
  std::uint16_t touchResolutionX;
  std::uint16_t touchResolutionY;
  std::uint8_t deadZoneLeft;
  std::uint8_t deadZoneRight;
  std::uint8_t connectionType;  // always 0
  std::uint8_t connectCount;
  std::uint8_t connected;
  std::uint8_t reserved[7];
};

// Starts the library and its threads; 0 (also when already started), or
// kLibpadFatal when a thread cannot be started.
std::int32_t Libpad_Init();
// As Libpad_Init with the caller's allocation functions; kLibpadBadArgument
// when allocator or either function is null.
std::int32_t Libpad_InitWithAllocator(const LibpadAllocator* allocator);
// Sends the close report to every bound pad, stops the threads and clears
// the allocation functions; nothing else when not started.
void Libpad_End();
bool Libpad_IsInitialised();

// Opens port 1..4 (a and b must be 0, the last value is ignored); the
// handle (> 0), kLibpadBadArgument, or kLibpadPortOpen.
std::int32_t Libpad_Open(std::int32_t port, std::int32_t a, std::int32_t b, std::int32_t ignored);
std::int32_t Libpad_Close(std::int32_t handle);
// Writes the newest min(unread, n) states (n 1..64), oldest first, and
// returns their count; 0 when nothing new arrived. A port without a pad
// gets one neutral state (connected 0) and 1.
std::int32_t Libpad_Read(std::int32_t handle, LibpadState* states, std::int32_t n);
// The newest state without consuming it; 0.
std::int32_t Libpad_ReadState(std::int32_t handle, LibpadState* state);
std::int32_t Libpad_GetInfo(std::int32_t handle, LibpadInfo* info);
// kLibpadLightRefused when r, g and b are all below 13.
std::int32_t Libpad_SetLightBar(std::int32_t handle, std::uint8_t r, std::uint8_t g, std::uint8_t b);
std::int32_t Libpad_ResetLightBar(std::int32_t handle);
// pair[0] drives the large motor (report byte 5), pair[1] the small one.
std::int32_t Libpad_SetVibration(std::int32_t handle, const std::uint8_t pair[2]);
std::int32_t Libpad_ResetOrientation(std::int32_t handle);
std::int32_t Libpad_SetMotionOutput(std::int32_t handle, std::uint8_t on);
std::int32_t Libpad_SetOptionFlag2(std::int32_t handle, std::uint8_t on);
std::int32_t Libpad_SetOptionFlag4(std::int32_t handle, std::uint8_t on);
// Whether reads report Share and PS; off at start.
void Libpad_SetSystemButtons(std::uint8_t on);

// Device operations of the port's pad (nothing in the game calls them):
// kLibpadNoPort when the handle has no port, kLibpadFatal when the device
// call fails.
std::int32_t Libpad_GetPadAddress(std::int32_t handle, std::uint8_t address[6]);
std::int32_t Libpad_GetHostAddress(std::int32_t handle, std::uint8_t address[6]);
// Feature E0h with byte 2 = value.
std::int32_t Libpad_SetAdapterValue(std::int32_t handle, std::uint8_t value);
// Feature 13h: the address in reverse order, then 16 bytes.
std::int32_t Libpad_SetPairing(std::int32_t handle, const std::uint8_t address[6], const std::uint8_t data[16]);

}  // namespace ovn

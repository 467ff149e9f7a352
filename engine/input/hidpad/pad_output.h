#pragma once
// Output reports of the HID pad library: a queue of at most 32 requests, the
// writer thread that writes them, and the two output slots of every port
// through which vibration, light colour and volume changes reach a pad with
// at most one report per port on its way and one more collecting changes.
//
// Threads: the port operations run under the port table lock of their
// caller and queue under the queue lock (port table lock, then queue lock).
// The writer holds no lock while it writes and calls back.

#include <array>
#include <cstdint>

namespace ovn::libpad {

struct PadPort;

constexpr std::int32_t kOutputQueueSize = 32;
// Vibration active longer than this is stopped by the timeout check.
constexpr std::uint64_t kVibrationTimeoutUs = 5000000;

using OutputCallback = void (*)(std::int32_t result, std::uint64_t size, std::int32_t deviceId);

// Copies the report and queues it for the writer; 0, or kNoMemory when
// there is no free request, no memory, or no writer running.
std::int32_t queueOutputReport(std::int32_t deviceId, const std::uint8_t* report, std::uint16_t size,
                               OutputCallback callback);
// Writes a report to the device at once; size on success, else an internal
// code.
std::int32_t writeOutputReport(std::int32_t deviceId, const std::uint8_t* report, std::uint32_t size);
// Completion of every queued port report: sends the port's follow-up.
void onOutputDone(std::int32_t result, std::uint64_t size, std::int32_t deviceId);

// Port operations, under the port table lock; 0 or the queue's result.
// Nothing happens while no pad is bound, except that the light colour is
// stored (it is sent when a pad binds).
std::int32_t setPortVibration(PadPort& port, std::uint8_t second, std::uint8_t first);
std::int32_t setPortLight(PadPort& port, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// Four levels 0..127 (255 leaves one unchanged; the third is not used).
std::int32_t setPortVolumes(PadPort& port, const std::uint8_t levels[4]);
// Stops the vibration of the port bound to deviceId when it has run longer
// than kVibrationTimeoutUs. Takes the port table lock.
void checkVibrationTimeout(std::int32_t deviceId);

// The volume curves, indexed by level 0..127.
extern const std::array<std::uint8_t, 128> kVolumeCurveA;
extern const std::array<std::uint8_t, 128> kVolumeCurveB;
extern const std::array<std::uint8_t, 128> kVolumeCurveC;

// Start: empties both lists, puts the 32 requests in the free list and
// creates the semaphore, before the writer runs. Stop: wakes the writer
// (its run flag already clear).
void setUpOutputQueue();
void wakeOutputWriter();
void outputWriterThread(void* unused);

}  // namespace ovn::libpad

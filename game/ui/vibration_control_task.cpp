/*
 * Plays timed vibration patterns, read by row id from a loaded table, on the motors of the
 * controller slots. A request is parked per slot under a lock; execute takes the parked requests,
 * copies their table rows into the slots' pattern state, then steps that state and writes the
 * motors. Two table files are kept, so patterns can be read from one while the other loads. Motor
 * writes go through one function, which holds the keyboard and enable checks.
 */
#include "game/ui/vibration_control_task.h"

#include <cmath>

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"

namespace vask {
namespace {

VibrationControlTask* vibrationControlTaskInstance = nullptr;

// The table and its columns are found by the CRC-32 of their names, so these strings have to match
// the data file.
const std::uint32_t kTableId = ovn::crc32String("VIBTABLE");
const std::uint32_t kFirstPowerId = ovn::crc32String("HPOW");
const std::uint32_t kSecondPowerId = ovn::crc32String("LPOW");
const std::uint32_t kTimeId = ovn::crc32String("TIME");
const std::uint32_t kNumberId = ovn::crc32String("NUM");
const std::uint32_t kIntervalId = ovn::crc32String("INTERVAL");

bool keyboardActive() {
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  return pad && pad->isKeyboardActive();
}

// The table is outside input: a time that is not a number, or below zero,
// is no time.
float seconds(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

}  // namespace

VibrationControlTask* VibrationControlTask::createInstance(ovn::TaskBase* parent) {
  if (!vibrationControlTaskInstance && parent)
    vibrationControlTaskInstance = new ("VibrationControlTask") VibrationControlTask(parent);
  return vibrationControlTaskInstance;
}

VibrationControlTask* VibrationControlTask::getInstance() { return vibrationControlTaskInstance; }

VibrationControlTask::~VibrationControlTask() {
  if (ovn::Controller::getInstance()) stopAll();
  if (vibrationControlTaskInstance == this) vibrationControlTaskInstance = nullptr;
}

bool VibrationControlTask::query() {
  switch (loadStep_) {
    case 0:
      files_[loadIndex_].load(kTablePath, 1);
      loadStep_ = 1;
      return false;
    case 1:
      if (files_[loadIndex_].isLoading()) return false;
      loadStep_ = -1;
      // The switch waits for the load to end, so startPattern reads the previously active file
      // until then. loadIndex_ flips between 0 and 1, which sends the next load to the other file.
      activeIndex_ = loadIndex_;
      loadIndex_ ^= 1;
      return true;
    default:
      return false;
  }
}

void VibrationControlTask::execute(float dt) {
  // Requests are copied out under the lock and run without it, so requesting threads wait only for
  // the copy. A slot holds one request: a newer one replaces one not yet taken.
  Request pending[kPadSlots];
  {
    std::lock_guard<std::mutex> hold(requestLock_);
    for (std::int32_t slot = 0; slot < kPadSlots; ++slot) {
      pending[slot] = pending_[slot];
      pending_[slot] = Request{};
    }
  }
  for (const Request& request : pending) {
    if (request.slot >= 0) startPattern(request);
  }
  update(dt);
}

void VibrationControlTask::requestVibration(std::int32_t slot, std::uint32_t rowId, bool force) {
  if (slot < 0 || slot >= kPadSlots) return;
  std::lock_guard<std::mutex> hold(requestLock_);
  // Kept after execute has taken the request, so requestedRow can still report it.
  rows_[slot] = rowId;
  pending_[slot] = {slot, rowId, force};
}

void VibrationControlTask::startPattern(const Request& request) {
  const ovn::DbBinaryFile& file = files_[activeIndex_];
  const std::uint8_t* table = file.findTable(kTableId);
  // Without the table, or without a matching row below, the request is dropped and the slot's
  // current pattern runs on.
  if (!table) return;
  const std::int32_t columns[5] = {file.findColumn(table, kFirstPowerId), file.findColumn(table, kSecondPowerId),
                                   file.findColumn(table, kTimeId), file.findColumn(table, kNumberId),
                                   file.findColumn(table, kIntervalId)};
  const std::int32_t rows = file.getRowCount(table);
  for (std::int32_t row = 0; row < rows; ++row) {
    // The loop goes on after a match, so of several rows with the same key the last one counts.
    if (file.getRowKeyId(table, row) != request.rowId) continue;
    Slot& slot = slots_[request.slot];
    slot.state = kPulseOn;
    slot.pulseCount = 0;
    slot.elapsed = 0.0f;
    slot.firstPower = file.getInt(table, columns[0], row);
    slot.secondPower = file.getInt(table, columns[1], row);
    slot.pulseTime = seconds(file.getFloat(table, columns[2], row));
    const std::int32_t number = file.getInt(table, columns[3], row);
    slot.pulseNumber = number < 1 ? 1 : number;
    slot.interval = seconds(file.getFloat(table, columns[4], row));
    slot.force = request.force;
  }
}

void VibrationControlTask::update(float dt) {
  for (std::int32_t index = 0; index < kPadSlots; ++index) {
    Slot& slot = slots_[index];
    // Written this way round so that NaN lands here too. The motors go silent but state and
    // elapsed stay, so the pattern resumes with the next positive dt.
    if (!(dt > 0.0f)) {
      setMotors(index, 0, 0, false);
      continue;
    }
    // Take two pulses of 0.25 s, an interval of 0.15 s and dt 0.1: the motors are on at 0.1 and
    // 0.2 and off at 0.3, the pause ends at 0.2, and the second pulse drives the motors from the
    // following update. Time beyond a limit is dropped, not carried over.
    if (slot.state == kPulseOn) {
      slot.elapsed += dt;
      if (slot.elapsed < slot.pulseTime) {
        setMotors(index, slot.firstPower, slot.secondPower, true);
      } else if (++slot.pulseCount < slot.pulseNumber) {
        setMotors(index, 0, 0, true);
        slot.elapsed = 0.0f;
        slot.state = kPause;
      } else {
        slot.state = kIdle;
        setMotors(index, 0, 0, true);
      }
    } else if (slot.state == kPause) {
      slot.elapsed += dt;
      if (slot.elapsed >= slot.interval) {
        slot.elapsed = 0.0f;
        slot.state = kPulseOn;
      }
    }
  }
}

void VibrationControlTask::setMotors(std::int32_t slot, std::int32_t first, std::int32_t second, bool gated) {
  if (keyboardActive()) return;
  // Pattern steps are gated; stopAll and a dt of 0 are not, so they can silence the motors while
  // vibration is disabled.
  if (gated && !(enabled_ || slots_[slot].force)) return;
  // The motors take the low byte of each power.
  motors_[slot][0] = static_cast<std::uint8_t>(first & 0xFF);
  motors_[slot][1] = static_cast<std::uint8_t>(second & 0xFF);
  // Counted and stored even when there is no controller to receive the call.
  ++motorCalls_[slot];
  if (ovn::Controller* controller = ovn::Controller::getInstance()) {
    controller->vibrate(slot, motors_[slot][0], motors_[slot][1]);
  }
}

std::uint32_t VibrationControlTask::requestedRow(std::int32_t slot) const {
  if (slot < 0 || slot >= kPadSlots) return 0;
  std::lock_guard<std::mutex> hold(requestLock_);
  return rows_[slot];
}

void VibrationControlTask::stopAll() {
  {
    std::lock_guard<std::mutex> hold(requestLock_);
    for (std::uint32_t& row : rows_) row = 0;
    // Drops requests not yet taken, or the next execute would start their patterns after the stop.
    for (Request& request : pending_) request = Request{};
  }
  for (std::int32_t index = 0; index < kPadSlots; ++index) {
    slots_[index].state = kIdle;
    slots_[index].pulseCount = 0;
    slots_[index].elapsed = 0.0f;
    setMotors(index, 0, 0, false);
  }
}

void VibrationControlTask::setVibration(std::int32_t slot, std::int32_t first, std::int32_t second, bool force) {
  if (slot < 0 || slot >= kPadSlots || !(enabled_ || force)) return;
  // Leaves the pattern state alone, so a running pulse can overwrite these powers at the next
  // update.
  setMotors(slot, first, second, false);
}

std::uint8_t VibrationControlTask::motorPower(std::int32_t slot, std::int32_t motor) const {
  if (slot < 0 || slot >= kPadSlots || motor < 0 || motor > 1) return 0;
  return motors_[slot][motor];
}

std::uint32_t VibrationControlTask::motorCallCount(std::int32_t slot) const {
  return slot >= 0 && slot < kPadSlots ? motorCalls_[slot] : 0;
}

const VibrationControlTask::Slot& VibrationControlTask::slot(std::int32_t index) const {
  // Static, so the reference returned for a bad index stays valid after the call.
  static const Slot kNone;
  return index >= 0 && index < kPadSlots ? slots_[index] : kNone;
}

}  // namespace vask

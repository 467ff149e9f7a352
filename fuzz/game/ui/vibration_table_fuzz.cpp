// The pads' vibration over any vibration table: with the first byte even,
// the rest of the input is the file itself; otherwise it describes rows
// (name, powers, TIME, NUM, INTERVAL of any bits: NaN, negative, huge)
// written as a table, then requests on any slot with any force and frames
// of any time (none, negative, not a number). Every slot stays in its
// three states with its pulses counted up to its number and finite times,
// and a stop leaves every slot idle with its motors at 0.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/ui/vibration_control_task.h"
#include "platform/file/file.h"
#include "tests/support/vibration_table_writer.h"

namespace {

using ovn::fuzz::require;
using vask::VibrationControlTask;

const char* const kNames[] = {"DAMAGE_L", "DAMAGE_H", "ATTACK_M", "VIB_EVENT"};

std::vector<std::uint8_t> tableOf(ovn::fuzz::ByteReader& in) {
  std::vector<ovn::test::VibrationRow> rows;
  const int count = in.padded<std::uint8_t>() % 8;
  for (int i = 0; i < count; ++i) {
    ovn::test::VibrationRow row;
    row.name = kNames[in.padded<std::uint8_t>() % 4];
    row.firstPower = in.padded<std::int32_t>();
    row.secondPower = in.padded<std::int32_t>();
    row.time = in.padded<float>();
    row.number = in.padded<std::int32_t>();
    row.interval = in.padded<float>();
    rows.push_back(row);
  }
  return ovn::test::writeVibrationTable(rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Controller::create();
    return true;
  }();
  (void)once;
  ovn::fuzz::ByteReader in(data, size);
  const bool raw = size > 0 && (data[0] & 1) == 0;
  std::vector<std::uint8_t> file;
  if (raw) {
    file.assign(data + 1, data + size);
  } else {
    in.padded<std::uint8_t>();
    file = tableOf(in);
  }
  platform::file::clearMemoryFiles();
  platform::file::addMemoryFile(VibrationControlTask::kTablePath, file.data(), file.size());
  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  VibrationControlTask* task = VibrationControlTask::createInstance(root);
  bool ready = false;
  for (int pass = 0; pass < 100 && !ready; ++pass) {
    ready = task->query();
    ovn::fuzz::settle(*ovn::Loader::getInstance());
  }
  require(ready);
  task->setEnabled(!raw || size % 3 == 0);
  for (int op = 0; op < 64 && !raw && in.more(); ++op) {
    const std::uint8_t code = in.padded<std::uint8_t>();
    if (code & 1) {
      task->requestVibration(static_cast<std::int8_t>(in.padded<std::uint8_t>()) % 7,
                             ovn::crc32String(kNames[in.padded<std::uint8_t>() % 4]), (code & 2) != 0);
    }
    const float dt = (code & 4) ? in.padded<float>() : 1.0f / 30.0f;
    task->execute(dt);
    for (std::int32_t s = 0; s < VibrationControlTask::kPadSlots; ++s) {
      const VibrationControlTask::Slot& slot = task->slot(s);
      require(slot.state >= VibrationControlTask::kIdle && slot.state <= VibrationControlTask::kPause);
      require(slot.pulseCount >= 0 && slot.pulseCount <= slot.pulseNumber);
      require(std::isfinite(slot.pulseTime) && slot.pulseTime >= 0.0f);
      require(std::isfinite(slot.interval) && slot.interval >= 0.0f);
    }
  }
  task->stopAll();
  for (std::int32_t s = 0; s < VibrationControlTask::kPadSlots; ++s) {
    require(task->slot(s).state == VibrationControlTask::kIdle);
    require(task->motorPower(s, 0) == 0 && task->motorPower(s, 1) == 0);
  }
  root->destroyNow();
  ovn::Loader::getInstance()->collect(true);
  return 0;
}

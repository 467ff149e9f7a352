// The staff roll on any credits file: the roll loads it through the loader
// (its load must end, in the scroll or finished with a notice), and every
// row of a file the reader accepts is laid out with a fake font. Rows use
// at most four columns, alpha stays in 0..255, texts and event names stay
// terminated, and the events scroll to the end without reading past them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "game/flow/staff_roll.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

struct FakeMeasure final : vask::StaffRollMeasure {
  float textWidth(const vask::StaffRollFile::Cell& cell) const override {
    float width = 0.0f;
    for (std::uint32_t i = 0; i < vask::StaffRollFile::kTextUnits && cell.text[i]; ++i) width += 7.0f;
    return width;
  }
  float pictureWidth(std::uint32_t, std::uint32_t) const override { return 16.0f; }
  float pictureHeight(std::uint32_t, std::uint32_t) const override { return 9.0f; }
};

void layoutAll(const std::uint8_t* data, std::size_t size) {
  vask::StaffRollFile file;
  if (!file.parse(data, size)) return;
  const FakeMeasure measure;
  float y = 0.0f;
  for (std::uint32_t row = 0; row < file.rowCount; ++row) {
    const vask::StaffRollRow layout = vask::layoutStaffRollRow(file, row, y, 1080.0f, measure);
    require(layout.used <= vask::StaffRollFile::kColumns);
    require(layout.alpha >= 0 && layout.alpha <= 255);
    for (std::uint32_t column = 0; column < vask::StaffRollFile::kColumns; ++column) {
      require(file.cell(row, column).text[vask::StaffRollFile::kTextUnits - 1] == 0);
    }
    if (std::isfinite(layout.nextY)) y = layout.nextY;
  }
  for (std::uint32_t i = 0; i < file.eventCount; ++i) require(std::memchr(file.event(i).name, 0, 32) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool created = false;
  if (!created) {
    created = true;
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  // An exact copy: a read past the end is caught.
  const std::vector<std::uint8_t> bytes(data, data + size);
  layoutAll(bytes.data(), bytes.size());

  ovn::Loader& loader = *ovn::Loader::getInstance();
  platform::file::addMemoryFile("resource/common/parameter/staff_roll/staff_roll_short_jp.bin", data, size);
  ovn::TaskBase root(nullptr, "root", 0, 0);
  vask::StaffRollTask* roll = vask::StaffRollTask::create(&root, 0, false);
  bool ready = false;
  for (int pass = 0; !ready && pass < 200; ++pass) {
    ready = roll->query();
    for (int step = 0; step < 100 && loader.activeCount() > 0; ++step) loader.update();
  }
  require(ready);
  require(roll->state() == vask::StaffRollTask::kScrolling || roll->state() == vask::StaffRollTask::kFinished);
  for (int frame = 0; frame < 8 && roll->state() != vask::StaffRollTask::kFinished; ++frame) roll->execute(1000.0f);
  root.destroyChildren();
  // The roll's file and textures let go, so that the next input finds the
  // loader as this one did.
  for (int step = 0; step < 100 && loader.activeCount() > 0; ++step) loader.update();
  loader.collect(true);
  platform::file::clearMemoryFiles();
  return 0;
}

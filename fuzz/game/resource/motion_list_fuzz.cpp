// Motion lists: arbitrary bytes as a motion list file through the motion
// pack core, with a name resolver and a mounted memory pack the seeds name.
// The core must become ready, every entry must carry a resolved id and a
// terminated name, and each motion's no-interpolation switch must be the one
// its file's last entry gave.
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "game/resource/motion_pack.h"
#include "platform/file/file.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_archive_writer.h"

namespace {

using ovn::fuzz::require;

std::int32_t resolveName(const char* name) {
  if (std::strcmp(name, "IDLE") == 0) return 0;
  if (std::strcmp(name, "RUN") == 0) return 1;
  return name[0] == 'M' ? 2 : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> motion = ovn::test::writeMotion(ovn::test::MotionSpec{}).bytes;
  static const ovn::test::PackArchiveFiles pack =
      ovn::test::PackArchiveWriter().add("motion/pk_run.mtb", motion).build();
  platform::file::addMemoryFile("list/fuzz.txt", data, size);
  platform::file::addMemoryFile("motion/idle.mtb", motion.data(), motion.size());
  platform::file::addMemoryFile("resource/common/pack/memory/chara.pk", pack.data.data(), pack.data.size());
  platform::file::addMemoryFile("resource/common/pack/memory/chara.pkh", pack.table.data(), pack.table.size());
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    vask::MotionPackHandle handle(&resolveName);
    handle.load("list/fuzz.txt");
    for (int pass = 0; pass < 2000 && handle.isLoading(); ++pass) {
      loader->update();
      loader->updateFrame();
    }
    // Only a list that could not be read (an empty one) fails.
    const vask::MotionPackCore* core = handle.pack();
    require(core != nullptr);
    require(handle.getState() == (size == 0 ? ovn::LOAD_STATE_FAILED : ovn::LOAD_STATE_READY));
    for (std::uint32_t i = 0; i < core->entryCount(); ++i) {
      const vask::MotionPackCore::Entry& entry = core->entry(i);
      require(entry.motionId >= 0);
      require(std::memchr(entry.name, '\0', sizeof(entry.name)) != nullptr);
      require(!entry.motion.isLoading());
      // Entries of one file share its motion core: the last one's switch
      // stands.
      std::uint8_t noLerp = entry.noLerp;
      for (std::uint32_t later = i + 1; later < core->entryCount(); ++later) {
        if (core->entry(later).motion.core() == entry.motion.core()) noLerp = core->entry(later).noLerp;
      }
      if (entry.motion.getState() == ovn::LOAD_STATE_READY) require(entry.motion.isNoInterpolation() == (noLerp != 0));
    }
  }
  for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}

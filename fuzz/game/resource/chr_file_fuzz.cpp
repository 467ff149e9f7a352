// Character definition files: arbitrary bytes as a ".chr" file through the
// loader's core. The record must come out whole: motions in pairs, every
// path within the loader's 255 characters, the event-effect and option
// bytes in range; a model slot's handle of the file shares the core and
// reads the same lists.
#include <cstdint>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "game/resource/chr_loader.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

void requirePath(const std::string& path) { require(path.size() < ovn::Loader::kPathCapacity); }

void checkRecord(const vask::ChrData& record) {
  require(record.motions.count() % 2 == 0);
  requirePath(record.modelPath);
  requirePath(record.skeletonPath);
  requirePath(record.physicsPath);
  requirePath(record.extraPath);
  for (const std::string& path : record.preloadPaths) requirePath(path);
  for (std::uint32_t i = 0; i < record.motions.count(); i += 2) requirePath(record.motions[i]);
  for (const vask::ChrAttachment& attachment : record.attachments) {
    requirePath(attachment.modelPath);
    requirePath(attachment.pathB);
    requirePath(attachment.pathC);
  }
  for (const std::uint8_t flag : record.eventEffects) require(flag <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile("character/fuzz.chr", data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    vask::LH_Chr handle;
    handle.load("character/fuzz.chr");
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    require(!handle.isLoading());
    // Only a file that could not be read (an empty one) has no record.
    const vask::ChrData* record = handle.record();
    require((record != nullptr) == (handle.getState() == ovn::LOAD_STATE_READY));
    if (record) checkRecord(*record);
    // A model slot named the same file reads it from the same core.
    vask::LH_Json2Bin slot;
    slot.load("character/fuzz.chr");
    require(slot.core() == handle.core());
    const vask::ModelSetupRecord* setup = slot.record();
    require((setup != nullptr) == (record != nullptr));
    if (setup) {
      require(setup->motions.count() == record->motions.count());
      require(setup->attachments.count() == record->attachments.count());
      require(setup->effects.count() == record->effects.count());
    }
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}

// The flash-back's picture list over arbitrary bytes: the first byte picks
// the player's gender (bit 0) and the rest, up to its first zero byte, is
// the list. The task must read at most ten names, each of 2 to 1,023
// characters with ".dds" appended, become ready over its layout, and play
// through to the end within a bounded number of frames.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "game/event/event2d/flash_back.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/support/flash_back_writer.h"

namespace {

using ovn::fuzz::require;

// What every input shares, made once: the disk off (the layouts are memory
// files, every picture absent), the error log, the loader and the game task
// with its dialog, under a root that lives for the process. Each input's
// flash-back is made under the same root, beside the game task, as in a
// stage; it and its loads go at the end of the input.
struct World {
  World() {
    platform::file::setDiskEnabled(false);
    const ovn::test::FlashBackFiles files = ovn::test::writeFlashBackFiles();
    platform::file::addMemoryFile("he_flashback_10times.d2b", files.layout.data(), files.layout.size());
    platform::file::addMemoryFile("he_flashback_10.d2b", files.subLayout.data(), files.subLayout.size());
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    game = vask::GameTask::createInstance(&root);
  }
  ovn::TaskBase root{nullptr, "Root", 0, 0};
  vask::GameTask* game = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static World world;
  ovn::TaskBase& root = world.root;
  ovn::Loader* loader = ovn::Loader::getInstance();
  require(loader != nullptr && world.game != nullptr);
  world.game->setGender(data[0] & 1);
  const std::string list(reinterpret_cast<const char*>(data + 1), strnlen(reinterpret_cast<const char*>(data + 1), size - 1));
  vask::FlashBack* flash = vask::FlashBack::create(&root, list.c_str(), 8.0f);
  require(flash != nullptr);
  require(flash->pictureCount() >= 0 && flash->pictureCount() <= vask::FlashBack::kMaxPictures);
  for (std::int32_t n = 0; n < flash->pictureCount(); ++n) {
    const std::size_t length = std::strlen(flash->pictureName(n));
    require(length >= 2 + 4 && length < vask::FlashBack::kNameLengthLimit + 4);
    require(std::strcmp(flash->pictureName(n) + length - 4, ".dds") == 0);
  }
  require(std::strcmp(flash->pictureName(flash->pictureCount()), "") == 0);
  for (int frame = 0; frame < 100 && !flash->isActive(); ++frame) {
    for (int pass = 0; pass < 20; ++pass) loader->update();
    root.queryChildren();
  }
  require(flash->isActive());
  flash->start();
  for (int frame = 0; frame < 200 && !flash->isFinished(); ++frame) {
    ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, 1.0f / 30.0f);
  }
  require(flash->isFinished());
  require(flash->pictureIndex() <= flash->pictureCount());
  flash->destroyNow();
  loader->collect(true);
  // From the back: no later notice moves up.
  if (ovn::ErrorMessage* log = ovn::ErrorMessage::instance_) {
    while (log->count() > 0) log->removeAt(log->count() - 1);
  }
  return 0;
}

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

void addFile(const char* name, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(name, bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const ovn::test::FlashBackFiles files = ovn::test::writeFlashBackFiles();
  addFile("he_flashback_10times.d2b", files.layout);
  addFile("he_flashback_10.d2b", files.subLayout);
  const std::string list(reinterpret_cast<const char*>(data + 1), strnlen(reinterpret_cast<const char*>(data + 1), size - 1));
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  {
    ovn::TaskBase root(nullptr, "Root", 0, 0);
    if (vask::GameTask* game = vask::GameTask::createInstance(&root)) game->setGender(data[0] & 1);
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
      for (int pass = 0; pass < 20; ++pass) ovn::Loader::getInstance()->update();
      root.queryChildren();
    }
    require(flash->isActive());
    flash->start();
    for (int frame = 0; frame < 200 && !flash->isFinished(); ++frame) {
      ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, 1.0f / 30.0f);
    }
    require(flash->isFinished());
    require(flash->pictureIndex() <= flash->pictureCount());
    root.destroyChildren();
  }
  ovn::Loader::getInstance()->collect(true);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}

// Camera animation lists and the xsca unit over arbitrary bytes: a 16-bit
// length, that many bytes of "xscalist" JSON, then the bytes of the one
// camera animation file that the name "fz" points at. The list parses
// and loads; the XscaPool registers it and a list of names twice, finds
// every name of the list and releases them again; then an xsca unit plays
// camera 0 of the file for 300 frames at speeds -1, 0 and 1 around a target.
// Afterwards the pool is empty, a speed of 0 moved the time at most to the
// end (a camera ending before time 0), and at
// speed 1 a unit still playing without a loop is not past the end.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/app/boot_pools.h"
#include "engine/core/camera_animation.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "engine/core/tagged_object.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/camera/camera_animation_list.h"
#include "game/camera/camera_unit_kinds.h"
#include "game/camera/target_point.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

using ovn::fuzz::settle;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(2)) return 0;
  std::size_t textSize = in.value<std::uint16_t>();
  if (textSize > size - 2) textSize = size - 2;
  const std::uint8_t* text = data + 2;
  const std::uint8_t* file = text + textSize;
  const std::size_t fileSize = size - 2 - textSize;
  platform::file::addMemoryFile("list.json", text, textSize);
  platform::file::addMemoryFile("fz.xsca", file, fileSize);
  platform::file::addMemoryFile("resource/common/camera/fz.xsca", file, fileSize);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  ovn::XscaPool::create();
  ovn::XscaPool::setListCreator(&vask::createCameraAnimationList);
  ovn::XscaPool& pool = *ovn::XscaPool::getInstance();
  {
    auto* parsed = ovn::memory::createTagged<vask::CameraAnimationList>("RESCONTAINER", ovn::memory::getHeap(0));
    parsed->load("list.json");
    for (int frame = 0; frame < 1000 && parsed->isLoading(); ++frame) settle(loader);
    require(!parsed->isLoading() && parsed->state() == 3);
    const std::uint32_t parsedId = ovn::crc32String("PARSED");
    pool.addEntry(parsedId, parsed, "PARSED");
    const char* names[] = {"fz", nullptr};
    const std::uint32_t namesId = pool.add("NAMES", names, 2);
    require(pool.add("NAMES", names, 2) == namesId && pool.count() == 2);
    for (int frame = 0; frame < 1000 && pool.isLoading(namesId); ++frame) settle(loader);
    require(!pool.isLoading(namesId));
    for (std::uint32_t i = 0; i < parsed->count(); ++i) {
      const ovn::XscaPool::Found found = pool.findAnimationByName(parsed->getName(static_cast<std::int32_t>(i)));
      require(found.found && found.index >= 0);
    }
    require(pool.findAnimation(ovn::crc32String("fz")).listId != 0);

    ovn::SharedRef owner;
    auto* target = new vask::TargetPoint;
    ovn::makeShared(owner, target);
    ovn::WeakHandle weak;
    owner.weakHandle(weak);
    target->rotation = ovn::math::Vector4{0.2f, 1.0f, 0.0f, 0.0f};
    for (float speed : {-1.0f, 0.0f, 1.0f}) {
      vask::CameraUnitBase* base = vask::createCameraUnitOfKind(vask::kCameraXsca, "FUZZ");
      auto* unit = static_cast<vask::CameraUnitXSCA*>(base);
      unit->setTargetRef(weak);
      require(unit->setAnimation("fz"));
      unit->setActive(true);
      unit->setSpeed(speed);
      unit->setLoop(speed < 0.0f);
      const float start = unit->getTime();
      for (int frame = 0; frame < 300; ++frame) {
        unit->frameUpdate(1.0f / 30.0f);
        // Held, unless the camera ends at or before the start.
        if (speed == 0.0f) require(unit->getTime() == start || unit->getTime() == unit->getEndTime());
      }
      if (speed > 0.0f && unit->isPlaying() && std::isfinite(unit->getTime())) {
        require(unit->getTime() <= unit->getEndTime());
      }
      vask::destroyCameraUnit(base);
    }
    pool.release(parsedId);
    pool.release(namesId);
    pool.release(namesId);
    require(pool.count() == 0);
  }
  ovn::XscaPool::destroy();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}

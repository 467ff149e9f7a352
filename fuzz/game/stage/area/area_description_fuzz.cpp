// The area loader over arbitrary bytes: the first 16 bytes are four map
// messages (code choice, area or group value, switch byte, focus list), the
// rest is the area description. The document goes through its checked
// relocation, the loader parses it (or runs without areas when it failed),
// becomes ready, and runs 10 streaming frames with its start point walked
// over the areas' bounds and the messages dispatched between frames.
// Afterwards every loaded area's resources are held, every resource's use
// count is not negative, and no resource count went astray. The paths
// answer their queries at every box centre, and the same document read into
// every description table keeps its rows' texts terminated within their
// fields.
#include <cstdint>
#include <cstring>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/stage/area/area_desc_tables.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/area_resource.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using ovn::math::Vector4;

constexpr std::int32_t kCodes[] = {20003, 20004, 20010, 20011, 20023, 20026, 180118, 20012};

void settle(ovn::Loader* loader) {
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
}

// Message 180118 moves the point to the centre of the area its list names.
bool areaCentre(std::int32_t list, Vector4& position) {
  const vask::AreaLoader* areas = vask::AreaLoader::instance();
  if (!areas || areas->areaCount() == 0) return false;
  position = areas->getArea(static_cast<std::int32_t>(static_cast<std::uint32_t>(list) % areas->areaCount()))->boundsCentre;
  return true;
}

// One frame as the task tree runs it, messages first.
void frame(ovn::TaskBase& root, vask::message::MessageSystem& messages, ovn::Loader* loader) {
  vask::fuzz::profilerFrame();
  messages.dispatchMain(1.0f / 30.0f);
  root.queryChildren();
  root.updatePauseFlags(false);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, 1.0f / 30.0f);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhasePostExecute, 1.0f / 30.0f);
  root.deleteDeadChildren();
  settle(loader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader script(data, size < 16 ? size : 16);
  const std::size_t skip = size < 16 ? size : 16;
  platform::file::addMemoryFile("fuzz.la", data + skip, size - skip);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::message::MessageSystem* messages = vask::fuzz::sharedMessages();
    vask::AreaLoader* areas =
        vask::AreaLoader::createInstance(&root, "fuzz.la", Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 0);
    vask::AreaLoader::setPointEntryFinder(&areaCentre);
    for (int i = 0; i < 10000 && !areas->isActive(); ++i) frame(root, *messages, loader);
    require(areas->isActive());
    for (int i = 0; i < 10; ++i) {
      if (script.has(4)) {
        vask::message::appendData message;
        const std::int32_t code = kCodes[script.byte() % 8];
        const std::uint8_t value = script.byte();
        message.intsA.push(value % 2 == 0 ? static_cast<std::int32_t>(areas->getAreaNameId(value / 2 % 4)) : value);
        message.bools.push(script.byte() & 1);
        message.intsB.push(script.byte());
        messages->post(code == 180118 ? 512 : 2, code, &message, 0, -1);
      }
      // Walk the point over the areas: each frame the centre of another.
      vask::message::appendData focus;
      focus.intsB.push(i);
      messages->post(512, 180118, &focus, 0, -1);
      if (i % 3 == 0) areas->setSettleCounter(0);
      frame(root, *messages, loader);
    }
    for (std::uint32_t i = 0; i < areas->areaCount(); ++i) {
      const vask::AreaInfo* area = areas->getArea(static_cast<std::int32_t>(i));
      require(area->neighbours.count() == area->neighbourTypes.count());
      for (const vask::AreaResource* resource : area->resources) {
        require(resource != nullptr);
        if (area->loaded) require(resource->references() > 0);
      }
    }
    for (std::uint32_t i = 0; i < areas->resourceCount(); ++i) {
      const vask::AreaResource* resource = areas->getResource(i);
      require(!resource || resource->references() >= 0);
    }
    ovn::SimpleVector<vask::PathGate> gates;
    areas->buildPathGates(gates);
    for (std::uint32_t p = 0; p < areas->pathCount(); ++p) {
      const vask::PathInfo* path = areas->getPath(static_cast<std::int32_t>(p));
      for (const vask::PathBox& box : path->boxes) {
        const vask::PathBoxHit hit = areas->findPathBoxAt(box.secondEffectPosition, true);
        require(hit.path >= -1 && hit.path < static_cast<std::int32_t>(areas->pathCount()));
        areas->isPathForTeam(hit.path, nullptr);
        areas->getPathEventId(hit.path);
      }
      areas->setPathEnabled(path->name, false);
    }
    vask::AreaDescTables tables("fuzz.la", 0xF);
    for (int i = 0; i < 100 && !tables.poll(); ++i) settle(loader);
    require(tables.poll());
    for (std::uint32_t i = 0; i < tables.resourceRowCount(); ++i) {
      const vask::AreaResourceRow* row = tables.getResourceRow(static_cast<std::int32_t>(i));
      require(std::memchr(row->fileName, 0, sizeof row->fileName) != nullptr);
    }
    for (const vask::AreaRow& row : tables.areaRows()) require(std::memchr(row.name, 0, sizeof row.name) != nullptr);
    root.destroyChildren();
    vask::fuzz::drainMessages();
    vask::AreaLoader::setPointEntryFinder(nullptr);
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}

// The map task over arbitrary bytes: the first 8 bytes choose two map
// messages and their ids, the rest is the map file. A battle stage named
// "st01" runs, so IGNOR_STAGE and HIDE_FLOOR lists are compared. The map
// makes its parts (every record's constructor and its scans), waits for
// them (model files are missing: their loads fail, which counts as done),
// reads every part's properties and turns active; then the messages are
// dispatched and a frame is drawn. The part list must stay whole: a chain
// in file order with no part listed twice. The parts' swap runs hidden and
// shown, every scene-effect area weighs a few points, and a map cache loads
// the same file.
//
// Heavy input: one input makes a map's parts and streams them in over frames
// of the task tree.
#include <cstdint>
#include <set>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/stage/area/map_cache.h"
#include "game/stage/area/map_parts_env.h"
#include "game/stage/area/map_task.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

constexpr std::int32_t kCodes[] = {20001, 20002, 20003, 20004, 20005, 20006, 20008, 20009,
                                   20010, 20011, 20012, 20013, 20019, 20020, 20007, 20023};

void frame(ovn::TaskBase& root, vask::message::MessageSystem& messages, ovn::Loader* loader) {
  vask::fuzz::profilerFrame();
  messages.dispatchMain(1.0f / 30.0f);
  root.queryChildren();
  root.updatePauseFlags(false);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, 1.0f / 30.0f);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseDraw, 1.0f / 30.0f);
  root.deleteDeadChildren();
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t skip = size < 8 ? size : 8;
  ovn::fuzz::ByteReader script(data, skip);
  platform::file::addMemoryFile("fuzz.map", data + skip, size - skip);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::message::MessageSystem* messages = vask::fuzz::sharedMessages();
    vask::ActionPartSequenceParam param;
    param.stageName.assignCStr("st01");
    vask::ActionPartTask::createInstance(&root, param);
    vask::MapTask* map = vask::MapTask::create(&root, "fuzz.map");
    require(map != nullptr);
    map->groupId_ = 7;
    for (int i = 0; i < 200 && !map->isActive(); ++i) frame(root, *messages, loader);
    require(map->isActive());

    std::set<const vask::MapPartsBase*> seen;
    std::int32_t line = -1;
    for (const vask::MapPartsBase* part = map->firstPart(); part; part = part->next()) {
      require(seen.insert(part).second);
      require(part->lineIndex() > line);
      line = part->lineIndex();
    }
    while (script.has(4)) {
      vask::message::appendData message;
      const std::int32_t code = kCodes[script.byte() % 16];
      const std::uint8_t count = script.byte();
      message.intsB.push(count % 4);
      message.intsB.push(script.byte() % 2 == 0 ? 7 : 0);
      message.bools.push(script.byte() & 1);
      messages->post(2, code, &message, 0, -1);
    }
    frame(root, *messages, loader);
    for (bool hidden : {true, false}) {
      map->setHidden(hidden);
      ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseSwap, 1.0f / 30.0f);
    }
    for (const vask::MapPartsBase* part = map->firstPart(); part; part = part->next()) {
      if (part->kind() != vask::MAP_PART_SA_AREA) continue;
      const auto* area = static_cast<const vask::MapPartsSAArea*>(part);
      for (float x : {0.0f, 1.0f, -50.0f}) {
        const float weight = area->weightAt(ovn::math::Vector4{x, x, x, 0.0f});
        require(weight == 2.0f || (weight >= 0.0f && weight < 1.0001f));
      }
    }
    auto* cache = new ("MapCache") vask::MapCache(&root);
    cache->setMap("fuzz.map");
    for (int i = 0; i < 100 && (cache->isBusy() || cache->isSettling() || cache->state() == 0); ++i) {
      frame(root, *messages, loader);
    }
    require(cache->state() == 4);
    map->saveEnabledState(1);
    map->restoreEnabledState();
    root.destroyChildren();
    vask::fuzz::drainMessages();
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}

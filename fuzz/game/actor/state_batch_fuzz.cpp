// A listener's reading of an announced state batch, with the buffer, count
// and index as a message could carry them: posts fill the current buffer
// (byte 0 says how many, byte 1 bit 0 announces them first, bit 1 clears the
// sender), then records are read from index up to count in buffer, stopping
// at the first refusal, and one record is looked up by name id. The readers
// must refuse every buffer but 0 and 1 and every index past the batch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/app/message/message_system.h"
#include "game/actor/actor_manager.h"

namespace {

struct Setup {
  Setup() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    messages = vask::message::MessageSystem::create(root);
    manager = vask::ActorManager::createInstance(root);
  }
  ovn::TaskBase* root = nullptr;
  vask::message::MessageSystem* messages = nullptr;
  vask::ActorManager* manager = nullptr;
};

std::int32_t readI32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size < 18) return 0;
  vask::sendStateManager* sender = vask::sendStateManager::getInstance();
  const std::uint32_t posts = data[0];
  if (data[1] & 2) setup.manager->resetForStage();
  for (std::uint32_t i = 0; i < posts; ++i) {
    vask::ActorStateRecord record;
    record.nameHash = i % 200 + 1;  // some posts overwrite
    record.charaId = static_cast<std::int32_t>(i);
    setup.manager->postState(record);
  }
  if (data[1] & 1) sender->postExecute(0.0f);
  const std::int32_t buffer = readI32(data + 2);
  const std::int32_t count = readI32(data + 6);
  const std::int32_t index = readI32(data + 10);
  const auto nameHash = static_cast<std::uint32_t>(readI32(data + 14));

  vask::ActorStateRecord record;
  for (std::int64_t i = index; i < count; ++i) {
    if (!setup.manager->getStateRecord(buffer, static_cast<std::int32_t>(i), record)) break;
    // Only records of the batch come back.
    if (buffer != 0 && buffer != 1) std::abort();
    if (i < 0 || static_cast<std::uint64_t>(i) >= sender->getRecordCount(buffer)) std::abort();
  }
  if (setup.manager->findStateRecord(buffer, nameHash, record) && record.nameHash != nameHash) std::abort();
  setup.messages->dispatchMain(0.0f);
  return 0;
}

// The item handlers fed forwarded messages: the bytes are the payload of an
// event packet of type 49 from member 1 of a room this machine (member 0)
// hosts; what it posts reaches the item drop manager (drop bursts 55, the
// host's pick-up decisions 40040) and the get-item messages (notices 73)
// with whatever list lengths it carries. Both are made afresh for every
// input, so boxes and notices do not pile up.
#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/load/loader.h"
#include "engine/text/text_database_system.h"
#include "game/item/get_item_message_manager.h"
#include "game/item/item_drop_manager.h"
#include "game/net/event_packet_manager.h"
#include "tests/support/matching_stub.h"
#include "tests/support/text_database_writer.h"

namespace {

struct Setup {
  Setup() : session(0, 0, {0, 1}) {
    ovn::Loader::create();
    system = vask::message::MessageSystem::create(&root);
    const std::vector<std::uint8_t> texts = ovn::test::writeTextDatabase(
        {{"SYS_MES_acquisition_item_qp", u"[value] QP"}, {"SYS_MES_acquisition_item_hp", u"HP [value]%"}});
    ovn::TextDatabaseSystem::createInstance()->addLoadedFile(texts.data(), texts.size());
  }
  ovn::test::MatchingStub session;
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::message::MessageSystem* system = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  vask::ItemDropManager* drops = vask::ItemDropManager::createInstance(&setup.root);
  vask::GetItemMessageManager* notices = vask::GetItemMessageManager::create(&setup.root);
  for (int step = 0; step < 8 && notices && !notices->query(); ++step) ovn::Loader::getInstance()->update();
  const auto length = static_cast<std::uint32_t>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
  vask::EventPacketManager::dispatch(49, 1, data, length);
  setup.system->dispatchMain(0.0f);
  // A second round delivers what the handlers posted (gifts, answers).
  setup.system->dispatchMain(0.0f);
  for (int frame = 0; frame < 4 && notices; ++frame) notices->update(0.25f);
  if (drops) drops->destroyNow();
  if (notices) notices->destroyNow();
  // What the boxes and the banner asked the loader for goes with them.
  while (ovn::Loader::getInstance()->update()) {
  }
  ovn::Loader::getInstance()->collect(true);
  return 0;
}

// The UI family's minimap commands and the system family's requests and
// synchronisation point called by outside event scripts on a stage's
// prepared events, while messages of any code, tag and lists arrive from
// the members of an online room (or of none). Input: byte 0 gives n (its
// low five bits, 0 to 31) and whether a room exists (its top bit); byte 1
// this machine's member (low three bits) and the host's (the next three);
// byte 2 k, the number of arriving messages (low four bits); the next n
// bytes one frame each (low six bits the time step in 1/64 s, the top two
// a request: pause, resume, forced skip; 0xFF aborts the event); then k
// records of 8 bytes (sender, code pick, tag, list lengths, four bytes of
// values), one arriving before every other frame; the rest is Lua text,
// the body of the event's function. Command states stay in range, a
// synchronisation point keeps at most one answer and, on a client, only
// the host's, and nothing outlives the input.
// Heavy input: every input makes the script system, the event manager
// and its sub-tasks, loads the input's event through the loader and runs
// the event runtime for 40 frames (about 300 a second on a shared core).

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/app/root_task.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event_fuzz_input.h"
#include "game/event/command/event_command_system_requests.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_system.h"
#include "tests/support/event/test_command_family.h"
#include "tests/support/matching_stub.h"

namespace {

using vask::EventCommandBase;
using vask::EventInvoker;
using vask::EventTask;

constexpr std::size_t kRecordSize = 8;
// Codes the commands and their receivers answer, then any.
constexpr std::int32_t kCodes[] = {62, 61, 71, 80, 68, 69, 100045, 200038, 220028, 180115};

struct Arrivals {
  const std::uint8_t* records = nullptr;
  std::size_t count = 0;
  std::size_t next = 0;
  const ovn::test::PeerSimulator* room = nullptr;
};

void deliverNext(Arrivals& arrivals) {
  if (arrivals.next >= arrivals.count) return;
  const std::uint8_t* r = arrivals.records + kRecordSize * arrivals.next++;
  const std::int32_t sender = r[0] & 7;
  const std::int32_t code = r[1] < 200 ? kCodes[r[1] % std::size(kCodes)] : static_cast<std::int32_t>(r[1]) * 977;
  const std::int32_t tag = r[2] < 192 ? 0 : static_cast<std::int8_t>(r[2]);
  std::uint32_t value = 0;
  std::memcpy(&value, r + 4, 4);
  vask::message::appendData data;
  for (std::uint32_t i = 0; i < (r[3] & 3u); ++i) data.pushInt(static_cast<std::int32_t>(value + i));
  for (std::uint32_t i = 0; i < ((r[3] >> 2) & 3u); ++i) data.intsB.push(static_cast<std::int32_t>(value - i));
  for (std::uint32_t i = 0; i < ((r[3] >> 4) & 3u); ++i) data.pushBool(((value >> i) & 1u) != 0);
  const vask::message::MessageHeader header{1 << (code / 20000 % 31), code, tag};
  if (arrivals.room) {
    arrivals.room->inject(sender, header, data);
  } else if (vask::message::MessageSystem* system = vask::message::MessageSystem::getInstance()) {
    data.tag = tag;
    data.sender = sender;
    system->post(header.category, header.code, &data, 0, -1);
  }
}

void checkCommands(const ovn::test::PeerSimulator* room) {
  const EventInvoker* invoker = EventInvoker::getInstance();
  for (std::uint32_t i = 0; i < invoker->taskCount(); ++i) {
    const EventTask* task = invoker->taskAt(i);
    for (std::uint32_t c = 0; c < task->commandCount(); ++c) {
      const EventCommandBase* command = task->commandAt(c);
      ovn::fuzz::require(command->state_ >= EventCommandBase::kStateNew &&
                         command->state_ <= EventCommandBase::kStateFinalized);
      if (command->category_ != EventCommandBase::kCategorySystem ||
          command->getCommandKind() != vask::EventCommandSystem_SetNetworkTimingSyncPoint::kKind) {
        continue;
      }
      const auto& answers =
          static_cast<const vask::EventCommandSystem_SetNetworkTimingSyncPoint*>(command)->syncQuery_.answers();
      ovn::fuzz::require(answers.count() <= 1);
      for (const auto& answer : answers) {
        ovn::fuzz::require(answer.code == 62 && answer.data.tag == 0);
        if (room && !room->isHost()) ovn::fuzz::require(answer.data.sender == room->getHostIndex());
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 0x8000) return 0;
  const std::size_t controls = data[0] % 32;
  const bool online = (data[0] & 0x80) != 0;
  const std::int32_t own = data[1] & 7;
  const std::int32_t host = (data[1] >> 3) & 7;
  const std::size_t records = data[2] % 16;
  const std::size_t head = 3 + controls + kRecordSize * records;
  if (size < head) return 0;
  const std::string body(reinterpret_cast<const char*>(data + head), size - head);
  vask::fuzz::openScriptInput();
  vask::test::registerTestCommandFamily();
  {
    std::optional<ovn::test::PeerSimulator> room;
    if (online) room.emplace(own, host, std::initializer_list<std::int32_t>{0, 1, 2, 3, own, host});
    Arrivals arrivals{data + 3 + controls, records, 0, room ? &*room : nullptr};
    ovn::RootTask* tree = ovn::RootTask::create();
    ovn::fuzz::require(tree != nullptr);
    vask::EventManager* manager = vask::EventManager::createInstance(tree);
    EventInvoker* invoker = EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker);
    std::size_t frameCount = 0;
    const auto frame = [&](float dt) {
      if (frameCount++ % 2 == 0) deliverNext(arrivals);
      vask::fuzz::eventFrame(*manager, dt);
      checkCommands(arrivals.room);
    };
    vask::fuzz::prepareInputEvent(*manager, body, 0, frame);
    manager->addStageEvent("CH_FZ", "actor", 7, 0, 7, 0);
    manager->setEventAlias("AREA_FZ", "AREA_REAL");
    if (vask::EventSystem* eventSystem = vask::EventSystem::getInstance()) eventSystem->startNow();
    invoker->startEvent("fz_ev", 5, false, 0);
    vask::fuzz::playControlled("fz_ev", data + 3, controls, frame);
    vask::test::testFamilyReleases().clear();
    tree->destroyNow();
  }
  vask::test::testFamilyReleases().clear();
  ovn::fuzz::require(vask::test::testFamilyLiveCount() == 0);
  ovn::fuzz::require(vask::EventSystem::getInstance() == nullptr);
  vask::fuzz::closeScriptInput();
  return 0;
}

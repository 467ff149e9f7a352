// The events' input managers under random outside sequences: a blocking
// event of the test family runs under the event manager while, per frame,
// the input picks up to three operations among the event messages 100005
// to 100055 (a value as an integer or a byte, from any member, with a
// match or without), the menu keys pressed or let go (decide, auto, skip
// and another), the entry acknowledgements, the event's start again, the
// manager's setTask and clearTasks, and a choice opened or closed; then one
// frame of the manager, the prompt and the colour fade, for at most 300
// frames (a message operation takes a third byte: the code's offset from
// 100005). The fast-forward, auto and skip states, the prompt shown and the
// time scale stay in their ranges, the invoker's skip-all state too, and
// nothing may read or write outside its memory.
//
// Heavy input: every input makes the event manager with its input managers
// and prompt layouts, loads and starts an event and runs up to 300 frames
// of the manager, the prompt and the colour fade.

#include <cstdint>
#include <string>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/script/script_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/service/event_input_manager.h"
#include "game/event/service/event_skip_manager.h"
#include "game/event/view/d2a_skip_anime.h"
#include "game/net/net_matching.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "platform/file/file.h"
#include "tests/support/event/test_event_commands.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/support/lua_chunk_writer.h"

namespace {

using vask::EventFastForwardManager;
using vask::EventInputManager;
using vask::EventSkipManager;

constexpr std::uint64_t kKeys[4] = {ovn::PAD_MENU_CIRCLE, ovn::PAD_MENU_TRIANGLE, ovn::PAD_KEY_EXTRA5,
                                    ovn::PAD_MENU_CROSS};

// What lives for the process: the error list, the loader and the memory
// files of the prompt's layouts and the event's script, the timer, the pad
// controller, the sound manager and stream, the colour fade under their
// root. Each input's event manager loads the files again (the loader
// collects them when the manager goes).
struct World {
  World() {
    vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    for (const auto& [name, bytes] :
         {std::pair{"com_l_skip_00.d2b", ovn::test::writeSkipPromptLayout()},
          std::pair{"com_p_skip_00.d2b", ovn::test::writeSkipPromptPartLayout()},
          std::pair{"com_p_skip_auto_00.d2b", ovn::test::writeFastForwardPromptPartLayout()}}) {
      platform::file::addMemoryFile(name, bytes.data(), bytes.size());
    }
    const std::string chunk = ovn::test::compileLuaChunk(
        "function fz_long_SetEventInfo() setCoroutineNormalFlag() end\n"
        "function fz_long() test_pushCommand(0, 0, 0, 100.0, 0) end\n",
        "=fz_long");
    ovn::fuzz::require(!chunk.empty());
    platform::file::addMemoryFile("fz_long.luac", chunk.data(), chunk.size());
    ovn::Timer::create(30);
    ovn::Controller::create();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    sound = vask::SoundManager::createInstance(root);
    vask::SoundStream::createInstance();
    fade = ovn::ColorFadeTask::create(root);
    ovn::fuzz::require(ovn::Timer::getInstance() && ovn::Controller::getInstance() && sound && fade &&
                       vask::SoundStream::getInstance());
  }
  ovn::TaskBase* root = nullptr;
  vask::SoundManager* sound = nullptr;
  ovn::ColorFadeTask* fade = nullptr;
};

World& world() {
  static World w;
  return w;
}

void check() {
  const EventFastForwardManager* fastForward = EventFastForwardManager::getInstance();
  const EventSkipManager* skip = EventSkipManager::getInstance();
  ovn::fuzz::require(fastForward && skip);
  ovn::fuzz::require(fastForward->holdState() >= -1 && fastForward->holdState() <= 2);
  ovn::fuzz::require(fastForward->autoState() >= -1 && fastForward->autoState() <= 1);
  ovn::fuzz::require(fastForward->holdTime() >= 0.0f && fastForward->holdTime() < 3.0f);
  ovn::fuzz::require(skip->state() >= EventSkipManager::kIdle && skip->state() <= EventSkipManager::kDone);
  ovn::fuzz::require(skip->promptTime() >= -1.0f && skip->promptTime() < 4.0f);
  ovn::fuzz::require(skip->armTime() >= -1.0f && skip->armTime() < 2.0f);
  const float scale = ovn::Timer::getInstance()->timeScale_;
  ovn::fuzz::require(scale == 1.0f || scale == EventFastForwardManager::kFastTimeScale);
  ovn::fuzz::require(scale == 1.0f || vask::eventFastForwardFlag == 1);
  const EventInputManager* input = vask::EventManager::getInstance()->inputManager();
  const std::int32_t display = input->display();
  ovn::fuzz::require(display == EventInputManager::kDisplayNone || display == EventInputManager::kDisplayFastForward ||
                     display == EventInputManager::kDisplaySkip);
  const std::int32_t skipAll = vask::EventInvoker::getInstance()->skipAllState();
  ovn::fuzz::require(skipAll >= vask::EventInvoker::kSkipAllIdle && skipAll <= vask::EventInvoker::kSkipAllSkipping);
}

void frame(vask::EventManager& manager, std::uint64_t pressed, std::uint64_t released, float dt) {
  World& w = world();
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  vask::fuzz::sharedMessages()->dispatchImmediate(dt);
  vask::fuzz::sharedMessages()->dispatchMain(dt);
  ovn::Controller::PadSlot& slot =
      ovn::Controller::getInstance()->slot(static_cast<std::int32_t>(ovn::Controller::getInstance()->getCurrentPad()));
  slot.pressed = pressed;
  slot.released = released;
  manager.execute(dt);
  slot.pressed = 0;
  slot.released = 0;
  if (vask::D2ASkipAnime* view = manager.inputManager()->skipView(); view && view->query()) view->execute(dt);
  w.fade->postExecute(dt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x2000) return 0;
  World& w = world();
  ovn::fuzz::ByteReader in(data, size);
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::fuzz::require(ovn::ScriptSystem::getInstance() != nullptr);
  vask::test::registerTestEventCommands();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::EventManager* manager = vask::EventManager::createInstance(&root);
    vask::EventInvoker* invoker = vask::EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker && manager->inputManager());
    ovn::SimpleVector<ovn::SimpleString> lists;
    ovn::SimpleVector<ovn::SimpleString> events;
    events.push(ovn::SimpleString("fz_long.luac"));
    invoker->setScriptList(lists, events);
    for (int i = 0; i < 40 && invoker->listLoadResult() != 1; ++i) frame(*manager, 0, 0, 0.0f);
    invoker->startEvent("fz_long", -1, false, 0);
    for (int f = 0; f < 300 && in.has(2); ++f) {
      const float dt = static_cast<float>(in.byte() & 63) / 128.0f;
      const std::uint8_t count = in.byte() % 4;
      std::uint64_t pressed = 0;
      std::uint64_t released = 0;
      for (int op = 0; op < count && in.has(2); ++op) {
        const std::uint8_t code = in.byte();
        const std::uint8_t arg = in.byte();
        switch (code % 6) {
          case 0:
          case 1: {
            vask::message::appendData payload;
            if (arg & 1) payload.intsA.push((arg >> 1) & 1);
            if (arg & 4) payload.bools.push((arg >> 3) & 1);
            if (arg & 16) payload.intsB.push((arg >> 5) & 7);
            payload.routing = vask::message::ROUTE_LOCAL;
            payload.sender = (arg >> 5) & 7;
            const std::int32_t offset = in.has(1) ? in.byte() % 51 : 0;
            vask::fuzz::sharedMessages()->post(0x20, 100005 + offset, &payload, 0, -1);
            break;
          }
          case 2:
            if (arg & 0x80) {
              released |= kKeys[arg & 3];
            } else {
              pressed |= kKeys[arg & 3];
            }
            break;
          case 3:
            for (std::int32_t ack : {100002, 100003, 100004}) vask::fuzz::sharedMessages()->post(0x20, ack, 0, -1);
            break;
          case 4:
            switch (arg % 6) {
              case 0: invoker->startEvent("fz_long", -1, false, 0); break;
              case 1: manager->setTask(0); break;
              case 2: manager->clearTasks(); break;
              case 3: EventSkipManager::getInstance()->finish(); break;
              case 4: EventFastForwardManager::getInstance()->stopForSelection(); break;
              default: EventSkipManager::getInstance()->clearFadeAfterSkip_ = arg & 1; break;
            }
            break;
          default:
            if (arg & 1) {
              if (vask::NetMatching* matching = vask::NetMatching::createInstance()) {
                if (arg & 2) {
                  vask::MemberRecord record;
                  record.version = vask::MemberRecord::kVersion;
                  record.onlineId[0] = 'm';
                  matching->storeRecord((arg >> 2) & 7, record);
                }
              }
            } else {
              vask::NetMatching::destroyInstance();
            }
            break;
        }
      }
      frame(*manager, pressed, released, dt);
      check();
    }
    root.destroyChildren();
    ovn::fuzz::require(EventFastForwardManager::getInstance() == nullptr && EventSkipManager::getInstance() == nullptr);
  }
  // What the input left of the game's state goes back as it was.
  vask::NetMatching::destroyInstance();
  ovn::Timer::getInstance()->timeScale_ = 1.0f;
  vask::eventFastForwardFlag = 0;
  vask::eventAutoAdvanceFlag = 0;
  vask::eventBgmMayPlay = 1;
  w.sound->releaseMixState(EventSkipManager::kMixState);
  for (std::int32_t channel = 0; channel < ovn::ColorFadeTask::kChannelCount; ++channel) w.fade->stopChannel(channel, true);
  vask::fuzz::drainMessages();
  ovn::ScriptSystem::destroy();
  ovn::Loader* loader = ovn::Loader::getInstance();
  loader->collect(true);
  loader->collect(true);
  // The list only grows to its capacity; the game draws and expires it.
  while (ovn::ErrorMessage::instance_->count() > 0) ovn::ErrorMessage::instance_->removeAt(0);
  return 0;
}

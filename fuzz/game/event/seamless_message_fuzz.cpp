// The seamless message over its battle message window under random outside
// lines: each input brings four lines of the text database (any UTF-16
// text up to 255 units, a character, a voice from a short list, a window
// mode), then frames of up to three operations each: a line requested by
// one of two requesters with a message cut from the input (caption lines,
// name and sub-text of any UTF-16, side, positive flag, speaker, named
// character, sub-window face, close flag), a cancel or release, the end
// and remaking of a requester, pauses under bits 32 and 64, language 0 or
// 1, the window hidden or shown by the pause menu's call; then one frame of
// the tasks, the event and the window's draw. Every status stays 0, 2 or 3,
// the line and show states stay in their ranges, and a line at rest before
// its window opens holds neither mix state.
//
// Heavy input: every input plays up to 300 frames of the event, its window's
// two layout trees and three strips, drawn each frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/event/event2d/event2d_message.h"
#include "game/event/view/d2a_seamless_message.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/pause_task.h"
#include "tests/support/seamless_message_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

using vask::Event2DMessage;
using vask::Event2DMessageBase;
using vask::MessageRequest;
using vask::MessageRequester;

constexpr int kRequesters = 2;
constexpr int kLines = 4;
constexpr const char* kLineKeys[kLines] = {"SM_FUZZ_0", "SM_FUZZ_1", "SM_FUZZ_2", "SM_FUZZ_3"};
constexpr const char* kVoices[] = {"NO_DATA", "CH_001_AV_A", "", "CH_007_AV_B"};
constexpr std::int32_t kCharas[] = {-1, 7, 4, 301, 200, 930, 0, 17};

// What lives for the process: the loader over the window's files, the
// root with the pause task's owner, the pause task, the game sound manager,
// the sound stream (no engine sound manager: voices are taken and never
// start) and the window, loaded once.
struct World {
  World() {
    vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    ovn::test::addSeamlessMessageMemoryFiles();
    root = ovn::RootTask::create();
    ovn::Controller::create();
    owner = new ("Owner") ovn::TaskBase(root, "Owner", 0, 0);
    root->queryChildren();
    pause = vask::PauseTask::createInstance(owner);
    sound = vask::SoundManager::createInstance(root);
    vask::SoundStream::createInstance();
    root->queryChildren();
    ovn::fuzz::require(pause && sound && vask::SoundStream::getInstance());
    window = vask::D2aSeamlessMessage::create(root);
    ovn::fuzz::require(window != nullptr);
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int i = 0; i < 20 && !window->hasFlags(ovn::TaskBase::kFlagActive); ++i) {
      for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
      vask::fuzz::runFrame(*root, 0.0f);
    }
    ovn::fuzz::require(window->hasFlags(ovn::TaskBase::kFlagActive));
  }
  ovn::RootTask* root = nullptr;
  ovn::TaskBase* owner = nullptr;
  vask::PauseTask* pause = nullptr;
  vask::SoundManager* sound = nullptr;
  vask::D2aSeamlessMessage* window = nullptr;
};

World& world() {
  static World w;
  return w;
}

std::u16string text(ovn::fuzz::ByteReader& in, std::uint32_t most) {
  std::u16string out;
  const std::uint32_t length = in.has(1) ? in.byte() % (most + 1) : 0;
  for (std::uint32_t i = 0; i < length && in.has(2); ++i) out.push_back(in.value<char16_t>());
  return out;
}

ovn::SimpleStringWide wide(const std::u16string& s) {
  ovn::SimpleStringWide out;
  out.assign(s.data(), s.size());
  return out;
}

vask::SeamlessMessageInfo message(ovn::fuzz::ByteReader& in) {
  vask::SeamlessMessageInfo info;
  const std::uint8_t flags = in.has(1) ? in.byte() : 0;
  if (flags & 1) info.line1 = wide(text(in, 40));
  if (flags & 2) info.line2 = wide(text(in, 40));
  if (flags & 4) info.name = wide(text(in, 20));
  if (flags & 8) info.subText = wide(text(in, 20));
  info.playerSide = (flags >> 4) & 1;
  info.positive = (flags >> 5) & 1;
  info.closeAfter = (flags >> 6) & 1;
  info.subFaceLost = info.nameFaceLost = flags >> 7;
  const std::uint8_t charas = in.has(1) ? in.byte() : 0;
  info.speaker = kCharas[charas & 7];
  info.nameChara = kCharas[(charas >> 3) & 7];
  info.subFaceChara = charas & 0x40 ? kCharas[charas >> 5 & 7] : -1;
  return info;
}

void check(const Event2DMessage& event, const std::optional<MessageRequester> (&requesters)[kRequesters]) {
  ovn::fuzz::require(event.lineState() >= Event2DMessageBase::kIdle && event.lineState() <= Event2DMessageBase::kClosing);
  const std::int32_t show = event.showState();
  ovn::fuzz::require(show == 1 || show == 2 || show == 3 || show == 4 || show == 7);
  for (const std::optional<MessageRequester>& requester : requesters) {
    if (!requester) continue;
    const std::int32_t status = event.getRequestStatus(&*requester);
    ovn::fuzz::require(status == 0 || status == 2 || status == 3);
  }
  if (event.lineState() == Event2DMessageBase::kIdle && show == Event2DMessage::kShowToOpen) {
    const std::uint32_t held = (1u << Event2DMessage::kCaptionMixState) | (1u << Event2DMessage::kTextMixState);
    ovn::fuzz::require((world().sound->mixStateFlags() & held) == 0);
  }
}

void runFrame(World& w, Event2DMessage* event, float dt) {
  vask::fuzz::runFrame(*w.root, dt);
  event->update(dt);
  w.window->draw(dt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x4000) return 0;
  World& w = world();
  ovn::fuzz::ByteReader in(data, size);

  std::vector<ovn::test::TextDbEntry> entries;
  for (int i = 0; i < kLines; ++i) {
    ovn::test::TextDbEntry entry;
    entry.key = kLineKeys[i];
    entry.text = text(in, 255);
    const std::uint8_t bits = in.has(1) ? in.byte() : 0;
    entry.charaId = static_cast<std::int16_t>(kCharas[bits & 7]);
    entry.voice = kVoices[(bits >> 3) & 3];
    entry.displayMode = static_cast<std::uint16_t>(bits >> 5);
    entries.push_back(entry);
  }
  entries.push_back({.key = "SYS_PN_char_name_short_0007", .text = u"Seven"});
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
  ovn::fuzz::require(texts && texts->addLoadedFile(file.data(), file.size()));

  Event2DMessage* event = Event2DMessage::setTask(w.window);
  ovn::fuzz::require(event != nullptr);
  runFrame(w, event, 0.0f);
  ovn::fuzz::require(event->state() == vask::EventSubTask::kStateStarted);
  {
    std::optional<MessageRequester> requesters[kRequesters];
    for (auto& requester : requesters) requester.emplace();
    for (int f = 0; f < 300 && in.has(2); ++f) {
      const float dt = static_cast<float>(in.byte() & 63) / 32.0f;
      const std::uint8_t count = in.byte() % 4;
      for (int op = 0; op < count && in.has(2); ++op) {
        const std::uint8_t code = in.byte();
        const std::uint8_t arg = in.byte();
        std::optional<MessageRequester>& requester = requesters[arg & 1];
        switch (code % 6) {
          case 0:
            if (requester) {
              MessageRequest request;
              request.requester = &*requester;
              texts->getTextRecord(request.text, ovn::crc32String(kLineKeys[(arg >> 1) & 3]));
              const vask::SeamlessMessageInfo info = message(in);
              if (event->requestMessage(request)) event->setInfo(info);
            }
            break;
          case 1:
            if (requester) event->cancelRequest(&*requester);
            break;
          case 2:
            if (requester) {
              event->releaseRequester(&*requester);
            }
            if (arg & 2) {
              if (requester) {
                requester.reset();
              } else {
                requester.emplace();
              }
            }
            break;
          case 3: {
            const std::uint32_t bits = (arg & 2 ? 32u : 0u) | (arg & 4 ? 64u : 0u);
            if (arg & 8) {
              w.pause->requestResume(w.pause->activeMask());
            } else if (bits) {
              w.pause->requestPause(bits);
            }
            w.pause->swapStep();
            break;
          }
          case 4:
            ovn::setLanguageIndex((arg >> 1) & 1);
            break;
          default:
            event->setWindowShown(arg & 2);
            break;
        }
      }
      runFrame(w, event, dt);
      check(*event, requesters);
    }
  }
  Event2DMessage::destroyInstance();
  w.pause->requestResume(w.pause->activeMask());
  w.pause->swapStep();
  ovn::setLanguageIndex(0);
  // The next input finds the window as this one did: at rest, hidden and
  // without a message.
  ovn::fuzz::require(w.window->phase() == vask::D2aMessageBase::kPhaseNone);
  w.window->setSingleLineMessage(0, ovn::SimpleStringWide(), ovn::SimpleStringWide());
  w.window->setAllVisible(false);
  w.window->shown_ = false;
  ovn::TextDatabaseSystem::destroyInstance();
  vask::fuzz::drainMessages();
  return 0;
}

// The 2D message events and the theater frame under random outside
// sequences: per frame the input picks up to three operations among line
// requests, cancels and releases of three requesters on two message events
// (a theater line and a seamless line, whose hooks the input finishes),
// the end and remaking of a requester, messages of category 32 with codes
// 100000 to 100063 to the frame (its own 100005, 100053 and 100054 among
// them), pauses under bits 32 and 64, voices started and stopped, and the
// frame's own operations; then one frame of the tasks and the events.
// Every status stays 0, 2 or 3, each event keeps at most one status a live
// requester, the line, voice and frame states stay in their ranges, and
// nothing may read or write outside its memory.

#include <cstdint>
#include <optional>

#include "engine/app/root_task.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/input/controller.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/pause_task.h"
#include "platform/file/file.h"
#include "tests/support/event_view_layout_writer.h"

namespace {

using vask::Event2DMessageBase;
using vask::MessageRequest;
using vask::MessageRequester;

constexpr int kRequesters = 3;
constexpr const char* kVoices[] = {"NO_DATA", "CH_001_AV_A", "", "CH_000_AV_M"};

class FuzzLine : public Event2DMessageBase {
public:
  explicit FuzzLine(std::int32_t kind) : Event2DMessageBase(nullptr), kind_(kind) {}
  std::int32_t kind() const override { return kind_; }
  bool updateOpening(float) override { return (done & 1) != 0; }
  bool updateShowing(float) override { return (done & 2) != 0; }
  bool updateClosing(float) override { return (done & 4) != 0; }
  // Bit n: state n + 1 is done.
  std::uint8_t done = 7;

private:
  std::int32_t kind_;
};

// What lives for the process: the loader over the frame's layouts, the
// root with the pause task's owner, the pause task, the game sound manager
// and the sound stream (without the engine's sound manager: voices are
// taken and never start).
struct World {
  World() {
    vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    const std::vector<std::uint8_t> frame = ovn::test::writeTheaterFrameLayout();
    const std::vector<std::uint8_t> part = ovn::test::writeTheaterFramePartLayout();
    platform::file::addMemoryFile("event_g_frame_00.d2b", frame.data(), frame.size());
    platform::file::addMemoryFile("event_p_frame_00.d2b", part.data(), part.size());
    root = ovn::RootTask::create();
    ovn::Controller::create();
    owner = new ("Owner") ovn::TaskBase(root, "Owner", 0, 0);
    root->queryChildren();
    pause = vask::PauseTask::createInstance(owner);
    sound = vask::SoundManager::createInstance(root);
    vask::SoundStream::createInstance();
    root->queryChildren();
    ovn::fuzz::require(pause && sound && vask::SoundStream::getInstance());
  }
  ovn::RootTask* root = nullptr;
  ovn::TaskBase* owner = nullptr;
  vask::PauseTask* pause = nullptr;
  vask::SoundManager* sound = nullptr;
};

World& world() {
  static World w;
  return w;
}

void check(const FuzzLine& line, const std::optional<MessageRequester> (&requesters)[kRequesters]) {
  ovn::fuzz::require(line.lineState() >= Event2DMessageBase::kIdle && line.lineState() <= Event2DMessageBase::kClosing);
  ovn::fuzz::require(line.voiceState() >= Event2DMessageBase::kVoiceNone &&
                     line.voiceState() <= Event2DMessageBase::kVoicePlaying);
  std::uint32_t live = 0;
  for (const std::optional<MessageRequester>& requester : requesters) {
    if (!requester) continue;
    ++live;
    const std::int32_t status = line.getRequestStatus(&*requester);
    ovn::fuzz::require(status == 0 || status == 2 || status == 3);
  }
  ovn::fuzz::require(line.statusCount() <= live);
}

void runFrame(World& w, FuzzLine* const (&lines)[2], float dt) {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
  vask::fuzz::runFrame(*w.root, dt);
  for (FuzzLine* line : lines) line->update(dt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x2000) return 0;
  World& w = world();
  ovn::fuzz::ByteReader in(data, size);
  vask::D2aTheaterFrameManager* frame = vask::D2aTheaterFrameManager::createInstance(w.root);
  ovn::fuzz::require(frame != nullptr);
  {
    std::optional<MessageRequester> requesters[kRequesters];
    for (auto& requester : requesters) requester.emplace();
    FuzzLine theater(1);
    FuzzLine seamless(2);
    FuzzLine* lines[2] = {&theater, &seamless};
    for (FuzzLine* line : lines) line->startNow();
    for (int f = 0; f < 400 && in.has(2); ++f) {
      const float dt = static_cast<float>(in.byte() & 63) / 64.0f;
      const std::uint8_t count = in.byte() % 4;
      for (int op = 0; op < count && in.has(2); ++op) {
        const std::uint8_t code = in.byte();
        const std::uint8_t arg = in.byte();
        FuzzLine& line = *lines[arg & 1];
        std::optional<MessageRequester>& requester = requesters[(arg >> 1) % kRequesters];
        switch (code % 8) {
          case 0:
            if (requester) {
              MessageRequest request;
              request.priority = arg >> 4;
              request.requester = &*requester;
              line.requestMessage(request);
            }
            break;
          case 1:
            if (requester) line.cancelRequest(&*requester);
            break;
          case 2:
            if (requester) line.releaseRequester(&*requester);
            break;
          case 3:
            if (requester) {
              requester.reset();
            } else {
              requester.emplace();
            }
            break;
          case 4:
            vask::fuzz::sharedMessages()->post(vask::D2aTheaterFrameManager::kMessageCategory, 100000 + (arg & 63),
                                               nullptr, 0, -1);
            break;
          case 5: {
            const std::uint32_t bits = (arg & 1 ? 32u : 0u) | (arg & 2 ? 64u : 0u);
            if (arg & 4) {
              w.pause->requestResume(w.pause->activeMask());
            } else if (bits) {
              w.pause->requestPause(bits);
            }
            w.pause->swapStep();
            break;
          }
          case 6:
            if (arg & 0x80) {
              line.stopVoice();
            } else {
              w.sound->setMasterVoice(arg & 0x40);
              line.playVoice(kVoices[(arg >> 2) & 3]);
            }
            break;
          default:
            line.done = static_cast<std::uint8_t>(arg >> 1);
            switch (arg >> 5) {
              case 0:
                frame->playIn();
                break;
              case 1:
                frame->playOut();
                break;
              case 2:
                frame->stop();
                break;
              case 3:
                frame->setEnabled(arg & 16);
                break;
              default:
                line.advanceState();
                break;
            }
            break;
        }
      }
      runFrame(w, lines, dt);
      for (const FuzzLine* line : lines) check(*line, requesters);
      ovn::fuzz::require(!frame->isShown() || frame->layout());
    }
    for (FuzzLine* line : lines) line->finish();
  }
  // The input's pause ends, its frame and messages go.
  w.pause->requestResume(w.pause->activeMask());
  w.pause->swapStep();
  frame->destroyNow();
  vask::fuzz::drainMessages();
  ovn::Loader::getInstance()->collect(true);
  return 0;
}

// A stage's mission steps under message traffic: 400 messages a frame
// delivered to 500 idle steps, side by side with the same traffic through
// libsigc++ signals.
//
// Ours: one control command holding 500 listening steps in one phase, each
// waiting for code 200077 under its own scope key (their queries are the
// bus's handlers of category 1024). Every frame 400 messages of category
// 1024 are posted (code 200076, so that no step is answered) and
// delivered, and the command evaluates its phase: each step ticks its
// countdown and finds no answer. The peer: 500 slots on one
// sigc::signal of the category, each the same step record (scope key,
// awaited code, countdown, answered); the 400 messages are queued in a
// vector, then emitted to the slots, and a loop ticks the 500 records and
// tests them. The benchmark reports the time a frame for each and ours
// over the peer ("ours/peer"); the target is at most 2.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sigc++/sigc++.h>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "game/rules/control_command_base.h"
#include "game/rules/control_command_template.h"

namespace {

using vask::message::appendData;
using vask::message::messageData;
using vask::message::MessageSystem;

constexpr std::int32_t kSteps = 500;
constexpr std::int32_t kMessages = 400;
constexpr std::int32_t kCategory = 1024;
constexpr std::int32_t kPosted = 200076;
constexpr std::int32_t kAwaited = 200077;
constexpr float kFrame = 1.0f / 30.0f;

using Step = vask::ControlCommandTemplate<kCategory, -1, kAwaited>;

class StepCommand final : public vask::ControlCommandBase {
public:
  StepCommand() : ControlCommandBase(kCategory, 0, -1, 0) {}
};

// The peer's step: what a listening step keeps and tests.
struct PeerStep {
  std::int32_t tag = 0;
  std::int32_t awaited = kAwaited;
  float countdown = 0.0f;
  bool answered = false;
  void hear(const messageData& m) {
    if (m.code == awaited && m.data.tag == tag) answered = true;
  }
};

void BM_MessagesToIdleSteps(benchmark::State& state) {
  MessageSystem* system = MessageSystem::create(nullptr);
  StepCommand command;
  for (std::int32_t i = 0; i < kSteps; ++i) command.addTrigger(new ("ControlCommandSimple") Step(1000 + i), 1);
  command.start(messageData());
  system->dispatchMain(kFrame);
  command.update(kFrame);  // every step starts listening

  std::vector<PeerStep> peers(kSteps);
  sigc::signal<void(const messageData&)> signal;
  for (std::int32_t i = 0; i < kSteps; ++i) {
    peers[static_cast<std::size_t>(i)].tag = 1000 + i;
    signal.connect(sigc::mem_fun(peers[static_cast<std::size_t>(i)], &PeerStep::hear));
  }
  std::vector<messageData> queue;
  queue.reserve(kMessages);

  ovn::bench::sideBySide(
      state, 4,
      [&] {
        for (std::int32_t m = 0; m < kMessages; ++m) {
          appendData data;
          data.pushInt(m);
          data.pushInt(m * 3);
          vask::message::sendMessage({kCategory, kPosted, m}, vask::message::ROUTE_LOCAL, false, data);
        }
        system->dispatchMain(kFrame);
        command.update(kFrame);
      },
      [&] {
        queue.clear();
        for (std::int32_t m = 0; m < kMessages; ++m) {
          messageData message;
          message.category = kCategory;
          message.code = kPosted;
          message.data.tag = m;
          message.data.pushInt(m);
          message.data.pushInt(m * 3);
          queue.push_back(message);
        }
        for (const messageData& message : queue) signal.emit(message);
        std::int32_t answered = 0;
        for (PeerStep& step : peers) {
          step.countdown -= kFrame;
          answered += step.answered ? 1 : 0;
        }
        benchmark::DoNotOptimize(answered);
      });
  if (!command.isRunning()) state.SkipWithError("a step was answered");
  system->destroyNow();
}

BENCHMARK(BM_MessagesToIdleSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

// An event's command scheduling: EventTask::runCommands over 2,000 commands
// in groups of ten, each group behind a holding command and closed by a
// command that waits for every command before it, side by side with a
// std::priority_queue timeline of the same times.
//
// Each command starts at 0.01 s times its place in its group after the
// group's base and finishes 0.05 s after it started; the first command of
// each group holds, so the next group's times count from the end of the
// hold; the last waits until every command before it in the list has
// finished. The task plays the whole list, frame by frame at 1/30 s, until
// every command has finished. The peer keeps the commands that have not
// started in a priority queue by start time, the started ones in a vector
// and the waiting ones aside until the commands before them have finished:
// each frame it starts every command whose time has come, updates the
// started ones, drops the finished ones and, when a hold finishes, queues
// the next group from that time. Both report the frames they took (the
// same count, the task's two more being its start and its end) and the
// time of a whole play; "ours/peer" is the ratio. The commands are made
// before the play (the event's function makes them); the play's last frame
// deletes them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <queue>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/error_message.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"

namespace {

constexpr int kCommands = 2000;
constexpr int kGroup = 10;
constexpr float kStep = 0.01f;
constexpr float kDuration = 0.05f;
constexpr float kFrame = 1.0f / 30.0f;

class TimedCommand final : public vask::EventCommandBase {
public:
  TimedCommand(float start, bool hold, bool waits) : EventCommandBase(kCategoryDebug) {
    startTime_ = start;
    endTime_ = 0.0f;
    hold_ = hold;
    waitForPrevious_ = waits;
  }

  std::int32_t getCommandKind() const override { return 0; }
  bool update(float) override { return timers().time(1) >= kDuration - 1e-4f; }
};

// The list the event's function pushes (not timed: the play is).
void pushOurs(vask::EventTask& task) {
  for (int i = 0; i < kCommands; ++i) {
    task.pushCommand(new ("TimedCommand")
                         TimedCommand(static_cast<float>(i % kGroup) * kStep, i % kGroup == 0, i % kGroup == kGroup - 1));
  }
}

// Plays the list once; the frames it took. The last frame also releases
// and deletes the commands, as the event's end does.
int playOurs(vask::EventTask& task) {
  task.setState(vask::EventTask::kStateStarting);
  int frames = 0;
  while (task.state() != vask::EventTask::kStateFinished && frames < 100000) {
    task.update(kFrame);
    ++frames;
  }
  return frames;
}

struct Pending {
  float start;
  int index;
  bool operator<(const Pending& other) const { return start > other.start; }  // earliest on top
};
struct Started {
  int index;
  float elapsed;
};

bool waitsForPrevious(int index) { return index % kGroup == kGroup - 1; }

int playPeer() {
  std::priority_queue<Pending> pending;
  std::vector<Started> started;
  std::vector<int> waiting;
  std::vector<bool> finished(kCommands, false);
  int finishedPrefix = 0;  // commands 0 .. finishedPrefix - 1 have finished
  started.reserve(kGroup);
  int nextGroup = 0;
  auto queueGroup = [&](float base) {
    for (int i = 0; i < kGroup; ++i) pending.push({base + static_cast<float>(i) * kStep, nextGroup * kGroup + i});
    ++nextGroup;
  };
  queueGroup(0.0f);
  float t = 0.0f;
  int frames = 0;
  auto startReady = [&] {
    while (!pending.empty() && pending.top().start <= t + 1e-6f) {
      const int index = pending.top().index;
      pending.pop();
      if (waitsForPrevious(index) && finishedPrefix < index) {
        waiting.push_back(index);
      } else {
        started.push_back({index, 0.0f});
      }
    }
  };
  while ((!pending.empty() || !started.empty() || !waiting.empty()) && frames < 100000) {
    startReady();
    // A finished hold releases the next group within the same frame, as
    // the task's pass goes on past it.
    for (std::size_t i = 0; i < started.size();) {
      if (started[i].elapsed >= kDuration - 1e-4f) {
        const int index = started[i].index;
        finished[static_cast<std::size_t>(index)] = true;
        while (finishedPrefix < kCommands && finished[static_cast<std::size_t>(finishedPrefix)]) ++finishedPrefix;
        if (index % kGroup == 0 && nextGroup * kGroup < kCommands) {
          queueGroup(t);
          startReady();
        }
        started[i] = started.back();
        started.pop_back();
      } else {
        started[i].elapsed += kFrame;
        ++i;
      }
    }
    // A waiting command whose predecessors finished in this frame starts
    // in it, its first frame counted.
    for (std::size_t i = 0; i < waiting.size();) {
      if (finishedPrefix >= waiting[i]) {
        started.push_back({waiting[i], kFrame});
        waiting[i] = waiting.back();
        waiting.pop_back();
      } else {
        ++i;
      }
    }
    t += kFrame;
    ++frames;
  }
  return frames;
}

void BM_RunCommands(benchmark::State& state) {
  ovn::ErrorMessage::create();
  vask::EventInvoker::createInstance();
  vask::EventTask task("bench_event");
  task.setCoroutineMode(vask::EventTask::kModeSeamless);
  int ours = 0;
  int peer = 0;
  double seconds[2] = {0.0, 0.0};
  pushOurs(task);
  playOurs(task);  // untimed, as each side's first call
  playPeer();
  for (auto _ : state) {
    pushOurs(task);
    seconds[0] += ovn::bench::seconds([&] { ours = playOurs(task); });
    seconds[1] += ovn::bench::seconds([&] { peer = playPeer(); });
  }
  const double total = static_cast<double>(state.iterations());
  state.counters["ns per op"] = seconds[0] * 1e9 / total;
  state.counters["peer ns per op"] = seconds[1] * 1e9 / total;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  state.counters["frames"] = ours;
  state.counters["peer frames"] = peer;
  vask::EventInvoker::destroyInstance();
  ovn::ErrorMessage::destroy();
}
BENCHMARK(BM_RunCommands)->Unit(benchmark::kMillisecond);

}  // namespace


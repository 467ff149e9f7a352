// The stage rules' message traffic: 400 messages a frame through 60 works,
// side by side with the same traffic through Boost.Signals2, libsigc++ and a
// std::unordered_multimap bus; and presentation-channel arbitration against
// a plain std::vector scan.
//
// Messages: every frame 400 messages with two ints are posted and then
// delivered; each of the 60 listeners has its own code, in 12 categories of
// 5, and counts what it hears. Our side is the game's: the message bus
// queues the posts and delivers by category to the works, which match their
// listened codes and show the message to their command. The peers queue the
// same records and deliver by code to one slot each. The benchmark reports
// microseconds a frame for each and ours over the multimap bus ("ratio").
// The second run adds eight active side-mission conditions (kill counts with
// an unreachable target), which hear every message of categories 512 and
// 1024 as the game delivers them; each peer gets the same eight listeners on
// the codes of those categories.
//
// Arbitration: 17 channels with 8 waiting requests each; a frame grants
// every channel, then the holders give their channels back. The peer keeps
// the same entries in std::vectors and scans them the same way.

#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <sigc++/sigc++.h>
#include <unordered_map>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "game/rules/control_command_base.h"
#include "game/rules/message_control_work.h"
#include "game/rules/module_mutex_manager.h"
#include "game/rules/mission/side_mission_work.h"

namespace {

using vask::message::appendData;
using vask::message::messageData;
using vask::message::MessageSystem;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kWorks = 60;
constexpr std::int32_t kPerCategory = 5;
constexpr std::int32_t kMessages = 400;

std::int32_t codeOf(std::int32_t work) { return (work / kPerCategory) * 20000 + 100 + work % kPerCategory; }
std::int32_t categoryOf(std::int32_t code) { return 1 << (code / 20000); }

// A command that counts the messages its work shows it.
class CountingCommand : public vask::ControlCommandBase {
public:
  explicit CountingCommand(std::uint64_t* seen) : ControlCommandBase(1, 0, -1, 0), seen_(seen) {}
  void onWorkMessage(const messageData& message) override { *seen_ += static_cast<std::uint64_t>(message.code & 1); }

private:
  std::uint64_t* seen_;
};

class CountingWork : public vask::MessageControlWork {
public:
  CountingWork(ovn::TaskBase* parent, std::int32_t code, std::uint64_t* heard)
      : MessageControlWork(parent, "bench", categoryOf(code), code), heard_(heard) {
    addCommand(new ("MessageControlClass") CountingCommand(heard));
  }
  void onListenedMessage(const messageData& message) override { *heard_ += message.data.intsA.at(0) != 0 ? 1 : 0; }

private:
  std::uint64_t* heard_;
};

appendData payload(std::int32_t i) {
  appendData data;
  data.pushInt(i + 1);
  data.pushInt(i);
  return data;
}

// A queue of posted records, delivered by code through a map of slots.
template <class Deliver>
void deliverQueued(std::vector<messageData>& queue, Deliver deliver) {
  for (const messageData& message : queue) deliver(message);
  queue.clear();
}

void BM_MessagesThroughWorks(benchmark::State& state) {
  std::uint64_t heard = 0;
  const auto conditions = static_cast<std::int32_t>(state.range(0));

  // Ours.
  MessageSystem* system = MessageSystem::create(nullptr);
  ovn::TaskBase root(nullptr, "root", 0, 0);
  for (std::int32_t w = 0; w < kWorks; ++w) new ("CountingWork") CountingWork(&root, codeOf(w), &heard);
  std::vector<vask::SideMissionWork*> active;
  for (std::int32_t c = 0; c < conditions; ++c) {
    vask::SideMissionParams params;
    params.key = c;
    params.target = 0x7FFFFFFF;
    vask::SideMissionWork* work = vask::createSideMissionWork(nullptr, 2, params);
    work->activate();
    active.push_back(work);
  }
  system->dispatchMain(0.0f);  // the subscriptions take effect

  // The peers' listeners hear the same as a work and its command.
  auto listener = [&heard](const messageData& message) {
    heard += message.data.intsA.at(0) != 0 ? 1 : 0;
    heard += static_cast<std::uint64_t>(message.code & 1);
  };
  std::unordered_map<std::int32_t, boost::signals2::signal<void(const messageData&)>> boostBus;
  std::unordered_map<std::int32_t, sigc::signal<void(const messageData&)>> sigcBus;
  std::unordered_multimap<std::int32_t, std::function<void(const messageData&)>> multimapBus;
  // A condition's listener: the kill count it would add.
  std::int64_t counted = 0;
  auto condition = [&counted](const messageData& message) {
    if (message.code == 180046) counted += message.data.intsA.at(0);
  };
  for (std::int32_t w = 0; w < kWorks; ++w) {
    boostBus[codeOf(w)].connect(listener);
    sigcBus[codeOf(w)].connect(listener);
    multimapBus.emplace(codeOf(w), listener);
    if ((categoryOf(codeOf(w)) & 0x600) == 0) continue;
    for (std::int32_t c = 0; c < conditions; ++c) {
      boostBus[codeOf(w)].connect(condition);
      sigcBus[codeOf(w)].connect(condition);
      multimapBus.emplace(codeOf(w), condition);
    }
  }
  std::vector<messageData> queue;
  queue.reserve(kMessages);
  auto post = [&queue](std::int32_t code, const appendData& data) {
    messageData message;
    message.category = categoryOf(code);
    message.code = code;
    message.target = 0;
    message.data = data;
    queue.push_back(message);
  };

  std::vector<appendData> payloads;
  for (std::int32_t i = 0; i < kMessages; ++i) payloads.push_back(payload(i));
  double ours = 0.0, boost = 0.0, sigc = 0.0, multimap = 0.0;
  auto timed = [](double& total, auto&& run) {
    const Clock::time_point begin = Clock::now();
    run();
    total += std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
  };
  for (auto _ : state) {
    timed(ours, [&] {
      for (std::int32_t i = 0; i < kMessages; ++i) {
        const std::int32_t code = codeOf(i % kWorks);
        system->post(categoryOf(code), code, &payloads[static_cast<std::size_t>(i)], 0, -1);
      }
      system->dispatchMain(1.0f / 30.0f);
    });
    timed(boost, [&] {
      for (std::int32_t i = 0; i < kMessages; ++i) post(codeOf(i % kWorks), payloads[static_cast<std::size_t>(i)]);
      deliverQueued(queue, [&](const messageData& m) {
        auto found = boostBus.find(m.code);
        if (found != boostBus.end()) found->second(m);
      });
    });
    timed(sigc, [&] {
      for (std::int32_t i = 0; i < kMessages; ++i) post(codeOf(i % kWorks), payloads[static_cast<std::size_t>(i)]);
      deliverQueued(queue, [&](const messageData& m) {
        auto found = sigcBus.find(m.code);
        if (found != sigcBus.end()) found->second.emit(m);
      });
    });
    timed(multimap, [&] {
      for (std::int32_t i = 0; i < kMessages; ++i) post(codeOf(i % kWorks), payloads[static_cast<std::size_t>(i)]);
      deliverQueued(queue, [&](const messageData& m) {
        auto [first, last] = multimapBus.equal_range(m.code);
        for (; first != last; ++first) first->second(m);
      });
    });
  }
  benchmark::DoNotOptimize(heard);
  benchmark::DoNotOptimize(counted);
  for (vask::SideMissionWork*& work : active) vask::destroySideMissionWork(work);
  const auto n = static_cast<double>(state.iterations());
  state.counters["works_us"] = ours / n;
  state.counters["signals2_us"] = boost / n;
  state.counters["sigc_us"] = sigc / n;
  state.counters["multimap_us"] = multimap / n;
  state.counters["ratio"] = multimap > 0.0 ? ours / multimap : 0.0;
  root.destroyChildren();
  system->destroyNow();
}
BENCHMARK(BM_MessagesThroughWorks)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

// ---- Arbitration -------------------------------------------------------------------------

constexpr std::int32_t kChannels = vask::ModuleMutexManager::kChannelCount;
constexpr std::int32_t kWaiting = 8;

// The same entries kept and scanned without the manager.
struct PlainEntry {
  const void* owner;
  std::int32_t priority;
  std::int32_t order;
  std::int32_t state;  // 1 waiting, 2 granted
};

void plainArbitrate(std::vector<PlainEntry>& list) {
  PlainEntry* best = nullptr;
  for (PlainEntry& entry : list) {
    if (entry.state == 2) return;
    if (entry.state == 1 && (!best || entry.priority > best->priority ||
                             (entry.priority == best->priority && entry.order > best->order))) {
      best = &entry;
    }
  }
  if (best) best->state = 2;
}

void BM_ArbitrationAgainstAVectorScan(benchmark::State& state) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  vask::ModuleMutexManager* manager = vask::ModuleMutexManager::create(&root);
  std::vector<std::unique_ptr<vask::ModuleMutexRequest>> requests;
  for (std::int32_t c = 0; c < kChannels; ++c) {
    for (std::int32_t i = 0; i < kWaiting; ++i) {
      requests.push_back(std::make_unique<vask::ModuleMutexRequest>(c, i % 3, i, 0.0f, 0));
    }
  }
  std::vector<std::vector<PlainEntry>> plain(kChannels);
  double ours = 0.0, scan = 0.0;
  for (auto _ : state) {
    Clock::time_point begin = Clock::now();
    for (auto& request : requests) request->request(0);
    manager->execute(1.0f / 30.0f);
    for (auto& request : requests) {
      if (request->state(0) == vask::ModuleMutexManager::kAnswerGranted) request->release(0);
    }
    ours += std::chrono::duration<double, std::micro>(Clock::now() - begin).count();

    begin = Clock::now();
    for (std::size_t r = 0; r < requests.size(); ++r) {
      const auto c = static_cast<std::int32_t>(r) / kWaiting;
      std::vector<PlainEntry>& list = plain[static_cast<std::size_t>(c)];
      bool filed = false;
      for (const PlainEntry& entry : list) filed = filed || entry.owner == requests[r].get();
      if (!filed) list.push_back({requests[r].get(), static_cast<std::int32_t>(r % 3), static_cast<std::int32_t>(r), 1});
    }
    for (std::vector<PlainEntry>& list : plain) plainArbitrate(list);
    for (std::vector<PlainEntry>& list : plain) {
      for (std::size_t i = 0; i < list.size();) {
        if (list[i].state == 2) {
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          ++i;
        }
      }
    }
    scan += std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
  }
  benchmark::DoNotOptimize(plain.data());
  const auto n = static_cast<double>(state.iterations());
  state.counters["manager_us"] = ours / n;
  state.counters["vector_us"] = scan / n;
  state.counters["ratio"] = scan > 0.0 ? ours / scan : 0.0;
  requests.clear();
  root.destroyChildren();
}
BENCHMARK(BM_ArbitrationAgainstAVectorScan)->Unit(benchmark::kMicrosecond);

}  // namespace

// Gadget message dispatch: a frame's 400 messages to 1,000 gadget handlers
// through the game's message path, side by side with a per-code table of
// handler lists (std::unordered_map) and libsigc++ 3 signals, one per code.
//
// The gadgets are shaped like the kinds' handlers, each with a label, a kind
// and a switch on the code: 500 accessories (category mask 6: hide and show,
// wake by label), 400 gimmicks (mask 4: wake by label, wake by kind) and
// 100 path walls (mask 0x400: area side reports). A frame posts 200 wakes
// by label (40022), 100 wakes by kind (40023), 60 hide and show requests
// (20001, 20002) and 40 area side reports (200094). Ours: every handler
// holds a MessageSubscription; the message system queues the posts and
// delivers by category, so a handler also hears the codes of its categories
// that it ignores. The peers queue the same records and deliver by code to
// the handlers registered for it. Before timing, each side's frame must make
// the gadgets act on the same messages. The counters give microseconds a
// frame for each side and ours over each peer ("ratio_table", "ratio_sigc").

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <sigc++/sigc++.h>
#include <unordered_map>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"

namespace {

using vask::message::appendData;
using vask::message::idToInt;
using vask::message::MessageSubscription;
using vask::message::MessageSystem;
using vask::message::messageData;

constexpr std::int32_t kGadgets = 1000;
constexpr std::int32_t kMessages = 400;
constexpr std::int32_t kKinds = 8;
constexpr std::int32_t kAreas = 10;

constexpr std::int32_t kHide = 20001;
constexpr std::int32_t kShow = 20002;
constexpr std::int32_t kWakeByLabel = 40022;
constexpr std::int32_t kWakeByKind = 40023;
constexpr std::int32_t kAreaSide = 200094;

std::int32_t categoryOf(std::int32_t code) { return 1 << (code / 20000); }

enum class Shape { kAccessory, kGimmick, kWall };

class GadgetHandler {
public:
  GadgetHandler(std::int32_t index, std::uint64_t* acted)
      : shape_(index < 500 ? Shape::kAccessory : index < 900 ? Shape::kGimmick : Shape::kWall),
        label_(static_cast<std::uint32_t>(index + 1)),
        kind_(index % kKinds),
        area_(static_cast<std::uint32_t>(index % kAreas + 1)),
        acted_(acted) {}

  std::int32_t categoryMask() const {
    switch (shape_) {
      case Shape::kAccessory: return 6;
      case Shape::kGimmick: return 4;
      default: return 0x400;
    }
  }
  std::vector<std::int32_t> codes() const {
    switch (shape_) {
      case Shape::kAccessory: return {kHide, kShow, kWakeByLabel};
      case Shape::kGimmick: return {kWakeByLabel, kWakeByKind};
      default: return {kAreaSide};
    }
  }
  void subscribe() {
    subscription_ = std::make_unique<MessageSubscription>(categoryMask(),
                                                          [this](const messageData& m) { onMessage(m); });
  }

  void onMessage(const messageData& message) {
    const appendData& data = message.data;
    switch (message.code) {
      case kHide:
      case kShow:
        if (shape_ == Shape::kAccessory) ++*acted_;
        break;
      case kWakeByLabel:
        if (shape_ != Shape::kWall && data.intsA.at(0) == idToInt(label_)) ++*acted_;
        break;
      case kWakeByKind:
        if (shape_ == Shape::kGimmick && data.intsB.at(0) == kind_) ++*acted_;
        break;
      case kAreaSide:
        if (shape_ == Shape::kWall && data.intsA.at(1) == idToInt(area_)) ++*acted_;
        break;
      default:
        break;
    }
  }

private:
  Shape shape_;
  std::uint32_t label_;
  std::int32_t kind_;
  std::uint32_t area_;
  std::uint64_t* acted_;
  std::unique_ptr<MessageSubscription> subscription_;
};

struct Message {
  std::int32_t code;
  appendData data;
};

// The frame's traffic, in posting order.
std::vector<Message> frameTraffic() {
  std::vector<Message> out;
  for (std::int32_t i = 0; i < kMessages; ++i) {
    Message m{0, {}};
    const std::int32_t slot = i % 20;
    if (slot < 10) {
      m.code = kWakeByLabel;
      m.data.pushId(static_cast<std::uint32_t>((i * 7) % kGadgets + 1));
      m.data.bools.push(1);
    } else if (slot < 15) {
      m.code = kWakeByKind;
      m.data.intsB.push(i % kKinds);
      m.data.bools.push(1);
    } else if (slot < 18) {
      m.code = (i & 1) ? kHide : kShow;
    } else {
      m.code = kAreaSide;
      m.data.pushInt(0);
      m.data.pushId(static_cast<std::uint32_t>(i % kAreas + 1));
      m.data.intsB.push(1);
    }
    out.push_back(std::move(m));
  }
  return out;
}

messageData queued(const Message& m) {
  messageData message;
  message.category = categoryOf(m.code);
  message.code = m.code;
  message.target = 0;
  message.data = m.data;
  return message;
}

void BM_GadgetMessageDispatch(benchmark::State& state) {
  std::uint64_t acted = 0;
  MessageSystem* system = MessageSystem::create(nullptr);
  std::vector<std::unique_ptr<GadgetHandler>> gadgets;
  for (std::int32_t i = 0; i < kGadgets; ++i) {
    gadgets.push_back(std::make_unique<GadgetHandler>(i, &acted));
    gadgets.back()->subscribe();
  }
  system->dispatchMain(0.0f);  // the subscriptions take effect

  std::unordered_map<std::int32_t, std::vector<std::function<void(const messageData&)>>> table;
  std::unordered_map<std::int32_t, sigc::signal<void(const messageData&)>> signals;
  for (const auto& gadget : gadgets) {
    for (std::int32_t code : gadget->codes()) {
      GadgetHandler* handler = gadget.get();
      table[code].push_back([handler](const messageData& m) { handler->onMessage(m); });
      signals[code].connect(sigc::mem_fun(*handler, &GadgetHandler::onMessage));
    }
  }

  const std::vector<Message> traffic = frameTraffic();
  std::vector<messageData> queue;
  queue.reserve(kMessages);
  const auto ours = [&] {
    for (const Message& m : traffic) system->post(categoryOf(m.code), m.code, &m.data, 0, -1);
    system->dispatchMain(1.0f / 30.0f);
  };
  const auto byTable = [&] {
    for (const Message& m : traffic) queue.push_back(queued(m));
    for (const messageData& message : queue) {
      const auto found = table.find(message.code);
      if (found == table.end()) continue;
      for (const auto& handler : found->second) handler(message);
    }
    queue.clear();
  };
  const auto bySignal = [&] {
    for (const Message& m : traffic) queue.push_back(queued(m));
    for (const messageData& message : queue) {
      const auto found = signals.find(message.code);
      if (found != signals.end()) found->second.emit(message);
    }
    queue.clear();
  };

  // The three sides make the gadgets act alike.
  std::uint64_t actedBy[3] = {};
  const std::function<void()> sides[3] = {ours, byTable, bySignal};
  for (int s = 0; s < 3; ++s) {
    acted = 0;
    sides[s]();
    actedBy[s] = acted;
  }
  if (actedBy[0] == 0 || actedBy[0] != actedBy[1] || actedBy[0] != actedBy[2]) {
    char text[128];
    std::snprintf(text, sizeof text, "sides disagree: %llu, %llu, %llu", static_cast<unsigned long long>(actedBy[0]),
                  static_cast<unsigned long long>(actedBy[1]), static_cast<unsigned long long>(actedBy[2]));
    state.SkipWithError(text);
  }

  double oursSeconds = 0.0, tableSeconds = 0.0, sigcSeconds = 0.0;
  for (auto _ : state) {
    oursSeconds += ovn::bench::seconds(ours);
    tableSeconds += ovn::bench::seconds(byTable);
    sigcSeconds += ovn::bench::seconds(bySignal);
  }
  benchmark::DoNotOptimize(acted);
  const double frames = static_cast<double>(state.iterations());
  state.counters["ours_us"] = oursSeconds * 1e6 / frames;
  state.counters["table_us"] = tableSeconds * 1e6 / frames;
  state.counters["sigc_us"] = sigcSeconds * 1e6 / frames;
  state.counters["ratio_table"] = tableSeconds > 0.0 ? oursSeconds / tableSeconds : 0.0;
  state.counters["ratio_sigc"] = sigcSeconds > 0.0 ? oursSeconds / sigcSeconds : 0.0;
  gadgets.clear();
  system->destroyNow();
}
BENCHMARK(BM_GadgetMessageDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

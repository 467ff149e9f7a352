// Posting 400 messages in one frame and dispatching them to 500 handlers,
// with payloads that stay in place and with payloads that overflow.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/app/message/message_system.h"

namespace {

using vask::message::appendData;
using vask::message::MessageSystem;
using vask::message::messageData;

void BM_PostAndDispatch(benchmark::State& state) {
  const auto itemsPerList = static_cast<std::int32_t>(state.range(0));
  MessageSystem* system = MessageSystem::create(nullptr);
  std::uint64_t received = 0;
  // Handlers spread over 16 category bits, as the game's subscribers are.
  for (std::int32_t i = 0; i < 500; ++i) {
    system->subscribe(1 << (i % 16), [&received](const messageData& m) { received += m.data.intsA.size(); });
  }
  appendData data;
  for (std::int32_t i = 0; i < itemsPerList; ++i) {
    data.pushInt(i);
    data.pushFloat(static_cast<float>(i));
  }
  for (auto _ : state) {
    for (std::int32_t i = 0; i < 400; ++i) system->post(1 << (i % 16), i, &data, 0, -1);
    system->dispatchMain(1.0f / 30.0f);
  }
  benchmark::DoNotOptimize(received);
  state.SetItemsProcessed(state.iterations() * 400);
  system->destroyNow();
}
BENCHMARK(BM_PostAndDispatch)->Arg(2)->Arg(12);

}  // namespace

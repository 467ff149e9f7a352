// The special characters' path search and the territory's request queue.
// findPath / nearestArea over 20 main areas (a random graph of about four
// links an area, and the complete graph), every pair of areas, side by side
// with Boost.Graph's breadth-first search over the same links (a search
// from each area, its predecessor map walked back for each target).
// MessageAnswer::answer over 1,000 queued requests of 20 answer codes (one
// offer per code, half the requests accepted and re-queued), side by side
// with a std::unordered_multimap keyed by answer code doing the same.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/visitors.hpp>

#include <cstdint>
#include <cstdio>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/app/message/message_answer.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/database/stage_data.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"

namespace {

using vask::message::appendData;
using vask::message::messageData;
using vask::message::MessageSystem;

constexpr std::uint32_t kAreas = 20;
using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;

std::vector<std::vector<std::int32_t>> makeLinks(bool complete) {
  std::mt19937 random(7);
  std::bernoulli_distribution edge(0.2);
  std::vector<std::vector<std::int32_t>> links(kAreas);
  for (std::uint32_t i = 0; i < kAreas; ++i) {
    for (std::uint32_t j = 0; j < kAreas; ++j) {
      if (i != j && (complete || edge(random))) links[i].push_back(static_cast<std::int32_t>(j));
    }
  }
  return links;
}

void BM_FindPath(benchmark::State& state, bool complete, bool boostPeer) {
  MessageSystem* system = MessageSystem::create(nullptr);
  ovn::ErrorMessage::create();
  ovn::Timer::create(30);
  ovn::TaskBase root(nullptr, "root", 0, 0);
  const auto links = makeLinks(complete);
  vask::StageData set;
  char names[kAreas][16] = {};
  for (std::uint32_t a = 0; a < kAreas; ++a) {
    std::snprintf(names[a], sizeof names[a], "a%u", a);
    vask::AreaData& area = set.areas[a];
    area.resourceName_ = names[a];
    area.resourceId = ovn::crc32String(names[a]);
    area.areaSide_ = 2;
    std::fill(std::begin(area.neighbors), std::end(area.neighbors), -1);
    std::copy(links[a].begin(), links[a].end(), area.neighbors);
  }
  set.areaCount_ = kAreas;
  vask::TerritoryManager* territory = vask::TerritoryManager::create(&root, &set, "st001", 0, false, true, 0, 1, 1, 0);
  Graph graph(kAreas);
  for (std::uint32_t a = 0; a < kAreas; ++a) {
    for (std::int32_t b : links[a]) boost::add_edge(a, static_cast<std::uint32_t>(b), graph);
  }
  const ovn::SimpleVector<std::int32_t> none;
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (std::uint32_t from = 0; from < kAreas; ++from) {
      if (boostPeer) {
        std::vector<std::uint32_t> predecessor(kAreas, kAreas);
        predecessor[from] = from;
        boost::breadth_first_search(
            graph, from,
            boost::visitor(boost::make_bfs_visitor(boost::record_predecessors(predecessor.data(), boost::on_tree_edge()))));
        for (std::uint32_t to = 0; to < kAreas; ++to) {
          std::uint32_t hops = 0;
          for (std::uint32_t at = to; at != from && at < kAreas && hops <= kAreas; at = predecessor[at]) ++hops;
          sum += hops;
        }
      } else {
        const std::uint32_t fromId = territory->areaAt(from)->id();
        for (std::uint32_t to = 0; to < kAreas; ++to) {
          vask::TerritoryManager::AreaPath path;
          territory->findPath(fromId, territory->areaAt(to)->id(), none, path);
          sum += path.length;
        }
        sum += territory->nearestArea(fromId, 0xF0F0Fu, none) != 0 ? 1 : 0;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  root.destroyChildren();
  system->destroyNow();
  ovn::Timer::destroy();
  ovn::ErrorMessage::destroy();
}
BENCHMARK_CAPTURE(BM_FindPath, random_territory, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, random_boost_bfs, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, complete_territory, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, complete_boost_bfs, true, true)->Unit(benchmark::kMicrosecond);

constexpr std::int32_t kRequests = 1000;
constexpr std::int32_t kCodes = 20;
constexpr std::int32_t kFirstRequest = 300000;

void BM_AnswerQueue(benchmark::State& state) {
  MessageSystem* system = MessageSystem::create(nullptr);
  ovn::ErrorMessage::create();
  vask::MessageAnswer answers(1 << 15);
  for (std::int32_t c = 0; c < kCodes; ++c) answers.setDeferredReply(kFirstRequest + 2 * c, kFirstRequest + 2 * c + 1);
  // Requests with an even tag are accepted.
  answers.setReplyFilter([](std::uint32_t, const messageData& request, const appendData&) {
    return (request.data.tag & 1) == 0;
  });
  auto ask = [&answers](std::int32_t i) {
    messageData request;
    request.code = kFirstRequest + 2 * (i % kCodes);
    request.data.tag = i;
    answers.onMessage(request);
  };
  for (std::int32_t i = 0; i < kRequests; ++i) ask(i);
  const appendData offer;
  for (auto _ : state) {
    for (std::int32_t c = 0; c < kCodes; ++c) answers.answer(kFirstRequest + 2 * c + 1, offer);
    state.PauseTiming();
    system->dispatchMain(0.0f);
    for (std::int32_t i = 0; i < kRequests; i += 2) ask(i);
    state.ResumeTiming();
  }
  system->destroyNow();
  ovn::ErrorMessage::destroy();
}
BENCHMARK(BM_AnswerQueue)->Unit(benchmark::kMicrosecond);

void BM_AnswerQueueMultimap(benchmark::State& state) {
  std::unordered_multimap<std::int32_t, messageData> pending;
  auto ask = [&pending](std::int32_t i) {
    messageData request;
    request.code = kFirstRequest + 2 * (i % kCodes);
    request.data.tag = i;
    pending.emplace(request.code + 1, request);
  };
  for (std::int32_t i = 0; i < kRequests; ++i) ask(i);
  std::vector<messageData> sent;
  for (auto _ : state) {
    for (std::int32_t c = 0; c < kCodes; ++c) {
      auto [first, last] = pending.equal_range(kFirstRequest + 2 * c + 1);
      for (auto it = first; it != last;) {
        if ((it->second.data.tag & 1) == 0) {
          sent.push_back(it->second);
          it = pending.erase(it);
        } else {
          ++it;
        }
      }
    }
    state.PauseTiming();
    sent.clear();
    for (std::int32_t i = 0; i < kRequests; i += 2) ask(i);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AnswerQueueMultimap)->Unit(benchmark::kMicrosecond);

}  // namespace

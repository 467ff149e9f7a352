// The special characters' path search and the territory's request queue,
// each beside its peer in one loop (CPU time of this thread; the counter
// ours/peer is their ratio):
// - findPath over every pair of 20 main areas and nearestArea from each (a
//   random graph of about four links an area, and the complete graph),
//   beside Boost.Graph's breadth-first search over the same links (a search
//   from each area, its predecessor map walked back for each target, and
//   the nearest of the same candidates taken from its distances);
// - MessageAnswer::answer over 1,000 queued requests of 20 answer codes
//   (one offer per code, half the requests accepted, then queued again
//   outside the clock), beside a std::unordered_multimap keyed by answer
//   code doing the same.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/visitors.hpp>

#include <cstdint>
#include <cstdio>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench/side_by_side.h"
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

// The count doubles as the "no area" value in the breadth-first peer, as valid indices end at 19.
constexpr std::uint32_t kAreas = 20;
using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;

// Links are directed and listed in ascending order. The fixed seed repeats the same graph from run
// to run; 19 possible targets at 0.2 give 3.8 links an area on average, and the complete graph has
// all 19.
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

void BM_FindPath(benchmark::State& state, bool complete) {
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
    // The copy has no bound of its own: in the complete graph it writes 19 entries, so `neighbors`
    // must have room for kAreas - 1. The -1 filled in before marks the unused places.
    std::copy(links[a].begin(), links[a].end(), area.neighbors);
  }
  set.areaCount_ = kAreas;
  vask::TerritoryManager* territory = vask::TerritoryManager::create(&root, &set, "st001", 0, false, true, 0, 1, 1, 0);
  Graph graph(kAreas);
  for (std::uint32_t a = 0; a < kAreas; ++a) {
    // Edges are added in the order of the same link lists, so both searches walk identical graphs.
    for (std::int32_t b : links[a]) boost::add_edge(a, static_cast<std::uint32_t>(b), graph);
  }
  const ovn::SimpleVector<std::int32_t> none;
  std::int64_t sum = 0;
  // One bit an area index: 0 to 3, 8 to 11 and 16 to 19, so 12 of the 20 areas are candidates.
  constexpr std::uint32_t kCandidates = 0xF0F0Fu;
  // Makes 400 path queries, including each area to itself, and 20 nearest queries. Adding the
  // results to `sum` keeps the calls from being optimised away.
  const auto ours = [&] {
    for (std::uint32_t from = 0; from < kAreas; ++from) {
      const std::uint32_t fromId = territory->areaAt(from)->id();
      for (std::uint32_t to = 0; to < kAreas; ++to) {
        vask::TerritoryManager::AreaPath path;
        territory->findPath(fromId, territory->areaAt(to)->id(), none, path);
        sum += path.length;
      }
      sum += territory->nearestArea(fromId, kCandidates, none) != 0 ? 1 : 0;
    }
  };
  std::vector<std::uint32_t> predecessor(kAreas);
  // One search from an area serves all 20 targets, so the peer runs 20 searches where the other
  // side answers 400 separate queries.
  const auto peer = [&] {
    for (std::uint32_t from = 0; from < kAreas; ++from) {
      // kAreas marks an area as unreached; the search overwrites it on tree edges. The source gets
      // itself, as no tree edge leads to it.
      std::fill(predecessor.begin(), predecessor.end(), kAreas);
      predecessor[from] = from;
      boost::breadth_first_search(
          graph, from,
          boost::visitor(boost::make_bfs_visitor(boost::record_predecessors(predecessor.data(), boost::on_tree_edge()))));
      std::uint32_t nearest = kAreas;
      std::uint32_t nearestHops = kAreas + 1;
      for (std::uint32_t to = 0; to < kAreas; ++to) {
        std::uint32_t hops = 0;
        // The bound on `at` is tested before it is used as an index. An unreached target still
        // counts one hop before the walk meets kAreas.
        for (std::uint32_t at = to; at != from && at < kAreas && hops <= kAreas; at = predecessor[at]) ++hops;
        sum += hops;
        // The predecessor test is what tells an unreached target from a direct neighbour, as both
        // have one hop. A source that is itself a candidate wins with 0 hops, and on a tie the
        // lower index stays.
        if ((kCandidates >> to & 1) != 0 && predecessor[to] < kAreas && hops < nearestHops) {
          nearest = to;
          nearestHops = hops;
        }
      }
      sum += nearest != kAreas ? 1 : 0;
    }
  };
  ovn::bench::sideBySide(state, 1, ours, peer);
  benchmark::DoNotOptimize(sum);
  root.destroyChildren();
  system->destroyNow();
  ovn::Timer::destroy();
  ovn::ErrorMessage::destroy();
}
BENCHMARK_CAPTURE(BM_FindPath, random, false)->Unit(benchmark::kMicrosecond);
// Here every other area is one hop away, so the cost lies in scanning 380 links rather than in
// following long paths.
BENCHMARK_CAPTURE(BM_FindPath, complete, true)->Unit(benchmark::kMicrosecond);

constexpr std::int32_t kRequests = 1000;
constexpr std::int32_t kCodes = 20;
// Requests take even codes and their answers the odd code after: request 300006 is answered by
// 300007. The 20 pairs fill 300000 to 300039 without overlap.
constexpr std::int32_t kFirstRequest = 300000;

void BM_AnswerQueue(benchmark::State& state) {
  MessageSystem* system = MessageSystem::create(nullptr);
  ovn::ErrorMessage::create();
  vask::MessageAnswer answers(1 << 15);
  for (std::int32_t c = 0; c < kCodes; ++c) answers.setDeferredReply(kFirstRequest + 2 * c, kFirstRequest + 2 * c + 1);
  // Requests with an even tag are accepted.
  answers.setReplyFilter([](std::uint32_t, const messageData& request, const appendData&) {
    // The number of codes is even, so a tag and its code index share parity: all 50 requests of
    // codes 0, 2, 4 and so on are accepted, and none of the others.
    return (request.data.tag & 1) == 0;
  });
  auto ask = [&answers](std::int32_t i) {
    messageData request;
    request.code = kFirstRequest + 2 * (i % kCodes);
    request.data.tag = i;
    answers.onMessage(request);
  };
  std::unordered_multimap<std::int32_t, messageData> pending;
  auto askPeer = [&pending](std::int32_t i) {
    messageData request;
    request.code = kFirstRequest + 2 * (i % kCodes);
    request.data.tag = i;
    // Keyed by the answer code, so that an offer finds its requests in one lookup.
    pending.emplace(request.code + 1, request);
  };
  for (std::int32_t i = 0; i < kRequests; ++i) {
    ask(i);
    askPeer(i);
  }
  const appendData offer;
  std::vector<messageData> sent;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::seconds([&] {
      for (std::int32_t c = 0; c < kCodes; ++c) answers.answer(kFirstRequest + 2 * c + 1, offer);
    });
    // Run outside the clock, so that whatever answering left in the message system does not pile
    // up from pass to pass.
    system->dispatchMain(0.0f);
    // Puts back exactly the accepted tags, so each pass starts with 1,000 requests again. This
    // step and the one for the peer must follow the filter if its rule changes.
    for (std::int32_t i = 0; i < kRequests; i += 2) ask(i);
    seconds[1] += ovn::bench::seconds([&] {
      for (std::int32_t c = 0; c < kCodes; ++c) {
        auto [first, last] = pending.equal_range(kFirstRequest + 2 * c + 1);
        for (auto it = first; it != last;) {
          if ((it->second.data.tag & 1) == 0) {
            sent.push_back(it->second);
            // Erasing invalidates just the erased element's iterator, so `last` stays valid and
            // the walk goes on from the returned one.
            it = pending.erase(it);
          } else {
            ++it;
          }
        }
      }
    });
    // Clearing keeps the vector's capacity, so later passes do not pay for its growth.
    sent.clear();
    for (std::int32_t i = 0; i < kRequests; i += 2) askPeer(i);
  }
  const double total = static_cast<double>(state.iterations());
  // A pass is 20 offers over the full queue, not a single request.
  state.counters["us per pass"] = seconds[0] * 1e6 / total;
  state.counters["peer us per pass"] = seconds[1] * 1e6 / total;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  system->destroyNow();
  ovn::ErrorMessage::destroy();
}
BENCHMARK(BM_AnswerQueue)->Unit(benchmark::kMicrosecond);

}  // namespace

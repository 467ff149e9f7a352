// The hero's message handler against a std::unordered_map from code to
// handler: 8 heroes, 400 messages a frame, each delivered to every hero (the
// heroes' mask 0x701 takes them all). Our side hands each message to
// Hero::onMessage with the hero as its context, as the message system's
// delivery does; the peer looks the code up in the map and calls a handler
// that does the same work on the same hero. The mix: flag toggles for the
// hero or another one, the AI's resume, the start-ready release and codes
// no hero answers. CPU time of the calling thread; the counters give the
// time per frame of both sides and their ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/app/message/message_data.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"

namespace {

using vask::Hero;
using vask::message::messageData;

constexpr int kHeroes = 8;
constexpr int kMessagesPerFrame = 400;
constexpr std::int32_t kCodes[] = {180078, 180079, 180112, 180116, 180117, 4, 180058, 999999};
constexpr int kCodeCount = sizeof kCodes / sizeof kCodes[0];

struct Scene {
  Scene() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    for (int i = 0; i < kHeroes; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "HERO%d", i);
      auto* hero = new ("Hero") Hero(root, name, 0, 0, 1, vask::SpawnDescription{});
      hero->setActive(true);
      heroes.push_back(hero);
    }
    // Every message names one of the heroes (or none, for every eighth).
    for (int i = 0; i < kMessagesPerFrame; ++i) {
      messageData m;
      m.category = 0x200;
      m.code = kCodes[i % kCodeCount];
      const int who = (i * 7) % (kHeroes + 1);
      m.data.pushInt(who < kHeroes ? vask::message::idToInt(heroes[static_cast<std::size_t>(who)]->getNameHash()) : 0);
      m.data.pushBool((i & 1) != 0);
      frame.push_back(m);
    }
  }
  ~Scene() { root->destroyNow(); }
  ovn::TaskBase* root = nullptr;
  std::vector<Hero*> heroes;
  std::vector<messageData> frame;
};

using Handler = void (*)(Hero& hero, const messageData& m);

bool addressed(const Hero& hero, const messageData& m) {
  return vask::message::intToId(m.data.intsA.at(0)) == hero.getNameHash();
}

void toggle5(Hero& hero, std::uint32_t bit, bool on) {
  if (on) {
    hero.addFlags5(bit);
  } else {
    hero.removeFlags5(bit);
  }
}

std::unordered_map<std::int32_t, Handler> makePeer() {
  std::unordered_map<std::int32_t, Handler> map;
  map[180078] = [](Hero& h, const messageData& m) {
    if (addressed(h, m)) h.addFlags5(0x1000);
  };
  map[180079] = [](Hero& h, const messageData& m) {
    if (addressed(h, m)) h.removeFlags5(0x1000);
  };
  map[180112] = [](Hero& h, const messageData& m) {
    if (addressed(h, m)) toggle5(h, 0x4000000, m.data.bools.at(0) != 0);
  };
  map[180116] = [](Hero& h, const messageData& m) {
    if (addressed(h, m)) h.addFlags5(0x20000000);
  };
  map[180117] = [](Hero& h, const messageData& m) {
    if (addressed(h, m)) h.removeFlags5(0x20000000);
  };
  map[4] = [](Hero& h, const messageData&) {
    if (h.getFlags4() & 0x1) {
      h.removeFlags4(0x1);
      h.changeController(vask::CON_AI);
    }
  };
  map[180058] = [](Hero& h, const messageData& m) {
    if (m.data.bools.at(0) != 0) {
      h.removeActorFlags(vask::ActorBase::kActorInputBlocked);
    } else {
      h.addActorFlags(vask::ActorBase::kActorInputBlocked);
    }
  };
  return map;
}

void BM_HeroMessages(benchmark::State& state) {
  Scene scene;
  const std::unordered_map<std::int32_t, Handler> peer = makePeer();
  constexpr int kCalls = 20;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::perCall(kCalls, [&] {
      for (messageData& m : scene.frame) {
        for (Hero* hero : scene.heroes) {
          m.context = hero;
          Hero::onMessage(&m);
        }
      }
    });
    seconds[1] += ovn::bench::perCall(kCalls, [&] {
      for (const messageData& m : scene.frame) {
        for (Hero* hero : scene.heroes) {
          const auto found = peer.find(m.code);
          if (found != peer.end()) found->second(*hero, m);
        }
      }
    });
    benchmark::DoNotOptimize(scene.heroes.data());
  }
  const auto total = static_cast<double>(state.iterations());
  state.counters["us per frame"] = seconds[0] * 1e6 / total;
  state.counters["map us per frame"] = seconds[1] * 1e6 / total;
  state.counters["ours/map"] = seconds[0] / seconds[1];
  state.SetItemsProcessed(state.iterations() * kMessagesPerFrame * kHeroes);
}
BENCHMARK(BM_HeroMessages);

}  // namespace

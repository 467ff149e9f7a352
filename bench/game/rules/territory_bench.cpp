// A frame of the territory: 20 main areas of 32 special characters each (16
// a camp, all present), every area fighting; each frame the areas run their
// fight, camp strengths and camp check, one character event (200097) goes
// to every character of every area, and what the frame posted is delivered
// to the territory's handlers. Side by side with the same work over plain
// std::vector records: the same fight (leader, opponents, a hit a second on
// the first fitting opponent), the same strengths and counts, the same
// event fan-out, and the statuses queued and delivered to every area. The
// benchmark reports microseconds a frame for each and ours over the plain
// records ("ratio").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/database/stage_data.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"

namespace {

using vask::message::appendData;
using vask::message::messageData;
using vask::message::MessageSystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kAreas = 20;
constexpr std::uint32_t kCharas = 32;
constexpr float kFrame = 1.0f / 30.0f;

// A character as plain data.
struct PlainChara {
  std::uint32_t id = 0;
  std::int32_t camp = 1;
  std::int32_t kind = 0;
  std::int32_t mode = 4;
  float hp = 1.0f;
  float decayTarget = 0.5f;
  float floor = 0.0f;
  std::int32_t defeatMode = 0;
  bool present = true;
  bool held = false;
  bool floorHandled = false;
  bool reportsVisibility = false;
  std::uint8_t visibility = 0;
  std::uint8_t visibilitySent = 0;
  // A negative mode or a hold takes a character out of the fight, the strengths and the counts;
  // callers test `present` separately.
  bool able() const { return mode >= 0 && !held; }
};

struct PlainArea {
  std::uint32_t id = 0;
  std::int32_t owner = 1;
  std::vector<PlainChara> charas;
  // Both strengths start at 0, so the first frame sees a change for each camp with hit points and
  // queues its status.
  float ownerStrength = 0.0f;
  float opponentStrength = 0.0f;
  std::uint32_t leaderId = 0;
  float fightTimer = 0.0f;
  float fightDamage = 0.0f;
  std::uint32_t lastHit = 0;
  std::int32_t heard = 0;

  // The mean hp of the camp's able, present characters, or 0 when there are none, which also
  // avoids a division by zero. With 15 characters at 1.0 and one at 0.5 it gives 15.5 / 16 =
  // 0.96875.
  float strength(std::int32_t camp) const {
    float sum = 0.0f;
    std::int32_t n = 0;
    for (const PlainChara& c : charas) {
      if (c.camp == camp && c.able() && c.present) {
        sum += c.hp;
        ++n;
      }
    }
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
  }
  std::int32_t count(std::int32_t camp) const {
    std::int32_t n = 0;
    for (const PlainChara& c : charas) n += c.camp == camp && c.present && c.able() ? 1 : 0;
    return n;
  }
};

struct PlainWorld {
  std::vector<PlainArea> areas;
  std::vector<messageData> queue;

  // Reads the strengths from the area, so the caller stores the new value first. In frame(), kind
  // 11 therefore goes out with the opponents' strength of the frame before, and kind 12 with both
  // new.
  void status(const PlainArea& area, std::int32_t kind) {
    messageData m;
    m.code = 200094;
    m.data.pushInt(kind);
    m.data.pushInt(static_cast<std::int32_t>(area.id));
    m.data.pushFloat(area.ownerStrength);
    m.data.pushFloat(area.opponentStrength);
    queue.push_back(m);
  }

  // Runs one area's fight: picks a leader, sets the damage of a hit, and once the timer runs out
  // hits at most one opponent, however large dt is.
  void fight(PlainArea& area, float dt) {
    PlainChara* leader = nullptr;
    for (PlainChara& c : area.charas) {
      // The comparison is strict, so among equal modes the first character in the list leads.
      if (c.present && c.able() && (!leader || c.mode > leader->mode)) leader = &c;
    }
    if (!leader) return;
    float sum = 0.0f;
    for (const PlainChara& c : area.charas) sum += c.present && c.camp != leader->camp && c.able() ? c.hp : 0.0f;
    // The damage is fixed when a leader takes over and kept while that leader stays, although the
    // opponents lose hp meanwhile. Sixteen opponents at 1.0 give 16 / 30, about 0.533 a hit. A
    // damage of 0 is worked out again every frame, so opponents who turn up later still count.
    if (leader->id != area.leaderId || area.fightDamage == 0.0f) {
      area.leaderId = leader->id;
      area.fightDamage = sum / 30.0f;
    }
    area.fightTimer -= dt;
    if (area.fightTimer >= 0.0f) return;
    // Adding a second rather than resetting keeps the overshoot. The timer starts at 0, so the
    // first frame hits at once and leaves about 0.967; the next hit comes some 30 frames later.
    area.fightTimer += 1.0f;
    const std::size_t n = area.charas.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // The search resumes behind the last character hit, so hits go round the opponents. It
      // starts at the front if that one was last in the list or is not found.
      if (area.charas[i].id == area.lastHit) start = i + 1 < n ? i + 1 : 0;
    }
    // Kinds are tried in this order, each over the whole list. An opponent whose hp above its
    // decay target exceeds the damage is taken whatever its kind; the others must match. Here 1.0
    // - 0.5 is below 0.533 and every kind is 0, so the first three passes pick nobody and the
    // fourth finds the target.
    for (const std::int32_t preferred : {3, 4, 1, 0}) {
      for (std::size_t k = 0; k < n; ++k) {
        PlainChara& t = area.charas[(start + k) % n];
        if (!t.able() || !t.present || t.camp == leader->camp) continue;
        if (t.hp - t.decayTarget <= area.fightDamage && t.kind != preferred) continue;
        // Hp stops at the decay target: 1.0 - 0.533 would be 0.467 and becomes 0.5. A character
        // already there loses nothing but is still recorded as hit, so the rotation moves on.
        if (t.hp > t.decayTarget) t.hp = std::max(t.hp - area.fightDamage, t.decayTarget);
        area.lastHit = t.id;
        return;
      }
    }
  }

  // Fights come before strengths, so a hit shows in the same frame's statuses. Delivery waits
  // until every area has run, and nothing may be queued during it, since growing the vector would
  // invalidate the loop.
  void frame(float dt, const messageData& event) {
    for (PlainArea& area : areas) {
      fight(area, dt);
      // The characters' own checks: visibility and floor.
      for (PlainChara& c : area.charas) {
        // The characters built below keep reportsVisibility false and defeatMode 0, so these
        // checks cost their tests and change nothing.
        if (c.reportsVisibility && c.visibility != c.visibilitySent) c.visibilitySent = c.visibility;
        if (c.present && !c.floorHandled && (c.defeatMode == 1 || c.defeatMode == 2) && c.hp <= c.floor) {
          c.floorHandled = true;
        }
      }
      const float mine = area.strength(area.owner);
      // An exact comparison is enough: unchanged hp values summed in the same order give the same
      // float, so a quiet area queues no status.
      if (mine != area.ownerStrength) {
        area.ownerStrength = mine;
        status(area, 11);
      }
      const float theirs = area.strength(area.owner == 1 ? 2 : 1);
      if (theirs != area.opponentStrength) {
        area.opponentStrength = theirs;
        status(area, 12);
      }
      area.heard += area.count(1) - area.count(2);
    }
    queue.push_back(event);
    for (const messageData& m : queue) {
      for (PlainArea& area : areas) {
        // Index 3 is the character id in the event's payload. Every message is compared with all
        // 640 characters, and the matches go into `heard` so that the work has a result.
        for (const PlainChara& c : area.charas) area.heard += c.id == static_cast<std::uint32_t>(m.data.intsA.at(3));
      }
    }
    queue.clear();
  }
};

void BM_TerritoryFrame(benchmark::State& state) {
  MessageSystem* system = MessageSystem::create(nullptr);
  ovn::ErrorMessage::create();
  ovn::Timer::create(30);
  ovn::TaskBase root(nullptr, "root", 0, 0);

  vask::StageData set;
  char names[kAreas][16] = {};
  PlainWorld plain;
  for (std::uint32_t a = 0; a < kAreas; ++a) {
    std::snprintf(names[a], sizeof names[a], "a%u", a);
    vask::AreaData& area = set.areas[a];
    area.resourceName_ = names[a];
    area.resourceId = ovn::crc32String(names[a]);
    // Sides alternate 1, 2, 1, 2, and the single link leads to the next index, with area 19
    // leading back to 0, so every area borders one of the other side.
    area.areaSide_ = static_cast<std::int32_t>(a % 2 + 1);
    area.areaChangeableSideFlag_ = true;
    std::fill(std::begin(area.neighbors), std::end(area.neighbors), -1);
    area.neighbors[0] = static_cast<std::int32_t>((a + 1) % kAreas);
    PlainArea plainArea;
    plainArea.id = area.resourceId;
    plainArea.owner = area.areaSide_;
    plain.areas.push_back(plainArea);
  }
  set.areaCount_ = kAreas;
  vask::TerritoryManager* territory = vask::TerritoryManager::create(&root, &set, "st001", 0, false, true, 0, 1, 1, 0);
  for (std::uint32_t a = 0; a < kAreas; ++a) {
    for (std::uint32_t c = 0; c < kCharas; ++c) {
      char name[32];
      std::snprintf(name, sizeof name, "c%u_%u", a, c);
      auto* chara = new ("SpCharaInfo") vask::SpCharaInfo(name);
      chara->setup(name, static_cast<std::int32_t>(c % 30 + 1), static_cast<std::int32_t>(c % 2 + 1), false, 0.0f);
      chara->aliveCount = 1;
      chara->decayTarget = 0.5f;
      territory->areaAt(a)->addCharacter(chara);
      // Id, camp and mode are copied after setup(), so both sides start from the same values; the
      // decay target set above equals the plain record's default.
      PlainChara plainChara;
      plainChara.id = chara->charaId;
      plainChara.camp = chara->camp;
      plainChara.mode = chara->behaviour.mode;
      plain.areas[a].charas.push_back(plainChara);
    }
  }
  // Messages are dispatched before the tasks run, so an event posted just before run(1) goes out
  // ahead of the areas' own work.
  auto run = [&](std::int32_t frames) {
    for (std::int32_t f = 0; f < frames; ++f) {
      ovn::Timer::getInstance()->scaledDelta_ = kFrame;
      system->dispatchMain(kFrame);
      root.queryChildren();
      root.updatePauseFlags(false);
      ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, kFrame);
    }
  };
  run(4);  // prepared and started
  // There is no return here: the benchmark loop is then skipped, but the teardown at the end still
  // has to run.
  if (!territory->isStarted()) state.SkipWithError("the territory did not start");

  appendData event;
  event.pushInt(22);
  event.pushInt(static_cast<std::int32_t>(set.areas[3].resourceId));
  event.pushInt(3);
  // The fourth integer, which the plain side reads as index 3, names character 5 of area 3. Both
  // sides get this same payload.
  event.pushInt(static_cast<std::int32_t>(ovn::crc32String("c3_5")));
  messageData plainEvent;
  plainEvent.code = 200097;
  plainEvent.data = event;

  double ours = 0.0, vectors = 0.0;
  auto timed = [](double& total, auto&& body) {
    const Clock::time_point begin = Clock::now();
    body();
    total += std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
  };
  // Both sides are timed within each iteration, so a drift in the machine's speed falls on both.
  // The library's own time covers the two together; the counters separate them.
  for (auto _ : state) {
    timed(ours, [&] {
      system->post(1024, 200097, &event, 0, -1);
      run(1);
    });
    timed(vectors, [&] { plain.frame(kFrame, plainEvent); });
  }
  std::int64_t heard = 0;
  for (const PlainArea& area : plain.areas) heard += area.heard;
  benchmark::DoNotOptimize(heard);
  const auto n = static_cast<double>(state.iterations());
  state.counters["territory_us"] = ours / n;
  state.counters["vectors_us"] = vectors / n;
  state.counters["ratio"] = vectors > 0.0 ? ours / vectors : 0.0;
  // The territory was created under root, so it is destroyed while the message system, timer and
  // error message still exist.
  root.destroyChildren();
  system->destroyNow();
  ovn::Timer::destroy();
  ovn::ErrorMessage::destroy();
}
BENCHMARK(BM_TerritoryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The effect manager's hot paths beside the structures one might use
// instead:
// - control calls by (owner, id) over 768 pending requests and 2,048 live
//   emitters (192 owners with 4 ids each): a speed, a colour and a soft stop
//   per key, beside a std::unordered_multimap index from the key to the
//   same records;
// - filling the emitter pool through EffectEmitterSystem::startEffect (2,048
//   starts, then all finished and retired), beside two pools of
//   emitter-sized nodes appended with a tail pointer and unlinked: one that
//   writes each node's starting state, a copy of the lines a start writes
//   taken from an emitter our start made (the least a pool does to start an
//   emitter: ours/tail), and one that only links the nodes (ours/bare, the
//   pool management alone);
// - reading a package text of 64 nodes (EfpPackage::update, its pull
//   reading by position) beside pugixml's and tinyxml2's parse and walk of
//   the same values.
// The ratio benchmarks report ours / peer (below 1: ours is faster).

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/load/loader.h"
#include "engine/core/text_parse.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_package.h"
#include "platform/file/file.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/effect_package_files.h"

namespace {

constexpr std::int32_t kOwners = 192;
constexpr std::int32_t kIds = 4;

// ---- Control calls by key ----

// The application's manager holding 768 requests and 2,048 emitters of
// kOwners x kIds keys.
class Keyed {
public:
  Keyed() {
    ovn::Loader::create();
    ovn::EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
    ovn::test::addNodeEffectFile("spark.eff", ovn::test::playableEffect().bytes());
    ovn::test::EfpPackageWriter writer;
    writer.nodes.resize(1);
    writer.nodes[0].startFrame = 1000;
    ovn::test::addPackageFile("bench/p.efp", writer);
    ovn::EffectManager::create(1024, 4096, 384, false);
    effects_ = ovn::EffectManager::getInstance();
    package_.load("bench/p.efp");
    effect_.load(ovn::test::nodeEffectPath("spark.eff").c_str());
    while (package_.isLoading() || effect_.isLoading()) ovn::Loader::getInstance()->update();
    for (std::int32_t i = 0; i < 768; ++i) {
      effects_->play(&package_, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, owner(i / kIds % kOwners),
                     i % kIds, 0, -1, -1);
    }
    for (std::int32_t i = 0; i < 2048; ++i) {
      effects_->playEffect(&effect_, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, owner(i / kIds % kOwners),
                           i % kIds, 0, 0, -1);
    }
  }
  ~Keyed() {
    package_.release();
    effect_.release();
    ovn::EffectManager::destroyInstance();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  static const void* owner(std::int32_t i) { return owners_ + i; }
  // Three control calls per key.
  std::int64_t pass(float speed) {
    const float color[4] = {speed, 1.0f, 1.0f, 1.0f};
    for (std::int32_t o = 0; o < kOwners; ++o) {
      for (std::int32_t id = 0; id < kIds; ++id) {
        effects_->setSpeed(owner(o), id, speed);
        effects_->setColor(owner(o), id, color);
        effects_->stop(owner(o), id, true);
      }
    }
    return kOwners * kIds;
  }

private:
  static inline char owners_[kOwners] = {};
  ovn::EffectManager* effects_ = nullptr;
  ovn::EfpHandle package_;
  ovn::EffectHandle effect_;
};

// The same records found through a hash index of their keys.
class Indexed {
public:
  struct Record {
    const void* owner;
    std::int32_t id;
    float speed;
    float color[4];
    bool stopping;
  };
  Indexed() {
    requests_.resize(768);
    emitters_.resize(2048);
    for (std::int32_t i = 0; i < 768; ++i) {
      requests_[i] = {Keyed::owner(i / kIds % kOwners), i % kIds, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false};
      requestIndex_.emplace(key(requests_[i].owner, requests_[i].id), &requests_[i]);
    }
    for (std::int32_t i = 0; i < 2048; ++i) {
      emitters_[i] = {Keyed::owner(i / kIds % kOwners), i % kIds, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false};
      emitterIndex_.emplace(key(emitters_[i].owner, emitters_[i].id), &emitters_[i]);
    }
  }
  std::int64_t pass(float speed) {
    for (std::int32_t o = 0; o < kOwners; ++o) {
      for (std::int32_t id = 0; id < kIds; ++id) {
        const std::uint64_t k = key(Keyed::owner(o), id);
        const float color[4] = {speed, 1.0f, 1.0f, 1.0f};
        for (auto [it, end] = requestIndex_.equal_range(k); it != end; ++it) it->second->speed = speed;
        for (auto [it, end] = emitterIndex_.equal_range(k); it != end; ++it) it->second->speed = speed;
        for (auto [it, end] = requestIndex_.equal_range(k); it != end; ++it) std::copy_n(color, 4, it->second->color);
        for (auto [it, end] = emitterIndex_.equal_range(k); it != end; ++it) std::copy_n(color, 4, it->second->color);
        for (auto [it, end] = requestIndex_.equal_range(k); it != end; ++it) it->second->stopping = true;
        for (auto [it, end] = emitterIndex_.equal_range(k); it != end; ++it) it->second->stopping = true;
      }
    }
    return kOwners * kIds;
  }

private:
  static std::uint64_t key(const void* owner, std::int32_t id) {
    return reinterpret_cast<std::uintptr_t>(owner) * 8 + static_cast<std::uint32_t>(id);
  }
  std::vector<Record> requests_;
  std::vector<Record> emitters_;
  std::unordered_multimap<std::uint64_t, Record*> requestIndex_;
  std::unordered_multimap<std::uint64_t, Record*> emitterIndex_;
};

void BM_KeyedCallsOurs(benchmark::State& state) {
  Keyed ours;
  float speed = 1.0f;
  for (auto _ : state) benchmark::DoNotOptimize(ours.pass(speed += 1.0f));
  state.SetItemsProcessed(state.iterations() * kOwners * kIds);
}
void BM_KeyedCallsHashIndex(benchmark::State& state) {
  Indexed peer;
  float speed = 1.0f;
  for (auto _ : state) benchmark::DoNotOptimize(peer.pass(speed += 1.0f));
  state.SetItemsProcessed(state.iterations() * kOwners * kIds);
}
BENCHMARK(BM_KeyedCallsOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyedCallsHashIndex)->Unit(benchmark::kMicrosecond);

void KeyedCallsRatio(benchmark::State& state) {
  Keyed ours;
  Indexed peer;
  double oursTime = 0, peerTime = 0;
  for (auto _ : state) {
    oursTime += ovn::bench::perCall(5, [&] { ours.pass(2.0f); });
    peerTime += ovn::bench::perCall(5, [&] { peer.pass(2.0f); });
  }
  state.counters["ours/index"] = oursTime / peerTime;
}
BENCHMARK(KeyedCallsRatio);

// ---- Filling the emitter pool ----

class Filling {
public:
  Filling() {
    ovn::test::EffectFileWriter w = ovn::test::playableEffect();
    bytes_ = w.bytes();
    ovn::buildEffectData(bytes_.data(), bytes_.size(), effect_, "bench.eff");
    ovn::EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
    system_.initPools(2048, 64, false);
  }
  ~Filling() {
    system_.freePools();
    ovn::releaseEffectData(effect_);
  }
  // 2,048 starts into an empty pool, then everything retired. The retire
  // pass counts the emitters it walked, so it leaves the full-pool flag set
  // (starts the frame after a full pool are refused): an empty pass clears
  // it, so that every round makes all its starts. Returns the starts made.
  std::int64_t fill() {
    std::int64_t made = 0;
    for (int i = 0; i < 2048; ++i) {
      made += system_.startEffect(&effect_, 0, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1) != 0;
    }
    system_.finishAll();
    system_.retireAndCount();
    system_.retireAndCount();
    return made;
  }

  // A copy of the first emitter a start makes (its pool is empty again).
  const ovn::EffectEmitter* startedEmitter() {
    system_.startEffect(&effect_, 0, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1);
    std::memcpy(started_, static_cast<const void*>(system_.liveEmitters()), sizeof started_);
    system_.finishAll();
    system_.retireAndCount();
    system_.retireAndCount();
    return reinterpret_cast<const ovn::EffectEmitter*>(started_);
  }

private:
  std::vector<std::uint8_t> bytes_;
  ovn::EffectData effect_;
  ovn::EffectEmitterSystem system_;
  alignas(ovn::EffectEmitter) unsigned char started_[sizeof(ovn::EffectEmitter)] = {};
};

// Emitter-sized nodes appended with a tail pointer, then unlinked. With a
// starting state, each node is first written with it: the bytes a start
// writes (the emitter's lines before its draw copy), links aside, as a start
// of the same record left them. Without one, a node gets its links and one
// byte.
class TailFilling {
public:
  static constexpr std::size_t kStartBytes = offsetof(ovn::EffectEmitter, drawCopy);
  struct alignas(ovn::EffectEmitter) Node {
    Node* previous = nullptr;
    Node* next = nullptr;
    unsigned char body[sizeof(ovn::EffectEmitter) - 2 * sizeof(void*)] = {};
  };
  static_assert(sizeof(Node) == sizeof(ovn::EffectEmitter));
  // start: an emitter a start made, whose starting state each node takes;
  // null for the bare links.
  explicit TailFilling(const ovn::EffectEmitter* start) : nodes_(2048), writesState_(start != nullptr) {
    if (start) std::memcpy(state_, reinterpret_cast<const unsigned char*>(start) + 2 * sizeof(void*), sizeof state_);
  }
  std::int64_t fill() {
    Node* head = nullptr;
    Node* tail = nullptr;
    for (Node& n : nodes_) {
      if (writesState_) {
        std::memcpy(n.body, state_, sizeof state_);
      } else {
        n.body[0] = 1;
      }
      n.previous = tail;
      n.next = nullptr;
      (tail ? tail->next : head) = &n;
      tail = &n;
    }
    for (Node* n = head; n;) {
      Node* next = n->next;
      n->previous = n->next = nullptr;
      n = next;
    }
    benchmark::DoNotOptimize(head);
    return 2048;
  }

private:
  std::vector<Node> nodes_;
  bool writesState_;
  unsigned char state_[kStartBytes - 2 * sizeof(void*)] = {};
};

void BM_FillOurs(benchmark::State& state) {
  Filling ours;
  for (auto _ : state) benchmark::DoNotOptimize(ours.fill());
  state.SetItemsProcessed(state.iterations() * 2048);
}
void BM_FillTailPointer(benchmark::State& state) {
  Filling ours;
  TailFilling peer(ours.startedEmitter());
  for (auto _ : state) benchmark::DoNotOptimize(peer.fill());
  state.SetItemsProcessed(state.iterations() * 2048);
}
void BM_FillBareLinks(benchmark::State& state) {
  TailFilling peer(nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(peer.fill());
  state.SetItemsProcessed(state.iterations() * 2048);
}
BENCHMARK(BM_FillOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillTailPointer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillBareLinks)->Unit(benchmark::kMicrosecond);

// ours/tail: against the nodes that take the starting state; ours/bare:
// against the bare links.
void FillRatio(benchmark::State& state) {
  Filling ours;
  TailFilling tail(ours.startedEmitter());
  TailFilling bare(nullptr);
  double oursTime = 0, tailTime = 0, bareTime = 0;
  for (auto _ : state) {
    oursTime += ovn::bench::perCall(5, [&] { benchmark::DoNotOptimize(ours.fill()); });
    tailTime += ovn::bench::perCall(5, [&] { benchmark::DoNotOptimize(tail.fill()); });
    bareTime += ovn::bench::perCall(5, [&] { benchmark::DoNotOptimize(bare.fill()); });
  }
  state.counters["ours/tail"] = oursTime / tailTime;
  state.counters["ours/bare"] = oursTime / bareTime;
}
BENCHMARK(FillRatio);

// ---- Reading a package ----

const std::string& packageText() {
  static const std::string text = [] {
    ovn::test::EfpPackageWriter w;
    w.loop = true;
    w.loopStart = 0;
    w.loopEnd = 120;
    for (int i = 0; i < 64; ++i) {
      ovn::test::EfpNodeSpec n;
      n.file = "fx_" + std::to_string(i) + ".eff";
      n.startFrame = i;
      n.endFrame = i + 30;
      n.position[0] = static_cast<float>(i) * 0.5f;
      n.rotationDegrees[1] = 45.0f;
      n.parent = true;
      n.parentType = i % 6;
      n.parentNode = "0x" + std::to_string(1000 + i);
      n.parentText = "node";
      n.randomBones = {"0x10", "0x20", "0x30"};
      w.nodes.push_back(n);
    }
    return w.text();
  }();
  return text;
}

std::int64_t parseOurs(const std::string& text) {
  ovn::EfpPackage package;
  package.update(text.data(), static_cast<std::uint32_t>(text.size()));
  return package.nodes.count();
}

// The values the package reader takes, read by attribute position from a
// walk of the parsed tree.
template <class Element, class FirstChild, class NextSibling, class Name, class Attributes>
std::int64_t walkTree(Element root, FirstChild firstChild, NextSibling nextSibling, Name name, Attributes values) {
  std::int64_t total = 0;
  for (Element e = firstChild(root); e; e = nextSibling(e)) {
    if (std::string(name(e)) != "Effect") continue;
    ++total;
    for (Element c = firstChild(e); c; c = nextSibling(c)) {
      for (const char* v : values(c)) total += ovn::parseInt(v) + static_cast<std::int64_t>(ovn::parseFloat(v));
      for (Element b = firstChild(c); b; b = nextSibling(b)) {
        for (const char* v : values(b)) total += ovn::parseHex(v, true);
      }
    }
  }
  return total;
}

std::int64_t parsePugi(const std::string& text) {
  pugi::xml_document doc;
  doc.load_buffer(text.data(), text.size());
  const pugi::xml_node root = doc.child("EffectSequencer");
  return walkTree(
      root, [](pugi::xml_node n) { return n.first_child(); }, [](pugi::xml_node n) { return n.next_sibling(); },
      [](pugi::xml_node n) { return n.name(); },
      [](pugi::xml_node n) {
        std::vector<const char*> out;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) out.push_back(a.value());
        return out;
      });
}

std::int64_t parseTinyXml(const std::string& text) {
  tinyxml2::XMLDocument doc;
  doc.Parse(text.data(), text.size());
  const tinyxml2::XMLElement* root = doc.FirstChildElement("EffectSequencer");
  if (!root) return 0;
  using E = const tinyxml2::XMLElement*;
  return walkTree(
      root, [](E e) { return e->FirstChildElement(); }, [](E e) { return e->NextSiblingElement(); },
      [](E e) { return e->Name(); },
      [](E e) {
        std::vector<const char*> out;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) out.push_back(a->Value());
        return out;
      });
}

void BM_PackageOurs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseOurs(packageText()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(packageText().size()));
}
void BM_PackagePugixml(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parsePugi(packageText()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(packageText().size()));
}
void BM_PackageTinyxml2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseTinyXml(packageText()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(packageText().size()));
}
BENCHMARK(BM_PackageOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackagePugixml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackageTinyxml2)->Unit(benchmark::kMicrosecond);

void PackageRatio(benchmark::State& state) {
  const std::string& text = packageText();
  double ours = 0, pugi = 0, tiny = 0;
  for (auto _ : state) {
    ours += ovn::bench::perCall(20, [&] { benchmark::DoNotOptimize(parseOurs(text)); });
    pugi += ovn::bench::perCall(20, [&] { benchmark::DoNotOptimize(parsePugi(text)); });
    tiny += ovn::bench::perCall(20, [&] { benchmark::DoNotOptimize(parseTinyXml(text)); });
  }
  state.counters["ours/pugixml"] = ours / pugi;
  state.counters["ours/tinyxml2"] = ours / tiny;
}
BENCHMARK(PackageRatio);

}  // namespace

// A 3D cut scene's document read: the Event3dTask constructor on about 1 MB
// (100 cuts of 20 sequences, each a section of 10 actions with a child
// element), beside pugixml's parse of the same bytes and a walk of its tree
// that reads the same attributes as numbers. Both report bytes per second;
// Event3dDocumentRatio times both in turn and reports ours / pugixml (below
// 1 means ours is faster). Ours builds the whole scene: a node per cut,
// sequence, section and action, each action of its own class.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/ratio_clock.h"
#include "bench/steady_heap.h"
#include "game/event/event3d/event3d_task.h"
#include "tests/support/event3d_document_writer.h"

namespace {

const std::string& document() {
  static const std::string text = ovn::test::event3dLargeDocument(100, 20, 10);
  return text;
}

std::uint64_t readOurs(const std::string& text) {
  vask::Event3dTask task(text.data(), static_cast<std::uint32_t>(text.size()), "bench", 1, 1, 0);
  return task.getCutCount();
}

// The peer reads what the scene keeps: each node's attributes, numbers as
// numbers, over the parsed tree.
double visitPugi(const pugi::xml_node& node) {
  double total = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
      const char* name = a.name();
      if (std::strncmp(name, "time", 4) == 0 || std::strcmp(name, "deltaRate") == 0) {
        total += a.as_float();
      } else if (std::strcmp(name, "index") == 0 || std::strcmp(name, "id") == 0) {
        total += a.as_int();
      } else {
        total += static_cast<double>(std::strlen(a.value()));
      }
    }
    total += visitPugi(child);
  }
  return total;
}

double readPugi(const std::string& text) {
  pugi::xml_document doc;
  doc.load_buffer(text.data(), text.size());
  return visitPugi(doc);
}

void Event3dDocumentRead_Ours(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) benchmark::DoNotOptimize(readOurs(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Event3dDocumentRead_Ours)->Unit(benchmark::kMillisecond);

void Event3dDocumentRead_Pugixml(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) benchmark::DoNotOptimize(readPugi(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Event3dDocumentRead_Pugixml)->Unit(benchmark::kMillisecond);

void Event3dDocumentRatio(benchmark::State& state) {
  const std::string& text = document();
  double ours = 0, peer = 0;
  for (auto _ : state) {
    ours += ovn::bench::perCall(4, [&] { benchmark::DoNotOptimize(readOurs(text)); });
    peer += ovn::bench::perCall(4, [&] { benchmark::DoNotOptimize(readPugi(text)); });
  }
  state.counters["ours/pugixml"] = ours / peer;
  state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(Event3dDocumentRatio)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

// A 2,000-object layout in the D2a text form read into layout data, beside
// pugixml's parse of the same text and a walk over every element and
// attribute (pugixml builds no layout; its walk stands for the reading).
// XmlLayoutRatio reports ours / pugixml (below 1 means ours is faster).

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

#include "bench/side_by_side.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_xml_reader.h"
#include "tests/support/d2a_xml_writer.h"

namespace {

const std::string& layout() {
  static const std::string text = ovn::test::d2aXmlLargeLayout(2000);
  return text;
}

std::size_t ours() {
  ovn::D2aData data;
  ovn::readD2aXml(layout().data(), static_cast<std::uint32_t>(layout().size()), data, false);
  return data.objects.count();
}

std::size_t walk(const pugi::xml_node& node) {
  std::size_t total = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    ++total;
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) total += a.as_int() & 1;
    total += walk(child);
  }
  return total;
}

std::size_t peer() {
  pugi::xml_document doc;
  doc.load_buffer(layout().data(), layout().size());
  return walk(doc);
}

void XmlLayout_Ours(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ours());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * layout().size()));
}
BENCHMARK(XmlLayout_Ours)->Unit(benchmark::kMillisecond);

void XmlLayout_Pugixml(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(peer());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * layout().size()));
}
BENCHMARK(XmlLayout_Pugixml)->Unit(benchmark::kMillisecond);

void XmlLayoutRatio(benchmark::State& state) {
  ovn::bench::sideBySide(
      state, 4, [] { benchmark::DoNotOptimize(ours()); }, [] { benchmark::DoNotOptimize(peer()); });
}
BENCHMARK(XmlLayoutRatio)->Unit(benchmark::kMillisecond);

}  // namespace

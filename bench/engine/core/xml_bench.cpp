// XML read and write of a large generated layout document, ours beside
// pugixml, on a steady heap (steady_heap.h). Each pair reports bytes per
// second; XmlRatio times both sides of each in turn and reports ours /
// pugixml (below 1 means ours is faster): the DOM parses, our pull reading
// against pugixml's parse and walk of the same start tags and attributes,
// and the writes.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <string>

#include "bench/ratio_clock.h"
#include "bench/steady_heap.h"
#include "engine/core/xml_document.h"
#include "engine/core/xml_reader.h"

namespace {

// About 2.5 MB: 4,000 parts of a layout, each with attributes (some escaped),
// a text child, a nested key list and, every tenth, a comment.
const std::string& document() {
  static const std::string text = [] {
    std::string t = "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n<layout name=\"main\" version=\"3\">\r\n";
    for (int i = 0; i < 4000; ++i) {
      const std::string n = std::to_string(i);
      t += "\t<part id=\"" + n + "\" name=\"part_" + n + "\" x=\"" + std::to_string(i % 640) + "\" y=\"" +
           std::to_string(i % 480) + "\" expr=\"a&lt;" + n + " &amp;&amp; b&gt;1\">\r\n";
      t += "\t\t<label>text of part " + n + "</label>\r\n";
      t += "\t\t<keys>\r\n";
      for (int k = 0; k < 4; ++k) {
        t += "\t\t\t<key frame=\"" + std::to_string(k * 15) + "\" value=\"" + std::to_string(k * 0.25) + "\" />\r\n";
      }
      t += "\t\t</keys>\r\n";
      if (i % 10 == 0) t += "\t\t<!-- group " + n + " -->\r\n";
      t += "\t</part>\r\n";
    }
    t += "</layout>\r\n";
    return t;
  }();
  return text;
}

std::uint32_t length32(const std::string& s) { return static_cast<std::uint32_t>(s.size()); }

struct StringWriter final : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// One pass of our pull reader over every start tag and its attributes.
std::uint64_t pullOurs(const std::string& text) {
  std::uint64_t total = 0;
  ovn::XmlReader reader(text.data(), length32(text), ovn::XmlReader::kCodePage);
  while (reader.hasMore()) {
    if (reader.kind() == ovn::XmlReader::kStartTag) {
      total += reader.name().size();
      const std::int32_t count = reader.attributeCount();
      for (std::int32_t i = 0; i < count; ++i) total += reader.attributeValue(i).size();
    }
    reader.next();
  }
  return total;
}

std::uint64_t visitPugi(const pugi::xml_node& node) {
  std::uint64_t total = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    total += std::char_traits<char>::length(child.name());
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
      total += std::char_traits<char>::length(a.value());
    }
    total += visitPugi(child);
  }
  return total;
}

void XmlDomRead_Ours(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    ovn::XmlDomReader reader;
    bool ok = reader.parse(text.data(), length32(text), false);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(XmlDomRead_Ours);

void XmlDomRead_Pugixml(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(XmlDomRead_Pugixml);

void XmlPullRead_Ours(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) benchmark::DoNotOptimize(pullOurs(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(XmlPullRead_Ours);

// pugixml has no pull reader: its nearest peer parses and visits the tree.
void XmlPullRead_Pugixml(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(visitPugi(doc));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(XmlPullRead_Pugixml);

void XmlWrite_Ours(benchmark::State& state) {
  ovn::XmlDomReader reader;
  reader.parse(document().data(), length32(document()), false);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    reader.root()->write(out, 0);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(XmlWrite_Ours);

void XmlWrite_Pugixml(benchmark::State& state) {
  pugi::xml_document doc;
  doc.load_buffer(document().data(), document().size());
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    StringWriter writer;
    doc.save(writer, "\t", pugi::format_default | pugi::format_no_declaration);
    bytes += writer.out.size();
    benchmark::DoNotOptimize(writer.out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(XmlWrite_Pugixml);

using ovn::bench::perCall;

void XmlRatio(benchmark::State& state) {
  const std::string& text = document();
  ovn::XmlDomReader tree;
  tree.parse(text.data(), length32(text), false);
  pugi::xml_document peerTree;
  peerTree.load_buffer(text.data(), text.size());
  double readOurs = 0, readPeer = 0, pullOursTime = 0, pullPeer = 0, writeOurs = 0, writePeer = 0;
  for (auto _ : state) {
    readOurs += perCall(4, [&] {
      ovn::XmlDomReader reader;
      benchmark::DoNotOptimize(reader.parse(text.data(), length32(text), false));
    });
    readPeer += perCall(4, [&] {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()).status);
    });
    pullOursTime += perCall(4, [&] { benchmark::DoNotOptimize(pullOurs(text)); });
    // pugixml has no pull reader: the same reading is its parse and a walk
    // of the tree (XmlPullRead_Pugixml).
    pullPeer += perCall(4, [&] {
      pugi::xml_document doc;
      doc.load_buffer(text.data(), text.size());
      benchmark::DoNotOptimize(visitPugi(doc));
    });
    writeOurs += perCall(4, [&] {
      std::string out;
      tree.root()->write(out, 0);
      benchmark::DoNotOptimize(out.data());
    });
    writePeer += perCall(4, [&] {
      StringWriter writer;
      peerTree.save(writer, "\t", pugi::format_default | pugi::format_no_declaration);
      benchmark::DoNotOptimize(writer.out.data());
    });
  }
  state.counters["dom_read_ours/pugixml"] = readOurs / readPeer;
  state.counters["pull_read_ours/pugixml"] = pullOursTime / pullPeer;
  state.counters["write_ours/pugixml"] = writeOurs / writePeer;
}
BENCHMARK(XmlRatio)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

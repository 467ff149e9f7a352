// JSON parse and write of a generated ~10 MB document of game-like records,
// ours beside RapidJSON and nlohmann-json, on a steady heap (steady_heap.h).
// Each benchmark reports bytes per second; JsonRatio times all three in turn
// and reports ours / peer (below 1 means ours is faster).

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/ratio_clock.h"
#include "bench/steady_heap.h"
#include "engine/core/json.h"
#include "tests/support/json_fixtures.h"

namespace {

// Generated once, at a target of 10 x 1,048,576 bytes, and shared by all the benchmarks. Each one
// fetches it before its timed loop, so generation is not measured.
const std::string& document() {
  static const std::string text = ovn::test::jsonRecords(10u << 20, 1);
  return text;
}

// The document lives only inside the call, so the time covers building the tree and freeing it
// again, as it does for both peers. The returned flag gives the caller a result to keep alive.
bool parseOurs(const std::string& text) {
  ovn::JsonDocument doc;
  doc.parse(text.c_str());
  return !doc.error();
}

// Parses from a const string, so RapidJSON copies the strings it needs instead of decoding them in
// place.
bool parseRapid(const std::string& text) {
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  return !doc.HasParseError();
}

bool parseNlohmann(const std::string& text) {
  // No exceptions: a failure gives a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  // A discarded value is how this parse mode reports a syntax error, so this matches the error
  // checks of the other two.
  return !doc.is_discarded();
}

// Starts from an empty string on each call, so growing the output is part of the measured time.
std::string writeOurs(const ovn::JsonDocument& doc) {
  std::string out;
  doc.write(out);
  return out;
}

// The text is built in RapidJSON's own buffer and then copied into a string, so that all three
// writers hand back the same type. That copy counts towards RapidJSON's time.
std::string writeRapid(const rapidjson::Document& doc) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Without an indent argument, dump writes the compact form, like the two writers above.
std::string writeNlohmann(const nlohmann::json& doc) { return doc.dump(); }

std::string writeIndentedOurs(const ovn::JsonDocument& doc) {
  std::string out;
  doc.writeFormatted(out, 0, false);
  return out;
}

std::string writeIndentedRapid(const rapidjson::Document& doc) {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  // One tab per level replaces PrettyWriter's default of four spaces, to match the engine's
  // indented form.
  writer.SetIndent('\t', 1);
  doc.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

void JsonParse_Ours(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) benchmark::DoNotOptimize(parseOurs(text));
  // Every iteration reads the whole text, so the input size times the iterations is the number of
  // bytes handled.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonParse_Ours)->Unit(benchmark::kMillisecond);

void JsonParse_RapidJson(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) benchmark::DoNotOptimize(parseRapid(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonParse_RapidJson)->Unit(benchmark::kMillisecond);

void JsonParse_Nlohmann(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) benchmark::DoNotOptimize(parseNlohmann(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonParse_Nlohmann)->Unit(benchmark::kMillisecond);

// The tree is parsed once before the loop, so only writing is timed, together with allocating and
// freeing the output.
void JsonWrite_Ours(benchmark::State& state) {
  ovn::JsonDocument doc;
  doc.parse(document().c_str());
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::string out = writeOurs(doc);
    // Counts the bytes written, not those of the source text: a writer's output may differ in
    // length from what was parsed.
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(JsonWrite_Ours)->Unit(benchmark::kMillisecond);

// The indented form with tabs, as the engine writes settings files.
void JsonWriteIndented_Ours(benchmark::State& state) {
  ovn::JsonDocument doc;
  doc.parse(document().c_str());
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    doc.writeFormatted(out, 0, false);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(JsonWriteIndented_Ours)->Unit(benchmark::kMillisecond);

void JsonWrite_RapidJson(benchmark::State& state) {
  rapidjson::Document doc;
  doc.Parse(document().c_str(), document().size());
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::string out = writeRapid(doc);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(JsonWrite_RapidJson)->Unit(benchmark::kMillisecond);

// Unlike writeIndentedRapid, this leaves the text in the StringBuffer and makes no string copy, so
// its time does not correspond exactly to the indented figure in JsonRatio.
void JsonWriteIndented_RapidJson(benchmark::State& state) {
  rapidjson::Document doc;
  doc.Parse(document().c_str(), document().size());
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent('\t', 1);
    doc.Accept(writer);
    bytes += buffer.GetSize();
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(JsonWriteIndented_RapidJson)->Unit(benchmark::kMillisecond);

void JsonWrite_Nlohmann(benchmark::State& state) {
  // Parsed with exceptions off, as in parseNlohmann, and outside the timed loop.
  nlohmann::json doc = nlohmann::json::parse(document(), nullptr, false);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::string out = writeNlohmann(doc);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(JsonWrite_Nlohmann)->Unit(benchmark::kMillisecond);

using ovn::bench::perCall;

// Times the libraries in turn within each iteration, so that a slow spell of the machine tends to
// fall on both sides of a ratio. The trees for the write tests are parsed once up front and
// reused.
void JsonRatio(benchmark::State& state) {
  const std::string& text = document();
  ovn::JsonDocument ours;
  ours.parse(text.c_str());
  rapidjson::Document rapid;
  rapid.Parse(text.c_str(), text.size());
  nlohmann::json lohmann = nlohmann::json::parse(text, nullptr, false);
  // Index 0 is ours, 1 is RapidJSON and 2 is nlohmann; the indented form is compared with
  // RapidJSON only.
  double parse[3] = {}, write[3] = {}, indented[2] = {};
  for (auto _ : state) {
    parse[0] += perCall(2, [&] { benchmark::DoNotOptimize(parseOurs(text)); });
    parse[1] += perCall(2, [&] { benchmark::DoNotOptimize(parseRapid(text)); });
    // Run with a count of 1 where the others use 2. The ratio to parse[0] holds only because
    // perCall gives the time of a single call, whatever the count.
    parse[2] += perCall(1, [&] { benchmark::DoNotOptimize(parseNlohmann(text)); });
    write[0] += perCall(2, [&] { benchmark::DoNotOptimize(writeOurs(ours).size()); });
    write[1] += perCall(2, [&] { benchmark::DoNotOptimize(writeRapid(rapid).size()); });
    write[2] += perCall(2, [&] { benchmark::DoNotOptimize(writeNlohmann(lohmann).size()); });
    indented[0] += perCall(2, [&] { benchmark::DoNotOptimize(writeIndentedOurs(ours).size()); });
    indented[1] += perCall(2, [&] { benchmark::DoNotOptimize(writeIndentedRapid(rapid).size()); });
  }
  // The figures of the per-node tree with its byte-at-a-time scanning, five
  // runs of this benchmark, and what the arena tree must reach.
  state.SetLabel("before: parse 6.9-8.0 x rapidjson, 0.75-0.95 x nlohmann; write 3.3-3.6 x, indented 2.1-2.7 x rapidjson."
                 " goal: parse <= 2 x rapidjson and < 1 x nlohmann; writes <= 1.5 x rapidjson");
  // Each counter divides summed times, so longer rounds weigh more than in a mean of ratios: sums
  // of 60 and 40 give 1.5, meaning ours took half as long again. The goals in the label are only
  // text; no counter is checked against them.
  state.counters["parse_ours/rapidjson"] = parse[0] / parse[1];
  state.counters["parse_ours/nlohmann"] = parse[0] / parse[2];
  state.counters["write_ours/rapidjson"] = write[0] / write[1];
  state.counters["write_ours/nlohmann"] = write[0] / write[2];
  state.counters["write_indented_ours/rapidjson"] = indented[0] / indented[1];
}
// The count is fixed at three because one iteration already runs every parse and write over the
// full document; each sum therefore covers three rounds.
BENCHMARK(JsonRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

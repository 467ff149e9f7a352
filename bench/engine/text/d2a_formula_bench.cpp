// 10^6 evaluations of a layout formula, "MAX(this*2,cursor.y)+INT(gauge/2)",
// compiled once: our byte code beside muParser's compiled expression of the
// same formula, with "this" changing on every evaluation. FormulaRatio
// reports ours / muParser (below 1 means ours is faster).

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_parse_tree.h"
#include "engine/text/d2a_variable_table.h"

namespace {

constexpr int kEvaluations = 1000000;

// Compiles the formula once in the constructor; run() then needs only the code and the value
// addresses. Those addresses belong to variables held as members, so do not copy or move an
// instance after construction.
struct Ours {
  ovn::D2aVariableTable table;
  ovn::D2aVarFloat gauge;
  ovn::D2aVarPos cursor;
  std::vector<std::uint8_t> code;
  ovn::SimpleVector<const float*> values;

  Ours() {
    gauge.nameId = ovn::crc32String("gauge");
    gauge.values[0] = 7.0f;
    cursor.nameId = ovn::crc32String("cursor");
    cursor.values[1] = 40.0f;
    table.add(&gauge);
    table.add(&cursor);
    ovn::D2aParseTree tree;
    tree.variables_ = &table;
    // Set before parsing, so that "this" compiles as an input supplied to each evaluation, the
    // last argument in run().
    tree.thisBinding_.input = true;
    tree.parse("MAX(this*2,cursor.y)+INT(gauge/2)");
    // The buffer takes the tree's upper bound before the code is written into it.
    code.resize(static_cast<std::size_t>(tree.maxByteCodeSize()));
    tree.writeByteCode(code.data(), &values);
  }
  float run() const {
    float sum = 0.0f;
    const ovn::FormulaValues view{values.data(), values.count()};
    const auto size = static_cast<std::uint32_t>(code.size());
    // "this" cycles through 0 to 63, so both arms of MAX get used: at 20 the result is 40 + 3 =
    // 43, at 21 it is 42 + 3 = 45.
    for (int i = 0; i < kEvaluations; ++i) sum += ovn::evaluateFormula(code.data(), size, view, static_cast<float>(i & 63));
    return sum;
  }
};

// Gives muParser the INT that the formula uses: 7 / 2 = 3.5 becomes 3.
double floorOf(double v) { return std::floor(v); }

struct Peer {
  mu::Parser parser;
  double self = 0.0;
  double cursorY = 40.0;
  double gauge = 7.0;

  Peer() {
    // muParser keeps the address, not the value, so run() changes "this" by writing to self.
    parser.DefineVar("this", &self);
    // A dot is not allowed in a muParser name by default, hence cursor_y.
    parser.DefineVar("cursor_y", &cursorY);
    parser.DefineVar("gauge", &gauge);
    parser.DefineFun("INT", floorOf);
    parser.SetExpr("max(this*2,cursor_y)+INT(gauge/2)");
    // The first Eval parses the text and builds the byte code; doing it here keeps that cost out
    // of the timing.
    parser.Eval();
  }
  double run() {
    double sum = 0.0;
    for (int i = 0; i < kEvaluations; ++i) {
      self = static_cast<double>(i & 63);
      sum += parser.Eval();
    }
    return sum;
  }
};

void Formula_Ours(benchmark::State& state) {
  Ours ours;
  for (auto _ : state) benchmark::DoNotOptimize(ours.run());
}
BENCHMARK(Formula_Ours)->Unit(benchmark::kMillisecond);

void Formula_MuParser(benchmark::State& state) {
  Peer peer;
  for (auto _ : state) benchmark::DoNotOptimize(peer.run());
}
BENCHMARK(Formula_MuParser)->Unit(benchmark::kMillisecond);

void FormulaRatio(benchmark::State& state) {
  Ours ours;
  Peer peer;
  ovn::bench::sideBySide(
      state, 2, [&] { benchmark::DoNotOptimize(ours.run()); }, [&] { benchmark::DoNotOptimize(peer.run()); });
}
BENCHMARK(FormulaRatio)->Unit(benchmark::kMillisecond);

}  // namespace

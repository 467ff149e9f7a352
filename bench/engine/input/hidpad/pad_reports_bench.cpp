// Pad report parsing: reports per second for the decoder alone, for the
// reader's whole per-report work (decode, then the port's ring and motion
// calibration under its lock), beside a 64-byte copy as the floor; and the
// CRC of a framed long report, table form beside the bit-by-bit form.
// ParseRatio reports decode / copy and per-report work / copy (the cost of
// one report in copies of it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/input/hidpad/libpad_state.h"
#include "engine/input/hidpad/pad_port.h"
#include "engine/input/hidpad/pad_reports.h"
#include "tests/support/pad_report_writer.h"

namespace {

using namespace ovn::libpad;

// 64 varied reports: hats, buttons, sticks, motion and touch packets.
const std::vector<std::vector<std::uint8_t>>& reports() {
  static const std::vector<std::vector<std::uint8_t>> all = [] {
    std::vector<std::vector<std::uint8_t>> out;
    for (int i = 0; i < 64; ++i) {
      ovn::test::PadInput input;
      input.leftX = static_cast<std::uint8_t>(i * 3);
      input.hat = static_cast<std::uint8_t>(i % 9);
      input.face = static_cast<std::uint8_t>(i);
      input.byte6 = static_cast<std::uint8_t>(i * 7);
      input.gyro[0] = static_cast<std::int16_t>(i * 100 - 3000);
      input.accel[1] = 8192;
      input.touchPackets = static_cast<std::uint8_t>(i % 4);
      input.packets[i % 3] = {static_cast<std::uint8_t>(i & 0x7F), 0x85, 100, 200, 300, 400};
      out.push_back(ovn::test::padInputReport(input));
    }
    return out;
  }();
  return all;
}

// A port bound to device 1 with a calibration, the library's locks marked
// ready and no threads: pushSample runs as the reader thread runs it.
void bindPort() {
  static const bool bound = [] {
    library().locksReady.store(1);
    PadFirmwareInfo firmware{};
    firmware.block[PadFirmwareInfo::kFirmwareOffset + 1] = 0x31;
    PadCalibration calibration{};
    const std::vector<std::uint8_t> words = ovn::test::calibrationReport({});
    parseCalibration(calibration, words.data(), words.size());
    return attachDevice(1, 100, firmware, &calibration) == 0;
  }();
  if (!bound) std::abort();
}

void BM_ParseInputReport(benchmark::State& state) {
  const auto& all = reports();
  PadSample sample;
  std::size_t i = 0;
  for (auto _ : state) {
    parseInputReport(all[i].data(), 64, false, sample);
    benchmark::DoNotOptimize(sample);
    i = (i + 1) & 63;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseInputReport);

void BM_ParseAndPush(benchmark::State& state) {
  bindPort();
  const auto& all = reports();
  PadSample sample;
  std::size_t i = 0;
  for (auto _ : state) {
    parseInputReport(all[i].data(), 64, false, sample);
    sample.timestamp = i;
    pushSample(1, sample);
    i = (i + 1) & 63;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseAndPush);

void BM_CopyReport(benchmark::State& state) {
  const auto& all = reports();
  std::uint8_t copy[64];
  std::size_t i = 0;
  for (auto _ : state) {
    std::memcpy(copy, all[i].data(), 64);
    benchmark::DoNotOptimize(copy);
    benchmark::ClobberMemory();
    i = (i + 1) & 63;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CopyReport);

std::vector<std::uint8_t> framedReport() {
  std::vector<std::uint8_t> r = reports()[5];
  r.resize(78, 0);
  return r;
}

void BM_Crc32Table(benchmark::State& state) {
  const std::vector<std::uint8_t> r = framedReport();
  for (auto _ : state) benchmark::DoNotOptimize(crc32WithPrefix(kCrcOutput, r.data(), r.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Crc32Table);

void BM_Crc32Bitwise(benchmark::State& state) {
  const std::vector<std::uint8_t> r = framedReport();
  for (auto _ : state) benchmark::DoNotOptimize(ovn::test::crc32Bitwise(kCrcOutput, r.data(), r.size() - 4));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Crc32Bitwise);

template <class Body>
double seconds(Body body) {
  const auto begin = std::chrono::steady_clock::now();
  for (int round = 0; round < 20000; ++round) {
    for (int i = 0; i < 64; ++i) body(i);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void ParseRatio(benchmark::State& state) {
  bindPort();
  const auto& all = reports();
  PadSample sample;
  std::uint8_t copy[64];
  double parse = 0, push = 0, memcpyTime = 0;
  for (auto _ : state) {
    parse += seconds([&](int i) {
      parseInputReport(all[i].data(), 64, false, sample);
      benchmark::DoNotOptimize(sample);
    });
    push += seconds([&](int i) {
      parseInputReport(all[i].data(), 64, false, sample);
      pushSample(1, sample);
    });
    memcpyTime += seconds([&](int i) {
      std::memcpy(copy, all[i].data(), 64);
      benchmark::DoNotOptimize(copy);
      benchmark::ClobberMemory();
    });
  }
  state.counters["parse/copy"] = parse / memcpyTime;
  state.counters["push/copy"] = push / memcpyTime;
  state.counters["reports_per_s"] = 20000.0 * 64 * static_cast<double>(state.iterations()) / parse;
}
BENCHMARK(ParseRatio)->Iterations(3);

}  // namespace

// The UI bridge's log written from four threads at once while the owning
// thread reads it and asks for clears: lines of any length (past the 254
// kept characters) and content. Afterwards and meanwhile every kept line is
// one writer's whole line (its mark first, its value, its length), and
// without a clear the count is every line written.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/diag/imgui_manager.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;

constexpr int kThreads = 4;

struct Stream {
  std::vector<std::uint8_t> bytes;
};

// Thread t's lines: its mark 'A' + t, then bytes of the input (no NUL), of
// a length the input gives (0 to 299 after the mark).
int runStream(ovn::ImguiManager& bridge, const Stream& stream, int t) {
  ovn::fuzz::ByteReader in(stream.bytes.data(), stream.bytes.size());
  int lines = 0;
  while (in.more() && lines < 2000) {
    const std::size_t length = (in.padded<std::uint8_t>() * 7u) % 300;
    std::string line(1, static_cast<char>('A' + t));
    for (std::size_t i = 0; i < length; ++i) line.push_back(static_cast<char>(in.padded<std::uint8_t>() % 255 + 1));
    bridge.addLogLine(line.c_str(), static_cast<std::uint32_t>(lines), t);
    ++lines;
  }
  return lines;
}

OVN_FUZZ_UNTRACED void checkLine(const ovn::ImguiManager::LogLine& line) {
  const std::size_t length = strnlen(line.text, sizeof line.text);
  require(length <= ovn::ImguiManager::kLogLineLength);
  require(line.value >= 0 && line.value < kThreads);
  require(length >= 1 && line.text[0] == 'A' + line.value);
}

void checkLog(const ovn::ImguiManager& bridge) {
  for (std::uint64_t i = 0; i < ovn::ImguiManager::kLogLines; ++i) {
    ovn::ImguiManager::LogLine line{};
    if (!bridge.getLogLine(i, line)) break;
    checkLine(line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  ovn::ImguiManager::createInstance();
  ovn::ImguiManager* bridge = ovn::ImguiManager::instance_;
  require(bridge != nullptr);
  // The first byte: the reader's passes (bit 7: it asks for clears); the
  // rest is dealt round the four writers a byte at a time.
  const std::uint8_t reader = in.padded<std::uint8_t>();
  Stream streams[kThreads];
  for (int i = 0; in.more(); ++i) streams[i % kThreads].bytes.push_back(in.byte());

  std::atomic<int> written{0};
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      started.fetch_add(1);
      while (started.load() < kThreads) std::this_thread::yield();
      written.fetch_add(runStream(*bridge, streams[t], t));
    });
  }
  const bool clears = (reader & 0x80) != 0;
  for (int pass = 0; pass < 1 + (reader & 0x3F); ++pass) {
    checkLog(*bridge);
    if (clears && pass % 3 == 0) bridge->requestLogClear();
  }
  for (std::thread& thread : threads) thread.join();
  checkLog(*bridge);
  if (!clears) require(bridge->logCount() == static_cast<std::uint64_t>(written.load()));
  ovn::ImguiManager::destroyInstance();
  return 0;
}

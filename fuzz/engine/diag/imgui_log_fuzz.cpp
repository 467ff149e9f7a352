// The UI bridge's log written from four threads at once while the owning
// thread reads it and asks for clears: lines of any length (past the 254
// kept characters) and content. Afterwards and meanwhile every kept line is
// one writer's whole line (its mark first, its value, its length), and
// without a clear the count is every line written.

#include <atomic>
#include <barrier>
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

// The four writer threads live for the process (four threads made and
// joined per input cost more than the input): each input they meet the
// reading thread at "start", write their streams while it reads, and meet
// it again at "end".
struct Writers {
  Writers() {
    for (int t = 0; t < kThreads; ++t) {
      std::thread([this, t] {
        for (;;) {
          start.arrive_and_wait();
          written.fetch_add(runStream(*bridge, streams[t], t));
          end.arrive_and_wait();
        }
      }).detach();
    }
  }
  std::barrier<> start{kThreads + 1};
  std::barrier<> end{kThreads + 1};
  ovn::ImguiManager* bridge = nullptr;
  Stream streams[kThreads];
  std::atomic<int> written{0};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  ovn::ImguiManager::createInstance();
  ovn::ImguiManager* bridge = ovn::ImguiManager::instance_;
  require(bridge != nullptr);
  // The first byte: the reader's passes (bit 7: it asks for clears); the
  // rest is dealt round the four writers a byte at a time.
  const std::uint8_t reader = in.padded<std::uint8_t>();
  // Made once and never destroyed: its threads wait in it to the end.
  static Writers* writers = new Writers();
  for (Stream& stream : writers->streams) stream.bytes.clear();
  for (int i = 0; in.more(); ++i) writers->streams[i % kThreads].bytes.push_back(in.byte());
  writers->bridge = bridge;
  writers->written.store(0);

  writers->start.arrive_and_wait();
  const bool clears = (reader & 0x80) != 0;
  for (int pass = 0; pass < 1 + (reader & 0x3F); ++pass) {
    checkLog(*bridge);
    if (clears && pass % 3 == 0) bridge->requestLogClear();
  }
  writers->end.arrive_and_wait();
  checkLog(*bridge);
  if (!clears) require(bridge->logCount() == static_cast<std::uint64_t>(writers->written.load()));
  ovn::ImguiManager::destroyInstance();
  return 0;
}

// The profiler under begin and end streams on four threads at once, while
// the thread that owns the frame stamps frames and draws the overlay in any
// mode: marks of any name (empty, past 15 characters), nesting past the
// stack, records filled past their size, ends without a mark and ends given
// another thread's id. Afterwards every thread's record keeps its counts
// inside its arrays and every kept name is terminated.

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/thread.h"
#include "engine/diag/profiler.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;

constexpr int kThreads = 4;
// A pause lets the other streams move on meanwhile (they run on other
// cores, or take over when the time slice ends). It is a short spin, not a
// yield: a yield hands the core to whatever else is runnable, and on a core
// shared with another process each one cost a whole time slice of it. A
// stream pauses at most this many times and its later pauses are plain
// steps.
constexpr int kMaxYields = 16;
constexpr int kPauseSpins = 256;

void pause() {
  volatile int spun = 0;
  for (int i = 0; i < kPauseSpins; ++i) spun = spun + 1;
}

class CountingCanvas final : public ovn::ProfilerCanvas {
public:
  ovn::LayerListElement* getLayer() override { return nullptr; }
  ovn::LayerListElement* setLayer(ovn::LayerListElement*) override { return nullptr; }
  ovn::LayerListElement* setLayerIndex(std::int32_t) override { return nullptr; }
  void drawRect(float x, float, float width, float, std::uint32_t) override {
    require(!std::isnan(x) && !std::isnan(width));
    ++rects;
  }
  void drawLine(float, float, float, float, std::uint32_t) override {}
  void drawText(float, float, const char* text, float, float, std::uint32_t, std::uint32_t) override {
    require(std::strlen(text) < 256);
  }
  float measureText(const char* text, float size) override { return static_cast<float>(std::strlen(text)) * size; }
  int rects = 0;
};

// One thread's operations, read from its own slice of the input.
struct Stream {
  std::vector<std::uint8_t> bytes;
};

void runStream(ovn::Profiler& profiler, const Stream& stream, const std::uint32_t* ids) {
  ovn::fuzz::ByteReader in(stream.bytes.data(), stream.bytes.size());
  int steps = 0;
  int yields = 0;
  while (in.more() && steps++ < 3000) {
    const std::uint8_t op = in.byte();
    switch (op % 6) {
      case 0:
      case 1: {
        // A name of 0 to 40 characters; bursts of the same name fill the
        // record past its size.
        const std::size_t length = in.padded<std::uint8_t>() % 41;
        std::string name(length, 'm');
        for (char& c : name) c = static_cast<char>(in.padded<std::uint8_t>() % 94 + 33);
        const float color[4] = {1.0f, 0.5f, 0.25f, 1.0f};
        const int repeat = op % 6 == 1 ? 1 + in.padded<std::uint8_t>() % 64 : 1;
        for (int i = 0; i < repeat; ++i) profiler.beginMark(op & 0x80 ? color : nullptr, name.c_str());
        break;
      }
      case 2:
      case 3:
        profiler.endMark(0);
        break;
      case 4:
        // An end given a thread id: its own, another stream's, or the frame
        // thread's.
        profiler.endMark(ids[in.padded<std::uint8_t>() % (kThreads + 1)]);
        break;
      default:
        if (yields++ < kMaxYields) pause();
        break;
    }
  }
}

OVN_FUZZ_UNTRACED void checkRecord(const ovn::ThreadProfile& record) {
  require(record.count_ <= ovn::ThreadProfile::kMaxMarks);
  require(record.depth_ <= ovn::ThreadProfile::kMaxDepth);
  require(record.frameFirst_ >= -1 && record.frameFirst_ < static_cast<std::int32_t>(record.count_ + 1));
  for (std::uint32_t i = 0; i < record.depth_; ++i) {
    const std::int64_t at = static_cast<std::int64_t>(record.frameFirst_) + record.stack_[i];
    require(record.frameFirst_ >= 0 && at >= 0 && at < static_cast<std::int64_t>(record.count_));
  }
  for (std::uint32_t i = 0; i < record.count_; ++i) require(record.marks_[i].name_[15] == '\0');
}

// Where the frame thread and the stream threads meet. It sleeps in the
// kernel until the last one arrives: std::barrier's wait first spins on
// sched_yield, and on a core shared with other work each of those yields
// can hand a whole time slice to another process.
class Meeting {
public:
  explicit Meeting(int parties) : parties_(parties) {}
  void arriveAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t round = round_;
    if (++arrived_ == parties_) {
      arrived_ = 0;
      ++round_;
      lock.unlock();
      everyone_.notify_all();
      return;
    }
    everyone_.wait(lock, [&] { return round_ != round; });
  }

private:
  std::mutex mutex_;
  std::condition_variable everyone_;
  const int parties_;
  int arrived_ = 0;
  std::uint64_t round_ = 0;
};

// The four stream threads live for the process (a thread made per input
// costs more than the input): each input they meet the frame thread at
// "start", run their streams while it stamps frames, and meet it again at
// "end".
struct Workers {
  Workers() {
    ids[kThreads] = ovn::thread::currentThreadId();
    for (int t = 0; t < kThreads; ++t) {
      std::thread([this, t] {
        ids[t] = ovn::thread::currentThreadId();
        for (;;) {
          start.arriveAndWait();
          runStream(*profiler, streams[t], ids);
          end.arriveAndWait();
        }
      }).detach();
    }
  }
  Meeting start{kThreads + 1};
  Meeting end{kThreads + 1};
  ovn::Profiler* profiler = nullptr;
  Stream streams[kThreads];
  // The streams' thread ids, then the frame thread's; set before the first
  // "start".
  std::uint32_t ids[kThreads + 1] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  // Made once and reset for each input (to what a new profiler holds; the
  // records' storage is kept), while the stream threads wait at "start".
  static ovn::Profiler* const kept = new ovn::Profiler();
  ovn::Profiler& profiler = *kept;
  profiler.reset();
  // The first bytes choose the overlay's switches and the frame thread's
  // operations; the rest is dealt round the four streams a byte at a time.
  const std::uint8_t mode = in.padded<std::uint8_t>();
  const std::uint8_t frameOps = in.padded<std::uint8_t>();
  // Made once and never destroyed: its threads wait in it to the end.
  static Workers* workers = new Workers();
  for (Stream& stream : workers->streams) stream.bytes.clear();
  for (int i = 0; in.more(); ++i) workers->streams[i % kThreads].bytes.push_back(in.byte());

  ovn::profilerSwitches.onDisplay = true;
  ovn::profilerSwitches.miniMode = (mode & 1) != 0;
  ovn::profilerSwitches.gpu = (mode & 2) != 0;
  ovn::profilerSwitches.profileDraw = (mode & 4) != 0;
  for (std::uint32_t i = 0; i < ovn::ProfilerSwitches::kProcessCount; ++i)
    ovn::profilerSwitches.process[i] = ((mode >> (3 + i % 5)) & 1) != 0;

  workers->profiler = &profiler;
  workers->start.arriveAndWait();
  CountingCanvas canvas;
  for (int frame = 0; frame < 1 + frameOps % 24; ++frame) {
    profiler.startFrame();
    profiler.drawOverlay(canvas);
  }
  workers->end.arriveAndWait();
  profiler.drawOverlay(canvas);

  static ovn::ThreadProfile record;
  for (std::uint32_t id : workers->ids) {
    if (profiler.copyThreadProfile(id, record)) checkRecord(record);
  }
  return 0;
}

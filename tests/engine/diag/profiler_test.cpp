#include "engine/diag/profiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/thread.h"
#include "platform/clock/clock.h"

namespace ovn {
namespace {

constexpr std::int64_t kNsPerMs = 1000000;
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// Records what the overlay draws.
class RecordingCanvas final : public ProfilerCanvas {
public:
  struct Rect {
    float x, y, width, height;
    std::uint32_t argb;
  };
  struct Text {
    float x, y;
    std::string text;
  };

  LayerListElement* getLayer() override {
    calls.push_back("getLayer");
    return layer;
  }
  LayerListElement* setLayer(LayerListElement* next) override {
    calls.push_back("setLayer");
    LayerListElement* previous = layer;
    layer = next;
    return previous;
  }
  LayerListElement* setLayerIndex(std::int32_t layerId) override {
    calls.push_back("setLayerIndex " + std::to_string(layerId));
    LayerListElement* previous = layer;
    layer = debugLayer;
    return previous;
  }
  void drawRect(float x, float y, float width, float height, std::uint32_t argb) override {
    rects.push_back({x, y, width, height, argb});
  }
  void drawLine(float, float, float, float, std::uint32_t) override { ++lines; }
  void drawText(float x, float y, const char* text, float, float, std::uint32_t, std::uint32_t) override {
    texts.push_back({x, y, text});
  }

  // Texts of the name column (the duration column lies 200 pixels further).
  std::vector<Text> names() const {
    std::vector<Text> result;
    for (const Text& t : texts) {
      if (t.text.find("ms") == std::string::npos) result.push_back(t);
    }
    return result;
  }

  LayerListElement* layer = reinterpret_cast<LayerListElement*>(0x1000);
  LayerListElement* debugLayer = reinterpret_cast<LayerListElement*>(0x2000);
  std::vector<std::string> calls;
  std::vector<Rect> rects;
  std::vector<Text> texts;
  int lines = 0;
};

class ProfilerTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::clock::setManual(true);
    startPerformanceClock();
    saved_ = profilerSwitches;
    profiler_ = std::make_unique<Profiler>();
    self_ = thread::currentThreadId();
  }
  void TearDown() override {
    profilerSwitches = saved_;
    platform::clock::setManual(false);
  }

  ThreadProfile& record(std::uint32_t threadId) {
    copy_ = std::make_unique<ThreadProfile>();
    EXPECT_TRUE(profiler_->copyThreadProfile(threadId, *copy_));
    return *copy_;
  }
  static void advanceMs(std::int64_t ms) { platform::clock::advanceNs(ms * kNsPerMs); }
  static void showOverlay(bool miniMode, bool gpuAndSelfRows) {
    profilerSwitches.onDisplay = true;
    profilerSwitches.miniMode = miniMode;
    profilerSwitches.gpu = gpuAndSelfRows;
    profilerSwitches.profileDraw = gpuAndSelfRows;
  }

  ProfilerSwitches saved_;
  std::unique_ptr<Profiler> profiler_;
  std::unique_ptr<ThreadProfile> copy_;
  std::uint32_t self_ = 0;
};

TEST_F(ProfilerTest, EndWithoutAnOpenMarkClosesNothing) {
  profiler_->endMark(0);
  const ThreadProfile& profile = record(self_);
  EXPECT_EQ(profile.count_, 0u);
  EXPECT_EQ(profile.depth_, 0u);
  profiler_->beginMark(kRed, "A");
  profiler_->endMark(0);
  EXPECT_EQ(record(self_).count_, 1u);
}

// A thread's marks go to the profiler they are made in, also when it
// marks in two by turns, and a profiler made where one was destroyed starts
// with no record of the thread.
TEST_F(ProfilerTest, AThreadsMarksGoToTheProfilerTheyAreMadeIn) {
  auto other = std::make_unique<Profiler>();
  profiler_->beginMark(kRed, "A");
  other->beginMark(kRed, "B");
  other->endMark(0);
  profiler_->endMark(0);
  profiler_->beginMark(kRed, "C");
  profiler_->endMark(self_);
  const ThreadProfile& ours = record(self_);
  ASSERT_EQ(ours.count_, 2u);
  EXPECT_STREQ(ours.marks_[0].name_, "A");
  EXPECT_STREQ(ours.marks_[1].name_, "C");
  auto theirs = std::make_unique<ThreadProfile>();
  ASSERT_TRUE(other->copyThreadProfile(self_, *theirs));
  ASSERT_EQ(theirs->count_, 1u);
  EXPECT_STREQ(theirs->marks_[0].name_, "B");
  other.reset();

  alignas(Profiler) unsigned char place[sizeof(Profiler)];
  for (const char* name : {"D", "E"}) {
    auto* made = new (place) Profiler();
    EXPECT_FALSE(made->copyThreadProfile(self_, *theirs));
    made->beginMark(kRed, name);
    made->endMark(0);
    ASSERT_TRUE(made->copyThreadProfile(self_, *theirs));
    EXPECT_EQ(theirs->count_, 1u);
    EXPECT_STREQ(theirs->marks_[0].name_, name);
    made->~Profiler();
  }
  EXPECT_EQ(record(self_).count_, 2u);
}

// A reset profiler holds what a new one holds: given the same marks at
// the same times (nesting, a compaction, a full record and marks left open
// on two threads before the reset), both give the same records, byte for
// byte, and draw the same overlay; a thread that has not marked since the
// reset has no record, and a thread's remembered record is not reused.
TEST_F(ProfilerTest, AResetProfilerHoldsWhatANewOneHolds) {
  const auto busy = [](Profiler& p) {
    for (int frame = 0; frame < 4; ++frame) {
      advanceMs(10);
      p.startFrame();
      p.beginMark(kRed, frame == 0 ? "old" : "frame");
      p.beginMark(nullptr, "child");
      advanceMs(1);
      p.endMark(0);
      p.endMark(0);
    }
    p.beginMark(kRed, "root");
    for (int i = 0; i < 1100; ++i) {
      p.beginMark(kRed, "leaf");
      p.endMark(0);
    }
    p.beginMark(kRed, "left open");
  };
  busy(*profiler_);
  std::thread([&] {
    profiler_->beginMark(kRed, "other");
    profiler_->beginMark(kRed, "open");
    profiler_->endMark(0);
  }).join();
  profiler_->reset();
  EXPECT_FALSE(profiler_->copyThreadProfile(self_, *std::make_unique<ThreadProfile>()));

  auto fresh = std::make_unique<Profiler>();
  const auto script = [](Profiler& p) {
    p.startFrame();
    p.endMark(0);  // the mark left open before the reset closes nothing
    p.beginMark(kRed, "A");
    p.beginMark(nullptr, "B");
    p.endMark(0);
    p.beginMark(kRed, "open");
  };
  showOverlay(false, true);
  RecordingCanvas kept, made;
  for (int step = 0; step < 3; ++step) {
    advanceMs(5);
    script(*profiler_);
    script(*fresh);
    profiler_->drawOverlay(kept);
    fresh->drawOverlay(made);
  }
  auto a = std::make_unique<ThreadProfile>();
  auto b = std::make_unique<ThreadProfile>();
  ASSERT_TRUE(profiler_->copyThreadProfile(self_, *a));
  ASSERT_TRUE(fresh->copyThreadProfile(self_, *b));
  EXPECT_EQ(a->count_, 9u);
  EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(ThreadProfile)), 0);
  ASSERT_EQ(kept.rects.size(), made.rects.size());
  for (std::size_t i = 0; i < made.rects.size(); ++i) {
    EXPECT_EQ(kept.rects[i].x, made.rects[i].x) << i;
    EXPECT_EQ(kept.rects[i].width, made.rects[i].width) << i;
    EXPECT_EQ(kept.rects[i].argb, made.rects[i].argb) << i;
  }
  ASSERT_EQ(kept.texts.size(), made.texts.size());
  for (std::size_t i = 0; i < made.texts.size(); ++i) EXPECT_EQ(kept.texts[i].text, made.texts[i].text) << i;

  // The second thread's record came back as made, for whichever thread
  // marks next.
  std::uint32_t otherId = 0;
  std::thread([&] {
    otherId = thread::currentThreadId();
    profiler_->beginMark(kRed, "later");
    profiler_->endMark(0);
  }).join();
  ASSERT_TRUE(profiler_->copyThreadProfile(otherId, *a));
  EXPECT_EQ(a->count_, 1u);
  EXPECT_EQ(a->written_, 1u);
  const ProfileMark asMade;
  for (std::uint32_t i = 1; i < ThreadProfile::kMaxMarks; ++i) {
    EXPECT_EQ(std::memcmp(&a->marks_[i], &asMade, sizeof(ProfileMark)), 0) << i;
  }
}

TEST_F(ProfilerTest, MarksNestIntoATreeWithSizesAndDepths) {
  profiler_->startFrame();
  EXPECT_EQ(profiler_->beginMark(kRed, "A"), self_);
  advanceMs(1);
  profiler_->beginMark(kRed, "B");
  advanceMs(2);
  profiler_->endMark(0);
  profiler_->beginMark(nullptr, "C");
  advanceMs(3);
  profiler_->endMark(0);
  profiler_->endMark(0);

  const ThreadProfile& p = record(self_);
  ASSERT_EQ(p.count_, 3u);
  EXPECT_EQ(p.depth_, 0u);
  EXPECT_EQ(p.frameFirst_, -1);
  EXPECT_EQ(p.sequence_, 0u);
  const ProfileMark& a = p.marks_[0];
  const ProfileMark& b = p.marks_[1];
  const ProfileMark& c = p.marks_[2];
  EXPECT_STREQ(a.name_, "A");
  EXPECT_EQ(a.subtreeSize_, 3);
  EXPECT_EQ(a.deepest_, 2);
  EXPECT_EQ(a.parent_, -1);
  EXPECT_EQ(a.firstChild_, 2);   // the most recently begun child
  EXPECT_EQ(c.nextSibling_, 1);  // siblings chain newest first
  EXPECT_EQ(b.nextSibling_, -1);
  EXPECT_EQ(b.parent_, 0);
  EXPECT_EQ(c.color_[0], 1.0f);  // no colour: white
  EXPECT_EQ(b.end_ - b.start_, static_cast<std::uint64_t>(2 * kNsPerMs));
  EXPECT_EQ(a.end_ - a.start_, static_cast<std::uint64_t>(6 * kNsPerMs));
  EXPECT_EQ(p.latestEnd_, a.end_);
}

TEST_F(ProfilerTest, NamesAreCutToFifteenCharacters) {
  profiler_->beginMark(kRed, "abcdefghijklmnopqrst");
  profiler_->endMark(0);
  EXPECT_STREQ(record(self_).marks_[0].name_, "abcdefghijklmno");

  // The global profiler formats into 128 characters first.
  const std::string longName(200, 'x');
  Profiler::beginFormat(kRed, "%s%d", longName.c_str(), 5);
  Profiler::end();
  ThreadProfile global;
  ASSERT_TRUE(Profiler::instance().copyThreadProfile(self_, global));
  ASSERT_GT(global.count_, 0u);
  EXPECT_EQ(std::string(global.marks_[global.count_ - 1].name_), std::string(15, 'x'));
}

TEST_F(ProfilerTest, CompactionDropsRootTreesThatEndedBeforeTheFrameBeforeLast) {
  // Frame stamps: f1 at 10 ms, f2 at 20, f3 at 30, f4 at 40. A tree that
  // ended in frame 1 goes once the cut-off (the start of the frame before
  // the previous one) has passed it.
  advanceMs(10);
  profiler_->startFrame();
  profiler_->beginMark(kRed, "old");
  profiler_->beginMark(kRed, "oldChild");
  advanceMs(1);
  profiler_->endMark(0);
  profiler_->endMark(0);
  for (int frame = 2; frame <= 4; ++frame) {
    advanceMs(10);
    profiler_->startFrame();
    profiler_->beginMark(kRed, "new");
    advanceMs(1);
    profiler_->endMark(0);
  }
  // The last begin compacted with the cut-off of frame 2 (20 ms): "old"
  // ended at 11 ms.
  const ThreadProfile& p = record(self_);
  ASSERT_EQ(p.count_, 3u);
  EXPECT_STREQ(p.marks_[0].name_, "new");
  EXPECT_EQ(p.marks_[3].threadId_, 0xFFFFFFFFu);  // a recycled slot
  EXPECT_EQ(p.marks_[3].name_[0], '\0');
}

TEST_F(ProfilerTest, MarksBeyondTheFixedLimitsAreNotKeptAndEndsStayMatched) {
  // Deeper than 16 open marks.
  for (int i = 0; i < 20; ++i) profiler_->beginMark(kRed, "deep");
  for (int i = 0; i < 20; ++i) profiler_->endMark(0);
  ThreadProfile& deep = record(self_);
  EXPECT_EQ(deep.count_, ThreadProfile::kMaxDepth);
  EXPECT_EQ(deep.depth_, 0u);
  EXPECT_EQ(deep.marks_[0].deepest_, 16);
  EXPECT_EQ(deep.marks_[0].end_ == ProfileMark::kOpen, false);

  // More than 1,024 marks without a frame to compact them.
  profiler_->beginMark(kRed, "root");
  for (int i = 0; i < 1100; ++i) {
    profiler_->beginMark(kRed, "leaf");
    profiler_->endMark(0);
  }
  profiler_->endMark(0);
  ThreadProfile& full = record(self_);
  EXPECT_EQ(full.count_, ThreadProfile::kMaxMarks);
  EXPECT_EQ(full.depth_, 0u);
  EXPECT_EQ(full.dropped_, 0u);
  EXPECT_NE(full.marks_[16].end_, ProfileMark::kOpen);  // the root closed
}

TEST_F(ProfilerTest, OverlayOffDrawsNothingButRestoresTheLayer) {
  profilerSwitches.onDisplay = false;
  profiler_->beginMark(kRed, "A");
  profiler_->endMark(0);
  RecordingCanvas canvas;
  LayerListElement* before = canvas.layer;
  profiler_->drawOverlay(canvas);
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"getLayer", "setLayerIndex 32", "setLayer"}));
  EXPECT_EQ(canvas.layer, before);
  EXPECT_TRUE(canvas.rects.empty());
  EXPECT_TRUE(canvas.texts.empty());
  EXPECT_EQ(canvas.lines, 0);
  EXPECT_EQ(record(self_).count_, 1u);
}

TEST_F(ProfilerTest, FullModeShowsOneIndentedRowPerMarkInBeginOrder) {
  showOverlay(false, false);
  profiler_->startFrame();
  profiler_->beginMark(kRed, "A");
  profiler_->beginMark(kRed, "B");
  profiler_->endMark(0);
  profiler_->beginMark(kRed, "C");
  profiler_->endMark(0);
  profiler_->endMark(0);
  RecordingCanvas canvas;
  profiler_->drawOverlay(canvas);

  const std::vector<RecordingCanvas::Text> names = canvas.names();
  ASSERT_EQ(names.size(), 3u);
  struct Case {
    const char* text;
    float x;
    float y;
  };
  const Case cases[] = {{"+A", 0.0f, 0.0f}, {"B", 20.0f, 20.0f}, {"C", 20.0f, 40.0f}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(names[i].text, cases[i].text);
    EXPECT_EQ(names[i].x, cases[i].x);
    EXPECT_EQ(names[i].y, cases[i].y);
  }
  // Background: 3 rows.
  ASSERT_FALSE(canvas.rects.empty());
  EXPECT_EQ(canvas.rects[0].height, 60.0f);
  EXPECT_EQ(canvas.rects[0].width, 1920.0f);
  EXPECT_EQ(canvas.rects[0].argb, 0x801A1A1Au);
  EXPECT_EQ(canvas.layer, reinterpret_cast<LayerListElement*>(0x1000));
}

TEST_F(ProfilerTest, MarkStartingPastTheCutOffGetsTextButNoBar) {
  showOverlay(false, false);
  profiler_->startFrame();
  profiler_->beginMark(kRed, "early");
  advanceMs(5);
  profiler_->endMark(0);
  RecordingCanvas early;
  profiler_->drawOverlay(early);
  ASSERT_EQ(early.rects.size(), 2u);  // background and the bar
  EXPECT_EQ(early.rects[1].x, 250.0f);
  EXPECT_NEAR(early.rects[1].width, 1670.0f / 10.0f, 0.01f);  // 5 ms of 50

  advanceMs(100);
  profiler_->startFrame();
  profiler_->startFrame();
  profiler_->startFrame();
  advanceMs(30);
  profiler_->beginMark(kRed, "late");  // compacts "early" away
  advanceMs(1);
  profiler_->endMark(0);
  RecordingCanvas late;
  profiler_->drawOverlay(late);
  EXPECT_EQ(late.rects.size(), 1u);  // only the background
  ASSERT_EQ(late.names().size(), 1u);
  EXPECT_EQ(late.names()[0].text, "late");
}

// A mark 2^32 ticks and 10 ms after the frame's start lies far right of
// the bar area: it must not wrap back onto it.
TEST_F(ProfilerTest, AMarkFarPastTheFrameStartDoesNotWrapOntoTheBars) {
  showOverlay(false, false);
  profiler_->startFrame();
  const double ticksPerMs = 1.0 / (secondsPerTick() * 1000.0);
  platform::clock::advanceNs(static_cast<std::int64_t>((4294967296.0 / ticksPerMs + 10.0) * kNsPerMs));
  profiler_->beginMark(kRed, "far");
  advanceMs(1);
  profiler_->endMark(0);
  RecordingCanvas canvas;
  profiler_->drawOverlay(canvas);
  EXPECT_EQ(canvas.rects.size(), 1u);  // only the background
}

TEST_F(ProfilerTest, MiniModeHasOneRowPerThreadPlusGpuAndProfileDraw) {
  showOverlay(true, true);
  profiler_->startFrame();
  profiler_->beginMark(kRed, "root");
  profiler_->beginMark(kRed, "child");
  profiler_->endMark(0);
  profiler_->endMark(0);
  // Ends for other threads create their records (with no marks).
  profiler_->endMark(self_ + 1000);
  profiler_->endMark(self_ + 2000);
  RecordingCanvas canvas;
  profiler_->drawOverlay(canvas);
  ASSERT_FALSE(canvas.rects.empty());
  EXPECT_EQ(canvas.rects[0].height, 100.0f);
  // Only root names in mini mode, plus the overlay's own row.
  std::vector<std::string> names;
  for (const auto& t : canvas.names()) names.push_back(t.text);
  EXPECT_EQ(names, (std::vector<std::string>{"+root", "PROFILE DRAW"}));

  profilerSwitches.process[1] = false;
  profilerSwitches.gpu = false;
  RecordingCanvas fewer;
  profiler_->drawOverlay(fewer);
  EXPECT_EQ(fewer.rects[0].height, 60.0f);
}

TEST_F(ProfilerTest, ThreadsRecordTheirOwnTreesConcurrently) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  std::vector<std::uint32_t> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &ids] {
      ids[t] = thread::currentThreadId();
      for (int i = 0; i < kRounds; ++i) {
        profiler_->beginMark(kRed, "outer");
        profiler_->beginMark(kRed, "inner");
        profiler_->endMark(0);
        profiler_->endMark(0);
      }
    });
  }
  for (int i = 0; i < 50; ++i) {
    profiler_->startFrame();
    RecordingCanvas canvas;
    profilerSwitches.onDisplay = (i % 2) == 0;
    profiler_->drawOverlay(canvas);
  }
  for (std::thread& t : threads) t.join();
  for (std::uint32_t id : ids) {
    const ThreadProfile& p = record(id);
    EXPECT_EQ(p.depth_, 0u);
    EXPECT_GT(p.count_, 0u);
    EXPECT_EQ(p.count_ % 2, 0u);
    EXPECT_STREQ(p.marks_[0].name_, "outer");
    EXPECT_EQ(p.marks_[0].subtreeSize_, 2);
  }
}

// The global profiler as the engine uses it: eight threads open and close
// nested marks through the static calls while the frame is stamped and the
// overlay drawn (the thread sanitizer's build checks the accesses).
TEST_F(ProfilerTest, EightThreadsMarkThroughTheGlobalProfilerWhileItDraws) {
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  std::vector<std::uint32_t> ids(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &ids] {
      for (int i = 0; i < 200; ++i) {
        ids[t] = Profiler::begin(kRed, "thread");
        Profiler::beginFormat(nullptr, "step %d", i);
        Profiler::end(0);
        Profiler::end(0);
      }
    });
  }
  for (int i = 0; i < 40; ++i) {
    Profiler::beginFrame();
    RecordingCanvas canvas;
    profilerSwitches.onDisplay = (i % 2) == 1;
    Profiler::draw(canvas);
  }
  profilerSwitches.onDisplay = false;
  for (std::thread& t : threads) t.join();
  for (std::uint32_t id : ids) {
    ThreadProfile copy;
    ASSERT_TRUE(Profiler::instance().copyThreadProfile(id, copy));
    EXPECT_EQ(copy.depth_, 0u);
  }
}

}  // namespace
}  // namespace ovn

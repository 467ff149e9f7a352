#pragma once
// Profiler: named, coloured timing marks on every thread, and the overlay of
// bars that shows them.
//
// Code all over the engine brackets its work with Profiler::begin and
// Profiler::end. Marks nest; each thread keeps its own tree of marks per
// frame, in a fixed array of marks that is compacted when the thread has no
// open mark, so a thread keeps the marks of roughly its last two or three
// frames. The frame loop stamps each frame's start with Profiler::beginFrame;
// the MainThread swap step draws the overlay with Profiler::draw.
//
// One global Profiler exists, built before any thread starts and destroyed at
// exit; the static functions act on it. Further instances (tests) are
// independent of it.
//
// Threads: begin and end may run on any thread at any time; the thread
// records, the marks, the frame stamps and the GPU row are changed only under
// the profiler's lock, and draw reads them under the same lock.
//
// Times are ticks of the engine's performance clock (performanceTicks,
// engine/core/date_time.h); secondsPerTick converts them.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/thread.h"

namespace ovn {

class LayerListElement;
class MindowsFolder;

// Where the overlay draws: the application passes an adapter over the
// renderer's DrawHelper and the font. Coordinates are pixels of a 1920 x 1080
// screen, colours 0xAARRGGBB.
class ProfilerCanvas {
public:
  virtual ~ProfilerCanvas() = default;
  // The calling thread's current target layer.
  virtual LayerListElement* getLayer() = 0;
  // Makes layer the current target layer; returns the previous one.
  virtual LayerListElement* setLayer(LayerListElement* layer) = 0;
  // Makes render layer number layerId the current target; returns the
  // previous layer.
  virtual LayerListElement* setLayerIndex(std::int32_t layerId) = 0;
  virtual void drawRect(float x, float y, float width, float height, std::uint32_t argb) = 0;
  virtual void drawLine(float x0, float y0, float x1, float y1, std::uint32_t argb) = 0;
  // text at (x, y) with characters of sizeX x sizeY pixels and an outline.
  virtual void drawText(float x, float y, const char* text, float sizeX, float sizeY, std::uint32_t argb,
                        std::uint32_t outlineArgb) = 0;
  // The width of text at characters of size pixels; 0 when text cannot be
  // measured.
  virtual float measureText(const char* text, float size) {
    (void)text;
    (void)size;
    return 0.0f;
  }
};

// One timing mark. Indexes are relative to the first mark of the root tree
// the mark belongs to.
struct ProfileMark {
  static constexpr std::uint64_t kOpen = ~std::uint64_t{0};

  float color_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // RGBA, 0 to 1
  std::uint64_t start_ = 0;                    // ticks
  std::uint64_t end_ = kOpen;                  // ticks; kOpen while open
  char name_[16] = {};                         // at most 15 characters
  std::int32_t firstChild_ = -1;               // most recently begun child, -1 none
  std::int32_t nextSibling_ = -1;              // previously begun sibling, -1 none
  std::int32_t subtreeSize_ = 1;               // marks in this mark's tree, itself included
  std::int32_t deepest_ = 1;                   // deepest nesting level inside (1 = a root)
  std::int32_t parent_ = -1;                   // -1 for a root mark
  std::uint32_t threadId_ = 0;

  // A recycled mark: white, start and end all ones, no name, links, sizes and
  // thread id all -1.
  void reset();
};

// The marks of one thread.
struct ThreadProfile {
  static constexpr std::uint32_t kMaxMarks = 1024;
  static constexpr std::uint32_t kMaxDepth = 16;

  // Every mark as ProfileMark's initialisers make it.
  ThreadProfile() = default;

  // Removes every root tree that ended before cutOff (they are the oldest
  // marks), moving the rest down.
  void compact(std::uint64_t cutOff);
  // compact, only when no mark is open.
  void compactIfIdle(std::uint64_t cutOff);

  ProfileMark marks_[kMaxMarks];
  std::uint32_t count_ = 0;
  std::int32_t stack_[kMaxDepth] = {};  // open marks, innermost last (relative indexes)
  std::uint32_t depth_ = 0;
  std::uint32_t sequence_ = 0;          // relative index of the next mark
  std::int32_t frameFirst_ = -1;        // absolute index of the current root tree, -1 when none is open
  std::uint64_t latestEnd_ = 0;
  // Marks begun while the record was full or kMaxDepth marks were open: they
  // are not recorded, and the ends that match them close nothing.
  std::uint32_t dropped_ = 0;
  // The marks ever written (counted from the first): past them every mark
  // is still as its initialisers made it.
  std::uint32_t written_ = 0;
};

// Overlay switches; the "Profile" debug-menu folder points its items at them.
struct ProfilerSwitches {
  static constexpr std::uint32_t kProcessCount = 16;
  bool onDisplay = false;  // "onDisplay": draw the overlay
  bool miniMode = true;    // "miniMode": one row per thread, root names only
  bool gpu = true;         // "GPU": draw the GPU row
  bool process[kProcessCount] = {true, true, true, true, true, true, true, true,
                                 true, true, true, true, true, true, true, true};  // "Process-%d"
  bool profileDraw = true;  // "PROFILE DRAW": a row timing the overlay itself
};
extern ProfilerSwitches profilerSwitches;

class Profiler {
public:
  // Overlay geometry, pixels of the 1920 x 1080 screen.
  static constexpr float kScreenWidth = 1920.0f;
  static constexpr float kRowHeight = 20.0f;
  static constexpr float kBarLeft = 250.0f;
  static constexpr float kBarWidth = kScreenWidth - kBarLeft;
  static constexpr float kBarCutOff = 950.0f;  // bars starting here or further right are not drawn
  static constexpr std::int32_t kDebugLayer = 32;

  Profiler();
  ~Profiler();
  Profiler(const Profiler&) = delete;
  Profiler& operator=(const Profiler&) = delete;

  static Profiler& instance();

  // ---- The global profiler ------------------------------------------------------

  // Opens a mark named name (its first 15 characters) in colour color (four
  // floats, null for white) on the calling thread; returns the thread id.
  static std::uint32_t begin(const float* color, const char* name);
  // Formats the name into 128 characters, then begin.
  static std::uint32_t beginFormat(const float* color, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  // Closes the innermost open mark of threadId, or of the calling thread for 0.
  static void end(std::uint32_t threadId = 0);
  // Stamps the start of a new frame (the frame loop, every frame).
  static void beginFrame();
  // Adds the "Profile" folder to the debug menu (once, when the menu
  // exists): "onDisplay", "miniMode" and the "displaySetting" folder with
  // "GPU", "Process-0" to "Process-15" and "PROFILE DRAW". The render
  // configuration calls it while it registers its own items.
  static void registerDebugItems();
  // Forgets the folder (the debug menu deletes it with its tree).
  static void forgetDebugItems();
  static MindowsFolder* debugFolder();
  // The overlay, at the end of the MainThread swap step every frame: draws
  // when profilerSwitches.onDisplay is on, and always keeps the GPU row with
  // the current frame. The canvas's layer is restored before it returns.
  static void draw(ProfilerCanvas& canvas);

  // ---- This profiler ------------------------------------------------------------------

  // Back to what a new profiler holds: no thread records, no frame stamps,
  // the GPU row as made; marks still open are forgotten, so their ends close
  // nothing. The debug folder stays. Only the marks the records wrote are
  // restored: each record is kept, as made, for the next thread that marks.
  // No thread may mark, end or draw while it runs.
  void reset();

  std::uint32_t beginMark(const float* color, const char* name);
  void endMark(std::uint32_t threadId);
  void startFrame();
  void drawOverlay(ProfilerCanvas& canvas);

  // A copy of the record of threadId; false when the thread has none.
  bool copyThreadProfile(std::uint32_t threadId, ThreadProfile& out);
  std::uint64_t frameStart();

private:
  ThreadProfile* findOrCreate(std::uint32_t threadId);
  // findOrCreate for a mark of threadId, the calling thread's own when own
  // is set; lock_ held.
  ThreadProfile* profileOf(std::uint32_t threadId, bool own);
  void drawTree(ProfilerCanvas& canvas, const ThreadProfile& profile, std::int32_t root, std::int32_t index,
                std::uint32_t& row, std::int32_t depth, double scale);
  void drawMark(ProfilerCanvas& canvas, const ProfileMark& mark, std::uint32_t row, std::int32_t depth,
                double scale);
  void moveGpuRowToFrame();

  thread::Mutex lock_;
  // Unique to this profiler in the process, and made anew by a reset: what
  // a thread remembers of a profiler names it by this, never by an address
  // a later one (or a record given out again) may take.
  std::uint64_t serial_;
  std::map<std::uint32_t, ThreadProfile*> threads_;
  // Records a reset took back, as made; findOrCreate gives them out first.
  std::vector<ThreadProfile*> spare_;
  std::uint64_t lastEnd_ = 0;
  std::uint64_t frameStart_ = 0;
  std::uint64_t prevFrameStart_ = 0;
  std::uint64_t prevFrameStart2_ = 0;
  // The published GPU frame; nothing feeds GPU frames yet, so it stays zero.
  ProfileMark gpuRow_;
  MindowsFolder* folder_ = nullptr;
};

// Frame-time limits for warning colours: three pairs of {warn limit ms,
// warn colour, alarm limit ms, alarm colour}, and the last measured times.
// Nothing reads the levels yet; the profiler's draw stores the times when
// an instance exists.
class PerformanceWarning {
public:
  struct Level {
    float warnMs = 0.0f;
    std::uint32_t warnColor = 0xFFFFFF00u;
    float alarmMs = 0.0f;
    std::uint32_t alarmColor = 0xFFFF0000u;
  };

  // One instance (tag "PerformanceWarning"): levels 0 and 1 warn at the
  // frame budget (1000 / frames per second) and alarm at 1.5 times it,
  // level 2 at 0. framesPerSecond <= 0 counts as 30.
  static void createInstance(bool enabled, float framesPerSecond = 30.0f);
  static void destroyInstance();
  static PerformanceWarning* getInstance();

  void setLevel0(float warnMs, std::uint32_t warnColor, float alarmMs, std::uint32_t alarmColor);
  void setLevel1(float warnMs, std::uint32_t warnColor, float alarmMs, std::uint32_t alarmColor);
  void setLevel2(float warnMs, std::uint32_t warnColor, float alarmMs, std::uint32_t alarmColor);
  void setTimes(float first, float second) {
    time_ = first;
    secondTime_ = second;
  }

  const Level& level(std::int32_t index) const { return levels_[index < 0 ? 0 : index > 2 ? 2 : index]; }
  bool enabled() const { return enabled_; }
  float time() const { return time_; }
  float secondTime() const { return secondTime_; }

private:
  PerformanceWarning(bool enabled, float framesPerSecond);

  Level levels_[3];
  bool enabled_;
  float time_ = 0.0f;
  float secondTime_ = 0.0f;
  std::int32_t reserved_ = 0;
};

// A white profiler mark for the length of a scope, on the calling thread.
class ScopedProfileMark {
public:
  explicit ScopedProfileMark(const char* name) { Profiler::begin(nullptr, name); }
  ~ScopedProfileMark() { Profiler::end(0); }
  ScopedProfileMark(const ScopedProfileMark&) = delete;
  ScopedProfileMark& operator=(const ScopedProfileMark&) = delete;
};

}  // namespace ovn

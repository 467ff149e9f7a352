/*
 * Times nested marks per thread and draws them as an overlay of bars. beginMark appends a mark to
 * the calling thread's record and endMark closes the innermost open one, so begins and ends must
 * pair up like brackets. startFrame shifts the frame stamps: the oldest is the cut-off by which
 * beginMark throws old trees away, the newest is the left edge of the bars. drawOverlay walks the
 * records under the same lock that guards marking, then hands the GPU row's times to
 * PerformanceWarning if an instance exists. The static functions forward to one global profiler
 * built on first use.
 */
#include "engine/diag/profiler.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/core/date_time.h"
#include "engine/core/memory.h"
#include "engine/core/value_packing.h"
#include "engine/diag/mindows.h"

namespace ovn {

ProfilerSwitches profilerSwitches;

namespace {

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr float kBackground[4] = {0.1f, 0.1f, 0.1f, 0.5f};
constexpr float kProfileDrawColor[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr std::uint32_t kTextOutline = 0xFF000000u;
constexpr float kTextSize = 20.0f;

// Unsigned, so a stamp compares directly with kOpen, the largest 64-bit value.
std::uint64_t now() { return static_cast<std::uint64_t>(performanceTicks()); }

// Starts at 1 because serial 0 means "nothing remembered" in KnownProfile. Relaxed increments are
// enough: the numbers must differ, but they order no other memory.
std::atomic<std::uint64_t> nextProfilerSerial{1};

// The calling thread's record in the profiler of serial (0: none yet). A
// frame's marks look their thread's record up thousands of times, and a
// record lives as long as its profiler, so each thread remembers its last.
struct KnownProfile {
  std::uint64_t serial = 0;
  std::uint32_t threadId = 0;
  ThreadProfile* profile = nullptr;
};
thread_local KnownProfile knownProfile;

// Every mark copies its name: the library's bounded length, not a loop of
// our own, since a frame begins thousands of marks.
void copyName(char (&out)[16], const char* name) {
  // At most 15, which leaves room for the terminator. A null name counts as empty.
  const std::size_t length = name ? ::strnlen(name, sizeof(out) - 1) : 0;
  if (length != 0) std::memcpy(out, name, length);
  out[length] = '\0';
}

// Ticks of 1 / divisor seconds; 0 before the clock has been started.
double ticksPer(double divisor) {
  // Example: with a clock of 10 million ticks a second, ticksPer(20.0) is 500000 ticks, or 50 ms.
  const double secondsPerCount = secondsPerTick();
  return secondsPerCount > 0.0 ? 1.0 / (secondsPerCount * divisor) : 0.0;
}

}  // namespace

// ---- ProfileMark and ThreadProfile ------------------------------------------------------

void ProfileMark::reset() {
  for (float& c : color_) c = 1.0f;
  start_ = kOpen;
  end_ = kOpen;
  name_[0] = '\0';
  firstChild_ = -1;
  nextSibling_ = -1;
  // Not the 1 of a newly made mark: a size of -1 makes compact stop here instead of stepping by
  // it. beginMark sets each field again before the slot is used.
  subtreeSize_ = -1;
  deepest_ = -1;
  parent_ = -1;
  threadId_ = 0xFFFFFFFFu;
}

// No mark may be open: stack_ and frameFirst_ are not adjusted here and would point at the wrong
// slots after the move. Links inside a tree survive it because they are relative to the tree's
// root. Example: trees of 3, 2 and 4 marks that ended at 100, 200 and 300, with cut-off 250:
// removed goes 3, then 5, the last four marks move to slots 0 to 3, and slots 4 to 8 are reset.
void ThreadProfile::compact(std::uint64_t cutOff) {
  // Root trees are begun and ended in order and each tree's marks are
  // contiguous, so the ones that ended before the cut-off are the oldest
  // marks, at the front: walk from root to root and stop at the first one
  // kept. Called at every root mark, this costs the trees it removes, not
  // the whole record.
  std::uint32_t removed = 0;
  while (removed < count_) {
    const ProfileMark& mark = marks_[removed];
    // An open root stops the walk too, since kOpen is never below the cut-off. A size of 0 or less
    // must stop it, or removed would not advance.
    if (mark.parent_ != -1 || mark.end_ >= cutOff || mark.subtreeSize_ <= 0) break;
    removed += static_cast<std::uint32_t>(mark.subtreeSize_);
  }
  // Keeps the unsigned subtraction below from wrapping.
  if (removed > count_) removed = count_;
  count_ -= removed;
  if (removed != 0) {
    // The kept marks move down in one block (a mark is plain data).
    static_assert(std::is_trivially_copyable_v<ProfileMark>);
    // memmove, not memcpy: the two ranges overlap when fewer marks are removed than kept.
    std::memmove(marks_, marks_ + removed, count_ * sizeof(ProfileMark));
    for (std::uint32_t i = count_; i < count_ + removed; ++i) marks_[i].reset();
  }
  latestEnd_ = 0;
}

void ThreadProfile::compactIfIdle(std::uint64_t cutOff) {
  if (depth_ == 0) compact(cutOff);
}

// ---- Profiler ---------------------------------------------------------------------------

namespace {

// The GPU row as a profiler makes it: a zero-length mark with no links.
ProfileMark newGpuRow() {
  ProfileMark row;
  // A closed end equal to start_, so the row has length 0 instead of counting as open.
  row.end_ = 0;
  row.subtreeSize_ = 0;
  row.deepest_ = 0;
  row.firstChild_ = 0;
  row.nextSibling_ = 0;
  // Not the -1 of a root, so in mini mode drawMark gives the GPU row a bar but no text.
  row.parent_ = 0;
  return row;
}

// Records are built by placement new in a block from the engine's allocator, so they are destroyed
// and released in two steps, not with delete.
void releaseRecord(ThreadProfile* profile) {
  profile->~ThreadProfile();
  memory::release(profile);
}

}  // namespace

Profiler::Profiler()
    : lock_("Profiler"), serial_(nextProfilerSerial.fetch_add(1, std::memory_order_relaxed)), gpuRow_(newGpuRow()) {}

// A record sits either in threads_ or in spare_, never in both, so each is released once. The lock
// is not taken: no thread may still be using this profiler.
Profiler::~Profiler() {
  for (auto& entry : threads_) releaseRecord(entry.second);
  threads_.clear();
  for (ThreadProfile* profile : spare_) releaseRecord(profile);
  spare_.clear();
}

void Profiler::reset() {
  thread::ScopedLock guard(lock_);
  // The new serial makes each thread's remembered record stale. Without it, a thread could go on
  // writing into a record that has since been given to another.
  serial_ = nextProfilerSerial.fetch_add(1, std::memory_order_relaxed);
  for (auto& entry : threads_) {
    ThreadProfile& profile = *entry.second;
    // Marks past the ones written are as made: a frame's record writes a
    // few hundred of its thousand.
    const std::uint32_t written = std::min(profile.written_, ThreadProfile::kMaxMarks);
    for (std::uint32_t i = 0; i < written; ++i) profile.marks_[i] = ProfileMark();
    profile.count_ = 0;
    for (std::int32_t& open : profile.stack_) open = 0;
    profile.depth_ = 0;
    profile.sequence_ = 0;
    profile.frameFirst_ = -1;
    profile.latestEnd_ = 0;
    profile.dropped_ = 0;
    profile.written_ = 0;
    // The map holds plain pointers, so clearing it below frees no record; spare_ now owns them.
    spare_.push_back(&profile);
  }
  threads_.clear();
  lastEnd_ = 0;
  frameStart_ = 0;
  prevFrameStart_ = 0;
  prevFrameStart2_ = 0;
  gpuRow_ = newGpuRow();
}

Profiler& Profiler::instance() {
  // Built on first use, so marks opened by other static initialisers find it;
  // never destroyed, so threads still running at exit can close their marks.
  static Profiler* profiler = new (memory::allocateOrDie(sizeof(Profiler), alignof(Profiler), "Profiler", nullptr))
      Profiler();
  return *profiler;
}

std::uint32_t Profiler::begin(const float* color, const char* name) { return instance().beginMark(color, name); }

// A null format gives an empty name. The text is cut twice, to 127 characters here and to 15 in
// copyName: "load texture 123" is kept as "load texture 12".
std::uint32_t Profiler::beginFormat(const float* color, const char* format, ...) {
  char name[128];
  name[0] = '\0';
  if (format) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(name, sizeof(name), format, arguments);
    va_end(arguments);
  }
  return begin(color, name);
}

void Profiler::end(std::uint32_t threadId) { instance().endMark(threadId); }

void Profiler::beginFrame() { instance().startFrame(); }

void Profiler::draw(ProfilerCanvas& canvas) { instance().drawOverlay(canvas); }

void Profiler::registerDebugItems() {
  Mindows* menu = Mindows::getInstance();
  Profiler& profiler = instance();
  // A set folder_ means the items are already there. The early returns leave it null, so a later
  // call can try again once the menu is ready.
  if (!menu || profiler.folder_) return;
  MindowsFolder* folder = menu->getRootFolder()->addFolder("Profile");
  if (!folder || folder == menu->getTempFolder()) return;
  profiler.folder_ = folder;
  ProfilerSwitches& switches = profilerSwitches;
  folder->addBool("onDisplay", &switches.onDisplay);
  folder->addBool("miniMode", &switches.miniMode);
  MindowsFolder* settings = folder->addFolder("displaySetting");
  settings->addBool("GPU", &switches.gpu);
  for (std::uint32_t i = 0; i < ProfilerSwitches::kProcessCount; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "Process-%u", static_cast<unsigned>(i));
    settings->addBool(label, &switches.process[i]);
  }
  settings->addBool("PROFILE DRAW", &switches.profileDraw);
}

// With folder_ null again, registerDebugItems can add the items to a new menu.
void Profiler::forgetDebugItems() { instance().folder_ = nullptr; }

MindowsFolder* Profiler::debugFolder() { return instance().folder_; }

// The caller holds lock_. A spare record needs no clearing, because reset restored it before
// putting it aside.
ThreadProfile* Profiler::findOrCreate(std::uint32_t threadId) {
  auto found = threads_.find(threadId);
  if (found != threads_.end()) return found->second;
  ThreadProfile* profile = nullptr;
  if (!spare_.empty()) {
    profile = spare_.back();
    spare_.pop_back();
  } else {
    // The profiler outlives the heaps: records come from the current allocator.
    void* block = memory::allocateOrDie(sizeof(ThreadProfile), alignof(ThreadProfile), "ThreadProfile", nullptr);
    profile = new (block) ThreadProfile();
  }
  threads_.emplace(threadId, profile);
  return profile;
}

ThreadProfile* Profiler::profileOf(std::uint32_t threadId, bool own) {
  KnownProfile& known = knownProfile;
  // The thread id is compared as well, since endMark may ask for another thread's record. The
  // pointer stays good while the serial matches: records leave threads_ only in reset, which
  // changes the serial, or with the profiler itself.
  if (known.serial == serial_ && known.threadId == threadId && known.profile) return known.profile;
  ThreadProfile* profile = findOrCreate(threadId);
  // Another thread's record is not remembered, so closing a mark for it does not push out the
  // caller's own.
  if (own && profile) known = KnownProfile{serial_, threadId, profile};
  return profile;
}

std::uint32_t Profiler::beginMark(const float* color, const char* name) {
  // Read before taking the lock, so a wait for it counts inside the new mark.
  const std::uint64_t t = now();
  const std::uint32_t threadId = thread::currentThreadId();
  thread::ScopedLock guard(lock_);
  ThreadProfile* profile = profileOf(threadId, true);
  if (!profile) return threadId;
  // Only a new root may compact, as no index into the record is in use then. With frames begun at
  // 100, 200 and 300, prevFrameStart2_ is 100, so trees that ended at 100 or later stay. Until a
  // third frame has begun it is 0 and nothing is removed.
  if (profile->depth_ == 0 && profile->dropped_ == 0) profile->compact(prevFrameStart2_);

  // A full record or nesting deeper than the stack: the mark is not kept,
  // but its end must still match it.
  if (profile->dropped_ != 0 || profile->depth_ >= ThreadProfile::kMaxDepth ||
      profile->count_ >= ThreadProfile::kMaxMarks) {
    // While one mark is dropped, those begun inside it are dropped as well, which keeps ends
    // matched to begins. With 16 marks open, two more begins raise this to 2; the next two ends
    // bring it back to 0, and the third closes the sixteenth mark.
    ++profile->dropped_;
    return threadId;
  }

  const std::uint32_t d = profile->count_++;
  // A high-water mark that compaction does not lower; reset uses it to restore just the slots that
  // were touched.
  if (profile->count_ > profile->written_) profile->written_ = profile->count_;
  ProfileMark& mark = profile->marks_[d];
  mark.firstChild_ = -1;
  mark.nextSibling_ = -1;
  mark.parent_ = -1;
  mark.subtreeSize_ = 1;
  mark.deepest_ = 1;
  mark.threadId_ = threadId;
  mark.end_ = ProfileMark::kOpen;
  // The first mark of a tree becomes the base for the tree's relative indexes. While a tree is
  // open, sequence_ equals count_ minus frameFirst_.
  if (profile->frameFirst_ == -1) profile->frameFirst_ = static_cast<std::int32_t>(d);

  if (profile->depth_ > 0) {
    const std::int32_t parentRelative = profile->stack_[profile->depth_ - 1];
    ProfileMark& parent = profile->marks_[profile->frameFirst_ + parentRelative];
    // New children go to the front of the list. If a root (0) has children begun as 1 and then 2,
    // its firstChild_ is 2, mark 2's nextSibling_ is 1 and mark 1's is -1.
    if (parent.firstChild_ != -1) mark.nextSibling_ = parent.firstChild_;
    parent.firstChild_ = static_cast<std::int32_t>(profile->sequence_);
    mark.parent_ = parentRelative;
  }
  profile->stack_[profile->depth_] = static_cast<std::int32_t>(profile->sequence_);
  ++profile->sequence_;
  ++profile->depth_;

  copyName(mark.name_, name);
  const float* source = color ? color : kWhite;
  for (int i = 0; i < 4; ++i) mark.color_[i] = source[i];
  mark.start_ = t;
  return threadId;
}

void Profiler::endMark(std::uint32_t threadId) {
  // Read before taking the lock, so a wait for it is not added to the mark being closed.
  const std::uint64_t t = now();
  const std::uint32_t id = threadId ? threadId : thread::currentThreadId();
  thread::ScopedLock guard(lock_);
  ThreadProfile* profile = profileOf(id, threadId == 0);
  if (!profile) return;
  // Dropped marks are the innermost ones, so their ends arrive before those of the recorded marks
  // around them.
  if (profile->dropped_ != 0) {
    --profile->dropped_;
    return;
  }
  // An end without an open mark closes nothing.
  if (profile->depth_ == 0) return;

  const std::uint32_t depth = profile->depth_;
  // Adds the closing mark to each mark around it, so a size is complete once its own mark has
  // closed. For a root, child and grandchild, closing the grandchild makes both outer sizes 2 and
  // both deepest_ 3; closing the child makes the root's size 3.
  for (std::uint32_t i = 0; i + 1 < depth; ++i) {
    ProfileMark& open = profile->marks_[profile->frameFirst_ + profile->stack_[i]];
    ++open.subtreeSize_;
    if (open.deepest_ < static_cast<std::int32_t>(depth)) open.deepest_ = static_cast<std::int32_t>(depth);
  }
  profile->depth_ = depth - 1;
  profile->marks_[profile->frameFirst_ + profile->stack_[depth - 1]].end_ = t;
  if (profile->latestEnd_ < t) profile->latestEnd_ = t;
  // The root has closed: the next tree counts its relative indexes from 0 again.
  if (profile->depth_ == 0) {
    profile->sequence_ = 0;
    profile->frameFirst_ = -1;
  }
  if (lastEnd_ < t) lastEnd_ = t;
}

void Profiler::startFrame() {
  const std::uint64_t t = now();
  thread::ScopedLock guard(lock_);
  // Oldest first, or a stamp would be overwritten before it is passed on.
  prevFrameStart2_ = prevFrameStart_;
  prevFrameStart_ = frameStart_;
  frameStart_ = t;
  lastEnd_ = t;
}

// The copy is a snapshot that may hold open marks. It covers all 1024 slots, some 72 KB, and
// marking on other threads waits meanwhile. When there is no record, out is left as it was.
bool Profiler::copyThreadProfile(std::uint32_t threadId, ThreadProfile& out) {
  thread::ScopedLock guard(lock_);
  auto found = threads_.find(threadId);
  if (found == threads_.end()) return false;
  out = *found->second;
  return true;
}

std::uint64_t Profiler::frameStart() {
  thread::ScopedLock guard(lock_);
  return frameStart_;
}

void Profiler::moveGpuRowToFrame() {
  // end_ must move before start_, whose old value gives the shift. A row from 100 to 130 with a
  // frame at 500 becomes 500 to 530; unsigned wrap-around keeps the length even when the shift is
  // backwards.
  gpuRow_.end_ += frameStart_ - gpuRow_.start_;
  gpuRow_.start_ = frameStart_;
}

void Profiler::drawOverlay(ProfilerCanvas& canvas) {
  LayerListElement* savedLayer = canvas.getLayer();
  canvas.setLayerIndex(kDebugLayer);

  const ProfilerSwitches& switches = profilerSwitches;
  if (switches.onDisplay) {
    ProfileMark selfRow;
    for (int i = 0; i < 4; ++i) selfRow.color_[i] = kProfileDrawColor[i];
    copyName(selfRow.name_, "PROFILE DRAW");
    selfRow.start_ = now();

    // Held through all the drawing below, so other threads' begin and end wait until the overlay
    // is done.
    thread::ScopedLock guard(lock_);
    // The rows are counted first because the background must be drawn before the bars that lie on
    // it.
    std::uint32_t rows = (switches.gpu ? 1u : 0u) + (switches.profileDraw ? 1u : 0u);
    std::uint32_t position = 0;
    for (const auto& entry : threads_) {
      // Switches go by position in the map, that is by ascending thread id, and hidden threads
      // count too. A new thread with a lower id therefore shifts those after it; threads past the
      // sixteenth are not drawn.
      const std::uint32_t p = position++;
      if (p >= ProfilerSwitches::kProcessCount || !switches.process[p]) continue;
      const ThreadProfile& profile = *entry.second;
      if (switches.miniMode) {
        ++rows;
      } else if (profile.count_ > 0 && profile.marks_[0].subtreeSize_ > 0) {
        // One tree per thread is shown, the oldest one kept, which starts at slot 0.
        rows += static_cast<std::uint32_t>(profile.marks_[0].subtreeSize_);
      }
    }

    canvas.drawRect(0.0f, 0.0f, kScreenWidth, static_cast<float>(rows) * kRowHeight, math::colorToArgb8(kBackground));

    // The full bar width stands for 50 ms: 1670 pixels, so 10 ms is 334. Before the clock has
    // started the scale is 0 and bars have no width.
    const double ticksPerSpan = ticksPer(20.0);
    const double scale = ticksPerSpan > 0.0 ? 1.0 / ticksPerSpan : 0.0;
    const std::uint32_t grey = math::colorToArgb8(kGrey);

    std::uint32_t row = 0;
    if (switches.gpu) {
      moveGpuRowToFrame();
      drawMark(canvas, gpuRow_, row, 0, scale);
      ++row;
      canvas.drawLine(0.0f, kRowHeight, kScreenWidth, kRowHeight, grey);
    }
    position = 0;
    for (const auto& entry : threads_) {
      const std::uint32_t p = position++;
      if (p >= ProfilerSwitches::kProcessCount || !switches.process[p]) continue;
      const ThreadProfile& profile = *entry.second;
      if (profile.count_ > 0) drawTree(canvas, profile, 0, 0, row, 0, scale);
    }
    const float lineY = static_cast<float>(row) * kRowHeight;
    canvas.drawLine(0.0f, lineY, kScreenWidth, lineY, grey);
    if (switches.profileDraw) {
      // Taken just before the row is drawn, so the time covers the work above but not this row
      // itself.
      selfRow.end_ = now();
      drawMark(canvas, selfRow, row, 0, scale);
      ++row;
    }
    const double ticksPerGrid = ticksPer(60.0);
    const float gridBottom = static_cast<float>(rows) * kRowHeight;
    // Lines at 0, 1/60, 2/60 and 3/60 of a second, at x of about 250, 807, 1363 and 1920.
    for (int i = 0; i <= 3; ++i) {
      const float x = kBarLeft + static_cast<float>(i * ticksPerGrid * scale * kBarWidth);
      canvas.drawLine(x, 0.0f, x, gridBottom, grey);
    }
  }

  {
    // The lock taken for the overlay ended with its block, so it is taken again; this part also
    // runs while the overlay is off.
    thread::ScopedLock guard(lock_);
    moveGpuRowToFrame();
    if (PerformanceWarning* warning = PerformanceWarning::getInstance()) {
      // Nothing publishes GPU frames yet: both times are the zero record's.
      const double msPerTick = secondsPerTick() * 1000.0;
      const auto duration = [msPerTick](const ProfileMark& mark) {
        return static_cast<float>(static_cast<double>(mark.end_ - mark.start_) * msPerTick);
      };
      warning->setTimes(duration(gpuRow_), duration(gpuRow_));
    }
  }
  canvas.setLayer(savedLayer);
}

// ---- PerformanceWarning ---------------------------------------------------------------------

namespace {
PerformanceWarning* warningInstance = nullptr;
}  // namespace

PerformanceWarning::PerformanceWarning(bool enabled, float framesPerSecond) : enabled_(enabled) {
  // At 60 frames per second the budget is about 16.7 ms and the alarm 25 ms. The fallback to 30
  // also keeps a rate of 0 out of the division.
  const float budget = 1000.0f / (framesPerSecond > 0.0f ? framesPerSecond : 30.0f);
  for (std::int32_t i = 0; i < 2; ++i) {
    levels_[i].warnMs = budget;
    levels_[i].alarmMs = budget * 1.5f;
  }
  (void)reserved_;
}

void PerformanceWarning::createInstance(bool enabled, float framesPerSecond) {
  // A second call keeps the existing instance and its settings. If the allocation fails there is
  // simply no instance, so users of getInstance must expect null.
  if (warningInstance) return;
  void* block = memory::allocate(sizeof(PerformanceWarning), "PerformanceWarning", 0);
  if (block) warningInstance = new (block) PerformanceWarning(enabled, framesPerSecond);
}

void PerformanceWarning::destroyInstance() {
  PerformanceWarning* warning = warningInstance;
  // Cleared before the object is destroyed, so getInstance no longer hands it out, and
  // createInstance may build a new one afterwards.
  warningInstance = nullptr;
  if (!warning) return;
  warning->~PerformanceWarning();
  memory::release(warning);
}

PerformanceWarning* PerformanceWarning::getInstance() { return warningInstance; }

void PerformanceWarning::setLevel0(float warnMs, std::uint32_t warnColor, float alarmMs, std::uint32_t alarmColor) {
  levels_[0] = {warnMs, warnColor, alarmMs, alarmColor};
}

void PerformanceWarning::setLevel1(float warnMs, std::uint32_t warnColor, float alarmMs, std::uint32_t alarmColor) {
  levels_[1] = {warnMs, warnColor, alarmMs, alarmColor};
}

void PerformanceWarning::setLevel2(float warnMs, std::uint32_t warnColor, float alarmMs, std::uint32_t alarmColor) {
  levels_[2] = {warnMs, warnColor, alarmMs, alarmColor};
}

// root is the absolute slot of the tree's first mark and index is relative to it; row is shared by
// the whole recursion, so each mark continues where the last one stopped. The chain array takes 4
// KB of stack per level, and nesting is at most kMaxDepth levels.
void Profiler::drawTree(ProfilerCanvas& canvas, const ThreadProfile& profile, std::int32_t root, std::int32_t index,
                        std::uint32_t& row, std::int32_t depth, double scale) {
  // Walk the sibling chain (newest first) iteratively, then draw oldest first.
  std::int32_t chain[ThreadProfile::kMaxMarks];
  std::uint32_t chainLength = 0;
  std::int32_t base = root;
  for (std::int32_t i = index; i >= 0 && chainLength < ThreadProfile::kMaxMarks;) {
    const std::int64_t absolute = static_cast<std::int64_t>(base) + i;
    if (absolute < 0 || absolute >= static_cast<std::int64_t>(profile.count_)) break;
    const ProfileMark& mark = profile.marks_[absolute];
    // A root that is still open has no length yet; its tree shows up once it has closed.
    if (mark.name_[0] == '\0' || mark.end_ == ProfileMark::kOpen) break;
    chain[chainLength++] = static_cast<std::int32_t>(absolute);
    i = mark.nextSibling_;
  }
  const bool miniMode = profilerSwitches.miniMode;
  for (std::uint32_t k = chainLength; k-- > 0;) {
    const std::int32_t absolute = chain[k];
    const ProfileMark& mark = profile.marks_[absolute];
    const bool isRootMark = mark.parent_ == -1;
    std::int32_t childBase = base;
    if (isRootMark) childBase = absolute;
    drawMark(canvas, mark, row, depth, scale);
    // Outside mini mode each mark takes a row, so a root with two children fills three. In mini
    // mode the whole tree shares one row, and the row advances after the root's children are
    // drawn.
    if (!miniMode) ++row;
    if (mark.firstChild_ >= 0) drawTree(canvas, profile, childBase, mark.firstChild_, row, depth + 1, scale);
    if (miniMode && isRootMark) ++row;
  }
}

void Profiler::drawMark(ProfilerCanvas& canvas, const ProfileMark& mark, std::uint32_t row, std::int32_t depth,
                        double scale) {
  const float y = static_cast<float>(row) * kRowHeight;
  if (depth == 0) canvas.drawLine(0.0f, y, kScreenWidth, y, math::colorToArgb8(kGrey));
  const std::uint32_t argb = math::colorToArgb8(mark.color_);
  // In mini mode the marks of a tree lie on one row, where the children's texts would cover the
  // root's.
  if (!profilerSwitches.miniMode || mark.parent_ == -1) {
    char text[64];
    std::snprintf(text, sizeof(text), "%s%s", mark.firstChild_ != -1 ? "+" : "", mark.name_);
    const float textX = static_cast<float>(depth) * 20.0f;
    canvas.drawText(textX, y, text, kTextSize, kTextSize, argb, kTextOutline);
    const double milliseconds = static_cast<double>(mark.end_ - mark.start_) * secondsPerTick() * 1000.0;
    std::snprintf(text, sizeof(text), "%3.2fms", milliseconds);
    canvas.drawText(textX + 200.0f, y, text, kTextSize, kTextSize, argb, kTextOutline);
  }
  // Tick differences as 64-bit signed values: a mark more than 2^31 ticks
  // from the frame's start (a second or so of a fine clock) must not wrap
  // onto the screen.
  const auto offset = static_cast<std::int64_t>(mark.start_ - frameStart_);
  const auto length = static_cast<std::int64_t>(mark.end_ - mark.start_);
  // A mark begun before the current frame has a negative offset and starts left of the bar area:
  // 10 ms early gives x = 250 - 334 = -84.
  const float x = kBarLeft + static_cast<float>(static_cast<double>(offset) * scale * kBarWidth);
  // The cut-off lies about 21 ms after the frame's start. The texts are already drawn by now, so a
  // mark past it loses just its bar.
  if (x >= kBarCutOff) return;
  canvas.drawRect(x, y, static_cast<float>(static_cast<double>(length) * scale * kBarWidth), kRowHeight, argb);
}

}  // namespace ovn

/*
 * Checks the decoding of camera animation files and the sampling of their curves. In the file
 * tests, specs or hand-placed chunks are written as bytes in either byte order, copied into a
 * FileBuffer and opened by an XSCAObject, whose animations are built on request and compared with
 * the spec. The buffer is declared before the object that reads it and so outlives it. The
 * sampling tests go round the file format: they fill the channels of an XSCameraAnimation directly
 * and compare evaluate with stated numbers or with an independent Bezier solver.
 */
#include "engine/core/camera_animation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/camera_animation_curve.h"
#include "engine/core/camera_animation_file.h"
#include "tests/support/camera_animation_writer.h"

namespace ovn::xsca {
namespace {

using test::CameraAnimationSpec;
using test::CameraChunkWriter;
using test::CameraCurveSpec;
using test::CameraFileLayout;
using test::CameraKeySpec;
using test::writeCameraAnimationFile;

// File bytes in a heap block of exactly their size, so that any read past
// the end is caught by the address sanitizer.
class FileBuffer {
public:
  // An empty vector still allocates one byte, so bytes_ is never null, but size_ stays 0 and
  // nothing is copied.
  explicit FileBuffer(const std::vector<std::uint8_t>& bytes)
      : bytes_(new std::uint8_t[bytes.size() ? bytes.size() : 1]), size_(bytes.size()) {
    if (size_) std::memcpy(bytes_.get(), bytes.data(), size_);
  }
  // Empty input is presented as a null pointer, so the reader must check the size before it looks
  // at the magic.
  std::uint8_t* data() { return size_ ? bytes_.get() : nullptr; }
  std::uint64_t size() const { return size_; }

private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_;
};

// Two animations using every kind of curve: keys without tangents, with
// tangents (stride 24), with a padded stride (26), and empty channels.
std::vector<CameraAnimationSpec> sampleAnimations() {
  // The numbers here are used again by other tests: the 45 to 60 ramp of channel 0, the last key
  // of channel 2, and the times -4 and 90 of channel 9, which set the whole range of this
  // animation.
  CameraAnimationSpec first;
  first.name = "cam_a";  // five bytes: three padding bytes follow
  first.frameRate = 60.0f;
  first.nearClip = 0.5f;
  first.farClip = 2500.0f;
  first.unreadWord = 0xDEADBEEF;
  // Each curve is a list of keys followed by its stride in bytes. A key of time and value takes 8,
  // one with four tangent numbers takes 24, and 26 leaves two bytes between keys that the reader
  // has to step over.
  first.curves[0] = {{{0, 45}, {30, 60}}, 8};
  first.curves[1] = {{{0, 1, 1, 2, 3, 4}, {10, 5, 5, 6, 7, 8}, {20, -3, 9, 10, 11, 12}}, 24};
  first.curves[2] = {{{5, 2, 0.5f, 0.25f, 0.125f, 2}, {7, 4, 1, 1, 1, 1}}, 26};
  first.curves[9] = {{{-4, 7}, {90, 8}}, 8};
  first.curves[12] = {{{1, 1, 1, 1, 1, 1}, {2, 2, 1, 1, 1, 1}}, 24};
  CameraAnimationSpec second;
  second.name = "second camera";
  second.frameRate = 30.0f;
  second.curves[7] = {{{0, 100}, {120, -100}}, 8};
  return {first, second};
}

// An ASSERT in a helper only leaves the helper, so after a wrong key count the calling test goes
// on with its next animation.
void expectMatchesSpec(const XSCameraAnimation& animation, const CameraAnimationSpec& spec) {
  EXPECT_EQ(animation.name_, spec.name);
  EXPECT_EQ(animation.frameRate_, spec.frameRate);
  EXPECT_EQ(animation.nearClip_, spec.nearClip);
  EXPECT_EQ(animation.farClip_, spec.farClip);
  for (int c = 0; c < kChannelCount; ++c) {
    const CameraCurveSpec& curve = spec.curves[c];
    ASSERT_EQ(animation.curves_[c].size(), curve.keys.size()) << "channel " << c;
    // The stride alone tells whether a curve has tangents. With a stride of 8 the decoded tangents
    // must be 0 and hasTangents must be 0, whatever the spec's key holds.
    bool tangents = curve.stride > 8;
    for (std::size_t k = 0; k < curve.keys.size(); ++k) {
      const CurveKey& got = animation.curves_[c][k];
      const CameraKeySpec& want = curve.keys[k];
      EXPECT_EQ(got.time, want.time);
      EXPECT_EQ(got.value, want.value);
      EXPECT_EQ(got.inTangentX, tangents ? want.inX : 0.0f);
      EXPECT_EQ(got.inTangentY, tangents ? want.inY : 0.0f);
      EXPECT_EQ(got.outTangentX, tangents ? want.outX : 0.0f);
      EXPECT_EQ(got.outTangentY, tangents ? want.outY : 0.0f);
      EXPECT_EQ(got.hasTangents, tangents ? 1 : 0);
    }
  }
}

// The state of a refused file: not valid, no count, and index 0 is already outside for both
// getters, so callers need no separate check before asking.
void expectNoAnimation(XSCAObject& object) {
  EXPECT_EQ(object.valid_, 0);
  EXPECT_EQ(object.count_, 0u);
  EXPECT_EQ(object.getAnimation(0), nullptr);
  EXPECT_EQ(object.findBuiltAnimation(0), nullptr);
}

// --- Files that are not camera animations, or not whole ---

TEST(CameraAnimationFile, UnknownMagicGivesNoAnimations) {
  std::vector<std::uint8_t> good = writeCameraAnimationFile(sampleAnimations(), false);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"shorter than the magic", {'X', 'S', 'F'}},
      {"magic one letter off", {'X', 'S', 'F', 'A', 0, 0, 0, 0}},
      {"big-endian magic one letter off", {'@', 'F', 'S', 'Y', 0, 0, 0, 0}},
      {"magic in lower case", {'x', 's', 'f', '@', 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    FileBuffer buffer(c.bytes);
    XSCAObject object(buffer.data(), buffer.size());
    SCOPED_TRACE(c.what);
    expectNoAnimation(object);
    // A magic that is nearly the big-endian one must not leave the flag set.
    EXPECT_EQ(object.bigEndian_, 0);
  }
  // A good file whose magic is damaged.
  good[3] = '!';
  FileBuffer buffer(good);
  XSCAObject object(buffer.data(), buffer.size());
  expectNoAnimation(object);
}

// A stored file may end its chunk list with the end of the data instead of
// the zero word: a cut between two chunks (or within the next size word,
// which then cannot be read) opens with what lies before it, while a cut
// inside a chunk is a chunk passing the data and refuses the file.
TEST(CameraAnimationFile, ListEndsAtItsZeroWordOrAtTheEndOfTheData) {
  const std::vector<CameraAnimationSpec> specs = sampleAnimations();
  for (bool bigEndian : {false, true}) {
    CameraFileLayout layout;
    // The third argument follows the byte order, so the little-endian pass cuts a file without
    // labels and the big-endian pass one with labels.
    std::vector<std::uint8_t> whole = writeCameraAnimationFile(specs, bigEndian, bigEndian, &layout);
    const std::set<std::size_t> between(layout.chunkOffsets.begin(), layout.chunkOffsets.end());
    // Includes length 0, which is refused as no file at all, and the full length, which must open.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
      FileBuffer buffer(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
      XSCAObject object(buffer.data(), buffer.size());
      SCOPED_TRACE(testing::Message() << (bigEndian ? "big" : "little") << "-endian cut at " << length);
      // A cut exactly at the end marker, or inside its zero word, loses no chunk, so every
      // animation must still decode completely.
      if (length >= layout.endMarker) {
        // The whole list, with its zero word, a part of it or none.
        EXPECT_EQ(object.valid_, 1);
        ASSERT_EQ(object.count_, specs.size());
        for (std::size_t i = 0; i < specs.size(); ++i) {
          XSCameraAnimation* animation = object.getAnimation(i);
          ASSERT_NE(animation, nullptr);
          expectMatchesSpec(*animation, specs[i]);
        }
      } else if (auto next = between.upper_bound(length); next != between.begin() && length - *--next < 4) {
        // The condition steps back to the last chunk that starts at or before the cut and asks
        // whether its size word is incomplete. For a chunk starting at offset 100, cuts at 100 to
        // 103 open the file and a cut at 104 is refused, since the size can then be read and
        // reaches past the data. A cut before the first chunk has no such chunk and is refused
        // too.
        EXPECT_EQ(object.valid_, 1);
        EXPECT_LE(object.count_, specs.size());
        // The count may be lower than in the whole file, but what is counted must also build, even
        // if the cut took some of its curves.
        for (std::uint64_t i = 0; i < object.count_; ++i) EXPECT_NE(object.getAnimation(i), nullptr);
      } else {
        expectNoAnimation(object);
      }
    }
  }
}

TEST(CameraAnimationFile, SizesBeyondTheDataGiveNoAnimation) {
  std::vector<CameraAnimationSpec> animations = sampleAnimations();
  // Each case damages one word of a good file. Some values are chosen for arithmetic: 0x40000000
  // keys with a stride of 24 need 6 x 2^32 bytes, which is 0 in 32 bits and would look like an
  // empty curve. Others miss by little: channel 7 of the second animation has two keys and is
  // given 3, and a stride of 7 is one less than the smallest key. The stride is the word after the
  // key count.
  struct Case {
    const char* what;
    // Returns the offset to patch and the value.
    std::size_t (*offset)(const CameraFileLayout&);
    std::uint32_t value;
  } cases[] = {
      {"root size past the end", [](const CameraFileLayout& l) { return l.chunkOffsets[0]; }, 0xFFFFFFF0},
      {"root size below a header", [](const CameraFileLayout& l) { return l.chunkOffsets[0]; }, 4},
      {"last curve size one past the end", [](const CameraFileLayout& l) { return l.chunkOffsets.back(); }, 0},
      {"animation size past the end", [](const CameraFileLayout& l) { return l.animations[0].chunk; },
       0x7FFFFFFF},
      {"name length past the chunk", [](const CameraFileLayout& l) { return l.animations[0].nameLength; }, 0xFFFFFFFF},
      {"name length leaving no room for the header",
       [](const CameraFileLayout& l) { return l.animations[1].nameLength; }, 20},
      {"key count past the data", [](const CameraFileLayout& l) { return l.animations[0].keyCount[1]; }, 0x40000000},
      {"key count one too many", [](const CameraFileLayout& l) { return l.animations[1].keyCount[7]; }, 3},
      {"key count of an empty curve", [](const CameraFileLayout& l) { return l.animations[1].keyCount[0]; }, 1},
      {"zero stride with keys", [](const CameraFileLayout& l) { return l.animations[0].keyCount[0] + 4; }, 0},
      {"stride below a key", [](const CameraFileLayout& l) { return l.animations[0].keyCount[0] + 4; }, 7},
      {"tangent stride past the chunk", [](const CameraFileLayout& l) { return l.animations[0].keyCount[9] + 4; },
       24},
  };
  for (bool bigEndian : {false, true}) {
    for (const Case& c : cases) {
      CameraFileLayout layout;
      // Written anew for each case, so that no damage carries over from the one before.
      std::vector<std::uint8_t> bytes = writeCameraAnimationFile(animations, bigEndian, false, &layout);
      std::size_t at = c.offset(layout);
      std::uint32_t value = c.value;
      // "one past the end": the last chunk's size reaching one byte beyond
      // the end marker's last byte.
      if (value == 0) value = static_cast<std::uint32_t>(bytes.size() - at + 1);
      // The value is patched in the file's own byte order; otherwise the big-endian pass would
      // test a different number.
      test::patchU32(bytes, at, value, bigEndian);
      FileBuffer buffer(bytes);
      XSCAObject object(buffer.data(), buffer.size());
      SCOPED_TRACE(testing::Message() << c.what << (bigEndian ? " (big-endian)" : ""));
      expectNoAnimation(object);
    }
  }
}

// Uses files with labels, because the damaged word exists only there. The 8 bytes before the key
// count are the label's length word and the padded text "fov".
TEST(CameraAnimationFile, LabelLongerThanItsChunkGivesNoAnimation) {
  for (bool bigEndian : {false, true}) {
    CameraFileLayout layout;
    std::vector<std::uint8_t> bytes = writeCameraAnimationFile(sampleAnimations(), bigEndian, true, &layout);
    // The label length of the "fov" curve of the first animation.
    test::patchU32(bytes, layout.animations[0].keyCount[0] - 8, 0x00010000, bigEndian);
    FileBuffer buffer(bytes);
    XSCAObject object(buffer.data(), buffer.size());
    expectNoAnimation(object);
  }
}

// --- Stated values ---

TEST(CameraAnimationFile, BothByteOrdersDecodeToTheSameAnimations) {
  std::vector<CameraAnimationSpec> specs = sampleAnimations();
  for (bool labelled : {false, true}) {
    std::vector<std::uint8_t> little = writeCameraAnimationFile(specs, false, labelled);
    std::vector<std::uint8_t> big = writeCameraAnimationFile(specs, true, labelled);
    ASSERT_EQ(little.size(), big.size());
    // The big-endian magic is the little-endian one stored backwards, which is how the reader can
    // tell the byte order before it reads any number.
    EXPECT_EQ(std::memcmp(little.data(), "XSF@", 4), 0);
    EXPECT_EQ(std::memcmp(big.data(), "@FSX", 4), 0);
    FileBuffer littleBuffer(little);
    FileBuffer bigBuffer(big);
    XSCAObject fromLittle(littleBuffer.data(), littleBuffer.size());
    XSCAObject fromBig(bigBuffer.data(), bigBuffer.size());
    SCOPED_TRACE(labelled ? "labelled" : "unlabelled");
    EXPECT_EQ(fromLittle.valid_, 1);
    EXPECT_EQ(fromBig.valid_, 1);
    EXPECT_EQ(fromLittle.bigEndian_, 0);
    EXPECT_EQ(fromBig.bigEndian_, 1);
    ASSERT_EQ(fromLittle.count_, specs.size());
    ASSERT_EQ(fromBig.count_, specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
      // The names are compared before the first getAnimation call, so they have to be known once
      // the file is opened, without building anything.
      EXPECT_EQ(fromLittle.names_[i], specs[i].name);
      EXPECT_EQ(fromBig.names_[i], specs[i].name);
      XSCameraAnimation* a = fromLittle.getAnimation(i);
      XSCameraAnimation* b = fromBig.getAnimation(i);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      expectMatchesSpec(*a, specs[i]);
      expectMatchesSpec(*b, specs[i]);
      EXPECT_EQ(a->startTime_, b->startTime_);
      EXPECT_EQ(a->endTime_, b->endTime_);
      EXPECT_EQ(a->length_, b->length_);
    }
  }
}

TEST(CameraAnimationFile, RootChildrenAfterTheFirstAreTheAnimations) {
  CameraAnimationSpec spec;
  spec.name = "only";
  spec.curves[0] = {{{0, 40}}, 8};
  struct Case {
    const char* what;
    // The expected count is this number less one, as the first child is not an animation: three
    // children give 2, one gives 0. No children also give 0, not a wrapped -1.
    int rootChildren;  // 0: the root has none
    bool endMarkerOnly;  // the list is empty
    std::uint64_t expected;
  } cases[] = {
      {"empty list", 0, true, 0}, {"root without children", 0, false, 0}, {"only the first child", 1, false, 0},
      {"three children", 3, false, 2}, {"five children", 5, false, 4},
  };
  for (bool bigEndian : {false, true}) {
    for (const Case& c : cases) {
      CameraChunkWriter writer(bigEndian);
      // Only the difference between levels matters. With the root at 7, level 8 marks its children
      // and level 9 the curves below them.
      if (!c.endMarkerOnly) writer.chunk(7);  // the root may have any level
      for (int i = 0; i < c.rootChildren; ++i) {
        writer.chunk(8);
        if (i == 0) {
          // The first child is never read, whatever it holds.
          writer.payload().u32(0xFFFFFFFF).u32(0xFFFFFFFF);
          writer.chunk(9);
          writer.payload().u32(0xFFFFFFFF);
          continue;
        }
        writer.animationPayload(spec);
        writer.chunk(9);
        writer.curvePayload(spec.curves[0]);
      }
      // finish closes the list; for the case without chunks the file holds an empty list, which is
      // valid and has no animations.
      FileBuffer buffer(writer.finish());
      XSCAObject object(buffer.data(), buffer.size());
      SCOPED_TRACE(testing::Message() << c.what << (bigEndian ? " (big-endian)" : ""));
      EXPECT_EQ(object.valid_, 1);
      ASSERT_EQ(object.count_, c.expected);
      for (std::uint64_t i = 0; i < c.expected; ++i) {
        XSCameraAnimation* animation = object.getAnimation(i);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->name_, "only");
        EXPECT_EQ(animation->sampleCurve(0, 0.0f), 40.0f);
      }
      // The count itself is the first index outside, also when it is 0.
      EXPECT_EQ(object.getAnimation(c.expected), nullptr);
    }
  }
}

TEST(CameraAnimationFile, MissingGroupsAndCurvesLeaveChannelsEmpty) {
  // Two keys at times 1 and 2, shared by every filled channel, so the time range expected below is
  // 1 to 2.
  CameraCurveSpec curve{{{1, 11}, {2, 12}}, 8};
  for (bool bigEndian : {false, true}) {
    CameraChunkWriter writer(bigEndian);
    // The level of each chunk gives the tree: 0 is the root, 1 its children, 2 a curve or a group
    // of curves below an animation, and 3 the curves of a group. The first level 1 chunk is the
    // child that is not an animation.
    writer.chunk(0);
    writer.chunk(1);
    CameraAnimationSpec spec;
    spec.name = "sparse";
    writer.chunk(1);
    writer.animationPayload(spec);
    writer.chunk(2);  // channel 0
    writer.curvePayload(curve);
    writer.chunk(3);  // a deeper chunk under the curve does not disturb the walk
    writer.payload().u32(0xAAAAAAAA);
    writer.chunk(2);  // group 1: two curves only
    writer.chunk(3);
    writer.curvePayload(curve);
    writer.chunk(3);
    writer.curvePayload(curve);
    writer.chunk(2);  // group 2: no curves
    // groups 3 and 4 missing
    writer.chunk(1);  // a second animation with no children at all
    spec.name = "bare";
    writer.animationPayload(spec);
    FileBuffer buffer(writer.finish());
    XSCAObject object(buffer.data(), buffer.size());
    ASSERT_EQ(object.count_, 2u);
    XSCameraAnimation* sparse = object.getAnimation(0);
    ASSERT_NE(sparse, nullptr);
    for (int c = 0; c < kChannelCount; ++c) {
      // Channel 0 comes from the curve directly under the animation, and the two curves of group 1
      // fill channels 1 and 2. The group's missing third curve must not pull a later curve
      // forward, so the rest stay empty.
      EXPECT_EQ(sparse->hasKeys(c), c <= 2) << "channel " << c;
    }
    EXPECT_EQ(sparse->startTime_, 1.0f);
    EXPECT_EQ(sparse->endTime_, 2.0f);
    XSCameraAnimation* bare = object.getAnimation(1);
    ASSERT_NE(bare, nullptr);
    for (int c = 0; c < kChannelCount; ++c) EXPECT_FALSE(bare->hasKeys(c));
  }
}

TEST(CameraAnimationFile, NameEndsAtItsFirstZeroByte) {
  CameraAnimationSpec spec;
  // The length has to be given, as the constructor from a plain literal would stop at the first
  // zero and store only "ab".
  spec.name = std::string("ab\0cd", 5);
  spec.frameRate = 24.0f;
  FileBuffer buffer(writeCameraAnimationFile({spec}, true));
  XSCAObject object(buffer.data(), buffer.size());
  ASSERT_EQ(object.count_, 1u);
  EXPECT_EQ(object.names_[0], "ab");
  XSCameraAnimation* animation = object.getAnimation(0);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->name_, "ab");
  // The header values follow the stored name of five bytes and its padding. Reading 24 here shows
  // that they are found by the stored length and not by the shortened name.
  EXPECT_EQ(animation->frameRate_, 24.0f);
}

TEST(CameraAnimationFile, AnimationsAreBuiltOnFirstRequestOnly) {
  FileBuffer buffer(writeCameraAnimationFile(sampleAnimations(), false));
  XSCAObject object(buffer.data(), buffer.size());
  ASSERT_EQ(object.count_, 2u);
  // findBuiltAnimation only looks and never builds, so it gives null even for a valid index until
  // getAnimation has been called for it.
  EXPECT_EQ(object.findBuiltAnimation(0), nullptr);
  // The loader's pass: every animation in order.
  XSCameraAnimation* built[2];
  for (std::uint64_t i = 0; i < object.count_; ++i) built[i] = object.getAnimation(i);
  EXPECT_EQ(object.findBuiltAnimation(0), built[0]);
  EXPECT_EQ(object.findBuiltAnimation(1), built[1]);
  // A second request returns the same object, so pointers held by earlier callers stay the current
  // ones.
  EXPECT_EQ(object.getAnimation(1), built[1]);
  EXPECT_EQ(object.findBuiltAnimation(2), nullptr);
  // The largest index is tried because index + 1 would wrap to 0 and pass a check written that
  // way.
  EXPECT_EQ(object.getAnimation(~std::uint64_t{0}), nullptr);
}

// Without keys the range is the largest float for the start and the smallest positive normal float
// for the end, which makes the length negative. Keys from -30 to 0 lower the start to -30 but are
// not above that end value, so it remains. Callers that need a real range should ask for keys
// first.
TEST(CameraAnimation, TimeRangeSpansEveryChannel) {
  struct Case {
    const char* what;
    std::vector<std::vector<CurveKey>> channels;
    float start;
    float end;
  } cases[] = {
      {"one key at 10 and keys 0 to 120", {{{10, 1}}, {{0, 1}, {60, 2}, {120, 3}}}, 0.0f, 120.0f},
      {"no keys", {}, 3.4028235e38f, 1.1754944e-38f},
      {"every key at or below 0", {{{-30, 1}, {-5, 2}}, {{0, 4}}}, -30.0f, 1.1754944e-38f},
  };
  for (const Case& c : cases) {
    XSCameraAnimation animation("range");
    // Puts the lists on channels 1 and 4, so the range cannot come from the first channel or from
    // neighbours alone.
    for (std::size_t i = 0; i < c.channels.size(); ++i) animation.curves_[3 * i + 1] = c.channels[i];
    animation.updateTimeRange();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(animation.startTime_, c.start);
    EXPECT_EQ(animation.endTime_, c.end);
    EXPECT_EQ(animation.length_, c.end - c.start);
  }
  // A null name is accepted and becomes an empty one.
  EXPECT_EQ(XSCameraAnimation(nullptr).name_, "");
}

// --- Sampling ---

CurveKey plainKey(float time, float value) { return CurveKey{time, value, 0, 0, 0, 0, 0}; }
// Sets the last field, hasTangents, to 1. Both keys of a segment need it before their tangents are
// used; next to a plain key the segment is linear.
CurveKey tangentKey(float time, float value, float inX, float inY, float outX, float outY) {
  return CurveKey{time, value, inX, inY, outX, outY, 1};
}

// The value of the cubic Bezier segment with normalised time controls
// (0, u1, u2, 1) and value controls y at normalised time s, the parameter
// found by bisection in double precision (the time curve must be monotonic).
double referenceBezier(double u1, double u2, const double* y, double s) {
  // The Bernstein form of a cubic, used once for time and once for value. It shares no code with
  // the root finder behind evaluate, so an error there does not hide itself.
  auto bezier = [](double a, double b, double c, double d, double t) {
    double m = 1 - t;
    return m * m * m * a + 3 * m * m * t * b + 3 * m * t * t * c + t * t * t * d;
  };
  // Each step halves the interval around the parameter whose time is s. After 100 steps what
  // remains is far below the tolerances of the tests. A time curve that turns back could have
  // several solutions, and bisection would settle on one of them without notice.
  double lo = 0, hi = 1;
  for (int i = 0; i < 100; ++i) {
    double mid = 0.5 * (lo + hi);
    (bezier(0, u1, u2, 1, mid) < s ? lo : hi) = mid;
  }
  return bezier(y[0], y[1], y[2], y[3], 0.5 * (lo + hi));
}

TEST(CameraAnimation, ChannelsOutsideTheRangeOrWithoutKeysReadZero) {
  XSCameraAnimation animation("empty");
  animation.curves_[0] = {plainKey(0, 5)};
  // One index just below the range, the first one above it and one far above. Channel 0 is given a
  // key, so the zeros cannot come from an animation that is empty throughout.
  for (int channel : {-1, 13, 1000}) {
    EXPECT_FALSE(animation.hasKeys(channel));
    EXPECT_EQ(animation.evaluate(channel, 0.0f), 0.0f);
  }
  EXPECT_FALSE(animation.hasKeys(1));
  EXPECT_EQ(animation.evaluate(1, 3.0f), 0.0f);
  EXPECT_TRUE(animation.hasKeys(0));
}

TEST(CameraAnimation, SamplesAtStatedTimes) {
  // Between plain keys the value is linear: in steps, time 6.5 is halfway from (5, 2) to (8, 4)
  // and gives 3. Outside the keys the nearest key's value holds, without extrapolation.
  std::vector<CurveKey> line = {plainKey(0, 0), plainKey(10, 10)};
  std::vector<CurveKey> single = {plainKey(4, 7)};
  std::vector<CurveKey> steps = {plainKey(0, 1), plainKey(5, 2), plainKey(8, 4)};
  // The earlier key's out-tangent (0, 0) holds its value for the segment.
  std::vector<CurveKey> hold = {tangentKey(0, 3, 1, 1, 0, 0), tangentKey(10, 9, 1, 1, 2, 2)};
  // Tangents (3, 3) on keys (0, 0) and (3, 3): a straight weighted segment.
  std::vector<CurveKey> straight = {tangentKey(0, 0, 3, 3, 3, 3), tangentKey(3, 3, 3, 3, 3, 3)};
  // One key with tangents, the next without: linear.
  std::vector<CurveKey> mixed = {tangentKey(0, 0, 1, 5, 1, 5), plainKey(4, 8)};
  struct Case {
    const char* what;
    const std::vector<CurveKey>* keys;
    float time;
    float expected;
  } cases[] = {
      {"line inside", &line, 2.5f, 2.5f},       {"line before", &line, -1.0f, 0.0f},
      {"line after", &line, 12.0f, 10.0f},      {"line at last key", &line, 10.0f, 10.0f},
      {"single before", &single, -100.0f, 7.0f}, {"single at", &single, 4.0f, 7.0f},
      {"single after", &single, 1e9f, 7.0f},    {"steps at middle key", &steps, 5.0f, 2.0f},
      {"steps second segment", &steps, 6.5f, 3.0f}, {"hold start", &hold, 0.0f, 3.0f},
      {"hold inside", &hold, 9.99f, 3.0f},      {"hold at next key", &hold, 10.0f, 9.0f},
      {"straight quarter", &straight, 0.75f, 0.75f}, {"straight middle", &straight, 1.5f, 1.5f},
      {"mixed is linear", &mixed, 1.0f, 2.0f},
  };
  for (const Case& c : cases) {
    XSCameraAnimation animation("stated");
    animation.curves_[5] = *c.keys;
    // Compares within a few float steps, which the stated values allow; the hold case must not
    // drift from 3 even at 9.99, just before the next key.
    EXPECT_FLOAT_EQ(animation.evaluate(5, c.time), c.expected) << c.what;
  }
}

TEST(CameraAnimation, WeightedSegmentFollowsItsBezierCurve) {
  // The inner controls lie a third of a tangent from their keys, with time divided by the
  // segment's length. For "slow start" the keys are 12 apart: u1 = (3 / 3) / 12 = 1/12 and y1 = 2
  // + 6 / 3 = 4, then u2 = 1 - (24 / 3) / 12 = 1/3 and y2 = 5 - 3 / 3 = 4.
  struct Case {
    const char* what;
    CurveKey p;
    CurveKey n;
    // Expected normalised time controls after correction, and value controls.
    double u1, u2;
    double y[4];
  } cases[] = {
      {"ease in and out", tangentKey(0, 0, 0, 0, 6, 0), tangentKey(6, 10, 6, 0, 0, 0), 1.0 / 3, 2.0 / 3,
       {0, 0, 10, 10}},
      {"slow start", tangentKey(10, 2, 0, 0, 3, 6), tangentKey(22, 5, 24, 3, 1, 1), 1.0 / 12, 1.0 / 3, {2, 4, 4, 5}},
      // A negative out-tangent time is clamped to the key: its value control
      // moves onto the key's value.
      {"negative out-tangent time", tangentKey(0, 0, 0, 0, -3, 3), tangentKey(3, 3, 3, 3, 3, 3), 0, 2.0 / 3,
       {0, 0, 2, 3}},
  };
  for (const Case& c : cases) {
    XSCameraAnimation animation("bezier");
    animation.curves_[0] = {c.p, c.n};
    // Samples 19 times strictly inside the segment, since at the keys themselves the curve plays
    // no part.
    for (int i = 1; i < 20; ++i) {
      double s = i / 20.0;
      float time = static_cast<float>(c.p.time + s * (c.n.time - c.p.time));
      double expected = referenceBezier(c.u1, c.u2, c.y, s);
      EXPECT_NEAR(animation.evaluate(0, time), expected, 4e-3) << c.what << " at " << time;
    }
  }
}

TEST(CameraAnimation, TurningTimeCurveIsMadeMonotonic) {
  // u1 = 2 and u2 = -0.5: the raw time curve turns back, so some times would
  // have three parameters and read as the first key's value.
  XSCameraAnimation animation("turning");
  // The keys are 3 apart, so the out-tangent gives u1 = (18 / 3) / 3 = 2 and the in-tangent u2 = 1
  // - (13.5 / 3) / 3 = -0.5.
  animation.curves_[0] = {tangentKey(0, 0, 0, 0, 18, 6), tangentKey(3, 3, 13.5f, 6, 0, 0)};
  const double eps = 1.1920929e-7;
  // The corrected controls are about 4/3 and 2/3. The time curve is then close to 4t - 6t^2 +
  // 3t^3, whose slope (3t - 2)^2 touches 0 at t = 2/3 but never turns negative. The small eps
  // keeps the controls just inside that limit.
  double u1 = 4.0 / 3 - eps;
  double u2 = 1 - (1.0 / 3 - eps);
  // The value offsets shrink by the same factors as the time offsets, so the tangents keep their
  // direction. The first one, 2, becomes 2 x (4/3) / 2 = 4/3.
  double y[4] = {0, 2 * u1 / 2, 3 - 2 * (1 - u2) / 1.5, 3};
  for (int i = 1; i < 60; ++i) {
    double s = i / 60.0;
    float value = animation.evaluate(0, static_cast<float>(3 * s));
    // Strictly between the two keys' values: a result of exactly 0 would mean that no parameter
    // was found and the first key was returned.
    EXPECT_GT(value, 0.0f) << "time " << 3 * s;
    EXPECT_LT(value, 3.0f) << "time " << 3 * s;
    // Near the corrected curve's flat point the solver's value tolerance
    // allows a wider spread of parameters.
    EXPECT_NEAR(value, referenceBezier(u1, u2, y, s), 0.25) << "time " << 3 * s;
  }
}

TEST(CameraAnimation, Evaluate3LeavesTheFourthLaneAlone) {
  XSCameraAnimation animation("target");
  animation.curves_[7] = {plainKey(0, 1), plainKey(2, 3)};
  animation.curves_[8] = {plainKey(0, -4)};
  // The lanes start at values that no channel yields, so a lane that was not written shows.
  // Channel 9 has no keys and must still overwrite its 9 with 0, while the fourth lane keeps 42.
  float vector[4] = {9, 9, 9, 42};
  animation.evaluate3(vector, 7, 8, 9, 1.0f);
  EXPECT_EQ(vector[0], 2.0f);
  EXPECT_EQ(vector[1], -4.0f);
  EXPECT_EQ(vector[2], 0.0f);
  EXPECT_EQ(vector[3], 42.0f);
}

TEST(CameraAnimationCurve, MachineEpsilonIsTwoToTheMinus23) { EXPECT_EQ(machineEpsilon(), FLT_EPSILON); }

TEST(CameraAnimationCurve, PolynomialRootsOnAnInterval) {
  struct Case {
    const char* what;
    // Coefficients run from the constant term upwards. The first cubic is (x - 0.25)(x - 0.5)(x -
    // 0.75), and the double root is (x - 0.5)^2, which counts as one root. The result -1 means
    // that every x is a root, in contrast to 0 for none.
    std::vector<float> p;
    // These decide only about roots exactly on an end of the interval: x - 1 has its root at 1,
    // which counts with includeB and is dropped without it.
    bool includeA, includeB;
    int expected;
    std::vector<float> roots;
  } cases[] = {
      {"zero polynomial", {0, 0, 0, 0}, true, true, -1, {}},
      {"non-zero constant", {2, 0, 0, 0}, true, true, 0, {}},
      {"three simple roots", {-0.09375f, 0.6875f, -1.5f, 1}, true, true, 3, {0.25f, 0.5f, 0.75f}},
      {"double root", {0.25f, -1, 1}, true, true, 1, {0.5f}},
      {"linear root at an included end", {-1, 1}, true, true, 1, {1}},
      {"linear root at an excluded end", {-1, 1}, true, false, 0, {}},
      {"root at the start", {0, 1, 0, 1}, true, true, 1, {0}},
      {"no root inside", {1, 1, 1}, true, true, 0, {}},
  };
  for (const Case& c : cases) {
    // The degree passed on is the number of coefficients less one, even if the highest ones are 0
    // as in the constant cases. Four slots are enough for the cubics tested here.
    float roots[4] = {};
    int found = findPolynomialRoots(c.p.data(), static_cast<int>(c.p.size()) - 1, 0.0f, 1.0f, c.includeA,
                                    c.includeB, roots);
    SCOPED_TRACE(c.what);
    ASSERT_EQ(found, c.expected);
    for (std::size_t i = 0; i < c.roots.size(); ++i) EXPECT_NEAR(roots[i], c.roots[i], 1e-3f);
  }
}

// --- Scenario ---

TEST(CameraAnimationFile, DecodedAnimationSamplesLikeItsKeys) {
  std::vector<CameraAnimationSpec> specs = sampleAnimations();
  // Big-endian and labelled, so the samples below depend on byte swapping and on skipping the
  // labels.
  FileBuffer buffer(writeCameraAnimationFile(specs, true, true));
  XSCAObject object(buffer.data(), buffer.size());
  ASSERT_EQ(object.count_, 2u);
  XSCameraAnimation* animation = object.getAnimation(0);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->startTime_, -4.0f);
  EXPECT_EQ(animation->endTime_, 90.0f);
  EXPECT_EQ(animation->length_, 94.0f);
  // Channel 0 rises from 45 to 60 over 30, so at 15 it has gained half of 15: 45 + 7.5 = 52.5.
  EXPECT_FLOAT_EQ(animation->evaluate(0, 15.0f), 52.5f);  // linear field of view
  EXPECT_EQ(animation->evaluate(2, 100.0f), 4.0f);  // second key of stride 26
  EXPECT_EQ(animation->evaluate(1, 10.0f), 5.0f);  // at a key
  float up[4] = {0, 0, 0, 0};
  // Channels 10 and 11 have no keys and read 0; only channel 12 has one at time 1, with value 1.
  animation->evaluate3(up, 10, 11, 12, 1.0f);
  EXPECT_EQ(up[2], 1.0f);
  EXPECT_FALSE(animation->hasKeys(10));
}

}  // namespace
}  // namespace ovn::xsca

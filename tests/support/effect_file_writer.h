#pragma once
// Builds effect file images (".eff") of every version, from the layouts of
// the old formats: the header of the version's kind, then the tables in the
// order the upgrade chain lays them out (emitter enables, emitter extras,
// image slots, images, emitters, curve flags, graph blocks, the points of
// every graph block by block, then from 0x0038 the node offset and node
// graph tables and the node graphs' points), unpadded up to 0x0036 and each
// piece on an 8-byte boundary from 0x0037 on.
//
// Records are given as bytes in the version's own layout (RecordBytes sets
// fields by offset); a corrupt mode damages the image in one named way.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

// Sizes of one version's layout.
struct EffLayout {
  std::uint32_t headerSize;  // 132 for 0x0027/0x0028, 104, 96, 120, 128
  std::uint32_t imageSize, epmSize;
  std::uint32_t graphs, entrySize, pointSize;
  std::uint32_t nodeGraphSize;  // 0: no node tables
  std::uint32_t slotSize;
  bool padded;
};
EffLayout effLayout(std::uint16_t version);
// The 38 versions that upgrade, in order, then 0x0066.
std::vector<std::uint16_t> effVersions();

class EffectFileWriter;
// A small effect of any version: two images and emitters emitters, each
// drawing with an image, with a few animated graphs (and from 0x0038 a node
// offset and a node graph), for fuzz seeds and benchmarks.
EffectFileWriter sampleEffect(std::uint16_t version, std::size_t emitters);

// A record's bytes with fields set by offset (little-endian).
class RecordBytes {
public:
  explicit RecordBytes(std::size_t size = 0) : bytes_(size, 0) {}
  RecordBytes& u32(std::size_t at, std::uint32_t v);
  RecordBytes& i32(std::size_t at, std::int32_t v) { return u32(at, static_cast<std::uint32_t>(v)); }
  RecordBytes& u64(std::size_t at, std::uint64_t v);
  RecordBytes& f32(std::size_t at, float v);
  RecordBytes& f32s(std::size_t at, std::initializer_list<float> values);
  // The text's bytes and a terminator.
  RecordBytes& text(std::size_t at, const std::string& s);
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
};

struct EffGraphSpec {
  std::vector<std::array<float, 2>> points;  // {time, value}
  // The two trailing words of every point of a 16-byte point layout.
  std::array<std::uint32_t, 2> trailing = {0, 0};
  // The parameter words of 24- and 32-byte graph entries (the first two, or
  // all four: randomRange, timeMode, timeScale after the reserved word).
  std::array<std::uint32_t, 4> params = {0, 0, 0, 0};
};

struct EffNodeGraphSpec {
  std::uint32_t imageIndex = 0;
  std::uint32_t node = 0;
  EffGraphSpec graph[4];
};

class EffectFileWriter {
public:
  enum class Corruption {
    None,
    FileSizePastEnd,        // fileSize 8 bytes beyond the image
    TablePastEnd,           // the emitter table's offset near the end
    PointsPastEnd,          // the first graph claims points beyond the image
    ImageIndexOutOfRange,   // the first emitter names image imageCount
    NameUnterminated,       // the first emitter's name fills its field
    HugeCount,              // epmCount 0x7FFFFFFF
  };

  explicit EffectFileWriter(std::uint16_t version = 0x0066) : version(version) {}

  // A zeroed image or emitter record of this version's size, appended.
  RecordBytes& addImage();
  RecordBytes& addEpm();

  std::vector<std::uint8_t> bytes() const;

  std::uint16_t version;
  std::uint32_t tag = 0x20464645;  // "EFF "
  std::uint16_t toolVersion = 7;
  float params[4] = {100.0f, 50.0f, 900.0f, 1000.0f};
  std::vector<RecordBytes> images;
  std::vector<RecordBytes> epms;
  // Per emitter; missing entries are 1 (enabled) and 0 (extras, curves).
  std::vector<std::uint32_t> enabled, extra, curveFlags;
  // Per emitter, up to the version's graph count; missing graphs are empty.
  std::vector<std::vector<EffGraphSpec>> graphs;
  std::vector<RecordBytes> nodeOffsets;  // 40 bytes each (0x0038 on)
  std::vector<EffNodeGraphSpec> nodeGraphs;
  Corruption corruption = Corruption::None;
};

// Appends a current-version emitter record that every selection setting
// starts (flag1 bits 39-43 besides flag1): white, scale 1, one particle a
// burst, emitter scale, time scale and every per-frame multiplier 1; the
// caller sets the rest.
RecordBytes& addPlayableEpm(EffectFileWriter& w, std::uint64_t flag1 = 0);
// An effect of the current version with one image without textures and one
// such emitter that places one particle at its first step; the particle
// lives 10 frames.
EffectFileWriter playableEffect();

}  // namespace ovn::test

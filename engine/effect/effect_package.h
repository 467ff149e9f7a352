#pragma once
// Effect packages (".efp"): a small Shift-JIS XML text that sequences effect
// files on a timeline of 1/30 s frames. Each node names an effect file
// (loaded from "resource/common/efp/<file>"), the frames at which it starts
// and stops, its place relative to the play position and rotation, its
// scale and colour, and what it is attached to. LoadEfp parses the text on
// the loader's thread, then waits until every active node's effect has
// loaded and computes the package's length; the effect manager's play
// requests step the timeline (effect_manager.h).
//
// The text is read with the pull XML reader; attribute values are taken by
// position, so their names do not matter:
//   <EffectSequencer version="4">
//     <EffectLine num="2"/>
//     <EffectLoop start="0" end="60"/>          (optional)
//     <Effect file="spark.eff" active="1">
//       <Frame start="0" end="40"/> <Pos x y z/> <Rot x y z (degrees)/>
//       <Scl s/> <Color a r g b/> <Parent type node text flag value/>
//       <RandomBone num="2"> <Node hash="0x1A2B"/> ... </RandomBone>
//       <Throw> ...ignored... </Throw>
//     </Effect>
//   </EffectSequencer>
// Version 3 and below name parent and bone nodes by text (their name id is
// kept); version 4 writes the ids in hexadecimal after "0x".
//
// Malformed text yields fewer nodes or default values, never a failure:
// elements naming a node or bone beyond the arrays (or before EffectLine)
// are ignored, counts that are negative or above kMaxNodes / kMaxBones are
// refused (no array), names are kept bounded. A node whose effect fails to
// load is left out of the package's length.
//
// Threads: parsed and completed on the loader's thread before READY is
// stored; read once a handle sees READY.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/simple_array.h"
#include "engine/core/simple_vector.h"
#include "engine/effect/effect_handle.h"

namespace ovn {

// One bone a node of attach kind 5 may follow.
struct EfpBoneEntry {
  std::uint32_t hash = 0;  // name id of a model node
  std::uint8_t valid = 0;
  char name[35] = {};      // version 3 and below: at most 34 characters
};
static_assert(sizeof(EfpBoneEntry) == 40);

// One node of a package: an effect file and where and when it plays.
struct EfpNode {
  std::uint32_t active = 1;  // 0: never played
  std::int32_t startFrame = 0;
  std::int32_t endFrame = 2000;  // 0: never stopped
  float position[4] = {};        // offset from the play position, in its rotation's axes
  float rotation[4] = {};        // radians, added to the play rotation
  float scale = 1.0f;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // r, g, b, a
  std::int32_t parentType = 0;                // attach kind
  std::uint32_t parentHash = 0;               // name id of the model node followed
  std::uint32_t parentFlags = 0;              // attach flags
  std::int32_t parentValue = -1;              // detach frame; -1 never
  char parentName[32] = {};                   // version 3 and below: at most 31 characters
  char parentText[36] = {};                   // the third Parent value: at most 35 characters
  SimpleArray<EfpBoneEntry> randomBones;
  EffectHandle effect;
};

struct EfpPackage {
  static constexpr std::int32_t kStateEmpty = 0;
  static constexpr std::int32_t kStateToParse = 1;
  static constexpr std::int32_t kStateWaiting = 2;
  static constexpr std::int32_t kStateComplete = 3;
  // Counts above these are refused: a package is a few nodes.
  static constexpr std::int32_t kMaxNodes = 1024;
  static constexpr std::int32_t kMaxBones = 256;

  std::int32_t version = 1;
  SimpleArray<EfpNode> nodes;
  std::int32_t state = kStateToParse;
  std::int32_t loopStart = 0;  // where the timeline begins and a loop returns to
  std::int32_t loopEnd = 0;    // 0: no loop
  // The package's length in frames (0 endless), once complete.
  std::int32_t durationFrames = 0;
  // The largest node end frame while parsing; then the smaller of that and
  // durationFrames (0: no end).
  std::int32_t lastFrame = 0;

  // One step of the package: state 1 parses text (size bytes) and becomes
  // 2; state 2 waits while an active node's effect loads, then computes the
  // length and becomes 3. True once complete (or for any other state).
  bool update(const char* text, std::uint32_t size);
  // The summed file sizes of the nodes' effects.
  std::uint64_t sumEffectSizes() const;
  // Appends (path id, path, size) of each node's loaded effect, skipping
  // entries already listed with the same path id and size.
  void collectEffectFiles(SimpleVector<EffectFileEntry>& list) const;

private:
  void parse(const char* text, std::uint32_t size);
  void computeLength();
};

// The loaded package of one ".efp" file (LH_Efp's core).
class LoadEfp : public LoadCore {
public:
  // A package's timeline: a few records a node.
  static constexpr std::uint64_t kMaxFileSize = 4ull << 20;

  explicit LoadEfp(const char* path) : LoadCore(path) {}
  // READ: the first pass parses the bytes (then frees them), later passes
  // wait for the node effects; READY once complete. No bytes fails; a
  // package nobody holds any more while it waits is given up.
  LoadState process() override;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }
  const EfpPackage& package() const { return package_; }

private:
  EfpPackage package_;
};

}  // namespace ovn

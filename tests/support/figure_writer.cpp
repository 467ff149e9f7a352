/*
 * Builds the binary files of a test character from a Figure, a list of joints with coloured boxes
 * hung on them: a model pack, and motions from timed poses. For a pack, the boxes are placed at
 * their joints' bind positions and gathered into named mesh streams, and the scene, joint tree and
 * animation skeleton are written beside them. For a motion, the poses are sampled at key frames
 * into channels, still channels are folded into constants, and only then are packing descriptors
 * chosen. Joint indices tie the outputs together: palette entry, track and channel slot are the
 * joint's place in Figure::joints, so the order of joints must be the same for a model and its
 * motions.
 */
#include "tests/support/figure_writer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/name_id.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace ovn::test {
namespace {

constexpr float kFramesPerSecond = 30.0f;
// The frames one key block spans at most (the reader takes up to 128
// interior frames).
constexpr int kBlockFrames = 100;

using Quaternion = std::array<float, 4>;  // x y z w

// The Hamilton product: the result turns by b first and then by a, so the arguments cannot be
// swapped.
Quaternion multiply(const Quaternion& a, const Quaternion& b) {
  return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
          a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
          a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
          a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

Quaternion aboutAxis(int axis, float degrees) {
  // A quaternion holds half the angle, hence 360 and not 180: 90 degrees gives sine and cosine of
  // 45, both about 0.707.
  const float half = degrees * 3.14159265358979f / 360.0f;
  Quaternion q{0.0f, 0.0f, 0.0f, std::cos(half)};
  q[static_cast<std::size_t>(axis)] = std::sin(half);
  return q;
}

// About x, then y, then z.
Quaternion turnOf(const std::array<float, 3>& degrees) {
  return multiply(aboutAxis(2, degrees[2]), multiply(aboutAxis(1, degrees[1]), aboutAxis(0, degrees[0])));
}

// The even turn from a to b by t (normalised linear blend on the near side).
Quaternion blend(Quaternion a, const Quaternion& b, float t) {
  const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  // q and -q are the same turn. Flipping a when the dot product is negative makes the blend take
  // the shorter way, and for unit inputs keeps the length well away from zero before the division.
  if (dot < 0.0f)
    for (float& c : a) c = -c;
  Quaternion out;
  float length = 0.0f;
  for (std::size_t c = 0; c < 4; ++c) {
    out[c] = a[c] + (b[c] - a[c]) * t;
    length += out[c] * out[c];
  }
  length = std::sqrt(length);
  for (float& c : out) c /= length;
  return out;
}

// A pose's turn of a joint; none: the bind pose.
Quaternion poseTurn(const FigurePose& pose, const std::string& joint) {
  // A joint that a pose does not list goes back to its bind turn in that pose; it does not keep
  // the turn of the pose before.
  for (const auto& [name, degrees] : pose.turns)
    if (name == joint) return turnOf(degrees);
  return {0.0f, 0.0f, 0.0f, 1.0f};
}

// The two poses around time and how far between them.
struct Between {
  const FigurePose* from;
  const FigurePose* to;
  float t;
};
// Needs at least one pose, in ascending order of time. Times outside the poses hold the first or
// last one. With poses at 0 and 2 seconds, time 0.5 gives t = 0.25.
Between between(const std::vector<FigurePose>& poses, float time) {
  if (time <= poses.front().time) return {&poses.front(), &poses.front(), 0.0f};
  for (std::size_t k = 1; k < poses.size(); ++k) {
    if (time <= poses[k].time) {
      const float span = poses[k].time - poses[k - 1].time;
      return {&poses[k - 1], &poses[k], span > 0.0f ? (time - poses[k - 1].time) / span : 1.0f};
    }
  }
  return {&poses.back(), &poses.back(), 0.0f};
}

// Channels of a kind that hold one value through every key of every block
// become constants, as an exporter folds a joint that stays still.
void holdStillChannels(MotionSpec& spec, int kind) {
  auto& keyed = spec.keyed[static_cast<std::size_t>(kind)];
  for (auto channel = keyed.begin(); channel != keyed.end();) {
    const MotionKey* first = nullptr;
    bool still = true;
    for (const std::vector<MotionKey>& block : channel->blocks) {
      for (const MotionKey& key : block) {
        if (!first) first = &key;
        // Each key is compared with the first one, not with its neighbour, so a slow drift is
        // still seen as movement.
        for (std::size_t c = 0; c < 4 && still; ++c) still = std::abs(key.value[c] - first->value[c]) <= 1e-6f;
      }
    }
    // A channel without keys has no value to hold, so it stays as it is.
    if (!still || !first) {
      ++channel;
      continue;
    }
    // The constant is stored before the erase because first points into the channel that is about
    // to go.
    spec.constants[static_cast<std::size_t>(kind)].push_back({channel->slot, first->value});
    channel = keyed.erase(channel);
  }
}

// The slot whose smallest magnitude over values is largest: the omitted
// component is rebuilt from the others, which is exact only when it stays
// far from zero (and so of one sign).
template <typename Values>
std::uint8_t omittedSlot(const Values& values) {
  // Components of a unit quaternion are at most 1 in magnitude, so 1 is a neutral start. With no
  // values the four stay equal and slot 0 is chosen.
  std::array<float, 4> least{1.0f, 1.0f, 1.0f, 1.0f};
  for (const MotionValue& v : values)
    for (std::size_t c = 0; c < 4; ++c) least[c] = std::min(least[c], std::abs(v[c]));
  // For (0, 0, 0.6, 0.8) and (0, 0, 0, 1) the least magnitudes are 0, 0, 0 and 0.8, so slot 3 is
  // omitted.
  return static_cast<std::uint8_t>(std::max_element(least.begin(), least.end()) - least.begin());
}

// Packed rotations: three signed 15-bit fixed-point components a value.
void packRotations(MotionSpec& spec) {
  PackedDescriptorSpec rotation;
  rotation.components.fill(PackedComponentSpec{1, 0, 15});
  std::vector<MotionValue> held;
  for (const MotionConstant& c : spec.constants[kMotionRotation]) held.push_back(c.value);
  spec.constDescriptors[kMotionRotation] = rotation;
  // The constants share one descriptor, so a single omitted slot has to suit them all; each keyed
  // channel below gets its own.
  spec.constDescriptors[kMotionRotation].omitted = omittedSlot(held);
  for (MotionKeyedChannel& channel : spec.keyed[kMotionRotation]) {
    std::vector<MotionValue> values;
    for (const std::vector<MotionKey>& block : channel.blocks)
      for (const MotionKey& key : block) values.push_back(key.value);
    channel.descriptor = rotation;
    channel.descriptor.omitted = omittedSlot(values);
  }
}

}  // namespace

// Gives -1 for an unknown name, and the first of several joints with the same name.
std::int16_t Figure::find(const std::string& name) const {
  for (std::size_t j = 0; j < joints.size(); ++j)
    if (joints[j].name == name) return static_cast<std::int16_t>(j);
  return -1;
}

// The parent has to be added before its children: a name not found yet gives -1 and makes the
// joint a root. A parent's index is therefore lower than its child's, which lets the walk in
// bindPosition end.
Figure& Figure::joint(const std::string& name, const std::string& parent, std::array<float, 3> offset) {
  joints.push_back({name, parent.empty() ? std::int16_t{-1} : find(parent), offset});
  return *this;
}

Figure& Figure::box(const std::string& joint, std::array<float, 3> centre, std::array<float, 3> half,
                    std::uint32_t colour) {
  boxes.push_back({find(joint), centre, half, colour, {}});
  return *this;
}

Figure& Figure::box(const std::string& primitive, const std::string& joint, std::array<float, 3> centre,
                    std::array<float, 3> half, std::uint32_t colour) {
  boxes.push_back({find(joint), centre, half, colour, primitive});
  return *this;
}

// Joints have no turn in the bind pose, so the offsets up the parent chain simply add: a child at
// (0, 0.5, 0) under a root at (0, 1, 0) is at (0, 1.5, 0). Joint -1 gives the origin.
std::array<float, 3> Figure::bindPosition(std::int16_t joint) const {
  std::array<float, 3> at{0.0f, 0.0f, 0.0f};
  for (std::int16_t j = joint; j >= 0 && static_cast<std::size_t>(j) < joints.size(); j = joints[j].parent) {
    for (std::size_t c = 0; c < 3; ++c) at[c] += joints[j].offset[c];
  }
  return at;
}

std::vector<std::string> Figure::jointNames() const {
  std::vector<std::string> names;
  for (const FigureJoint& j : joints) names.push_back(j.name);
  return names;
}

std::vector<std::uint8_t> figureScene(const char* name, const std::vector<std::string>& parts) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.names(s(name), kNoString);
  w.passState({0, 1, 0, 1, s("Normal"), 0, 1, 1});
  w.effect(s("skin"), s("skin.fx"), kNoString, {kNoString, kNoString, 0, s("vs"), s("ps"), kNoString});
  w.material(s("skin"), kNoString, 0, kNoString, kNoString, kNoString, 0);
  // The body, and its outline shell: the same mesh as a no-shadow
  // primitive, which draws over the body unseen and gives a character's
  // mask its shape (the mask draws no primitive that casts a shadow).
  std::vector<std::vector<std::uint32_t>> primitives = {{s("body"), kNoString, 0, s("skin"), 0, 0},
                                                         {s("body_NOSHADOW"), kNoString, 0, s("skin"), 0, 0}};
  // The fourth field matches the mesh stream names used in figureModelPack: the two body
  // primitives share "skin", while a part has a stream of its own name.
  for (const std::string& part : parts) primitives.push_back({s(part.c_str()), kNoString, 0, s(part.c_str()), 0, 0});
  w.variation(s("main"), primitives);
  return w.bytes();
}

std::vector<std::uint8_t> figureAnimationSkeleton(const Figure& figure) {
  AnimationSkeletonSpec tracks;
  for (std::size_t j = 0; j < figure.joints.size(); ++j) {
    SkeletonTransform pose;
    pose.translation = figure.joints[j].offset;
    tracks.defaultPose.push_back(pose);
    tracks.nameHashes.push_back(crc32String(figure.joints[j].name.c_str()));
    // Pairs track j with joint j, the same numbering the channel slots of figureMotion use.
    tracks.pairs.push_back({static_cast<std::uint16_t>(j), 0x4000});
  }
  return writeAnimationSkeleton(tracks);
}

std::vector<std::uint8_t> figureModelPack(const char* name, const Figure& figure) {
  return figureModelPack(name, figure, ColouredMesh{});
}

namespace {

SkeletonFileSpec figureJointTree(const Figure& figure) {
  SkeletonFileSpec tree;
  const auto count = static_cast<std::int16_t>(figure.joints.size());
  for (std::int16_t j = 0; j < count; ++j) {
    SkeletonFileJoint joint;
    joint.name = figure.joints[j].name;
    joint.parent = figure.joints[j].parent;
    joint.paletteIndex = j;
    joint.translation = figure.joints[j].offset;
    // The children of a joint form a list in index order, found by search. For a root 0 with
    // children 1 and 2, the root's firstChild is 1 and joint 1's nextSibling is 2. The sibling
    // search starts past j, so the list cannot loop; several roots are linked the same way,
    // through their shared parent -1.
    for (std::int16_t k = 0; k < count && joint.firstChild < 0; ++k)
      if (figure.joints[k].parent == j) joint.firstChild = k;
    for (std::int16_t k = static_cast<std::int16_t>(j + 1); k < count && joint.nextSibling < 0; ++k)
      if (figure.joints[k].parent == figure.joints[j].parent) joint.nextSibling = k;
    tree.joints.push_back(joint);
  }
  return tree;
}

void addFigureBox(ColouredMesh& mesh, const Figure& figure, const FigureBox& box) {
  // The mesh is built in model space, so the box's centre is moved by the joint's bind position. A
  // box whose joint was not found lies relative to the origin and is bound to joint 0. The index
  // is stored in a byte, so joints above 255 cannot carry a box.
  const std::array<float, 3> at = figure.bindPosition(box.joint);
  mesh.addBox(math::Vector4{at[0] + box.centre[0], at[1] + box.centre[1], at[2] + box.centre[2], 0.0f},
              math::Vector4{box.half[0], box.half[1], box.half[2], 0.0f}, box.colour,
              static_cast<std::uint8_t>(std::max<std::int16_t>(box.joint, 0)));
}

}  // namespace

// The scene comes from the caller, and the boxes all go into the one stream "skin" whatever
// primitive they name, so the scene has to draw that stream.
std::vector<std::uint8_t> figureModelPack(const std::vector<std::uint8_t>& scene, const Figure& figure) {
  ColouredMesh mesh;
  for (const FigureBox& box : figure.boxes) addFigureBox(mesh, figure, box);
  return writePackBlocks({scene, skinnedMeshResources({{"skin", std::move(mesh)}}), std::nullopt,
                          writeSkeletonFile(figureJointTree(figure)), figureAnimationSkeleton(figure)});
}

std::vector<std::uint8_t> figureModelPack(const char* name, const Figure& figure, ColouredMesh mesh) {
  std::vector<std::pair<std::string, ColouredMesh>> streams = {{"skin", std::move(mesh)}};
  std::vector<std::string> parts;
  for (const FigureBox& box : figure.boxes) {
    // An index, not a reference, since push_back may move the streams. Boxes without a primitive
    // name stay at 0, the "skin" stream that already holds the caller's mesh.
    std::size_t stream = 0;
    if (!box.primitive.empty()) {
      while (stream < streams.size() && streams[stream].first != box.primitive) ++stream;
      if (stream == streams.size()) {
        streams.push_back({box.primitive, ColouredMesh{}});
        // Noted once, when its stream is made, so that the scene gets one primitive for each added
        // stream.
        parts.push_back(box.primitive);
      }
    }
    addFigureBox(streams[stream].second, figure, box);
  }
  return writePackBlocks({figureScene(name, parts), skinnedMeshResources(streams), std::nullopt,
                          writeSkeletonFile(figureJointTree(figure)), figureAnimationSkeleton(figure)});
}

std::vector<std::uint8_t> figureMotion(const Figure& figure, float duration, const std::vector<FigurePose>& poses,
                                       const FigureMotionEncoding& encoding) {
  MotionSpec spec;
  spec.rotationFormat = encoding.rotations;
  spec.packedTranslations = encoding.packedLift;
  spec.duration = duration;
  spec.sampleRate = kFramesPerSecond;
  // At least one frame, so that even a zero duration gives a block with a first and a last key.
  const int frames = std::max(1, static_cast<int>(std::lround(duration * kFramesPerSecond)));
  // Blocks of up to kBlockFrames frames; each holds keys on its first and
  // last frames and on every pose's frame between.
  std::vector<std::pair<int, int>> blockSpans;
  for (int first = 0; first < frames; first += kBlockFrames) {
    const int last = std::min(frames, first + kBlockFrames);
    // The second number counts the frames strictly between the ends. For 250 frames the spans are
    // 0-100, 100-200 and 200-250 with 99, 99 and 49 interior frames; neighbours share their border
    // frame, which is keyed in both so that the motion joins up.
    spec.blocks.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last - first - 1)});
    blockSpans.push_back({first, last});
  }
  const auto keyFrames = [&](int first, int last) {
    std::vector<int> at = {first, last};
    for (const FigurePose& pose : poses) {
      const int f = static_cast<int>(std::lround(pose.time * kFramesPerSecond));
      // Poses on an end frame are already covered and those outside belong to other blocks. A pose
      // at 0.5 seconds adds frame 15.
      if (f > first && f < last) at.push_back(f);
    }
    std::sort(at.begin(), at.end());
    // Two poses may round to the same frame, which must give one key.
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
  };

  // Names of joints to key, each once, in order of first mention. Names the figure lacks are
  // dropped here, as their -1 would turn into slot 65535 below.
  std::vector<std::string> turned;
  for (const FigurePose& pose : poses)
    for (const auto& [name, degrees] : pose.turns)
      if (std::find(turned.begin(), turned.end(), name) == turned.end() && figure.find(name) >= 0) turned.push_back(name);
  for (const std::string& name : turned) {
    MotionKeyedChannel channel;
    channel.slot = static_cast<std::uint16_t>(figure.find(name));
    for (const auto& [first, last] : blockSpans) {
      std::vector<MotionKey> keys;
      for (const int f : keyFrames(first, last)) {
        // Sampled at the frame's time, not the pose's: a pose at 0.51 seconds is keyed on frame
        // 15, at 0.5, and so just short of its full turn.
        const Between b = between(poses, static_cast<float>(f) / kFramesPerSecond);
        const Quaternion q = blend(poseTurn(*b.from, name), poseTurn(*b.to, name), b.t);
        // Key frames count from the start of their block: frame 150 in the block from 100 is
        // stored as 50.
        keys.push_back({static_cast<std::uint16_t>(f - first), {q[0], q[1], q[2], q[3]}});
      }
      channel.blocks.push_back(keys);
    }
    spec.keyed[kMotionRotation].push_back(channel);
  }
  const bool lifts = std::any_of(poses.begin(), poses.end(), [](const FigurePose& pose) {
    return pose.lift[0] != 0.0f || pose.lift[1] != 0.0f || pose.lift[2] != 0.0f;
  });
  // The lift moves joint 1, not the root, so a figure with a single joint gets no translation
  // channel.
  if (lifts && figure.joints.size() > 1) {
    MotionKeyedChannel channel;
    channel.slot = 1;
    const std::array<float, 3>& rest = figure.joints[1].offset;
    for (const auto& [first, last] : blockSpans) {
      std::vector<MotionKey> keys;
      for (const int f : keyFrames(first, last)) {
        const Between b = between(poses, static_cast<float>(f) / kFramesPerSecond);
        MotionValue value{0.0f, 0.0f, 0.0f, 1.0f};
        // The channel holds the joint's whole local translation, not a change to it, so the bind
        // offset is added in: an offset of 1.0 halfway from lift 0 to 0.2 gives 1.1. Without it
        // the joint would drop onto its parent.
        for (std::size_t c = 0; c < 3; ++c) value[c] = rest[c] + b.from->lift[c] + (b.to->lift[c] - b.from->lift[c]) * b.t;
        keys.push_back({static_cast<std::uint16_t>(f - first), value});
      }
      channel.blocks.push_back(keys);
    }
    spec.keyed[kMotionTranslation].push_back(channel);
  }
  // This has to come before the packing, which picks the omitted slots from the constants and the
  // channels as they stand after the folding.
  for (const int kind : {kMotionRotation, kMotionTranslation}) holdStillChannels(spec, kind);
  if (encoding.rotations == MotionRotationFormat::Packed) packRotations(spec);
  if (encoding.packedLift) {
    PackedDescriptorSpec lift;
    lift.components.fill(PackedComponentSpec{1, 6, 15});
    // A still lift has become a constant by now and a moving one is keyed, so the descriptor is
    // set for both.
    spec.constDescriptors[kMotionTranslation] = lift;
    for (MotionKeyedChannel& channel : spec.keyed[kMotionTranslation]) channel.descriptor = lift;
  }
  return writeMotion(spec).bytes;
}

}  // namespace ovn::test

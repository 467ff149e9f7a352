#pragma once
// Skinned figures: a tree of joints in their bind pose and boxes each bound
// whole to one joint, written as a model pack (".mdl") whose one primitive
// is a vertex stream of POSITION, COLOR, BLENDINDICES and BLENDWEIGHT drawn
// by the effect "skin" (skin.fx: coloured_mesh_writer.h's skinShaderPack), with the
// joint tree and the animation skeleton of the same joints; and motions
// (".mtb") that turn the joints through keyed poses, so what a character's
// motions play shows as its limbs move.
//
// Conventions: y up, the figure facing +z; a joint's turn is given in
// degrees about x, then y, then z of its parent's frame. A turn about x
// of -90 swings a limb hanging down to point forward (+z).

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/vector_math.h"
#include "tests/support/motion_writer.h"

namespace ovn::test {

struct FigureJoint {
  std::string name;
  std::int16_t parent = -1;                  // an earlier joint; -1 for the root
  std::array<float, 3> offset{0.0f, 0.0f, 0.0f};  // from the parent, bind pose
};

struct FigureBox {
  std::int16_t joint = 0;
  std::array<float, 3> centre{0.0f, 0.0f, 0.0f};  // from the joint, bind pose
  std::array<float, 3> half{0.1f, 0.1f, 0.1f};
  std::uint32_t colour = 0xFFFFFFFFu;  // as coloured_mesh_writer.h's rgba
  // The primitive it belongs to: empty for the body; a name ending in
  // "_before" or "_after" makes a primitive a visibility switch shows or
  // hides.
  std::string primitive;
};

struct Figure {
  std::vector<FigureJoint> joints;
  std::vector<FigureBox> boxes;

  // The joint of that name; -1 for none.
  std::int16_t find(const std::string& name) const;
  // A joint under parent (the root when parent is empty); returns *this.
  Figure& joint(const std::string& name, const std::string& parent, std::array<float, 3> offset);
  // A box bound to joint, centred at centre from the joint's bind position.
  Figure& box(const std::string& joint, std::array<float, 3> centre, std::array<float, 3> half, std::uint32_t colour);
  // The same box in the primitive of that name (its own vertex stream).
  Figure& box(const std::string& primitive, const std::string& joint, std::array<float, 3> centre,
              std::array<float, 3> half, std::uint32_t colour);
  // The bind-pose position of joint in model space.
  std::array<float, 3> bindPosition(std::int16_t joint) const;
  std::vector<std::string> jointNames() const;
};

// The scene stream of a figure's model: one primitive "body" of the stream
// "skin" with material "skin" drawn by the effect "skin", named name; then
// a primitive of each of parts, each of the stream of its name.
std::vector<std::uint8_t> figureScene(const char* name, const std::vector<std::string>& parts = {});
struct ColouredMesh;

// The model pack of figure named name; boxes of a primitive of their own
// are that primitive's.
std::vector<std::uint8_t> figureModelPack(const char* name, const Figure& figure);
// The same with the figure's boxes added to mesh, a skinned mesh whose
// vertices are bound to the figure's joints (coloured_mesh_writer.h).
std::vector<std::uint8_t> figureModelPack(const char* name, const Figure& figure, ColouredMesh mesh);
// The same with the scene scene in place of figureScene's (its body the
// primitive "body" of the stream "skin"), and no primitives of their own.
std::vector<std::uint8_t> figureModelPack(const std::vector<std::uint8_t>& scene, const Figure& figure);
// Its animation skeleton (".skl"): a track per joint, in the bind pose.
std::vector<std::uint8_t> figureAnimationSkeleton(const Figure& figure);

// A pose at a time of a motion: joints turned (degrees about x, y, z), and
// joint 1 (the hips under the root) moved from its bind position by lift.
struct FigurePose {
  float time = 0.0f;  // seconds
  std::vector<std::pair<std::string, std::array<float, 3>>> turns;
  std::array<float, 3> lift{0.0f, 0.0f, 0.0f};
};

// How a figure's motion stores its values: rotations as 48-bit
// smallest-three, raw floats or packed fixed point (15 bits a component,
// the omitted slot the one largest over the channel's values); the hips'
// lift as raw floats or packed floats (15 mantissa bits).
struct FigureMotionEncoding {
  MotionRotationFormat rotations = MotionRotationFormat::Quat48;
  bool packedLift = false;
};

// A motion of duration seconds at 30 frames a second through poses (in
// time order; between two the joints turn evenly, before the first and
// after the last they hold it). Every joint a pose turns is stored
// (unturned: its bind pose): keyed in every pose, or as one constant when
// it holds the same value over the whole motion; the others keep the bind
// pose.
std::vector<std::uint8_t> figureMotion(const Figure& figure, float duration, const std::vector<FigurePose>& poses,
                                       const FigureMotionEncoding& encoding = {});

}  // namespace ovn::test
